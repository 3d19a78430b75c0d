#include "image_files.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

namespace image_files {

QImage read(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QImageReader png(&file, QByteArrayLiteral("png"));
        png.setAutoDetectImageFormat(false);
        // A PNG signature settles it, as it would for Qt's own detection.
        if (png.canRead())
            return png.read();
    }
    // Not a PNG, or not there: what QPixmap(path) does, which gives up on a
    // name with a suffix that is not there, and otherwise leaves it to Qt's
    // detection by content and by other extensions.
    const QFileInfo info(path);
    if (!info.completeSuffix().isEmpty() && !info.exists())
        return QImage();
    return QImageReader(path).read();
}

QFuture<QImage> read_in_background(const QString &path)
{
    return QtConcurrent::run(&image_files::read, path);
}

QFuture<QImage> read_all_in_background(const QStringList &paths)
{
    return QtConcurrent::mapped(paths, [](const QString &path) {
        QImage image = read(path);
        if (image.format() == QImage::Format_ARGB32)
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
        return image;
    });
}

} // namespace image_files
