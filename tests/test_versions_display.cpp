// File › Versions… in the real window on a virtual display, under the X
// server's real pointer and keys, with the level server serving the level
// restored.
#include "editor_fixture.h"
#include "level_pictures.h"
#include "level_widget.h"
#include "raw_client.h"
#include "temp_home.h"
#include "versions_dialog.h"
#include "virtual_display.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Answers every message box with its default, names `save_path` for Save As,
// and reports what the Versions dialog lists and previews.
class DisplayChildSeam : public DialogSeam {
public:
    QString save_path;
    QString shots;

    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &,
                                        const QString &, QMessageBox::StandardButtons,
                                        QMessageBox::StandardButton default_button) override
    {
        return default_button == QMessageBox::NoButton ? QMessageBox::Ok : default_button;
    }
    QString get_save_file_name(QWidget *, const QString &, const QString &) override
    {
        return save_path;
    }
    int exec(QDialog &dialog) override
    {
        if (auto *versions = qobject_cast<VersionsDialog *>(&dialog)) {
            QStringList labels;
            for (int row = 0; row < versions->list()->count(); ++row)
                labels << versions->list()->item(row)->text().section(QStringLiteral(" \u00b7 "), 1);
            say(QStringLiteral("listed %1: %2").arg(labels.size()).arg(labels.join(" | ")));
            auto report = [this, versions] {
                const int row = versions->list()->currentRow();
                QString cells;
                for (int col = 0; col < 29; ++col)
                    cells += QLatin1Char(cell_char(versions->preview()->preview_grid()[col][0]));
                say(QStringLiteral("preview %1 %2").arg(row).arg(cells.trimmed()));
                // Once the X server has had the time to show it.
                QTimer::singleShot(300, versions, [this, row] {
                    QGuiApplication::primaryScreen()->grabWindow(0).save(
                        shots + QStringLiteral("/versions-%1.png").arg(row));
                    say(QStringLiteral("shot %1").arg(row));
                });
            };
            QObject::connect(versions->list(), &QListWidget::currentRowChanged, versions, report);
            QTimer::singleShot(0, versions, report);
        }
        return dialog.exec();
    }
    static void say(const QString &line)
    {
        std::fputs(qPrintable(line + u'\n'), stdout);
        std::fflush(stdout);
    }
};

int run_display_child(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    init_pixmaps();
    PWKEditor editor;
    auto seam = std::make_unique<DisplayChildSeam>();
    seam->save_path = app.arguments().value(2);
    seam->shots = app.arguments().value(3);
    editor.set_dialog_seam(std::move(seam));
    QString error;
    const quint16 port = serve_on_loopback(editor, &error);
    if (port == 0) {
        DisplayChildSeam::say(QStringLiteral("no server: ") + error);
        return 2;
    }
    editor.show();
    if (!QTest::qWaitFor([&] { return editor.document().level().grid()[14][10] == BEAR; }, 10000))
        return 3;
    // An untitled level with a candy, so Save checks pass and asks for a name.
    editor._load_level_data(level_text_with_first_row(QStringLiteral("G")));
    DisplayChildSeam::say(QStringLiteral("port %1").arg(port));
    DisplayChildSeam::say(QStringLiteral("ready"));
    return app.exec();
}

} // namespace

class TestVersionsDisplay : public QObject {
    Q_OBJECT
private slots:
    void real_window_saves_and_restores_on_a_display();
};

