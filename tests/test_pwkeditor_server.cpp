// The level server as the window runs it: started by the constructor, fed from
// the editor's own level and settings, never a level half made while edits go
// on, stopped at close; and Testing Help.
#include "canvas_gestures.h"
#include "dialogs.h"
#include "editor_fixture.h"
#include "level_server.h"
#include "level_text.h"
#include "level_widget.h"
#include "prefs.h"
#include "pwkeditor.h"
#include "raw_client.h"
#include "scripted_dialogs.h"
#include "stdout_capture.h"
#include "test_support.h"
#include "window_input.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

class TestPwkeditorServer : public QObject, private EditorFixture {
    Q_OBJECT
private slots:
    void served_level_is_never_torn_data();
    void served_level_is_never_torn();
    void closing_stops_the_server_promptly();
    void port_taken_writes_both_lines_and_editor_works();
    void constructor_serves_on_port_8000();
    void tile_warnings_come_before_the_server_lines_data();
    void tile_warnings_come_before_the_server_lines();
    void recent_files_come_from_the_editor_store();
    void pad_ip_address_data();
    void pad_ip_address();
    void local_ip_is_dotted_ipv4();
    void testing_help_shows_padded_address();
    void first_request_gets_the_fresh_level();
};

namespace {

QByteArray level_request() { return "GET /pklevel.txt HTTP/1.0\r\n\r\n"; }

// Width 29, the door at column 10 and the bear at column 14 of row 10, 3:00, 100.
QByteArray fresh_level_text()
{
    QByteArray text;
    for (int row = 0; row < 18; ++row)
        text += row == 10 ? "          D   P              X\n" : QByteArray(29, ' ') + "X\n";
    return text + "bonusTimer=180\nsurvivalBonus=100\n";
}

// Moves the editor's server to a free loopback port, so tests never depend on
// port 8000 being free.
void restart_on_free_port(PWKEditor &editor, LevelServer::Options options = {})
{
    options.port = 0;
    options.loopback_only = true;
    QString error;
    QVERIFY2(editor._serve(options, &error), qPrintable(error));
}

// A listener on 0.0.0.0:8000, or none when another program holds the port.
std::unique_ptr<QTcpServer> occupy_port_8000()
{
    auto server = std::make_unique<QTcpServer>();
    // Other tests' windows hold the port for moments at a time.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (server->listen(QHostAddress::AnyIPv4, LevelServer::PORT))
            return server;
        std::this_thread::sleep_for(100ms);
    }
    return nullptr;
}

} // namespace

void TestPwkeditorServer::served_level_is_never_torn_data()
{
    QTest::addColumn<QString>("edit");
    for (const char *edit : {"open", "stroke", "shape", "fill", "stamp placement", "bear move",
                             "undo and redo", "width change"})
        QTest::newRow(edit) << QString::fromLatin1(edit);
}

