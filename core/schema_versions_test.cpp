/*
 * Checks how tournament documents are versioned from both ends: the version the writer stamps, and
 * what the reader refuses, migrates or tidies up. The reading tests start from one minimal
 * document, change a few keys and hand it to Tournament::fromJson, so gates, tie-break migration
 * and later corrections run in their real order. The table of single tie-break codes is the
 * exception and calls its function directly. Refusals are told apart by kind: a FormatError is
 * compared by its exact sentence, a TypeError only has to be thrown.
 */
#include "core/schema_versions.h"

#include "core/errors.h"
#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bv::core;

namespace {

// Takes the version as Json, not int, so that a test can store a string, null, a real or an array
// there. The other keys are just enough for fromJson to succeed at each version from 1 to 9, which
// means a failure comes from whatever the test changed.
Json minimalDocument(const Json& version)
{
    Json json = parseJson(R"({"schemaVersion":1,"id":"t-1","name":"Open","plannedRounds":5,"players":[],"rounds":[]})");
    json["schemaVersion"] = version;
    return json;
}

// Gives the sentence of the FormatError that read throws. When nothing is thrown the placeholder
// comes back, so the comparison fails with a readable value. An exception of an unrelated type is
// not caught here and fails the test by itself.
QString formatMessage(const std::function<void()>& read)
{
    try {
        read();
    } catch (const FormatError& error) {
        return error.message();
    }
    return QStringLiteral("<no format error>");
}

TournamentPlayer player(qint64 number)
{
    return TournamentPlayer(QStringLiteral("Player %1").arg(number), number);
}

} // namespace

