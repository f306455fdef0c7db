/*
 * Checks that a tournament written to JSON and read back keeps its content, that malformed
 * documents fail with the right exception, and that copying and comparing agree with the JSON
 * text. Reading tests start from a small valid document and change one key at a time. Round-trip
 * tests build a tournament, write it, read it and compare the dumps, so key order and number form
 * count as well as values. The copy and equality tests use the whole written document as the
 * reference, because both operations work part by part and must give the same answer.
 */
#include "core/tournament.h"

#include "core/errors.h"
#include "core/testing/tournament_fixtures.h"
#include "core/uuid.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

using namespace bv::core;

namespace {

// Works on its own copy, so the caller's document keeps its id. The id differs for each tournament
// built, so a literal text can only be compared once it is gone.
Json withoutId(Json json)
{
    json.erase("id");
    return json;
}

// The smallest document the reader accepts, at the given version.
Json minimalDocument(int version = 1)
{
    // plannedRounds is 5 here while a tournament built in code has 7, so a test can tell a value
    // that was read from a default. The version replaces %1.
    return parseJson(QStringLiteral(R"({"schemaVersion":%1,"id":"t-1","name":"Spring Open","plannedRounds":5,)"
                                    R"("players":[],"rounds":[]})")
                         .arg(version)
                         .toStdString());
}

// Assigning through the key replaces a value the minimal document already has, such as id or
// players, and adds the key otherwise. The document therefore stays readable except for what the
// given value breaks.
Json documentWith(const char* key, const Json& value, int version = 9)
{
    Json json = minimalDocument(version);
    json[key] = value;
    return json;
}

} // namespace

// The comparison is of dumped text, so it fixes the order of the keys and the form of the numbers
// too: a win is written 1.0, not 1.
TEST(TournamentJson, builtWithOnlyANameWritesTheStoredKeysInOrder)
{
    const Tournament t(QStringLiteral("Spring Open"));
    EXPECT_EQ(withoutId(t.toJson()).dump(),
              R"({"schemaVersion":1,"name":"Spring Open","city":"","federation":"HUN","arbiter":"",)"
              R"("startDate":"","endDate":"","timeControl":"90+30","plannedRounds":7,"system":"dutch",)"
              R"("acceleration":"none","scoring":{"win":1.0,"draw":0.5,"loss":0.0,"absence":0.0,"bye":1.0},)"
              R"("initialWhite":true,"finished":false,"demo":false,"startedAt":"",)"
              R"("tieBreaks":["BH/C1","BH","SB","WON"],"players":[],"rounds":[],"audit":[]})");
    // The id was erased for the text comparison, so its place is checked separately: begin() is
    // schemaVersion and the key after it must be id.
    const Json json = t.toJson();
    EXPECT_EQ(std::next(json.begin()).key(), "id");
    EXPECT_TRUE(isUuidText(t.id));
    EXPECT_NE(t.id, Tournament(QStringLiteral("Spring Open")).id);
}

// Equal dumps prove that nothing written was lost in reading. The list comparisons at the end are
// made on the fields themselves, which can differ where the text would not show it.
TEST(TournamentJson, everyFieldOfARichDocumentReadsBackToTheSameBytes)
{
    const Tournament original = fixtures::makeFeatureRichTournament();
    const Json written = original.toJson();
    const Tournament read = Tournament::fromJson(written);
    EXPECT_EQ(read.toJson().dump(), written.dump());
    EXPECT_TRUE(tournamentsEqual(read, original));
    EXPECT_EQ(written["schemaVersion"], 9);
    // Optional keys sit where stored files have them, after the version and before the identity.
    std::vector<std::string> head;
    // Collects the keys before id, stopping at id or at the end, so a document without an id fails
    // the comparison below instead of running past the end.
    for (auto it = written.begin(); it != written.end() && it.key() != "id"; ++it) {
        head.push_back(it.key());
    }
    EXPECT_EQ(head, (std::vector<std::string>{"schemaVersion", "eventId", "groupName", "pointAdjustments", "operations"}));
    EXPECT_EQ(read.players, original.players);
    EXPECT_EQ(read.rounds, original.rounds);
    EXPECT_EQ(read.resultCorrections, original.resultCorrections);
    EXPECT_EQ(read.pointAdjustments, original.pointAdjustments);
    EXPECT_EQ(read.operations, original.operations);
}

