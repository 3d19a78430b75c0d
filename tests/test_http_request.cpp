/*
 * Tests the HTTP request-head parser, the target splitter and the query lookup with table-driven
 * Qt Test cases, where each *_data slot builds rows whose columns the matching slot fetches by
 * name and type. parse_head runs every row twice: once through parse_request_head on the whole
 * buffer, and once through a RequestHeadParser fed one byte at a time. Both runs must reach the
 * same status, error status, target and header count. The limit rows build lines exactly at
 * MAX_LINE_LENGTH and one byte past it, so an off-by-one in the length check fails a row.
 */
#include "http_request.h"
#include "test_support.h"

using namespace http_request;

// Registers HeadStatus with the meta-type system; without it HeadStatus could not be a QTest
// column type or be read back by QFETCH.
Q_DECLARE_METATYPE(http_request::HeadStatus)

class TestHttpRequest : public QObject {
    Q_OBJECT
private slots:
    void parse_head_data();
    void parse_head();
    void bytes_after_the_head_are_left_unused();
    void limits_are_exact_data();
    void limits_are_exact();
    void split_target_data();
    void split_target();
    void query_value_data();
    void query_value();
};

namespace {

// A string literal with its embedded NUL bytes, without the terminating one.
template <size_t N>
QByteArray literal(const char (&text)[N])
{
    // N counts the terminating NUL, so N - 1 drops only that byte. The size-taking constructor
    // keeps embedded NULs, e.g. literal("a\0b") is 3 bytes, while the plain char* constructor
    // would stop at the first NUL.
    return QByteArray(text, N - 1);
}

// Builds count header lines with distinct names, e.g. headers(2) is "X-H0: v\r\nX-H1: v\r\n"; the
// 100 and 101 rows use it to sit on either side of the header limit.
QByteArray headers(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "X-H" + QByteArray::number(i) + ": v\r\n";
    return out;
}

} // namespace

