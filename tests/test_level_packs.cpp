// The real pwkeditor on level packs: --check --json, --diff and --merge run
// as subprocesses with no display, and --merge as git's merge driver in a
// real repository.
#include "level_files.h"
#include "program_run.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Each level here is built on these three coded cells. portal.txt keeps the 'D' and the 'G' but
// drops the 'P' at 14, 10, and its findings then include a missing bear. So this set on its own
// passes --check with no findings.
const QList<Coded> SOUND{{14, 10, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}};

// Parses the program's standard output as JSON. On a parse error it warns with the error text, the
// offset and the raw output, so a failing test shows what was printed. It still returns the null
// document, whose array() and object() come back empty and make the following comparisons fail.
QJsonDocument parsed(const QByteArray &out)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("%s at %d in %s", qPrintable(error.errorString()), error.offset, out.constData());
    return document;
}

} // namespace

// Lets QList<Coded> serve as a column type in the data-driven git merge driver test.
Q_DECLARE_METATYPE(QList<Coded>)

class TestLevelPacks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void check_json();
    void diff_data();
    void diff();
    void diff_json();
    void merge_data();
    void merge();
    void merge_errors();
    void git_merge_driver_data();
    void git_merge_driver();

private:
    // Runs the built program with _dir as its working directory, so bare names such as "sound.txt"
    // resolve to the files written in initTestCase. _home is passed as its home folder.
    ProgramRun run(const QStringList &args) { return run_program(args, _dir.path(), _home.path()); }
    QString path(const QString &name) const { return QDir(_dir.path()).filePath(name); }

    QTemporaryDir _dir;  // the level files, and the working directory of every run
    QTemporaryDir _home; // HOME and the settings folder of every run: must stay empty
};

void TestLevelPacks::initTestCase()
{
    QVERIFY(_dir.isValid() && _home.isValid());
    write_file(path(QStringLiteral("sound.txt")), level_file(29, SOUND));
    // brick.txt and crate.txt differ from sound.txt, and from each other, only in the code at 7,
    // 3. Because of that, --diff and --merge on them report that one cell.
    write_file(path(QStringLiteral("brick.txt")),
               level_file(29, SOUND + QList<Coded>{{7, 3, '*'}}));
    write_file(path(QStringLiteral("crate.txt")),
               level_file(29, SOUND + QList<Coded>{{7, 3, '@'}}));
    // wide.txt is 40 columns wide, uses CR LF line ends and carries extra settings. Its brick at
    // 35, 3 lies beyond sound.txt's 29 columns, which --diff reports as Outside → Brick. Its
    // bonusTimer of 150 shows as a timer change from 3:00 to 2:30.
    write_file(path(QStringLiteral("wide.txt")),
               level_file(40, SOUND + QList<Coded>{{35, 3, '*'}}, "\r\n",
                          "bonusTimer=150\nsurvivalBonus=100\n"));
    // The 'r' at 5, 5 is what check_json expects to be reported as an unpaired orange portal.
    write_file(path(QStringLiteral("portal.txt")),
               level_file(29, {{10, 10, 'D'}, {3, 2, 'G'}, {5, 5, 'r'}}));
    // A 0xFF byte is never valid in UTF-8, so overwriting one byte of a sound level makes the
    // whole file fail to decode. The tests expect a read error for it, not a level finding.
    QByteArray bad = level_file(29, SOUND);
    bad[40] = '\xff';
    write_file(path(QStringLiteral("bad_utf8.txt")), bad);
    // An empty folder named pack, used by merge_errors to show that --output does not replace a
    // folder.
    QVERIFY(QDir(_dir.path()).mkdir(QStringLiteral("pack")));
}

