/*
 * Encodes text for outgoing query values through Qt's percent encoder, and decodes incoming query
 * names and values by hand, byte by byte, before reading the bytes as UTF-8.
 */
#include "percent_encoding.h"

#include <QStringDecoder>
#include <QUrl>

namespace {

// The value of one hex digit in either case, or -1 for any other character.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QByteArray percent_encode(const QString &text, const QByteArray &also_kept)
{
    QByteArray encoded = QUrl::toPercentEncoding(text, also_kept);
    // Qt escapes "%" even when asked to keep it; only "%" itself becomes "%25".
    if (also_kept.contains('%'))
        encoded.replace("%25", "%");
    return encoded;
}

QString decode_query_component(QByteArrayView component)
{
    QByteArray bytes;
    bytes.reserve(component.size());
    for (qsizetype i = 0; i < component.size(); ++i) {
        const char c = component[i];
        // A "+" becomes a space before any escape is read, so "%2B" still yields a literal "+":
        // "a+b%2B" gives "a b+".
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%' && i + 2 < component.size() && hex_value(component[i + 1]) >= 0
                   && hex_value(component[i + 2]) >= 0) {
            bytes += char(hex_value(component[i + 1]) * 16 + hex_value(component[i + 2]));
            i += 2;
        } else {
            bytes += c;
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}
