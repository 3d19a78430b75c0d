#pragma once

#include "canvas_geometry.h"
#include "level_review.h"

#include <QDockWidget>
#include <QToolButton>

#include <vector>

class LiveChecks;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The status bar's count of problems and warnings ("No problems", "2 problems,
// 1 warning"), red while Save would refuse the level. Clicking it is the same
// as Edit › Show Problems.
class ProblemsButton : public QToolButton {
    Q_OBJECT
public:
    explicit ProblemsButton(const LiveChecks &checks, QWidget *parent = nullptr);

private:
    void update_from(const LevelReview &review);
};

// Edit › Show Problems: every problem and warning of the level as the live
// checks last found them, each with how to mend it, in a dock under the
// canvas that never covers the grid and stays while the designer edits.
// Choosing a row asks for its cells to be outlined; a click or Enter on it
// also hands the keyboard back, so the next tool key acts on the canvas.
class ProblemsPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit ProblemsPanel(const LiveChecks &checks, QWidget *parent = nullptr);

    // Column 0 the finding, column 1 how to mend it.
    QTreeWidget *list() const { return _list; }
    QLabel *summary() const { return _summary; }
    // Shows it with the findings of the last review, in a window not yet shown too.
    void open();

signals:
    // The cells of the row chosen; none for a finding without cells.
    void cells_chosen(const std::vector<CellPos> &cells);
    // A row was clicked or activated: the designer is done with the list.
    void done();
    // Closed with its own button.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fill(const LevelReview &review);
    void choose(QTreeWidgetItem *item);

    const LiveChecks &_checks;
    QLabel *_summary = nullptr;
    QTreeWidget *_list = nullptr;
    std::vector<LevelFinding> _findings;
};
