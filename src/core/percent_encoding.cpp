/*
 * Percent-encodes text as UTF-8 and decodes query components. Letters, digits, '_', '.', '-', '~'
 * and '/' pass through unchanged, and every other byte becomes '%' followed by two capital hex
 * digits. Decoding reverses this and also reads '+' as a space.
 */
#include "percent_encoding.h"

#include <QStringDecoder>

namespace {

bool is_unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || c == '_' || c == '.' || c == '-' || c == '~' || c == '/';
}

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

QByteArray percent_encode(const QString &text)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (is_unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            // The high nibble is written first, then the low one. A space (0x20) becomes "%20",
            // and "é" (UTF-8 C3 A9) becomes "%C3%A9".
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
    }
    return out;
}

QString decode_query_component(QByteArrayView component)
{
    QByteArray bytes;
    bytes.reserve(component.size());
    for (qsizetype i = 0; i < component.size(); ++i) {
        const char c = component[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%' && i + 2 < component.size() && hex_value(component[i + 1]) >= 0
                   && hex_value(component[i + 2]) >= 0) {
            // A '%' is decoded only when the next two bytes are both hex digits. "%zz", or a '%'
            // too near the end, is kept as it is, while "%2B" gives a literal '+'.
            bytes += char(hex_value(component[i + 1]) * 16 + hex_value(component[i + 2]));
            i += 2;
        } else {
            bytes += c;
        }
    }
    // Bytes that are not valid UTF-8 become replacement characters. A leading byte-order mark
    // stays in the text as U+FEFF instead of being dropped.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}