void TestHttpRequest::parse_head_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<HeadStatus>("status");
    QTest::addColumn<int>("error_status");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("header_count");
    QTest::addColumn<bool>("announces_body");

    // One-letter aliases keep each row on a few lines; rows give bytes, status, error status (0
    // when none), method, target, header count and whether a body is announced.
    const auto C = HeadStatus::Complete;
    const auto F = HeadStatus::Failed;
    const auto I = HeadStatus::Incomplete;
    QTest::newRow("plain GET 1.0") << QByteArray("GET /pklevel.txt HTTP/1.0\r\n\r\n") << C << 0
                                   << QByteArray("GET") << QByteArray("/pklevel.txt") << 0 << false;
    QTest::newRow("GET 1.1 with headers")
        << QByteArray("GET /recentlist HTTP/1.1\r\nHost: 10.0.0.2:8000\r\nConnection: keep-alive\r\n\r\n")
        << C << 0 << QByteArray("GET") << QByteArray("/recentlist") << 2 << false;
    // A bare LF is accepted as a line end, including for the blank line that closes the head.
    QTest::newRow("bare LF line ends") << QByteArray("GET / HTTP/1.0\nHost: x\n\n") << C << 0
                                       << QByteArray("GET") << QByteArray("/") << 1 << false;
    // Empty lines before the request line are skipped, not counted as the end of the head.
    QTest::newRow("blank lines before the request line")
        << QByteArray("\r\n\r\nGET / HTTP/1.0\r\n\r\n") << C << 0 << QByteArray("GET")
        << QByteArray("/") << 0 << false;
    QTest::newRow("several spaces between words") << QByteArray("GET  /   HTTP/1.0\r\n\r\n") << C
                                                  << 0 << QByteArray("GET") << QByteArray("/") << 0
                                                  << false;
    // announces_body is set by Content-Length here and by Transfer-Encoding: chunked in the next
    // row, whose lower-case name shows the header name is matched regardless of case.
    QTest::newRow("other method is parsed") << QByteArray("POST /x HTTP/1.0\r\nContent-Length: 3\r\n\r\n")
                                            << C << 0 << QByteArray("POST") << QByteArray("/x") << 1
                                            << true;
    QTest::newRow("chunked body announced")
        << QByteArray("POST /x HTTP/1.1\r\ntransfer-encoding: chunked\r\n\r\n") << C << 0
        << QByteArray("POST") << QByteArray("/x") << 1 << true;
    // Bytes 0x80 and above pass through untouched in the target and in header values; only control
    // bytes are refused, as the NUL, CR and DEL rows show.
    QTest::newRow("raw high bytes in target") << QByteArray("GET /\xff\xfe HTTP/1.0\r\n\r\n") << C << 0
                                              << QByteArray("GET") << QByteArray("/\xff\xfe") << 0
                                              << false;
    QTest::newRow("raw high bytes in a header value")
        << QByteArray("GET / HTTP/1.0\r\nX: \xff\x80\r\n\r\n") << C << 0 << QByteArray("GET")
        << QByteArray("/") << 1 << false;
    QTest::newRow("empty header value") << QByteArray("GET / HTTP/1.0\r\nX:\r\n\r\n") << C << 0
                                        << QByteArray("GET") << QByteArray("/") << 1 << false;
    QTest::newRow("100 headers") << QByteArray("GET / HTTP/1.0\r\n" + headers(100) + "\r\n") << C
                                 << 0 << QByteArray("GET") << QByteArray("/") << 100 << false;

    // Incomplete rows keep error_status 0; a row whose request line has ended already reports its
    // method, target and header count before the blank line arrives.
    QTest::newRow("nothing yet") << QByteArray() << I << 0 << QByteArray() << QByteArray() << 0
                                 << false;
    QTest::newRow("request line without end") << QByteArray("GET / HTTP/1.0") << I << 0
                                               << QByteArray() << QByteArray() << 0 << false;
    QTest::newRow("headers without blank line") << QByteArray("GET / HTTP/1.0\r\nHost: x\r\n") << I
                                                << 0 << QByteArray("GET") << QByteArray("/") << 1
                                                << false;

    // Failed rows with an empty expected method are refused before the request line is accepted,
    // so parse_head skips the method and target checks for them.
    QTest::newRow("one word") << QByteArray("GARBAGE\r\n\r\n") << F << 400 << QByteArray()
                              << QByteArray() << 0 << false;
    QTest::newRow("two words (HTTP/0.9)") << QByteArray("GET /pklevel.txt\r\n\r\n") << F << 400
                                          << QByteArray() << QByteArray() << 0 << false;
    QTest::newRow("four words") << QByteArray("GET / HTTP/1.0 x\r\n\r\n") << F << 400
                                << QByteArray() << QByteArray() << 0 << false;
    QTest::newRow("lower-case version") << QByteArray("GET / http/1.0\r\n\r\n") << F << 400
                                        << QByteArray() << QByteArray() << 0 << false;
    QTest::newRow("version with two digits") << QByteArray("GET / HTTP/1.10\r\n\r\n") << F << 400
                                             << QByteArray() << QByteArray() << 0 << false;
    // A well-formed line with an unsupported version fails with 505 and still reports its method
    // and target, unlike the malformed versions above, which give 400.
    QTest::newRow("HTTP/2.0") << QByteArray("GET / HTTP/2.0\r\n\r\n") << F << 505 << QByteArray("GET")
                              << QByteArray("/") << 0 << false;
    QTest::newRow("method not a token") << QByteArray("G(T / HTTP/1.0\r\n\r\n") << F << 400
                                        << QByteArray() << QByteArray() << 0 << false;
    QTest::newRow("raw 0xFF request line") << QByteArray("\xff\xff\xff\r\n\r\n") << F << 400
                                           << QByteArray() << QByteArray() << 0 << false;
    QTest::newRow("NUL in target") << literal("GET /a\0b HTTP/1.0\r\n\r\n") << F << 400
                                   << QByteArray() << QByteArray() << 0 << false;
    QTest::newRow("bare CR in request line") << QByteArray("GET /a\rb HTTP/1.0\r\n\r\n") << F << 400
                                             << QByteArray() << QByteArray() << 0 << false;
    QTest::newRow("DEL in target") << QByteArray("GET /a\x7f HTTP/1.0\r\n\r\n") << F << 400
                                   << QByteArray() << QByteArray() << 0 << false;
    QTest::newRow("header without colon") << QByteArray("GET / HTTP/1.0\r\nHost\r\n\r\n") << F << 400
                                          << QByteArray("GET") << QByteArray("/") << 1 << false;
    QTest::newRow("space before colon") << QByteArray("GET / HTTP/1.0\r\nHost : x\r\n\r\n") << F
                                        << 400 << QByteArray("GET") << QByteArray("/") << 1 << false;
    QTest::newRow("empty header name") << QByteArray("GET / HTTP/1.0\r\n: x\r\n\r\n") << F << 400
                                       << QByteArray("GET") << QByteArray("/") << 1 << false;
    // A continuation line starting with a space is refused, not joined; the header count of 2
    // shows it was counted as a line before failing.
    QTest::newRow("folded header") << QByteArray("GET / HTTP/1.0\r\nA: b\r\n c\r\n\r\n") << F << 400
                                   << QByteArray("GET") << QByteArray("/") << 2 << false;
    // The header count stays 0 here, unlike the colon rows, because the NUL is refused as it
    // arrives, before that header line ends.
    QTest::newRow("NUL in header value") << literal("GET / HTTP/1.0\r\nA: b\0c\r\n\r\n") << F
                                         << 400 << QByteArray("GET") << QByteArray("/") << 0
                                         << false;
    // Refused before any line end arrives.
    QTest::newRow("NUL, no line end") << literal("\0\0\0\0") << F << 400 << QByteArray()
                                      << QByteArray() << 0 << false;
    // Bytes that cannot start a method fail at once, without waiting for a line end that may never
    // come.
    QTest::newRow("raw 0xFF method, no line end") << QByteArray("\xff\xff") << F << 400
                                                  << QByteArray() << QByteArray() << 0 << false;
    QTest::newRow("TLS hello, no line end") << QByteArray::fromHex("160301") << F << 400
                                            << QByteArray() << QByteArray() << 0 << false;
    QTest::newRow("method then control byte") << QByteArray("GET /\x01") << F << 400
                                              << QByteArray() << QByteArray() << 0 << false;
    // By contrast, a high byte after a valid method and slash is allowed in a target, so the head
    // stays Incomplete.
    QTest::newRow("valid method, no line end") << QByteArray("GET /\xff") << I << 0 << QByteArray()
                                               << QByteArray() << 0 << false;
    QTest::newRow("101 headers") << QByteArray("GET / HTTP/1.0\r\n" + headers(101) + "\r\n") << F
                                 << 431 << QByteArray("GET") << QByteArray("/") << 101 << false;
    // An over-long line fails as soon as it passes the limit, with 414 for the request line and
    // 431 for a header line, so an endless line is not buffered.
    QTest::newRow("request line over the limit, no end yet")
        << QByteArray("GET /" + QByteArray(MAX_LINE_LENGTH + 10, 'a')) << F << 414 << QByteArray()
        << QByteArray() << 0 << false;
    QTest::newRow("header line over the limit, no end yet")
        << QByteArray("GET / HTTP/1.0\r\nX: " + QByteArray(MAX_LINE_LENGTH + 10, 'a')) << F << 431
        << QByteArray("GET") << QByteArray("/") << 0 << false;
}

