#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

// Reading the answer of an HTTP/1.x server as the cloud client receives it:
// no sockets here, only bytes in and a verdict out, so the parser can be
// tested from tables and fuzzed.
namespace http_answer {

// The head (status lines and headers, interim answers included), and each
// chunk line or the trailer of a chunked body, may take at most this much.
inline constexpr qsizetype MAX_HEAD_BYTES = 64 * 1024;
// A body larger than this fails instead of taking the memory.
inline constexpr qint64 DEFAULT_MAX_BODY_BYTES = qint64(16) << 20;

enum class AnswerStatus { Incomplete, Complete, Failed };

// Takes the bytes of one answer as they arrive, in pieces of any size: the
// verdict does not depend on how they were split. Complete means a status in
// the 200 range and the whole body; any other status is a failure.
class AnswerParser {
public:
    explicit AnswerParser(qint64 max_body_bytes = DEFAULT_MAX_BODY_BYTES);

    // Uses bytes up to the end of the answer (or up to the first fault) and
    // returns how many it used.
    qsizetype feed(QByteArrayView bytes);
    // The server closed the connection in order: that ends a body that runs
    // until the close, or a chunked body's trailer; anything else is cut short.
    void close();
    // The connection broke or a time limit ran out: a failure for the reason
    // given, unless only the trailer of a whole chunked body was missing.
    void abort(const QString &reason);

    AnswerStatus status() const { return _status; }
    // When Failed: what went wrong, worded for a diagnostic line.
    const QString &error() const { return _error; }
    // When Complete: the status code and the whole body.
    int status_code() const { return _code; }
    const QByteArray &body() const { return _body; }

private:
    enum class Part {
        StatusLine,
        HeaderLine,
        FixedBody,
        UntilClose,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailer,
    };

    qsizetype take(QByteArrayView bytes);
    qsizetype take_line_bytes(QByteArrayView bytes);
    void take_line(QByteArrayView line);
    void take_status_line(QByteArrayView line);
    void take_header_line(QByteArrayView line);
    void end_of_head();
    void take_chunk_size(QByteArrayView line);
    void start_line(Part part);
    void complete();
    void fail(const QString &error);
    void fail_too_large();

    qint64 _max_body;
    AnswerStatus _status = AnswerStatus::Incomplete;
    QString _error;
    Part _part = Part::StatusLine;
    QByteArray _line;         // the line being received, without its end
    qsizetype _line_bytes = 0; // head bytes so far, or of this chunk line or trailer
    qint64 _used = 0;          // every byte taken, framing included
    qint64 _left = 0;          // bytes still due in a sized body or chunk
    int _code = 0;
    QByteArray _reason;
    QList<QPair<QByteArray, QByteArray>> _headers; // names in lower case
    QByteArray _body;
};

} // namespace http_answer
