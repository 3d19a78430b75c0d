#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

// The editor's preferences, kept in the platform's settings store for
// organisation "Harrowmoor", application "PWKEditor". Every value written is text.
namespace prefs {

// Opens the one handle of the GUI thread. Before it, reads give the defaults
// and writes do nothing.
void init();
// Drops the handle again (tests use it to return to the state before init).
void shutdown();
// A handle of its own on the same store, for another thread (the level server).
std::unique_ptr<QSettings> open_store();

// The access layer.
int get_int(const QString &key, int default_value = 0);
QString get_string(const QString &key, const QString &default_value = {});
void set_int(const QString &key, int value);
void set_string(const QString &key, const QString &value);
void remove(const QString &key);
QStringList get_keys();

// The named preferences.
QString get_chooser_dir();
void set_chooser_dir(const QString &dir);
QString get_user_id();
void set_user_id(const QString &user_id);
int get_cell_size();               // whatever integer is stored; 20 when none
void set_cell_size(int cell_size);
// Fit to Screen: the window takes the largest cell size that fits its screen.
// Kept apart from "editor-size", which stays an integer that older editors
// read; while fitting, it holds the size last fitted.
bool get_fit_to_screen();
void set_fit_to_screen(bool fit);
// Whether a stamp leaves the level's cells under its empty cells as they are; off when none.
bool get_stamp_skips_empty();
void set_stamp_skips_empty(bool skips);
// Whether the list of problems is shown under the level; off when none.
bool get_problems_shown();
void set_problems_shown(bool shown);

// The recent-files list: keys "RecentFile2" followed by a decimal index, the
// higher the newer; values are absolute, normalised paths.
inline const QString RECENT_PREFIX = QStringLiteral("RecentFile2");

void add_to_recent(const QString &filepath);
QStringList get_recent_files(bool short_names = false);
QStringList get_non_empty_recent_files();
QStringList get_missing_recent_keys();
void clear_recent();
void clear_missing_recent(const QStringList &missing_keys);

// The same list read through another thread's own handle. Changes of the list
// hold recent_lock(), so such a reader never sees half of one.
QStringList get_non_empty_recent_files(QSettings &store);
QMutex &recent_lock();

// Absolute and normalised, with the platform's separators; links are not resolved.
QString normalised_path(const QString &path);

} // namespace prefs
