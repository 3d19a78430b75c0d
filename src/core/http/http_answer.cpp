/*
 * Parses an HTTP/1.x answer step by step, as a state machine over Part. feed hands slices to take,
 * which either copies body bytes or gathers a line for take_line; take_line dispatches by part to
 * the status, header, chunk size and chunk end handlers. end_of_head chooses how the body is
 * framed (none, fixed length, chunked, or until close) from the gathered headers. complete and
 * fail are the only ways out of Incomplete, and afterwards feed uses nothing more. _used caps
 * head, framing and body together.
 */
#include "http_answer.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace http_answer {

namespace {

QString size_text(qint64 bytes)
{
    // 16777216 prints as "16 MiB", 2048 as "2 KiB" and 1000 as "1000 bytes".
    if (bytes % (1 << 20) == 0)
        return QStringLiteral("%1 MiB").arg(bytes >> 20);
    if (bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes >> 10);
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

AnswerParser::AnswerParser(qint64 max_body_bytes) : _max_body(max_body_bytes) {}

qsizetype AnswerParser::feed(QByteArrayView bytes)
{
    // After Complete or Failed nothing more is used, so the return value shows the caller where
    // the answer ended.
    if (_status != AnswerStatus::Incomplete)
        return 0;
    // The head and the framing of a chunked body count too, so a server that
    // sends nothing but chunk lines is stopped all the same.
    const qint64 room = MAX_HEAD_BYTES + _max_body - _used;
    // Bytes beyond the budget are never looked at. For example, with 65600 bytes used and a body
    // limit of 100, room is 65536 + 100 - 65600 = 36. If the answer is still unfinished within
    // those 36 bytes, it is too large. If it ends within them, it completes even though more bytes
    // followed.
    const bool beyond = bytes.size() > room;
    if (beyond)
        bytes = bytes.first(qsizetype(room));
    qsizetype used = 0;
    // take uses at least one byte on every call, so this loop ends.
    while (_status == AnswerStatus::Incomplete && used < bytes.size())
        used += take(bytes.sliced(used));
    _used += used;
    if (beyond && _status == AnswerStatus::Incomplete)
        fail_too_large();
    return used;
}

void AnswerParser::close()
{
    if (_status != AnswerStatus::Incomplete)
        return;
    // At a close, only a body without a stated length is whole, or a chunked body that is already
    // past its zero-size chunk.
    if (_part == Part::UntilClose || _part == Part::Trailer)
        complete();
    else
        fail(QStringLiteral("the server closed the connection before the answer was complete"));
}

void AnswerParser::abort(const QString &reason)
{
    if (_status == AnswerStatus::Incomplete)
        fail(reason);
}

void AnswerParser::complete()
{
    _status = AnswerStatus::Complete;
    // The body is kept for the caller; only the buffers used for parsing are dropped.
    _line.clear();
    _headers.clear();
}

void AnswerParser::fail(const QString &error)
{
    // Once a chunked body is whole, its trailer adds nothing: losing it loses nothing.
    if (_part == Part::Trailer) {
        complete();
        return;
    }
    _status = AnswerStatus::Failed;
    _error = error;
    // A failed answer exposes no partial body.
    _body.clear();
    _line.clear();
    _headers.clear();
}

void AnswerParser::fail_too_large()
{
    fail(QStringLiteral("the server's answer is larger than %1").arg(size_text(_max_body)));
}

void AnswerParser::start_line(Part part)
{
    _part = part;
    // Every chunk line and each trailer restarts the count and so gets its own MAX_HEAD_BYTES. The
    // status and header lines never pass through here, so the whole head, interim answers
    // included, shares one budget.
    _line_bytes = 0;
}

// Takes what the current part needs from the front of `bytes`, at least one byte.
qsizetype AnswerParser::take(QByteArrayView bytes)
{
    switch (_part) {
    case Part::FixedBody:
    case Part::ChunkData: {
        // Copies no more than the body or chunk still owes; the rest of `bytes` is left for the
        // next part.
        const qsizetype n = qsizetype(std::min<qint64>(_left, bytes.size()));
        _body += bytes.first(n);
        _left -= n;
        if (_left == 0) {
            if (_part == Part::FixedBody)
                complete();
            else
                start_line(Part::ChunkEnd);
        }
        return n;
    }
    case Part::UntilClose:
        // Everything goes into the body; only the room check in feed bounds it.
        _body += bytes;
        return bytes.size();
    default:
        return take_line_bytes(bytes);
    }
}

qsizetype AnswerParser::take_line_bytes(QByteArrayView bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    // Without a line end, the partial line is kept and checked against the limit at once, so an
    // endless line fails before any end arrives.
    if (end < 0) {
        _line += bytes;
        if (_line_bytes + _line.size() > MAX_HEAD_BYTES)
            fail(QStringLiteral("the server's answer has an overlong head"));
        return bytes.size();
    }
    // The whole line, its LF included, is counted before any of it is kept.
    _line_bytes += _line.size() + end + 1;
    if (_line_bytes > MAX_HEAD_BYTES) {
        fail(QStringLiteral("the server's answer has an overlong head"));
        return end + 1;
    }
    _line += bytes.first(end);
    // A CR before the LF is dropped, so both CR LF and a bare LF end a line.
    if (_line.endsWith('\r'))
        _line.chop(1);
    const QByteArray line = std::exchange(_line, QByteArray());
    take_line(line);
    return end + 1;
}

void AnswerParser::take_line(QByteArrayView line)
{
    switch (_part) {
    case Part::StatusLine:
        take_status_line(line);
        break;
    case Part::HeaderLine:
        if (line.isEmpty())
            end_of_head();
        else
            take_header_line(line);
        break;
    case Part::ChunkSize:
        take_chunk_size(line);
        break;
    case Part::ChunkEnd:
        if (!line.isEmpty())
            fail(QStringLiteral("the server's answer has a malformed chunk"));
        else
            start_line(Part::ChunkSize);
        break;
    case Part::Trailer:
        if (line.isEmpty())
            complete();
        break;
    default:
        break;
    }
}

void AnswerParser::take_status_line(QByteArrayView line)
{
    // "HTTP/1.1 404 Not Found" gives code 404, with "Not Found" as the reason: the text after the
    // first two words and their two spaces. The code must have three digits and be at least 100.
    const QList<QByteArray> parts = line.toByteArray().split(' ');
    bool ok = false;
    _code = parts.size() >= 2 ? parts[1].toInt(&ok) : 0;
    if (!line.startsWith("HTTP/1.") || !ok || parts[1].size() != 3 || _code < 100) {
        fail(QStringLiteral("the server's answer is not HTTP"));
        return;
    }
    _reason = line.toByteArray().mid(parts[0].size() + parts[1].size() + 2).trimmed();
    // The headers of an interim answer are dropped here, so only those of the final answer are
    // read.
    _headers.clear();
    _part = Part::HeaderLine;
}

void AnswerParser::take_header_line(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) {
        fail(QStringLiteral("the server's answer has a malformed header line"));
        return;
    }
    // Names are lower-cased for the comparisons in end_of_head; repeated headers are all kept, in
    // order.
    _headers.append({line.first(colon).trimmed().toByteArray().toLower(),
                     line.sliced(colon + 1).trimmed().toByteArray()});
}

void AnswerParser::end_of_head()
{
    // Interim 1xx answers come before the real one and are skipped; the head's
    // limit covers them all.
    if (_code < 200 && _code != 101) {
        _part = Part::StatusLine;
        return;
    }
    // 101 is not skipped as interim. Like any code outside 200 to 299 it fails here, with the
    // reason phrase added.
    if (_code < 200 || _code > 299) {
        QString error = QStringLiteral("the server answered with status %1").arg(_code);
        if (!_reason.isEmpty())
            error += u' ' + QString::fromLatin1(_reason);
        fail(error);
        return;
    }

    bool chunked = false;
    bool has_other_coding = false;
    std::optional<qlonglong> content_length;
    for (const auto &[name, value] : std::as_const(_headers)) {
        if (name == "transfer-encoding") {
            const QList<QByteArray> codings = value.toLower().split(',');
            // Only the last listed coding counts: "gzip, chunked" is chunked, while "chunked,
            // gzip" is another coding, whose body runs until the close. A later Transfer-Encoding
            // header overrides an earlier one.
            chunked = codings.last().trimmed() == "chunked";
            has_other_coding = !chunked;
        } else if (name == "content-length") {
            bool ok = false;
            const qlonglong length = value.toLongLong(&ok);
            // Repeated Content-Length headers must agree: "5" twice is accepted, "5" and then "6"
            // fails.
            if (!ok || length < 0 || (content_length && *content_length != length)) {
                fail(QStringLiteral("the server's answer has an invalid Content-Length"));
                return;
            }
            if (length > _max_body) {
                fail_too_large();
                return;
            }
            content_length = length;
        }
    }
    _headers.clear();

    // A 204 has no body whatever the headers say; chunked framing wins over a Content-Length.
    if (_code == 204) {
        complete();
    } else if (chunked) {
        start_line(Part::ChunkSize);
    } else if (content_length && !has_other_coding) {
        _part = Part::FixedBody;
        _left = *content_length;
        if (_left == 0)
            complete();
    } else {
        // No length given: the body runs until the server closes the connection.
        _part = Part::UntilClose;
    }
}

void AnswerParser::take_chunk_size(QByteArrayView line)
{
    const qsizetype semicolon = line.indexOf(';');
    const QByteArray size_text =
        (semicolon >= 0 ? line.first(semicolon) : line).trimmed().toByteArray();
    bool ok = false;
    // Base 16: "1a;ext=1" loses its extension and gives 26. A leading sign, which toLongLong would
    // accept, is refused explicitly.
    const qlonglong size = size_text.toLongLong(&ok, 16);
    if (!ok || size < 0 || size_text.startsWith('-') || size_text.startsWith('+')) {
        fail(QStringLiteral("the server's answer has a malformed chunk"));
        return;
    }
    // Measured against the body room still left, so all chunks together never exceed _max_body.
    if (size > _max_body - _body.size()) {
        fail_too_large();
        return;
    }
    // A zero-size chunk ends the data; trailer lines follow until an empty line.
    if (size == 0) {
        start_line(Part::Trailer);
        return;
    }
    _part = Part::ChunkData;
    _left = size;
}

} // namespace http_answer
