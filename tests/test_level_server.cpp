// The level server on raw loopback sockets, fed by sources of the test's own
// (no window) and telling it of its receipts, so ThreadSanitizer sees every
// lock the server relies on.
#include "http_request.h"
#include "level_server.h"
#include "prefs.h"
#include "raw_client.h"
#include "test_support.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

#include <atomic>
#include <cstring>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

// Fixture for the level server tests. init and cleanup run around every test function and every
// data row, so each one gets a new settings store, a new temporary folder and a server started on
// default options. The level text and the receipts live in fields behind mutexes because the
// server calls its sources from its own thread.
class TestLevelServer : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Destroys the server first. Its thread calls lambdas that capture this and reads files under
    // files_, so it must stop before the folder and the store go away.
    void cleanup();

    void answers_data();
    void answers();
    void wire_bytes_are_exact();
    void http_date_is_english_gmt_data();
    void http_date_is_english_gmt();

    void recent_list_follows_the_store();
    void recent_files_store_is_opened_by_its_maker();
    void unreadable_newest_file_hides_older_data();
    void unreadable_newest_file_hides_older();

    void hostile_input_data();
    void hostile_input();
    void slow_sender_holds_up_nobody();
    void silent_connections_are_dropped();
    void half_closed_connections();
    void reset_connections();
    void client_that_never_reads();
    void many_clients_at_once();
    void idle_connections_cannot_use_up_descriptors();
    void large_answers_wait_for_room();
    void waiting_request_is_dropped_at_its_deadline();
    void the_device_gets_in_while_stalled_readers_fill_every_slot();
    void defaults_bound_what_peers_can_hold();
    void level_changes_while_serving();
    void receipts_name_what_was_handed_over_data();
    void receipts_name_what_was_handed_over();
    void receipts_are_passed_on_a_few_times_a_second();

    void stop_with_idle_connections_and_requests_arriving();
    void start_fails_on_a_taken_port();
    void server_thread_runs_qt_plain_event_loop();

private:
    // Replaces any running server. Whatever the caller asks for, the port is forced to 0 and the
    // server to loopback only.
    void start(LevelServer::Options options = {});
    QString add_recent(const QString &relative, const QByteArray &content);
    QByteArray get(const QByteArray &target);
    void setup_table_recent_files();

    // A new store is made for each test, so recent-file entries written by one test never reach
    // the next.
    std::unique_ptr<TempSettingsStore> store_;
    std::unique_ptr<QTemporaryDir> files_;
    // Returns a copy taken under receipts_lock_, so the caller can iterate over it while the
    // server thread keeps appending.
    QList<Receipt> receipts(); // those passed on so far

    // Guards level_ and revision_. The server thread reads them in level_text, and
    // level_changes_while_serving writes level_ from the test thread.
    std::mutex level_lock_;
    QByteArray level_ = "LEVEL-A\n";
    // init sets this back to 0, so the first /pklevel.txt served in a test carries revision 1,
    // which the receipt tests check.
    quint64 revision_ = 0; // one more at every level served
    // Guards receipts_, which the server's receipt callback appends to from the server thread.
    std::mutex receipts_lock_;
    QList<Receipt> receipts_;
    // Declared last, so it is destroyed before the fields its callbacks reach, even without
    // cleanup.
    std::unique_ptr<LevelServer> server_;
};

namespace {

// Header names in the order the server writes them. QCOMPARE on a QByteArrayList is
// order-sensitive, so answers also checks the order.
const QByteArrayList OK_HEADERS{"Server", "Date", "Content-Length"};
// A 404 has neither Content-Length nor a body.
const QByteArrayList NOT_FOUND_HEADERS{"Server", "Date"};
// Error answers carry an HTML page, so they also name its type and length and ask for the
// connection to close.
const QByteArrayList ERROR_HEADERS{"Server", "Date", "Connection", "Content-Type",
                                   "Content-Length"};

// Builds count distinct filler header lines; headers(2) gives "X-H0: v\r\nX-H1: v\r\n". Per the
// rows below, 100 of them pass and 101 are refused.
QByteArray headers(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "X-H" + QByteArray::number(i) + ": v\r\n";
    return out;
}

// Keeps embedded NUL bytes, which a QByteArray built from a plain char pointer would stop at. N -
// 1 drops only the terminator: for "a\0b", N is 4 and the result is 3 bytes.
template <size_t N>
QByteArray literal(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

// The target is pasted in unchanged, so it may carry a query, a fragment, raw bytes or a full URL.
QByteArray get_request(const QByteArray &target)
{
    return "GET " + target + " HTTP/1.0\r\n\r\n";
}

} // namespace

void TestLevelServer::init()
{
    // Both must exist before start(), because start() calls recent_files_from_settings, which
    // takes hold of the store at that moment.
    store_ = std::make_unique<TempSettingsStore>();
    files_ = std::make_unique<QTemporaryDir>();
    {
        std::lock_guard lock(level_lock_);
        // Undoes what the previous test did: level_changes_while_serving rewrites level_, and
        // every level served raises revision_.
        level_ = "LEVEL-A\n";
        revision_ = 0;
    }
    {
        std::lock_guard lock(receipts_lock_);
        receipts_.clear();
    }
    // Tests that need other timeouts or limits call start() again, which replaces this server.
    start();
}

void TestLevelServer::cleanup()
{
    server_.reset();
    files_.reset();
    store_.reset();
}

void TestLevelServer::start(LevelServer::Options options)
{
    // The old server is destroyed before the new one is built, so only one server at a time calls
    // into these sources.
    server_.reset();
    LevelSources sources;
    // Called on the server's thread for each level request. Each call copies the text and raises
    // the revision, so calls one, two and three get revisions 1, 2 and 3.
    sources.level_text = [this] {
        std::lock_guard lock(level_lock_);
        // Bytes of their own, as the editor's text is: shared ones would be
        // counted and freed inside Qt, out of ThreadSanitizer's sight.
        return ServedLevel(QByteArray(level_.constData(), level_.size()), ++revision_);
    };
    // Made here on the test thread; recent_files_store_is_opened_by_its_maker shows why that
    // thread matters.
    sources.recent_files = recent_files_from_settings();
    sources.receipt = [this](const Receipt &receipt) {
        std::lock_guard lock(receipts_lock_);
        receipts_ << receipt;
    };
    server_ = std::make_unique<LevelServer>(std::move(sources));
    // Port 0 lets the system choose a free port, which is read back with port(), so runs never
    // clash over a fixed number.
    options.port = 0;
    options.loopback_only = true;
    QString error;
    QVERIFY2(server_->start(options, &error), qPrintable(error));
    QVERIFY(server_->port() != 0);
}

QList<Receipt> TestLevelServer::receipts()
{
    std::lock_guard lock(receipts_lock_);
    return receipts_;
}

// Writes the file under the temporary folder, then records its absolute path as the newest recent
// entry, and returns that path so tests can remove or replace the file.
QString TestLevelServer::add_recent(const QString &relative, const QByteArray &content)
{
    const QString path = QDir(files_->path()).filePath(relative);
    write_file(path, content);
    prefs::add_to_recent(path);
    return path;
}

// Returns the body only: a 404 and an empty 200 both come back empty here.
QByteArray TestLevelServer::get(const QByteArray &target)
{
    return parse_answer(exchange(server_->port(), get_request(target))).body;
}

// Served newest first, the list reads second, d/dup, über, first level, a/dup. key=dup reaches
// d/dup, whose bytes are not UTF-8, before the readable a/dup.
void TestLevelServer::setup_table_recent_files()
{
    // Oldest first; the list is served newest first.
    add_recent("a/dup", "older dup\n");
    // CRLF content. The "recent level, plus" row expects "row one\nrow two\n", so the server hands
    // this file over with LF line ends.
    add_recent("b/first level", "row one\r\nrow two\r\n");
    add_recent(QStringLiteral("c/\u00fcber"), "uber\n");
    add_recent("d/dup", "\xff\xfe not UTF-8\n");
    add_recent("e/second", "second level\n");
}

// Every row runs against the five recent files from setup_table_recent_files.
void TestLevelServer::answers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("status_line");
    QTest::addColumn<QByteArrayList>("header_names");
    QTest::addColumn<QByteArray>("body"); // for an error answer: its heading

