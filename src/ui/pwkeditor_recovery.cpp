// Crash recovery: a copy of the unsaved level kept beside the running editor,
// and the offer to bring back a copy whose editor did not end normally.
#include "pwkeditor.h"

#include "recovery_file.h"

#include <QDir>
#include <QEvent>
#include <QScopeGuard>
#include <QTimer>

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

void PWKEditor::start_crash_recovery(const QString &folder)
{
    if (_recovery_timer)
        return;
    _recovery_folder = folder.isEmpty() ? recovery::default_folder() : folder;
    _recovery_writer = std::make_unique<RecoveryWriter>(_recovery_folder);
    _recovery_timer = new QTimer(this);
    _recovery_timer->setSingleShot(true);
    _recovery_timer->setInterval(RECOVERY_DELAY_MS);
    connect(_recovery_timer, &QTimer::timeout, this, &PWKEditor::_write_recovery);
    connect(_document.get(), &LevelDocument::level_changed, this,
            &PWKEditor::_recovery_level_changed);
    connect(_document.get(), &LevelDocument::saved_changed, this,
            &PWKEditor::_recovery_saved_changed);
    if (!_saved)
        _recovery_saved_changed(false);
    // Queued behind the fresh level, which a recovered one must replace, not precede.
    _offer_pending = true;
    if (isVisible())
        new AfterFirstPaint(this, [this] { _offer_recovery(); });
    else
        QTimer::singleShot(0, this, &PWKEditor::_offer_recovery);
}

void PWKEditor::after_start_up(std::function<void()> job)
{
    if (_offer_pending)
        _after_offer.push_back(std::move(job));
    else
        QTimer::singleShot(0, this, std::move(job));
}

void PWKEditor::_offer_recovery()
{
    // What waited for the offer runs once it is over, however it ends.
    const auto run_waiting = qScopeGuard([this] {
        _offer_pending = false;
        std::vector<std::function<void()>> jobs = std::exchange(_after_offer, {});
        for (const auto &job : jobs)
            job();
    });
    if (!_recovery_writer)
        return;
    std::vector<recovery::Orphan> orphans = recovery::take_orphans(_recovery_folder);
    if (orphans.empty())
        return;
    recovery::Orphan offered = std::move(orphans.front());
    // The older ones stay for the next start, free for another editor meanwhile.
    orphans.clear();
    const auto answer = dialogs().question(this, QStringLiteral("Recover Level"),
                                           recovery_question(offered.snapshot),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        // Not what its file holds: unsaved, before and after any undo and redo.
        _document->open(offered.snapshot.level_text, offered.snapshot.current_file,
                        QStringLiteral("Load Level"), true);
        _recovery_changed_at = offered.snapshot.changed;
        // Our own copy is on disk before the old one goes.
        _recovery_timer->stop();
        _write_recovery();
        _recovery_writer->wait();
    }
    offered.remove();
}

void PWKEditor::_recovery_level_changed(const LevelChange &)
{
    if (!_recovery_writer || _saved)
        return;
    _recovery_changed_at = QDateTime::currentDateTimeUtc();
    _recovery_timer->start();
}

void PWKEditor::_recovery_saved_changed(bool saved)
{
    if (!_recovery_writer)
        return;
    if (saved) {
        _recovery_timer->stop();
        _recovery_writer->discard();
        return;
    }
    _recovery_changed_at = QDateTime::currentDateTimeUtc();
    _recovery_timer->start();
}

void PWKEditor::_write_recovery()
{
    if (!_recovery_writer || _saved)
        return;
    // A drag is one change: it is written once the button is up.
    if (_drag_enabled) {
        _recovery_timer->start();
        return;
    }
    RecoverySnapshot snapshot;
    snapshot.level_text = _get_level_text();
    snapshot.current_file = _current_file;
    snapshot.changed = _recovery_changed_at;
    _recovery_writer->write(snapshot);
}

void PWKEditor::_end_crash_recovery()
{
    if (!_recovery_timer)
        return;
    _recovery_timer->stop();
    // Discards the copy and waits until it is gone.
    _recovery_writer.reset();
}
