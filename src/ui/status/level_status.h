#pragma once

#include "status_lines.h"

#include <QLabel>
#include <QWidget>

#include <array>

// The status bar's account of the level, beside the cell and the tool.

// "Width 29 · Timer 3:00 · Bonus 100" in the link colour, for it can be
// double-clicked: that asks for the level limits dialog.
class LevelLimitsItem : public StatusText {
    Q_OBJECT
public:
    explicit LevelLimitsItem(QWidget *parent = nullptr);
    void show_limits(int width, int minutes, int seconds, int bonus);

signals:
    void activated();
};

// The placement counters against their limits, "Bunnies 3/50 · Crates 0/50 ·
// Moving 100/100"; a counter at its limit, or above it (a loaded level may
// hold more), is red: nothing more of its kind can be placed.
class PlacementCounters : public QWidget {
    Q_OBJECT
public:
    explicit PlacementCounters(QWidget *parent = nullptr);
    void show_counts(int bunnies, int crates, int moving);

    // As it reads, separators included.
    QString text() const;
    // The room the widest counts take, so the items beside it never move.
    QSize sizeHint() const override;
    enum Counter { Bunnies, Crates, Moving };
    const QLabel *counter(Counter which) const { return _counters[which]; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void colour_counters();

    std::array<QLabel *, 3> _counters{};
    std::array<bool, 3> _at_limit{};
    int _room = 0;
};