// While edits of one kind follow each other through the window, a device keeps
// asking for the level: every answer is the level as it stood after one input
// event or another, never part of one and part of the next.
void TestPwkeditorServer::served_level_is_never_torn()
{
    QFETCH(QString, edit);
    start({.cell_size = 20, .shown = true});
    const auto stop_after = qScopeGuard([this] {
        editor->_set_saved(true);
        stop();
    });
    QString error;
    const quint16 port = serve_on_loopback(*editor, &error);
    QVERIFY2(port, qPrintable(error));
    QWidget *canvas = editor->_level_widget;
    auto at = [](int col, int row) { return QPoint(col * 20 + 10, row * 20 + 10); };

    // Every level the editor stood at between two input events.
    QSet<QByteArray> levels;
    auto seen = [&] { levels.insert(editor->level_text_for_server()); };
    auto tool = [&](int i) { editor->current_cell_type = i % 2 ? LADDER : BRICK; };
    auto rectangle = [&] {
        input->press(canvas, at(0, 0), Qt::LeftButton, Qt::ControlModifier);
        input->move(canvas, at(28, 17), Qt::LeftButton, Qt::ControlModifier);
        seen();
        input->release(canvas, at(28, 17), Qt::LeftButton, Qt::ControlModifier);
        seen();
    };
    // Two files that differ in the grid, the width and both trailer numbers.
    Grid empty = filled_grid(EMPTY);
    for (int col = 40; col < GRID_WIDTH; ++col)
        empty[col].fill(BLANK);
    const QStringList files{tmp->filePath(QStringLiteral("bars.txt")),
                            tmp->filePath(QStringLiteral("empty.txt"))};
    write_file(files[0], write_level_text(filled_grid(BAR), 1, 30, 500).toUtf8());
    write_file(files[1], (write_level_text(empty, 9, 59, 7) + QStringLiteral("width=40\n")).toUtf8());
    auto full_stamp = [](CellType cell) {
        Stamp stamp;
        stamp.width = MIN_WIDTH;
        stamp.height = GRID_HEIGHT;
        stamp.cells.assign(std::size_t(MIN_WIDTH * GRID_HEIGHT), cell);
        return stamp;
    };
    if (edit == u"undo and redo" || edit == u"width change") {
        editor->current_cell_type = BRICK;
        rectangle();
    }

    std::function<void(int)> step;
    if (edit == u"open") {
        step = [&](int i) { editor->open_file(files[i % 2]); };
    } else if (edit == u"stroke") {
        step = [&](int i) {
            tool(i);
            input->press(canvas, at(0, 1));
            for (int col = 1; col < MIN_WIDTH; ++col) {
                seen();
                input->move(canvas, at(col, 1), Qt::LeftButton);
            }
            seen();
            input->release(canvas, at(28, 1));
        };
    } else if (edit == u"shape") {
        step = [&](int i) {
            tool(i);
            rectangle();
        };
    } else if (edit == u"fill") {
        step = [&](int i) {
            tool(i);
            input->click(canvas, at(0, 0), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
        };
    } else if (edit == u"stamp placement") {
        step = [&](int i) {
            editor->_gestures->stamps().hold(full_stamp(i % 2 ? LADDER : BRICK));
            input->click(canvas, at(0, 0));
        };
    } else if (edit == u"bear move") {
        step = [&](int i) {
            editor->current_cell_type = BEAR;
            input->click(canvas, i % 2 ? at(3, 3) : at(20, 15));
        };
    } else if (edit == u"undo and redo") {
        step = [&](int i) { input->tap(i % 2 ? Qt::Key_Y : Qt::Key_Z, Qt::ControlModifier); };
    } else if (edit == u"width change") {
        step = [&](int i) {
            dialogs->dialog_scripts.enqueue([i](QDialog &dialog) {
                auto &limits = static_cast<EditWidthDialog &>(dialog);
                limits._inputs[0].second->setText(i % 2 ? QStringLiteral("29")
                                                        : QStringLiteral("58"));
                limits._on_done();
                return dialog.result();
            });
            editor->_edit_width_action->trigger();
        };
    }
    QVERIFY(step);

    seen();
    std::atomic<bool> quit{false};
    std::atomic<int> answers{0};
    QByteArrayList bodies;
    std::thread device([&] {
        while (!quit) {
            const QByteArray body = parse_answer(exchange(port, level_request())).body;
            if (body.isEmpty())
                continue;
            bodies << body;
            ++answers;
        }
    });
    for (int i = 0; i < 400 && (i < 20 || answers < 30); ++i) {
        step(i);
        seen();
        QCoreApplication::processEvents();
    }
    quit = true;
    device.join();
    QVERIFY2(answers >= 30, qPrintable(QString::number(answers)));
    // The edits made more than one level, or there was nothing to tear.
    QVERIFY(levels.size() > 1);
    for (const QByteArray &body : bodies)
        QVERIFY2(levels.contains(body), body.constData());
}

void TestPwkeditorServer::closing_stops_the_server_promptly()
{
    TempSettingsStore store;
    PWKEditor editor;
    editor.set_dialog_seam(std::make_unique<ScriptedDialogs>());
    editor.show();
    // Deadlines far beyond the test: only the close may end these connections.
    restart_on_free_port(editor, {.request_timeout = 1h, .answer_timeout = 1h,
                                  .linger_timeout = 1h});
    const quint16 port = editor._http_server->port();

    std::vector<RawClient> idle;
    for (int i = 0; i < 20; ++i) {
        idle.emplace_back(port);
        if (i % 2)
            idle.back().send("GET /pklevel.txt HTTP/1.0\r\nHost: x\r\n");
    }
    std::atomic<bool> quit{false};
    std::atomic<int> answered{0};
    std::thread requester([&] {
        while (!quit)
            if (!exchange(port, level_request(), 2000).isEmpty())
                ++answered;
    });
    // The level keeps changing on this thread while requests arrive.
    for (int i = 0; answered.load() < 20 && i < 100000; ++i) {
        editor._load_level_data(write_level_text(filled_grid(i % 2 ? BAR : EMPTY), 3, 0, 100));
        QCoreApplication::processEvents();
    }
    QVERIFY(answered.load() >= 20);

    editor._set_saved(true);
    QVERIFY(editor.close()); // returns only once the server's thread has ended
    quit = true;
    requester.join();
    QVERIFY(!editor._http_server);
    for (RawClient &c : idle)
        QVERIFY(c.closed_by_peer(10000));
    QVERIFY(!RawClient(port).is_open());
}

void TestPwkeditorServer::port_taken_writes_both_lines_and_editor_works()
{
    const ServeAsTheProgramDoes as_the_program;
    TempSettingsStore store;
    auto blocker = occupy_port_8000(); // none: someone else holds it, same outcome
    const QString ip = pwkeditor::_get_local_ip();
    StdoutCapture out;
    auto editor = std::make_unique<PWKEditor>();
    const QByteArray printed = out.text().toUtf8();
    blocker.reset();

    QCOMPARE(printed, "Plumwick Level: http://" + ip.toUtf8() + ":8000/pklevel.txt\n"
                      "Could not start HTTP server: " + QByteArray(std::strerror(EADDRINUSE)) + "\n");
    QVERIFY(!editor->_http_server);

    // The editor works on without a server; Testing Help still shows the address.
    auto *dialogs = new ScriptedDialogs;
    editor->set_dialog_seam(std::unique_ptr<DialogSeam>(dialogs));
    editor->_load_level_data(write_level_text(filled_grid(BAR), 2, 0, 50));
    QCOMPARE(editor->bonus_timer_minutes, 2);
    editor->_action_testing_help();
    QCOMPARE(dialogs->asked.size(), 1);
    QVERIFY(dialogs->asked.first().text.contains(pwkeditor::pad_ip_address(ip)));
    editor->_set_saved(true);
    QVERIFY(editor->close());
}

void TestPwkeditorServer::tile_warnings_come_before_the_server_lines_data()
{
    QTest::addColumn<bool>("port_taken");
    QTest::newRow("server starts") << false;
    QTest::newRow("port taken") << true;
}

// Start-up decodes the tiles while the window is built, from the moment the
// server listens (or has failed to), as main() does; the lines still come in
// their old order: the tiles' warnings first.
void TestPwkeditorServer::tile_warnings_come_before_the_server_lines()
{
    const ServeAsTheProgramDoes as_the_program;
    QFETCH(bool, port_taken);
    TempSettingsStore store;
    auto blocker = occupy_port_8000();
    if (!blocker)
        QSKIP("another program holds port 8000");
    if (!port_taken)
        blocker.reset();
    QTemporaryDir tiles;
    QVERIFY(tiles.isValid());
    const QDir shipped(level_widget::images_folder());
    for (const QString &name : shipped.entryList({QStringLiteral("*.png")}, QDir::Files))
        QVERIFY(QFile::copy(shipped.filePath(name), tiles.filePath(name)));
    QVERIFY(QFile::remove(tiles.filePath(QStringLiteral("Brick.png"))));
    QVERIFY(QFile::remove(tiles.filePath(QStringLiteral("Door.png"))));
    const QString ip = pwkeditor::_get_local_ip();

    StdoutCapture out;
    int started = 0;
    QByteArray served_first;
    auto editor = std::make_unique<PWKEditor>([&] {
        ++started;
        // The level is served before the work beside the building begins.
        if (!port_taken)
            served_first = parse_answer(exchange(LevelServer::PORT, level_request())).body;
        start_loading_pixmaps(tiles.path());
    });
    const QByteArray printed = out.text().toUtf8();
    blocker.reset();
    if (!port_taken && !editor->_http_server)
        QSKIP("another program took port 8000 meanwhile");
    QCOMPARE(started, 1);
    if (!port_taken)
        QCOMPARE(served_first, fresh_level_text());

    QByteArray expected = "Warning: could not load image " + tiles.filePath("Door.png").toUtf8()
                          + "\nWarning: could not load image "
                          + tiles.filePath("Brick.png").toUtf8() + "\nPlumwick Level: http://"
                          + ip.toUtf8() + ":8000/pklevel.txt\n";
    if (port_taken)
        expected += "Could not start HTTP server: " + QByteArray(std::strerror(EADDRINUSE)) + "\n";
    QCOMPARE(printed, expected);
    QVERIFY(level_widget::cell_pixmap(BRICK)->isNull());
    QVERIFY(!level_widget::cell_pixmap(LADDER)->isNull());
    editor->_set_saved(true);
    QVERIFY(editor->close());
    init_pixmaps(); // the shipped tiles again, for the tests after this one
}

void TestPwkeditorServer::constructor_serves_on_port_8000()
{
    const ServeAsTheProgramDoes as_the_program;
    TempSettingsStore store;
    if (!occupy_port_8000())
        QSKIP("another program holds port 8000");
    const QString ip = pwkeditor::_get_local_ip();
    StdoutCapture out;
    PWKEditor editor;
    const QByteArray printed = out.text().toUtf8();
    if (!editor._http_server)
        QSKIP("another program took port 8000 meanwhile");
    QCOMPARE(printed, "Plumwick Level: http://" + ip.toUtf8() + ":8000/pklevel.txt\n");
    QCOMPARE(editor._http_server->port(), LevelServer::PORT);

    // The first request, before any turn of the event loop, gets the fresh level.
    QCOMPARE(parse_answer(exchange(LevelServer::PORT, level_request())).body, fresh_level_text());
    QCoreApplication::processEvents();
    QCOMPARE(parse_answer(exchange(LevelServer::PORT, level_request())).body, fresh_level_text());
}

void TestPwkeditorServer::first_request_gets_the_fresh_level()
{
    // Whether or not port 8000 is free: the server is moved without a turn of
    // the event loop, so it serves the level exactly as the constructor left it.
    TempSettingsStore store;
    PWKEditor editor;
    restart_on_free_port(editor);
    QCOMPARE(parse_answer(exchange(editor._http_server->port(), level_request())).body,
             fresh_level_text());
}

void TestPwkeditorServer::recent_files_come_from_the_editor_store()
{
    TempSettingsStore store;
    QTemporaryDir dir;
    PWKEditor editor;
    restart_on_free_port(editor);
    const quint16 port = editor._http_server->port();
    auto get = [port](const QByteArray &target) {
        return parse_answer(exchange(port, "GET " + target + " HTTP/1.0\r\n\r\n")).body;
    };
    write_file(dir.filePath("one/Castle"), "castle one\r\n");
    write_file(dir.filePath("two/Castle"), "castle two\r\n");
    QCOMPARE(get("/recentlist"), QByteArray());
    // What the window's file commands do on this thread when a file is opened or saved.
    prefs::add_to_recent(dir.filePath("one/Castle"));
    prefs::add_to_recent(dir.filePath("two/Castle"));
    QCOMPARE(get("/recentlist"), QByteArray("Castle\nCastle\n"));
    QCOMPARE(get("/recentlevel?key=Castle"), QByteArray("castle two\n"));
    prefs::clear_recent();
    QCOMPARE(get("/recentlist"), QByteArray());
    editor._set_saved(true);
}

void TestPwkeditorServer::pad_ip_address_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("padded");
    QTest::newRow("home network") << "192.168.1.5" << "192.168.001.005";
    QTest::newRow("ten net") << "10.0.0.12" << "010.000.000.012";
    QTest::newRow("no network") << "127.0.0.1" << "127.000.000.001";
    QTest::newRow("full parts stay") << "172.016.254.100" << "172.016.254.100";
    QTest::newRow("longer part stays") << "1234.5.6.7" << "1234.005.006.007";
}