TEST(TournamentJson, teamCompetitionRoundTrips)
{
    // Eight players and no rounds: the team settings alone have to bring the written version to 7.
    Tournament t = fixtures::makeTournament(8, 0);
    t.system = QStringLiteral("teamSwiss");
    t.teamEvent = TeamSettings(4);
    const Json written = t.toJson();
    EXPECT_EQ(written["schemaVersion"], 7);
    // With no other optional key set, teamEvent comes directly after schemaVersion, the same place
    // the optional keys take in the rich document.
    EXPECT_EQ(std::next(written.begin()).key(), "teamEvent");
    const Tournament read = Tournament::fromJson(written);
    EXPECT_EQ(read.teamEvent, t.teamEvent);
    EXPECT_EQ(read.toJson().dump(), written.dump());
}

// A built tournament has HUN and writes it, so it reads back as HUN. A document without the key
// reads as an empty federation, so the reader must not fall back on the builder's default.
TEST(TournamentJson, federationDefaultsDifferBetweenBuiltAndRead)
{
    const Tournament built(QStringLiteral("Open"));
    EXPECT_EQ(Tournament::fromJson(built.toJson()).federation, QStringLiteral("HUN"));
    EXPECT_EQ(Tournament::fromJson(minimalDocument()).federation, QString());
}

TEST(TournamentJson, missingOrNullOptionalKeysReadAsTheirDefaults)
{
    // None of the keys in the loop is in the minimal document, so each is added as an explicit
    // null. Keys that must be present are left out, since a null there throws.
    Json json = minimalDocument(9);
    for (const char* key : {"city", "timeControl", "system", "acceleration", "bakuBoundary", "teamEvent", "operations",
                            "scoring", "tieBreaks", "audit", "resultCorrections", "pointAdjustments", "ratingCategory",
                            "deputyArbiters", "initialWhite"}) {
        json[key] = nullptr;
    }
    const Tournament t = Tournament::fromJson(json);
    EXPECT_EQ(t.timeControl, QStringLiteral("90+30"));
    EXPECT_EQ(t.system, QStringLiteral("dutch"));
    EXPECT_EQ(t.acceleration, QStringLiteral("none"));
    EXPECT_FALSE(t.bakuBoundary.has_value());
    EXPECT_FALSE(t.teamEvent.has_value());
    EXPECT_FALSE(t.operations.has_value());
    EXPECT_EQ(t.scoring, ScoringRules());
    EXPECT_EQ(t.tieBreaks, defaultTieBreaks());
    EXPECT_TRUE(t.audit.isEmpty());
    EXPECT_TRUE(t.initialWhite);
    EXPECT_EQ(t.ratingCategory, RatingCategory::standard);
    // The document's own 5, not the default 7: nulls elsewhere must not disturb a key that has a
    // value.
    EXPECT_EQ(t.plannedRounds, 5);
}

