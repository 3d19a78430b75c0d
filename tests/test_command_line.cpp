// The real pwkeditor run as a subprocess with its command-line options, with no
// display and no platform chosen, as on a build server.
#include "level_files.h"
#include "level_widget.h"
#include "prefs.h"
#include "program_run.h"
#include "pwkeditor.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocalServer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h> // makedev; the BSDs and macOS have it in <sys/types.h>
#endif

#include <initializer_list>
#include <memory>

namespace {

// Expected pixel colours of the rendered picture: SKY is the empty background, BLACK the grid
// lines and the cover past the level's width, CENTRE the centre lines, and WHITE the part of a
// test tile that is not its own colour.
const QColor SKY(83, 157, 208);
const QColor BLACK(0, 0, 0);
const QColor CENTRE(200, 0, 0);
const QColor WHITE(255, 255, 255);

// The level the render tests draw: width 40, so the cover starts at column 40
// and the vertical centre line sits at column 20.
QByteArray render_level_text()
{
    // The brick at (39, 17) sits in the last column and the last row before the cover, so
    // render_pixels can check the edge just inside it. The grass at (5, 5) has no image in the
    // `_app` copy, so that cell is expected to show only background and lines.
    return level_file(40, {{14, 10, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}, {5, 5, 'g'}, {39, 17, '*'}});
}

using Result = ProgramRun;

} // namespace

// Both sides are turned into "#rrggbb" text, so alpha plays no part and a failing pixel prints
// both colours readably. Both coordinates are in pixels of the loaded image.
#define COMPARE_PIXEL(img, x, y, colour)                                                         \
    QCOMPARE(QColor((img).pixel((x), (y))).name(), QColor(colour).name())

// Each slot runs the program as a separate process, except render_equals_the_canvas, which also
// builds an editor in this process. QtTest calls every `_data` slot first, and runs its partner
// once for each row that slot adds.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void check_data();
    void check();
    void check_a_name_that_is_no_text();
    void usage_errors_data();
    void usage_errors();
    void help_and_version();
    void editor_still_starts_with_toolkit_options();
    void editor_without_a_display_data();
    void editor_without_a_display();
    void render_pixels_data();
    void render_pixels();
    void render_equals_the_canvas_data();
    void render_equals_the_canvas();
    void render_cell_size_guard_data();
    void render_cell_size_guard();
    void render_errors();
    void render_never_replaces_what_is_no_file_data();
    void render_never_replaces_what_is_no_file();
    void render_onto_its_own_level_data();
    void render_onto_its_own_level();

private:
    // Every run gets `_dir` as its working directory, so relative names such as "valid.txt"
    // resolve to the files made in initTestCase. Every run also gets `_home` as its home. An empty
    // `exe` leaves the choice of program to run_program. Callers pass either the copy in `_app` or
    // "/bin/sh". `extra` adds variables to the child's environment.
    Result run(const QStringList &args, const QString &exe = {},
               const QProcessEnvironment &extra = {})
    {
        return run_program(args, _dir.path(), _home.path(), exe, extra);
    }
    // Gives the absolute path of `name` inside `_dir`. Tests use it where they check or create
    // files themselves, and hand bare names to the program.
    QString path(const QString &name) const { return QDir(_dir.path()).filePath(name); }

    QTemporaryDir _dir;   // the level files, and the working directory of every run
    QTemporaryDir _home;  // HOME and the settings folder of every run: must stay empty
    QTemporaryDir _app;   // a copy of the program beside test tiles, one of them missing
};

