// What the window tells the designer besides the canvas: the status bar (cell under
// the pointer, current tool, a refused save's problem, placement counts, the live
// checks' count, what the device has), the title,
// the palette's tooltips and the keyboard reference.
#include "pwkeditor.h"

#include "canvas_gestures.h"
#include "keyboard_reference.h"
#include "level_checks.h"
#include "level_widget.h"
#include "palette.h"
#include "play_test_status.h"
#include "problems_panel.h"
#include "status_colours.h"
#include "tool_names.h"

#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolTip>

#include <cmath>

namespace {

const QString APP_TITLE = QStringLiteral("Plumwick Level Editor");

} // namespace

void PWKEditor::_build_feedback()
{
    QStatusBar *bar = statusBar();
    // The window has a fixed size: a grip would promise a resize that never comes.
    bar->setSizeGripEnabled(false);

    _status_cell = new QLabel(bar);
    // Wide enough for "57, 17", so the labels after it do not shift as the pointer moves.
    _status_cell->setMinimumWidth(_status_cell->fontMetrics().horizontalAdvance(
                                      QStringLiteral("57, 17")) + 8);
    _status_tool = new QLabel(bar);
    _status_problem = new QLabel(bar);
    QPalette warning_palette = _status_problem->palette();
    warning_palette.setColor(QPalette::WindowText, negative_colour(warning_palette));
    _status_problem->setPalette(warning_palette);
    // Takes what room is left and clips a long text rather than widen the window.
    _status_problem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _status_counts = new QLabel(bar);
    _status_counts->setToolTip(QStringLiteral(
        "Placed and allowed. Moving pieces are moving bricks, moving candies and 4x multipliers."));
    bar->addWidget(_status_cell);
    bar->addWidget(_status_tool);
    bar->addWidget(_status_problem, 1);
    bar->addPermanentWidget(_status_counts);
    _build_live_checks();
    bar->addPermanentWidget(_status_checks);
    bar->addPermanentWidget(_status_play_test);

    // Hovering reports the cell without a button held; the drag handler still
    // ignores such moves.
    _level_widget->setMouseTracking(true);

    connect(_document.get(), &LevelDocument::level_changed, this, [this] {
        _update_status_counts();
        _clear_level_problem();
    });
    connect(_document.get(), &LevelDocument::saved_changed, this, [this] { _update_title(); });
    connect(_document.get(), &LevelDocument::current_file_changed, this,
            [this] { _update_title(); });
    connect(this, &PWKEditor::level_check_failed, this, [this] { _show_level_problem(); });

    _update_status_tool();
    _update_status_counts();
}

void PWKEditor::_update_title()
{
    if (_current_file.isEmpty()) {
        setWindowTitle(APP_TITLE);
        setWindowModified(false);
        return;
    }
    // A literal "[*]" in a file name is doubled, or Qt would take it for the marker.
    QString name = QFileInfo(_current_file).fileName();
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
    _status_counts->setText(QStringLiteral("Bunnies %1/%2 \u00b7 Crates %3/%4 \u00b7 Moving %5/%6")
                                .arg(_bunny_count)
                                .arg(MAX_BUNNIES)
                                .arg(_crate_count)
                                .arg(MAX_CRATES)
                                .arg(_moving_count)
                                .arg(MAX_MOVING_BRICKS));
}

void PWKEditor::_on_hover(QMouseEvent *event)
{
    const QPointF pos = event->position();
    const int cs = cell_size();
    QString text;
    if (pos.x() >= 0 && pos.y() >= 0 && pos.x() <= GRID_WIDTH * cs && pos.y() <= GRID_HEIGHT * cs) {
        const auto [col, row] = _grid_pos(int(pos.x()), int(pos.y()));
        text = QStringLiteral("%1, %2").arg(col).arg(row);
    }
    // QLabel repaints itself only when its text really changes.
    _status_cell->setText(text);
    _gestures->hover(!text.isEmpty(), event->modifiers());
}

void PWKEditor::_on_pointer_left()
{
    _status_cell->clear();
    _gestures->hover(false, {});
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
    _status_problem->setToolTip(problem.summary);
    _level_widget->set_marked_cells(problem.cells);
}

void PWKEditor::_clear_level_problem()
{
    if (_status_problem && !_status_problem->text().isEmpty()) {
        _status_problem->clear();
        _status_problem->setToolTip(QString());
    }
    _level_widget->set_marked_cells({});
}

void PWKEditor::_action_keyboard_shortcuts()
{
    // Built on demand: start-up pays nothing for it.
    KeyboardReferenceDialog dialog(menuBar(), this);
    dialogs().exec(dialog);
}
