// The cloud client's reading of a server's answer, from bytes alone.
#include "http_answer.h"
#include "test_support.h"

using namespace http_answer;

// Registers the enum with Qt's meta-type system, so the data table can hold an AnswerStatus column
// and QFETCH can read it back.
Q_DECLARE_METATYPE(http_answer::AnswerStatus)

namespace {

// How the connection ends after the bytes: not yet, an orderly close, or a
// break (a reset or a time limit), which the client reports in its own words.
enum End { Open, Closed, Broken };

// Passed to abort() and expected back word for word as the error, so the parser reports a break in
// the caller's own words.
const QString BROKEN = QStringLiteral("the connection broke");
// Expected when close() comes while the answer is still incomplete.
const QString CLOSED_EARLY =
    QStringLiteral("the server closed the connection before the answer was complete");
const QString NOT_HTTP = QStringLiteral("the server's answer is not HTTP");
const QString BAD_CHUNK = QStringLiteral("the server's answer has a malformed chunk");
const QString BAD_LENGTH = QStringLiteral("the server's answer has an invalid Content-Length");
const QString OVERLONG = QStringLiteral("the server's answer has an overlong head");
// The size messages show the cap in the largest whole unit. 16 MiB shows as "16 MiB", 1024 bytes
// as "1 KiB", and 1000 bytes as "1000 bytes".
const QString TOO_LARGE = QStringLiteral("the server's answer is larger than 16 MiB");

// Collects what the parser holds after run. The "used" field is the sum of feed()'s return values,
// the bytes the parser took.
struct Verdict {
    AnswerStatus status;
    QByteArray body;
    QString error;
    qsizetype used;
};

// Feeds `bytes` in pieces of `piece` bytes (all at once for 0), then ends the connection.
Verdict run(const QByteArray &bytes, End end, qint64 cap, qsizetype piece)
{
    // The cap bounds the body. The rows below show how it also combines with the head limit.
    AnswerParser parser(cap);
    qsizetype used = 0;
    // A piece of 0 means everything goes in one feed. qMax keeps the step at 1 or more, so `at`
    // always moves forward.
    const qsizetype step = piece > 0 ? piece : qMax<qsizetype>(bytes.size(), 1);
    // Feeding stops as soon as the verdict is no longer Incomplete, so bytes after it are never
    // offered.
    for (qsizetype at = 0; at < bytes.size() && parser.status() == AnswerStatus::Incomplete;
         at += step)
        used += parser.feed(QByteArrayView(bytes).sliced(at, qMin(step, bytes.size() - at)));
    // The end comes only after all the bytes have been offered, so a close or break can only
    // follow the data.
    if (end == Closed)
        parser.close();
    else if (end == Broken)
        parser.abort(BROKEN);
    return {parser.status(), parser.body(), parser.error(), used};
}

// Each header passed in must end with its own line break. The final "\r\n" is the blank line that
// ends the head.
QByteArray ok_head(const QByteArray &headers = {})
{
    return "HTTP/1.1 200 OK\r\n" + headers + "\r\n";
}

// Each chunk is its size in hex, CRLF, the data, and CRLF. A 256-byte chunk is "100\r\n" plus 256
// bytes plus "\r\n", 261 bytes on the wire. No zero-size last chunk is added, so callers append
// "0\r\n\r\n" themselves when they want one.
QByteArray chunks(int count, const QByteArray &chunk)
{
    return (QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n").repeated(count);
}

} // namespace

class TestHttpAnswer : public QObject {
    Q_OBJECT
private slots:
    void verdicts_data();
    void verdicts();
    void bytes_after_the_answer_are_left_unused();
    void nothing_is_taken_after_the_verdict();
};

// The end is stored as an int, since End has no meta-type registered.
void TestHttpAnswer::verdicts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("end");
    QTest::addColumn<qlonglong>("cap");
    QTest::addColumn<AnswerStatus>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");

    const auto C = AnswerStatus::Complete;
    const auto F = AnswerStatus::Failed;
    const auto I = AnswerStatus::Incomplete;
    // 16 << 20 = 16,777,216 bytes, the cap behind TOO_LARGE's "16 MiB".
    const qlonglong MiB16 = qlonglong(16) << 20;
    const QByteArray chunked = "Transfer-Encoding: chunked\r\n";