void TestCommandLine::initTestCase()
{
    // A temporary folder that could not be made would leave every later path meaningless, so the
    // whole test case stops here.
    QVERIFY(_dir.isValid() && _home.isValid() && _app.isValid());
    // The width 29 fits within the 58-column grid, so the cover starts at column 29. The same
    // bytes back several names, so that any difference in results comes from the name or the line
    // ends alone.
    const QByteArray valid = level_file(29, {{14, 10, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}});
    write_file(path(QStringLiteral("valid.txt")), valid);
    write_file(path(QStringLiteral("niveau \u00e9t\u00e9.txt")), valid);
    // The leading dash makes this name look like an option, so it can only be read as a file after
    // "--".
    write_file(path(QStringLiteral("-odd.txt")), valid);
    write_file(path(QStringLiteral("crlf.txt")),
               level_file(29, {{14, 10, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}}, "\r\n"));
    // Row 3 holds '>' in columns 2 to 7, which is six in a row and is accepted. seven_platforms
    // extends the row to column 8, which makes seven and is expected to be rejected.
    write_file(path(QStringLiteral("six_platforms.txt")),
               level_file(29, {{3, 2, 'G'}, {2, 3, '>'}, {3, 3, '>'}, {4, 3, '>'}, {5, 3, '>'},
                               {6, 3, '>'}, {7, 3, '>'}}));
    write_file(path(QStringLiteral("seven_platforms.txt")),
               level_file(29, {{3, 2, 'G'}, {2, 3, '>'}, {3, 3, '>'}, {4, 3, '>'}, {5, 3, '>'},
                               {6, 3, '>'}, {7, 3, '>'}, {8, 3, '>'}}));
    write_file(path(QStringLiteral("one_portal.txt")), level_file(29, {{3, 2, 'G'}, {5, 5, 'L'}}));
    write_file(path(QStringLiteral("no_candy.txt")), level_file(29, {{14, 10, 'P'}}));
    QByteArray bad = valid;
    // One byte of an otherwise valid file is replaced by 0xff, which can never occur in UTF-8.
    // This requires the level text to be longer than 40 bytes.
    bad[40] = '\xff';
    write_file(path(QStringLiteral("bad_utf8.txt")), bad);
    // `pack` is a folder, used where a level file is expected and where the PNG should go. It is
    // also the middle step of the "./pack/../self.txt" spelling.
    QVERIFY(QDir(_dir.path()).mkdir(QStringLiteral("pack")));
    write_file(path(QStringLiteral("render.txt")), render_level_text());

    // The copy finds its `images` beside it; Grass.png is left out.
    const QString exe = QDir(_app.path()).filePath(QStringLiteral("pwkeditor"));
    QVERIFY(QFile::copy(program_path(), exe));
    write_test_tiles(QDir(_app.path()).filePath(QStringLiteral("images")), GRASS);

    // This loads the real tiles into this process, for the PWKEditor that render_equals_the_canvas
    // builds. The runs in `_app` use the test tiles instead.
    init_pixmaps(); // the real tiles, for the canvas the renders are compared with
}

void TestCommandLine::cleanupTestCase()
{
    // No run wrote settings (nor anything else) under its home.
    QCOMPARE(QDir(_home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestCommandLine::check_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("status");

    // Every file named gets one line on stdout, in the order given. The status is 0 when all pass,
    // 1 when a level fails validation, and 2 when a file cannot be read.
    const QStringList ok{QStringLiteral("valid.txt: ok")};
    QTest::newRow("valid") << QStringList{"valid.txt"} << ok << 0;
    QTest::newRow("CRLF line ends") << QStringList{"crlf.txt"} << QStringList{"crlf.txt: ok"} << 0;
    QTest::newRow("six moving bricks in a row")
        << QStringList{"six_platforms.txt"} << QStringList{"six_platforms.txt: ok"} << 0;
    QTest::newRow("a name beyond ASCII")
        << QStringList{QStringLiteral("niveau \u00e9t\u00e9.txt")}
        << QStringList{QStringLiteral("niveau \u00e9t\u00e9.txt: ok")} << 0;
    // "--" ends option parsing, so "-odd.txt" is taken as a file name and printed as given.
    QTest::newRow("a name like an option, after --")
        << QStringList{"--", "-odd.txt"} << QStringList{"-odd.txt: ok"} << 0;
    QTest::newRow("one portal")
        << QStringList{"one_portal.txt"}
        << QStringList{"one_portal.txt: Must have 0 or 2 portals of each color."} << 1;
    QTest::newRow("no candy") << QStringList{"no_candy.txt"}
                              << QStringList{"no_candy.txt: Level must have at least one candy."}
                              << 1;
    QTest::newRow("seven moving bricks in a row")
        << QStringList{"seven_platforms.txt"}
        << QStringList{"seven_platforms.txt: Moving platforms can be no more than 6 blocks."} << 1;
    QTest::newRow("invalid UTF-8")
        << QStringList{"bad_utf8.txt"}
        << QStringList{"bad_utf8.txt: Could not open file: the file is not valid UTF-8 text"} << 2;
    QTest::newRow("missing")
        << QStringList{"missing.txt"}
        << QStringList{"missing.txt: Could not open file: No such file or directory"} << 2;
    // The reader's words for a folder vary; a line ending in "…" is compared up to it.
    QTest::newRow("a folder") << QStringList{"pack"}
                              << QStringList{QStringLiteral("pack: Could not open file: \u2026")}
                              << 2;
    // A later file is still checked after an earlier one, and each line starts with the name
    // exactly as it was passed.
    QTest::newRow("all pass") << QStringList{"valid.txt", "crlf.txt", "six_platforms.txt"}
                              << QStringList{"valid.txt: ok", "crlf.txt: ok",
                                             "six_platforms.txt: ok"}
                              << 0;
    QTest::newRow("a failure among passes")
        << QStringList{"valid.txt", "no_candy.txt", "valid.txt"}
        << QStringList{"valid.txt: ok", "no_candy.txt: Level must have at least one candy.",
                       "valid.txt: ok"}
        << 1;
    // The failure order is varied against the next row. Status 2 wins whether the read error comes
    // first or after a failure, so the status is the highest seen, not the first or last.
    QTest::newRow("a read error outweighs a failure after it")
        << QStringList{"missing.txt", "one_portal.txt"}
        << QStringList{"missing.txt: Could not open file: No such file or directory",
                       "one_portal.txt: Must have 0 or 2 portals of each color."}
        << 2;
    QTest::newRow("a read error outweighs a failure before it")
        << QStringList{"no_candy.txt", "bad_utf8.txt", "valid.txt"}
        << QStringList{"no_candy.txt: Level must have at least one candy.",
                       "bad_utf8.txt: Could not open file: the file is not valid UTF-8 text",
                       "valid.txt: ok"}
        << 2;
}

void TestCommandLine::check()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, lines);
    QFETCH(int, status);
    // "--check" comes first, and the files follow in row order.
    const Result r = run(QStringList{QStringLiteral("--check")} + files);
    QCOMPARE(r.status, status);
    // Even failures and read errors go to stdout, so nothing at all is expected on stderr.
    QCOMPARE(r.err, QByteArray());
    // The output must end in a newline. chopped(1) then removes exactly that one, so split gives
    // one entry per line and no empty tail.
    QVERIFY2(r.out.endsWith('\n'), r.out.constData());
    const QStringList got = QString::fromUtf8(r.out).chopped(1).split(u'\n');
    QCOMPARE(got.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A row line ending in "…" (U+2026) is compared as a prefix of the text before it. For
        // example, "pack: Could not open file: …" accepts any wording after the colon.
        if (lines[i].endsWith(u'\u2026'))
            QVERIFY2(got[i].startsWith(lines[i].chopped(1)), qPrintable(got[i]));
        else
            QCOMPARE(got[i], lines[i]);
    }
}