// An absent or null bye takes the value of the win, not the standard 1. So a win of 3 gives a bye
// of 3, a win of 2 gives 2, and with no scoring at all both are 1.
TEST(TournamentJson, scoringReadsWithTheStandardValuesAndAByeThatFollowsTheWin)
{
    struct Case
    {
        const char* scoring; // null: key absent
        double win, draw, loss, absence, bye;
    };
    const Case cases[] = {
        {R"({"win":3})", 3, 0.5, 0, 0, 3},
        {R"({"win":3,"bye":null})", 3, 0.5, 0, 0, 3},
        {R"({"win":2,"draw":1})", 2, 1, 0, 0, 2},
        {nullptr, 1, 0.5, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Json json = minimalDocument();
        // A null pointer leaves the key out altogether, which is a different case from an object
        // with some of its keys missing.
        if (c.scoring) {
            json["scoring"] = parseJson(c.scoring);
        }
        const ScoringRules s = Tournament::fromJson(json).scoring;
        EXPECT_EQ(s, (ScoringRules{c.win, c.draw, c.loss, c.absence, c.bye})) << (c.scoring ? c.scoring : "absent");
    }
}

TEST(TournamentJson, requiredKeysMustBePresent)
{
    // Each key is tried twice, first erased and then put back as null, because both must be
    // refused in the same way.
    for (const char* key : {"id", "name", "plannedRounds", "players", "rounds"}) {
        Json json = minimalDocument(9);
        json.erase(key);
        EXPECT_THROW(Tournament::fromJson(json), TypeError) << key;
        json[key] = nullptr;
        EXPECT_THROW(Tournament::fromJson(json), TypeError) << key << " null";
    }
}

TEST(TournamentJson, aValueOfAnotherJsonTypeFailsTheReadWithATypeError)
{
    // Numbers are not converted: 7.0 is a real even though it is whole, and 18446744073709551615
    // is 2^64 - 1, above what a signed 64-bit integer holds. The list also has elements that lack
    // a key, such as a player with only a number, which count as type errors too.
    const std::pair<const char*, const char*> cases[] = {
        {"id", "7"},
        {"city", "false"},
        {"plannedRounds", "\"7\""},
        {"plannedRounds", "7.0"},
        {"plannedRounds", "18446744073709551615"},
        {"bakuBoundary", "4.5"},
        {"registrationClosed", "\"true\""},
        {"teamEvent", "[]"},
        {"operations", "\"none\""},
        {"pointAdjustments", "{}"},
        {"pointAdjustments", "[1]"},
        {"deputyArbiters", "\"Kiss\""},
        {"roundDates", "[\"2025-03-08\", 8]"},
        {"scoring", "[]"},
        {"scoring", R"({"win":"1"})"},
        {"initialWhite", "1"},
        {"tieBreaks", "[\"BH\", null]"},
        {"players", "{}"},
        {"players", "[[]]"},
        {"players", R"([{"number":1}])"},
        {"players", R"([{"number":"1","name":"A"}])"},
        {"players", R"([{"number":1,"name":"A","ratings":{"rapid":"1900"}}])"},
        {"players", R"([{"number":1,"name":"A","byes":{"3":"half"}}])"},
        {"players", R"([{"number":1,"name":"A","ratingHistory":[{"category":"rapid","value":1,"date":"x"}]}])"},
        {"rounds", R"([{"number":1}])"},
        {"rounds", R"([{"number":1,"games":[{"board":1,"white":1,"black":2}]}])"},
        {"rounds", R"([{"number":1,"games":[{"board":1,"white":1,"black":2,"result":3}]}])"},
        {"rounds", R"([{"number":1,"games":[],"acceleratedPlayers":[1.0]}])"},
        {"resultCorrections", "[{}]"},
        {"audit", "[\"Added player\"]"},
    };
    // The failing pair is added to the message, since several cases share a key and the key alone
    // would not tell which one failed.
    for (const auto& [key, value] : cases) {
        EXPECT_THROW(Tournament::fromJson(documentWith(key, parseJson(value))), TypeError) << key << ": " << value;
    }
}

// The values here have the right JSON type and only the name is unknown, hence a different
// exception from the type errors. Names are matched with their case, so Rapid is refused. The
// rating history entry is complete, source included, so that its category is the only thing wrong.
TEST(TournamentJson, anUnknownEnumerationNameIsAnInvalidArgument)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ratingCategory", "\"classical\""},
        {"ratingCategory", "\"Rapid\""},
        {"players", R"([{"number":1,"name":"A","ratings":{"classical":2000}}])"},
        {"players", R"([{"number":1,"name":"A","ratingHistory":[{"category":"bullet","value":1,"date":"x","source":"csv"}]}])"},
        {"rounds", R"([{"number":1,"games":[{"board":1,"white":1,"black":2,"result":"1-0"}]}])"},
    };
    for (const auto& [key, value] : cases) {
        EXPECT_THROW(Tournament::fromJson(documentWith(key, parseJson(value))), InvalidArgumentError)
            << key << ": " << value;
    }
}

TEST(TournamentJson, optionalKeysAreWrittenOnlyWhenTheyHoldSomething)
{
    Tournament t(QStringLiteral("Open"));
    t.groupName = QStringLiteral("A"); // without an event it is no group
    // False is set on purpose: it is written like an unset value, by leaving the key out, and the
    // missing key then reads back as false.
    t.registrationClosed = false;
    Json json = t.toJson();
    for (const char* key : {"eventId", "groupName", "registrationClosed", "bakuBoundary", "encodedTimeControl",
                            "deputyArbiters", "roundDates", "teamEvent", "operations", "pointAdjustments",
                            "resultCorrections", "ratingCategory"}) {
        EXPECT_FALSE(json.contains(key)) << key;
    }
    EXPECT_FALSE(Tournament::fromJson(json).registrationClosed);

    t.registrationClosed = true;
    // The group name set earlier was held back for want of an event. Setting the event id is
    // enough for it to appear in the next writing.
    t.eventId = newUuidV4();
    json = t.toJson();
    EXPECT_EQ(json["registrationClosed"], true);
    EXPECT_EQ(json["groupName"], "A");
    EXPECT_TRUE(Tournament::fromJson(json).registrationClosed);
}