    const QByteArray ok = "HTTP/1.0 200 OK";
    const QByteArray not_found = "HTTP/1.0 404 Not Found";
    const QByteArray level = "LEVEL-A\n";
    // Only file names are listed, never folders, and duplicates stay. The ü is split off as its
    // own literal because "\xc3\xbcber" would let the hex escape swallow the "be" that follows.
    const QByteArray list = "second\ndup\n\xc3\xbc" "ber\nfirst level\ndup\n";
    auto row = [](const char *name, const QByteArray &request, const QByteArray &status,
                  const QByteArrayList &names, const QByteArray &body) {
        QTest::newRow(name) << request << status << names << body;
    };
    // For error rows only the heading is given; answers checks that it appears inside the HTML
    // page.
    auto error_row = [](const char *name, const QByteArray &request, const QByteArray &code_reason,
                        const QByteArrayList &names = ERROR_HEADERS) {
        QTest::newRow(name) << request << "HTTP/1.0 " + code_reason << names
                            << "<h1>" + code_reason + "</h1>";
    };

    // The three paths, matched exactly.
    row("level", get_request("/pklevel.txt"), ok, OK_HEADERS, level);
    // An HTTP/1.1 keep-alive request still gets an HTTP/1.0 answer and a closed connection, since
    // exchange reads until the close.
    row("level, HTTP/1.1 keep-alive",
        "GET /pklevel.txt HTTP/1.1\r\nHost: 10.0.0.12:8000\r\nConnection: keep-alive\r\n\r\n", ok,
        OK_HEADERS, level);
    row("level, query ignored", get_request("/pklevel.txt?key=x&y"), ok, OK_HEADERS, level);
    row("level, fragment dropped", get_request("/pklevel.txt#top"), ok, OK_HEADERS, level);
    // In absolute form, the scheme and host are set aside and only the path is matched.
    row("level, absolute form", get_request("http://10.0.0.12:8000/pklevel.txt"), ok, OK_HEADERS,
        level);
    // Bare LF line ends are accepted in place of CRLF.
    row("level, bare LF", "GET /pklevel.txt HTTP/1.0\nHost: x\n\n", ok, OK_HEADERS, level);
    row("level, 100 headers", "GET /pklevel.txt HTTP/1.0\r\n" + headers(100) + "\r\n", ok,
        OK_HEADERS, level);
    row("level, raw 0xFF in a header value", "GET /pklevel.txt HTTP/1.0\r\nX: \xff\r\n\r\n", ok,
        OK_HEADERS, level);
    // Paths compare byte for byte: no case folding, no trailing-slash tolerance, no
    // percent-decoding and no merging of slashes.
    row("path in capitals", get_request("/PKLEVEL.TXT"), not_found, NOT_FOUND_HEADERS, "");
    row("trailing slash", get_request("/pklevel.txt/"), not_found, NOT_FOUND_HEADERS, "");
    row("root", get_request("/"), not_found, NOT_FOUND_HEADERS, "");
    row("percent-encoded path", get_request("/pklevel%2Etxt"), not_found, NOT_FOUND_HEADERS, "");
    // A target starting with two slashes is a path as it stands, not a host.
    row("double slash", get_request("//host/pklevel.txt"), not_found, NOT_FOUND_HEADERS, "");
    row("absolute form without path", get_request("http://10.0.0.12:8000"), not_found,
        NOT_FOUND_HEADERS, "");
    row("raw 0xFF in the path", get_request("/pklevel.txt\xff"), not_found, NOT_FOUND_HEADERS, "");