// A file whose name is no UTF-8, as named in a shell ('bad\377\376name.txt'):
// it is there, but Qt cannot name it, and the line says so.
void TestCommandLine::check_a_name_that_is_no_text()
{
#ifndef Q_OS_UNIX
    QSKIP("file names are bytes on Unix only");
#else
    // Qt cannot make such a name either: the system makes the file.
    const QByteArray name = QFile::encodeName(_dir.path()) + "/bad\377\376name.txt";
    // O_TRUNC lets a rerun reuse a file left over from an earlier run. Mode 0644 keeps the file
    // readable, so only its name stands in the way.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    const QByteArray valid = level_file(29, {{14, 10, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}});
    QCOMPARE(::write(fd, valid.constData(), size_t(valid.size())), ssize_t(valid.size()));
    ::close(fd);
    // The guard removes the file on every exit from the function, including the early return of a
    // failing QCOMPARE.
    auto remove = qScopeGuard([&] { ::unlink(name.constData()); });

    const QString program = program_path();
    // With "sh -c SCRIPT PROGRAM", the shell sets $0 to the program's path. printf turns the octal
    // escapes into the raw bytes, since the C++ "\\377" reaches the shell as \377. exec replaces
    // the shell with the program, so the status seen is the program's own.
    const Result r = run({QStringLiteral("-c"),
                          QStringLiteral("exec \"$0\" --check \"$(printf 'bad\\377\\376name.txt')\" "
                                         "valid.txt"),
                          program},
                         QStringLiteral("/bin/sh"));
    QCOMPARE(r.err, QByteArray());
    // Each byte that is not UTF-8 shows as U+FFFD, two here for \377 and \376. The next file is
    // still checked and reported.
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("bad\ufffd\ufffdname.txt: Could not open file: the file name cannot "
                            "be read as text\nvalid.txt: ok\n"));
    // The unreadable name counts as a read error, so the status is 2 although valid.txt passes.
    QCOMPARE(r.status, 2);
#endif
}