// Log entries are carried as they stand: unknown keys, nested values, the real 2.0 and even an
// entry without an id survive in their order. An unknown key of the document itself is dropped.
TEST(TournamentJson, activityLogKeepsEveryKeyOfEveryEntry)
{
    Json json = minimalDocument();
    json["audit"] = parseJson(R"([{"id":"a","at":"2025-03-08T09:41:07.123Z","action":"Updated team","detail":"",)"
                              R"("previousStrength":3,"custom":{"nested":[1,2.0,null]},"flag":true},{"note":"x"}])");
    json["unknownKey"] = 1;
    const Json written = Tournament::fromJson(json).toJson();
    EXPECT_EQ(written["audit"].dump(), json["audit"].dump());
    EXPECT_FALSE(written.contains("unknownKey"));
}

TEST(TournamentOperations, displayNameShowsTheGroupOfAnEventOnly)
{
    Tournament t(QStringLiteral("Spring Open"));
    t.groupName = QStringLiteral("B");
    EXPECT_EQ(t.displayName(), QStringLiteral("Spring Open"));
    t.eventId = newUuidV4();
    EXPECT_EQ(t.displayName(), QStringLiteral("Spring Open · B"));
}

TEST(TournamentOperations, firstGroupPerEventKeepsInputOrder)
{
    Tournament a(QStringLiteral("A"));
    Tournament b(QStringLiteral("B"));
    Tournament c(QStringLiteral("C"));
    Tournament d(QStringLiteral("D"));
    // A and C share an event, so only A stays. B has no event and goes by its own id, which D
    // carries as its event id, so D counts as B's group and is dropped. That leaves A and B, in
    // input order.
    a.eventId = c.eventId = QStringLiteral("event-e");
    d.eventId = b.id; // an event key is compared as a key, whichever field it came from
    const QList<Tournament> result = firstGroupPerEvent({a, b, c, d});
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].name, QStringLiteral("A"));
    EXPECT_EQ(result[1].name, QStringLiteral("B"));
}

TEST(TournamentOperations, logActivityAppendsAnEntryWithTheCurrentTime)
{
    Tournament t(QStringLiteral("Open"));
    // The clock is fixed so that the time can be compared as text: 1741426867 whole seconds give
    // the 09:41:07 and the remaining 123456 microseconds are written as six digits.
    FixedClock clock(UtcTime::fromMicroseconds(1741426867123456));
    t.logActivity(QStringLiteral("Updated tournament"), {}, clock);
    t.logActivity(QStringLiteral("Paired round 1"), QStringLiteral("Brevanto Pairing 1.2.2 / Dutch"), clock);
    ASSERT_EQ(t.audit.size(), 2);
    const Json& first = t.audit.front();
    std::vector<std::string> keys;
    for (auto it = first.begin(); it != first.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "at", "action", "detail"}));
    EXPECT_TRUE(isUuidText(toQString(first["id"].get<std::string>())));
    EXPECT_EQ(first["at"], "2025-03-08T09:41:07.123456Z");
    EXPECT_EQ(first["action"], "Updated tournament");
    // The empty detail passed above is still written as a key, so both entries have the same four
    // keys.
    EXPECT_EQ(first["detail"], "");
    EXPECT_EQ(t.audit.back()["detail"], "Brevanto Pairing 1.2.2 / Dutch");
    // Both entries were logged at the same fixed time, so the id is what must tell them apart.
    EXPECT_NE(first["id"], t.audit.back()["id"]);
}

TEST(TournamentOperations, deepCopyIsEqualAndIndependent)
{
    const Tournament original = fixtures::makeTournament(15, 4);
    Tournament copy = original.deepCopy();
    EXPECT_TRUE(tournamentsEqual(original, copy));
    // Changes one value directly in a list and one two levels down, in a game of a round, so that
    // sharing at either depth would show in the original.
    copy.players[0].name = QStringLiteral("Changed");
    copy.rounds[0].games[0].result = GameResult::pending;
    EXPECT_EQ(original.players[0].name, Tournament::fromJson(original.toJson()).players[0].name);
    EXPECT_EQ(original.rounds[0].games[0].result, Tournament::fromJson(original.toJson()).rounds[0].games[0].result);
    // Without this check the test would prove nothing if the generated result were pending
    // already, since the change to the copy would then make no difference.
    EXPECT_NE(original.rounds[0].games[0].result, GameResult::pending);
    EXPECT_FALSE(tournamentsEqual(original, copy));

    // The log is part of the comparison: one more entry is enough to make two otherwise equal
    // tournaments differ.
    Tournament logged = original.deepCopy();
    logged.logActivity(QStringLiteral("Updated tournament"));
    EXPECT_FALSE(tournamentsEqual(original, logged));
}

