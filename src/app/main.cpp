#include "command_line.h"
#include "first_paint_probe.h"
#include "image_files.h"
#include "level_widget.h"
#include "platform.h"
#include "pwkeditor.h"
#include "startup_prefetch.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    use_plain_event_loops_in_threads();
    QApplication::setApplicationName(QStringLiteral("PWKEditor"));
    QApplication::setOrganizationName(QStringLiteral("Harrowmoor"));
    // --check, --render, --help and --version: no window, no display needed.
    if (const std::optional<int> status = run_command_line(argc, argv))
        return *status;
    if (const std::optional<int> status = refuse_without_display(argc, argv))
        return *status;

    QApplication app(argc, argv);
    QString file;
    if (const std::optional<int> status = refuse_unknown_options(QApplication::arguments(), &file))
        return *status;
    // Fonts, tiles and icon are read on other threads while the window is
    // built, once the level server listens: started earlier, they would hold
    // up the server's thread on a machine with few processors.
    QFuture<void> fonts;
    QFuture<QImage> icon;
    PWKEditor editor([&] {
        fonts = prefetch_font_database();
        start_loading_pixmaps();
        icon = image_files::read_in_background(level_widget::images_folder()
                                               + QStringLiteral("/pwkeditor.png"));
    });
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.takeResult())));
    editor.show();
    editor.start_crash_recovery();
    // After the fresh level and any recovered one, as if chosen with Open.
    if (!file.isEmpty())
        editor.open_file_from_outside(file, arguments_not_text(argc, argv).contains(file)
                                                ? FileName::NotText
                                                : FileName::Text);
    FirstPaintProbe::watch(&editor);
    const int code = app.exec();
    fonts.waitForFinished();
    return code;
}
