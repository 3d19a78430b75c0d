/*
 * Sets up the shared test environment. TempSettingsStore moves the settings paths into a temporary
 * folder before prefs opens its store. prepare_test_environment sets the screen, the standard
 * paths' test mode, the event loops and a free loopback port before a QApplication exists.
 * ServeAsTheProgramDoes switches newly made editors to default server options for its life. The
 * rest writes and reads files and makes small coloured tiles for tests of tile loading.
 */
#include "test_support.h"

#include "cell_types.h"
#include "offscreen_screen.h"
#include "platform.h"
#include "prefs.h"
#include "pwkeditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>

TempSettingsStore::TempSettingsStore()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    // Runs after both paths are moved, so the store prefs opens lands in dir_.
    prefs::init();
}

TempSettingsStore::~TempSettingsStore()
{
    prefs::shutdown();
}

QString TempSettingsStore::file_path() const
{
    // Organisation folder and application name as PWK_TEST_MAIN sets them.
    return QDir(dir_.path()).filePath(QStringLiteral("Harrowmoor/PWKEditor.conf"));
}

void prepare_test_environment()
{
    // A screen on which every size of the Size menu fits; tests of fitting
    // the window choose their own.
    use_offscreen_screen(LARGE_OFFSCREEN_SCREEN);
    QStandardPaths::setTestModeEnabled(true);
    // The threads the program runs, so that what is tested is what ships.
    use_plain_event_loops_in_threads();
    // No test meets a running editor, or another test, on port 8000.
    PWKEditor::serve_new_editors_with(loopback_on_a_free_port());
}

LevelServer::Options loopback_on_a_free_port()
{
    LevelServer::Options options;
    // Port 0 lets the system choose a free port.
    options.port = 0;
    options.loopback_only = true;
    return options;
}

ServeAsTheProgramDoes::ServeAsTheProgramDoes()
{
    PWKEditor::serve_new_editors_with(LevelServer::Options{});
}

ServeAsTheProgramDoes::~ServeAsTheProgramDoes()
{
    // Restores the harness's free loopback port, not whatever options were set before this object
    // was made.
    PWKEditor::serve_new_editors_with(loopback_on_a_free_port());
}

void write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // On failure QVERIFY2 and QCOMPARE mark the test failed and return from this function only, so
    // the calling test goes on.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QColor test_tile_colour(int cell)
{
    // The red part grows by 3 per kind: cell 4 gives (22, 100, 60), cell 5 gives (25, 100, 60).
    return QColor(10 + 3 * cell, 100, 60);
}

void write_test_tiles(const QString &folder, int left_out)
{
    QVERIFY(QDir(folder).mkpath(QStringLiteral(".")));
    for (int cell = 0; cell < CELL_TYPE_COUNT; ++cell) {
        // Kinds with no image name are skipped. left_out lets a test see a tile go missing, and
        // the default -1 matches no kind.
        if (!CELL_TO_IMAGE[cell] || cell == left_out)
            continue;
        QImage img(2, 2, QImage::Format_RGB32);
        img.fill(test_tile_colour(cell));
        img.setPixelColor(1, 0, Qt::white);
        QVERIFY(img.save(QDir(folder).filePath(QString::fromLatin1(CELL_TO_IMAGE[cell]))));
    }
}