void TestLevelPacks::cleanupTestCase()
{
    // Runs after all tests: no run may have left any entry, hidden ones included, in _home. This
    // shows that command-line use writes no settings there.
    QCOMPARE(QDir(_home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestLevelPacks::check_json()
{
    // Two readable files and two unreadable ones are checked in one run. Each gets its own entry
    // in argument order, and a file that cannot be read does not stop the rest being checked.
    const ProgramRun r = run({"--check", "--json", "sound.txt", "portal.txt", "missing.txt",
                              "bad_utf8.txt"});
    // Status 2 because two files could not be read, which outranks portal.txt's failed check.
    // Nothing goes to stderr, as read errors are reported inside the JSON.
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err, QByteArray());
    const QJsonArray files = parsed(r.out).array();
    QCOMPARE(files.size(), 4);

    const QJsonObject sound = files[0].toObject();
    // QJsonObject returns its keys sorted, so this compares the exact set of keys. The entry for a
    // readable file has findings and ok but no error.
    QCOMPARE(sound.keys(), (QStringList{"file", "findings", "ok"}));
    QCOMPARE(sound.value(u"file").toString(), QStringLiteral("sound.txt"));
    QCOMPARE(sound.value(u"ok").toBool(), true);
    QCOMPARE(sound.value(u"findings").toArray(), QJsonArray());

    const QJsonObject portal = files[1].toObject();
    QCOMPARE(portal.value(u"file").toString(), QStringLiteral("portal.txt"));
    QCOMPARE(portal.value(u"ok").toBool(), false);
    const QJsonArray findings = portal.value(u"findings").toArray();
    // The problem is listed before the warning. Each finding's cells holds [column, row] pairs and
    // is empty when the finding is about an absent piece.
    QCOMPARE(findings.size(), 2);
    const QJsonObject unpaired = findings[0].toObject();
    QCOMPARE(unpaired.value(u"id").toString(), QStringLiteral("unpaired-portal"));
    QCOMPARE(unpaired.value(u"severity").toString(), QStringLiteral("problem"));
    QCOMPARE(unpaired.value(u"message").toString(),
             QStringLiteral("Unpaired portal: orange at 5, 5"));
    QCOMPARE(unpaired.value(u"cells").toArray(), (QJsonArray{QJsonArray{5, 5}}));
    const QJsonObject no_bear = findings[1].toObject();
    QCOMPARE(no_bear.value(u"id").toString(), QStringLiteral("no-bear"));
    QCOMPARE(no_bear.value(u"severity").toString(), QStringLiteral("warning"));
    QCOMPARE(no_bear.value(u"message").toString(), QStringLiteral("No bear: the game needs one"));
    QCOMPARE(no_bear.value(u"cells").toArray(), QJsonArray());

    const QJsonObject missing = files[2].toObject();
    // An unreadable file's entry carries error in place of findings.
    QCOMPARE(missing.keys(), (QStringList{"error", "file", "ok"}));
    QCOMPARE(missing.value(u"file").toString(), QStringLiteral("missing.txt"));
    QCOMPARE(missing.value(u"ok").toBool(), false);
    QCOMPARE(missing.value(u"error").toString(),
             QStringLiteral("Could not open file: No such file or directory"));
    QCOMPARE(files[3].toObject().value(u"error").toString(),
             QStringLiteral("Could not open file: the file is not valid UTF-8 text"));

    // The exit status is --check's own: 1 for a failed check, 0 for warnings alone.
    QCOMPARE(run({"--check", "--json", "sound.txt", "portal.txt"}).status, 1);
    // With sound.txt alone there are no findings, the status is 0 and the array holds one entry.
    const ProgramRun ok = run({"--check", "--json", "sound.txt"});
    QCOMPARE(ok.status, 0);
    QCOMPARE(parsed(ok.out).array().size(), 1);
}

void TestLevelPacks::diff_data()
{
    // Each row gives the names passed after --diff, the exact standard output and the exit status:
    // 0 for the same level, 1 for any difference, 2 when a file cannot be read.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("status");
    QTest::newRow("the same") << QStringList{"sound.txt", "sound.txt"} << QByteArray() << 0;
    QTest::newRow("one cell") << QStringList{"brick.txt", "crate.txt"}
                              << QByteArray("7,3: Brick \u2192 Crate\n") << 1;
    // Cells are printed first, as column,row with the old and new names, then the settings. The
    // timer is printed as minutes and seconds.
    QTest::newRow("width and timer, CR LF")
        << QStringList{"sound.txt", "wide.txt"}
        << QByteArray("35,3: Outside \u2192 Brick\nwidth: 29 \u2192 40\ntimer: 3:00 \u2192 2:30\n")
        << 1;
    // After "--" every argument is taken as a file name. The order is still old then new, so
    // brick.txt's brick at 7, 3 becomes Empty.
    QTest::newRow("a name like an option, after --")
        << QStringList{"--", "brick.txt", "sound.txt"} << QByteArray("7,3: Brick \u2192 Empty\n")
        << 1;
    // Both files are tried and both errors printed, each prefixed by its name, on standard output
    // rather than stderr.
    QTest::newRow("unreadable")
        << QStringList{"missing.txt", "bad_utf8.txt"}
        << QByteArray("missing.txt: Could not open file: No such file or directory\n"
                      "bad_utf8.txt: Could not open file: the file is not valid UTF-8 text\n")
        << 2;
}

void TestLevelPacks::diff()
{
    QFETCH(QStringList, files);
    QFETCH(QByteArray, out);
    QFETCH(int, status);
    // Output is compared byte for byte, the UTF-8 arrow included, and stderr must stay empty
    // whatever the status.
    const ProgramRun r = run(QStringList{"--diff"} + files);
    QCOMPARE(r.out, out);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, status);
}

void TestLevelPacks::diff_json()
{
    const ProgramRun r = run({"--diff", "--json", "brick.txt", "wide.txt"});
    QCOMPARE(r.status, 1);
    const QJsonObject diff = parsed(r.out).object();
    // The sorted keys of a two-level diff. A run with an unreadable file returns an object with
    // errors instead, as checked below.
    QCOMPARE(diff.keys(), (QStringList{"a", "b", "cells", "same", "settings"}));
    QCOMPARE(diff.value(u"a").toString(), QStringLiteral("brick.txt"));
    QCOMPARE(diff.value(u"b").toString(), QStringLiteral("wide.txt"));
    QCOMPARE(diff.value(u"same").toBool(), false);
    const QJsonArray cells = diff.value(u"cells").toArray();
    // One entry for 7, 3 and one for 35, 3, in the same order as the text form.
    QCOMPARE(cells.size(), 2);
    QCOMPARE(cells[0].toObject().value(u"cell").toArray(), (QJsonArray{7, 3}));
    QCOMPARE(cells[0].toObject().value(u"old").toString(), QStringLiteral("Brick"));
    QCOMPARE(cells[0].toObject().value(u"new").toString(), QStringLiteral("Empty"));
    QCOMPARE(cells[1].toObject().value(u"cell").toArray(), (QJsonArray{35, 3}));
    const QJsonArray settings = diff.value(u"settings").toArray();
    QCOMPARE(settings.size(), 2);
    // The timer is the second of the two settings, and the JSON gives it in seconds: 3:00 is 180
    // and 2:30 is 150.
    QCOMPARE(settings[1].toObject().value(u"setting").toString(), QStringLiteral("timer"));
    QCOMPARE(settings[1].toObject().value(u"old").toInt(), 180);
    QCOMPARE(settings[1].toObject().value(u"new").toInt(), 150);

    const ProgramRun same = run({"--diff", "--json", "sound.txt", "sound.txt"});
    QCOMPARE(same.status, 0);
    QCOMPARE(parsed(same.out).object().value(u"same").toBool(), true);

    // An unreadable file makes the status 2 and gives one errors entry per file that failed, each
    // with its name and reason.
    const ProgramRun missing = run({"--diff", "--json", "sound.txt", "missing.txt"});
    QCOMPARE(missing.status, 2);
    const QJsonArray errors = parsed(missing.out).object().value(u"errors").toArray();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].toObject().value(u"file").toString(), QStringLiteral("missing.txt"));
    QCOMPARE(errors[0].toObject().value(u"error").toString(),
             QStringLiteral("Could not open file: No such file or directory"));
}

