/*
 * Pins down the stored JSON form of entrants and rating records, and the rules by which recorded
 * ratings become current ones. The JSON tests mostly compare dump() texts, so key order and number
 * format count as well as values: reordering the writer's keys breaks them. The rating tests build
 * a player in code and follow its ratings and history through successive calls.
 */
#include "core/tournament_player.h"

#include "core/errors.h"

#include <gtest/gtest.h>

using namespace bv::core;

namespace {

// The extra text is placed between the name and the closing brace, so it must start with a comma,
// as in ,"byes":{"3":0.5}. Without it the object holds just the two required keys.
Json playerJson(const char* extra = "")
{
    return parseJson(std::string(R"({"number":3,"name":"Kiss, Anna")") + extra + "}");
}

// The value under a key, or -1 when the map lacks it.
template <typename Map, typename Key>
double valueIn(const Map& map, Key key)
{
    // No value looked up in these tests is negative, so -1 cannot be mistaken for a stored one.
    const auto* value = map.find(key);
    return value ? static_cast<double>(*value) : -1.0;
}

} // namespace

TEST(TournamentPlayerJson, aPlainEntrantWritesItsKeysInStoredOrder)
{
    TournamentPlayer p(QStringLiteral("Kiss, Anna"), 3);
    p.rating = 2105;
    p.federation = QStringLiteral("HUN");
    // "ratings", "ratingHistory" and "directoryId" are empty here and therefore absent, while the
    // other empty texts and "byes" are still written.
    EXPECT_EQ(p.toJson().dump(),
              R"({"number":3,"name":"Kiss, Anna","rating":2105,"fideId":"","federation":"HUN","title":"",)"
              R"("club":"","birthDate":"","sex":"","active":true,"byes":{}})");
    const TournamentPlayer read = TournamentPlayer::fromJson(playerJson());
    EXPECT_EQ(read.rating, 0);
    EXPECT_TRUE(read.active);
    EXPECT_TRUE(read.byes.isEmpty());
}

TEST(TournamentPlayerJson, everyFieldRoundTripsInItsStoredForm)
{
    // The bye rounds 5, 3, 10 are in neither numeric nor text order, so the test fails if the map
    // or the JSON object sorts its keys. The points 1.0 and 0.0 must also keep their decimal form.
    const std::string text = R"({"number":12,"name":"Dvořák, Petr","rating":2310,"ratings":{"rapid":2250,"standard":2310},)"
                             R"("ratingHistory":[{"category":"rapid","value":2250,"date":"2024-05-01","source":"fide-list"}],)"
                             R"("fideId":"720012","directoryId":"5c1b7e9e-0000-4000-8000-000000000001","federation":"CZE",)"
                             R"("title":"FM","club":"Praha","birthDate":"1990-05-17","sex":"M","active":false,)"
                             R"("byes":{"5":1.0,"3":0.5,"10":0.0}})";
    const TournamentPlayer p = TournamentPlayer::fromJson(parseJson(text));
    EXPECT_EQ(p.toJson().dump(), text);
    EXPECT_EQ(valueIn(p.byes, 3), 0.5);
    EXPECT_EQ(p.ratingFor(RatingCategory::rapid), 2250);
}

TEST(TournamentPlayerJson, byeKeysMustBeDecimalRoundNumbers)
{
    EXPECT_EQ(valueIn(TournamentPlayer::fromJson(playerJson(R"(,"byes":{"3":0.5})")).byes, 3), 0.5);
    EXPECT_EQ(valueIn(TournamentPlayer::fromJson(playerJson(R"(,"byes":{"+4":1})")).byes, 4), 1.0);
    // In turn: no digits, an empty key, text after the number, a leading space, two signs, and
    // twenty digits, which is more than qint64 can hold.
    for (const char* byes : {R"({"three":0.5})", R"({"":0.5})", R"({"3.0":0.5})", R"({" 3":0.5})", R"({"+-3":0.5})",
                             R"({"99999999999999999999":0.5})"}) {
        EXPECT_THROW(TournamentPlayer::fromJson(playerJson((std::string(R"(,"byes":)") + byes).c_str())), FormatError)
            << byes;
    }
}

