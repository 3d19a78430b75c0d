// What the window tells the designer besides the canvas: the status bar (cell under
// the pointer, current tool, a refused save's problem, placement counts, the live
// checks' count, what the device has), the title,
// the palette's tooltips and the keyboard reference.
#include "pwkeditor.h"

#include "canvas_gestures.h"
#include "keyboard_reference.h"
#include "level_checks.h"
#include "level_status.h"
#include "level_widget.h"
#include "palette.h"
#include "play_test_status.h"
#include "problems_panel.h"
#include "screen_fitter.h"
#include "status_colours.h"
#include "status_lines.h"
#include "tool_names.h"

#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolTip>

namespace {

const QString APP_TITLE = QStringLiteral("Plumwick Level Editor");

// The widest caption a tool can have, so the tool's item keeps one width.
QString widest_tool_caption(const QFontMetrics &metrics)
{
    QString widest;
    for (int tool = 0; tool < PALETTE_SIZE; ++tool) {
        const QString caption = tool_caption(CellType(tool));
        if (metrics.horizontalAdvance(caption) > metrics.horizontalAdvance(widest))
            widest = caption;
    }
    return widest;
}

} // namespace

void PWKEditor::_build_feedback()
{
    _status_lines = new StatusLines(this);
    setStatusBar(_status_lines);
    StatusLines *bar = _status_lines;

    _status_cell = new StatusText(bar);
    // Room for "57, 17", so the items after it do not shift as the pointer moves.
    _status_cell->keep_room_for(QStringLiteral("57, 17"));
    _status_cell->setToolTip(QStringLiteral("The cell under the pointer: column, row, counted "
                                            "from 0 at the top left."));
    _status_tool = new StatusText(bar);
    _status_tool->keep_room_for(widest_tool_caption(_status_tool->fontMetrics()));
    _status_tool->setToolTip(QStringLiteral("The tool a click puts, and its key. Double-click "
                                            "for Help \u203a Keyboard Shortcuts."));
    connect(_status_tool, &StatusText::double_clicked, this,
            [this] { _run_command([this] { _action_keyboard_shortcuts(); }); });
    _status_problem = new StatusText(bar);
    QPalette warning_palette = _status_problem->palette();
    warning_palette.setColor(QPalette::WindowText, negative_colour(warning_palette));
    _status_problem->setPalette(warning_palette);
    _status_problem->setToolTip(QStringLiteral("What Save refused, or what was odd about the "
                                               "file opened; it goes with the next change."));
    _status_size = new StatusText(bar);
    _status_size->setToolTip(QStringLiteral("The size chosen in the Size menu does not fit this "
                                            "screen; a larger screen brings it back."));
    _status_counts = new PlacementCounters(bar);
    _status_level = new LevelLimitsItem(bar);
    bar->add_item(_status_cell);
    bar->add_item(_status_tool);
    bar->add_note(_status_problem, 1);
    bar->add_lasting_note(_status_size);
    bar->add_right_item(_status_counts);
    bar->add_right_item(_status_level);
    // The same command as the Edit menu's entry, queued behind a cloud request like it.
    connect(_status_level, &LevelLimitsItem::activated, this,
            [this] { _edit_width_action->trigger(); });
    _build_live_checks();
    bar->add_right_item(_status_checks);
    bar->add_right_item(_status_play_test);
    connect(_status_play_test, &StatusText::double_clicked, this,
            [this] { _run_command([this] { _action_testing_help(); }); });

    // Hovering reports the cell without a button held; the drag handler still
    // ignores such moves.
    _level_widget->setMouseTracking(true);
    // QLabel repaints itself only when its text really changes.
    connect(_level_widget, &LevelWidget::hovered, _status_cell, [this](std::optional<CellPos> cell) {
        _status_cell->setText(cell ? QStringLiteral("%1, %2").arg(cell->col).arg(cell->row)
                                   : QString());
    });

    connect(_document.get(), &LevelDocument::level_changed, this, [this] {
        _update_status_counts();
        _clear_level_problem();
    });
    connect(_document.get(), &LevelDocument::saved_changed, this, [this] { _update_title(); });
    connect(_document.get(), &LevelDocument::current_file_changed, this,
            [this] { _update_title(); });
    connect(this, &PWKEditor::level_check_failed, this, [this] { _show_level_problem(); });
    connect(this, &PWKEditor::level_file_unlike_a_level, this,
            [this](const QString &warning) { _status_problem->setText(warning); });
    // Said for as long as it holds: the Size menu keeps the size chosen checked.
    connect(_screen_fitter, &ScreenFitter::reduced, _status_size, &QLabel::setText);
    connect(_screen_fitter, &ScreenFitter::restored, _status_size, &QLabel::clear);

    _update_status_tool();
    _update_status_counts();
}

void PWKEditor::_update_title()
{
    // A level with no file and nothing to lose has the plain title; one with
    // changes is named, so the asterisk has a name to stand after.
    if (_current_file.isEmpty() && _saved) {
        setWindowTitle(APP_TITLE);
        setWindowModified(false);
        return;
    }
    // A literal "[*]" in a file name is doubled, or Qt would take it for the marker.
    QString name = _current_file.isEmpty() ? QStringLiteral("Untitled")
                                           : QFileInfo(_current_file).fileName();
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(name + QStringLiteral("[*] \u2013 ") + APP_TITLE);
    setWindowModified(!_saved);
}

void PWKEditor::_update_status_tool()
{
    if (_status_tool)
        _status_tool->setText(tool_caption(current_cell_type));
}

void PWKEditor::_update_status_counts()
{
    if (!_status_counts)
        return;
    _status_counts->show_counts(_bunny_count, _crate_count, _moving_count);
    _status_level->show_limits(level_width, bonus_timer_minutes, bonus_timer_seconds,
                               survival_bonus);
}

void PWKEditor::_show_note(const QString &text, int milliseconds)
{
    statusBar()->showMessage(text, milliseconds);
}

void PWKEditor::_on_tooltip(QHelpEvent *event)
{
    const int cs = cell_size();
    const int index = palette_index_at(event->pos().x(), event->pos().y(), cs);
    if (event->pos().y() <= GRID_HEIGHT * cs || index < 0) {
        QToolTip::hideText();
        event->ignore();
        return;
    }
    // Tied to the tile's rectangle, so moving onto the next tile replaces the text.
    QToolTip::showText(event->globalPos(), tool_caption(CellType(index)), _level_widget,
                       palette_tile_rect(index, cs));
}

void PWKEditor::_show_level_problem()
{
    _clear_level_problem();
    const LevelProblem problem = _document->level().first_problem();
    _status_problem->setText(problem.summary);
    _level_widget->set_marked_cells(problem.cells);
}

void PWKEditor::_clear_level_problem()
{
    if (_status_problem && !_status_problem->text().isEmpty())
        _status_problem->clear();
    _level_widget->set_marked_cells({});
}

void PWKEditor::_action_keyboard_shortcuts()
{
    // Built on demand: start-up pays nothing for it.
    KeyboardReferenceDialog dialog(menuBar(), this);
    dialogs().exec(dialog);
}
