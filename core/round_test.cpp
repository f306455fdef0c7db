/*
 * Pins down the stored JSON of games, rounds, point adjustments and result corrections: key order,
 * defaults and the exception type for bad input. Expected dumps are compared as whole strings, so
 * a new key or a changed order fails here, and round trips compare the objects read back. One test
 * holds Round::appendText to the dump of Round::toJson, which keeps the two writers from drifting
 * apart.
 */
#include "core/round.h"

#include "core/errors.h"
#include "core/point_adjustment.h"
#include "core/result_correction.h"

#include <gtest/gtest.h>

#include <limits>

using namespace bv::core;

TEST(GameJson, readsEveryResultByNameAndDefaultsToRated)
{
    for (const GameResult result : AllGameResults) {
        // The game is unrated because a missing "rated" reads as true: a writer that lost the key
        // would go unnoticed with a rated game.
        const Game game{2, 5, 0, result, false};
        EXPECT_EQ(Game::fromJson(game.toJson()), game) << gameResultName(result).toStdString();
    }
    const Game read = Game::fromJson(parseJson(R"({"board":1,"white":3,"black":4,"result":"blackForfeit"})"));
    EXPECT_EQ(read, (Game{1, 3, 4, GameResult::blackForfeit, true}));
    EXPECT_EQ(read.toJson().dump(), R"({"board":1,"white":3,"black":4,"result":"blackForfeit","rated":true})");
    EXPECT_THROW(Game::fromJson(parseJson(R"({"board":1,"white":3,"black":4,"result":"BlackForfeit"})")),
                 InvalidArgumentError);
    // The number 0 is not taken for false.
    EXPECT_THROW(Game::fromJson(parseJson(R"({"board":1,"white":3,"black":4,"result":"white","rated":0})")), TypeError);
}

TEST(RoundJson, aMissingBakuGroupDiffersFromAnEmptyOne)
{
    // The last two initialisers are correctionRevision and acceleratedPlayers, both unset, so
    // neither key may appear in the dump.
    Round round{3, {Game{1, 1, 2, GameResult::draw, true}}, true, false, {}, {}};
    EXPECT_EQ(round.toJson().dump(),
              R"({"number":3,"games":[{"board":1,"white":1,"black":2,"result":"draw","rated":true}],)"
              R"("published":true,"manual":false})");
    EXPECT_FALSE(Round::fromJson(round.toJson()).acceleratedPlayers.has_value());

    round.acceleratedPlayers = QList<qint64>{};
    round.correctionRevision = 2;
    const Json json = round.toJson();
    EXPECT_EQ(json["acceleratedPlayers"].dump(), "[]");
    // This shows that keys stay in the order of insertion: sorted by name, "published" would come
    // last.
    EXPECT_EQ(std::prev(json.end()).key(), "correctionRevision");
    const Round read = Round::fromJson(json);
    // ASSERT ends the test on failure, since the next line would dereference an empty optional.
    ASSERT_TRUE(read.acceleratedPlayers.has_value());
    EXPECT_TRUE(read.acceleratedPlayers->isEmpty());
    EXPECT_EQ(read, round);

    const Round minimal = Round::fromJson(parseJson(R"({"number":1,"games":[],"acceleratedPlayers":null})"));
    EXPECT_FALSE(minimal.published);
    EXPECT_FALSE(minimal.acceleratedPlayers.has_value());
    EXPECT_FALSE(minimal.correctionRevision.has_value());
}

TEST(RoundJson, itsTextIsItsDumpedJson)
{
    constexpr qint64 Low = std::numeric_limits<qint64>::min();
    constexpr qint64 High = std::numeric_limits<qint64>::max();
    std::vector<Round> rounds;
    rounds.push_back(Round{1, {}, false, false, {}, {}});
    // A revision of 0 is still set, so its key must be written; a writer that tested the number
    // instead of the optional would drop it.
    Round every{12, {}, true, true, qint64{0}, {}};
    for (const GameResult result : AllGameResults) {
        // The size is read before the append, so the first game is board 1 with players 1 and 2,
        // rated, and the second is board 2 with players 3 and 4, unrated.
        every.games.append(Game{every.games.size() + 1, 2 * every.games.size() + 1, 2 * every.games.size() + 2, result,
                                every.games.size() % 2 == 0});
    }
    rounds.push_back(every);
    rounds.push_back(Round{-7, {Game{Low, High, 0, GameResult::white, true}}, false, true, {}, QList<qint64>{}});
    rounds.push_back(Round{High, {Game{1, -3, Low, GameResult::blackForfeit, false}}, true, false, qint64{-1},
                           QList<qint64>{1, -2, High, Low}});
    for (const Round& round : rounds) {
        // The leading x exposes a writer that replaces the string instead of appending to it.
        std::string text = "x";
        round.appendText(text);
        EXPECT_EQ(text, "x" + round.toJson().dump());
    }
}

TEST(PointAdjustmentJson, onlyThePointsAreRequired)
{
    const PointAdjustment read = PointAdjustment::fromJson(parseJson(R"({"points":1})"));
    EXPECT_EQ(read, (PointAdjustment{1.0, 0, {}}));
    // The whole number 1 was read into a real, so it is written back as 1.0.
    EXPECT_EQ(read.toJson().dump(), R"({"points":1.0,"round":0,"players":[]})");
    const PointAdjustment full{-0.5, 3, {4, 7}};
    EXPECT_EQ(full.toJson().dump(), R"({"points":-0.5,"round":3,"players":[4,7]})");
    EXPECT_EQ(PointAdjustment::fromJson(full.toJson()), full);
    EXPECT_THROW(PointAdjustment::fromJson(parseJson(R"({"round":1})")), TypeError);
    EXPECT_THROW(PointAdjustment::fromJson(parseJson(R"({"points":"1"})")), TypeError);
}

TEST(ResultCorrectionJson, writesInStoredOrderAndRequiresEveryKey)
{
    const std::string text = R"({"id":"c-1","round":2,"before":{"board":1,"white":1,"black":2,"result":"white","rated":true},)"
                             R"("after":{"board":1,"white":1,"black":2,"result":"draw","rated":true},"timing":"ratingOnly",)"
                             R"("effectiveFromRound":4,"reason":"Wrong result","reportedAt":"2025-03-08T09:41:07.123Z",)"
                             R"("recordedAt":"2025-03-08T09:45:00.000Z","actor":"IA Tóth"})";
    const Json json = parseJson(text);
    const ResultCorrection correction = ResultCorrection::fromJson(json);
    EXPECT_EQ(correction.timing, CorrectionTiming::ratingOnly);
    EXPECT_EQ(correction.toJson().dump(), text);
    for (auto it = json.begin(); it != json.end(); ++it) {
        // Erasing from a copy keeps the loop's iterator valid and leaves exactly one key out at a
        // time.
        Json incomplete = json;
        incomplete.erase(it.key());
        EXPECT_THROW(ResultCorrection::fromJson(incomplete), TypeError) << it.key();
    }
    Json badTiming = json;
    // An unknown name of the right type gives InvalidArgumentError, while a value of the wrong
    // type, as for "before" below, gives TypeError.
    badTiming["timing"] = "late";
    EXPECT_THROW(ResultCorrection::fromJson(badTiming), InvalidArgumentError);
    Json badBefore = json;
    badBefore["before"] = Json::array();
    EXPECT_THROW(ResultCorrection::fromJson(badBefore), TypeError);
}
