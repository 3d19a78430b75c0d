// Play-test receipts end to end: real GETs over loopback reach the status bar
// without the server waiting for the window, a busy port and a missing network
// are told in red and in Testing Help.
#include "editor_fixture.h"
#include "level_server.h"
#include "play_test_status.h"
#include "prefs.h"
#include "raw_client.h"
#include "status_colours.h"

#include <QRegularExpression>
#include <QStatusBar>
#include <QTcpServer>


using namespace std::chrono_literals;

namespace {

QByteArray get(const QByteArray &target)
{
    return "GET " + target + " HTTP/1.0\r\n\r\n";
}

// The status line a real window shows, with any age.
QRegularExpression line(const QString &before_age)
{
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(before_age)
                              + QStringLiteral("\\d+ s ago\\)$"));
}

} // namespace

class TestPlayTestStatus : public QObject, private EditorFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void a_fetch_and_an_edit_move_the_receipt();
    void an_edit_before_the_receipt_is_handled_counts();
    void a_recent_level_fetched_is_named();
    void the_server_never_waits_for_the_window();
    void the_age_stays_current();
    void busy_port_is_told_in_red();
    void no_network_is_told_in_red();

private:
    // The whole story, which the receipt's tooltip tells.
    QString status() const { return editor->_status_play_test->details(); }
    // What the receipt shows in the status bar.
    QString receipt() const { return editor->_status_play_test->text(); }
    quint16 serve_on_loopback();
};

void TestPlayTestStatus::init()
{
    start();
    // A fixed address, whatever network this machine has.
    editor->_status_play_test->set_address_probe([] { return QStringLiteral("192.168.1.23"); });
}

void TestPlayTestStatus::cleanup()
{
    if (editor)
        editor->_set_saved(true);
    stop();
}

quint16 TestPlayTestStatus::serve_on_loopback()
{
    QString error;
    const quint16 port = ::serve_on_loopback(*editor, &error);
    if (port == 0)
        qWarning("cannot serve: %s", qPrintable(error));
    return port;
}

void TestPlayTestStatus::a_fetch_and_an_edit_move_the_receipt()
{
    const quint16 port = serve_on_loopback();
    QVERIFY(port != 0);
    QCOMPARE(status(), QStringLiteral("Serving on 192.168.1.23:%1").arg(port));
    QCOMPARE(receipt(), QStringLiteral("\u25cb Device: not fetched yet"));
    QVERIFY(editor->_status_play_test->toolTip().startsWith(status() + u'\n'));
    QCOMPARE(editor->_status_play_test->palette().color(QPalette::WindowText),
             editor->statusBar()->palette().color(QPalette::WindowText));

    const ParsedAnswer answer = parse_answer(exchange(port, get("/pklevel.txt")));
    QVERIFY(answer.ok);
    QVERIFY(answer.body.startsWith("          "));
    QTRY_VERIFY2(line(QStringLiteral("127.0.0.1 has this level (fetched ")).match(status()).hasMatch(),
                 qPrintable(status()));
    QCOMPARE(receipt(), QStringLiteral("\u2713 Device: up to date"));

    editor->document().toggle_cell(3, 3, GRASS);
    QVERIFY2(line(QStringLiteral("127.0.0.1 has an older version: 1 change since (fetched "))
                 .match(status())
                 .hasMatch(),
             qPrintable(status()));
    QCOMPARE(receipt(), QStringLiteral("\u21bb Device: 1 change behind"));
    QVERIFY(editor->_status_play_test->toolTip().startsWith(status() + u'\n'));
    editor->document().toggle_cell(4, 3, GRASS);
    editor->document().undo_stack().undo();
    QVERIFY2(line(QStringLiteral("127.0.0.1 has an older version: 3 changes since (fetched "))
                 .match(status())
                 .hasMatch(),
             qPrintable(status()));
    // Undone back to the level it fetched: the device has this level, however
    // many steps came between.
    editor->document().undo_stack().undo();
    QVERIFY2(line(QStringLiteral("127.0.0.1 has this level (fetched ")).match(status()).hasMatch(),
             qPrintable(status()));
    editor->document().undo_stack().redo();

    // Fetching again brings it up to date, with the level as it is now.
    const ParsedAnswer again = parse_answer(exchange(port, get("/pklevel.txt?again")));
    QCOMPARE(again.body, editor->document().level_text_for_server());
    QTRY_VERIFY2(line(QStringLiteral("127.0.0.1 has this level (fetched ")).match(status()).hasMatch(),
                 qPrintable(status()));
}

// The receipt reaches the window some time after the answer went out; an
// edit made meanwhile is not on the device, and the line says so.
void TestPlayTestStatus::an_edit_before_the_receipt_is_handled_counts()
{
    const quint16 port = serve_on_loopback();
    QVERIFY(port != 0);
    editor->document().toggle_cell(3, 3, GRASS);
    // The GUI thread handles no events from the fetch until after the edit.
    const ParsedAnswer answer = parse_answer(exchange(port, get("/pklevel.txt")));
    QVERIFY(answer.ok);
    editor->document().toggle_cell(4, 3, GRASS);
    QTRY_VERIFY2(line(QStringLiteral("127.0.0.1 has an older version: 1 change since (fetched "))
                     .match(status())
                     .hasMatch(),
                 qPrintable(status()));
}

