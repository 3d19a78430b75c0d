#pragma once

#include "offscreen_screen.h"
#include "platform.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Benchmarks run offscreen, on a screen where every cell size fits, against a
// settings store of their own, never the user's.
#define PWK_BENCH_MAIN(BenchClass)                                                               \
    int main(int argc, char *argv[])                                                             \
    {                                                                                            \
        use_offscreen_screen(LARGE_OFFSCREEN_SCREEN);                                            \
        use_plain_event_loops_in_threads();                                                      \
        QStandardPaths::setTestModeEnabled(true);                                                \
        QTemporaryDir store;                                                                     \
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());         \
        QApplication app(argc, argv);                                                            \
        QApplication::setApplicationName(QStringLiteral("PWKEditor"));                           \
        QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));                         \
        BenchClass bc;                                                                           \
        return QTest::qExec(&bc, argc, argv);                                                    \
    }