void TestHttpRequest::parse_head()
{
    QFETCH(QByteArray, bytes);
    QFETCH(HeadStatus, status);
    QFETCH(int, error_status);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(int, header_count);
    QFETCH(bool, announces_body);

    const ParseResult whole = parse_request_head(bytes);
    QCOMPARE(whole.status, status);
    QCOMPARE(whole.error_status, error_status);
    // Compare method and target unless the row failed before any request line was accepted.
    if (status != HeadStatus::Failed || !method.isEmpty()) {
        QCOMPARE(whole.head.method, method);
        QCOMPARE(whole.head.target, target);
    }
    QCOMPARE(whole.head.header_count, header_count);
    QCOMPARE(whole.head.announces_body, announces_body);
    // Every Complete row ends at its blank line, so the whole buffer must be consumed.
    if (status == HeadStatus::Complete)
        QCOMPARE(whole.consumed, bytes.size());

    // A client may send the head in any pieces: one byte at a time gives the same verdict.
    RequestHeadParser parser;
    // The loop stops once the status leaves Incomplete, so no byte is fed after the verdict; until
    // then each single byte must be taken, including the one that completes or fails the head.
    for (qsizetype i = 0; i < bytes.size() && parser.status() == HeadStatus::Incomplete; ++i)
        QCOMPARE(parser.feed(QByteArrayView(bytes).sliced(i, 1)), 1);
    QCOMPARE(parser.status(), status);
    QCOMPARE(parser.error_status(), error_status);
    // The target is checked against the whole-buffer result, not the row, so both paths must agree
    // even on rows where the row's target was skipped.
    QCOMPARE(parser.head().target, whole.head.target);
    QCOMPARE(parser.head().header_count, header_count);
}

