#include "standings/csv_writer.h"

#include <gtest/gtest.h>

namespace bv::standings {
namespace {

TEST(CsvWriter, quotesOnlyFieldsThatNeedIt)
{
    EXPECT_EQ(csvField(QStringLiteral("ada@example.com")), QStringLiteral("ada@example.com"));
    EXPECT_EQ(csvField(QStringLiteral("Hall, deposit")), QStringLiteral("\"Hall, deposit\""));
    EXPECT_EQ(csvField(QStringLiteral("The \"Open\"")), QStringLiteral("\"The \"\"Open\"\"\""));
    EXPECT_EQ(csvField(QStringLiteral("two\nlines")), QStringLiteral("\"two\nlines\""));
    EXPECT_EQ(csvField(QStringLiteral("cr\r")), QStringLiteral("\"cr\r\""));
    EXPECT_EQ(csvRow({QStringLiteral("a"), QString(), QStringLiteral("b,c")}), QStringLiteral("a,,\"b,c\""));
    EXPECT_EQ(csvDocument({QStringLiteral("h1,h2"), QStringLiteral("1,2")}), QStringLiteral("h1,h2\r\n1,2"));
    EXPECT_EQ(csvDocument({QStringLiteral("h1,h2")}), QStringLiteral("h1,h2"));
}

// Every export guards its user texts the same way: a formula start after any white space, or a
// control character as the very first character.
TEST(CsvWriter, theFormulaGuardLooksPastLeadingWhitespaceAndTakesControlCharactersOnlyFirst)
{
    const struct
    {
        const char* text;
        const char* written;
    } cases[] = {
        {"=SUM(A1)", "'=SUM(A1)"},
        {"=HYPERLINK(\"http://x.test\",\"open\")", "'=HYPERLINK(\"http://x.test\",\"open\")"},
        {"+1+cmd|' /C calc'!A0", "'+1+cmd|' /C calc'!A0"},
        {"+36 30 123", "'+36 30 123"},
        {"@import", "'@import"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"-3", "'-3"},
        {" -3", "' -3"},
        {" =1+1", "' =1+1"},
        {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"},
        {"\tplain", "'\tplain"},
        {"\rplain", "'\rplain"},
        {"\nHU", "'\nHU"},
        {"\n\r", "'\n\r"},
        {" \tHU", " \tHU"},
        {" \t+1", "' \t+1"},
        {"\xC2\x85-1", "'\xC2\x85-1"},       // next line
        {"\xC2\xA0=1", "'\xC2\xA0=1"},         // no-break space
        {"\xE2\x80\x83+1", "'\xE2\x80\x83+1"}, // em space
        {"\xE3\x80\x80@x", "'\xE3\x80\x80@x"}, // ideographic space
        {"Hall - deposit", "Hall - deposit"},
        {"Anna = Queen", "Anna = Queen"},
        {"a=b", "a=b"},
        {" \n", " \n"},
        {"", ""},
        {"\xE2\x80\x8B=1", "\xE2\x80\x8B=1"}, // a zero-width space is no whitespace
        {"'=1", "'=1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(guardCsvCell(QString::fromUtf8(c.text)), QString::fromUtf8(c.written)) << c.text;
    }
    // The guard comes first, the quoting after it.
    EXPECT_EQ(csvField(guardCsvCell(QStringLiteral("=1,2"))), QStringLiteral("\"'=1,2\""));
}

} // namespace
} // namespace bv::standings
