#include "file_watch.h"

#include "diagnostics.h"
#include "level_document.h"
#include "level_status_text.h"
#include "level_text.h"
#include "level_versions.h"
#include "platform.h"
#include "text_file_writer.h"
#include "utf8_text.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int SETTLE_MS = 150;

QString name_of(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

QByteArray level_file_bytes(const QString &level_text)
{
    return native_line_ends(level_text).toUtf8();
}

// --- ChangedOnDiskBar --------------------------------------------------------------------

ChangedOnDiskBar::ChangedOnDiskBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("changed_on_disk_bar"));
    setMovable(false);
    setFloatable(false);
    // Not for the window's toolbar menu: it shows only when there is something to answer.
    toggleViewAction()->setVisible(false);
    _message = new QLabel(QStringLiteral("The file changed on disk"), this);
    _message->setContentsMargins(6, 0, 12, 0);
    _reload = new QPushButton(QStringLiteral("Reload"), this);
    _keep_mine = new QPushButton(QStringLiteral("Keep Mine"), this);
    // The keyboard stays with the canvas, whose tool keys go on working.
    _reload->setFocusPolicy(Qt::NoFocus);
    _keep_mine->setFocusPolicy(Qt::NoFocus);
    addWidget(_message);
    addWidget(_reload);
    addWidget(_keep_mine);
    connect(_reload, &QPushButton::clicked, this, &ChangedOnDiskBar::reload);
    connect(_keep_mine, &QPushButton::clicked, this, &ChangedOnDiskBar::keep_mine);
    hide();
}

// --- FileWatch ---------------------------------------------------------------------------

FileWatch::FileWatch(LevelDocument &document, LevelVersions &versions, QObject *parent)
    : QObject(parent), _document(document), _versions(versions)
{
    _settle.setSingleShot(true);
    _settle.setInterval(SETTLE_MS);
    connect(&_settle, &QTimer::timeout, this, &FileWatch::check);
    connect(&_watcher, &QFileSystemWatcher::fileChanged, this, [this] { _settle.start(); });
    connect(&_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { _settle.start(); });
    connect(&_document, &LevelDocument::current_file_changed, this, &FileWatch::follow);
    follow(_document.current_file());
}

void FileWatch::follow(const QString &path)
{
    if (!_watcher.files().isEmpty())
        _watcher.removePaths(_watcher.files());
    if (!_watcher.directories().isEmpty())
        _watcher.removePaths(_watcher.directories());
    _settle.stop();
    set_asking(false);
    _path = path;
    _seen.clear();
    _gone = false;
    if (path.isEmpty())
        return;
    // The level was just read from here or written here: this is what it holds.
    QString error;
    _gone = !read_regular_file(path, FileLinks::Follow, MAX_WHOLE_FILE_BYTES, &_seen, &error);
    rewatch();
}

void FileWatch::rewatch()
{
    // A file renamed over, or removed and made anew, is another file to the
    // system's watch: it is watched again by its path.
    if (QFileInfo::exists(_path) && !_watcher.files().contains(_path))
        _watcher.addPath(_path);
    const QString folder = QFileInfo(_path).absolutePath();
    if (!_watcher.directories().contains(folder))
        _watcher.addPath(folder);
}

void FileWatch::written(const QByteArray &bytes)
{
    _seen = bytes;
    _gone = false;
    set_asking(false);
    rewatch();
}

void FileWatch::check()
{
    look();
    emit looked();
}

void FileWatch::look()
{
    if (_path.isEmpty())
        return;
    // Not under a stroke: its next drag step would paint on the level it began on.
    if (_document.stroke().active) {
        _settle.start();
        return;
    }
    rewatch();
    if (!QFileInfo::exists(_path)) {
        if (!_gone)
            emit note(QStringLiteral("%1 was removed from disk; the level is kept as it is")
                          .arg(name_of(_path)));
        _gone = true;
        return;
    }
    QByteArray bytes;
    QString error;
    const bool read = read_regular_file(_path, FileLinks::Follow, MAX_WHOLE_FILE_BYTES, &bytes,
                                        &error);
    _gone = false;
    // Unchanged, or back as it was before it went.
    if (read && bytes == _seen)
        return;
    const bool again = !read && _seen.isNull();
    _seen = read ? bytes : QByteArray();
    const std::optional<QString> text = read ? decode_utf8_strict(bytes) : std::nullopt;
    const QString normalized = text ? normalize_newlines(*text) : QString();
    if (!text || !unlike_level_warning(level_text_shape(normalized)).isEmpty()) {
        if (!again)
            emit note(QStringLiteral("%1 changed on disk and is no level now; it was not loaded")
                          .arg(name_of(_path)));
        return;
    }
    if (_document.saved()) {
        reload_from(bytes, normalized);
        return;
    }
    _pending = bytes;
    _pending_text = normalized;
    set_asking(true);
}

void FileWatch::reload()
{
    if (!_asking)
        return;
    // Copies: answering the bar clears what it asked about.
    const QByteArray bytes = _pending;
    const QString text = _pending_text;
    reload_from(bytes, text);
}

void FileWatch::keep_mine()
{
    // The editor's level stays, unsaved; the next Save writes it over the change.
    set_asking(false);
}

void FileWatch::reload_from(const QByteArray &bytes, const QString &text)
{
    // What the editor holds is kept first, so reading the file costs nothing.
    const QString why = _versions.keep(_path, level_file_bytes(_document.level().text()),
                                       QDateTime::currentDateTimeUtc());
    if (!why.isEmpty())
        print_diagnostic(QStringLiteral("Could not keep a version of %1: %2")
                             .arg(QDir::toNativeSeparators(_path), why));
    _seen = bytes;
    set_asking(false);
    _document.reload_text(text);
    emit note(QStringLiteral("Reloaded %1: it changed on disk").arg(name_of(_path)));
}

void FileWatch::set_asking(bool asking)
{
    if (!asking) {
        _pending.clear();
        _pending_text.clear();
    }
    if (_asking == asking)
        return;
    _asking = asking;
    emit ask(asking);
}
