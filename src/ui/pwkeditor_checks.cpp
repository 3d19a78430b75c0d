// The live checks as the window shows them: their count in the status bar and
// the list of problems, whose rows outline their cells on the canvas.
#include "pwkeditor.h"

#include "level_widget.h"
#include "live_checks.h"
#include "problems_panel.h"

#include <QStatusBar>

void PWKEditor::_build_live_checks()
{
    _live_checks = new LiveChecks(*_document, this);
    _status_checks = new ProblemsButton(*_live_checks, statusBar());
    connect(_status_checks, &QToolButton::clicked, this,
            [this] { _run_command([this] { _action_show_problems(); }); });
}

void PWKEditor::_action_show_problems()
{
    if (!_problems_panel) {
        _problems_panel = new ProblemsPanel(*_live_checks, this);
        connect(_problems_panel, &ProblemsPanel::cells_chosen, this,
                [this](const std::vector<CellPos> &cells) { _level_widget->set_marked_cells(cells); });
    }
    // A change made in this very turn is in the list it opens with.
    _live_checks->run_if_due();
    _problems_panel->show();
    _problems_panel->raise();
    _problems_panel->activateWindow();
}
