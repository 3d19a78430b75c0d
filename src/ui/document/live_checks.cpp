#include "live_checks.h"

#include "level_document.h"

LiveChecks::LiveChecks(const LevelDocument &document, QObject *parent)
    : QObject(parent), _document(document)
{
    _next_turn.setSingleShot(true);
    _next_turn.setInterval(0);
    connect(&_next_turn, &QTimer::timeout, this, &LiveChecks::run);
    // A change while a run is due adds nothing: the run reads the level as it is then.
    connect(&document, &LevelDocument::level_changed, this, [this] {
        if (!_next_turn.isActive())
            _next_turn.start();
    });
    _next_turn.start();
}

void LiveChecks::run_if_due()
{
    if (_next_turn.isActive())
        run();
}

void LiveChecks::run()
{
    _next_turn.stop();
    // The GUI thread is the level's only writer: reading it here needs no lock.
    _review = review_level(_document.level().grid());
    ++_runs;
    emit reviewed();
}
