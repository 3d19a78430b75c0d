#pragma once

#include "recovery_file.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class DialogSeam;
class LevelDocument;
class QWidget;

// Crash recovery for one window's document. While the level is unsaved, a
// copy of it is kept in a folder (by default the data folder's "recovery"),
// written a little after the last change; a copy left by an editor that did
// not end normally is offered back once the window's first frame is painted.
class RecoveryController : public QObject {
    Q_OBJECT
public:
    static constexpr int DELAY_MS = 2000;

    // `dialogs` is asked for the seam each time, so a window may replace it.
    RecoveryController(LevelDocument &document, QWidget &window,
                       std::function<DialogSeam &()> dialogs);
    ~RecoveryController() override;

    // Turns it on, once.
    void start(const QString &folder = QString());
    // Runs `job` once start-up is over: after the offer when recovery is on,
    // else on the next turn of the event loop.
    void after_start_up(std::function<void()> job);
    // Offers the newest orphaned copy; the others wait for the next start.
    void offer();
    // The window closes normally: the copy is discarded, and gone on return.
    void end();

    // Writes the copy now, as the timer does a little after the last change.
    void write();
    // Null until started and after the end.
    RecoveryWriter *writer() const { return _writer.get(); }

private:
    void level_changed();
    void saved_changed(bool saved);

    LevelDocument &_document;
    QWidget &_window;
    std::function<DialogSeam &()> _dialogs;
    QString _folder;
    std::unique_ptr<RecoveryWriter> _writer;
    QTimer _timer;
    QDateTime _changed_at;
    std::vector<std::function<void()>> _after_offer;
    bool _offer_pending = false;
    bool _started = false;
};
