// The cloud client against an HTTP server of the test's own on loopback.
#include "cloud_service.h"
#include "http_test_server.h"
#include "percent_encoding.h"
#include "prefs.h"
#include "raw_client.h"
#include "stdout_capture.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QSemaphore>
#include <QTcpServer>

#include <memory>
#include <optional>

using Reply = HttpTestServer::Reply;

// Qt Test fixture: init and cleanup run around every test function, so each test gets a fresh
// settings store, server and client, and each *_data function supplies the rows for the test of
// the same name without the suffix.
class TestCloudService : public QObject {
    Q_OBJECT

private:
    // Created first in init and dropped last in cleanup, so it outlives the client and server that
    // are made after it.
    std::unique_ptr<TempSettingsStore> store;
    // Records each request it receives and answers with the reply or handler the test sets; the
    // client's base URL comes from it, so it must exist before the client.
    std::unique_ptr<HttpTestServer> server;
    // Made as the editor makes its own, but for the address.
    std::unique_ptr<CloudClient> client;

    // Makes `id` the user id in use, the way the editor does at start.
    void use_user_id(const QString &id)
    {
        // The preference is written before init runs; the tests then find the id in
        // client->user_id() and in the user_id parameter of each request.
        prefs::set_user_id(id);
        client->init();
    }

    void set_wait_ms(int ms)
    {
        // Starts from the client's current limits so that only wait_ms changes and every other
        // limit keeps its value.
        CloudClient::Limits limits = client->limits();
        limits.wait_ms = ms;
        client->set_limits(limits);
    }

private slots:
    // The server is made before the client because the client takes the server's base_url; the
    // empty id set last is why a request made without use_user_id carries "user_id=" with nothing
    // after it.
    void init()
    {
        store = std::make_unique<TempSettingsStore>();
        server = std::make_unique<HttpTestServer>();
        client = std::make_unique<CloudClient>(server->base_url(), CloudClient::Limits());
        use_user_id(QString());
    }

    // Releases in the reverse order of init, so the client is gone before the server and the store
    // it was built against.
    void cleanup()
    {
        client.reset();
        server.reset();
        store.reset();
    }