    // --- Bodies that arrive whole. --------------------------------------------------------
    QTest::newRow("Content-Length ends the body without a close")
        << ok_head("Content-Length: 5\r\n") + "caf\xC3\xA9" << int(Open) << MiB16 << C
        << QByteArray("caf\xC3\xA9") << QString();
    // A zero length completes at once with an empty body, without waiting for a close.
    QTest::newRow("Content-Length 0") << ok_head("Content-Length: 0\r\n") << int(Open) << MiB16
                                      << C << QByteArray() << QString();
    QTest::newRow("201 is success") << QByteArray("HTTP/1.1 201 Created\r\nContent-Length: 4\r\n\r\nmade")
                                    << int(Open) << MiB16 << C << QByteArray("made") << QString();
    // The body of a 204 is empty even though five bytes are announced and sent.
    QTest::newRow("204 has no body, whatever it announces")
        << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\nhello") << int(Open)
        << MiB16 << C << QByteArray() << QString();
    QTest::newRow("bare LF line ends") << QByteArray("HTTP/1.1 200 OK\nContent-Length: 2\n\nok")
                                       << int(Open) << MiB16 << C << QByteArray("ok") << QString();
    QTest::newRow("header names in any case, values trimmed")
        << ok_head("content-LENGTH: \t 2 \r\n") + "ok" << int(Open) << MiB16 << C
        << QByteArray("ok") << QString();
    QTest::newRow("the same Content-Length twice") << ok_head("Content-Length: 2\r\nContent-Length: 2\r\n") + "ok"
                                                   << int(Open) << MiB16 << C << QByteArray("ok") << QString();
    QTest::newRow("content type not looked at")
        << ok_head("Content-Type: image/png\r\nContent-Length: 3\r\n") + "abc" << int(Open) << MiB16
        << C << QByteArray("abc") << QString();
    // Both 100 and 102 are passed over, and the answer after them is the one judged.
    QTest::newRow("interim 1xx answers skipped")
        << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nX: y\r\n\r\n"
           + ok_head("Content-Length: 2\r\n") + "ok"
        << int(Open) << MiB16 << C << QByteArray("ok") << QString();
    // With no length, only an orderly close completes the body. The next row leaves the answer
    // Incomplete, and a break makes it Failed.
    QTest::newRow("no length: the body runs until the close")
        << QByteArray("HTTP/1.0 200 OK\r\n\r\nline1\nline2") << int(Closed) << MiB16 << C
        << QByteArray("line1\nline2") << QString();
    QTest::newRow("no length, no close yet") << QByteArray("HTTP/1.0 200 OK\r\n\r\nline1") << int(Open)
                                             << MiB16 << I << QByteArray() << QString();
    // A coding other than chunked makes the body run until the close. Here it keeps all four
    // bytes, although Content-Length announces 2.
    QTest::newRow("another coding with a length: until the close")
        << ok_head("Transfer-Encoding: gzip\r\nContent-Length: 2\r\n") + "abcd" << int(Closed)
        << MiB16 << C << QByteArray("abcd") << QString();

    // --- Chunked bodies. ------------------------------------------------------------------
    QTest::newRow("chunked, character split across chunks, extension and trailer")
        << ok_head(chunked) + "4;ext=1\r\ncaf\xC3\r\n1\r\n\xA9\r\nA\r\n and more!\r\n0\r\nX-Trailer: t\r\n\r\n"
        << int(Open) << MiB16 << C << QByteArray("caf\xC3\xA9 and more!") << QString();
    // When both are given, the chunked coding decides where the body ends, and Content-Length is
    // ignored.
    QTest::newRow("chunked wins over Content-Length")
        << ok_head("Content-Length: 1\r\n" + chunked) + "3\r\nabc\r\n0\r\n\r\n" << int(Open) << MiB16
        << C << QByteArray("abc") << QString();
    // "chunked" is matched in any case, as the last name in the list.
    QTest::newRow("chunked as the last coding") << ok_head("Transfer-Encoding: gzip, Chunked\r\n") + "1\r\nz\r\n0\r\n\r\n"
                                                << int(Open) << MiB16 << C << QByteArray("z") << QString();
    QTest::newRow("chunked: upper-case hex size") << ok_head(chunked) + "A\r\n0123456789\r\n0\r\n\r\n"
                                                  << int(Open) << MiB16 << C
                                                  << QByteArray("0123456789") << QString();
    // Once the zero-size chunk has come, a close or a break inside the trailer still leaves the
    // answer Complete.
    QTest::newRow("chunked: close instead of the trailer's end")
        << ok_head(chunked) + "3\r\nabc\r\n0\r\nX-T: t\r\n" << int(Closed) << MiB16 << C
        << QByteArray("abc") << QString();
    QTest::newRow("chunked: a break instead of the trailer's end")
        << ok_head(chunked) + "3\r\nabc\r\n0\r\n" << int(Broken) << MiB16 << C << QByteArray("abc")
        << QString();
    // The trailer runs to 70000 bytes and never ends, yet the answer stays Complete with its body.
    // Reading the zero-size chunk is enough.
    QTest::newRow("chunked: an overlong trailer loses nothing")
        << ok_head(chunked) + "3\r\nabc\r\n0\r\nX-T: " + QByteArray(70000, 't') << int(Open) << MiB16
        << C << QByteArray("abc") << QString();