void TestLevelPacks::merge_data()
{
    // Each row gives the three input levels, the expected content of out.txt, the expected
    // standard output and the exit status.
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QByteArray>("ours");
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<QByteArray>("merged");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<int>("status");

    const QByteArray base = level_file(29, SOUND);
    // Ours and theirs change different cells, so both changes land in out.txt, nothing is printed
    // and the status is 0.
    QTest::newRow("clean") << base << level_file(29, SOUND + QList<Coded>{{1, 1, '*'}})
                           << level_file(29, SOUND + QList<Coded>{{20, 5, '@'}})
                           << level_file(29, SOUND + QList<Coded>{{1, 1, '*'}, {20, 5, '@'}})
                           << QByteArray() << 0;
    // Both sides change 1, 1 in different ways. out.txt keeps ours, including its other change at
    // 2, 2. The conflict is printed as base → ours | theirs, and the status is 1.
    QTest::newRow("a conflict keeps ours")
        << base << level_file(29, SOUND + QList<Coded>{{1, 1, '*'}, {2, 2, '#'}})
        << level_file(29, SOUND + QList<Coded>{{1, 1, '@'}})
        << level_file(29, SOUND + QList<Coded>{{1, 1, '*'}, {2, 2, '#'}})
        << QByteArray("1,1: Empty \u2192 Brick | Crate\n") << 1;
    // Each side adds a sound pair of blue portals in different cells, so the cells merge without
    // conflict. The result holds four blue portals and fails the level check, yet it is still
    // written and the status is 1.
    QTest::newRow("two pairs of blue portals")
        << base << level_file(29, SOUND + QList<Coded>{{1, 1, 'L'}, {2, 1, 'L'}})
        << level_file(29, SOUND + QList<Coded>{{5, 5, 'L'}, {6, 5, 'L'}})
        << level_file(29, SOUND + QList<Coded>{{1, 1, 'L'}, {2, 1, 'L'}, {5, 5, 'L'}, {6, 5, 'L'}})
        << QByteArray("out.txt: Must have 0 or 2 portals of each color.\n") << 1;
}