void TestPwkeditorServer::pad_ip_address()
{
    QFETCH(QString, ip);
    QFETCH(QString, padded);
    QCOMPARE(pwkeditor::pad_ip_address(ip), padded);
}

void TestPwkeditorServer::local_ip_is_dotted_ipv4()
{
    const QString ip = pwkeditor::_get_local_ip();
    QHostAddress address;
    QVERIFY2(address.setAddress(ip), qPrintable(ip));
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    QCOMPARE(ip.count(u'.'), 3);
    QVERIFY(ip != "0.0.0.0");
}

void TestPwkeditorServer::testing_help_shows_padded_address()
{
    TempSettingsStore store;
    PWKEditor editor;
    // Serving for sure, whoever holds port 8000.
    restart_on_free_port(editor);
    auto *dialogs = new ScriptedDialogs;
    editor.set_dialog_seam(std::unique_ptr<DialogSeam>(dialogs));
    editor._action_testing_help();
    editor._action_testing_help(); // asked anew each time
    QCOMPARE(dialogs->asked.size(), 2);
    const auto &box = dialogs->asked.first();
    QCOMPARE(box.kind, QStringLiteral("message"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.title, QStringLiteral("Testing Help"));
    const QString ip = pwkeditor::_get_local_ip();
    QCOMPARE(box.text,
             QStringLiteral("Run Plumwick on your Roku, then go to Premium Levels,\n"
                            "then Create Level.  Select Editor Settings and enter the\n"
                            "IP address: ")
                 + pwkeditor::pad_ip_address(ip) + QStringLiteral("\nThen select Test Level.")
                 + (ip == u"127.0.0.1" ? QStringLiteral("\n\nThis computer has no network "
                                                        "connection, so the device cannot reach it.")
                                       : QString())
                 + QStringLiteral("\n\nTo start the level somewhere else, point at a cell and "
                                  "press Ctrl+T (Edit \u203a Play from Here); Ctrl+Shift+T goes "
                                  "back to the bear."));
    editor._set_saved(true);
}

PWK_TEST_MAIN(TestPwkeditorServer)
#include "test_pwkeditor_server.moc"