// Bytes after the blank line belong to the body; the head parser must stop before them and leave
// them to its caller.
void TestHttpRequest::bytes_after_the_head_are_left_unused()
{
    const QByteArray head = "POST /x HTTP/1.0\r\nContent-Length: 5\r\n\r\n";
    const ParseResult r = parse_request_head(head + "hello");
    QCOMPARE(r.status, HeadStatus::Complete);
    QCOMPARE(r.consumed, head.size());

    RequestHeadParser parser;
    // feed returns how many bytes it took: the first 10 bytes are all part of the head.
    QCOMPARE(parser.feed(head.first(10)), 10);
    // The second piece holds the rest of the head plus the 5 body bytes; only the head's remaining
    // head.size() - 10 bytes are taken.
    QCOMPARE(parser.feed(QByteArray(head.sliced(10) + "hello")), head.size() - 10);
    QCOMPARE(parser.status(), HeadStatus::Complete);
    // Once Complete, the parser takes nothing more.
    QCOMPARE(parser.feed("more"), 0);
}

void TestHttpRequest::limits_are_exact_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("error_status");
    // "GET /" is 5 bytes and " HTTP/1.0" is 9, so MAX_LINE_LENGTH - 14 fill bytes make the line
    // exactly MAX_LINE_LENGTH long. The limit counts the line without its CR LF or LF, since both
    // endings pass.
    const QByteArray fill_line = "GET /" + QByteArray(MAX_LINE_LENGTH - 14, 'a') + " HTTP/1.0";
    QVERIFY(fill_line.size() == MAX_LINE_LENGTH);
    // "X: " is 3 bytes, so the header line is exactly MAX_LINE_LENGTH long.
    const QByteArray fill_header = "X: " + QByteArray(MAX_LINE_LENGTH - 3, 'b');
    QTest::newRow("request line at the limit, CR LF") << QByteArray(fill_line + "\r\n\r\n") << 0;
    QTest::newRow("request line at the limit, LF") << QByteArray(fill_line + "\n\n") << 0;
    // "GET /a" plus fill_line from byte 5 inserts one extra 'a', giving MAX_LINE_LENGTH + 1 bytes.
    QTest::newRow("request line one over, CR LF")
        << QByteArray("GET /a" + fill_line.sliced(5) + "\r\n\r\n") << 414;
    QTest::newRow("request line one over, LF") << QByteArray("GET /a" + fill_line.sliced(5) + "\n\n")
                                               << 414;
    QTest::newRow("header line at the limit")
        << QByteArray("GET / HTTP/1.0\r\n" + fill_header + "\r\n\r\n") << 0;
    QTest::newRow("header line one over")
        << QByteArray("GET / HTTP/1.0\r\n" + fill_header + "b\r\n\r\n") << 431;
}

void TestHttpRequest::limits_are_exact()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, error_status);
    const ParseResult r = parse_request_head(bytes);
    QCOMPARE(r.error_status, error_status);
    // An error status of 0 means the head must be Complete; any other value means Failed.
    QCOMPARE(r.status, error_status ? HeadStatus::Failed : HeadStatus::Complete);
}

void TestHttpRequest::split_target_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("query");
    // The query starts at the first '?' and a '#' ends it; the fragment is dropped and nothing is
    // percent-decoded.
    QTest::newRow("path only") << QByteArray("/pklevel.txt") << true << QByteArray("/pklevel.txt")
                               << QByteArray();
    QTest::newRow("path and query") << QByteArray("/recentlevel?key=a&b=c") << true
                                    << QByteArray("/recentlevel") << QByteArray("key=a&b=c");
    QTest::newRow("second ? belongs to the query") << QByteArray("/a?b?c") << true << QByteArray("/a")
                                                   << QByteArray("b?c");
    QTest::newRow("fragment dropped") << QByteArray("/pklevel.txt#top") << true
                                      << QByteArray("/pklevel.txt") << QByteArray();
    QTest::newRow("query ends at fragment") << QByteArray("/r?key=a#b") << true << QByteArray("/r")
                                            << QByteArray("key=a");
    QTest::newRow("? inside the fragment") << QByteArray("/r#x?key=a") << true << QByteArray("/r")
                                           << QByteArray();
    QTest::newRow("no percent-decoding") << QByteArray("/pklevel%2Etxt") << true
                                         << QByteArray("/pklevel%2Etxt") << QByteArray();
    // Absolute form loses its scheme and authority, with the scheme matched regardless of case;
    // with no path left, the path is empty rather than "/".
    QTest::newRow("absolute form") << QByteArray("http://10.0.0.12:8000/pklevel.txt?x") << true
                                   << QByteArray("/pklevel.txt") << QByteArray("x");
    QTest::newRow("absolute form, scheme in capitals") << QByteArray("HTTP://host/recentlist") << true
                                                       << QByteArray("/recentlist") << QByteArray();
    QTest::newRow("absolute form without path") << QByteArray("http://host") << true << QByteArray()
                                                << QByteArray();
    QTest::newRow("absolute form, query without path") << QByteArray("http://host?key=a") << true
                                                       << QByteArray() << QByteArray("key=a");
    // A target starting with a slash is kept whole as a path, even when it starts with two.
    QTest::newRow("double slash stays a path") << QByteArray("//host/pklevel.txt") << true
                                               << QByteArray("//host/pklevel.txt") << QByteArray();
    // An empty authority, a relative path, "*" and authority form all give no value.
    QTest::newRow("no authority") << QByteArray("http:///pklevel.txt") << false << QByteArray()
                                  << QByteArray();
    QTest::newRow("relative") << QByteArray("pklevel.txt") << false << QByteArray() << QByteArray();
    QTest::newRow("asterisk") << QByteArray("*") << false << QByteArray() << QByteArray();
    QTest::newRow("authority form") << QByteArray("host:8000") << false << QByteArray()
                                    << QByteArray();
}

