#pragma once

#include "cell_types.h"

#include <QDialog>

class LevelModel;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;

// Edit › Replace All…: the kind to find and the kind to put, each picked from
// the tile pictures (the Eraser finds or leaves empty cells), and what that would
// change in the level. The bear and the door are not offered: there is one of each.
class ReplaceAllDialog : public QDialog {
    Q_OBJECT
public:
    ReplaceAllDialog(const LevelModel &level, CellType put, QWidget *parent = nullptr);

    // The picked tools; EMPTY while none is picked.
    CellType find() const;
    CellType put() const;

    QAbstractButton *find_button(CellType tool) const;
    QAbstractButton *put_button(CellType tool) const;
    QPushButton *replace_button() const { return _replace; }
    QString summary() const;

private:
    QWidget *make_picker(QButtonGroup *group, bool finding);
    void refresh();

    const LevelModel &_level;
    QButtonGroup *_find = nullptr;
    QButtonGroup *_put = nullptr;
    QLabel *_find_name = nullptr;
    QLabel *_put_name = nullptr;
    QLabel *_summary = nullptr;
    QPushButton *_replace = nullptr;
};