// The copy is built from parts (the document without its lists, then the lists), so it is held to
// what writing and reading the whole document gives, normalisations and lossy texts included.
TEST(TournamentOperations, deepCopyGivesWhatWritingAndReadingTheWholeDocumentGives)
{
    struct Case
    {
        const char* what;
        Tournament document;
    };
    std::vector<Case> cases;
    cases.push_back({"every optional field", fixtures::makeFeatureRichTournament()});
    cases.push_back({"a generated tournament", fixtures::makeTournament(31, 6)});
    {
        Tournament demo(QStringLiteral("Danube Open"));
        demo.demo = true;
        cases.push_back({"the renamed sample tournament", demo});
    }
    {
        // The boundary is set although there are no rounds. Whatever reading makes of such a
        // value, the copy has to hold the same.
        Tournament stale(QStringLiteral("Baku"));
        stale.acceleration = QStringLiteral("baku");
        stale.bakuBoundary = 8;
        stale.logActivity(QStringLiteral("Discarded draft round 1"));
        cases.push_back({"a Baku boundary left by a discarded draft", stale});
    }
    {
        Tournament lossy = fixtures::makeTournament(5, 2);
        // 0xD800 alone is half of a surrogate pair and has no UTF-8 form, so the name cannot
        // survive writing unchanged. The copy must hold the altered name, not the one in memory.
        lossy.players[1].name = QString(QChar(0xD800)) + QStringLiteral("x");
        // A list that is present but empty is not the same as no list, and a copy that merged the
        // two would change the document.
        lossy.rounds[0].acceleratedPlayers = QList<qint64>{};
        lossy.rounds[1].correctionRevision = 0;
        lossy.storedSchemaVersion = 5;
        cases.push_back({"a lone surrogate, an empty Baku group and a correction revision", lossy});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reference is the document after one writing and reading, not the document itself,
        // because the lossy case differs from its own text.
        const Tournament whole = Tournament::fromJson(c.document.toJson());
        const Tournament copy = c.document.deepCopy();
        EXPECT_EQ(copy.toJson().dump(), whole.toJson().dump());
        // The fields are compared besides the dumps because some differences do not reach the
        // text, such as the version the document was read with.
        EXPECT_EQ(copy.storedSchemaVersion, whole.storedSchemaVersion);
        EXPECT_EQ(copy.name, whole.name);
        EXPECT_EQ(copy.bakuBoundary, whole.bakuBoundary);
        EXPECT_TRUE(copy.players == whole.players);
        EXPECT_TRUE(copy.rounds == whole.rounds);
        EXPECT_TRUE(copy.audit == whole.audit);
    }
}

