#include "command_line.h"
#include "first_paint_probe.h"
#include "level_widget.h"
#include "pwkeditor.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    // --check, --render, --help and --version: no window, no display needed.
    if (const std::optional<int> status = run_command_line(argc, argv))
        return *status;

    QApplication app(argc, argv);
    if (const std::optional<int> status = refuse_unknown_options(QApplication::arguments()))
        return *status;
    QApplication::setWindowIcon(
        QIcon(level_widget::images_folder() + QStringLiteral("/pwkeditor.png")));
    init_pixmaps();
    PWKEditor editor;
    editor.show();
    editor.start_crash_recovery();
    FirstPaintProbe::watch(&editor);
    return app.exec();
}
