// --check --json's findings with Qt Core alone: real level files read as Open
// reads them, each answer parsed back with QJsonDocument and compared field by
// field with JSON written out by hand.
#include "findings_json.h"
#include "level_files.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Bear, door and a red candy: nothing to report.
const QList<Coded> SOUND{{14, 10, 'P'}, {10, 10, 'D'}, {3, 2, 'G'}};

// Appends the extra cells to a base level, SOUND unless given, and lays them out at the given
// width. Rows that drop the bear, door or candy from the base pass their own base instead.
QByteArray with(const QList<Coded> &extra, int width = 29, const QList<Coded> &base = SOUND)
{
    return level_file(width, base + extra);
}

// 50 bunnies, the limit: rows 0 to 4, columns 18 to 27.
QByteArray fifty_bunnies()
{
    // Fills 5 rows of 10 columns each, 5 × 10 = 50 cells, none of them on a SOUND cell at 14,10,
    // 10,10 or 3,2.
    QList<Coded> bunnies;
    for (int row = 0; row < 5; ++row)
        for (int col = 18; col < 28; ++col)
            bunnies << Coded{col, row, 'E'};
    return with(bunnies);
}

// Lists the same fifty cells column by column: [18,0], [18,1] … [18,4], [19,0] and so on. The
// expected "cells" array puts them in that order, not the row-by-row order in which fifty_bunnies
// places them.
QString bunny_cells()
{
    QStringList cells;
    for (int col = 18; col < 28; ++col)
        for (int row = 0; row < 5; ++row)
            cells << QStringLiteral("[%1,%2]").arg(col).arg(row);
    return cells.join(u',');
}

} // namespace

// Every row of file_findings writes into the one temporary directory, under a file name taken from
// the row's data tag.
class TestFindingsJson : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(_dir.isValid()); }
    void file_findings_data();
    void file_findings();
    void every_kind_has_its_own_id();

private:
    // Created when the test object is built and removed with it, so each run starts from an empty
    // directory.
    QTemporaryDir _dir;
};

// The expected JSON leaves out the "file" key, which file_findings checks against the path on its
// own. Status is 0 when "ok" is true, which also holds when there are only warnings. It is 1 when
// a problem makes "ok" false, and 2 when the file can't be read. In every row the findings come in
// the order of the ids listed in every_kind_has_its_own_id.
void TestFindingsJson::file_findings_data()
{
    QTest::addColumn<QByteArray>("content"); // none: the file is not there
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("status");

    // The untouched SOUND level gives no findings and status 0.
    QTest::newRow("sound") << with({}) << QByteArray(R"({"ok": true, "findings": []})") << 0;
    // A lone orange portal is a problem, and a missing bear is a warning. The problem alone makes
    // "ok" false.
    QTest::newRow("unpaired portal and no bear")
        << with({{5, 5, 'r'}}, 29, {{10, 10, 'D'}, {3, 2, 'G'}})
        << QByteArray(R"({"ok": false, "findings": [
            {"id": "unpaired-portal", "severity": "problem",
             "message": "Unpaired portal: orange at 5, 5", "cells": [[5, 5]]},
            {"id": "no-bear", "severity": "warning",
             "message": "No bear: the game needs one", "cells": []}]})")
        << 1;
    // The three cells are given in the order 1,1, 2,1, 1,4. Both the message and "cells" list them
    // sorted by column, then by row.
    QTest::newRow("three blue portals, no candy")
        << with({{1, 1, 'L'}, {2, 1, 'L'}, {1, 4, 'L'}}, 29, {{14, 10, 'P'}, {10, 10, 'D'}})
        << QByteArray(R"({"ok": false, "findings": [
            {"id": "unpaired-portal", "severity": "problem",
             "message": "3 blue portals, not 2: at 1, 1 · 1, 4 · 2, 1",
             "cells": [[1, 1], [1, 4], [2, 1]]},
            {"id": "no-candy", "severity": "problem",
             "message": "No candy: place a red, blue or yellow candy", "cells": []}]})")
        << 1;
    // Seven '>' cells in a row, columns 2 to 8, pass the six-block limit. All seven are reported.
    QTest::newRow("long platform")
        << with({{2, 3, '>'}, {3, 3, '>'}, {4, 3, '>'}, {5, 3, '>'}, {6, 3, '>'}, {7, 3, '>'},
                 {8, 3, '>'}})
        << QByteArray(R"({"ok": false, "findings": [
            {"id": "long-platform", "severity": "problem",
             "message": "Moving platform over 6 blocks at 2, 3",
             "cells": [[2, 3], [3, 3], [4, 3], [5, 3], [6, 3], [7, 3], [8, 3]]}]})")
        << 1;
    // A second door is only a warning, so "ok" stays true with a finding listed.
    QTest::newRow("two doors, no door warning")
        << with({{20, 4, 'D'}}) << QByteArray(R"({"ok": true, "findings": [
            {"id": "two-doors", "severity": "warning",
             "message": "2 doors, not 1: at 10, 10 · 20, 4", "cells": [[10, 10], [20, 4]]}]})")
        << 0;
    QTest::newRow("two bears, no door")
        << with({{0, 0, 'P'}}, 29, {{14, 10, 'P'}, {3, 2, 'G'}})
        << QByteArray(R"({"ok": true, "findings": [
            {"id": "no-door", "severity": "warning",
             "message": "No door: the game needs one", "cells": []},
            {"id": "two-bears", "severity": "warning",
             "message": "2 bears, not 1: at 0, 0 · 14, 10", "cells": [[0, 0], [14, 10]]}]})")
        << 0;
    // The expected text is joined from pieces, since the cells list holds fifty pairs.
    QTest::newRow("bunnies at their limit")
        << fifty_bunnies()
        << (R"({"ok": true, "findings": [{"id": "bunny-limit", "severity": "warning",
               "message": "Bunnies at the limit: 50 of 50", "cells": [)"
            + bunny_cells().toUtf8() + "]}]}")
        << 0;
    // Open's width rule: a "width=" line narrower than the rows leaves the
    // portal at column 35 outside the level, where the editor shows none.
    QTest::newRow("a portal beyond the width, as Open reads it")
        << with({{35, 5, 'r'}}, 40).replace("survivalBonus=100\n", "survivalBonus=100\nwidth=29\n")
        << QByteArray(R"({"ok": true, "findings": []})") << 0;
    // Turning every space into 0xff makes the bytes invalid UTF-8. The answer then carries "error"
    // and no "findings".
    QTest::newRow("not UTF-8")
        << with({}).replace(' ', '\xff')
        << QByteArray(R"({"ok": false,
                          "error": "Could not open file: the file is not valid UTF-8 text"})")
        << 2;
    // The empty content makes file_findings write nothing, so the path names no file.
    QTest::newRow("missing") << QByteArray()
                             << QByteArray(R"({"ok": false, "error":
                                   "Could not open file: No such file or directory"})")
                             << 2;
}

