#pragma once

#include "level_versions.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class LevelDocument;
class LevelModel;
class LevelWidget;
class QListWidget;
class QPushButton;

// File › Versions…: the kept versions of the current file, newest first, each
// with its time and how many cells differ from the level as it is now, beside
// the level browser's preview of the one selected. Restore makes the selected
// one the level being edited.
class VersionsDialog : public QDialog {
    Q_OBJECT
public:
    VersionsDialog(LevelDocument &document, const QList<LevelVersion> &versions,
                   QWidget *parent = nullptr);

    QListWidget *list() const { return _list; }
    LevelWidget *preview() const { return _preview; }
    QPushButton *restore_button() const { return _restore; }

    // Restores the selected version, as one step of the history, and closes.
    void restore();

private:
    void show_version(int row);

    LevelDocument &_document;
    QStringList _texts; // each version's level text; empty where it could not be read
    QListWidget *_list = nullptr;
    LevelWidget *_preview = nullptr;
    QPushButton *_restore = nullptr;
    QPushButton *_close = nullptr;
};

// "1 cell differs", "12 cells differ".
QString cells_differ_text(int cells);
// How many of the grid's cells the level in `text` holds otherwise than `level`.
int cells_differing(const LevelModel &level, const QString &text);