void TestCommandLine::usage_errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("with_platform");

    // `with_platform` is set only for rows whose arguments would otherwise start the editor.
    QTest::newRow("unknown option beside --check")
        << QStringList{"--check", "--chek", "valid.txt"} << "Unknown option 'chek'." << false;
    QTest::newRow("unknown option alone, no display needed")
        << QStringList{"--frobnicate"} << "Unknown option 'frobnicate'." << false;
    QTest::newRow("unknown one-dash option at the editor's start")
        << QStringList{"-frobnicate", "valid.txt"} << "Unknown option 'frobnicate'." << true;
    // The single-dash "-check" is accepted as --check, so only the mistyped "-chek" is reported.
    QTest::newRow("one-dash form of --check, mistyped")
        << QStringList{"-check", "-chek", "valid.txt"} << "Unknown option 'chek'." << false;
    QTest::newRow("--check without files") << QStringList{"--check"}
                                           << "--check needs at least one FILE." << false;
    QTest::newRow("--render without its file")
        << QStringList{"--render"} << "Missing value after '--render'." << false;
    QTest::newRow("--render without --output")
        << QStringList{"--render", "valid.txt"} << "--render needs --output PNG." << false;
    QTest::newRow("--check and --render")
        << QStringList{"--check", "valid.txt", "--render", "valid.txt", "--output", "x.png"}
        << "--check and --render cannot be used together." << false;
    QTest::newRow("--output alone") << QStringList{"--output", "x.png"}
                                    << "--output and --cell-size go with --render." << false;
    QTest::newRow("--cell-size with --check")
        << QStringList{"--check", "valid.txt", "--cell-size", "30"}
        << "--output and --cell-size go with --render." << false;
    QTest::newRow("a cell size that is no number")
        << QStringList{"--render", "valid.txt", "--output", "x.png", "--cell-size", "big"}
        << "Invalid cell size 'big'." << false;
    QTest::newRow("a cell size that is no whole number")
        << QStringList{"--render", "valid.txt", "--output", "x.png", "--cell-size", "20.5"}
        << "Invalid cell size '20.5'." << false;
    QTest::newRow("an extra argument to --render")
        << QStringList{"--render", "valid.txt", "--output", "x.png", "extra"}
        << "Unexpected argument 'extra'." << false;
    QTest::newRow("--diff with one file")
        << QStringList{"--diff", "valid.txt"} << "--diff needs two FILEs, A and B." << false;
    QTest::newRow("--diff with three files")
        << QStringList{"--diff", "valid.txt", "crlf.txt", "valid.txt"}
        << "--diff needs two FILEs, A and B." << false;
    QTest::newRow("--diff and --check")
        << QStringList{"--diff", "--check", "valid.txt", "crlf.txt"}
        << "--check and --diff cannot be used together." << false;
    // --diff with --output is rejected with the same text as --output without --render. --merge,
    // by contrast, takes --output, and only --cell-size is refused for it.
    QTest::newRow("--diff with --output")
        << QStringList{"--diff", "valid.txt", "crlf.txt", "--output", "x.png"}
        << "--output and --cell-size go with --render." << false;
    QTest::newRow("--json alone") << QStringList{"--json", "valid.txt"}
                                  << "--json goes with --check or --diff." << false;
    QTest::newRow("--json with --merge")
        << QStringList{"--merge", "--json", "valid.txt", "valid.txt", "valid.txt", "--output",
                       "x.png"}
        << "--json goes with --check or --diff." << false;
    QTest::newRow("--merge with two files")
        << QStringList{"--merge", "valid.txt", "crlf.txt", "--output", "x.png"}
        << "--merge needs three FILEs, BASE, OURS and THEIRS." << false;
    QTest::newRow("--merge without --output")
        << QStringList{"--merge", "valid.txt", "crlf.txt", "valid.txt"}
        << "--merge needs --output FILE." << false;
    QTest::newRow("--merge with --cell-size")
        << QStringList{"--merge", "valid.txt", "crlf.txt", "valid.txt", "--output", "x.png",
                       "--cell-size", "30"}
        << "--cell-size goes with --render." << false;
    QTest::newRow("--merge and --render")
        << QStringList{"--render", "valid.txt", "--merge", "valid.txt", "crlf.txt", "valid.txt",
                       "--output", "x.png"}
        << "--render and --merge cannot be used together." << false;
    // Only here does the error carry a reason after the name, since a second file is wrong only
    // for the editor.
    QTest::newRow("two files for the editor")
        << QStringList{"valid.txt", "crlf.txt"}
        << "Unexpected argument 'crlf.txt': the editor opens one FILE." << true;
}

void TestCommandLine::usage_errors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QFETCH(bool, with_platform);
    // Without options of its own the program is the editor, which needs a platform.
    QProcessEnvironment platform;
    // For the editor's rows, the offscreen platform lets the run reach its argument check, so the
    // usage error is what gets reported and not the missing display.
    if (with_platform)
        platform.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Result r = run(args, {}, platform);
    // Usage errors have their own status, 2. They write only to stderr, and stdout stays empty.
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    const QString err = QString::fromUtf8(r.err);
    // After whatever the toolkit itself may warn of on a bare machine.
    const qsizetype at = err.indexOf(QStringLiteral("PWKEditor: "));
    QVERIFY2(at >= 0, qPrintable(err));
    QVERIFY2(err.mid(at).startsWith(QStringLiteral("PWKEditor: ") + error
                                    + QStringLiteral("\n\nUsage: ")),
             qPrintable(err));
    // Whatever the mistake, the usage printed after it lists every option.
    for (const char *option : {"--check", "--render <FILE>", "--diff", "--merge", "--json",
                               "--output <FILE>", "--cell-size <N>"})
        QVERIFY2(err.contains(QLatin1String(option)), option);
    // The PNG is never written, so each usage error is caught before anything is drawn or saved.
    QVERIFY(!QFile::exists(path(QStringLiteral("x.png"))));
}