    row("recent list", get_request("/recentlist"), ok, OK_HEADERS, list);
    row("recent list, query ignored", get_request("/recentlist?key=dup"), ok, OK_HEADERS, list);
    // A recent-level request that matches nothing is a 200 with an empty body, not a 404. Each of
    // the misses down to "folder in the key" follows that rule.
    row("recent level, no query", get_request("/recentlevel"), ok, OK_HEADERS, "");
    row("recent level, empty key", get_request("/recentlevel?key="), ok, OK_HEADERS, "");
    row("recent level, other key only", get_request("/recentlevel?name=second"), ok, OK_HEADERS, "");
    row("recent level", get_request("/recentlevel?key=second"), ok, OK_HEADERS, "second level\n");
    row("recent level, absolute form", get_request("http://h/recentlevel?key=second"), ok,
        OK_HEADERS, "second level\n");
    // In the query, "+" decodes to a space, as %20 does in the next row.
    row("recent level, plus", get_request("/recentlevel?key=first+level"), ok, OK_HEADERS,
        "row one\nrow two\n");
    row("recent level, %20", get_request("/recentlevel?key=first%20level"), ok, OK_HEADERS,
        "row one\nrow two\n");
    // An empty key value does not end the search; the later key=second is used.
    row("recent level, empty piece first", get_request("/recentlevel?key=&key=second"), ok,
        OK_HEADERS, "second level\n");
    // Query names are percent-decoded too, so "k%65y" counts as "key".
    row("recent level, escaped name", get_request("/recentlevel?k%65y=second"), ok, OK_HEADERS,
        "second level\n");
    // The decoded bytes are read as UTF-8. A lone %FC in the next row is invalid UTF-8 and matches
    // nothing.
    row("recent level, UTF-8 name", get_request("/recentlevel?key=%C3%BCber"), ok, OK_HEADERS,
        "uber\n");
    row("recent level, invalid UTF-8 name", get_request("/recentlevel?key=%FCber"), ok, OK_HEADERS,
        "");
    // Only the newest entry of a name decides. d/dup is unreadable as text, so a/dup is never
    // reached.
    row("recent level, newer of a name unreadable", get_request("/recentlevel?key=dup"), ok,
        OK_HEADERS, "");
    row("recent level, no such file", get_request("/recentlevel?key=missing"), ok, OK_HEADERS, "");
    // The key is matched against file names only; the decoded "e/second" names no file.
    row("recent level, folder in the key", get_request("/recentlevel?key=e%2Fsecond"), ok,
        OK_HEADERS, "");
    row("recent level in capitals", get_request("/RECENTLEVEL?key=second"), not_found,
        NOT_FOUND_HEADERS, "");

    // Other methods.
    error_row("POST", "POST /pklevel.txt HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello",
              "501 Not Implemented");
    // Built by hand because error_row always expects a heading in the body. The empty body tells
    // answers to check the HEAD case.
    QTest::newRow("HEAD, head only") << QByteArray("HEAD /pklevel.txt HTTP/1.0\r\n\r\n")
                                     << QByteArray("HTTP/1.0 501 Not Implemented") << ERROR_HEADERS
                                     << QByteArray();
    error_row("PUT", "PUT /pklevel.txt HTTP/1.1\r\nHost: x\r\n\r\n", "501 Not Implemented");
    error_row("DELETE", "DELETE /recentlist HTTP/1.0\r\n\r\n", "501 Not Implemented");
    error_row("OPTIONS *", "OPTIONS * HTTP/1.1\r\n\r\n", "501 Not Implemented");
    // Method names are case-sensitive.
    error_row("lower-case get", "get /pklevel.txt HTTP/1.0\r\n\r\n", "501 Not Implemented");

    // Malformed requests.
    error_row("one word", "GARBAGE\r\n\r\n", "400 Bad Request");
    // A request line without a version is refused, not served as HTTP/0.9.
    error_row("HTTP/0.9 request", "GET /pklevel.txt\r\n\r\n", "400 Bad Request");
    error_row("four words", "GET /pklevel.txt HTTP/1.0 x\r\n\r\n", "400 Bad Request");
    error_row("relative target", get_request("pklevel.txt"), "400 Bad Request");
    error_row("NUL in the target", literal("GET /pklevel.txt\0 HTTP/1.0\r\n\r\n"),
              "400 Bad Request");
    error_row("raw 0xFF request line", "\xff\xff\xff\xff\r\n\r\n", "400 Bad Request");
    error_row("header without colon", "GET /pklevel.txt HTTP/1.0\r\nHost\r\n\r\n",
              "400 Bad Request");
    error_row("folded header", "GET /pklevel.txt HTTP/1.0\r\nA: b\r\n c\r\n\r\n", "400 Bad Request");
    error_row("HTTP/2.0", "GET /pklevel.txt HTTP/2.0\r\n\r\n", "505 HTTP Version Not Supported");
    // The target alone is MAX_LINE_LENGTH + 1 bytes, so the request line is over the limit
    // whatever the limit is.
    error_row("request line too long",
              get_request("/" + QByteArray(http_request::MAX_LINE_LENGTH, 'a')), "414 URI Too Long");
    error_row("header line too long",
              "GET /pklevel.txt HTTP/1.0\r\nX: " + QByteArray(http_request::MAX_LINE_LENGTH, 'a')
                  + "\r\n\r\n",
              "431 Request Header Fields Too Large");
    error_row("101 headers", "GET /pklevel.txt HTTP/1.0\r\n" + headers(101) + "\r\n",
              "431 Request Header Fields Too Large");
}

