// Play from Here: the device starts the level at the cell the designer points
// at, while the level being edited keeps its bear where it stands.
#include "pwkeditor.h"

#include "level_widget.h"
#include "play_start_choice.h"
#include "play_test_status.h"
#include "status_colours.h"
#include "status_lines.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace {

constexpr int NOTE_MS = 5000;

QString shortcut_text(const QAction *action)
{
    return action->shortcut().toString(QKeySequence::NativeText);
}

} // namespace

void PWKEditor::_build_play_start_actions(QMenu *edit)
{
    edit->addSeparator();
    _play_here_action = _add_action(edit, QStringLiteral("Play from Here"),
                                    [this] { _action_play_from_here(); }, QStringLiteral("Ctrl+T"));
    _play_from_start_action =
        _add_action(edit, QStringLiteral("Play from the Start"),
                    [this] { _action_play_from_the_start(); }, QStringLiteral("Ctrl+Shift+T"));
    _play_from_start_action->setEnabled(false);
}

void PWKEditor::_build_play_start_feedback()
{
    _status_play_start = new StatusText(_status_lines);
    _status_play_start->hide();
    // On the line of notes, where it reads whole, and stays while a message shows.
    _status_lines->add_lasting_note(_status_play_start);
    _status_play_test->show();
    _status_play_test->follow_play_start(*_play_start);

    _play_start_note_timer = new QTimer(this);
    _play_start_note_timer->setSingleShot(true);
    _play_start_note_timer->setInterval(NOTE_MS);
    connect(_play_start_note_timer, &QTimer::timeout, this, [this] { _show_play_start(); });
    // Keeps the cell the pointer is over on the grid, and keeps it once the
    // pointer has gone to the menu bar or the palette: the menu entry is
    // chosen with the pointer elsewhere. The grid is the one the status bar's
    // position reads: the cover beyond the width included, so a cell there is
    // refused rather than passed over.
    connect(_level_widget, &LevelWidget::hovered, this, [this](std::optional<CellPos> cell) {
        if (cell)
            _pointer_cell = cell;
    });
    connect(_level_widget, &LevelWidget::grid_pressed, this, [this](const CanvasHit &hit) {
        if (hit.on_grid)
            _pointer_cell = hit.cell;
    });
    connect(_play_start.get(), &PlayStartChoice::changed, this, [this] { _show_play_start(); });
    // The cell was chosen in the level that was there: another level starts
    // from its own bear.
    connect(_document.get(), &LevelDocument::level_replaced, this, [this] {
        if (!_play_start->cell())
            return;
        _play_start->end();
        _note_play_start(QStringLiteral("Device plays from the start again: another level is open"),
                         false);
    });
}

void PWKEditor::_action_play_from_here()
{
    if (!_pointer_cell) {
        _note_play_start(QStringLiteral("Play from Here: point at a cell first"), true);
        return;
    }
    const PlayStartFault fault = _play_start->choose(*_pointer_cell);
    if (fault != PlayStartFault::None)
        _note_play_start(play_start_refusal(*_pointer_cell, fault), true);
}

void PWKEditor::_action_play_from_the_start()
{
    _play_start->end();
}

void PWKEditor::_note_play_start(const QString &text, bool refused)
{
    _status_play_start->setText(text);
    QPalette colours = _status_lines->palette();
    if (refused)
        colours.setColor(QPalette::WindowText, negative_colour(colours));
    _status_play_start->setPalette(colours);
    // Whole, should a crowded bar cut the item short.
    _status_play_start->setToolTip(text);
    _status_play_start->show();
    _play_start_note_timer->start();
}

void PWKEditor::_show_play_start()
{
    _play_start_note_timer->stop();
    const std::optional<CellPos> &cell = _play_start->cell();
    _play_from_start_action->setEnabled(cell.has_value());
    _level_widget->set_play_start(cell, _play_start->in_force().has_value());
    if (!cell) {
        _status_play_start->hide();
        _status_play_start->clear();
        return;
    }
    const PlayStartFault fault = _play_start->fault();
    _status_play_start->setText(play_start_status(*cell, fault));
    QPalette colours = _status_lines->palette();
    if (fault != PlayStartFault::None)
        colours.setColor(QPalette::WindowText, negative_colour(colours));
    _status_play_start->setPalette(colours);
    _status_play_start->setToolTip(
        _status_play_start->text() + QStringLiteral(".\n")
        + (fault == PlayStartFault::None
               ? QStringLiteral("The device gets the level with the bear in this cell when it "
                                "next fetches it; the level itself keeps the bear where it is. "
                                "%1 goes back to the bear.")
               : QStringLiteral("The device gets the level as it is until the cell fits the "
                                "level again. %1 goes back to the bear."))
              .arg(shortcut_text(_play_from_start_action)));
    _status_play_start->show();
}

QString PWKEditor::_play_start_help() const
{
    QString text = QStringLiteral("To start the level somewhere else, point at a cell and press %1 "
                                  "(Edit \u203a Play from Here); %2 goes back to the bear.")
                       .arg(shortcut_text(_play_here_action),
                            shortcut_text(_play_from_start_action));
    if (const std::optional<CellPos> &cell = _play_start->cell())
        text += QStringLiteral("\n") + play_start_status(*cell, _play_start->fault()) + u'.';
    return text;
}