// The editor in a child of this program on a virtual display, under the X
// server's real pointer and keys: three edits each saved with Ctrl+S, File ›
// Versions… from the menu bar, the older version picked with the arrow key and
// restored with Return, and the level server serving the restored level. The
// child tells what its Versions dialog lists and previews, and photographs the
// screen for each version it previews.
void TestVersionsDisplay::real_window_saves_and_restores_on_a_display()
{
    if (const QString missing = VirtualDisplay::missing_tools(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    TempHome home;
    VirtualDisplay x_server;
    if (!x_server.start())
        QSKIP(qPrintable(x_server.why()));
    auto xdo = [&](const QStringList &args) { return x_server.xdo(args); };
    const QString level = home.path(QStringLiteral("levels/cave.txt"));
    QVERIFY(QDir().mkpath(home.path(QStringLiteral("levels"))));
    // PWK_KEEP_SHOTS names a folder that keeps the screen photographs for a person to see.
    const QString kept_shots = qEnvironmentVariable("PWK_KEEP_SHOTS");
    const QString shots = kept_shots.isEmpty() ? home.path(QStringLiteral("shots")) : kept_shots;
    QVERIFY(QDir().mkpath(shots));

    QProcess child;
    child.setProcessEnvironment(x_server.environment(home.environment()));
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--display-child"), level, shots});
    QStringList said;
    auto wait_for_line = [&](const QString &start) {
        return QTest::qWaitFor([&] {
            while (child.canReadLine())
                said << QString::fromUtf8(child.readLine()).trimmed();
            return std::any_of(said.begin(), said.end(),
                               [&](const QString &line) { return line.startsWith(start); });
        }, 15000);
    };
    auto line_starting = [&](const QString &start) {
        for (const QString &line : std::as_const(said))
            if (line.startsWith(start))
                return line;
        return QString();
    };
    QVERIFY2(wait_for_line(QStringLiteral("ready")), qPrintable(said.join(u'\n')));
    const quint16 port = line_starting(QStringLiteral("port ")).section(u' ', 1).toUShort();
    QVERIFY(port != 0);
    const QString window = x_server.wait_for_window(QStringLiteral("Plumwick"), child);
    QVERIFY2(!window.isEmpty(), qPrintable(x_server.why()));
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});

    // The child's tool is the bar ("-"); cells of 20 pixels below a menu bar of
    // about 22: the middle of (col, 0) is at (col * 20 + 10, 32).
    const QStringList rows{"G-", "G--", "G---"};
    for (int col = 1; col <= 3; ++col) {
        xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
             QString::number(col * 20 + 10), QStringLiteral("32"), QStringLiteral("click"),
             QStringLiteral("1")});
        xdo({QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("ctrl+s")});
        const QByteArray row0 = (rows[col - 1] + QString(29 - col - 1, u' ') + u'X').toUtf8();
        QTRY_VERIFY_WITH_TIMEOUT(read_file(level).startsWith(row0), 10000);
    }
    QCOMPARE(QDir(home.path(QStringLiteral("levels"))).entryList(QDir::Files),
             QStringList{"cave.txt"});

    // File is the menu bar's first title; Up from no entry reaches its last,
    // New, and once more Versions… above it.
    xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("18"),
         QStringLiteral("10"), QStringLiteral("click"), QStringLiteral("1")});
    xdo({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
    const QString versions = x_server.wait_for_window(QStringLiteral("Versions of cave.txt"), child);
    QVERIFY2(!versions.isEmpty(), qPrintable(x_server.why()));
    QVERIFY2(wait_for_line(QStringLiteral("shot 0")), qPrintable(said.join(u'\n')));
    xdo({QStringLiteral("key"), QStringLiteral("--window"), versions, QStringLiteral("Down")});
    QVERIFY2(wait_for_line(QStringLiteral("shot 1")), qPrintable(said.join(u'\n')));
    QCOMPARE(line_starting(QStringLiteral("listed ")),
             QStringLiteral("listed 2: 1 cell differs | 2 cells differ"));
    QCOMPARE(line_starting(QStringLiteral("preview 0 ")), QStringLiteral("preview 0 G--"));
    QCOMPARE(line_starting(QStringLiteral("preview 1 ")), QStringLiteral("preview 1 G-"));
    QVERIFY(QFileInfo::exists(shots + QStringLiteral("/versions-1.png")));
    xdo({QStringLiteral("key"), QStringLiteral("--window"), versions, QStringLiteral("Return")});

    // The device fetches the restored level; the file keeps the last save.
    QTRY_COMPARE_WITH_TIMEOUT(parse_answer(exchange(port, "GET /pklevel.txt HTTP/1.0\r\n\r\n")).body,
                              level_text_with_first_row(QStringLiteral("G-")).toUtf8(), 10000);
    QVERIFY(read_file(level).startsWith("G---"));
    child.kill();
    child.waitForFinished(5000);
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--display-child") == 0)
        return run_display_child(argc, argv);
    prepare_test_environment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    TestVersionsDisplay tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_versions_display.moc"