// Each row adds one feature to the same plain tournament. The rows that stay at 1 matter as much
// as the others: standard scoring written out, a forfeit, a requested half-point bye or a cut
// modifier must not push a document to a version it does not need.
TEST(SchemaVersion, theWriterStampsTheLowestVersionTheFeaturesNeed)
{
    struct Case
    {
        const char* feature;
        std::function<void(Tournament&)> apply;
        int version;
    };
    // The tie-break rows fix how a code is searched. The modifiers /P, /F and /R count in either
    // case and also in the middle of a code, but only as a whole segment, so "BH/PX" stays at 1. A
    // Koya limit is recognised despite blanks, lower case or a missing sign, while "KS" alone
    // needs nothing.
    const Case cases[] = {
        {"nothing", [](Tournament&) {}, 1},
        {"standard scoring written out", [](Tournament& t) { t.scoring = ScoringRules{1.0, 0.5, 0.0, 0.0, 1.0}; }, 1},
        {"other scoring", [](Tournament& t) { t.scoring.draw = 0.4; }, 2},
        {"bye worth a draw", [](Tournament& t) { t.scoring.bye = 0.5; }, 2},
        {"unrated game", [](Tournament& t) { t.rounds[0].games[0].rated = false; }, 2},
        {"white half", [](Tournament& t) { t.rounds[0].games[0].result = GameResult::whiteHalf; }, 2},
        {"double loss", [](Tournament& t) { t.rounds[0].games[0].result = GameResult::doubleLoss; }, 2},
        {"full bye", [](Tournament& t) { t.rounds[0].games[0].result = GameResult::fullBye; }, 2},
        {"forfeit", [](Tournament& t) { t.rounds[0].games[0].result = GameResult::blackForfeit; }, 1},
        {"rapid", [](Tournament& t) { t.ratingCategory = RatingCategory::rapid; }, 3},
        {"ratings by category", [](Tournament& t) { t.players[0].ratings.insert(RatingCategory::standard, 2000); }, 3},
        {"rating history",
         [](Tournament& t) { t.players[0].ratingHistory.append({RatingCategory::blitz, 1, "2024-01-01", "csv"}); }, 3},
        {"library link", [](Tournament& t) { t.players[1].directoryId = QStringLiteral("d-1"); }, 4},
        {"half-point bye requested", [](Tournament& t) { t.players[0].byes.insert(3, 0.5); }, 1},
        {"full-point bye requested", [](Tournament& t) { t.players[0].byes.insert(3, 1.0); }, 5},
        {"registration closed", [](Tournament& t) { t.registrationClosed = true; }, 5},
        {"encoded time control", [](Tournament& t) { t.encodedTimeControl = QStringLiteral("5400+30"); }, 5},
        {"deputy arbiter", [](Tournament& t) { t.deputyArbiters = {QStringLiteral("Kiss")}; }, 5},
        {"round dates", [](Tournament& t) { t.roundDates = {QString()}; }, 5},
        {"Baku boundary", [](Tournament& t) { t.bakuBoundary = 4; }, 5},
        {"empty Baku group", [](Tournament& t) { t.rounds[0].acceleratedPlayers = QList<qint64>{}; }, 5},
        {"Koya limit", [](Tournament& t) { t.tieBreaks = {QStringLiteral("KS/L+4")}; }, 5},
        {"Koya limit, blanks, lower case", [](Tournament& t) { t.tieBreaks = {QStringLiteral(" ks/l2")}; }, 5},
        {"Koya without limit", [](Tournament& t) { t.tieBreaks = {QStringLiteral("KS")}; }, 1},
        {"modifier /P", [](Tournament& t) { t.tieBreaks = {QStringLiteral("BH/C1/P")}; }, 5},
        {"modifier /p", [](Tournament& t) { t.tieBreaks = {QStringLiteral("bh/c1/p")}; }, 5},
        {"modifier /F inside", [](Tournament& t) { t.tieBreaks = {QStringLiteral("BH/F/C1")}; }, 5},
        {"modifier /R", [](Tournament& t) { t.tieBreaks = {QStringLiteral("AOB/R")}; }, 5},
        {"cut only", [](Tournament& t) { t.tieBreaks = {QStringLiteral("BH/C1"), QStringLiteral("PS")}; }, 1},
        {"letter not closed", [](Tournament& t) { t.tieBreaks = {QStringLiteral("BH/PX")}; }, 1},
        {"organizer record", [](Tournament& t) { t.operations = EventOperations(); }, 6},
        {"team competition", [](Tournament& t) { t.teamEvent = TeamSettings(); }, 7},
        {"point assignment", [](Tournament& t) { t.pointAdjustments.append(PointAdjustment{1.0, 0, {}}); }, 7},
        {"event group", [](Tournament& t) { t.eventId = QStringLiteral("e-1"); }, 8},
        {"result correction", [](Tournament& t) { t.resultCorrections.append(ResultCorrection()); }, 9},
        {"correction revision", [](Tournament& t) { t.rounds[0].correctionRevision = 0; }, 9},
        {"every feature", [](Tournament& t) { t = fixtures::makeFeatureRichTournament(); }, 9},
    };
    for (const Case& c : cases) {
        // A new tournament per row keeps the features from adding up. The two players, the round
        // and its game must be in place before apply runs, because the rows index players[1] and
        // rounds[0].games[0] without checking.
        Tournament t(QStringLiteral("Open"));
        t.players = {player(1), player(2)};
        t.rounds.append(Round{1, {Game{1, 1, 2, GameResult::white, true}}, true, false, {}, {}});
        c.apply(t);
        EXPECT_EQ(t.requiredSchemaVersion(), c.version) << c.feature;
        EXPECT_EQ(t.toJson()["schemaVersion"], c.version) << c.feature;
        // The category key depends on the stamped version, not on the feature that raised it: the
        // library link row leaves the category alone, yet at version 4 the key is written.
        EXPECT_EQ(t.toJson().contains("ratingCategory"), c.version >= 3) << c.feature;
    }
}

// The fixture uses no feature, so a version recomputed from it is 1. Stored versions 1 to 4
// therefore all come out as 1, while 5 to 9 act as a floor and are written back as read.
TEST(SchemaVersion, aReadVersionOfFiveOrMoreIsKeptAndALowerOneRecomputed)
{
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}};
    for (const auto& [stored, written] : cases) {
        const Tournament read = Tournament::fromJson(minimalDocument(stored));
        EXPECT_EQ(read.storedSchemaVersion, stored);
        EXPECT_EQ(read.toJson()["schemaVersion"], written) << stored;
        // The copy holds the version that would be written, not the one that was read: a document
        // stored as 4 keeps 4 in the tournament just read, but its copy has 1.
        EXPECT_EQ(read.deepCopy().storedSchemaVersion, written) << stored;
    }
    // Recomputing looks at the content and does not simply fall back to 1: a rapid tournament
    // stored as 4 needs 3 and is written as 3.
    Json rapid = minimalDocument(4);
    rapid["ratingCategory"] = "rapid";
    EXPECT_EQ(Tournament::fromJson(rapid).toJson()["ratingCategory"], "rapid");
    EXPECT_EQ(Tournament::fromJson(rapid).toJson()["schemaVersion"], 3);
}

