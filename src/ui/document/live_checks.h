#pragma once

#include "level_review.h"

#include <QObject>
#include <QTimer>

class LevelDocument;

// Reviews the document's level after it changes: once on the next turn of the
// event loop, however many changes that turn made, so a drag or a load costs
// one review and the change itself nothing.
class LiveChecks : public QObject {
    Q_OBJECT
public:
    explicit LiveChecks(const LevelDocument &document, QObject *parent = nullptr);

    // The review of the level as it stood at the last run.
    const LevelReview &review() const { return _review; }
    // Runs so far; each answers one or more changes.
    int runs() const { return _runs; }
    // Runs now if a run is due, so a caller about to show the findings never
    // shows those of an older level.
    void run_if_due();

signals:
    void reviewed();

private:
    void run();

    const LevelDocument &_document;
    QTimer _next_turn;
    LevelReview _review;
    int _runs = 0;
};
