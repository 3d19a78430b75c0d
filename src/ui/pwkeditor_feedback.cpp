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

// A status bar hides its other items for a message only while it is visible:
// a message given before the window shows would be drawn over them. This
// gives it once the bar has shown.
class MessageWhenShown : public QObject {
public:
    MessageWhenShown(QStatusBar *bar, const QString &text, int milliseconds)
        : QObject(bar), _text(text), _milliseconds(milliseconds)
    {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            auto *bar = static_cast<QStatusBar *>(watched);
            // The same text again would be taken as no change at all.
            if (bar->currentMessage() == _text) {
                bar->clearMessage();
                bar->showMessage(_text, _milliseconds);
            }
            deleteLater();
        }
        return false;
    }

private:
    QString _text;
    int _milliseconds;
};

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
    _status_counts = new PlacementCounters(bar);
    _status_level = new LevelLimitsItem(bar);
    bar->addWidget(_status_cell);
    bar->addWidget(_status_tool);
    bar->addWidget(_status_problem, 1);
    bar->addPermanentWidget(_status_counts);
    bar->addPermanentWidget(_status_level);
    // The same command as the Edit menu's entry, queued behind a cloud request like it.
    connect(_status_level, &LevelLimitsItem::activated, this,
            [this] { _edit_width_action->trigger(); });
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
    connect(this, &PWKEditor::level_file_unlike_a_level, this, [this](const QString &warning) {
        _status_problem->setText(warning);
        _status_problem->setToolTip(warning);
    });
    // Beside the shapes' own reports, for as long.
    connect(_document.get(), &LevelDocument::placement_refused, this,
            [this](CellType kind, int placed, int wanted) {
                _gestures->report(PlacementTally{kind, placed, wanted});
            });
    connect(_screen_fitter, &ScreenFitter::reduced, this,
            [this](const QString &message) { _show_note(message, 10000); });
    connect(_screen_fitter, &ScreenFitter::restored, this, [this] {
        if (statusBar()->currentMessage() == _screen_fitter->last_message())
            statusBar()->clearMessage();
    });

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
    _status_counts->show_counts(_bunny_count, _crate_count, _moving_count);
    _status_level->show_limits(level_width, bonus_timer_minutes, bonus_timer_seconds,
                               survival_bonus);
}

void PWKEditor::_show_note(const QString &text, int milliseconds)
{
    QStatusBar *bar = statusBar();
    // Kept for tests and readers of the bar, and given again once it shows.
    bar->showMessage(text, milliseconds);
    if (!bar->isVisible())
        new MessageWhenShown(bar, text, milliseconds);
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