// Compares the status line, the header names in order, the Server and Date values, and then either
// the error page or the exact body.
void TestLevelServer::answers()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status_line);
    QFETCH(QByteArrayList, header_names);
    QFETCH(QByteArray, body);
    // The store comes from init, so each row starts from these five entries only.
    setup_table_recent_files();

    // exchange() reads until the server closes: every answer ends the connection.
    const QByteArray raw = exchange(server_->port(), request);
    const ParsedAnswer answer = parse_answer(raw);
    // On a parse failure, the first 200 raw bytes show what came back.
    QVERIFY2(answer.ok, raw.left(200).constData());
    QCOMPARE(answer.status_line, status_line);
    QCOMPARE(answer.header_names, header_names);
    QCOMPARE(answer.header("Server"), QByteArray("PWKEditor"));
    // Static, so the pattern is compiled once for all rows. It requires English day and month
    // names, a two-digit day, a four-digit year and the GMT suffix.
    static const QRegularExpression date_form(
        QStringLiteral("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d "
                       "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} \\d\\d:\\d\\d:\\d\\d GMT$"));
    QVERIFY2(date_form.match(QString::fromLatin1(answer.header("Date"))).hasMatch(),
             answer.header("Date").constData());

    // Of the three header lists, only ERROR_HEADERS has Connection, so this branch handles the
    // 400, 414, 431, 501 and 505 rows.
    if (header_names.contains("Connection")) {
        QCOMPARE(answer.header("Connection"), QByteArray("close"));
        QCOMPARE(answer.header("Content-Type"), QByteArray("text/html;charset=utf-8"));
        if (body.isEmpty()) { // HEAD: the length of the body that a GET would have had
            QVERIFY(answer.header("Content-Length").toInt() > 0);
            QCOMPARE(answer.body, QByteArray());
        } else {
            QCOMPARE(answer.header("Content-Length").toInt(), answer.body.size());
            QVERIFY2(answer.body.startsWith("<!DOCTYPE html>"), answer.body.constData());
            QVERIFY2(answer.body.contains(body), answer.body.constData());
        }
        return;
    }
    QCOMPARE(answer.body, body);
    // 404 rows have no Content-Length, so they only compare the empty body.
    if (header_names.contains("Content-Length"))
        QCOMPARE(answer.header("Content-Length"), QByteArray::number(body.size()));
}

// Compares whole answers byte for byte, so header order, spacing and CRLFs are fixed. Only the
// Date value is copied from the answer itself.
void TestLevelServer::wire_bytes_are_exact()
{
    const QByteArray ok = exchange(server_->port(), get_request("/pklevel.txt"));
    const ParsedAnswer parsed = parse_answer(ok);
    // Content-Length 8 is the size of "LEVEL-A\n": seven characters and a newline.
    QCOMPARE(ok, "HTTP/1.0 200 OK\r\nServer: PWKEditor\r\nDate: " + parsed.header("Date")
                     + "\r\nContent-Length: 8\r\n\r\nLEVEL-A\n");

    // With an empty store the list is empty, yet the answer still carries Content-Length: 0.
    const QByteArray empty = exchange(server_->port(), get_request("/recentlist"));
    QCOMPARE(empty, "HTTP/1.0 200 OK\r\nServer: PWKEditor\r\nDate: "
                        + parse_answer(empty).header("Date") + "\r\nContent-Length: 0\r\n\r\n");

    const QByteArray missing = exchange(server_->port(), get_request("/nothing"));
    QCOMPARE(missing, "HTTP/1.0 404 Not Found\r\nServer: PWKEditor\r\nDate: "
                          + parse_answer(missing).header("Date") + "\r\n\r\n");

    // The date is the time of the answer.
    const QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(parsed.header("Date")),
                                                   QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    QVERIFY(date.isValid());
    // 'GMT' is only a literal in the format, so the time is read as local. setTimeZone keeps the
    // same wall-clock time and relabels it as UTC.
    QDateTime utc = date;
    utc.setTimeZone(QTimeZone::utc());
    // Allows ten minutes either way.
    QVERIFY(qAbs(utc.secsTo(QDateTime::currentDateTimeUtc())) < 600);
}

// Each row pairs seconds since the epoch with the exact text expected, covering the epoch itself,
// a leap day and the last second of a year.
void TestLevelServer::http_date_is_english_gmt_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("RFC example") << qint64(784111777) << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT");
    QTest::newRow("epoch") << qint64(0) << QByteArray("Thu, 01 Jan 1970 00:00:00 GMT");
    QTest::newRow("leap day") << qint64(951782400) << QByteArray("Tue, 29 Feb 2000 00:00:00 GMT");
    QTest::newRow("end of a year") << qint64(1798761599)
                                   << QByteArray("Thu, 31 Dec 2026 23:59:59 GMT");
}

void TestLevelServer::http_date_is_english_gmt()
{
    QFETCH(qint64, seconds);
    QFETCH(QByteArray, text);
    // A German default locale and a zone far from UTC would show up in the text if http_date used
    // local names or local time.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    qputenv("TZ", "Pacific/Auckland");
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    const QByteArray got = LevelHandler::http_date(when);
    // Restored before QCOMPARE, because a failing QCOMPARE returns at once and would leave the
    // locale and TZ changed for later tests.
    QLocale::setDefault(before);
    qunsetenv("TZ");
    QCOMPARE(got, text);
}

// The server's source of recent files opens the store on the thread that makes
// it, before the server's thread starts: opened on the server's thread, it
// shared glibc's time-zone cache with whatever the caller's thread did
// meanwhile. Moving the store away afterwards shows where it was opened.
void TestLevelServer::recent_files_store_is_opened_by_its_maker()
{
    const QString level = add_recent("a/level", "x\n");
    const std::function<QStringList()> recent = recent_files_from_settings();
    // A second store made after the source exists but before it is first called. The reader still
    // has to see the entry written into the first store.
    const TempSettingsStore elsewhere;
    QStringList seen;
    // Called on another thread, as the server does.
    std::thread reader([&] { seen = recent(); });
    reader.join();
    QCOMPARE(seen, QStringList{level});
}

void TestLevelServer::recent_list_follows_the_store()
{
    // The fresh store from init holds no entries.
    QCOMPARE(get("/recentlist"), QByteArray());

    const QString older = add_recent("one/level", "one\n");
    add_recent("two/level", "two\n");
    // Changes on this thread are seen at once through the server's own handle.
    QCOMPARE(get("/recentlist"), QByteArray("level\nlevel\n"));
    QCOMPARE(get("/recentlevel?key=level"), QByteArray("two\n"));

    // A missing file is left out, and the next file of that name serves.
    QVERIFY(QFile::remove(QDir(files_->path()).filePath("two/level")));
    QCOMPARE(get("/recentlist"), QByteArray("level\n"));
    QCOMPARE(get("/recentlevel?key=level"), QByteArray("one\n"));

    // Keys with bad indices are no entries; a negative index comes last.
    const QString odd = QDir(files_->path()).filePath("odd/name");
    write_file(odd, "odd\n");
    prefs::set_string("RecentFile2x", odd);
    prefs::set_string("RecentFile2", odd);
    prefs::set_string("RecentFile1", odd);
    QCOMPARE(get("/recentlist"), QByteArray("level\n"));
    QCOMPARE(get("/recentlevel?key=name"), QByteArray());
    // From here on, "name" appears, listed after the entry added next, and key=name serves its
    // file.
    prefs::set_string("RecentFile2-4", odd);
    const QString newest = add_recent("three/new", "new\n");
    QCOMPARE(get("/recentlist"), QByteArray("new\nlevel\nname\n"));
    QCOMPARE(get("/recentlevel?key=name"), QByteArray("odd\n"));
    Q_UNUSED(older);
    Q_UNUSED(newest);

    // The server sees the cleared store at once; even a name it served before now yields an empty
    // body.
    prefs::clear_recent();
    QCOMPARE(get("/recentlist"), QByteArray());
    QCOMPARE(get("/recentlevel?key=new"), QByteArray());
}