TEST(TournamentPlayerRatings, ratingForFallsBackToThePlainRatingForStandardOnly)
{
    TournamentPlayer p(QStringLiteral("A"), 1);
    p.rating = 2100;
    EXPECT_EQ(p.ratingFor(RatingCategory::standard), 2100);
    EXPECT_EQ(p.ratingFor(RatingCategory::rapid), 0);
    // Inserted directly, so the plain rating is not carried over as it would be by
    // recordPlayerRating().
    p.ratings.insert(RatingCategory::rapid, 1900);
    // Once categories are kept, the plain rating no longer stands in for a missing one.
    EXPECT_EQ(p.ratingFor(RatingCategory::standard), 0);
    EXPECT_EQ(p.ratingFor(RatingCategory::rapid), 1900);
}

TEST(TournamentPlayerRatings, recordingFollowsTheLatestDatedEntry)
{
    TournamentPlayer p(QStringLiteral("A"), 1);
    p.rating = 2100;
    recordPlayerRating(p, RatingCategory::rapid, 1900, QStringLiteral("2024-05-01"));
    // Two entries after one call: the plain 2100 is copied in as the standard rating first, then
    // rapid is added.
    ASSERT_EQ(p.ratings.size(), 2);
    EXPECT_EQ(p.ratings.begin()->first, RatingCategory::standard);
    EXPECT_EQ(valueIn(p.ratings, RatingCategory::standard), 2100);
    EXPECT_EQ(valueIn(p.ratings, RatingCategory::rapid), 1900);
    ASSERT_EQ(p.ratingHistory.size(), 1);
    EXPECT_EQ(p.ratingHistory[0], (RatingHistoryEntry{RatingCategory::rapid, 1900, "2024-05-01", "manual"}));
    const Json json = p.toJson();
    EXPECT_EQ(json["ratings"].dump(), R"({"standard":2100,"rapid":1900})");
    EXPECT_TRUE(json.contains("ratingHistory"));

    // Recorded later but dated earlier: the entry sorts to the front of the history and the
    // current rapid rating stays 1900.
    recordPlayerRating(p, RatingCategory::rapid, 1850, QStringLiteral("2024-01-01"), QStringLiteral("csv"));
    EXPECT_EQ(valueIn(p.ratings, RatingCategory::rapid), 1900);
    ASSERT_EQ(p.ratingHistory.size(), 2);
    EXPECT_EQ(p.ratingHistory[0].date, QStringLiteral("2024-01-01"));

    // Same category and date as the first entry, so 1950 replaces 1900 and the history stays at
    // two entries.
    recordPlayerRating(p, RatingCategory::rapid, 1950, QStringLiteral("2024-05-01"));
    EXPECT_EQ(valueIn(p.ratings, RatingCategory::rapid), 1950);
    EXPECT_EQ(p.ratingHistory.size(), 2);

    // Another category on the same date is a separate entry; the plain rating never moves.
    recordPlayerRating(p, RatingCategory::blitz, 1700, QStringLiteral("2024-05-01"), QStringLiteral("fide-list"));
    EXPECT_EQ(p.ratingHistory.size(), 3);
    EXPECT_EQ(valueIn(p.ratings, RatingCategory::rapid), 1950);
    EXPECT_EQ(p.rating, 2100);
    // Compares the whole player after a round trip, so the ratings, their order in the history and
    // the sources must all survive.
    EXPECT_EQ(TournamentPlayer::fromJson(p.toJson()), p);
}

TEST(RatingHistoryEntryJson, everyKeyIsRequired)
{
    const Json entry = parseJson(R"({"category":"blitz","value":1800,"date":"2024-01-01","source":"csv"})");
    EXPECT_EQ(RatingHistoryEntry::fromJson(entry).toJson().dump(), entry.dump());
    for (const char* key : {"category", "value", "date", "source"}) {
        // A fresh copy each time, so exactly one key is missing in each attempt.
        Json incomplete = entry;
        incomplete.erase(key);
        EXPECT_THROW(RatingHistoryEntry::fromJson(incomplete), TypeError) << key;
    }
}
