/*
 * Checks the record readers on JSON values alone, without a service or a session. A good answer is
 * read field by field; then single values are removed or replaced, and the resulting sentence must
 * name the right key. Together the tests mark the line between values that fail a whole record and
 * those that fall back to empty, 0, false or none.
 */
#include "admin/admin_records.h"

#include "core/errors.h"

#include <gtest/gtest.h>

namespace bv::admin {
namespace {

using core::Json;

// Parsed anew for each caller, so a test can alter its own copy. The second activity day and
// "appleImportFailed" hold mistyped values in places where the reader tolerates them.
Json analyticsJson()
{
    return Json::parse(R"({
        "generatedAt": "2025-03-07T14:05:09Z", "days": 7,
        "summary": {"active": 40, "previousActive": 28},
        "activity": [{"date": "2025-03-06", "active": 3, "registrations": 1},
                     {"date": 20250307, "active": "many", "registrations": 2}],
        "countries": [{"key": "HU", "label": "Hungary", "users": 12}],
        "billingCountries": [], "platforms": [], "clients": [],
        "oldestActivityDate": null,
        "downloads": {"windows": {"period": 4, "total": 90}, "linux": {"period": null},
                      "ios": {}, "macos": {"total": 3}, "appleDays": 28, "appleConfigured": true,
                      "appleImportFailed": "yes"}
    })");
}

// Returns the sentence of a FormatError, or "<read>" when the reader succeeds. An exception of
// another type is not caught here and fails the test.
QString failureOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const core::FormatError& error) {
        return error.message();
    }
    return QStringLiteral("<read>");
}

TEST(AdminRecordsTest, analyticsReadEveryFieldAndKeepOptionalOnesOptional)
{
    const AdminAnalytics report = AdminAnalytics::fromJson(analyticsJson());
    EXPECT_EQ(report.generatedAt.toText(), QStringLiteral("2025-03-07T14:05:09.000Z"));
    EXPECT_EQ(report.days, 7);
    EXPECT_EQ(report.summary.value(QStringLiteral("active")), 40);
    EXPECT_EQ(report.summary.value(QStringLiteral("activeToday")), 0); // missing counts as 0
    ASSERT_EQ(report.activity.size(), 2);
    EXPECT_EQ(report.activity[0].date, QStringLiteral("2025-03-06"));
    // Mistyped day fields read as unavailable and 0 instead of failing the whole report.
    EXPECT_EQ(report.activity[1].date, QString());
    EXPECT_EQ(report.activity[1].active, 0);
    EXPECT_EQ(report.activity[1].registrations, 2);
    ASSERT_EQ(report.countries.size(), 1);
    EXPECT_EQ(report.countries[0].label, QStringLiteral("Hungary"));
    EXPECT_FALSE(report.oldestActivityDate.has_value());
    ASSERT_TRUE(report.downloads.has_value());
    EXPECT_EQ(report.downloads->windows.total, 90);
    // Linux has a null period and iOS has no keys at all; both read as none, which stays distinct
    // from a count of 0.
    EXPECT_FALSE(report.downloads->linux.period.has_value());
    EXPECT_FALSE(report.downloads->ios.total.has_value());
    EXPECT_FALSE(report.downloads->latestAppleDay.has_value());
    EXPECT_TRUE(report.downloads->appleConfigured);
    EXPECT_FALSE(report.downloads->appleImportFailed); // only the boolean true counts

    Json withoutDownloads = analyticsJson();
    withoutDownloads["downloads"] = nullptr;
    EXPECT_FALSE(AdminAnalytics::fromJson(withoutDownloads).downloads.has_value());
    withoutDownloads.erase("downloads");
    EXPECT_FALSE(AdminAnalytics::fromJson(withoutDownloads).downloads.has_value());
}

// Each case spoils one value of a good answer. The key named is the one whose reader failed: a bad
// segment count names "users" inside "countries", but a bad summary count names "summary" itself.
TEST(AdminRecordsTest, aMissingOrMistypedRequiredKeyFailsWithASentenceNamingIt)
{
    struct Case
    {
        const char* pointer;
        Json value; // null: remove the key
        const char* named;
    };
    const Case cases[] = {
        {"/generatedAt", Json(), "generatedAt"},
        {"/generatedAt", Json("yesterday"), "generatedAt"},
        {"/days", Json(7.5), "days"},
        {"/summary/active", Json("40"), "summary"},
        {"/activity/0", Json(3), "activity"},
        {"/countries/0/users", Json("12"), "users"},
        {"/clients", Json(), "clients"},
        {"/oldestActivityDate", Json(20250101), "oldestActivityDate"},
        {"/downloads/macos", Json(), "macos"},
        {"/downloads/appleConfigured", Json(1), "appleConfigured"},
    };
    for (const Case& c : cases) {
        Json answer = analyticsJson();
        const Json::json_pointer pointer(c.pointer);
        if (c.value.is_null()) {
            // Removing a key needs the object around it: "/downloads/macos" erases "macos" from
            // the object at "/downloads", and for "/clients" the parent is the root.
            answer[pointer.parent_pointer()].erase(pointer.back());
        } else {
            answer[pointer] = c.value;
        }
        EXPECT_EQ(failureOf([&] { AdminAnalytics::fromJson(answer); }),
                  QStringLiteral("The service sent an answer the dashboard cannot read (\u201c%1\u201d).")
                      .arg(QLatin1String(c.named)))
            << c.pointer;
    }
    // An empty object (a 204 answer) lacks the generation time.
    EXPECT_NE(failureOf([] { AdminAnalytics::fromJson(Json::object()); }), QStringLiteral("<read>"));
}

TEST(AdminRecordsTest, accountsPageKeepsTheServersOrderAndChecksTheActivityList)
{
    Json answer = Json::parse(R"({
        "generatedAt": "2025-03-07T23:59:00-02:00", "summary": {"users": 60, "unverified": 4},
        "users": [{"email": "b@example.com"}, {"email": "a@example.com", "displayName": 5}],
        "total": 60, "activity": []
    })");
    const AdminAccountsPage page = AdminAccountsPage::fromJson(answer);
    // 23:59 in a zone two hours behind UTC is 01:59 of the next day in UTC.
    EXPECT_EQ(page.generatedAt.toText(), QStringLiteral("2025-03-08T01:59:00.000Z"));
    ASSERT_EQ(page.users.size(), 2);
    EXPECT_EQ(page.users[0].email(), QStringLiteral("b@example.com"));
    EXPECT_EQ(page.users[1].email(), QStringLiteral("a@example.com"));
    EXPECT_EQ(page.summary.value(QStringLiteral("active7")), 0);

    answer["activity"] = Json::array({1});
    EXPECT_NE(failureOf([&] { AdminAccountsPage::fromJson(answer); }), QStringLiteral("<read>"));
    // The list is made valid again so that the next failure comes from the text item added to
    // "users".
    answer["activity"] = Json::array();
    answer["users"].push_back("c@example.com");
    EXPECT_NE(failureOf([&] { AdminAccountsPage::fromJson(answer); }), QStringLiteral("<read>"));
}

// The constructor tolerates what the page reader refuses: a value that is not an object becomes an
// empty object. A numeric email gives an empty text instead of an error.
TEST(AdminRecordsTest, anAccountsEmailIsItsIdentityEvenWhenMistyped)
{
    EXPECT_EQ(AdminAccount(Json{{"email", 42}}).email(), QString());
    EXPECT_EQ(AdminAccount(Json("not an object")).email(), QString());
    EXPECT_TRUE(AdminAccount(Json("not an object")).object().is_object());
}

} // namespace
} // namespace bv::admin