void TestCommandLine::help_and_version()
{
    const Result help = run({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    // --help prints to stdout with status 0, unlike usage errors, which go to stderr with status
    // 2.
    QVERIFY2(help.out.startsWith("Usage: "), help.out.constData());
    for (const char *text : {"-h, --help", "-v, --version", "--check", "--render <FILE>",
                             "--diff", "--merge", "--json", "--output <FILE>",
                             "--cell-size <N>", "[FILE...]",
                             "The level file the editor opens"})
        QVERIFY2(help.out.contains(text), text);

    const Result version = run({QStringLiteral("--version")});
    QCOMPARE(version.status, 0);
    // Four lines, each ending in a newline, split into five pieces. The fifth piece is empty,
    // which shows the output ends with exactly one newline.
    const QList<QByteArray> lines = version.out.split('\n');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QByteArray("PWKEditor 1.5.4"));
    // The build line varies from build to build, so only its frame is checked.
    QVERIFY2(lines[1].startsWith("Build: ") && lines[1].contains(", built "), lines[1]);
    QCOMPARE(lines[2], QByteArray("Release Date: 27 December 2025"));
    QCOMPARE(lines[3], QByteArray("Qt version: ") + qVersion());
    QCOMPARE(lines[4], QByteArray());
}

void TestCommandLine::editor_still_starts_with_toolkit_options()
{
    // The toolkit's own options still reach it: the platform chosen on the
    // command line alone, and the editor runs to its first frame.
    QProcessEnvironment config;
    QTemporaryDir settings;
    // The editor gets a fresh settings folder that vanishes at the end of this function. Anything
    // it saves lands there and not under `_home`, which cleanupTestCase requires to stay empty.
    config.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    // The platform is chosen only by "-platform offscreen" on the command line, with no
    // QT_QPA_PLATFORM. The option must pass through the program's own parsing to the toolkit.
    const Result r = run({QStringLiteral("-platform"), QStringLiteral("offscreen")}, {}, config);
    QCOMPARE(r.status, 0);
    // "first-paint-us " on stdout marks that the editor drew its first frame, which is taken as a
    // normal start.
    QVERIFY2(r.out.contains("first-paint-us "), r.out.constData());
    // And with a level file named, a name like an option after "--" too.
    for (const QStringList &file : {QStringList{QStringLiteral("valid.txt")},
                                    QStringList{QStringLiteral("--"), QStringLiteral("-odd.txt")}}) {
        const Result named =
            run(QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} + file, {},
                config);
        QCOMPARE(named.status, 0);
        QVERIFY2(named.out.contains("first-paint-us "), named.out.constData());
    }
}

void TestCommandLine::editor_without_a_display_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM, or none when empty
    QTest::addColumn<bool>("starts");      // the editor runs to its first frame

    QTest::newRow("no arguments") << QStringList{} << QString() << false;
    QTest::newRow("a file name") << QStringList{"valid.txt"} << QString() << false;
    // A "-platform" without a value chooses no platform, so this row must give the same one-line
    // message as no arguments.
    QTest::newRow("-platform without its value") << QStringList{"-platform"} << QString() << false;
    QTest::newRow("platform chosen by -platform")
        << QStringList{"-platform", "offscreen"} << QString() << true;
    QTest::newRow("platform chosen by QT_QPA_PLATFORM") << QStringList{} << "offscreen" << true;
}

// Without a display the window cannot open: one line and status 1, where the
// toolkit would abort with a core dump; a platform chosen still starts.
void TestCommandLine::editor_without_a_display()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
    QSKIP("the window system needs no display variable here");
#else
    QFETCH(QStringList, args);
    QFETCH(QString, platform);
    QFETCH(bool, starts);
    QProcessEnvironment extra;
    QTemporaryDir settings;
    // A fresh settings folder per row keeps the starting rows from writing under `_home`.
    extra.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    // An empty column means no QT_QPA_PLATFORM at all, not an empty one.
    if (!platform.isEmpty())
        extra.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    const Result r = run(args, {}, extra);
    if (starts) {
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains("first-paint-us "), r.out.constData());
        return;
    }
    QCOMPARE(r.status, 1);
    // The message is on stdout, and stderr must be empty, so the check comes before the toolkit
    // can print anything of its own.
    QCOMPARE(r.out, QByteArray("pwkeditor: cannot open a window: no display is set (DISPLAY); "
                               "--check and --render need none\n"));
    QCOMPARE(r.err, QByteArray());
#endif
}

