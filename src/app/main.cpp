#include "first_paint_probe.h"
#include "level_widget.h"
#include "pwkeditor.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    QApplication::setWindowIcon(
        QIcon(level_widget::images_folder() + QStringLiteral("/pwkeditor.png")));
    init_pixmaps();
    PWKEditor editor;
    editor.show();
    editor.start_crash_recovery();
    FirstPaintProbe::watch(&editor);
    return app.exec();
}