// Three ways for the newest file of a name to be unreadable as a level.
void TestLevelServer::unreadable_newest_file_hides_older_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not UTF-8") << QStringLiteral("bytes");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("no read permission") << QStringLiteral("mode");
}

void TestLevelServer::unreadable_newest_file_hides_older()
{
    QFETCH(QString, kind);
    add_recent("old/lvl", "readable\n");
    const QString newer = QDir(files_->path()).filePath("new/lvl");
    if (kind == "bytes") {
        // The content stops being valid UTF-8 partway through.
        write_file(newer, "ok so far \xc3\x28\n");
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(newer));
    } else {
        write_file(newer, "secret\n");
        // Clears every permission. A user who can still open the file, such as root, makes this
        // case untestable.
        QVERIFY(QFile::setPermissions(newer, {}));
        if (QFile(newer).open(QIODevice::ReadOnly))
            QSKIP("this user reads every file whatever its mode");
    }
    prefs::add_to_recent(newer);
    // Both entries are listed even though the newer one cannot be read.
    QCOMPARE(get("/recentlist"), QByteArray("lvl\nlvl\n"));
    // The full answer is read so the status and the Content-Length: 0 are checked as well as the
    // body.
    const QByteArray raw = exchange(server_->port(), get_request("/recentlevel?key=lvl"));
    QCOMPARE(parse_answer(raw).status_line, QByteArray("HTTP/1.0 200 OK"));
    QCOMPARE(parse_answer(raw).header("Content-Length"), QByteArray("0"));
    QCOMPARE(parse_answer(raw).body, QByteArray());
}

void TestLevelServer::hostile_input_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Most rows end in an answer; the line-ends-only row expects the connection to close with no
    // answer.
    QTest::addColumn<QByteArray>("status_line"); // empty: dropped without an answer

    // No line end is ever sent: 414 comes as soon as the line passes the limit.
    QTest::newRow("1 MiB request line") << QByteArray("GET /" + QByteArray(1 << 20, 'a'))
                                        << QByteArray("HTTP/1.0 414 URI Too Long");
    QTest::newRow("1 MiB header line")
        << QByteArray("GET / HTTP/1.0\r\nX: " + QByteArray(1 << 20, 'a'))
        << QByteArray("HTTP/1.0 431 Request Header Fields Too Large");
    QTest::newRow("5000 headers") << QByteArray("GET / HTTP/1.0\r\n" + headers(5000) + "\r\n")
                                  << QByteArray("HTTP/1.0 431 Request Header Fields Too Large");
    QTest::newRow("NUL bytes") << QByteArray(4096, '\0') << QByteArray("HTTP/1.0 400 Bad Request");
    QTest::newRow("raw 0xFF bytes") << QByteArray(4096, '\xff')
                                    << QByteArray("HTTP/1.0 400 Bad Request");
    QTest::newRow("endless blank lines") << QByteArray(200000, '\n') << QByteArray();
    QTest::newRow("binary noise") << QByteArray::fromHex("16030100a0010000") + QByteArray(300, '\x01')
                                  << QByteArray("HTTP/1.0 400 Bad Request");
}

void TestLevelServer::hostile_input()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, status_line);
    // Short request and linger timeouts make the rows that end by timeout finish quickly; the
    // longer answer timeout gives error answers time to be delivered.
    start({.request_timeout = 300ms, .answer_timeout = 2000ms, .linger_timeout = 300ms});

    RawClient client(server_->port());
    QVERIFY(client.is_open());
    client.send(bytes); // may be cut short when the server has had enough
    QByteArray raw;
    // True once the server has closed the connection.
    QVERIFY(client.read_to_end(&raw));
    QCOMPARE(parse_answer(raw).status_line, status_line);

    // The server goes on answering.
    QCOMPARE(get("/pklevel.txt"), QByteArray("LEVEL-A\n"));
}

// Two open connections, one silent and one half-sent, must not delay complete requests arriving on
// other connections.
void TestLevelServer::slow_sender_holds_up_nobody()
{
    // A 60 s request timeout keeps both connections alive for the whole test, so only concurrent
    // serving can pass it, not a timeout.
    start({.request_timeout = 60s});
    RawClient idle(server_->port());
    RawClient slow(server_->port());
    QVERIFY(slow.send("GET /pklev"));
    // Neither the silent nor the half-sent request delays a complete one.
    QCOMPARE(get("/pklevel.txt"), QByteArray("LEVEL-A\n"));
    QCOMPARE(get("/recentlist"), QByteArray());
    // And the slow one is still served once it completes.
    QVERIFY(slow.send("el.txt HTTP/1.0\r\n\r\n"));
    QByteArray raw;
    QVERIFY(slow.read_to_end(&raw));
    QCOMPARE(parse_answer(raw).body, QByteArray("LEVEL-A\n"));
}

void TestLevelServer::silent_connections_are_dropped()
{
    // Both connections should close after about 200 ms, and read_to_end waits for that.
    start({.request_timeout = 200ms});
    RawClient idle(server_->port());
    RawClient partial(server_->port());
    QVERIFY(partial.send("GET /pklevel.txt HTTP/1.0\r\nHost: x\r\n"));
    QByteArray got;
    QVERIFY(idle.read_to_end(&got));
    QVERIFY(partial.read_to_end(&got));
    QCOMPARE(got, QByteArray()); // dropped, not answered
    QCOMPARE(get("/pklevel.txt"), QByteArray("LEVEL-A\n"));
}

