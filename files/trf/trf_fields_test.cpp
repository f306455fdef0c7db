/*
 * Checks the report field helpers against fixed inputs: number formatting and parsing, reading and
 * placing by column, title codes, line splitting and white space. Most tests run a table of cases
 * through one function and compare exact results. Where an error is expected, the test catches
 * core::FormatError and compares its message too, with ADD_FAILURE marking the path on which
 * nothing was thrown. Each test builds its own data; the one shared value is a character that
 * takes two UTF-16 units but one column.
 */
#include "files/trf/trf_fields.h"

#include "core/errors.h"
#include "files/trf/white_space.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bv::files {
namespace {

// A character outside the Basic Multilingual Plane: two UTF-16 units, one column.
const QString Fraktur = QString::fromUcs4(U"\U0001D504");

TEST(TrfFields, formatTrfDecimal_roundsTheExactValueWithTiesAwayFromZero)
{
    // 0.25, 0.75 and 1.25 are exact in binary and test true ties. 0.15, 0.35 and 2.65 are stored
    // slightly below their decimal form and round down, while 0.05, 0.45, 1.05 and 99.95 are
    // stored slightly above and round up. -0.04 and -0.0 must lose their sign.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},    {1.0, "1.0"},    {0.5, "0.5"},  {-1.5, "-1.5"}, {0.25, "0.3"},
        {-0.25, "-0.3"}, {-1.25, "-1.3"}, {0.75, "0.8"}, {0.35, "0.3"},  {0.45, "0.5"},
        {0.15, "0.1"},   {0.05, "0.1"},   {1.05, "1.1"}, {2.65, "2.6"},  {99.95, "100.0"},
        {12.34, "12.3"}, {-0.04, "0.0"},  {-0.0, "0.0"}, {1e-20, "0.0"}, {100.0, "100.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatTrfDecimal(c.value), QLatin1String(c.text)) << c.value;
    }
    EXPECT_EQ(formatTrfDecimal(1.0, 4), QStringLiteral(" 1.0"));
    EXPECT_EQ(formatTrfDecimal(-9.9, 4), QStringLiteral("-9.9"));
    // Five characters in a width of 4: the text is kept whole, not cut.
    EXPECT_EQ(formatTrfDecimal(123.5, 4), QStringLiteral("123.5"));
}

TEST(TrfFields, numbersInDigitsPadWithZerosAndKeepLongerNumbers)
{
    EXPECT_EQ(trfDigits(7, 4), QStringLiteral("0007"));
    EXPECT_EQ(trfDigits(0, 3), QStringLiteral("000"));
    EXPECT_EQ(trfDigits(12345, 4), QStringLiteral("12345"));
    EXPECT_EQ(trfRightAligned(7, 4), QStringLiteral("   7"));
}

TEST(TrfFields, readTrfField_countsCharactersAndTrimsTheFileWhiteSpace)
{
    // The columns are: 1-3 "001", 8 the digit 1, 10 the two-unit character, 11-12 "ab", 13 U+00A0,
    // 14 U+FEFF, 15-16 blanks and 17 "x".
    const QString line = QStringLiteral("001    1 ") + Fraktur + QStringLiteral("ab\u00A0\uFEFF  x");
    EXPECT_EQ(readTrfField(line, 1, 3), QStringLiteral("001"));
    EXPECT_EQ(readTrfField(line, 5, 4), QStringLiteral("1"));
    // Column 10 is the one character outside the BMP; the next columns follow it.
    EXPECT_EQ(readTrfField(line, 10, 1), Fraktur);
    EXPECT_EQ(readTrfField(line, 11, 2), QStringLiteral("ab"));
    // U+00A0 and U+FEFF are trimmed, as the blanks are.
    EXPECT_EQ(readTrfField(line, 11, 5), QStringLiteral("ab"));
    // Columns 13 to 22 are asked for but the line ends at 17, so white space and "x" are all there
    // is to trim.
    EXPECT_EQ(readTrfField(line, 13, 10), QStringLiteral("x"));
    // Past the end of the line, and a range that the line only begins.
    EXPECT_EQ(readTrfField(line, 40, 4), QString());
    EXPECT_EQ(readTrfField(line, 17, 40), QStringLiteral("x"));
}

TEST(TrfFields, readTrfInt_readsBlankAsZeroAndRefusesWhatIsNoDecimalInteger)
{
    EXPECT_EQ(readTrfInt(QStringLiteral("001   12"), 5, 4), 12);
    EXPECT_EQ(readTrfInt(QStringLiteral("001     "), 5, 4), 0);
    // The line ends before column 5, which reads like a blank field.
    EXPECT_EQ(readTrfInt(QStringLiteral("001"), 5, 4), 0);
    EXPECT_EQ(parseTrfInt(u"+5"), 5);
    EXPECT_EQ(parseTrfInt(u"-3"), -3);
    EXPECT_EQ(parseTrfInt(u"-9223372036854775808"), std::numeric_limits<qint64>::min());
    // Covers the empty text, a sign alone, foreign notation, a digit of another script and
    // overflow. The last text is one above the largest qint64, though the same digits with a minus
    // sign are accepted above.
    for (const char16_t* text :
         {u"", u"1a", u"0x10", u"1.0", u"+", u"\u0661", u"99999999999999999999", u"9223372036854775808"}) {
        try {
            parseTrfInt(text);
            ADD_FAILURE() << QString::fromUtf16(text).toStdString();
        } catch (const core::FormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Invalid number"));
        }
    }
}

TEST(TrfFields, parseTrfDecimal_acceptsDecimalNumbersOnly)
{
    EXPECT_EQ(parseTrfDecimal(u"1.5"), 1.5);
    EXPECT_EQ(parseTrfDecimal(u"-0.5"), -0.5);
    EXPECT_EQ(parseTrfDecimal(u".5"), 0.5);
    EXPECT_EQ(parseTrfDecimal(u"5."), 5.0);
    EXPECT_EQ(parseTrfDecimal(u"+2"), 2.0);
    EXPECT_EQ(parseTrfDecimal(u"1e1"), 10.0);
    EXPECT_TRUE(std::isinf(parseTrfDecimal(u"Infinity")));
    // Well-formed but beyond the range of a double, so it reads as infinity instead of throwing.
    EXPECT_TRUE(std::isinf(parseTrfDecimal(u"1e400")));
    EXPECT_TRUE(std::isnan(parseTrfDecimal(u"NaN")));
    // "inf" is here because std::from_chars alone would accept it. "1,5", "1.5." and "0x1p3" begin
    // with a valid number and fail on what is left over; "- 1" fails because a digit or point must
    // follow the sign directly.
    for (const char16_t* text : {u"", u"1,5", u"abc", u"e5", u"1e", u".", u"1.5.", u"inf", u"0x1p3", u"- 1"}) {
        try {
            parseTrfDecimal(text);
            ADD_FAILURE() << QString::fromUtf16(text).toStdString();
        } catch (const core::FormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Invalid double"));
        }
    }
}

TEST(TrfFields, placeTrfField_alignsCutsCleansAndRefusesWideNumbers)
{
    TrfLineBuffer line = newTrfLineBuffer(20);
    placeTrfField(line, 1, 3, QStringLiteral("001"), false);
    placeTrfField(line, 5, 4, QStringLiteral("12"), true);
    // The width of 5 takes "a", a blank, "b" and two blanks for CR and LF; "long" is cut off.
    // text() then drops the trailing blanks, so the line seems to end at "b".
    placeTrfField(line, 10, 5, QStringLiteral("a\tb\r\nlong"), false);
    EXPECT_EQ(line.text(), QStringLiteral("001   12 a b"));
    // The cut counts characters, not units: two of the three fit in width 2, and no surrogate pair
    // is split.
    placeTrfField(line, 16, 2, Fraktur + Fraktur + Fraktur, false);
    EXPECT_EQ(line.text(), QStringLiteral("001   12 a b   ") + Fraktur + Fraktur);
    // length() still counts the trailing blanks that text() leaves out.
    EXPECT_EQ(line.length(), 20);
    try {
        placeTrfField(line, 5, 4, QStringLiteral("10000"), true);
        ADD_FAILURE();
    } catch (const core::FormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("TRF numeric field overflows: 10000"));
    }
    try {
        // The tab counts as a character, which makes four for a width of 3.
        placeTeamTrfField(line, 5, 3, QStringLiteral("1\t00"), true);
        ADD_FAILURE();
    } catch (const core::FormatError& error) {
        // The value as given, before cleaning.
        EXPECT_EQ(error.message(), QStringLiteral("Team TRF numeric field overflows: 1\t00"));
    }
}

