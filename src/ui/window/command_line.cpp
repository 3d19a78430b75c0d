#include "command_line.h"

#include "about_text.h"
#include "canvas_geometry.h"
#include "diagnostics.h"
#include "findings_json.h"
#include "integer_text.h"
#include "level_diff.h"
#include "level_file_check.h"
#include "level_merge.h"
#include "level_painter.h"
#include "level_text.h"
#include "level_widget.h"
#include "opened_level.h"
#include "platform.h"
#include "text_file_writer.h"
#include "utf8_text.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Written whole or not at all: a thumbnail that fails halfway leaves the old
// one. Never renamed over a device or a pipe (as root, --output /dev/null
// would replace the system's own), nor over one swapped in while the image is
// encoded. Empty when written, else why not.
QString write_png(const QImage &image, const QString &path)
{
    if (const QString why = why_not_replaceable(path); !why.isEmpty())
        return why;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QImageWriter writer(&file, "png");
    if (!writer.write(image))
        return writer.errorString();
    if (const QString why = why_not_replaceable(path); !why.isEmpty())
        return why; // the unfinished file goes with `file`
    if (!file.commit())
        return file.errorString();
    return {};
}

class CommandLine {
public:
    CommandLine();

    // Whether the raw arguments name one of our options (or any "--word": the
    // toolkit documents its own with one dash, and a mistyped option must get its
    // error even where no display exists), and whether one is --render: that
    // decides which application object to create, before any exists.
    bool names_ours(int argc, char **argv) const { return _names_any(argc, argv, _ours, true); }
    bool names_render(int argc, char **argv) const
    {
        return _names_any(argc, argv, {_render}, false);
    }

    // Runs what the arguments (without the toolkit's own) ask for; a FILE
    // among `not_text` is one whose name cannot be read as text.
    int run(const QStringList &arguments, const QStringList &not_text = {});
    // The editor's start: nothing to do unless the arguments are wrong; the
    // level file to open, if one is named, goes to `file`.
    std::optional<int> check_editor_start(const QStringList &arguments, QString *file);

private:
    static bool _names_any(int argc, char **argv, const QList<QCommandLineOption> &options,
                           bool or_double_dash);
    int _usage_error(const QString &error) const;
    int _check_levels(const QStringList &files, bool json, const QStringList &not_text);
    int _render_level(const QString &file, const QString &output, const QString &cell_size);
    int _diff_levels(const QString &a, const QString &b, bool json);
    int _merge_levels(const QStringList &files, const QString &output);

    QCommandLineParser _parser;
    const QCommandLineOption _check{
        QStringLiteral("check"),
        QStringLiteral("Read each level FILE as Open does and run the checks Save runs; print "
                       "one line per file, \"FILE: ok\" or what is wrong. Exit status: 0 when "
                       "all pass, 1 when a level fails a check, 2 when a file cannot be read.")};
    const QCommandLineOption _render{
        QStringLiteral("render"),
        QStringLiteral("Draw the level FILE as the editor's canvas shows it, without the key "
                       "area, into the PNG image that --output names."),
        QStringLiteral("FILE")};
    const QCommandLineOption _diff{
        QStringLiteral("diff"),
        QStringLiteral("Compare the levels A and B as Open reads them: one line per changed cell "
                       "(its column and row, its old kind and its new one), then each setting "
                       "that differs (width, timer, bonus). Exit status: 0 when they are the "
                       "same, 1 when they differ, 2 when a file cannot be read.")};
    const QCommandLineOption _merge{
        QStringLiteral("merge"),
        QStringLiteral("Merge the levels BASE, OURS and THEIRS by cell and by setting into the "
                       "level --output names, written as Save writes; a cell or setting changed "
                       "differently on both sides keeps OURS and is listed with its values in "
                       "BASE, OURS and THEIRS. Exit status: 0 when clean, 1 with conflicts, 2 on "
                       "errors.")};
    const QCommandLineOption _json{
        QStringLiteral("json"),
        QStringLiteral("With --check or --diff: one JSON document instead of lines.")};
    const QCommandLineOption _output{
        QStringLiteral("output"),
        QStringLiteral("The PNG image --render writes, or the level --merge writes."),
        QStringLiteral("FILE")};
    const QCommandLineOption _cell_size{
        QStringLiteral("cell-size"),
        QStringLiteral("The cell size in pixels for --render (default 20)."), QStringLiteral("N"),
        QStringLiteral("20")};
    QList<QCommandLineOption> _ours;
};