void TestCommandLine::render_pixels_data()
{
    QTest::addColumn<int>("cs");
    QTest::addColumn<QSize>("size");
    // The picture is always 58 by 18 cells, plus one pixel for the closing right and bottom grid
    // lines, whatever the level's width. At 20 that is 58*20+1 = 1161 by 18*20+1 = 361. At 40 it
    // is 2321 by 721.
    QTest::newRow("20") << 20 << QSize(1161, 361);
    QTest::newRow("40") << 40 << QSize(2321, 721);
}

void TestCommandLine::render_pixels()
{
    QFETCH(int, cs);
    QFETCH(QSize, size);
    // The copy in `_app` draws with the test tiles and has no Grass.png.
    const QString exe = QDir(_app.path()).filePath(QStringLiteral("pwkeditor"));
    const QString png = path(QStringLiteral("pixels.png"));
    const Result r = run({QStringLiteral("--render"), QStringLiteral("render.txt"),
                          QStringLiteral("--output"), png, QStringLiteral("--cell-size"),
                          QString::number(cs)},
                         exe);
    QCOMPARE(r.status, 0);
    // The missing tile is named, as at the editor's start, and nothing else is said.
    QCOMPARE(r.out, "Warning: could not load image "
                        + QDir(_app.path()).filePath(QStringLiteral("images/Grass.png")).toUtf8()
                        + "\n");
    QImage img;
    QVERIFY(img.load(png, "PNG"));
    QCOMPARE(img.size(), size);
    // Half a cell, used to probe the middle of a cell along the other axis, away from any grid
    // line.
    const int h = cs / 2;

    // Background and grid lines; the right and bottom lines are in the picture.
    COMPARE_PIXEL(img, h, h, SKY);
    COMPARE_PIXEL(img, cs, h, BLACK);
    COMPARE_PIXEL(img, h, cs, BLACK);
    // 58*cs is the last pixel column of the picture, 1160 at 20. The line there shows that the
    // right edge line is drawn and not cut off.
    COMPARE_PIXEL(img, 58 * cs, h, BLACK);
    COMPARE_PIXEL(img, h, 18 * cs, BLACK);
    COMPARE_PIXEL(img, 58 * cs, 18 * cs, BLACK);
    // Centre lines three pixels wide, the vertical one at the middle of width 40.
    for (int d : {-1, 0, 1}) {
        // At 20 the vertical centre line covers x = 399, 400 and 401, and 402 is background. The
        // horizontal line is centred on 9*cs, which is row 9 of 18 (y = 180 at 20).
        COMPARE_PIXEL(img, 20 * cs + d, h, CENTRE);
        COMPARE_PIXEL(img, h, 9 * cs + d, CENTRE);
    }
    COMPARE_PIXEL(img, 20 * cs + 2, h, SKY);
    COMPARE_PIXEL(img, h, 9 * cs - 2, SKY);
    // Tiles scaled without smoothing, over their top and left lines.
    COMPARE_PIXEL(img, 14 * cs, 10 * cs, test_tile_colour(BEAR));
    COMPARE_PIXEL(img, 14 * cs + h - 1, 10 * cs, test_tile_colour(BEAR));
    COMPARE_PIXEL(img, 14 * cs + h, 10 * cs, WHITE);
    COMPARE_PIXEL(img, 14 * cs + cs - 1, 10 * cs + h, test_tile_colour(BEAR));
    // The bottom-left inner pixels of the door at (10, 10), the candy at (3, 2) and the brick at
    // (39, 17). The brick shows that the last level column is drawn before the cover begins.
    COMPARE_PIXEL(img, 10 * cs + 1, 11 * cs - 1, test_tile_colour(DOOR));
    COMPARE_PIXEL(img, 3 * cs + 1, 3 * cs - 1, test_tile_colour(CANDY_RED));
    COMPARE_PIXEL(img, 39 * cs + 1, 18 * cs - 1, test_tile_colour(BRICK));
    // The grass without an image shows the background and its lines.
    COMPARE_PIXEL(img, 5 * cs + h, 5 * cs + h, SKY);
    COMPARE_PIXEL(img, 5 * cs, 5 * cs + h, BLACK);
    // The black cover from column 40 on.
    COMPARE_PIXEL(img, 40 * cs, h, BLACK);
    COMPARE_PIXEL(img, 40 * cs + h, h, BLACK);
    COMPARE_PIXEL(img, 57 * cs + h, 9 * cs, BLACK);
    COMPARE_PIXEL(img, 58 * cs - 1, 18 * cs - 1, BLACK);
    COMPARE_PIXEL(img, 40 * cs - 1, h, SKY);
}

void TestCommandLine::render_equals_the_canvas_data()
{
    QTest::addColumn<int>("cs");
    QTest::newRow("20") << 20;
    QTest::newRow("40") << 40;
}