TEST(TrfFields, titlesAreReadFromTheirLetterCodesAndWrittenAsThem)
{
    // A null code means that trfTitleCode must return nothing. The rows cover each code, other
    // letter cases, full titles, the empty field and texts that are no listed title.
    const struct
    {
        const char* field;
        const char* title;
        const char* code;
    } cases[] = {
        {"g", "GM", "g"},    {"wg", "WGM", "wg"}, {"m", "IM", "m"},   {"wm", "WIM", "wm"}, {"f", "FM", "f"},
        {"wf", "WFM", "wf"}, {"c", "CM", "c"},    {"wc", "WCM", "wc"}, {"G", "GM", "g"},   {"WG", "WGM", "wg"},
        {"GM", "GM", "g"},   {"wfm", "WFM", "wf"}, {"", "", nullptr}, {"AGM", "AGM", nullptr}, {"x", "x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const QString title = trfTitle(QString::fromLatin1(c.field));
        EXPECT_EQ(title, QString::fromLatin1(c.title));
        const std::optional<QString> code = trfTitleCode(title);
        EXPECT_EQ(code.has_value(), c.code != nullptr);
        // EXPECT_EQ doesn't stop the test, so both are checked again before they are dereferenced.
        if (code && c.code) {
            EXPECT_EQ(*code, QString::fromLatin1(c.code));
        }
    }
    // A tournament imported before the codes were read holds the code itself as its title.
    EXPECT_EQ(trfTitleCode(QStringLiteral("wg")), QStringLiteral("wg"));
}

TEST(TrfFields, linesSplitAtEveryLineEndAndJoinWithCrLf)
{
    // Has each kind of break once, then LF CR, which counts as two breaks and leaves the empty
    // fifth line.
    const QList<QStringView> lines = splitTrfLines(u"a\r\nb\rc\nd\n\re");
    // ASSERT ends the test on a wrong count, so the indexing below stays within the list.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], u"a");
    EXPECT_EQ(lines[1], u"b");
    EXPECT_EQ(lines[2], u"c");
    EXPECT_EQ(lines[3], u"d");
    EXPECT_EQ(lines[4], u"");
    EXPECT_EQ(lines[5], u"e");
    EXPECT_EQ(joinTrfLines({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(joinTrfLines({}), QString());
    // The mark is removed although it isn't at the start, and the second one stays.
    EXPECT_EQ(removeFirstByteOrderMark(QStringLiteral("a\uFEFFb\uFEFF")), QStringLiteral("ab\uFEFF"));
}

TEST(TrfFields, whiteSpaceIsTheSetTheReadersTrim)
{
    for (const char32_t c : {0x09u,
                             0x0Au,
                             0x0Bu,
                             0x0Cu,
                             0x0Du,
                             0x20u,
                             0x85u,
                             0xA0u,
                             0x1680u,
                             0x2000u,
                             0x200Au,
                             0x2028u,
                             0x2029u,
                             0x202Fu,
                             0x205Fu,
                             0x3000u,
                             0xFEFFu}) {
        EXPECT_TRUE(isWhiteSpace(c)) << std::hex << static_cast<unsigned>(c);
    }
    // Mostly near misses: 0x08 and 0x0E lie just outside the run 0x09 to 0x0D, 0x1F just before
    // the blank, 0x84 just before 0x85 and 0x200B just after 0x200A.
    for (const char32_t c : {0x00u, 0x08u, 0x0Eu, 0x1Fu, 0x41u, 0x84u, 0x180Eu, 0x200Bu, 0x2060u, 0xFFFDu}) {
        EXPECT_FALSE(isWhiteSpace(c)) << std::hex << static_cast<unsigned>(c);
    }
    // White space between the letters is kept; only the ends are trimmed.
    EXPECT_EQ(trimmedText(u"\uFEFF\u3000 a b\u00A0"), QStringLiteral("a b"));
    // U+00A0 and the blank after it act as one separator, and white space at either end gives no
    // empty part.
    const QList<QStringView> parts = splitAtWhiteSpace(u"  12\u00A0 3\t4 ");
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], u"12");
    EXPECT_EQ(parts[2], u"4");
}

} // namespace
} // namespace bv::files