void TestHttpRequest::split_target()
{
    QFETCH(QByteArray, target);
    QFETCH(bool, valid);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, query);
    // Qualified because the member slot split_target would otherwise be found first.
    const auto parts = http_request::split_target(target);
    QCOMPARE(parts.has_value(), valid);
    if (valid) {
        QCOMPARE(parts->path, path);
        QCOMPARE(parts->query, query);
    }
}

void TestHttpRequest::query_value_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QString>("key");
    // A null expected string means no value was found; QString equality treats null and empty as
    // equal, so an empty result passes too.
    QTest::newRow("no query") << QByteArray() << QString();
    QTest::newRow("plain") << QByteArray("key=level1") << QStringLiteral("level1");
    QTest::newRow("plus is a space") << QByteArray("key=my+level") << QStringLiteral("my level");
    QTest::newRow("%20 is a space") << QByteArray("key=my%20level") << QStringLiteral("my level");
    QTest::newRow("%2B is a plus") << QByteArray("key=a%2Bb") << QStringLiteral("a+b");
    QTest::newRow("UTF-8 escapes") << QByteArray("key=%C3%BCber") << QStringLiteral("\u00fcber");
    // Escapes are decoded to bytes and then read as UTF-8, so a byte that is not valid UTF-8
    // becomes U+FFFD.
    QTest::newRow("invalid UTF-8 becomes U+FFFD") << QByteArray("key=a%FFb")
                                                  << QStringLiteral("a\uFFFDb");
    QTest::newRow("lone percent stays") << QByteArray("key=100%") << QStringLiteral("100%");
    // A key with an empty value counts as absent, so the next row's later "key=lvl" is still
    // found.
    QTest::newRow("empty value ignored") << QByteArray("key=") << QString();
    QTest::newRow("empty piece then name") << QByteArray("key=&key=lvl") << QStringLiteral("lvl");
    // The first non-empty match wins, and only the first '=' splits name from value.
    QTest::newRow("first of two") << QByteArray("key=a&key=b") << QStringLiteral("a");
    QTest::newRow("piece without =") << QByteArray("key&key=b") << QStringLiteral("b");
    QTest::newRow("only another key") << QByteArray("name=a") << QString();
    QTest::newRow("key among others") << QByteArray("x=1&&key=c&y") << QStringLiteral("c");
    QTest::newRow("value keeps later =") << QByteArray("key=a=b") << QStringLiteral("a=b");
    // The name is decoded before it is compared, so "k%65y" matches "key".
    QTest::newRow("escaped name") << QByteArray("k%65y=d") << QStringLiteral("d");
    QTest::newRow("name is case-sensitive") << QByteArray("KEY=d") << QString();
    QTest::newRow("plus alone is a value") << QByteArray("key=+") << QStringLiteral(" ");
}

void TestHttpRequest::query_value()
{
    QFETCH(QByteArray, query);
    QFETCH(QString, key);
    // Qualified because the member slot query_value would otherwise be found first.
    QCOMPARE(http_request::query_value(query, u"key"), key);
}

PWK_TEST_MAIN(TestHttpRequest)
#include "test_http_request.moc"