void TestLevelPacks::merge()
{
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, ours);
    QFETCH(QByteArray, theirs);
    QFETCH(QByteArray, merged);
    QFETCH(QByteArray, out);
    QFETCH(int, status);
    write_file(path(QStringLiteral("base.txt")), base);
    // Ours with CR LF, as a checkout on Windows may hold it.
    write_file(path(QStringLiteral("ours.txt")), QByteArray(ours).replace("\n", "\r\n"));
    write_file(path(QStringLiteral("theirs.txt")), theirs);
    // Removed first so that the read at the end sees what this run wrote, not an out.txt left by
    // an earlier row.
    QFile::remove(path(QStringLiteral("out.txt")));
    const ProgramRun r =
        run({"--merge", "base.txt", "ours.txt", "theirs.txt", "--output", "out.txt"});
    QCOMPARE(r.out, out);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, status);
    // merged is built by level_file in its default form. So out.txt must match it byte for byte
    // even though ours was written with CR LF.
    QCOMPARE(read_file(path(QStringLiteral("out.txt"))), merged);
}

void TestLevelPacks::merge_errors()
{
    // Nothing is written when a level cannot be read.
    ProgramRun r = run({"--merge", "sound.txt", "missing.txt", "bad_utf8.txt", "--output",
                        "never.txt"});
    QCOMPARE(r.status, 2);
    // Both unreadable inputs are named, in argument order, and no output file is created.
    QCOMPARE(r.out, QByteArray("missing.txt: Could not open file: No such file or directory\n"
                               "bad_utf8.txt: Could not open file: the file is not valid UTF-8 "
                               "text\n"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("never.txt"))));

    // Save's writer: a folder is never replaced.
    r = run({"--merge", "sound.txt", "brick.txt", "crate.txt", "--output", "pack"});
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray("pack: Could not save: the path is a folder, not a file\n"));
    // pack is still a folder after the refused save.
    QVERIFY(QFileInfo(path(QStringLiteral("pack"))).isDir());

    // Onto ours itself, as git's driver writes.
    write_file(path(QStringLiteral("mine.txt")), read_file(path(QStringLiteral("brick.txt"))));
    // Base and theirs are the same file, so the result is ours unchanged, written back over the
    // very file it was read from.
    r = run({"--merge", "sound.txt", "mine.txt", "sound.txt", "--output", "mine.txt"});
    QCOMPARE(r.status, 0);
    QCOMPARE(read_file(path(QStringLiteral("mine.txt"))),
             read_file(path(QStringLiteral("brick.txt"))));
}

// Each row gives the cells that ours and theirs add to SOUND on their branches, the cells the
// level file must hold after git merge, and whether the merge completes.
void TestLevelPacks::git_merge_driver_data()
{
    QTest::addColumn<QList<Coded>>("ours");
    QTest::addColumn<QList<Coded>>("theirs");
    QTest::addColumn<QList<Coded>>("merged");
    QTest::addColumn<bool>("merges");
    QTest::newRow("different cells")
        << QList<Coded>{{1, 1, '*'}} << QList<Coded>{{20, 5, '@'}}
        << QList<Coded>{{1, 1, '*'}, {20, 5, '@'}} << true;
    // Both sides change 1, 1. Theirs' change at 20, 5 still lands in the file beside ours, but the
    // driver's nonzero status makes git stop the merge.
    QTest::newRow("one cell, two ways: ours in the file, the merge stopped")
        << QList<Coded>{{1, 1, '*'}, {2, 2, '#'}} << QList<Coded>{{1, 1, '@'}, {20, 5, '@'}}
        << QList<Coded>{{1, 1, '*'}, {2, 2, '#'}, {20, 5, '@'}} << false;
}

