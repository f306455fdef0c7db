/*
 * Runs the account readers, the date text and the two summary builders on small JSON accounts
 * written inside each test. Wherever a real time is shown, a fixed zone is passed in, so the
 * expected texts do not depend on the machine's zone. Expected labels and lines are spelled out in
 * full, so a changed wording or order fails here.
 */
#include "admin/account_fields.h"

#include "admin/account_summary.h"
#include "core/errors.h"

#include <gtest/gtest.h>

namespace bv::admin {
namespace {

using core::Json;

// An offset of 3600 seconds without daylight saving. It moves 23:30 UTC to 00:30 of the next day,
// so a forgotten conversion shows in the date as well as in the hour.
const QTimeZone OneHourEast = QTimeZone(3600);

AdminAccount account(Json object)
{
    return AdminAccount(std::move(object));
}

TEST(AccountFieldsTest, readersFallBackForMissingValuesAndFailOnlyWhenStrict)
{
    // "tournaments" and "verified" hold texts that look like a number and a flag. They prove that
    // the readers go by the JSON type and do not convert. The null name and the absent "city" must
    // read alike.
    const AdminAccount a = account(Json{{"email", "ada@example.com"},
                                        {"displayName", nullptr},
                                        {"tournaments", "3"},
                                        {"players", 41},
                                        {"verified", "true"},
                                        {"country", 7}});
    EXPECT_EQ(accountTextField(a, "displayName"), QString());
    EXPECT_EQ(accountTextField(a, "city"), QString());
    EXPECT_EQ(accountCountField(a, "players"), 41);
    EXPECT_EQ(accountCountField(a, "missing"), 0);
    EXPECT_FALSE(accountFlagField(a, "verified"));

    // A screen reads a wrong type as missing; the export refuses it.
    EXPECT_EQ(accountCountField(a, "tournaments"), 0);
    EXPECT_EQ(accountTextField(a, "country"), QString());
    EXPECT_THROW(accountCountField(a, "tournaments", FieldReading::strict), core::FormatError);
    EXPECT_THROW(accountTextField(a, "country", FieldReading::strict), core::FormatError);
    // Strict reading changes nothing for a value of the right type.
    EXPECT_EQ(accountCountField(a, "players", FieldReading::strict), 41);
    // A fraction is refused as a wrong type, not rounded or cut to 1.
    EXPECT_THROW(accountCountField(account(Json{{"n", 1.5}}), "n", FieldReading::strict), core::FormatError);
}

TEST(AccountFieldsTest, displayNameFallsBackToTheEmail)
{
    // An empty name counts as no name, just like a missing one.
    EXPECT_EQ(accountDisplayName(account(Json{{"email", "ada@example.com"}, {"displayName", ""}})),
              QStringLiteral("ada@example.com"));
    EXPECT_EQ(accountDisplayName(account(Json{{"email", "ada@example.com"}, {"displayName", "Ada"}})),
              QStringLiteral("Ada"));
}

TEST(AccountFieldsTest, platformAndClientLabels)
{
    // The capitalised "Windows" pins the case-sensitive match: only the lower-case key has a
    // label.
    const std::pair<const char*, const char*> platforms[] = {{"ios", "iPhone / iPad"},
                                                             {"macos", "Mac"},
                                                             {"android", "Android"},
                                                             {"windows", "Windows"},
                                                             {"linux", "Linux / ChromeOS"},
                                                             {"Windows", "Unknown"},
                                                             {"", "Unknown"}};
    for (const auto& [key, label] : platforms) {
        EXPECT_EQ(accountPlatformLabel(account(Json{{"platform", key}})), QString::fromUtf8(label)) << key;
    }
    // No "platform" key at all must give the same label as an empty one.
    EXPECT_EQ(accountPlatformLabel(account(Json::object())), QStringLiteral("Unknown"));
    EXPECT_EQ(accountClientLabel(account(Json{{"client", "web"}})), QStringLiteral("Web browser"));
    EXPECT_EQ(accountClientLabel(account(Json{{"client", "app"}})), QStringLiteral("Native app"));
    EXPECT_EQ(accountClientLabel(account(Json{{"client", ""}})), QStringLiteral("Unknown"));
}

TEST(AccountFieldsTest, dateTextsInTheDevicesZoneAndNotRecordedBefore2000)
{
    // Takes a raw JSON value through the lenient date reader and then the date text, as the
    // details rows do, so wrong types and unreadable texts can be tried as easily as good times.
    auto shown = [](Json value) {
        return adminDateText(
            accountDateField(account(Json{{"lastActiveAt", value}}), "lastActiveAt"), false, OneHourEast);
    };
    EXPECT_EQ(shown("2025-03-07T23:30:00Z"), QStringLiteral("8 Mar 2025 \u00b7 00:30"));
    // 14:05:09 at +01:00 is 13:05:09 UTC, which the test zone turns back into 14:05. Seconds and
    // fractions are cut from the shown text.
    EXPECT_EQ(shown("2025-03-07T14:05:09.123456+01:00"), QStringLiteral("7 Mar 2025 \u00b7 14:05"));
    EXPECT_EQ(shown(""), QStringLiteral("Not recorded"));
    EXPECT_EQ(shown("last week"), QStringLiteral("Not recorded"));
    EXPECT_EQ(shown("1970-01-01T00:00:00Z"), QStringLiteral("Not recorded"));
    // One second before 2000 in UTC, yet already 1 January 2000 in the test zone: the year must be
    // judged before the conversion.
    EXPECT_EQ(shown("1999-12-31T23:59:59Z"), QStringLiteral("Not recorded"));
    // A number reads leniently as empty text, hence as no time.
    EXPECT_EQ(shown(12), QStringLiteral("Not recorded"));
    // The default zone does no harm here, because the function returns before it uses the zone.
    EXPECT_EQ(adminDateText(std::nullopt), QStringLiteral("Not recorded"));
    // The first second that counts as recorded, shown without its time of day.
    EXPECT_EQ(adminDateText(core::UtcTime::parse(QStringLiteral("2000-01-01T00:00:00Z")), true, OneHourEast),
              QStringLiteral("1 Jan 2000"));
}

TEST(AccountFieldsTest, supportSummaryLinesInOrder)
{
    // Country, tournaments and the last sync are left out on purpose, so their lines show the
    // fallbacks "Unknown", 0 and "Not recorded". The empty name makes the Name line repeat the
    // email.
    const AdminAccount a = account(Json{{"email", "ada@example.com"},
                                        {"displayName", ""},
                                        {"verified", true},
                                        {"lastActiveAt", "2025-03-07T23:30:00Z"},
                                        {"platform", "ios"},
                                        {"client", "app"},
                                        {"players", 1}});
    EXPECT_EQ(buildSupportSummary(a, OneHourEast),
              QStringLiteral("Brevanto \u00b7 Account support\n"
                             "Name: ada@example.com\n"
                             "Email: ada@example.com\n"
                             "Email verified: Yes\n"
                             "Last active: 8 Mar 2025 \u00b7 00:30\n"
                             "Last known country: Unknown\n"
                             "Last observed device: iPhone / iPad \u00b7 Native app\n"
                             "Synced workspace: 0 tournaments \u00b7 1 players\n"
                             "Last synced change: Not recorded\n"
                             "Timestamps use the administrator\u2019s device time zone."));
}

TEST(AccountFieldsTest, detailsRowsOfAnAccountWithMistypedValuesStillRead)
{
    // "city" is a number and "players" a text. Lenient reading must still give every row, with
    // "Not recorded" for the city and 0 players.
    const QList<DetailsRow> rows = accountDetailsRows(
        account(
            Json{{"email", "x@example.com"}, {"country", "HU"}, {"city", 3}, {"tournaments", 3}, {"players", "41"}}),
        OneHourEast);
    // An assertion that stops the test, since the checks below index up to rows[10].
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(rows[0].label, QStringLiteral("Email"));
    EXPECT_EQ(rows[0].value, QStringLiteral("Not verified"));
    EXPECT_EQ(rows[4].value, QStringLiteral("HU"));
    EXPECT_EQ(rows[8].label, QStringLiteral("City"));
    EXPECT_EQ(rows[8].value, QStringLiteral("Not recorded"));
    EXPECT_EQ(rows[9].value, QStringLiteral("3 tournaments \u00b7 0 players"));
    EXPECT_EQ(rows[10].label, QStringLiteral("Last synced change"));
}

} // namespace
} // namespace bv::admin
