// Whole numbers as level text, the settings store and the dialogs read them.
#include "integer_text.h"
#include "test_support.h"

#include <limits>

class TestIntegerText : public QObject {
    Q_OBJECT
private slots:
    void parse_integer_data();
    void parse_integer();
    void parse_int_data();
    void parse_int();
};

namespace {

// Builds a QString from exact UTF-16 code units, so NULs, lone control codes and surrogate pairs
// can appear where a char string would stop or be converted.
QString text_of(std::initializer_list<char16_t> units)
{
    QString s;
    for (char16_t u : units)
        s += QChar(u);
    return s;
}

} // namespace

void TestIntegerText::parse_integer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qlonglong>("value");

    // An optional single + or - is accepted, and any number of leading zeros, e.g. 40 zeros before
    // 9 still give 9.
    QTest::newRow("digits") << "42" << true << 42LL;
    QTest::newRow("minus") << "-42" << true << -42LL;
    QTest::newRow("plus") << "+42" << true << 42LL;
    QTest::newRow("leading zeros") << "007" << true << 7LL;
    QTest::newRow("many leading zeros") << QString(40, u'0') + "9" << true << 9LL;
    QTest::newRow("minus zero") << "-0" << true << 0LL;
    QTest::newRow("plus zero") << "+0" << true << 0LL;

    // Whitespace is skipped at both ends only, including U+001C to U+001F and the Unicode spaces
    // below.
    QTest::newRow("ASCII spaces and tab") << " \t 42 \t" << true << 42LL;
    QTest::newRow("line ends") << "\r\n42\n\r" << true << 42LL;
    QTest::newRow("VT and FF") << "\x0b\x0c" "42\x0c\x0b" << true << 42LL;
    QTest::newRow("U+001C to U+001F") << "\x1c\x1d" "42\x1e\x1f" << true << 42LL;
    QTest::newRow("U+001C between spaces") << " \x1c -42 \x1f " << true << -42LL;
    QTest::newRow("NEL, no-break space, line and paragraph separators")
        << text_of({0x85, 0xa0, u'4', u'2', 0x2028, 0x2029}) << true << 42LL;
    QTest::newRow("ideographic and thin spaces") << text_of({0x3000, u'7', 0x2009}) << true << 7LL;

    // Both ends of qint64 are reached, including the smallest, whose magnitude is one more than
    // the largest.
    QTest::newRow("largest") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("largest with plus")
        << "+9223372036854775807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
    QTest::newRow("smallest with leading zeros")
        << "-0009223372036854775808" << true << std::numeric_limits<qint64>::min();

    // Rejected text gives an empty optional; the value column is unused for these rows.
    QTest::newRow("empty") << "" << false << 0LL;
    QTest::newRow("only spaces") << " \t\n" << false << 0LL;
    QTest::newRow("plus alone") << "+" << false << 0LL;
    QTest::newRow("minus alone") << " - " << false << 0LL;
    QTest::newRow("two signs") << "+-1" << false << 0LL;
    QTest::newRow("two minus signs") << "--1" << false << 0LL;
    QTest::newRow("sign after") << "1-" << false << 0LL;
    QTest::newRow("space after the sign") << "- 1" << false << 0LL;
    QTest::newRow("space inside") << "1 2" << false << 0LL;
    QTest::newRow("fraction") << "1.0" << false << 0LL;
    QTest::newRow("exponent") << "1e3" << false << 0LL;
    QTest::newRow("hexadecimal") << "0x10" << false << 0LL;
    QTest::newRow("group separator") << "1,000" << false << 0LL;
    QTest::newRow("letters after digits") << "90s" << false << 0LL;
    // One past either end is refused rather than wrapped, even past 64 unsigned bits.
    QTest::newRow("one past the largest") << "9223372036854775808" << false << 0LL;
    QTest::newRow("one past the smallest") << "-9223372036854775809" << false << 0LL;
    QTest::newRow("beyond 64 bits") << "99999999999999999999999" << false << 0LL;
    QTest::newRow("beyond unsigned 64 bits") << "18446744073709551616" << false << 0LL;
    // A NUL anywhere is refused, not taken as the end of the text.
    QTest::newRow("NUL after the digits") << text_of({u'1', 0}) << false << 0LL;
    QTest::newRow("NUL, then more") << text_of({u'1', u'2', 0, u'x'}) << false << 0LL;
    QTest::newRow("NUL before the digits") << text_of({0, u'1'}) << false << 0LL;
    // Only ASCII digits count, so other Unicode digits, in or outside the basic plane, are
    // refused.
    QTest::newRow("Arabic-Indic digits") << text_of({0x661, 0x662}) << false << 0LL;
    QTest::newRow("fullwidth digits") << text_of({0xff11, 0xff12}) << false << 0LL;
    QTest::newRow("superscript two") << text_of({0xb2}) << false << 0LL;
    QTest::newRow("mathematical digit one") << text_of({0xd835, 0xdfcf}) << false << 0LL;
    // Only the ASCII signs count.
    QTest::newRow("minus sign U+2212") << text_of({0x2212, u'1'}) << false << 0LL;
    QTest::newRow("fullwidth hyphen-minus") << text_of({0xff0d, u'1'}) << false << 0LL;
    // The byte order mark and zero-width space are not treated as whitespace.
    QTest::newRow("byte order mark before") << text_of({0xfeff, u'1'}) << false << 0LL;
    QTest::newRow("zero-width space after") << text_of({u'1', 0x200b}) << false << 0LL;
}

void TestIntegerText::parse_integer()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qlonglong, value);
    // The leading :: is needed because the member slot parse_integer would otherwise be found
    // first.
    const std::optional<qint64> got = ::parse_integer(text);
    QCOMPARE(got.has_value(), ok);
    if (ok)
        QCOMPARE(*got, value);
}

void TestIntegerText::parse_int_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    // parse_int takes the same text but accepts only values within int, refusing one past either
    // end.
    QTest::newRow("largest int") << " 2147483647" << true << std::numeric_limits<int>::max();
    QTest::newRow("smallest int") << "-2147483648\n" << true << std::numeric_limits<int>::min();
    QTest::newRow("one past the largest int") << "2147483648" << false << 0;
    QTest::newRow("one past the smallest int") << "-2147483649" << false << 0;
    QTest::newRow("no integer") << "x" << false << 0;
}

void TestIntegerText::parse_int()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // The leading :: is needed because the member slot parse_int would otherwise be found first.
    const std::optional<int> got = ::parse_int(text);
    QCOMPARE(got.has_value(), ok);
    if (ok)
        QCOMPARE(*got, value);
}

PWK_TEST_MAIN(TestIntegerText)
#include "test_integer_text.moc"
