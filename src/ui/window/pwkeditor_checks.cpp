// The live checks as the window shows them: their count in the status bar and
// the list of problems, whose rows outline their cells on the canvas.
#include "pwkeditor.h"

#include "level_widget.h"
#include "live_checks.h"
#include "prefs.h"
#include "problems_panel.h"
#include "screen_fitter.h"

#include <QStatusBar>

void PWKEditor::_build_live_checks()
{
    _live_checks = new LiveChecks(*_document, this);
    _status_checks = new ProblemsButton(*_live_checks, statusBar());
    connect(_status_checks, &QToolButton::clicked, this,
            [this] { _run_command([this] { _action_show_problems(); }); });
    // Left open last time: open again.
    if (prefs::get_problems_shown())
        _action_show_problems();
}

void PWKEditor::_action_show_problems()
{
    if (!_problems_panel) {
        _problems_panel = new ProblemsPanel(*_live_checks, this);
        addDockWidget(Qt::BottomDockWidgetArea, _problems_panel);
        connect(_problems_panel, &ProblemsPanel::cells_chosen, this,
                [this](const std::vector<CellPos> &cells) { _level_widget->set_marked_cells(cells); });
        // Chosen, the row has done its work: the tool keys act on the canvas again.
        connect(_problems_panel, &ProblemsPanel::done, this,
                [this] { _level_widget->setFocus(Qt::OtherFocusReason); });
        // The window is as tall as what it holds: it grows by the list and back,
        // once the layout has taken the list in or out.
        connect(_problems_panel, &QDockWidget::visibilityChanged, _screen_fitter,
                [this] { _screen_fitter->fit(); }, Qt::QueuedConnection);
        connect(_problems_panel, &QDockWidget::dockLocationChanged, _screen_fitter,
                [this] { _screen_fitter->fit(); }, Qt::QueuedConnection);
        // Only the designer's own close is remembered, not the window's.
        connect(_problems_panel, &ProblemsPanel::closed, this,
                [] { prefs::set_problems_shown(false); });
    }
    // A change made in this very turn is in the list it opens with.
    _live_checks->run_if_due();
    _problems_panel->open();
    prefs::set_problems_shown(true);
}
