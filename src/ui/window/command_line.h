#pragma once

#include <QStringList>

#include <optional>

// pwkeditor's own options. --check and --render work without a window (and
// without a display), as do --help and --version.

// When the arguments ask for one of the options above, creates the application
// object that mode needs, runs it and returns the exit status: 0 done, 1 a
// level failed a check, 2 a file could not be read or written, or the
// arguments were wrong. Returns nothing when the editor should start.
std::optional<int> run_command_line(int &argc, char **argv);

// For the editor's own start, before its application object exists: where the
// window system needs a display and none is set, nor a platform chosen, prints
// why and returns status 1 (the toolkit itself would abort with a core dump).
std::optional<int> refuse_without_display(int argc, char **argv);

// The arguments whose bytes are no text where the toolkit decodes the command
// line from bytes, each as the toolkit decoded it: a FILE among them may be
// there, but cannot be opened by that name.
QStringList arguments_not_text(int argc, char **argv);

// For the editor's own start, once its application object has taken its
// options: an unknown option, or more than one FILE, prints the error and the
// help and gives status 2. Otherwise the FILE named, if any, goes to `file`.
std::optional<int> refuse_unknown_options(const QStringList &arguments, QString *file = nullptr);
