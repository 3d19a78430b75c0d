#pragma once

#include "canvas_geometry.h"
#include "level_review.h"

#include <QDialog>
#include <QToolButton>

#include <vector>

class LiveChecks;
class QLabel;
class QListWidget;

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
// checks last found them, a small window beside the canvas that stays open
// while the designer edits. Activating a row asks for its cells to be outlined.
class ProblemsPanel : public QDialog {
    Q_OBJECT
public:
    explicit ProblemsPanel(const LiveChecks &checks, QWidget *parent = nullptr);

    QListWidget *list() const { return _list; }
    QLabel *summary() const { return _summary; }

signals:
    // The cells of the row chosen; none for a finding without cells.
    void cells_chosen(const std::vector<CellPos> &cells);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill(const LevelReview &review);
    void choose(int row);

    const LiveChecks &_checks;
    QLabel *_summary = nullptr;
    QListWidget *_list = nullptr;
    std::vector<LevelFinding> _findings;
};