    // --- Answers that are no success. -----------------------------------------------------
    QTest::newRow("404 with its reason") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
                                         << int(Open) << MiB16 << F << QByteArray()
                                         << "the server answered with status 404 Not Found";
    // With no reason phrase, the message ends at the code, with no trailing space.
    QTest::newRow("500 without a reason") << QByteArray("HTTP/1.1 500\r\n\r\n") << int(Open) << MiB16 << F
                                          << QByteArray() << "the server answered with status 500";
    // The Location header is not acted on, and a 3xx is a failure like any other non-success.
    QTest::newRow("redirect not followed")
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n")
        << int(Open) << MiB16 << F << QByteArray() << "the server answered with status 302 Found";
    // Unlike 100 and 102, 101 is not passed over; it ends the answer as a failure.
    QTest::newRow("101 is no success") << QByteArray("HTTP/1.1 101 Switching Protocols\r\n\r\n")
                                       << int(Open) << MiB16 << F << QByteArray()
                                       << "the server answered with status 101 Switching Protocols";
    // The invalid Content-Length is never reported, because the 404 decides the verdict first.
    QTest::newRow("the status is judged before the headers")
        << QByteArray("HTTP/1.1 404 Nope\r\nContent-Length: x\r\n\r\n") << int(Open) << MiB16 << F
        << QByteArray() << "the server answered with status 404 Nope";

    // --- Answers that are not HTTP. -------------------------------------------------------
    QTest::newRow("plain words") << QByteArray("hello there\r\n\r\n") << int(Open) << MiB16 << F
                                 << QByteArray() << NOT_HTTP;
    // Only HTTP/1.x status lines are accepted; "HTTP/2" reads as not HTTP.
    QTest::newRow("HTTP/2") << QByteArray("HTTP/2 200 OK\r\n\r\n") << int(Open) << MiB16 << F
                            << QByteArray() << NOT_HTTP;
    // The status code must have exactly three digits, from 100 up.
    QTest::newRow("four-digit status") << QByteArray("HTTP/1.1 2000 OK\r\n\r\n") << int(Open) << MiB16
                                       << F << QByteArray() << NOT_HTTP;
    QTest::newRow("status below 100") << QByteArray("HTTP/1.1 099 x\r\n\r\n") << int(Open) << MiB16 << F
                                      << QByteArray() << NOT_HTTP;
    // Exactly one space must separate the version from the code.
    QTest::newRow("two spaces before the status") << QByteArray("HTTP/1.1  200 OK\r\n\r\n") << int(Open)
                                                  << MiB16 << F << QByteArray() << NOT_HTTP;
    // A blank line before the status line is not skipped.
    QTest::newRow("empty first line") << QByteArray("\r\nHTTP/1.1 200 OK\r\n\r\n") << int(Open) << MiB16
                                      << F << QByteArray() << NOT_HTTP;
    QTest::newRow("header line without a colon") << ok_head("nocolon\r\n") << int(Open) << MiB16 << F
                                                 << QByteArray()
                                                 << "the server's answer has a malformed header line";
    QTest::newRow("header line without a name") << ok_head(": x\r\n") << int(Open) << MiB16 << F
                                                << QByteArray()
                                                << "the server's answer has a malformed header line";
    // Non-numbers and negative values are both rejected.
    QTest::newRow("Content-Length not a number") << ok_head("Content-Length: abc\r\n") << int(Open)
                                                 << MiB16 << F << QByteArray() << BAD_LENGTH;
    QTest::newRow("Content-Length negative") << ok_head("Content-Length: -1\r\n") << int(Open) << MiB16
                                             << F << QByteArray() << BAD_LENGTH;
    // Repeated Content-Length headers are accepted only when they agree, as in "the same
    // Content-Length twice".
    QTest::newRow("two different Content-Lengths")
        << ok_head("Content-Length: 2\r\nContent-Length: 3\r\n") + "abc" << int(Open) << MiB16 << F
        << QByteArray() << BAD_LENGTH;
    // Chunk sizes must be bare hex digits, with no sign and not empty.
    QTest::newRow("chunk size not hex") << ok_head(chunked) + "zz\r\nabc\r\n0\r\n\r\n" << int(Open)
                                        << MiB16 << F << QByteArray() << BAD_CHUNK;
    QTest::newRow("chunk size empty") << ok_head(chunked) + "\r\n" << int(Open) << MiB16 << F
                                      << QByteArray() << BAD_CHUNK;
    QTest::newRow("chunk size with a sign") << ok_head(chunked) + "+3\r\nabc\r\n0\r\n\r\n" << int(Open)
                                            << MiB16 << F << QByteArray() << BAD_CHUNK;
    QTest::newRow("chunk size negative") << ok_head(chunked) + "-3\r\nabc\r\n0\r\n\r\n" << int(Open)
                                         << MiB16 << F << QByteArray() << BAD_CHUNK;
    // After three data bytes the parser expects CRLF, and the 'd' it finds instead fails the
    // chunk.
    QTest::newRow("chunk data longer than its size")
        << ok_head(chunked) + "3\r\nabcd\r\n0\r\n\r\n" << int(Open) << MiB16 << F << QByteArray()
        << BAD_CHUNK;

