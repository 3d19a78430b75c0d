// What the status bar says about the level, with Qt Core alone: the level's
// width, timer and bonus, and how much a file looked like a level.
#include "level_status_text.h"
#include "level_text.h"

#include <QTest>

#include <climits>

namespace {

QStringList fresh_rows()
{
    QStringList rows;
    for (int row = 0; row < 18; ++row)
        rows << (row == 10 ? QStringLiteral("          D   P              X")
                           : QString(29, u' ') + u'X');
    return rows;
}

// The fresh level as the writer writes it, each line ended by `eol`.
QString fresh_level(const QString &eol = QStringLiteral("\n"))
{
    const QStringList lines = fresh_rows()
                              << QStringLiteral("bonusTimer=180") << QStringLiteral("survivalBonus=100");
    return lines.join(eol) + eol;
}

// `n` rows of the fresh level's width with `unknown` of their characters "0".
QString rows_with_unknown(int n, int unknown)
{
    QStringList rows;
    for (int row = 0; row < n; ++row) {
        QString line = QString(29, u' ') + u'X';
        for (int col = 0; col < 29 && unknown > 0; ++col, --unknown)
            line[col] = u'0';
        rows << line;
    }
    return rows.join(u'\n') + QStringLiteral("\nbonusTimer=180\nsurvivalBonus=100\n");
}

} // namespace

class TestLevelStatusText : public QObject {
    Q_OBJECT
private slots:
    void timer_data();
    void timer();
    void level_limits();
    void file_shape_data();
    void file_shape();
};

void TestLevelStatusText::timer_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("new level") << 3 << 0 << "3:00";
    QTest::newRow("299 seconds") << 4 << 59 << "4:59";
    QTest::newRow("under a minute") << 0 << 59 << "0:59";
    QTest::newRow("none") << 0 << 0 << "0:00";
    QTest::newRow("an hour") << 60 << 0 << "60:00";
    // A file's -30 reads as minutes -1 and seconds 30: the game counts -30.
    QTest::newRow("-30 seconds") << -1 << 30 << "-0:30";
    QTest::newRow("minutes set negative") << -2 << 0 << "-2:00";
    QTest::newRow("largest minutes") << INT_MAX << 59 << "2147483647:59";
    QTest::newRow("smallest minutes") << INT_MIN << 0 << "-2147483648:00";
}

void TestLevelStatusText::timer()
{
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(timer_text(minutes, seconds), text);
}

void TestLevelStatusText::level_limits()
{
    QCOMPARE(level_limits_text(29, 3, 0, 100), QStringLiteral("Width 29 \u00b7 Timer 3:00 \u00b7 Bonus 100"));
    QCOMPARE(level_limits_text(58, 4, 59, 1500),
             QStringLiteral("Width 58 \u00b7 Timer 4:59 \u00b7 Bonus 1500"));
    // A loaded level's values are shown as they are, unclamped.
    QCOMPARE(level_limits_text(70, -1, 30, 5), QStringLiteral("Width 70 \u00b7 Timer -0:30 \u00b7 Bonus 5"));
}

void TestLevelStatusText::file_shape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("unknown");
    QTest::addColumn<QString>("warning");

    QTest::newRow("the writer's level") << fresh_level() << 18 << 540 << 0 << "";
    QTest::newRow("CR LF line ends") << fresh_level(QStringLiteral("\r\n")) << 18 << 540 << 0 << "";
    QTest::newRow("CR line ends") << fresh_level(QStringLiteral("\r")) << 18 << 540 << 0 << "";
    QTest::newRow("empty lines are no rows")
        << QString(fresh_level()).replace(QStringLiteral("X\n"), QStringLiteral("X\n\n")) << 18
        << 540 << 0 << "";
    QTest::newRow("a width line is no row")
        << fresh_level() + QStringLiteral("width=40\n") << 18 << 540 << 0 << "";
    QTest::newRow("a byte order mark is one unknown")
        << QChar(0xfeff) + fresh_level() << 18 << 541 << 1 << "";
    QTest::newRow("a tenth unknown") << rows_with_unknown(18, 54) << 18 << 540 << 54 << "";
    QTest::newRow("more than a tenth unknown")
        << rows_with_unknown(18, 55) << 18 << 540 << 55
        << "This file did not look like a level: 18 rows, 55 unknown characters";
    QTest::newRow("17 rows") << rows_with_unknown(17, 0) << 17 << 510 << 0
                             << "This file did not look like a level: 17 rows, 0 unknown characters";
    QTest::newRow("19 rows") << rows_with_unknown(19, 0) << 19 << 570 << 0
                             << "This file did not look like a level: 19 rows, 0 unknown characters";
    // The reader takes it as the same level; a person sees one line.
    QTest::newRow("all rows on one line")
        << fresh_rows().join(QString()) + QStringLiteral("\nbonusTimer=180\nsurvivalBonus=100\n")
        << 1 << 540
        << 0 << "This file did not look like a level: 1 row, 0 unknown characters";
    QTest::newRow("empty file") << QString() << 0 << 0 << 0
                                << "This file did not look like a level: 0 rows, 0 unknown characters";
    QTest::newRow("one unknown character")
        << "0" << 1 << 1 << 1 << "This file did not look like a level: 1 row, 1 unknown character";
    QTest::newRow("three long lines")
        << QString(401, u'0') + u'\n' + QString(401, u'8') + u'\n' + QString(402, u'9') << 3 << 1204
        << 1204 << "This file did not look like a level: 3 rows, 1,204 unknown characters";
    // One character outside the BMP, two UTF-16 units.
    QTest::newRow("an emoji is one character")
        << QString(fresh_level()).replace(0, 1, QStringLiteral("\U0001F600")) << 18 << 540 << 1
        << "";
    QTest::newRow("every line end splits")
        << QStringLiteral("a\vb\fc\u001cd\u001de\u001ef\u0085g\u2028h\u2029i") << 9 << 9 << 0
        << "This file did not look like a level: 9 rows, 0 unknown characters";
}

void TestLevelStatusText::file_shape()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(int, characters);
    QFETCH(int, unknown);
    QFETCH(QString, warning);
    const LevelTextShape shape = level_text_shape(text);
    QCOMPARE(shape.rows, rows);
    QCOMPARE(shape.characters, characters);
    QCOMPARE(shape.unknown, unknown);
    QCOMPARE(shape.looks_like_a_level(), warning.isEmpty());
    QCOMPARE(unlike_level_warning(shape), warning);
}

QTEST_APPLESS_MAIN(TestLevelStatusText)

#include "test_level_status_text.moc"
