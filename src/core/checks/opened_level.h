#pragma once

#include "level_model.h"
#include "level_text.h"

#include <QString>
#include <QStringView>

// A level as Open leaves it: the editing reader, then the width rule. The
// command line's diff and merge compare levels in this form, so a cell beyond
// the width reads as the editor shows it.

// The level's grid and settings, read from a model: the one place outside the
// model that reads its state.
LevelData level_data_of(const LevelModel &level);

// Level text as Open reads it.
LevelData read_level_as_opened(QStringView text);

struct OpenedLevel {
    bool ok = false;
    QString error; // "Could not open file: …", as Open words it
    LevelData level;
};
// A level file as Open reads it (strict UTF-8, regular files only).
OpenedLevel open_level_file(const QString &path);