void TestLevelPacks::git_merge_driver()
{
    QFETCH(QList<Coded>, ours);
    QFETCH(QList<Coded>, theirs);
    QFETCH(QList<Coded>, merged);
    QFETCH(bool, merges);
    // Skips rather than fails where git is not on the path.
    const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
    if (git.isEmpty())
        QSKIP("git is not installed");
    QTemporaryDir repo;
    QTemporaryDir home;
    QVERIFY(repo.isValid() && home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without the display variables the program runs with no display. Without the GIT_ location
    // variables, git works only on the temporary repository rather than any place those variables
    // might name.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "GIT_DIR",
                             "GIT_WORK_TREE", "GIT_INDEX_FILE"})
        env.remove(QString::fromLatin1(name));
    // Home and config home point to an empty temporary folder and system config is off, so no user
    // or system git settings reach the run. LC_ALL=C fixes the language of git's messages.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // Exit code of the latest git run, or -1 when it timed out, crashed or never started.
    int last_status = -1;
    const auto run_git = [&](const QStringList &args) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(repo.path());
        // Standard error is merged into the returned bytes, so a failing git command's message
        // reaches the test's failure text.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(git, args);
        const bool finished = process.waitForFinished(60000);
        last_status = finished && process.exitStatus() == QProcess::NormalExit
                          ? process.exitCode()
                          : -1;
        return process.readAll();
    };
// A macro, not a lambda, because QVERIFY2 returns from the enclosing function on failure and must
// end this test. The do-while makes it a single statement.
#define GIT(...)                                                                                   \
    do {                                                                                           \
        const QByteArray said = run_git(__VA_ARGS__);                                              \
        QVERIFY2(last_status == 0, said.constData());                                              \
    } while (false)

    // -b main fixes the first branch's name, which the checkout below relies on. User name and
    // email are set because commits need them and no global config is read.
    GIT({"init", "-q", "-b", "main"});
    GIT({"config", "user.name", "Level Designer"});
    GIT({"config", "user.email", "designer@example.com"});
    // The driver set up with the README's own lines, the build's program in
    // place of the installed one.
    QByteArray attributes;
    int settings = 0;
    // Matches README lines of the form git config merge.pwklevel.<key> "<value>", capturing the
    // key and the text between the quotes.
    const QRegularExpression config(
        QStringLiteral(R"re(^git config (merge\.pwklevel\.\w+) "(.*)"$)re"));
    // QFINDTESTDATA finds the README relative to this test's source, and the attribute line is
    // taken from it too. So the test exercises exactly the setup the README gives.
    for (const QByteArray &line : read_file(QFINDTESTDATA("../README.md")).split('\n')) {
        const QString text = QString::fromUtf8(line.trimmed());
        if (text.endsWith(u" merge=pwklevel"))
            attributes += line.trimmed() + '\n';
        const QRegularExpressionMatch match = config.match(text);
        if (!match.hasMatch())
            continue;
        QString value = match.captured(2);
        // "pwkeditor" is 9 characters, so the replacement keeps the space and the arguments after
        // it. It puts the build's program path in single quotes, so a path with spaces stays one
        // word when the command goes through a shell.
        if (value.startsWith(u"pwkeditor "))
            value.replace(0, 9, u'\'' + program_path() + u'\'');
        GIT({"config", match.captured(1), value});
        ++settings;
    }
    // Exactly one attribute line and two config settings must be found, so a README edit that
    // drops or reshapes them fails here.
    QCOMPARE(attributes, QByteArray("levels/*.txt merge=pwklevel\n"));
    QCOMPARE(settings, 2);
    write_file(QDir(repo.path()).filePath(QStringLiteral(".gitattributes")), attributes);
    const QString level = QDir(repo.path()).filePath(QStringLiteral("levels/caves.txt"));
    write_file(level, level_file(29, SOUND));
    GIT({"add", "."});
    GIT({"commit", "-q", "-m", "A level"});

    // theirs branches from the committed base level and main then commits ours, so both sides
    // share the SOUND level as their merge base.
    GIT({"checkout", "-q", "-b", "theirs"});
    write_file(level, level_file(29, SOUND + theirs));
    GIT({"commit", "-q", "-am", "Theirs"});
    GIT({"checkout", "-q", "main"});
    write_file(level, level_file(29, SOUND + ours));
    GIT({"commit", "-q", "-am", "Ours"});

    // --no-edit lets a clean merge commit without opening an editor.
    const QByteArray said = run_git({"merge", "--no-edit", "theirs"});
    // git's status must be 0 exactly when the row says the merge completes. Either way, the level
    // file holds the driver's result.
    QVERIFY2((last_status == 0) == merges, said.constData());
    QCOMPARE(read_file(level), level_file(29, SOUND + merged));
    if (merges)
        QCOMPARE(run_git({"status", "--porcelain"}), QByteArray());
#undef GIT
}

PWK_TEST_MAIN(TestLevelPacks)
#include "test_level_packs.moc"