    // The rows fix the rule: letters, digits, "_", ".", "-", "~" and "/" stay as they are, and
    // every other character becomes %XX with upper-case hex for each of its UTF-8 bytes. For
    // example, the space becomes %20, and é (U+00E9) is the UTF-8 bytes C3 A9, so it becomes
    // %C3%A9.
    void percent_encode_rule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("link code with space, slash and e-acute")
            << QStringLiteral("ab 12/\u00e9") << QByteArray("ab%2012/%C3%A9");
        QTest::newRow("name with ampersand") << QStringLiteral("Cave & Co")
                                             << QByteArray("Cave%20%26%20Co");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("kept as they are") << QStringLiteral("AZaz09_.-~/") << QByteArray("AZaz09_.-~/");
        QTest::newRow("plus, percent, query characters")
            << QStringLiteral("+%?=&#") << QByteArray("%2B%25%3F%3D%26%23");
        QTest::newRow("control characters") << QStringLiteral("a\r\nb\t")
                                            << QByteArray("a%0D%0Ab%09");
        // ÿ (U+00FF) is the UTF-8 bytes C3 BF. U+1F43B lies beyond the BMP, so it is two UTF-16
        // units in the QString but four UTF-8 bytes, F0 9F 90 BB, and all four are escaped.
        QTest::newRow("upper-case hex of every UTF-8 byte")
            << QStringLiteral("\u00ff\U0001F43B") << QByteArray("%C3%BF%F0%9F%90%BB");
    }

    void percent_encode_rule()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(percent_encode(text), encoded);
    }

    // Every target starts with game=pwk. get_user sends only the code, get_level_list sends no
    // level name, and the user-supplied arguments go through the same percent-encoding as
    // percent_encode_rule. Only save_level is a POST; delete_level is a GET like the others.
    void request_forms_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");

        QTest::newRow("get_user") << "get_user" << QStringLiteral("ab 12/\u00e9") << QByteArray("GET")
                                  << QByteArray("/get-user?game=pwk&code=ab%2012/%C3%A9");
        // An empty code still sends the parameter, with an empty value.
        QTest::newRow("get_user with empty code") << "get_user" << QString() << QByteArray("GET")
                                                  << QByteArray("/get-user?game=pwk&code=");
        QTest::newRow("save_level") << "save_level" << "Cave & Co" << QByteArray("POST")
                                    << QByteArray("/save-level?game=pwk&user_id=u-42&level_name=Cave%20%26%20Co");
        QTest::newRow("get_level") << "get_level" << "Cave & Co" << QByteArray("GET")
                                   << QByteArray("/get-level?game=pwk&user_id=u-42&level_name=Cave%20%26%20Co");
        QTest::newRow("get_level_list") << "get_level_list" << QString() << QByteArray("GET")
                                        << QByteArray("/get-level-list?game=pwk&user_id=u-42");
        QTest::newRow("delete_level") << "delete_level" << QStringLiteral("\u00e9/x") << QByteArray("GET")
                                      << QByteArray("/delete-level?game=pwk&user_id=u-42&level_name=%C3%A9/x");
    }

    void request_forms()
    {
        QFETCH(QString, operation);
        QFETCH(QString, argument);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        // A known id, so the expected targets can contain user_id=u-42.
        use_user_id(QStringLiteral("u-42"));
        // The newline and é make the POST body multi-line and non-ASCII. é is two UTF-8 bytes, so
        // the Content-Length check at the end counts bytes, not characters.
        const QString level = QStringLiteral("BBX\nbonusTimer=3:00\nsurvivalBonus=100\n\u00e9");

        // Any operation not named here falls through to delete_level.
        if (operation == u"get_user")
            client->get_user(argument);
        else if (operation == u"save_level")
            client->save_level(argument, level);
        else if (operation == u"get_level")
            client->get_level(argument);
        else if (operation == u"get_level_list")
            client->get_level_list();
        else
            client->delete_level(argument);

        // Exactly one request per call: nothing is sent before or after it.
        const auto requests = server->requests();
        QCOMPARE(requests.size(), 1);
        const auto &r = requests[0];
        QCOMPARE(r.method, method);
        QCOMPARE(r.target, target);
        QCOMPARE(r.header("Host"), "127.0.0.1:" + QByteArray::number(server->port()));
        // Lower-cased first, so any capitalisation of "close" passes.
        QCOMPARE(r.header("Connection").toLower(), QByteArray("close"));
        // The POST body is the level text as raw UTF-8 and is not form-encoded, even though the
        // Content-Type says form-urlencoded. A GET carries no body and no Content-Type.
        if (method == "POST") {
            QCOMPARE(r.body, level.toUtf8());
            QCOMPARE(r.header("Content-Length"), QByteArray::number(level.toUtf8().size()));
            QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        } else {
            QVERIFY(r.body.isEmpty());
            QVERIFY(!r.has_header("Content-Type"));
        }
    }

    // The id goes in as the server gave it, but nothing in it may break the
    // request line or smuggle a header in.
    void user_id_in_address_data()
    {
        // Unlike percent_encode, the id keeps every character that may appear in an address,
        // including reserved ones and "%". Only characters that may not appear in an address are
        // escaped: space, control characters, non-ASCII characters and the forbidden ASCII
        // characters.
        QTest::addColumn<QString>("user_id");
        QTest::addColumn<QByteArray>("in_target");
        QTest::newRow("plain id unchanged") << "u-42" << QByteArray("u-42");
        QTest::newRow("address characters unchanged")
            << "a_b.c~d/e!$'()*+,;=:@?%2F&x" << QByteArray("a_b.c~d/e!$'()*+,;=:@?%2F&x");
        // "100%é%25%" keeps each "%", so the existing %25 is not encoded a second time, while é
        // still becomes %C3%A9.
        QTest::newRow("percent signs kept, what follows them escaped")
            << QStringLiteral("100%\u00e9%25%") << QByteArray("100%%C3%A9%25%");
        // The trailing LF that get_user can hand back unchanged becomes %0A here.
        QTest::newRow("LF of an untrimmed answer") << "user-7\n" << QByteArray("user-7%0A");
        // CR, LF and spaces are escaped, so the request line stays a single line. The checks below
        // confirm that the version still parses as HTTP/1.1 and that no X-Injected header reached
        // the server.
        QTest::newRow("header injection")
            << "u1 HTTP/1.1\r\nX-Injected: yes\r\n" << QByteArray("u1%20HTTP/1.1%0D%0AX-Injected:%20yes%0D%0A");
        QTest::newRow("non-ASCII and forbidden ASCII")
            << QStringLiteral("\u00e9#<>\"{}|\\^`\x7f") << QByteArray("%C3%A9%23%3C%3E%22%7B%7D%7C%5C%5E%60%7F");
    }

    void user_id_in_address()
    {
        QFETCH(QString, user_id);
        QFETCH(QByteArray, in_target);
        use_user_id(user_id);
        // A fixed level name, so only the id varies in the target.
        client->get_level(QStringLiteral("L"));
        const auto requests = server->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].target, "/get-level?game=pwk&user_id=" + in_target + "&level_name=L");
        QCOMPARE(requests[0].version, QByteArray("HTTP/1.1"));
        QVERIFY(!requests[0].has_header("X-Injected"));
        // The id in use is held unchanged.
        QCOMPARE(client->user_id(), user_id);
    }

    void get_user_keeps_untrimmed_answer()
    {
        // get_user returns the body exactly as sent, trailing newline included, and makes that
        // text the client's user id.
        server->set_reply(HttpTestServer::answer(200, "user-7\n"));
        QCOMPARE(client->get_user(QStringLiteral("code")), QStringLiteral("user-7\n"));
        QCOMPARE(client->user_id(), QStringLiteral("user-7\n"));
        // The client never stores the id: that is the caller's step.
        QCOMPARE(prefs::get_user_id(), QString());
    }

    // An empty-string line_start means the call must print nothing. A 200 with an empty body still
    // fails, but silently, while a 404 or a 500 prints one GET error line.
    void get_user_failure_keeps_user_id_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("line_start");
        QTest::newRow("empty body") << HttpTestServer::answer(200, {}) << QString();
        QTest::newRow("404") << HttpTestServer::answer(404, "no such code") << "HTTP GET error: ";
        QTest::newRow("500") << HttpTestServer::answer(500, "oops") << "HTTP GET error: ";
    }

    void get_user_failure_keeps_user_id()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, line_start);
        // A known earlier id, so the test can show that a failed lookup leaves it in place.
        use_user_id(QStringLiteral("old-user"));
        server->set_reply(reply);
        StdoutCapture out;
        // The empty QString is the failure result of get_user.
        QCOMPARE(client->get_user(QStringLiteral("x")), QString());
        QCOMPARE(client->user_id(), QStringLiteral("old-user"));
        const QStringList lines = out.lines();
        if (line_start.isEmpty()) {
            QCOMPARE(lines, QStringList());
        } else {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].startsWith(line_start), qPrintable(lines[0]));
        }
    }

    // Ways a body arrives that all give the whole text.
    void answer_forms_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("text");
        const QString e_acute = QStringLiteral("caf\u00e9");
        QTest::newRow("Content-Length") << HttpTestServer::answer(200, e_acute.toUtf8()) << e_acute;
        QTest::newRow("201 is success") << HttpTestServer::answer(201, "made", "Created") << "made";
        QTest::newRow("204 has no body") << HttpTestServer::raw("HTTP/1.1 204 No Content\r\n\r\n") << QString();
        // The chunk sizes are hex: 4 covers "caf" plus the first byte of é, 1 covers its second
        // byte, and A (10) covers " and more!". The bytes must therefore be joined before UTF-8
        // decoding, or é would break.
        QTest::newRow("chunked, character split across chunks")
            << HttpTestServer::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                   "4;ext=1\r\ncaf\xC3\r\n1\r\n\xA9\r\nA\r\n and more!\r\n"
                                   "0\r\nX-Trailer: t\r\n\r\n")
            << QStringLiteral("caf\u00e9 and more!");
        QTest::newRow("read until close") << HttpTestServer::raw("HTTP/1.0 200 OK\r\n\r\nline1\nline2")
                                          << "line1\nline2";
        QTest::newRow("interim 100 answer skipped")
            << HttpTestServer::raw("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n"
                                   "Content-Length: 2\r\n\r\nok")
            << "ok";
        QTest::newRow("bare LF line ends") << HttpTestServer::raw("HTTP/1.1 200 OK\nContent-Length: 2\n\nok")
                                           << "ok";
        QTest::newRow("content type not looked at")
            << HttpTestServer::raw("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                                   "Content-Length: 3\r\n\r\nabc")
            << "abc";
        // On this path an empty 200 body is an empty text with no printed line. Through get_user,
        // the same answer is a failure.
        QTest::newRow("empty body") << HttpTestServer::answer(200, {}) << QString();
        // A server that ignores "Connection: close": the answer's own length ends it.
        HttpTestServer::Reply kept_open = HttpTestServer::answer(200, "sized");
        // With the connection held open, the client must stop at the announced length or at the
        // last chunk. A client that waited for the close would hit the 3000 ms wait and fail.
        kept_open.hold_open = true;
        QTest::newRow("Content-Length, connection left open") << kept_open << "sized";
        HttpTestServer::Reply chunked_open = HttpTestServer::raw(
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
        chunked_open.hold_open = true;
        QTest::newRow("chunked, connection left open") << chunked_open << "abc";
    }

    void answer_forms()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, text);
        use_user_id(QStringLiteral("u"));
        server->set_reply(reply);
        set_wait_ms(3000); // a client waiting for the close fails sooner
        StdoutCapture out;
        QCOMPARE(client->get_level(QStringLiteral("L")), text);
        // A successful answer prints nothing.
        QCOMPARE(out.lines(), QStringList());
    }

    // words is a piece of text that the single error line must contain. It is the status code for
    // HTTP failures, or a word naming the framing or decoding fault.
    void failures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("words"); // what the description must say
        QTest::newRow("404") << "get_level" << HttpTestServer::answer(404, "missing") << "404";
        QTest::newRow("500") << "get_level" << HttpTestServer::answer(500, "broken") << "500";
        QTest::newRow("POST 500") << "save_level" << HttpTestServer::answer(500, "broken") << "500";
        QTest::newRow("POST 404") << "save_level" << HttpTestServer::answer(404, {}) << "404";
        // A 302 is reported as a failure, and the Location it names is never requested, as the
        // request count in failures shows.
        QTest::newRow("redirect not followed")
            << "get_level"
            << HttpTestServer::raw("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\n"
                                   "Content-Length: 0\r\n\r\n")
            << "302";
        // The literal is split because a C++ hex escape swallows every hex digit that follows it,
        // and "c" and "d" are hex digits.
        QTest::newRow("invalid UTF-8 body") << "get_level" << HttpTestServer::answer(200, "ab\xFF" "cd") << "UTF-8";
        QTest::newRow("truncated UTF-8 sequence") << "get_level" << HttpTestServer::answer(200, "caf\xC3")
                                                  << "UTF-8";
        // C0 80 is an overlong two-byte form, which UTF-8 decoding rejects.
        QTest::newRow("POST answer not UTF-8") << "save_level" << HttpTestServer::answer(200, "\xC0\x80")
                                               << "UTF-8";
        // Ten bytes are announced, but only three arrive before the close.
        QTest::newRow("connection breaks in the body")
            << "get_level" << HttpTestServer::raw("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc")
            << "closed";
        // The chunk size 10 is hex for 16 bytes, but only three arrive.
        QTest::newRow("connection breaks in a chunk")
            << "get_level"
            << HttpTestServer::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc")
            << "closed";
        QTest::newRow("connection closed without answer") << "get_level" << HttpTestServer::raw({})
                                                          << "closed";
        // The first line is not a status line.
        QTest::newRow("not HTTP") << "get_level" << HttpTestServer::raw("hello there\r\n\r\n") << "not HTTP";
        // "zz" is not a hex chunk size.
        QTest::newRow("bad chunk size")
            << "get_level"
            << HttpTestServer::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n")
            << "chunk";
        QTest::newRow("list request 500") << "get_level_list" << HttpTestServer::answer(500, "a\nb") << "500";
    }

    void failures()
    {
        QFETCH(QString, operation);
        QFETCH(Reply, reply);
        QFETCH(QString, words);
        use_user_id(QStringLiteral("u"));
        server->set_reply(reply);
        StdoutCapture out;
        // The prefix depends on the method, and save_level is the only POST.
        QString prefix = QStringLiteral("HTTP GET error: ");
        if (operation == u"save_level") {
            QCOMPARE(client->save_level(QStringLiteral("L"), QStringLiteral("x")), QString());
            prefix = QStringLiteral("HTTP POST error: ");
        } else if (operation == u"get_level_list") {
            QCOMPARE(client->get_level_list(), QStringList());
        } else {
            QCOMPARE(client->get_level(QStringLiteral("L")), QString());
        }
        const QStringList lines = out.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(prefix), qPrintable(lines[0]));
        QVERIFY2(lines[0].contains(words), qPrintable(lines[0]));
        // One request per failing call, so no failure is retried.
        QCOMPARE(server->requests().size(), 1); // nothing is retried
    }

    // Each failed call prints a line of its own, so two calls give two lines. The GET line names
    // the host and port and says the connection was refused.
    void refused_connection()
    {
        client->set_base_url(QStringLiteral("http://127.0.0.1:%1").arg(closed_port()));
        StdoutCapture out;
        QCOMPARE(client->get_user(QStringLiteral("x")), QString());
        QCOMPARE(client->save_level(QStringLiteral("x"), QStringLiteral("y")), QString());
        const QStringList lines = out.lines();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(u"HTTP GET error: could not connect to 127.0.0.1:"), qPrintable(lines[0]));
        QVERIFY2(lines[0].contains(u"refused"), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(u"HTTP POST error: could not connect"), qPrintable(lines[1]));
    }

    // A request asked for by a queued call while another waits: it may not wait
    // inside the other's wait, so it fails at once, and the other is untouched.
    void request_while_another_waits_fails_at_once_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("line");
        QTest::newRow("GET") << false
                             << "HTTP GET error: another cloud request is still waiting for its answer";
        QTest::newRow("POST") << true
                              << "HTTP POST error: another cloud request is still waiting for its answer";
    }

    void request_while_another_waits_fails_at_once()
    {
        QFETCH(bool, post);
        QFETCH(QString, line);
        QSemaphore inner_done;
        std::optional<QString> inner_answer;
        bool busy_meanwhile = false;
        server->set_handler([&](const HttpTestServer::Request &r) {
            // Any request other than the outer one would be answered here, but the request count
            // at the end shows that the inner call never sent one.
            if (!r.target.endsWith("level_name=out"))
                return HttpTestServer::answer(200, "inner answer");
            QMetaObject::invokeMethod(qApp, [&] {
                busy_meanwhile = client->busy();
                inner_answer = post ? client->save_level(QStringLiteral("in"), QStringLiteral("x"))
                                    : client->get_level(QStringLiteral("in"));
                inner_done.release();
            }, Qt::QueuedConnection);
            // The wait is bounded at 10 s, so a client that never runs the queued call still gets
            // its outer answer, and the checks below then fail instead of hanging.
            inner_done.tryAcquire(1, 10000);
            return HttpTestServer::answer(200, "outer answer");
        });
        StdoutCapture out;
        QCOMPARE(client->get_level(QStringLiteral("out")), QStringLiteral("outer answer"));
        QVERIFY(!client->busy());
        // The inner result is set before the outer answer is sent, and it is the empty failure
        // result.
        QVERIFY(inner_answer.has_value());
        QCOMPARE(*inner_answer, QString());
        QVERIFY(busy_meanwhile);
        QCOMPARE(out.lines(), QStringList{line});
        QCOMPARE(server->requests().size(), 1);
        // The empty user_id comes from init, because this test never sets an id.
        QCOMPARE(server->requests()[0].target, QByteArray("/get-level?game=pwk&user_id=&level_name=out"));
    }

    // The application's proxy (which Qt may take from the environment) is never
    // used. Qt never proxies loopback, so the server listens on another address
    // of this machine.
    void no_proxy()
    {
        // Takes the last non-loopback IPv4 address found, so the request crosses a real interface
        // where a proxy could apply.
        QString local;
        for (const QHostAddress &a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                local = a.toString();
        if (local.isEmpty())
            QSKIP("no IPv4 address besides loopback");
        HttpTestServer direct(local);
        direct.set_reply(HttpTestServer::answer(200, "direct"));
        client->set_base_url(direct.base_url());
        // The proxy points at the loopback server, so a proxied request would land in
        // server->requests() instead of in direct.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server->port()));
        const QString answer = client->get_user(QStringLiteral("x"));
        // The proxy is reset before any check, so a failing QCOMPARE, which returns early, cannot
        // leave the proxy set for later tests.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QCOMPARE(answer, QStringLiteral("direct"));
        QCOMPARE(direct.requests().size(), 1);
        QCOMPARE(server->requests().size(), 0);
    }

    void unusable_base_url_fails_cleanly()
    {
        // Whatever this base URL leads to, the call must end with an empty list and a single GET
        // error line.
        client->set_base_url(QStringLiteral("http://example.org:80"));
        StdoutCapture out;
        QCOMPARE(client->get_level_list(), QStringList());
        const QStringList lines = out.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].startsWith(u"HTTP GET error: "));
    }

    // A server that sends a byte every 300 ms is waited for, although the whole
    // answer takes far longer than the limit of one wait.
    void dripping_server_is_not_cut_off()
    {
        // wait_ms limits each single wait. "slow level" is 10 bytes at 300 ms each, about 3 s in
        // all, and every gap is shorter than 1000 ms.
        set_wait_ms(1000);
        server->set_reply(HttpTestServer::drip("slow level", 300));
        StdoutCapture out;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(client->get_level(QStringLiteral("L")), QStringLiteral("slow level"));
        // More than 1000 ms elapsed, so the request really ran past one wait's limit without being
        // cut off.
        QVERIFY(clock.elapsed() > 1000);
        QCOMPARE(out.lines(), QStringList());
    }

    void pause_longer_than_the_limit_times_out()
    {
        set_wait_ms(500);
        HttpTestServer::Reply reply = HttpTestServer::drip("ab", 0);
        // One step of the drip is held for 2000 ms, four times the 500 ms wait, so the wait runs
        // out partway through the answer.
        reply.steps[2].delay_ms = 2000;
        server->set_reply(reply);
        StdoutCapture out;
        QCOMPARE(client->get_level(QStringLiteral("L")), QString());
        const QStringList lines = out.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(u"HTTP GET error: timed out"), qPrintable(lines[0]));
    }

    // The one slow test: the real limit of 10 seconds.
    void silent_server_times_out_after_ten_seconds()
    {
        // Default limits, so the real 10-second wait applies. The 9900 ms floor allows 100 ms of
        // timer slack.
        server->set_reply(HttpTestServer::silent());
        StdoutCapture out;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(client->get_user(QStringLiteral("x")), QString());
        const qint64 waited = clock.elapsed();
        const QStringList lines = out.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(u"HTTP GET error: timed out after 10 seconds"), qPrintable(lines[0]));
        QVERIFY2(waited >= 9900, qPrintable(QString::number(waited)));
    }

    // Answers far beyond any level list fail with the line, and the memory is never taken.
    void oversized_answers_fail_data()
    {
        // Every row exceeds 16 MiB. 17 << 20 is 17 MiB, hex 100000000 is 2^32 bytes, and hex
        // 100000 is 1 MiB, repeated 17 times. The announced sizes can be refused from the head
        // alone; the streamed ones only once the running total passes the limit.
        QTest::addColumn<Reply>("reply");
        QTest::newRow("announces 5 GB")
            << HttpTestServer::raw("HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\n\r\nabc");
        QTest::newRow("streams 17 MiB until close")
            << HttpTestServer::raw("HTTP/1.0 200 OK\r\n\r\n" + QByteArray(17 << 20, 'a'));
        QTest::newRow("announces a 4 GB chunk")
            << HttpTestServer::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                   "100000000\r\nabc");
        QTest::newRow("streams 17 MiB in chunks")
            << HttpTestServer::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                   + QByteArray("100000\r\n" + QByteArray(1 << 20, 'a') + "\r\n")
                                         .repeated(17));
    }

    void oversized_answers_fail()
    {
        QFETCH(Reply, reply);
        use_user_id(QStringLiteral("u"));
        server->set_reply(reply);
        StdoutCapture out;
        QCOMPARE(client->get_level_list(), QStringList());
        // Every row gives the same line, whether the size is announced or streamed.
        QCOMPARE(out.lines(), QStringList{"HTTP GET error: the server's answer is larger than 16 MiB"});
    }

    // A reset cuts an answer short wherever it comes, even in a body that runs
    // until the close; an orderly close there is the body's end.
    void reset_during_answer_fails_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("body until close")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\nfirst level\nsecond le");
        QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                               "5\r\nfirst\r\n");
        QTest::newRow("Content-Length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\nfirst");
        QTest::newRow("in the head") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le");
    }

    void reset_during_answer_fails()
    {
        QFETCH(QByteArray, bytes);
        use_user_id(QStringLiteral("u"));
        // The bytes first, then, once the client has read them, the reset.
        HttpTestServer::Reply reply{{{0, bytes}, {300, {}}}, false, true};
        server->set_reply(reply);
        StdoutCapture out;
        QCOMPARE(client->get_level_list(), QStringList());
        const QStringList lines = out.lines();
        QCOMPARE(lines.size(), 1);
        // Only the start and the end of the line are fixed; the word between them is not checked.
        QVERIFY2(lines[0].startsWith(u"HTTP GET error: the server "), qPrintable(lines[0]));
        QVERIFY2(lines[0].endsWith(u" the connection before the answer was complete"),
                 qPrintable(lines[0]));
    }

    // A byte now and then keeps every single wait short, but not the whole request.
    void dripping_server_fails_by_the_overall_limit()
    {
        // A fresh Limits, not client->limits(), with both limits set here. Twenty bytes at 300 ms
        // take about 6 s, so each 300 ms gap fits the 1000 ms wait, but the total passes 1500 ms,
        // which the line prints as 1.5 seconds.
        CloudClient::Limits limits;
        limits.wait_ms = 1000;
        limits.overall_ms = 1500;
        client->set_limits(limits);
        server->set_reply(HttpTestServer::drip(QByteArray(20, 'x'), 300));
        StdoutCapture out;
        QCOMPARE(client->get_level(QStringLiteral("L")), QString());
        QCOMPARE(out.lines(), QStringList{"HTTP GET error: the answer took longer than 1.5 seconds in all"});
    }

    // A listener whose backlog is full: the system drops the connection's first
    // packet and retries, so the connection never completes.
    void connect_that_never_completes_times_out_after_ten_seconds()
    {
        QTcpServer full;
        // A backlog of 0 with accepting paused, plus the filler connection taking what room the
        // backlog has, leaves the client's connection unable to complete, as the comment above
        // describes.
        full.setListenBacklogSize(0);
        QVERIFY(full.listen(QHostAddress::LocalHost, 0));
        full.pauseAccepting();
        RawClient filler(full.serverPort());
        QVERIFY(filler.is_open());
        client->set_base_url(QStringLiteral("http://127.0.0.1:%1").arg(full.serverPort()));
        QString answer;
        QStringList lines;
        QElapsedTimer clock;
        {
            StdoutCapture out;
            clock.start();
            answer = client->get_user(QStringLiteral("x"));
            lines = out.lines();
        }
        const qint64 waited = clock.elapsed();
        QCOMPARE(answer, QString());
        QCOMPARE(lines, QStringList{QStringLiteral("HTTP GET error: timed out after 10 seconds "
                                                   "connecting to 127.0.0.1:%1")
                                        .arg(full.serverPort())});
        // Same 100 ms timer slack as in the silent-server test.
        QVERIFY2(waited >= 9900, qPrintable(QString::number(waited)));
    }

    void list_splitting_data()
    {
        // The rows fix the rule: the text splits at CR, LF, CR LF, VT, FF, FS, GS, RS, NEL, LS and
        // PS, empty pieces are dropped, and nothing is trimmed. A tab is not a separator, so a
        // line of spaces or tabs is kept as it is.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("CR LF, empty line dropped") << "a\r\n\r\nb\n" << QStringList{"a", "b"};
        QTest::newRow("line of spaces kept") << "   \nb" << QStringList{"   ", "b"};
        QTest::newRow("not trimmed") << " a \t\r b" << QStringList{" a \t", " b"};
        QTest::newRow("lone CR") << "a\rb\r" << QStringList{"a", "b"};
        QTest::newRow("every other separator")
            << QStringLiteral("a\x0B" "b\x0C" "c\x1C" "d\x1D" "e\x1E" "f\u0085g\u2028h\u2029i")
            << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i"};
        QTest::newRow("tab is no separator") << "a\tb" << QStringList{"a\tb"};
        QTest::newRow("only line ends") << "\n\r\n\r" << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
    }

    void list_splitting()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, names);
        // Checked twice, first on the static splitter directly and then through get_level_list on
        // the same text sent as a UTF-8 body.
        QCOMPARE(CloudClient::split_level_list(answer), names);
        server->set_reply(HttpTestServer::answer(200, answer.toUtf8()));
        QCOMPARE(client->get_level_list(), names);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
PWK_TEST_MAIN(TestCloudService)
#include "test_cloud_service.moc"
