#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Reading the head of an HTTP/1.x request as the level server receives it:
// no sockets here, only bytes in and a verdict out, so the parser can be
// tested from tables and fuzzed.
namespace http_request {

// Longest request line or header line, line end not counted.
inline constexpr qsizetype MAX_LINE_LENGTH = 65536;
inline constexpr int MAX_HEADERS = 100;

enum class HeadStatus { Incomplete, Complete, Failed };

struct RequestHead {
    QByteArray method;
    QByteArray target;
    int version_major = 0;
    int version_minor = 0;
    int header_count = 0;
    // "Content-Length" or "Transfer-Encoding" was sent: more bytes may follow the head.
    bool announces_body = false;
};

// Takes the bytes of one connection as they arrive and keeps only the line
// being received, so a client sending slowly costs at most one line of memory.
class RequestHeadParser {
public:
    // Uses bytes up to the end of the head (or up to the first fault) and
    // returns how many it used; bytes after the head are left to the caller.
    qsizetype feed(QByteArrayView bytes);

    HeadStatus status() const { return status_; }
    // When Failed: 400, 414 (request line too long), 431 (header line too long
    // or too many headers) or 505 (an HTTP version above 1.x).
    int error_status() const { return error_status_; }
    const RequestHead &head() const { return head_; }

private:
    void fail(int status);
    bool screen(QByteArrayView bytes);
    void take_line(QByteArrayView line);
    void take_request_line(QByteArrayView line);
    void take_header_line(QByteArrayView line);

    HeadStatus status_ = HeadStatus::Incomplete;
    int error_status_ = 0;
    bool have_request_line_ = false;
    int method_state_ = 0; // request line so far: 0 blanks, 1 in the method, 2 past it
    QByteArray line_;
    RequestHead head_;
};

struct ParseResult {
    HeadStatus status = HeadStatus::Incomplete;
    int error_status = 0;
    RequestHead head;
    qsizetype consumed = 0;
};

// The verdict on these bytes as the whole of what arrived so far.
ParseResult parse_request_head(QByteArrayView bytes);

// A request target split into the path that is matched and the query.
// An absolute target ("http://host:8000/pklevel.txt?x") is reduced to its path;
// a fragment is dropped. Neither part is percent-decoded.
struct Target {
    QByteArray path;
    QByteArray query;
};
// Nothing for a target that is neither "/..." nor "scheme://authority...".
std::optional<Target> split_target(QByteArrayView target);

// The value of the first piece of `query` named `name`, decoded: pieces are
// split at "&" and then at their first "="; pieces without "=" or with an
// empty value are skipped; names and values have "+" turned into a space and
// percent escapes decoded as UTF-8. Empty when there is no such piece.
QString query_value(QByteArrayView query, QStringView name);

} // namespace http_request