    // --- Answers cut short. ---------------------------------------------------------------
    QTest::newRow("closed without a word") << QByteArray() << int(Closed) << MiB16 << F << QByteArray()
                                           << CLOSED_EARLY;
    // Whatever has arrived, a close before the answer is complete gives CLOSED_EARLY.
    QTest::newRow("closed in the head") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << int(Closed)
                                        << MiB16 << F << QByteArray() << CLOSED_EARLY;
    QTest::newRow("closed in a sized body") << ok_head("Content-Length: 10\r\n") + "abc" << int(Closed)
                                            << MiB16 << F << QByteArray() << CLOSED_EARLY;
    QTest::newRow("closed in a chunk") << ok_head(chunked) + "10\r\nabc" << int(Closed) << MiB16 << F
                                       << QByteArray() << CLOSED_EARLY;
    QTest::newRow("closed before the last chunk") << ok_head(chunked) + "3\r\nabc\r\n" << int(Closed)
                                                  << MiB16 << F << QByteArray() << CLOSED_EARLY;
    // A break gives BROKEN even where a close would have completed the body.
    QTest::newRow("break in a body that runs until the close")
        << QByteArray("HTTP/1.0 200 OK\r\n\r\nfirst level\nsecond le") << int(Broken) << MiB16 << F
        << QByteArray() << BROKEN;
    QTest::newRow("break in the head") << QByteArray("HTTP/1.1 200") << int(Broken) << MiB16 << F
                                       << QByteArray() << BROKEN;
    QTest::newRow("break in a sized body") << ok_head("Content-Length: 40\r\n") + "first" << int(Broken)
                                           << MiB16 << F << QByteArray() << BROKEN;