TEST(SchemaVersionGates, anUnknownVersionIsRefusedWithItsSentence)
{
    // 10.0 and 0.0 are whole reals outside the range and get the version sentence, unlike 5.0 in
    // the next test. The last value is the largest unsigned 64-bit number, which must be refused
    // as well, although it does not fit an int.
    for (const char* version : {"0", "10", "-1", "\"5\"", "null", "5.5", "10.0", "0.0", "1e300", "true", "[5]",
                                "18446744073709551615"}) {
        EXPECT_EQ(formatMessage([&] { Tournament::fromJson(minimalDocument(parseJson(version))); }),
                  QStringLiteral("Unsupported Brevanto file version"))
            << version;
    }
    Json missing = minimalDocument(1);
    missing.erase("schemaVersion");
    EXPECT_EQ(formatMessage([&] { Tournament::fromJson(missing); }), QStringLiteral("Unsupported Brevanto file version"));
}

TEST(SchemaVersionGates, aWholeVersionWrittenAsARealIsATypeError)
{
    // These reals name supported versions, so the value is right and only the kind of JSON number
    // is wrong. That is why the error is a TypeError and not the version sentence.
    for (const char* version : {"5.0", "1.0", "9.0"}) {
        EXPECT_THROW(Tournament::fromJson(minimalDocument(parseJson(version))), TypeError) << version;
    }
    EXPECT_THROW(Tournament::fromJson(Json::array()), TypeError);
}

TEST(SchemaVersionGates, featuresOfLaterVersionsAreRefusedBeforeAnyValueIsRead)
{
    struct Case
    {
        int version;
        const char* key;
        const char* value;
        const char* message;
    };
    // Every row places a key one version too early. Its presence alone is enough, even with null,
    // an empty list or an empty string. In the last row the first round is harmless and the second
    // carries the key, so the gate has to look through all the rounds.
    const Case cases[] = {
        {6, "pointAdjustments", "[]", "Individual point adjustments require schema 7."},
        {6, "pointAdjustments", "null", "Individual point adjustments require schema 7."},
        {7, "groupName", "\"\"", "Tournament groups require schema 8."},
        {7, "eventId", "null", "Tournament groups require schema 8."},
        {8, "resultCorrections", "[]", "Result corrections require schema 9."},
        {8, "rounds", R"([{"number":1,"games":[]},{"number":2,"games":[],"correctionRevision":null}])",
         "Result corrections require schema 9."},
    };
    for (const Case& c : cases) {
        Json json = minimalDocument(c.version);
        json[c.key] = parseJson(c.value);
        // The gate speaks first even when values it does not look at are malformed.
        json["players"] = "not a list";
        json.erase("name");
        EXPECT_EQ(formatMessage([&] { Tournament::fromJson(json); }), QString::fromLatin1(c.message))
            << c.version << " " << c.key;
        // One version later the gate lets the key pass and reading reaches the malformed players
        // and the missing name. The TypeError therefore shows that the gate no longer objects, not
        // that the document is valid.
        json["schemaVersion"] = c.version + 1;
        EXPECT_THROW(Tournament::fromJson(json), TypeError) << "accepted at the next version: " << c.key;
    }
    // Without a list of rounds the correction gate cannot look into them.
    Json noRounds = minimalDocument(8);
    noRounds.erase("rounds");
    EXPECT_THROW(Tournament::fromJson(noRounds), TypeError);
    // Here rounds is a list, but its entry is a number, in which no key can be looked up.
    noRounds["rounds"] = Json::array({1});
    EXPECT_THROW(Tournament::fromJson(noRounds), TypeError);
    // Team and organizer records are not gated.
    Json team = minimalDocument(1);
    // The writer stamps 6 and 7 for these two records, yet the reader takes them at version 1.
    // Adding a gate for them would refuse documents that are accepted now.
    team["operations"] = EventOperations().toJson();
    team["teamEvent"] = TeamSettings().toJson();
    EXPECT_TRUE(Tournament::fromJson(team).operations.has_value());
    EXPECT_TRUE(Tournament::fromJson(team).teamEvent.has_value());
}