// Equality compares the canonical texts of the whole documents; it gets there part by part, and
// parts whose fields are equal are not written. It must agree with the whole texts either way.
TEST(TournamentOperations, equalityAgreesWithTheCanonicalTextOfTheWholeDocuments)
{
    Tournament base = fixtures::makeFeatureRichTournament();
    // Gives the minus zero case its counterpart: 0.0 and -0.0 compare equal as numbers but are
    // written differently, so a shortcut that trusts field equality would wrongly call the two
    // documents equal.
    base.players[5].byes.insert(5, 0.0);
    // What a lone surrogate is written as.
    base.players[2].name = QString::fromUtf8(QString(QChar(0xD800)).toUtf8());
    struct Case
    {
        const char* what;
        std::function<void(Tournament&)> change;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Tournament&) {}, true},
        {"one result", [](Tournament& t) { t.rounds[1].games[0].result = GameResult::doubleForfeit; }, false},
        {"a round's Baku group stored as empty", [](Tournament& t) { t.rounds[2].acceleratedPlayers = QList<qint64>{}; },
         false},
        {"a player's name", [](Tournament& t) { t.players[3].name += QLatin1Char('.'); }, false},
        {"requested bye points of minus zero", [](Tournament& t) { t.players[5].byes.insert(5, -0.0); }, false},
        {"ratings inserted in another order",
         [](Tournament& t) {
             // Rebuilds the map with its keys inserted from last to first. The map keeps the order
             // of insertion, so the fields differ, but the canonical text does not depend on key
             // order.
             auto& ratings = t.players[0].ratings;
             bv::core::OrderedMap<RatingCategory, qint64> reversed;
             const auto keys = ratings.keys();
             for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
                 reversed.insert(*it, *ratings.find(*it));
             }
             ratings = reversed;
         },
         true},
        {"a lone surrogate for the character it is written as",
         [](Tournament& t) { t.players[2].name = QString(QChar(0xD800)); }, true},
        {"an activity-log entry with its keys in another order",
         [](Tournament& t) {
             // Inserts the same keys and values in reverse, so a plain dump would differ while the
             // canonical text stays the same.
             Json reordered = Json::object();
             const Json& entry = t.audit.first();
             for (auto it = entry.crbegin(); it != entry.crend(); ++it) {
                 reordered[it.key()] = it.value();
             }
             t.audit.first() = reordered;
         },
         true},
        {"an activity-log detail", [](Tournament& t) { t.audit.last()["detail"] = "other"; }, false},
        {"one more activity-log entry", [](Tournament& t) { t.logActivity(QStringLiteral("Noted")); }, false},
        {"the read version, which the written version already exceeds",
         [](Tournament& t) { t.storedSchemaVersion = 2; }, true},
        {"the city", [](Tournament& t) { t.city = QStringLiteral("Győr"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes a fresh copy, so changes do not add up and the base stays as it was
        // for the next case.
        Tournament changed = base.deepCopy();
        c.change(changed);
        // Checks the expected value itself against the whole texts first, then holds the part by
        // part comparison to it in both directions, since the result must not depend on which side
        // comes first.
        EXPECT_EQ(canonicallyEqual(base.toJson(), changed.toJson()), c.equal);
        EXPECT_EQ(tournamentsEqual(base, changed), c.equal);
        EXPECT_EQ(tournamentsEqual(changed, base), c.equal);
    }
    // A plain copy, unlike deepCopy, does not go through the JSON form, so this compares a
    // document with an untouched duplicate of its fields.
    const Tournament shared = base;
    EXPECT_TRUE(tournamentsEqual(base, shared));
}

TEST(TournamentOperations, equalitySeesTheRealFormOfPoints)
{
    Tournament a(QStringLiteral("Open"));
    a.pointAdjustments.append(PointAdjustment{1.0, 0, {}});
    Tournament b = a.deepCopy();
    EXPECT_TRUE(tournamentsEqual(a, b));
    // The difference is in the tenth decimal. Points are compared without any tolerance, so even
    // this makes the tournaments unequal.
    b.pointAdjustments[0].points = 1.0000000001;
    EXPECT_FALSE(tournamentsEqual(a, b));
}

TEST(TournamentFixtures, generatedRoundsNeverRepeatAnOpponent)
{
    // An odd and an even field: 9 players give four games and one bye in each round, 16 give eight
    // games and no bye.
    for (const int players : {9, 16}) {
        const Tournament t = fixtures::makeTournament(players, 7);
        // Kept across all rounds to find repeated pairings, while the set of seated players starts
        // empty in each round.
        std::set<std::pair<qint64, qint64>> met;
        for (const Round& round : t.rounds) {
            std::set<qint64> seated;
            for (const Game& game : round.games) {
                EXPECT_TRUE(seated.insert(game.white).second);
                // A black of 0 marks a bye. It is skipped before the inserts below, as 0 is no
                // player and would make the seated count one too high.
                if (game.black == 0) {
                    EXPECT_EQ(game.result, GameResult::bye);
                    continue;
                }
                EXPECT_TRUE(seated.insert(game.black).second);
                // The smaller number is put first, so 3 against 7 and 7 against 3 are the same
                // pairing whatever the colours.
                EXPECT_TRUE(met.insert(std::minmax(game.white, game.black)).second);
            }
            // Together with the insert checks above this shows that each player is seated exactly
            // once, in a game or with the bye.
            EXPECT_EQ(seated.size(), static_cast<std::size_t>(players));
        }
        // The same arguments must generate an equal tournament, ids included, so that tests built
        // on the fixture are repeatable.
        EXPECT_TRUE(tournamentsEqual(t, fixtures::makeTournament(players, 7)));
    }
}