CommandLine::CommandLine()
{
    // "-check" as "--check", and a mistyped "-chek" named as such.
    _parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    _parser.setApplicationDescription(
        QStringLiteral("Plumwick Level Editor. Without options it opens the editor's window, "
                       "with the level FILE when one is named; --check, --render, --diff and "
                       "--merge work without a window."));
    _ours << _parser.addHelpOption() << _parser.addVersionOption();
    _ours << _check << _render << _diff << _merge << _json << _output << _cell_size;
    _parser.addOptions({_check, _render, _diff, _merge, _json, _output, _cell_size});
    _parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("The level file the editor opens, as File > Open does; with --check, "
                       "the level files it reads; with --diff, A and B; with --merge, BASE, OURS "
                       "and THEIRS."),
        QStringLiteral("[FILE...]"));
}

bool CommandLine::_names_any(int argc, char **argv, const QList<QCommandLineOption> &options,
                             bool or_double_dash)
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--")
            return false;
        if (or_double_dash && arg.startsWith(u"--"))
            return true;
        for (const QCommandLineOption &option : options) {
            for (const QString &name : option.names()) {
                // As the parser reads them: "-h", "-help", "--help", "--render=FILE".
                for (const QString &flag : {u'-' + name, QStringLiteral("--") + name}) {
                    const bool with_value = !option.valueName().isEmpty();
                    if (arg == flag || (with_value && arg.startsWith(flag + u'=')))
                        return true;
                }
            }
        }
    }
    return false;
}

// The parser's own form for its errors, then the help; on standard error, since
// standard output carries the results.
int CommandLine::_usage_error(const QString &error) const
{
    const QString text = QCoreApplication::applicationName() + QStringLiteral(": ") + error
                         + QStringLiteral("\n\n") + _parser.helpText();
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    return 2;
}

int CommandLine::run(const QStringList &arguments, const QStringList &not_text)
{
    if (!_parser.parse(arguments))
        return _usage_error(_parser.errorText());
    _parser.process(arguments); // --help, --help-all and --version: the parser answers and exits

    const QStringList files = _parser.positionalArguments();
    const bool for_render = _parser.isSet(_output) || _parser.isSet(_cell_size);
    QStringList modes;
    for (const QCommandLineOption *mode : {&_check, &_render, &_diff, &_merge})
        if (_parser.isSet(*mode))
            modes << QStringLiteral("--") + mode->names().constFirst();
    if (modes.size() > 1)
        return _usage_error(
            QStringLiteral("%1 and %2 cannot be used together.").arg(modes[0], modes[1]));
    const bool json = _parser.isSet(_json);
    if (json && !_parser.isSet(_check) && !_parser.isSet(_diff))
        return _usage_error(QStringLiteral("--json goes with --check or --diff."));
    if (_parser.isSet(_check) || _parser.isSet(_diff)) {
        if (for_render)
            return _usage_error(QStringLiteral("--output and --cell-size go with --render."));
        if (_parser.isSet(_diff)) {
            if (files.size() != 2)
                return _usage_error(QStringLiteral("--diff needs two FILEs, A and B."));
            return _diff_levels(files[0], files[1], json);
        }
        if (files.isEmpty())
            return _usage_error(QStringLiteral("--check needs at least one FILE."));
        return _check_levels(files, json, not_text);
    }
    if (_parser.isSet(_merge)) {
        if (_parser.isSet(_cell_size))
            return _usage_error(QStringLiteral("--cell-size goes with --render."));
        if (files.size() != 3)
            return _usage_error(
                QStringLiteral("--merge needs three FILEs, BASE, OURS and THEIRS."));
        if (!_parser.isSet(_output))
            return _usage_error(QStringLiteral("--merge needs --output FILE."));
        return _merge_levels(files, _parser.value(_output));
    }
    if (_parser.isSet(_render)) {
        if (!_parser.isSet(_output))
            return _usage_error(QStringLiteral("--render needs --output PNG."));
        if (!files.isEmpty())
            return _usage_error(QStringLiteral("Unexpected argument '%1'.").arg(files.first()));
        if (not_text.contains(_parser.value(_render))) {
            print_diagnostic(_parser.value(_render) + QStringLiteral(": ")
                             + open_error_message(NAME_NOT_TEXT));
            return 2;
        }
        return _render_level(_parser.value(_render), _parser.value(_output),
                             _parser.value(_cell_size));
    }
    if (for_render)
        return _usage_error(QStringLiteral("--output and --cell-size go with --render."));
    return _usage_error(QStringLiteral("Nothing to do."));
}

