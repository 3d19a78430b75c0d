/*
 * Reads level text, or a whole level file, through the model's own reader and copies the model's
 * grid, width and bonus settings into plain level data. A file that cannot be read yields ok false
 * and Open's wording of the error, with an empty level.
 */
#include "opened_level.h"

#include "level_file_check.h"
#include "utf8_text.h"

LevelData level_data_of(const LevelModel &level)
{
    LevelData data;
    data.grid = level.grid();
    data.width = level.width();
    data.bonus_timer_minutes = level.bonus_timer_minutes();
    data.bonus_timer_seconds = level.bonus_timer_seconds();
    data.survival_bonus = level.survival_bonus();
    return data;
}

LevelData read_level_as_opened(QStringView text)
{
    return level_data_of(LevelModel::read(text));
}

OpenedLevel open_level_file(const QString &path)
{
    OpenedLevel opened;
    const TextFileResult file = read_text_file(path);
    if (!file.ok) {
        opened.error = open_error_message(file.error);
        return opened;
    }
    opened.ok = true;
    opened.level = read_level_as_opened(file.text);
    return opened;
}