    // --- Limits, each exact to the byte. --------------------------------------------------
    const QByteArray status_line = "HTTP/1.1 200 OK\r\n";
    // 17 bytes of status line plus these 7, the padding and the final 4 bytes "\r\n\r\n" make up
    // the head.
    const QByteArray padding_name = "X-Pad: ";
    // The head in all, ending blank line included, at its limit and one byte beyond.
    const qsizetype pad = MAX_HEAD_BYTES - status_line.size() - padding_name.size() - 4;
    // 17 + 7 + pad + 4 equals MAX_HEAD_BYTES, so this head is exactly at the limit.
    const QByteArray full_head = status_line + padding_name + QByteArray(pad, 'p') + "\r\n\r\n";
    // Without a length, the body runs until the close, so Closed is needed to reach Complete.
    QTest::newRow("head of 64 KiB") << full_head + "abc" << int(Closed) << MiB16 << C
                                    << QByteArray("abc") << QString();
    QTest::newRow("head of 64 KiB and one byte")
        << status_line + padding_name + QByteArray(pad + 1, 'p') + "\r\n\r\nabc" << int(Closed)
        << MiB16 << F << QByteArray() << OVERLONG;
    // A line that passes the limit fails at once, without waiting for its end or for a close.
    QTest::newRow("head line that never ends")
        << status_line + QByteArray(MAX_HEAD_BYTES, 'p') << int(Open) << MiB16 << F << QByteArray()
        << OVERLONG;
    // Each head of about 40 KB would fit alone, but together they pass the limit, so interim heads
    // count toward the same limit as the final head.
    QTest::newRow("interim answers count toward the head")
        << "HTTP/1.1 100 Continue\r\nX-Pad: " + QByteArray(40000, 'p') + "\r\n\r\n" + status_line
               + padding_name + QByteArray(40000, 'p') + "\r\n\r\n"
        << int(Closed) << MiB16 << F << QByteArray() << OVERLONG;
    // Two chunk-size lines of about 60 KB each pass, though together they exceed the head limit,
    // so each line is measured alone.
    QTest::newRow("each chunk line has a limit of its own")
        << ok_head(chunked) + "1;" + QByteArray(60000, 'e') + "\r\na\r\n1;" + QByteArray(60000, 'e')
               + "\r\nb\r\n0\r\n\r\n"
        << int(Open) << MiB16 << C << QByteArray("ab") << QString();
    QTest::newRow("chunk line beyond the limit")
        << ok_head(chunked) + "1;" + QByteArray(MAX_HEAD_BYTES, 'e') + "\r\na\r\n0\r\n\r\n" << int(Open)
        << MiB16 << F << QByteArray() << OVERLONG;
    // The cap is inclusive: 1000 bytes at a cap of 1000 complete.
    QTest::newRow("Content-Length at the cap") << ok_head("Content-Length: 1000\r\n") + QByteArray(1000, 'a')
                                               << int(Open) << 1000LL << C << QByteArray(1000, 'a')
                                               << QString();
    // An announced length past the cap fails before any body arrives, and the message shows the
    // cap in bytes.
    QTest::newRow("Content-Length beyond the cap") << ok_head("Content-Length: 1001\r\n") << int(Open)
                                                   << 1000LL << F << QByteArray()
                                                   << "the server's answer is larger than 1000 bytes";
    // 5,000,000,000 is larger than 32 bits can hold, and it must still read as too large.
    QTest::newRow("announces 5 GB") << ok_head("Content-Length: 5000000000\r\n") + "abc" << int(Open)
                                    << MiB16 << F << QByteArray() << TOO_LARGE;
    // Four chunks of 256 bytes give a 1024-byte body, exactly the cap. Their 261-byte framing each
    // does not push this row over.
    QTest::newRow("chunks up to the cap") << ok_head(chunked) + chunks(4, QByteArray(256, 'c')) + "0\r\n\r\n"
                                          << int(Open) << 1024LL << C << QByteArray(1024, 'c')
                                          << QString();
    // The fifth size line announces 1 byte more than the 1024 already taken, so the answer fails
    // before that chunk's data arrives.
    QTest::newRow("a chunk beyond the cap")
        << ok_head(chunked) + chunks(4, QByteArray(256, 'c')) + "1\r\n" << int(Open) << 1024LL << F
        << QByteArray() << "the server's answer is larger than 1 KiB";
    // Hex 100000000 is 2^32, one past the 32-bit range. The answer fails on the size line.
    QTest::newRow("announces a 4 GB chunk") << ok_head(chunked) + "100000000\r\nabc" << int(Open) << MiB16
                                            << F << QByteArray() << TOO_LARGE;
    // The sum of the byte already taken and this size, the largest qint64, exceeds qint64's range.
    // The expected verdict is still the plain size message.
    QTest::newRow("announces the largest chunk")
        << ok_head(chunked) + "1\r\na\r\n7fffffffffffffff\r\nabc" << int(Open) << MiB16 << F
        << QByteArray() << TOO_LARGE;
    // Until the close, every byte counts against the head's limit and the cap together.
    const qsizetype room = MAX_HEAD_BYTES + 1000 - QByteArray("HTTP/1.0 200 OK\r\n\r\n").size();
    // The 19-byte head plus `room` body bytes total MAX_HEAD_BYTES + 1000. The body is far past
    // the cap of 1000 and still completes, so until the close, head and body share one budget of
    // the head limit plus the cap.
    QTest::newRow("until the close: head and body at the limit")
        << "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(room, 'a') << int(Closed) << 1000LL << C
        << QByteArray(room, 'a') << QString();
    // One more byte than that budget fails, and the message names the cap.
    QTest::newRow("until the close: one byte beyond")
        << "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(room + 1, 'a') << int(Closed) << 1000LL << F
        << QByteArray() << "the server's answer is larger than 1000 bytes";
    // 17 << 20 is 17,825,792 bytes, past 16 MiB plus the head limit. Its size also makes verdicts
    // skip the one-byte split for this row.
    QTest::newRow("streams 17 MiB until close") << "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(17 << 20, 'a')
                                                << int(Closed) << MiB16 << F << QByteArray() << TOO_LARGE;
    // 20000 chunks of 6 bytes each make 120000 bytes on the wire, carrying a 20000-byte body. The
    // answer must fail with the cap message.
    QTest::newRow("framing counts: one-byte chunks")
        << ok_head(chunked) + chunks(20000, "a") << int(Open) << 1000LL << F << QByteArray()
        << "the server's answer is larger than 1000 bytes";
}