void TestLevelServer::half_closed_connections()
{
    // A client may close its sending side once the request is out.
    RawClient whole(server_->port());
    QVERIFY(whole.send(get_request("/pklevel.txt")));
    // The server still answers after it sees the end of input following a complete request.
    whole.shutdown_write();
    QByteArray raw;
    QVERIFY(whole.read_to_end(&raw));
    QCOMPARE(parse_answer(raw).body, QByteArray("LEVEL-A\n"));

    // Closing it before the request is whole ends that connection only.
    RawClient cut(server_->port());
    QVERIFY(cut.send("GET /pklevel.txt HTTP/1.0\r\n"));
    cut.shutdown_write();
    raw.clear();
    QVERIFY(cut.read_to_end(&raw));
    // An incomplete request followed by end of input gets no answer, just a close.
    QCOMPARE(raw, QByteArray());
    QCOMPARE(get("/pklevel.txt"), QByteArray("LEVEL-A\n"));
}

// Four cases: nothing sent, half a request, a full level request and a 404 request, each reset
// right after sending. The server must go on answering afterwards.
void TestLevelServer::reset_connections()
{
    for (const QByteArray &sent : {QByteArray(), QByteArray("GET /pkl"),
                                   get_request("/pklevel.txt"), get_request("/nothing")}) {
        RawClient client(server_->port());
        QVERIFY(client.is_open());
        if (!sent.isEmpty())
            QVERIFY(client.send(sent));
        client.reset();
    }
    QCOMPARE(get("/pklevel.txt"), QByteArray("LEVEL-A\n"));
    QCOMPARE(get("/recentlist"), QByteArray());
}

void TestLevelServer::client_that_never_reads()
{
    // A short answer timeout ends the stalled connection quickly.
    start({.answer_timeout = 300ms});
    // 32 MiB; the test relies on the client not being able to receive all of it before the server
    // gives up, checked at the end.
    const QByteArray big(32 << 20, 'a');
    add_recent("big/level", big);
    RawClient stalled(server_->port());
    QVERIFY(stalled.send(get_request("/recentlevel?key=level")));
    // While that answer waits for its reader, others are served.
    QCOMPARE(get("/pklevel.txt"), QByteArray("LEVEL-A\n"));
    // The stalled connection is given up: what it reads at last is cut short.
    QTest::qWait(600);
    QByteArray raw;
    stalled.read_to_end(&raw);
    QVERIFY(raw.size() < big.size());
    QCOMPARE(get("/pklevel.txt"), QByteArray("LEVEL-A\n"));
}

// 16 threads each make 10 requests, alternating the two targets, so 160 bodies must match. The
// "a+level" key decodes to "a level".
void TestLevelServer::many_clients_at_once()
{
    add_recent("x/a level", "content\n");
    std::vector<std::thread> clients;
    std::atomic<int> good{0};
    const quint16 port = server_->port();
    for (int i = 0; i < 16; ++i) {
        clients.emplace_back([&good, port] {
            for (int k = 0; k < 10; ++k) {
                const ParsedAnswer a = parse_answer(
                    exchange(port, get_request(k % 2 ? "/pklevel.txt" : "/recentlevel?key=a+level")));
                if (a.body == (k % 2 ? QByteArray("LEVEL-A\n") : QByteArray("content\n")))
                    ++good;
            }
        });
    }
    for (auto &t : clients)
        t.join();
    QCOMPARE(good.load(), 160);
}

// A LAN peer holding far more idle connections than the usual descriptor
// limit: the server keeps only so many, so the rest of the process (the window,
// saving a level) still gets descriptors, and the server goes on answering.
void TestLevelServer::idle_connections_cannot_use_up_descriptors()
{
#ifndef Q_OS_LINUX
    QSKIP("sets the process's descriptor limit, counted in /proc");
#else
    constexpr int PEERS = 1100;
    rlimit before{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &before) == 0);
    // Descriptors open right now, counted from the entries in /proc/self/fd.
    const rlim_t in_use = rlim_t(QDir(QStringLiteral("/proc/self/fd")).count());
    // Room for the peers' own ends, the server's cap and a little more: a server
    // that kept every peer would need PEERS descriptors beyond it.
    rlimit tight = before;
    // With 30 in use, for example, the limit becomes 30 + 1100 + 256 + 64 = 1450. 256 is the
    // default max_connections, checked in defaults_bound_what_peers_can_hold.
    tight.rlim_cur = in_use + PEERS + 256 + 64;
    if (tight.rlim_cur > before.rlim_max)
        QSKIP("the hard descriptor limit is too low for this test");
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &tight) == 0);
    // Puts the old limit back on any return from here on, including a failed QVERIFY.
    struct Restore {
        rlimit limit;
        ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{before};

    // An hour-long timeout means only the server's connection cap can close these peers during the
    // test.
    start({.request_timeout = 1h});
    std::vector<RawClient> peers;
    peers.reserve(PEERS);
    for (int i = 0; i < PEERS; ++i) {
        peers.emplace_back(server_->port());
        QVERIFY2(peers.back().is_open(), qPrintable(QString::number(i)));
    }
    // A request after them all is answered, and a file can still be opened.
    QCOMPARE(get("/pklevel.txt"), QByteArray("LEVEL-A\n"));
    QFile file(QDir(files_->path()).filePath("saved.txt"));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    // The oldest peers were let go; the newest are still open.
    QVERIFY(peers.front().closed_by_peer(5000));
    QVERIFY(!peers.back().closed_by_peer(100));
#endif
}

namespace {

// A recent level as large as the server reads: 4 MiB of lines.
QByteArray largest_level()
{
    // 63 X's plus a newline make 64-byte lines; 4 MiB / 64 = 65536 lines, exactly 4 MiB in total.
    QByteArray line(63, 'X');
    line += '\n';
    return line.repeated(4 * 1024 * 1024 / line.size());
}

} // namespace

