#include "first_paint_probe.h"
#include "image_files.h"
#include "level_widget.h"
#include "pwkeditor.h"
#include "startup_prefetch.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    QFuture<void> fonts = prefetch_font_database();
    QFuture<void> plugins = prefetch_image_plugins();
    QFuture<QImage> icon = image_files::read_in_background(
        level_widget::images_folder() + QStringLiteral("/pwkeditor.png"));
    init_pixmaps();
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.takeResult())));
    PWKEditor editor;
    editor.show();
    FirstPaintProbe::watch(&editor);
    const int code = app.exec();
    fonts.waitForFinished();
    plugins.waitForFinished();
    return code;
}
