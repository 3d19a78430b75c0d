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
    init_pixmaps();
    // Read while the window is built; it is in place before the window shows.
    QFuture<QImage> icon = image_files::read_in_background(
        level_widget::images_folder() + QStringLiteral("/pwkeditor.png"));
    PWKEditor editor;
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.takeResult())));
    editor.show();
    FirstPaintProbe::watch(&editor);
    const int code = app.exec();
    fonts.waitForFinished();
    return code;
}
