/*
 * Parses the head of an HTTP/1.x request as a server receives it. feed gathers bytes into lines
 * and screens them as they arrive, so bytes that could never be valid fail early. Each whole line
 * goes to take_line, which treats the first non-empty line as the request line and the following
 * ones as headers, until an empty line. A failure records the HTTP status to answer with (400,
 * 414, 431 or 505). split_target and query_value then take the path and the query parameters out
 * of the request target.
 */
#include "http_request.h"

#include "percent_encoding.h"

#include <cstring>

namespace http_request {

namespace {

bool is_tchar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr would match the string's terminator for '\0', hence the explicit check.
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool is_token(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (!is_tchar(c))
            return false;
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Control characters other than HTAB; bytes 0x80 and above are let through.
bool is_control(char c)
{
    // The cast keeps bytes above 0x7F, which are negative as char, from counting as controls.
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7F;
}

} // namespace

void RequestHeadParser::fail(int status)
{
    status_ = HeadStatus::Failed;
    error_status_ = status;
    // squeeze gives back the buffer that a long partial line may have grown.
    line_.clear();
    line_.squeeze();
}

qsizetype RequestHeadParser::feed(QByteArrayView bytes)
{
    qsizetype used = 0;
    while (status_ == HeadStatus::Incomplete && used < bytes.size()) {
        const char *start = bytes.data() + used;
        const qsizetype left = bytes.size() - used;
        const auto *newline = static_cast<const char *>(std::memchr(start, '\n', size_t(left)));
        // take includes the LF; content leaves it out of the line.
        const qsizetype take = newline ? qsizetype(newline - start) + 1 : left;
        const qsizetype content = newline ? take - 1 : take;
        used += take;
        // One byte more than the limit may be the CR of a CR LF; take_line
        // checks the exact length once the line is whole.
        if (line_.size() + content > MAX_LINE_LENGTH + 1) {
            // 414 while the request line is still awaited, 431 once header lines are being read.
            fail(have_request_line_ ? 431 : 414);
            break;
        }
        line_.append(start, content);
        // Bytes that can never make a valid line are refused at once, without
        // waiting for a line end that a hostile client may never send.
        if (!screen(QByteArrayView(start, content)))
            break;
        if (newline) {
            // take_line may set Complete; the loop then stops, and `used` marks where any body
            // begins.
            take_line(line_);
            line_.clear();
        }
    }
    return used;
}

bool RequestHeadParser::screen(QByteArrayView bytes)
{
    for (char c : bytes) {
        // NUL always fails. Other control bytes fail only in the request line, and CR is let
        // through there because it may come before the LF.
        if (c == '\0' || (!have_request_line_ && is_control(c) && c != '\r')) {
            fail(400);
            return false;
        }
        if (have_request_line_)
            continue;
        // The method: optional blanks, then token characters up to a blank.
        if (method_state_ == 0 && !is_blank(c) && c != '\r')
            method_state_ = 1;
        // method_state_ is 0 before the method, 1 inside it and 2 past it. From 2 on only the
        // control check applies, so a bad method byte fails before the line ends.
        if (method_state_ == 1) {
            if (is_blank(c))
                method_state_ = 2;
            else if (!is_tchar(c) && c != '\r') {
                fail(400);
                return false;
            }
        }
    }
    return true;
}

void RequestHeadParser::take_line(QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (!have_request_line_) {
        // Blank lines before the request line are tolerated, as clients
        // sometimes send a stray CR LF after an earlier request.
        if (!line.isEmpty())
            take_request_line(line);
        // Screening of the next line starts over; after an empty line the request line is still
        // awaited.
        method_state_ = 0;
        return;
    }
    if (line.isEmpty()) {
        status_ = HeadStatus::Complete;
        return;
    }
    take_header_line(line);
}

void RequestHeadParser::take_request_line(QByteArrayView line)
{
    have_request_line_ = true;
    // The exact limit applies here, now that the CR is gone.
    if (line.size() > MAX_LINE_LENGTH)
        return fail(414);
    for (char c : line)
        if (is_control(c) && c != '\t')
            return fail(400);

    // "GET /a HTTP/1.1" gives three words. Runs of spaces or tabs separate the words, and a fourth
    // word, such as a target containing a space, fails.
    QByteArrayView words[3];
    int count = 0;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i]))
            ++i;
        if (i == line.size())
            break;
        const qsizetype begin = i;
        while (i < line.size() && !is_blank(line[i]))
            ++i;
        if (count == 3)
            return fail(400);
        words[count++] = line.sliced(begin, i - begin);
    }
    if (count != 3 || !is_token(words[0]))
        return fail(400);
    const QByteArrayView version = words[2];
    // The version must be exactly "HTTP/", a digit, "." and a digit.
    if (version.size() != 8 || !version.startsWith("HTTP/") || !is_digit(version[5])
        || version[6] != '.' || !is_digit(version[7]))
        return fail(400);
    head_.method = words[0].toByteArray();
    head_.target = words[1].toByteArray();
    head_.version_major = version[5] - '0';
    head_.version_minor = version[7] - '0';
    // HTTP/2 and above get 505 even when the line is otherwise well formed; head_ has already been
    // filled by then.
    if (head_.version_major >= 2)
        return fail(505);
}

