#pragma once

#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>

// Reading image files off the GUI thread: a QImage may be made on any thread,
// a QPixmap only on the GUI thread, so callers turn the results into pixmaps
// themselves.
namespace image_files {

// The image in `path`, or a null image when it cannot be read. Reads what
// QPixmap(path) would: PNG, the format the program ships, is tried first
// without asking the image plugins about the file (asking loads them all);
// anything else gets Qt's usual detection.
QImage read(const QString &path);

// read(path) on the global thread pool.
QFuture<QImage> read_in_background(const QString &path);

// Every file of `paths`, read side by side on the global thread pool while the
// caller goes on; the future's results have the order of `paths`. An image
// with an alpha channel comes premultiplied, the form a pixmap keeps it in:
// converted in place here, so the pixmap takes the pixels as they are,
// without a copy on the GUI thread.
QFuture<QImage> read_all_in_background(const QStringList &paths);

} // namespace image_files