void TestCommandLine::render_equals_the_canvas()
{
    QFETCH(int, cs);
    const QString png = path(QStringLiteral("canvas.png"));
    // No exe is given, so this run uses the real tiles, like the canvas it is compared with. There
    // is no missing tile, so stdout is empty. The "--cell-size=N" spelling is tested alongside the
    // separate-value form.
    const Result r = run({QStringLiteral("--render"), QStringLiteral("render.txt"),
                          QStringLiteral("--output"), png,
                          QStringLiteral("--cell-size=%1").arg(cs)});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray());
    QImage rendered;
    QVERIFY(rendered.load(png, "PNG"));

    // The same level opened in the editor, with the real tiles.
    TempSettingsStore store;
    prefs::set_cell_size(cs);
    PWKEditor editor;
    // The scripted dialogs stand in for real ones, so nothing can block waiting for input while
    // the file is opened.
    editor.set_dialog_seam(std::make_unique<ScriptedDialogs>());
    editor.open_file(path(QStringLiteral("render.txt")));
    QCOMPARE(editor.level_width, 40);
    // grab() paints the widget into a pixmap without showing it on a screen.
    const QImage canvas = editor._level_widget->grab().toImage();
    QCOMPARE(rendered.size(), QSize(58 * cs + 1, 18 * cs + 1));
    // The canvas may be larger than the picture, so only its top-left part of the same size is
    // compared. Both sides are converted to RGB32, so a difference in pixel format alone cannot
    // fail the comparison.
    QCOMPARE(rendered.convertToFormat(QImage::Format_RGB32),
             canvas.copy(rendered.rect()).convertToFormat(QImage::Format_RGB32));
}

void TestCommandLine::render_cell_size_guard_data()
{
    QTest::addColumn<QString>("cell_size");
    QTest::addColumn<QSize>("size");
    // A null QString leaves --cell-size out entirely. Each value that is refused falls back to 20,
    // giving 1161 by 361 as in render_pixels, and the run still succeeds.
    QTest::newRow("default") << QString() << QSize(1161, 361);
    QTest::newRow("0 draws at 20") << "0" << QSize(1161, 361);
    QTest::newRow("-5 draws at 20") << "-5" << QSize(1161, 361);
    QTest::newRow("201 draws at 20") << "201" << QSize(1161, 361);
    // These values overflow int, 64 bits, or go far below 1, with and without a sign. They must
    // fall back to 20 rather than wrap around into a size that would be accepted.
    QTest::newRow("beyond int draws at 20") << "99999999999" << QSize(1161, 361);
    QTest::newRow("beyond 64 bits draws at 20") << "+99999999999999999999999" << QSize(1161, 361);
    QTest::newRow("far below 1 draws at 20") << "-99999999999999999999999" << QSize(1161, 361);
    // 13 is accepted: 58*13+1 = 755 and 18*13+1 = 235.
    QTest::newRow("13 is honoured") << "13" << QSize(755, 235);
}

void TestCommandLine::render_cell_size_guard()
{
    QFETCH(QString, cell_size);
    QFETCH(QSize, size);
    const QString png = path(QStringLiteral("guard.png"));
    QStringList args{QStringLiteral("--render"), QStringLiteral("valid.txt"),
                     QStringLiteral("--output"), png};
    // isNull, not isEmpty, tells the default row apart, since only QString() means "no option".
    if (!cell_size.isNull())
        args << QStringLiteral("--cell-size=") + cell_size;
    const Result r = run(args);
    QCOMPARE(r.status, 0);
    QImage img;
    QVERIFY(img.load(png, "PNG"));
    QCOMPARE(img.size(), size);
}

void TestCommandLine::render_errors()
{
    // None of the three runs that cannot read their level may create this file.
    const QString png = path(QStringLiteral("never.png"));
    const QStringList render{QStringLiteral("--render")};
    const QStringList to{QStringLiteral("--output"), png};

    Result r = run(render + QStringList{QStringLiteral("missing.txt")} + to);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray("missing.txt: Could not open file: No such file or directory\n"));
    r = run(render + QStringList{QStringLiteral("bad_utf8.txt")} + to);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out,
             QByteArray("bad_utf8.txt: Could not open file: the file is not valid UTF-8 text\n"));
    // The wording of the folder error comes from the reader and varies, so only the prefix is
    // compared.
    r = run(render + QStringList{QStringLiteral("pack")} + to);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.out.startsWith("pack: Could not open file: "), r.out.constData());
    QVERIFY(!QFile::exists(png));

    // A folder that is not there to write into.
    const QString nowhere = path(QStringLiteral("absent/out.png"));
    r = run(render
            + QStringList{QStringLiteral("valid.txt"), QStringLiteral("--output"), nowhere});
    QCOMPARE(r.status, 2);
    // A save error starts with the output path as it was given, here the absolute one.
    QVERIFY2(r.out.startsWith(nowhere.toUtf8() + ": Could not save: "), r.out.constData());

    // A folder where the picture should go (a failure even for root).
    r = run(render + QStringList{QStringLiteral("valid.txt"), QStringLiteral("--output"),
                                 QStringLiteral("pack")});
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray("pack: Could not save: the path is a folder, not a file\n"));
    QVERIFY(QFileInfo(path(QStringLiteral("pack"))).isDir());
}

