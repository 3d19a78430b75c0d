/*
 * Turns the bytes of a file into text that callers can rely on. read_text_file reads a regular
 * file of bounded size, decode_utf8_strict refuses any malformed UTF-8, and normalize_newlines
 * folds CR LF and lone CR into LF, so callers only ever see LF line ends.
 */
#include "utf8_text.h"

#include <QStringDecoder>

std::optional<QString> decode_utf8_strict(QByteArrayView bytes)
{
    // Stateless makes a truncated sequence at the end an error instead of holding it for a later
    // call; ConvertInitialBom keeps a leading byte order mark in the text rather than skipping it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool is_line_boundary(char16_t c)
{
    switch (c) {
    case u'\n': case u'\r': case 0x0b: case 0x0c: case 0x1c: case 0x1d: case 0x1e:
    case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

QString normalize_newlines(const QString &text)
{
    // Without any CR the text is returned as it is, and no copy is built.
    if (!text.contains(u'\r'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u'\n';
            // "a\r\nb" and "a\rb" both become "a\nb": the CR turns into LF, and an LF right after
            // it is skipped.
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
    QByteArray bytes;
    if (!read_regular_file(path, links, MAX_WHOLE_FILE_BYTES, &bytes, &result.error))
        return result;
    const auto text = decode_utf8_strict(bytes);
    if (!text) {
        result.error = QStringLiteral("the file is not valid UTF-8 text");
        return result;
    }
    result.ok = true;
    result.text = normalize_newlines(*text);
    return result;
}