int CommandLine::_check_levels(const QStringList &files, bool json, const QStringList &not_text)
{
    const QString name_not_text = open_error_message(NAME_NOT_TEXT);
    // One file at a time, its line printed at once: memory stays flat however
    // many files a pack holds, and a long run shows its progress.
    FileCheckStatus worst = FileCheckStatus::Ok;
    if (!json) {
        for (const QString &file : files) {
            const FileCheckResult result =
                not_text.contains(file)
                    ? FileCheckResult{FileCheckStatus::ReadError,
                                      file + QStringLiteral(": ") + name_not_text}
                    : check_level_file(file);
            print_diagnostic(result.line);
            worst = std::max(worst, result.status);
        }
        return int(worst);
    }
    // As JSON, one file's object a line; each waits for the next to know
    // whether a comma follows it.
    print_diagnostic(QStringLiteral("["));
    QByteArray held;
    for (const QString &file : files) {
        const FileFindings result =
            not_text.contains(file)
                ? FileFindings{FileCheckStatus::ReadError,
                               QJsonObject{{QStringLiteral("file"), file},
                                           {QStringLiteral("ok"), false},
                                           {QStringLiteral("error"), name_not_text}}}
                : check_level_file_json(file);
        if (!held.isEmpty())
            print_diagnostic(QString::fromUtf8(held + ','));
        held = QJsonDocument(result.json).toJson(QJsonDocument::Compact);
        worst = std::max(worst, result.status);
    }
    print_diagnostic(QString::fromUtf8(held));
    print_diagnostic(QStringLiteral("]"));
    return int(worst);
}

int CommandLine::_diff_levels(const QString &a, const QString &b, bool json)
{
    const OpenedLevel first = open_level_file(a);
    const OpenedLevel second = open_level_file(b);
    if (!first.ok || !second.ok) {
        QJsonArray errors;
        for (const auto &[file, opened] : {std::pair(a, &first), std::pair(b, &second)}) {
            if (opened->ok)
                continue;
            if (json)
                errors.append(QJsonObject{{QStringLiteral("file"), file},
                                          {QStringLiteral("error"), opened->error}});
            else
                print_diagnostic(file + QStringLiteral(": ") + opened->error);
        }
        if (json)
            print_diagnostic(QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("a"), a},
                                          {QStringLiteral("b"), b},
                                          {QStringLiteral("errors"), errors}})
                    .toJson(QJsonDocument::Compact)));
        return 2;
    }
    const LevelDiff diff = diff_levels(first.level, second.level);
    if (json)
        print_diagnostic(QString::fromUtf8(
            QJsonDocument(diff_json(a, b, diff)).toJson(QJsonDocument::Compact)));
    else
        for (const QString &line : diff_lines(diff))
            print_diagnostic(line);
    return diff.same() ? 0 : 1;
}

int CommandLine::_merge_levels(const QStringList &files, const QString &output)
{
    std::vector<LevelData> levels;
    bool unreadable = false;
    for (const QString &file : files) {
        const OpenedLevel opened = open_level_file(file);
        if (!opened.ok) {
            print_diagnostic(file + QStringLiteral(": ") + opened.error);
            unreadable = true;
        }
        levels.push_back(opened.level);
    }
    if (unreadable)
        return 2;
    const LevelMerge merge = merge_levels(levels[0], levels[1], levels[2]);
    // Written even with conflicts: a version-control checkout keeps it, with
    // ours in each conflicting cell, for the designer to settle in the editor.
    const WriteResult written = write_text_file(output, merge.text);
    if (!written.ok) {
        print_diagnostic(output + QStringLiteral(": Could not save: ") + written.error);
        return 2;
    }
    for (const QString &line : conflict_lines(merge))
        print_diagnostic(line);
    if (merge.broken != LevelCheck::Ok)
        print_diagnostic(output + QStringLiteral(": ") + level_check_message(merge.broken));
    return merge.clean() ? 0 : 1;
}

