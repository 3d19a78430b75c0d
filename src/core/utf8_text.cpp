/*
 * Reads a text file whole into a QString: open_regular_file opens it, at most one byte past
 * MAX_WHOLE_FILE_BYTES is read, decode_utf8_strict decodes it, and normalize_newlines gives it LF
 * line ends. Any failure leaves ok false with the reason in error.
 */
#include "utf8_text.h"

#include <QFile>
#include <QStringDecoder>

std::optional<QString> decode_utf8_strict(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    // Any invalid byte sequence fails the whole decode instead of becoming replacement characters.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString normalize_newlines(const QString &text)
{
    // Text with no CR is returned unchanged.
    if (!text.contains(u'\r'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A CR LF pair and a lone CR each become one LF: "a\r\r\nb" gives "a\n\nb".
        if (text[i] == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

TextFileResult read_text_file(const QString &path, FileLinks links)
{
    TextFileResult result;
    QFile file;
    if (!open_regular_file(file, path, links, &result.error))
        return result;
    const QString too_large = QStringLiteral("the file is larger than %1 MiB, far more than any level")
                                  .arg(MAX_WHOLE_FILE_BYTES / (1024 * 1024));
    if (file.size() > MAX_WHOLE_FILE_BYTES) {
        result.error = too_large;
        return result;
    }
    // One byte past the limit tells a file that grew since it was measured.
    QByteArray bytes;
    while (bytes.size() <= MAX_WHOLE_FILE_BYTES) {
        const QByteArray chunk = file.read(MAX_WHOLE_FILE_BYTES + 1 - bytes.size());
        // An empty chunk means either the end of the file or a read error; the error check below
        // tells them apart.
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    if (bytes.size() > MAX_WHOLE_FILE_BYTES) {
        result.error = too_large;
        return result;
    }
    const auto text = decode_utf8_strict(bytes);
    if (!text) {
        result.error = QStringLiteral("the file is not valid UTF-8 text");
        return result;
    }
    result.ok = true;
    result.text = normalize_newlines(*text);
    return result;
}
