/*
 * Checks how FIDE wire maps are read into records and list statuses, and which texts and verdicts
 * are derived from them. Player tests take the complete map from recordJson(), change or erase
 * single keys and read it back through fromJson; status tests build small maps inline. Staleness
 * is judged against a fixed time passed in, so no result depends on the machine's clock.
 */
#include "players/fide/fide_records.h"

#include "core/errors.h"

#include <gtest/gtest.h>

namespace bv::players::fide {
namespace {

using core::Json;
using core::UtcTime;

// Built anew on each call, so a test can spoil its own copy without affecting another.
Json recordJson()
{
    return Json{{"fideId", "1503014"},
                {"name", "Carlsen, Magnus"},
                {"federation", "NOR"},
                {"sex", "M"},
                {"title", "GM"},
                {"womenTitle", ""},
                {"otherTitles", ""},
                {"flag", ""},
                {"birthYear", 1990},
                {"standardRating", 2830},
                {"rapidRating", 2818},
                {"blitzRating", 2886}};
}

TEST(FideRecordsTest, sourceDateReadsIsoAndHttpDatesAlikeAndNothingElse)
{
    struct Case
    {
        const char* sourceModified;
        const char* text;
    };
    // The first two rows give one day in two notations. The last two parse as neither, so the text
    // falls back to the import date, set a day later so that the two sources cannot be confused.
    const Case cases[] = {
        {"Tue, 05 Mar 2024 10:00:00 GMT", "Source date 2024-03-05"},
        {"2024-03-05T10:00:00Z", "Source date 2024-03-05"},
        {"March", "Imported 2024-03-06"},
        {"", "Imported 2024-03-06"},
    };
    for (const Case& c : cases) {
        const FideListStatus status = FideListStatus::fromJson(
            Json{{"playerCount", 1}, {"sourceModified", c.sourceModified}, {"lastImported", "2024-03-06T01:00:00Z"}});
        EXPECT_EQ(fideListSourceText(status), QString::fromUtf8(c.text)) << c.sourceModified;
    }
    const FideListStatus http = FideListStatus::fromJson(Json{{"playerCount", 1}, {"sourceModified", "Tue, 05 Mar 2024 10:00:00 GMT"}});
    const FideListStatus iso = FideListStatus::fromJson(Json{{"playerCount", 1}, {"sourceModified", "2024-03-05T10:00:00.000Z"}});
    ASSERT_TRUE(http.sourceDate().has_value());
    EXPECT_EQ(http.sourceDate(), iso.sourceDate());
    EXPECT_EQ(http.sourceDate()->toText(), QStringLiteral("2024-03-05T10:00:00.000Z"));
    EXPECT_EQ(fideListSourceText(FideListStatus::fromJson(Json{{"playerCount", 1}})), QStringLiteral("Source date unknown"));
}

TEST(FideRecordsTest, aListIsStaleAfterExactlyFortyEightHours)
{
    const UtcTime now = *UtcTime::parse(QStringLiteral("2025-03-03T12:00:00Z"));
    const auto status = [](Json json) { return FideListStatus::fromJson(json); };
    // From 12:00 on 1 March to 12:00 on 3 March is exactly 48 hours, the last moment that still
    // counts as current.
    EXPECT_FALSE(isFideListStale(status({{"playerCount", 1}, {"lastChecked", "2025-03-01T12:00:00Z"}}), now));
    // One microsecond past the limit; an age cut down to whole seconds would read as 48 hours and
    // miss it.
    EXPECT_TRUE(isFideListStale(status({{"playerCount", 1}, {"lastChecked", "2025-03-01T11:59:59.999999Z"}}), now));
    // Checked only an hour ago, so the failed update alone makes the list stale.
    EXPECT_TRUE(isFideListStale(
        status({{"playerCount", 1}, {"lastChecked", "2025-03-03T11:00:00Z"}, {"updateFailed", true}}), now));
    EXPECT_TRUE(isFideListStale(status({{"playerCount", 1}}), now));
    EXPECT_TRUE(isFideListStale(status({{"playerCount", 1}, {"lastChecked", "yesterday"}}), now));
}

TEST(FideRecordsTest, readsTheWireRecordsStrictlyWithASentenceForUnreadableAnswers)
{
    const FidePlayerRecord record = FidePlayerRecord::fromJson(recordJson());
    EXPECT_EQ(record.fideId, QStringLiteral("1503014"));
    EXPECT_EQ(record.rating(core::RatingCategory::blitz), 2886);
    EXPECT_FALSE(record.isInactive());

    Json nameless = recordJson();
    nameless.erase("name");
    EXPECT_EQ(FidePlayerRecord::fromJson(nameless).displayName(), QStringLiteral("FIDE 1503014"));

    // A sample of text and number keys. ADD_FAILURE runs only when the read wrongly succeeds.
    for (const char* key : {"fideId", "federation", "flag", "birthYear", "blitzRating"}) {
        Json broken = recordJson();
        broken.erase(key);
        try {
            FidePlayerRecord::fromJson(broken);
            ADD_FAILURE() << key;
        } catch (const core::TypeError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(UnreadableAnswerMessage)) << key;
        }
    }
    Json wrongType = recordJson();
    // A rating sent as text must fail instead of being converted.
    wrongType["standardRating"] = "2830";
    EXPECT_THROW(FidePlayerRecord::fromJson(wrongType), core::TypeError);

    const FideListStatus status = FideListStatus::fromJson(Json{{"playerCount", 5}});
    EXPECT_FALSE(status.offline);
    EXPECT_FALSE(status.updateFailed);
    EXPECT_THROW(FideListStatus::fromJson(Json{{"offline", true}}), core::TypeError);
    // The page has its three keys, but the number in "players" is no player map, so the failure
    // comes from reading the element.
    EXPECT_THROW(FideSearchPage::fromJson(Json{{"players", Json::array({1})}, {"hasMore", false}, {"status", {{"playerCount", 1}}}}),
                 core::TypeError);
    EXPECT_THROW(FideSearchPage::fromJson(Json{{"players", Json::array()}, {"status", {{"playerCount", 1}}}}), core::TypeError);
}

TEST(FideRecordsTest, titlesAndFlagsReadAsTheDetailsShowThem)
{
    Json json = recordJson();
    json["title"] = "WGM";
    json["womenTitle"] = "WGM";
    json["flag"] = "wI";
    const FidePlayerRecord record = FidePlayerRecord::fromJson(json);
    EXPECT_EQ(record.titlesText(), QStringLiteral("WGM"));
    EXPECT_TRUE(record.isInactive());
    // With two different titles both are kept, the general one first.
    json["title"] = "IM";
    EXPECT_EQ(FidePlayerRecord::fromJson(json).titlesText(), QStringLiteral("IM · WGM"));
}

} // namespace
} // namespace bv::players::fide
