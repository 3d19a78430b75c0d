#include "recovery_controller.h"

#include "dialog_seam.h"
#include "level_document.h"

#include <QDir>
#include <QEvent>
#include <QScopeGuard>
#include <QWidget>

namespace {

// Runs a job once the window has painted its first frame, so looking for
// copies never delays it.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget *window, std::function<void()> job)
        : QObject(window), _job(std::move(job))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, std::move(_job));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> _job;
};

QString recovery_question(const RecoverySnapshot &snapshot)
{
    const QString level = snapshot.current_file.isEmpty()
                              ? QStringLiteral("an untitled level")
                              : QStringLiteral("\"%1\"").arg(
                                    QDir::toNativeSeparators(snapshot.current_file));
    return QStringLiteral("Unsaved changes to %1 were left behind when the editor last stopped "
                          "(last changed %2).\n\nRecover them?")
        .arg(level, snapshot.changed.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

} // namespace

RecoveryController::RecoveryController(LevelDocument &document, QWidget &window,
                                       std::function<DialogSeam &()> dialogs)
    : _document(document), _window(window), _dialogs(std::move(dialogs))
{
    _timer.setSingleShot(true);
    _timer.setInterval(DELAY_MS);
    connect(&_timer, &QTimer::timeout, this, &RecoveryController::write);
}

RecoveryController::~RecoveryController() = default;

void RecoveryController::start(const QString &folder)
{
    if (_started)
        return;
    _started = true;
    _folder = folder.isEmpty() ? recovery::default_folder() : folder;
    _writer = std::make_unique<RecoveryWriter>(_folder);
    connect(&_document, &LevelDocument::level_changed, this, &RecoveryController::level_changed);
    connect(&_document, &LevelDocument::saved_changed, this, &RecoveryController::saved_changed);
    if (!_document.saved())
        saved_changed(false);
    // Queued behind the fresh level, which a recovered one must replace, not precede.
    _offer_pending = true;
    if (_window.isVisible())
        new AfterFirstPaint(&_window, [this] { offer(); });
    else
        QTimer::singleShot(0, this, &RecoveryController::offer);
}

void RecoveryController::after_start_up(std::function<void()> job)
{
    if (_offer_pending)
        _after_offer.push_back(std::move(job));
    else
        QTimer::singleShot(0, &_window, std::move(job));
}

void RecoveryController::offer()
{
    // What waited for the offer runs once it is over, however it ends.
    const auto run_waiting = qScopeGuard([this] {
        _offer_pending = false;
        std::vector<std::function<void()>> jobs = std::exchange(_after_offer, {});
        for (const auto &job : jobs)
            job();
    });
    if (!_writer)
        return;
    std::vector<recovery::Orphan> orphans = recovery::take_orphans(_folder);
    if (orphans.empty())
        return;
    recovery::Orphan offered = std::move(orphans.front());
    // The older ones stay for the next start, free for another editor meanwhile.
    orphans.clear();
    const auto answer = _dialogs().question(&_window, QStringLiteral("Recover Level"),
                                            recovery_question(offered.snapshot),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        // Not what its file holds: unsaved, before and after any undo and redo.
        _document.open(offered.snapshot.level_text, offered.snapshot.current_file,
                       QStringLiteral("Load Level"), true);
        _changed_at = offered.snapshot.changed;
        // Our own copy is on disk before the old one goes.
        _timer.stop();
        write();
        _writer->wait();
    }
    offered.remove();
}

void RecoveryController::level_changed()
{
    if (!_writer || _document.saved())
        return;
    _changed_at = QDateTime::currentDateTimeUtc();
    _timer.start();
}

void RecoveryController::saved_changed(bool saved)
{
    if (!_writer)
        return;
    if (saved) {
        _timer.stop();
        _writer->discard();
        return;
    }
    _changed_at = QDateTime::currentDateTimeUtc();
    _timer.start();
}

void RecoveryController::write()
{
    if (!_writer || _document.saved())
        return;
    // A drag is one change: it is written once the button is up.
    if (_document.stroke().active) {
        _timer.start();
        return;
    }
    RecoverySnapshot snapshot;
    snapshot.level_text = _document.level().text();
    snapshot.current_file = _document.current_file();
    snapshot.changed = _changed_at;
    _writer->write(snapshot);
}

void RecoveryController::end()
{
    _timer.stop();
    // Discards the copy and waits until it is gone.
    _writer.reset();
}
