/*
 * Checks the export from account to finished file: column order, defusing and quoting of cells,
 * refusal of mistyped values, file names, bytes and unusual years. Most tests build a whole CSV
 * and split it back into rows, so the reader, the guard and the row writer are tried together.
 */
#include "admin/accounts_csv.h"

#include "core/errors.h"

#include <gtest/gtest.h>

namespace bv::admin {
namespace {

using core::Json;

// Spelled out here instead of being taken from the builder, so a renamed or moved column fails the
// test.
const QString Header = QStringLiteral(
    "Email,Name,Email verified,Registered (UTC),Last active (UTC),Synced tournaments,Synced players,"
    "Last sync (UTC),Report generated (UTC),Last known country (network estimate),Country observed (UTC),"
    "Last observed platform,Last observed client");

// Takes the parsed time without checking it, so the text given must be a valid time.
core::UtcTime at(const char* text)
{
    return *core::UtcTime::parse(QString::fromLatin1(text));
}

// Splits at every CR LF, also inside a quoted cell, so it suits only accounts whose values hold no
// line break.
QStringList rowsOf(const QString& csv)
{
    return csv.split(QStringLiteral("\r\n"));
}

TEST(AccountsCsvTest, everyColumnOfAnAccountInOrder)
{
    // Each odd value has its purpose: the comma in the name forces quotes, the 1970 time must be
    // exported as it is, the +01:00 time must come out in UTC, and the unreadable sync time must
    // leave a blank cell without failing the strict export.
    const AdminAccount full(Json{{"email", "ada@example.com"},
                                 {"displayName", "Lovelace, Ada"},
                                 {"verified", true},
                                 {"registeredAt", "1970-01-01T00:00:00Z"},
                                 {"lastActiveAt", "2025-03-07T14:05:09.123456+01:00"},
                                 {"tournaments", 3},
                                 {"players", 41},
                                 {"lastSyncAt", "not a time"},
                                 {"country", "HU"},
                                 {"countryObservedAt", "2025-03-01T08:00:00Z"},
                                 {"platform", "macos"},
                                 {"client", "web"}});
    // With only an email, the name repeats it, the counts are 0 and the times are blank.
    const AdminAccount bare(Json{{"email", "bob@example.com"}});
    // 23:59 at two hours west of UTC is 01:59 of 8 March, the time both rows must carry.
    const QString csv = buildAccountsCsv({full, bare}, at("2025-03-07T23:59:00-02:00"));
    const QStringList rows = rowsOf(csv);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_FALSE(csv.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(rows[0], Header);
    EXPECT_EQ(rows[1],
              QStringLiteral("ada@example.com,\"Lovelace, Ada\",Yes,1970-01-01T00:00:00.000Z,"
                             "2025-03-07T13:05:09.123456Z,3,41,,2025-03-08T01:59:00.000Z,HU,"
                             "2025-03-01T08:00:00.000Z,Mac,Web browser"));
    EXPECT_EQ(rows[2],
              QStringLiteral("bob@example.com,bob@example.com,No,,,0,0,,2025-03-08T01:59:00.000Z,,,Unknown,Unknown"));
}

TEST(AccountsCsvTest, userTextsAreDefusedBeforeTheyAreQuoted)
{
    auto nameCell = [](Json name) {
        const QString csv = buildAccountsCsv({AdminAccount(Json{{"email", "e@example.com"}, {"displayName", name}})},
                                             at("2025-03-07T10:00:00Z"));
        // Counts from both ends because the name may itself hold commas. Of 13 plain fields, index
        // 1 and -12 are the same one; a comma in the name adds a field and the range grows to take
        // it in.
        return rowsOf(csv)[1].section(QLatin1Char(','), 1, -12);
    };
    // A leading blank does not hide the formula: the apostrophe goes in front of the blank.
    EXPECT_EQ(nameCell(" =1+1"), QStringLiteral("' =1+1"));
    EXPECT_EQ(nameCell("-5"), QStringLiteral("'-5"));
    EXPECT_EQ(nameCell("a=b"), QStringLiteral("a=b"));
    EXPECT_EQ(nameCell("@home"), QStringLiteral("'@home"));
    EXPECT_EQ(nameCell("Say \"hi\""), QStringLiteral("\"Say \"\"hi\"\"\""));
    // The apostrophe stands inside the outer quotes, which proves that the cell is guarded first
    // and quoted second.
    EXPECT_EQ(nameCell("=HYPERLINK(\"x\",1)"), QStringLiteral("\"'=HYPERLINK(\"\"x\"\",1)\""));
    const QString country = rowsOf(buildAccountsCsv(
        {AdminAccount(Json{{"email", "e@example.com"}, {"country", "\tHU"}})}, at("2025-03-07T10:00:00Z")))[1];
    EXPECT_TRUE(country.contains(QStringLiteral(",'\tHU,"))) << country.toStdString();
    const QString spaced = rowsOf(buildAccountsCsv(
        {AdminAccount(Json{{"email", "e@example.com"}, {"country", " \tHU"}})}, at("2025-03-07T10:00:00Z")))[1];
    // With a blank before the tab the cell stays as it is, unlike the one above that starts with
    // the tab.
    EXPECT_TRUE(spaced.contains(QStringLiteral(", \tHU,"))) << spaced.toStdString();
}

TEST(AccountsCsvTest, aPropertyOfTheWrongTypeFailsTheWholeExport)
{
    // One mistyped value for each kind of strict reader: a count, a time, a plain text and a
    // label.
    for (const Json& account : {Json{{"email", "e@example.com"}, {"tournaments", "3"}},
                                Json{{"email", "e@example.com"}, {"lastActiveAt", 1700000000}},
                                Json{{"email", 7}},
                                Json{{"email", "e@example.com"}, {"platform", true}}}) {
        EXPECT_THROW(buildAccountsCsv({AdminAccount(account)}, at("2025-03-07T10:00:00Z")), core::FormatError)
            << account.dump();
    }
}

TEST(AccountsCsvTest, fileNamesAndBytes)
{
    // Offset 50 is the third page, and the date is the UTC day, one later than the local day in
    // the text.
    EXPECT_EQ(accountsCsvFileName(at("2025-03-07T23:59:00-02:00"), false, 50),
              QStringLiteral("brevanto-users-2025-03-08-page-3.csv"));
    EXPECT_EQ(accountsCsvFileName(at("2025-03-07T12:00:00Z"), true, 50),
              QStringLiteral("brevanto-users-2025-03-07-selected.csv"));
    const QByteArray bytes = accountsCsvBytes(QStringLiteral("Email\r\nzsófia@example.com"));
    // The literals are split after \xBF here and after \xB3 below because the next letters, "E"
    // and "f", are hex digits and would be read as part of the escape.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "Email\r\n"));
    EXPECT_TRUE(bytes.endsWith("zs\xC3\xB3"
                               "fia@example.com"));
}

TEST(AccountsCsvTest, timesOutsideFourDigitYearsCarryTheirSign)
{
    EXPECT_EQ(csvUtcTimeText(at("2025-03-07T14:05:09.000001Z")), QStringLiteral("2025-03-07T14:05:09.000001Z"));
    // Half past midnight at +01:00 is 23:30 UTC of the day before, which falls into year -1. The
    // next case crosses into year 10000 the other way.
    EXPECT_EQ(csvUtcTimeText(at("0000-01-01T00:30:00+01:00")), QStringLiteral("-0001-12-31T23:30:00.000Z"));
    EXPECT_EQ(csvUtcTimeText(at("9999-12-31T23:30:00-01:00")), QStringLiteral("+010000-01-01T00:30:00.000Z"));
}

} // namespace
} // namespace bv::admin
