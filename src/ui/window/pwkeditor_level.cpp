// The window's side of the level: checking it before a save, the canvas
// geometry the input handlers share, and loading a level from a file or the cloud.
#include "pwkeditor.h"

#include "canvas_geometry.h"
#include "file_watch.h"
#include "level_file_check.h"
#include "level_status_text.h"
#include "level_text.h"
#include "level_widget.h"
#include "prefs.h"
#include "utf8_text.h"

#include <QFileInfo>

bool PWKEditor::_verify_level()
{
    const LevelCheck check = _document->level().check();
    if (check == LevelCheck::Ok)
        return true;
    emit level_check_failed();
    dialogs().warning(this, QStringLiteral("Invalid Level"), level_check_message(check));
    return false;
}

int PWKEditor::cell_size() const
{
    return _level_widget->_cell_size();
}

std::pair<int, int> PWKEditor::_grid_pos(int mx, int my) const
{
    const CellPos pos = grid_pos(mx, my, cell_size());
    return {pos.col, pos.row};
}

void PWKEditor::_repaint_cell(int col, int row)
{
    _level_widget->repaint_cell(col, row);
}

void PWKEditor::open_file(const QString &path)
{
    const TextFileResult file = read_text_file(path);
    if (!file.ok) {
        dialogs().warning(this, QStringLiteral("Error"), open_error_message(file.error));
        return;
    }
    // One step with the current file, so undoing it brings back the file as well.
    _document->open(file.text, path, QStringLiteral("Open %1").arg(QFileInfo(path).fileName()));
    // The same file opened again is what the watch compares with from now on.
    _file_watch->follow(path);
    prefs::add_to_recent(path);
    // It loaded as any text does; the designer hears that it may not be theirs.
    if (const QString warning = unlike_level_warning(level_text_shape(file.text));
        !warning.isEmpty())
        emit level_file_unlike_a_level(warning);
}

void PWKEditor::open_cloud_level(const QString &level_data)
{
    _document->open(level_data, QString(), QStringLiteral("Open Cloud Level"));
}