void TestCommandLine::render_never_replaces_what_is_no_file_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a FIFO") << "link";
    QTest::newRow("socket") << "socket";
    QTest::newRow("device node") << "device";
}

// Run as root with --output /dev/null, a rename over it would replace the
// system's own; a node of the test's own stands in for it here.
void TestCommandLine::render_never_replaces_what_is_no_file()
{
#ifndef Q_OS_UNIX
    QSKIP("FIFOs, sockets and device nodes");
#else
    QFETCH(QString, kind);
    // A temporary folder of its own, so the FIFO, socket or node is removed with it when the
    // function ends.
    QTemporaryDir nodes;
    const QString out = QDir(nodes.path()).filePath(QStringLiteral("out.png"));
    const QByteArray native = QFile::encodeName(out);
    // The server is declared outside the branch, so the socket file stays bound and present
    // through the run.
    QLocalServer socket;
    if (kind == u"fifo") {
        QVERIFY(::mkfifo(native.constData(), 0600) == 0);
    } else if (kind == u"link") {
        const QString fifo = QDir(nodes.path()).filePath(QStringLiteral("fifo"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QVERIFY(QFile::link(fifo, out));
    } else if (kind == u"socket") {
        QVERIFY(socket.listen(out));
    } else if (::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
        QSKIP("this system does not let the test make a device node");
    }
    struct stat before {};
    // stat follows symbolic links, so in the link row it records the FIFO the link points to.
    QVERIFY(::stat(native.constData(), &before) == 0);

    const Result r = run({QStringLiteral("--render"), QStringLiteral("valid.txt"),
                          QStringLiteral("--output"), out});
    QCOMPARE(r.status, 2);
    QCOMPARE(QString::fromUtf8(r.out),
             out + QStringLiteral(": Could not save: the path is no regular file (a pipe, a "
                                  "device or a socket)\n"));
    struct stat after {};
    QVERIFY(::stat(native.constData(), &after) == 0);
    // The same inode and mode afterwards show that nothing was renamed over the node and that its
    // type is unchanged.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    // In the link row the link itself must also survive, and not be replaced by a regular file.
    QCOMPARE(QFileInfo(out).isSymLink(), kind == u"link");
#endif
}

void TestCommandLine::render_onto_its_own_level_data()
{
    QTest::addColumn<QString>("output"); // beside self.txt, the level drawn
    QTest::addColumn<QString>("link");   // "symbolic" or "hard": output made a link to self.txt
    QTest::newRow("the same name") << "self.txt" << "";
    // "pack" exists, so "./pack/../self.txt" resolves to the same file under a different string.
    QTest::newRow("another spelling") << "./pack/../self.txt" << "";
    QTest::newRow("a symbolic link to it") << "alias.png" << "symbolic";
    QTest::newRow("a hard link to it") << "twin.png" << "hard";
}

void TestCommandLine::render_onto_its_own_level()
{
    QFETCH(QString, output);
    QFETCH(QString, link);
    const QString level = path(QStringLiteral("self.txt"));
    const QByteArray text = read_file(path(QStringLiteral("valid.txt")));
    write_file(level, text);
    const QString target = path(output);
    // Any earlier target is cleared first, because QFile::link and ::link both fail when the name
    // is already taken.
    if (!link.isEmpty())
        QFile::remove(target);
    if (link == u"symbolic")
        QVERIFY(QFile::link(level, target));
#ifdef Q_OS_UNIX
    if (link == u"hard")
        QVERIFY(::link(QFile::encodeName(level).constData(), QFile::encodeName(target).constData())
                == 0);
#else
    if (link == u"hard")
        QSKIP("hard links");
#endif

    // Both names are relative and resolve in `_dir`, the run's working directory. The same file
    // must be detected through a different spelling, a symbolic link or a hard link.
    const Result r = run({QStringLiteral("--render"), QStringLiteral("self.txt"),
                          QStringLiteral("--output"), output});
    QCOMPARE(r.status, 2);
    QCOMPARE(QString::fromUtf8(r.out),
             output + QStringLiteral(": Could not save: the output is the level file itself\n"));
    // After the refusal, the level and the name it was reached by still hold the original bytes,
    // so nothing was written through either.
    QCOMPARE(read_file(level), text);
    QCOMPARE(read_file(target), text);
    // Both are removed, so the next row starts without self.txt or an old link in place.
    QFile::remove(target);
    QFile::remove(level);
}

PWK_TEST_MAIN(TestCommandLine)
#include "test_command_line.moc"
