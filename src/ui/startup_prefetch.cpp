/*
 * Warms the font database and the image reader on QtConcurrent pool threads, returning futures a
 * caller may wait on, so their first use on the UI thread finds that work done.
 */
#include "startup_prefetch.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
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

QFuture<void> prefetch_image_plugins()
{
    return QtConcurrent::run([] {
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QImageReader(&nothing).canRead();
    });
}