// Once the bytes queued for peers that do not read reach the bound, a large
// answer waits until one of them is done; small answers never wait.
void TestLevelServer::large_answers_wait_for_room()
{
    // 1 MiB is below one 4 MiB answer, so a single stalled reader reaches the bound.
    start({.request_timeout = 60s, .answer_timeout = 60s, .max_queued_bytes = 1 << 20});
    const QByteArray level = largest_level();
    add_recent("big/level", level);
    const QByteArray request = get_request("/recentlevel?key=level");

    RawClient stalled(server_->port(), 4096);
    QVERIFY(stalled.send(request));
    QByteArray raw;
    QVERIFY(stalled.read_some(&raw)); // its 4 MiB are on their way, and stay queued

    RawClient waiting(server_->port());
    QVERIFY(waiting.send(request));
    RawClient gone(server_->port());
    QVERIFY(gone.send(request));
    QByteArray waited;
    // Gives up after 500 ms with the connection still open and nothing received: that answer is
    // waiting for room.
    QVERIFY(!waiting.read_to_end(&waited, 500));
    QCOMPARE(waited, QByteArray());
    // Small answers go out meanwhile.
    QCOMPARE(get("/pklevel.txt"), QByteArray("LEVEL-A\n"));
    QCOMPARE(get("/recentlist"), QByteArray("level\n"));
    // One that waits may go away; nothing is sent to it later.
    gone.reset();

    // The stalled peer gives up, and the first in line is answered in full.
    stalled.reset();
    QVERIFY(waiting.read_to_end(&waited));
    QCOMPARE(parse_answer(waited).body, level);
    // After the wait, a new large request is answered in full too.
    QCOMPARE(get("/recentlevel?key=level"), level);
}

// A request that waits for room is given up like one that never completes.
void TestLevelServer::waiting_request_is_dropped_at_its_deadline()
{
    // The request timeout is far shorter than the answer timeout, so it is the request deadline
    // that ends the waiting connection.
    start({.request_timeout = 300ms, .answer_timeout = 60s, .max_queued_bytes = 1 << 20});
    add_recent("big/level", largest_level());
    const QByteArray request = get_request("/recentlevel?key=level");
    RawClient stalled(server_->port(), 4096);
    QVERIFY(stalled.send(request));
    QByteArray raw;
    QVERIFY(stalled.read_some(&raw));

    RawClient waiting(server_->port());
    QVERIFY(waiting.send(request));
    QByteArray waited;
    // The connection is closed with nothing sent, as with a request that never completes.
    QVERIFY(waiting.read_to_end(&waited)); // closed by the server
    QCOMPARE(waited, QByteArray());
    QCOMPARE(get("/pklevel.txt"), QByteArray("LEVEL-A\n"));
}

// Peers that ask for large answers and never read take every slot with an
// answer in flight: the device's request still gets in, in the place of the
// one whose answer has gone nowhere the longest.
void TestLevelServer::the_device_gets_in_while_stalled_readers_fill_every_slot()
{
    // All eight slots are held by large answers that never drain. The final get plays the device,
    // and its request must still be answered.
    constexpr int SLOTS = 8;
    start({.request_timeout = 60s, .answer_timeout = 60s, .max_connections = SLOTS});
    add_recent("big/level", largest_level());
    std::vector<RawClient> stalled;
    for (int i = 0; i < SLOTS; ++i) {
        stalled.emplace_back(server_->port(), 4096);
        QVERIFY(stalled.back().send(get_request("/recentlevel?key=level")));
        QByteArray begun;
        QVERIFY2(stalled.back().read_some(&begun), qPrintable(QString::number(i)));
    }
    QCOMPARE(get("/pklevel.txt"), QByteArray("LEVEL-A\n"));
}

// The bounds a peer runs into, as the program ships them.
void TestLevelServer::defaults_bound_what_peers_can_hold()
{
    // A default-constructed Options holds the shipped bounds.
    const LevelServer::Options options;
    QCOMPARE(options.max_queued_bytes, qint64(67108864)); // 64 MiB
    QCOMPARE(options.max_connections, 256);
}

void TestLevelServer::level_changes_while_serving()
{
    // Every body must equal one of the two whole texts; their different lengths mean a mix of the
    // two would not match either.
    const QByteArray a = "LEVEL-A\n", b = "a different level, longer\n";
    std::atomic<bool> done{false};
    // Written only by the client thread until join, so it needs no lock.
    QByteArrayList bodies;
    const quint16 port = server_->port();
    std::thread client([&] {
        for (int i = 0; i < 200; ++i)
            bodies << parse_answer(exchange(port, get_request("/pklevel.txt"))).body;
        done = true;
    });
    // Flips level_ under the same lock that level_text takes, as fast as possible until the client
    // thread finishes.
    for (int i = 0; !done; ++i) {
        std::lock_guard lock(level_lock_);
        level_ = i % 2 ? a : b;
    }
    client.join();
    QCOMPARE(bodies.size(), 200);
    for (const QByteArray &body : bodies)
        QVERIFY2(body == a || body == b, body.constData());
}

void TestLevelServer::receipts_name_what_was_handed_over_data()
{
    QTest::addColumn<QByteArray>("target");
    // The name column is empty where a receipt carries no name.
    QTest::addColumn<int>("kind"); // -1: no receipt
    QTest::addColumn<QString>("name");
    QTest::newRow("the level") << QByteArray("/pklevel.txt") << int(Receipt::Level) << QString();
    QTest::newRow("the level, with a query") << QByteArray("/pklevel.txt?x=1")
                                             << int(Receipt::Level) << QString();
    QTest::newRow("a recent level") << QByteArray("/recentlevel?key=caves.txt")
                                    << int(Receipt::RecentLevel) << "caves.txt";
    QTest::newRow("a recent level by a name with a space")
        << QByteArray("/recentlevel?key=two+words.txt") << int(Receipt::RecentLevel)
        << "two words.txt";
    QTest::newRow("an unreadable recent level") << QByteArray("/recentlevel?key=gone.txt") << -1
                                                << QString();
    QTest::newRow("no such recent level") << QByteArray("/recentlevel?key=lost.txt") << -1
                                          << QString();
    QTest::newRow("the recent list") << QByteArray("/recentlist") << -1 << QString();
    QTest::newRow("not found") << QByteArray("/pklevel.txt/") << -1 << QString();
}

