#pragma once

#include "test_support.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Benchmarks run as the tests do (offscreen, on a screen where every cell size
// fits, serving on a free loopback port), against a settings store of their
// own, never the user's.
#define PWK_BENCH_MAIN(BenchClass)                                                               \
    int main(int argc, char *argv[])                                                             \
    {                                                                                            \
        prepare_test_environment();                                                              \
        QTemporaryDir store;                                                                     \
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());         \
        QApplication app(argc, argv);                                                            \
        QApplication::setApplicationName(QStringLiteral("PWKEditor"));                           \
        QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));                         \
        BenchClass bc;                                                                           \
        return QTest::qExec(&bc, argc, argv);                                                    \
    }