void TestPlayTestStatus::a_recent_level_fetched_is_named()
{
    const quint16 port = serve_on_loopback();
    const QString caves = tmp->filePath(QStringLiteral("caves.txt"));
    write_file(caves, "level\n");
    prefs::add_to_recent(caves);

    // Answers that hand no level over leave the line alone.
    QCOMPARE(parse_answer(exchange(port, get("/recentlist"))).body, QByteArray("caves.txt\n"));
    QCOMPARE(parse_answer(exchange(port, get("/recentlevel?key=lost.txt"))).body, QByteArray());
    QCOMPARE(parse_answer(exchange(port, get("/nothing"))).status_line,
             QByteArray("HTTP/1.0 404 Not Found"));
    QTest::qWait(400);
    QCOMPARE(status(), QStringLiteral("Serving on 192.168.1.23:%1").arg(port));

    QCOMPARE(parse_answer(exchange(port, get("/recentlevel?key=caves.txt"))).body,
             QByteArray("level\n"));
    QTRY_COMPARE(status(), QStringLiteral("127.0.0.1 fetched the recent level caves.txt"));
    QCOMPARE(receipt(), QStringLiteral("\u2713 Device: caves.txt"));
}

void TestPlayTestStatus::the_server_never_waits_for_the_window()
{
    const quint16 port = serve_on_loopback();
    // The GUI thread handles no events meanwhile: every answer still comes.
    for (int i = 0; i < 20; ++i)
        QVERIFY(parse_answer(exchange(port, get("/pklevel.txt"))).ok);
    QCOMPARE(status(), QStringLiteral("Serving on 192.168.1.23:%1").arg(port));
    QTRY_VERIFY2(line(QStringLiteral("127.0.0.1 has this level (fetched ")).match(status()).hasMatch(),
                 qPrintable(status()));
}

void TestPlayTestStatus::the_age_stays_current()
{
    const quint16 port = serve_on_loopback();
    QVERIFY(parse_answer(exchange(port, get("/pklevel.txt"))).ok);
    QTRY_VERIFY(status().startsWith(QStringLiteral("127.0.0.1 has this level")));
    // Nothing happens but time passing.
    QTRY_VERIFY_WITH_TIMEOUT(
        QRegularExpression(QStringLiteral("^127\\.0\\.0\\.1 has this level \\(fetched [1-9] s ago\\)$"))
            .match(status())
            .hasMatch(),
        5000);
}

void TestPlayTestStatus::busy_port_is_told_in_red()
{
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    LevelServer::Options options;
    options.port = holder.serverPort();
    options.loopback_only = true;
    QString error;
    QVERIFY(!editor->_serve(options, &error));
    QVERIFY(!editor->_http_server);

    QCOMPARE(status(), QStringLiteral("Not serving: port %1 is in use").arg(options.port));
    QCOMPARE(receipt(), QStringLiteral("\u2717 Not serving"));
    QCOMPARE(editor->_status_play_test->palette().color(QPalette::WindowText),
             negative_colour(editor->statusBar()->palette()));

    // Testing Help keeps its text, and says why the address will not do.
    editor->_action_testing_help();
    QCOMPARE(dialogs->messages(),
             QStringList{QStringLiteral(
                             "Testing Help|Run Plumwick on your Roku, then go to Premium Levels,\n"
                             "then Create Level.  Select Editor Settings and enter the\n"
                             "IP address: 192.168.001.023\n"
                             "Then select Test Level.\n\n"
                             "The editor is not serving levels (port %1 is in use), so the device "
                             "cannot fetch this level."
                             "\n\nTo start the level somewhere else, point at a cell and press "
                             "Ctrl+T (Edit \u203a Play from Here); Ctrl+Shift+T goes back to the "
                             "bear.")
                             .arg(options.port)});

    // Once the port is free, serving again clears it.
    holder.close();
    QVERIFY(editor->_serve(options, &error));
    QCOMPARE(status(), QStringLiteral("Serving on 192.168.1.23:%1").arg(options.port));
    QCOMPARE(editor->_status_play_test->palette().color(QPalette::WindowText),
             editor->statusBar()->palette().color(QPalette::WindowText));
}

void TestPlayTestStatus::no_network_is_told_in_red()
{
    serve_on_loopback();
    editor->_status_play_test->set_address_probe([] { return QStringLiteral("127.0.0.1"); });
    QCOMPARE(status(), QStringLiteral("No network: the device cannot reach this computer"));
    QCOMPARE(receipt(), QStringLiteral("\u2717 No network"));
    QCOMPARE(editor->_status_play_test->palette().color(QPalette::WindowText),
             negative_colour(editor->statusBar()->palette()));
    editor->_action_testing_help();
    QCOMPARE(dialogs->messages(),
             QStringList{QStringLiteral(
                 "Testing Help|Run Plumwick on your Roku, then go to Premium Levels,\n"
                 "then Create Level.  Select Editor Settings and enter the\n"
                 "IP address: 127.000.000.001\n"
                 "Then select Test Level.\n\n"
                 "This computer has no network connection, so the device cannot reach it."
                 "\n\nTo start the level somewhere else, point at a cell and press Ctrl+T "
                 "(Edit \u203a Play from Here); Ctrl+Shift+T goes back to the bear.")});

    // A network that comes back is seen by Testing Help, which probes anew.
    editor->_status_play_test->set_address_probe([] { return QStringLiteral("10.0.0.12"); });
    editor->_action_testing_help();
    QCOMPARE(dialogs->messages().last(),
             QStringLiteral("Testing Help|Run Plumwick on your Roku, then go to Premium Levels,\n"
                            "then Create Level.  Select Editor Settings and enter the\n"
                            "IP address: 010.000.000.012\n"
                            "Then select Test Level.\n\n"
                            "To start the level somewhere else, point at a cell and press "
                            "Ctrl+T (Edit \u203a Play from Here); Ctrl+Shift+T goes back to the "
                            "bear."));
}

PWK_TEST_MAIN(TestPlayTestStatus)
#include "test_play_test_status.moc"
