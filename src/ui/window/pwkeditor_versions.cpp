// The window's side of versions and reload on change: it wires the version
// store, the file watch, the bar above the grid and File › Versions….
#include "pwkeditor.h"

#include "diagnostics.h"
#include "file_watch.h"
#include "level_widget.h"
#include "screen_fitter.h"
#include "versions_dialog.h"

#include <QDir>
#include <QFileInfo>

void PWKEditor::_build_versions()
{
    // The bar sits in the top toolbar area. The watch's ask signal decides when it shows.
    _changed_bar = new ChangedOnDiskBar(this);
    addToolBar(Qt::TopToolBarArea, _changed_bar);
    // The watch is given the document and the version store that saves also use.
    _file_watch = new FileWatch(*_document, _versions, this);
    connect(_file_watch, &FileWatch::note, this,
            [this](const QString &text) { _show_note(text, 10000); });
    // After showing or hiding the bar, fit() runs without the asked flag, so no reduced-size
    // message is repeated unless the reduction changes.
    connect(_file_watch, &FileWatch::ask, this, [this](bool shown) {
        _changed_bar->setVisible(shown);
        // The window is as tall as what it holds: it grows by the bar and back.
        _screen_fitter->fit();
    });
    // The bar's two choices go straight to the watch, which does the reloading or keeping.
    connect(_changed_bar, &ChangedOnDiskBar::reload, _file_watch, &FileWatch::reload);
    connect(_changed_bar, &ChangedOnDiskBar::keep_mine, _file_watch, &FileWatch::keep_mine);
}

void PWKEditor::_keep_version_before_save(const QString &path, const QString &text)
{
    // A non-empty result is the reason no version was kept. It only goes to diagnostics, and the
    // save still goes ahead.
    const QString why = _versions.keep_before_save(path, level_file_bytes(text));
    if (!why.isEmpty())
        print_diagnostic(QStringLiteral("Could not keep a version of %1: %2")
                             .arg(QDir::toNativeSeparators(path), why));
}

void PWKEditor::_saved_to_file(const QString &text)
{
    // The watch is given the same bytes, converted the same way, that the version store received.
    _file_watch->written(level_file_bytes(text));
}

void PWKEditor::_action_versions()
{
    const QString title = QStringLiteral("Versions");
    if (_current_file.isEmpty()) {
        dialogs().information(this, title,
                              QStringLiteral("The level has no file yet: versions are kept "
                                             "each time a file is saved over."));
        return;
    }
    // The dialog opens only when at least one version exists. Otherwise one of the two messages
    // explains why the list is empty.
    const QList<LevelVersion> versions = _versions.versions_of(_current_file);
    if (versions.isEmpty()) {
        dialogs().information(this, title,
                              QStringLiteral("No versions of %1 are kept yet: each save over "
                                             "it keeps the one it replaces.")
                                  .arg(QFileInfo(_current_file).fileName()));
        return;
    }
    VersionsDialog dialog(*_document, versions, this);
    dialogs().exec(dialog);
}