void TestLevelServer::receipts_name_what_was_handed_over()
{
    QFETCH(QByteArray, target);
    QFETCH(int, kind);
    QFETCH(QString, name);
    add_recent(QStringLiteral("caves.txt"), "CAVES\n");
    add_recent(QStringLiteral("two words.txt"), "TWO\n");
    // Its file is removed and replaced by a folder of the same name, making the newest entry named
    // gone.txt unreadable.
    const QString gone = add_recent(QStringLiteral("gone.txt"), "GONE\n");
    QVERIFY(QFile::remove(gone));
    QVERIFY(QDir().mkpath(gone)); // the newest of that name, and no file

    // Taken before the request, so it bounds receipt.at from below.
    const auto before = std::chrono::steady_clock::now();
    QVERIFY(parse_answer(exchange(server_->port(), get_request(target))).ok);
    if (kind < 0) {
        // Past the interval, so a receipt would have been passed on by now.
        QTest::qWait(400);
        QCOMPARE(receipts().size(), 0);
        return;
    }
    // QTRY_COMPARE polls while running the event loop, up to its default timeout.
    QTRY_COMPARE(receipts().size(), 1);
    const Receipt receipt = receipts().first();
    QCOMPARE(int(receipt.kind), kind);
    QCOMPARE(receipt.name, name);
    QCOMPARE(receipt.peer, QHostAddress(QHostAddress::LocalHost));
    QVERIFY(receipt.at >= before && receipt.at <= std::chrono::steady_clock::now());
    // The level's revision is 1 because init reset revision_ to 0 and this was the first level
    // served; recent levels carry 0.
    QCOMPARE(receipt.revision, kind == Receipt::Level ? quint64(1) : quint64(0));
}

void TestLevelServer::receipts_are_passed_on_a_few_times_a_second()
{
    QElapsedTimer burst;
    burst.start();
    // 30 level requests back to back, giving revisions 1 to 30.
    for (int i = 0; i < 30; ++i)
        QVERIFY(parse_answer(exchange(server_->port(), get_request("/pklevel.txt"))).ok);
    const qint64 elapsed = burst.elapsed();
    // The last of the burst comes once its interval is over.
    QTRY_VERIFY(!receipts().isEmpty() && receipts().last().revision == 30);
    // Gives any late receipt time to arrive before counting.
    QTest::qWait(300);
    const QList<Receipt> told = receipts();
    // The first at once, then at most one for each 250 ms the burst lasted.
    QVERIFY2(told.size() <= 2 + elapsed / 250,
             qPrintable(QStringLiteral("%1 in %2 ms").arg(told.size()).arg(elapsed)));
    QCOMPARE(told.first().revision, quint64(1));
    QCOMPARE(told.last().revision, quint64(30));
}

void TestLevelServer::stop_with_idle_connections_and_requests_arriving()
{
    // Deadlines far beyond the test: only the stop itself may end these connections.
    start({.request_timeout = 1h, .answer_timeout = 1h, .linger_timeout = 1h});
    const quint16 port = server_->port();
    std::vector<RawClient> idle;
    // The odd-numbered half of the 20 connections also sends part of a request.
    for (int i = 0; i < 20; ++i) {
        idle.emplace_back(port);
        if (i % 2)
            idle.back().send("GET /pklevel.txt HTTP/1.0\r\n");
    }
    std::atomic<bool> quit{false};
    std::atomic<int> answered{0};
    // Keeps opening new connections while the server stops. The 2000 ms limit on each exchange
    // lets it notice quit even once nothing answers.
    std::thread requester([&] {
        while (!quit) {
            if (!exchange(port, get_request("/pklevel.txt"), 2000).isEmpty())
                ++answered;
        }
    });
    // Makes sure requests are being served before the stop begins.
    QTRY_VERIFY(answered.load() > 5);

    // Runs stop on another thread so a hang shows up as a failure after 10 s instead of blocking
    // the test run.
    auto stopped = std::async(std::launch::async, [this] { server_->stop(); });
    QVERIFY2(stopped.wait_for(10s) == std::future_status::ready, "stop did not return");
    quit = true;
    requester.join();
    QVERIFY(!server_->running());
    for (RawClient &c : idle)
        QVERIFY(c.closed_by_peer(10000));
    // Nothing accepts on the port any more.
    QVERIFY(!RawClient(port).is_open());
    server_->stop(); // a second stop is harmless
}

void TestLevelServer::start_fails_on_a_taken_port()
{
    // Empty sources are enough, since this server never starts serving.
    LevelServer second(LevelSources{});
    QString error;
    LevelServer::Options options;
    options.port = server_->port();
    QVERIFY(!second.start(options, &error));
    // The error text is the system's text for EADDRINUSE.
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EADDRINUSE)));
    QVERIFY(!second.running());
    // The first server is unharmed.
    QCOMPARE(get("/pklevel.txt"), QByteArray("LEVEL-A\n"));
}

// GLib's main context, Qt's default for new threads on Linux and the BSDs,
// costs several system calls more per connection. The program's main and
// this test's make every later thread run Qt's plain loop instead, the same way.
void TestLevelServer::server_thread_runs_qt_plain_event_loop()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
    QSKIP("GLib runs Qt's threads on Linux and the BSDs only");
#else
    std::mutex lock;
    QByteArray server_loop;
    LevelSources sources;
    // Runs on the server's thread, so the dispatcher it records is that thread's.
    sources.level_text = [&] {
        std::lock_guard guard(lock);
        server_loop = QAbstractEventDispatcher::instance()->metaObject()->className();
        return QByteArray("L\n");
    };
    // Returns an empty list every time.
    sources.recent_files = [] { return QStringList(); };
    LevelServer server(std::move(sources));
    QString error;
    QVERIFY2(server.start({.port = 0, .loopback_only = true}, &error), qPrintable(error));
    QCOMPARE(parse_answer(exchange(server.port(), get_request("/pklevel.txt"))).body,
             QByteArray("L\n"));
    server.stop();
    // Locked because server_loop was written on the server's thread.
    std::lock_guard guard(lock);
    QCOMPARE(server_loop, QByteArray("QEventDispatcherUNIX"));
#endif
}

PWK_TEST_MAIN(TestLevelServer)
#include "test_level_server.moc"