void TestFindingsJson::file_findings()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);
    QFETCH(int, status);
    // The data tags are unique, so each row gets a path of its own.
    const QString path = QDir(_dir.path()).filePath(QString::fromLatin1(QTest::currentDataTag()));
    // Because an empty array means "write no file", no row can test an empty file that exists.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }

    const FileFindings result = check_level_file_json(path);
    QCOMPARE(int(result.status), status);
    // Through the text a script would read.
    QJsonParseError error{};
    // Writing the answer out as text and parsing it again checks what a script would read, not
    // just the in-memory object.
    const QJsonObject got =
        QJsonDocument::fromJson(QJsonDocument(result.json).toJson(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject want = QJsonDocument::fromJson(expected, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);

    // The answer must name the file exactly as it was asked for.
    QCOMPARE(got.value(u"file").toString(), path);
    QCOMPARE(got.value(u"ok"), want.value(u"ok"));
    // A key missing on both sides reads as undefined on both, so rows without "error" still
    // compare equal.
    QCOMPARE(got.value(u"error"), want.value(u"error"));
    QCOMPARE(got.contains(u"findings"), want.contains(u"findings"));
    // The one extra key is "file". Any other key not in the expected JSON fails here.
    QCOMPARE(got.keys().size(), want.keys().size() + 1);
    const QJsonArray findings = got.value(u"findings").toArray();
    const QJsonArray wanted = want.value(u"findings").toArray();
    QCOMPARE(findings.size(), wanted.size());
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const QJsonObject f = findings[i].toObject();
        const QJsonObject w = wanted[i].toObject();
        // keys() comes back sorted, so this requires exactly these four keys in each finding.
        QCOMPARE(f.keys(), (QStringList{"cells", "id", "message", "severity"}));
        QCOMPARE(f.value(u"id").toString(), w.value(u"id").toString());
        QCOMPARE(f.value(u"severity").toString(), w.value(u"severity").toString());
        QCOMPARE(f.value(u"message").toString(), w.value(u"message").toString());
        // Arrays compare element by element, so the order of the cells matters as well as their
        // values.
        QCOMPARE(f.value(u"cells").toArray(), w.value(u"cells").toArray());
    }
}

// A script tells findings apart by id alone.
void TestFindingsJson::every_kind_has_its_own_id()
{
    QStringList ids;
    // Walks the kinds by their integer values, from PortalCount through MovingLimit. The expected
    // list fixes ten ids and their order.
    for (int kind = LevelFinding::PortalCount; kind <= LevelFinding::MovingLimit; ++kind)
        ids << finding_id(LevelFinding::Kind(kind));
    QCOMPARE(ids, (QStringList{"unpaired-portal", "no-candy", "long-platform", "no-bear",
                               "no-door", "two-bears", "two-doors", "bunny-limit", "crate-limit",
                               "moving-limit"}));
}

// Runs with a core application only, with no GUI.
QTEST_GUILESS_MAIN(TestFindingsJson)
#include "test_findings_json.moc"