void RequestHeadParser::take_header_line(QByteArrayView line)
{
    // The count goes up before the check, so the header after the MAX_HEADERS-th fails with 431.
    if (line.size() > MAX_LINE_LENGTH || ++head_.header_count > MAX_HEADERS)
        return fail(431);
    // A continuation line (obsolete folding) is refused rather than guessed at.
    if (is_blank(line.front()))
        return fail(400);
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !is_token(line.first(colon)))
        return fail(400);
    // A NUL or CR inside the value is refused; a CR at the end was already cut off.
    for (char c : line.sliced(colon + 1))
        if (c == '\0' || c == '\r')
            return fail(400);
    const QByteArrayView name = line.first(colon);
    // Only the fact that a body is announced is recorded; the values themselves are not examined.
    if (name.compare("Content-Length", Qt::CaseInsensitive) == 0
        || name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
        head_.announces_body = true;
}

// A single pass over one buffer: the result stays Incomplete when the bytes hold no empty line
// ending the head.
ParseResult parse_request_head(QByteArrayView bytes)
{
    RequestHeadParser parser;
    ParseResult result;
    result.consumed = parser.feed(bytes);
    result.status = parser.status();
    result.error_status = parser.error_status();
    result.head = parser.head();
    return result;
}

std::optional<Target> split_target(QByteArrayView target)
{
    // The fragment is dropped first.
    if (const qsizetype hash = target.indexOf('#'); hash >= 0)
        target = target.first(hash);
    if (!target.startsWith('/')) {
        // Absolute form: scheme "://" authority, then the path.
        qsizetype i = 0;
        if (target.isEmpty() || !((target[0] | 0x20) >= 'a' && (target[0] | 0x20) <= 'z'))
            return std::nullopt;
        while (i < target.size()
               && (is_digit(target[i]) || ((target[i] | 0x20) >= 'a' && (target[i] | 0x20) <= 'z')
                   || target[i] == '+' || target[i] == '-' || target[i] == '.'))
            ++i;
        if (!target.sliced(i).startsWith("://"))
            return std::nullopt;
        i += 3;
        const qsizetype authority_begin = i;
        while (i < target.size() && target[i] != '/' && target[i] != '?')
            ++i;
        if (i == authority_begin)
            return std::nullopt;
        target = target.sliced(i);
    }
    Target out;
    if (const qsizetype question = target.indexOf('?'); question >= 0) {
        out.path = target.first(question).toByteArray();
        out.query = target.sliced(question + 1).toByteArray();
    } else {
        out.path = target.toByteArray();
    }
    return out;
}

QString query_value(QByteArrayView query, QStringView name)
{
    qsizetype begin = 0;
    // The <= lets an empty query, or a trailing '&', produce one last empty piece, which is
    // skipped. Pieces without '=' or with an empty value are skipped too, and the first decoded
    // name that matches wins. For "a=1&b=&a=2", "a" gives "1" and "b" gives an empty string.
    while (begin <= query.size()) {
        qsizetype end = query.indexOf('&', begin);
        if (end < 0)
            end = query.size();
        const QByteArrayView piece = query.sliced(begin, end - begin);
        begin = end + 1;
        const qsizetype equals = piece.indexOf('=');
        if (equals < 0 || equals == piece.size() - 1)
            continue;
        if (decode_query_component(piece.first(equals)) == name)
            return decode_query_component(piece.sliced(equals + 1));
    }
    return {};
}

} // namespace http_request
