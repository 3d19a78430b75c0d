#include "startup_prefetch.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>

QFuture<void> prefetch_font_database()
{
    const QString family = QGuiApplication::font().family();
    // Every QFontDatabase function is thread-safe and fills the database first.
    return QtConcurrent::run([family] {
        QFontDatabase::families();
        QFontDatabase::styles(family);
    });
}