TEST(TieBreakMigration, koyaLimitsOfOlderDocumentsCountHalfPoints)
{
    // The limit is doubled and written with its sign, except for zero: 1.5 gives "+3", -0.5 gives
    // "-1", and -0 gives plain "0". The twenty-digit row exceeds 64 bits and the precision of a
    // double, so its digits must survive exactly. Limits with other fractions, a bare sign, two
    // signs, a trailing point or a further modifier return the input untouched, including its
    // leading blank.
    const std::pair<const char*, const char*> cases[] = {
        {"KS/L1", "KS/L+2"},
        {"KS/L+1.5", "KS/L+3"},
        {"ks/l-0.5", "KS/L-1"},
        {"KS/L0", "KS/L0"},
        {"KS/L-0", "KS/L0"},
        {"KS/L.5", "KS/L+1"},
        {"  KS/L2 ", "KS/L+4"},
        {"KS/L007", "KS/L+14"},
        {"KS/L99999999999999999999.5", "KS/L+199999999999999999999"},
        {"KS/L1.25", "KS/L1.25"},
        {" KS/L1.25", " KS/L1.25"},
        {"KS/L", "KS/L"},
        {"KS/L+", "KS/L+"},
        {"KS/L1.", "KS/L1."},
        {"KS/L+-1", "KS/L+-1"},
        {"KS/L1/P", "KS/L1/P"},
        {"BH/C1", "BH/C1"},
        {"", ""},
    };
    for (const auto& [before, after] : cases) {
        EXPECT_EQ(migrateTieBreakCode(QString::fromLatin1(before)), QString::fromLatin1(after)) << before;
    }
}

TEST(TieBreakMigration, appliesOnlyToDocumentsBeforeVersionFive)
{
    Json json = minimalDocument(4);
    json["tieBreaks"] = Json::array({"KS/L1", "BH", "ks/l+1.5"});
    EXPECT_EQ(Tournament::fromJson(json).tieBreaks,
              (QStringList{QStringLiteral("KS/L+2"), QStringLiteral("BH"), QStringLiteral("KS/L+3")}));
    // From version 5 on the limit already counts half points. Converting it again would double it,
    // so even the lower-case spelling stays as stored.
    json["schemaVersion"] = 5;
    EXPECT_EQ(Tournament::fromJson(json).tieBreaks,
              (QStringList{QStringLiteral("KS/L1"), QStringLiteral("BH"), QStringLiteral("ks/l+1.5")}));
    EXPECT_EQ(Tournament::fromJson(minimalDocument(1)).tieBreaks, defaultTieBreaks());
}

TEST(ReadNormalisation, aBakuBoundaryLeftByADiscardedFirstDraftIsDropped)
{
    struct Case
    {
        const char* situation;
        const char* acceleration;
        const char* action;
        bool teamEvent;
        bool withRound;
        bool keepsBoundary;
    };
    // The boundary is dropped only when all conditions meet: Baku acceleration, no team event, no
    // rounds left and an audit entry for discarding round 1. Each later row breaks exactly one of
    // them and must keep the boundary.
    const Case cases[] = {
        {"discarded first draft", "baku", "Discarded draft round 1", false, false, false},
        {"only round 2 discarded", "baku", "Discarded draft round 2", false, false, true},
        {"team tournament", "baku", "Discarded draft round 1", true, false, true},
        {"rounds remain", "baku", "Discarded draft round 1", false, true, true},
        {"no acceleration", "none", "Discarded draft round 1", false, false, true},
    };
    for (const Case& c : cases) {
        Json json = minimalDocument(9);
        json["acceleration"] = c.acceleration;
        json["bakuBoundary"] = 6;
        // The first entry has a number as its action. The search must step over it without an
        // error and still find the second entry.
        json["audit"] = Json::array({Json{{"id", "a"}, {"action", 7}}, Json{{"id", "b"}, {"action", c.action}}});
        if (c.teamEvent) {
            json["teamEvent"] = TeamSettings().toJson();
        }
        if (c.withRound) {
            // A round without games is enough to count as a remaining round.
            json["rounds"] = Json::array({Json{{"number", 1}, {"games", Json::array()}}});
        }
        EXPECT_EQ(Tournament::fromJson(json).bakuBoundary.has_value(), c.keepsBoundary) << c.situation;
    }
}

TEST(ReadNormalisation, theOldSampleTournamentTakesItsNewName)
{
    Json json = minimalDocument(5);
    json["name"] = "Danube Open";
    json["city"] = "Budapest";
    json["federation"] = "HUN";
    json["demo"] = true;
    const Tournament demo = Tournament::fromJson(json);
    EXPECT_EQ(demo.name, QStringLiteral("Prague Open"));
    EXPECT_EQ(demo.city, QStringLiteral("Prague"));
    EXPECT_EQ(demo.federation, QStringLiteral("CZE"));
    // Name, city and federation are still the old ones here. Without the demo flag they belong to
    // an ordinary tournament, whose name must not change.
    json["demo"] = false;
    EXPECT_EQ(Tournament::fromJson(json).name, QStringLiteral("Danube Open"));
}