// The same verdict however the bytes are split.
void TestHttpAnswer::verdicts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, end);
    QFETCH(qlonglong, cap);
    QFETCH(AnswerStatus, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    // Each row runs three times: in one piece, one byte at a time, and in 4096-byte pieces. The
    // verdict must not depend on where the pieces are split.
    for (const qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(4096)}) {
        // Only inputs over 300000 bytes are skipped, such as the 17 MiB stream, which one-byte
        // feeding would make slow.
        if (piece == 1 && bytes.size() > 300000)
            continue; // the 4096-byte pieces split these often enough
        const Verdict got = run(bytes, End(end), cap, piece);
        const QByteArray where = "pieces of " + QByteArray::number(piece);
        QVERIFY2(got.status == status, where);
        // The message carries the error actually received, so a mismatch shows its text.
        QVERIFY2(got.error == error, where + ": " + got.error.toUtf8());
        // The body is checked only on Complete. Failing rows give an empty body column that is
        // never compared.
        if (status == AnswerStatus::Complete)
            QVERIFY2(got.body == body, where);
    }
}

void TestHttpAnswer::bytes_after_the_answer_are_left_unused()
{
    const QByteArray answer = ok_head("Content-Length: 2\r\n") + "ok";
    AnswerParser parser;
    // feed() takes the answer's bytes and stops there. The start of a second answer is left
    // untaken, so its return value is the answer's length, not all that was offered.
    QCOMPARE(parser.feed(answer + "HTTP/1.1 200 OK\r\n"), answer.size());
    QCOMPARE(parser.status(), AnswerStatus::Complete);
    QCOMPARE(parser.status_code(), 200);
    QCOMPARE(parser.body(), QByteArray("ok"));
}

// A verdict stands: later bytes, a close or a break change nothing.
void TestHttpAnswer::nothing_is_taken_after_the_verdict()
{
    // Once Complete, later bytes are refused with 0, and neither close() nor abort() changes the
    // status or the body.
    AnswerParser done;
    done.feed(ok_head("Content-Length: 2\r\n") + "ok");
    QCOMPARE(done.feed("more"), 0);
    done.close();
    done.abort(BROKEN);
    QCOMPARE(done.status(), AnswerStatus::Complete);
    QCOMPARE(done.body(), QByteArray("ok"));

    AnswerParser failed;
    // The first line ends the answer as not HTTP. A valid head after it is refused, and a close
    // does not replace NOT_HTTP with CLOSED_EARLY.
    failed.feed("nonsense\r\n");
    QCOMPARE(failed.feed(ok_head()), 0);
    failed.close();
    QCOMPARE(failed.status(), AnswerStatus::Failed);
    QCOMPARE(failed.error(), NOT_HTTP);
}

PWK_TEST_MAIN(TestHttpAnswer)
#include "test_http_answer.moc"