int CommandLine::_render_level(const QString &file, const QString &output,
                               const QString &cell_size)
{
    // Any whole number may be given; those the canvas cannot draw draw at the default.
    const std::optional<int> size = parse_int_clamped(cell_size);
    if (!size)
        return _usage_error(QStringLiteral("Invalid cell size '%1'.").arg(cell_size));

    if (same_file(output, file)) {
        print_diagnostic(output
                         + QStringLiteral(": Could not save: the output is the level file itself"));
        return 2;
    }
    const TextFileResult text = read_text_file(file);
    if (!text.ok) {
        print_diagnostic(file + QStringLiteral(": ") + open_error_message(text.error));
        return 2;
    }
    const LevelData level = read_level_text(text.text);
    init_pixmaps();
    const QImage image =
        render_level(level.grid, level.width, drawable_cell_size(*size), level_widget::cell_pixmap);

    const QString error = write_png(image, output);
    if (error.isEmpty())
        return 0;
    print_diagnostic(output + QStringLiteral(": Could not save: ") + error);
    return 2;
}

std::optional<int> CommandLine::check_editor_start(const QStringList &arguments, QString *file)
{
    if (!_parser.parse(arguments))
        return _usage_error(_parser.errorText());
    _parser.process(arguments); // "-hv" and the like slip past the scan
    const QStringList files = _parser.positionalArguments();
    // One window holds one level.
    if (files.size() > 1)
        return _usage_error(
            QStringLiteral("Unexpected argument '%1': the editor opens one FILE.").arg(files[1]));
    if (file)
        *file = files.value(0);
    return std::nullopt;
}

// Whether an option the toolkit reads before anything else names `option`'s
// value ("-platform offscreen"); the toolkit takes one dash or two.
bool toolkit_option_given(int argc, char **argv, const QByteArray &option)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == '-' + option || arg == "--" + option)
            return true;
    }
    return false;
}

bool platform_chosen(int argc, char **argv)
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
           || toolkit_option_given(argc, argv, "platform");
}

// Drawing needs a platform; where the user chose none, one that needs no
// display, so thumbnails work on a build server.
void default_to_offscreen(int argc, char **argv)
{
    if (!platform_chosen(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

std::optional<int> run_command_line(int &argc, char **argv)
{
    CommandLine command_line;
    if (!command_line.names_ours(argc, argv))
        return std::nullopt;
    use_starters_console();
    // Checking needs Qt Core alone; drawing needs the tile images, so Qt Gui.
    std::unique_ptr<QCoreApplication> app;
    if (command_line.names_render(argc, argv)) {
        default_to_offscreen(argc, argv);
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationVersion(version_text());
    return command_line.run(QCoreApplication::arguments(), arguments_not_text(argc, argv));
}

QStringList arguments_not_text(int argc, char **argv)
{
    QStringList not_text;
    for (int i = 1; i < argc; ++i)
        if (!argument_is_text(argv[i]))
            not_text << QString::fromLocal8Bit(argv[i]);
    return not_text;
}

std::optional<int> refuse_without_display(int argc, char **argv)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    // Here the toolkit's default platform is X11 (or Wayland), which needs one
    // of these; macOS and Windows draw without.
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY")
                         || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                         || !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")
                         || toolkit_option_given(argc, argv, "display");
    if (!display && !platform_chosen(argc, argv)) {
        print_diagnostic(QStringLiteral("pwkeditor: cannot open a window: no display is set "
                                        "(DISPLAY); --check and --render need none"));
        return 1;
    }
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
    return std::nullopt;
}

std::optional<int> refuse_unknown_options(const QStringList &arguments, QString *file)
{
    QCoreApplication::setApplicationVersion(version_text());
    CommandLine command_line;
    return command_line.check_editor_start(arguments, file);
}
