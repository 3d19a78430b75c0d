#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QToolBar>

class LevelDocument;
class LevelVersions;
class QLabel;
class QPushButton;

// The bar above the grid that says the file changed on disk while the level
// has unsaved changes. Nothing modal: editing goes on while it shows.
class ChangedOnDiskBar : public QToolBar {
    Q_OBJECT
public:
    explicit ChangedOnDiskBar(QWidget *parent = nullptr);

    QLabel *message() const { return _message; }
    QPushButton *reload_button() const { return _reload; }
    QPushButton *keep_mine_button() const { return _keep_mine; }

signals:
    void reload();
    void keep_mine();

private:
    QLabel *_message;
    QPushButton *_reload;
    QPushButton *_keep_mine;
};

// Watches the document's current file, and its folder so that a program that
// saves by writing another file and renaming it over this one is seen too.
// What the file held when it was last read or written is remembered: a change
// event whose bytes are still those is no change, which is how the editor's
// own saves pass unnoticed. A changed level is read again when the editor has
// nothing unsaved, else the bar asks. A file removed, or no level any more,
// is said and not loaded.
class FileWatch : public QObject {
    Q_OBJECT
public:
    FileWatch(LevelDocument &document, LevelVersions &versions, QObject *parent = nullptr);

    // The editor wrote `bytes` to the current file: the file holds them now.
    void written(const QByteArray &bytes);
    // Watches `path`, taking what it holds now for what the level was read
    // from. Follows the document's current file by itself; called again when
    // the same file is opened anew.
    void follow(const QString &path);
    // Looks at the file now rather than once the events settle.
    void check();

    // The bar's two answers.
    void reload();
    void keep_mine();
    bool asking() const { return _asking; }

signals:
    // A status-bar message.
    void note(const QString &text);
    // The bar is to show (the file changed under unsaved changes) or go.
    void ask(bool shown);
    // The file was looked at, whatever came of it.
    void looked();

private:
    void rewatch();
    void look();
    void reload_from(const QByteArray &bytes, const QString &text);
    void set_asking(bool asking);

    LevelDocument &_document;
    LevelVersions &_versions;
    QFileSystemWatcher _watcher;
    // Change events come in bursts (a truncate, then writes, then a rename):
    // the file is looked at once they have settled.
    QTimer _settle;
    QString _path;
    QByteArray _seen;     // the bytes the last look found (or last read or written)
    bool _gone = false;   // the last look found no file
    QByteArray _pending;  // the changed bytes the bar asks about
    QString _pending_text;
    bool _asking = false;
};

// A version of the level as Save would write it, in the bytes of a file.
QByteArray level_file_bytes(const QString &level_text);
