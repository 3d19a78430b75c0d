#pragma once

#include "level_server.h"
#include "offscreen_screen.h"

#include <QColor>
#include <QString>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>

// A real settings store in a temporary folder, opened through prefs. Never the
// user's own: the store's search path is moved before any handle exists.
class TempSettingsStore {
public:
    TempSettingsStore();
    ~TempSettingsStore();
    QString folder() const { return dir_.path(); }
    // The INI file behind the store.
    QString file_path() const;

private:
    QTemporaryDir dir_;
};

// Sets what every test program needs before its QApplication exists: the
// offscreen platform with a large screen unless another platform was chosen,
// the standard paths' test mode, and the event loops the program's own threads run.
void prepare_test_environment();

// A level server on 127.0.0.1 at a port the system picks.
LevelServer::Options loopback_on_a_free_port();

// While one lives, editors made serve as the program does: port 8000 on every
// interface. Elsewhere the harness has them serve on a free loopback port.
class ServeAsTheProgramDoes {
public:
    ServeAsTheProgramDoes();
    ~ServeAsTheProgramDoes();
    ServeAsTheProgramDoes(const ServeAsTheProgramDoes &) = delete;
    ServeAsTheProgramDoes &operator=(const ServeAsTheProgramDoes &) = delete;
};

// Writes bytes to a file, creating folders on the way; fails the test on error.
void write_file(const QString &path, const QByteArray &bytes);
QByteArray read_file(const QString &path);

// Test tiles are 2 × 2 pixels: their kind's own colour, with a white top-right
// pixel, so a tile read into the wrong entry shows, and nearest-neighbour
// scaling shows as a sharp edge in the middle.
QColor test_tile_colour(int cell);
// Writes a test tile into `folder` for every kind that has an image, but `left_out`.
void write_test_tiles(const QString &folder, int left_out = -1);

// Runs a Qt Test class with our environment, on one offscreen screen of
// `width` × `height` pixels (where no other platform is chosen).
#define PWK_TEST_MAIN_ON_SCREEN(TestClass, width, height)                                        \
    int main(int argc, char *argv[])                                                             \
    {                                                                                            \
        use_offscreen_screen(QSize(width, height));                                              \
        prepare_test_environment();                                                              \
        QApplication app(argc, argv);                                                            \
        QApplication::setApplicationName(QStringLiteral("PWKEditor"));                           \
        QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));                         \
        TestClass tc;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                               \
        return QTest::qExec(&tc, argc, argv);                                                    \
    }

// Runs a Qt Test class with our environment, on a screen where every size fits.
#define PWK_TEST_MAIN(TestClass)                                                                   \
    PWK_TEST_MAIN_ON_SCREEN(TestClass, LARGE_OFFSCREEN_SCREEN.width(),                           \
                            LARGE_OFFSCREEN_SCREEN.height())
