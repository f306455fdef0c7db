/*
 * Pins the written form of a series, the errors of its reader and validator, and the matching of
 * stages and rounds. Most series tests start from a valid series or document and change one thing,
 * so a failure points at a single rule. Several cases sit on both sides of a limit, such as 160
 * and 161 characters, and must move with it. Exact JSON text and messages are compared, so
 * rewording either breaks tests here.
 */
#include "core/series.h"

#include "core/errors.h"
#include "core/tournament.h"
#include "core/uuid.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bv::core;

namespace {

const QString SeriesId = QStringLiteral("0b6f7a52-2f7c-4e0a-9d57-3a1f2c4b5d6e");
const QString PlayerA = QStringLiteral("11111111-2222-4333-8444-555555555555");
// Mixes upper and lower case, so the valid baseline also shows that both are accepted as hex
// digits.
const QString PlayerB = QStringLiteral("AAAAAAAA-bbbb-4ccc-8ddd-eeeeeeeeeeee");
const QString General = QStringLiteral("Check the series name, points, best results and participants.");
const QString Descending = QStringLiteral("Placement points must be in descending order.");

// The baseline that validate accepts. PlayerB serves as both player and stage id, which is allowed
// because duplicates are looked for within each list and not across them.
Series validSeries()
{
    Series series = createSeries(QStringLiteral("Winter Cup"));
    series.id = SeriesId;
    series.playerIds = {PlayerA, PlayerB};
    series.tournamentIds = {PlayerB};
    return series;
}

// Builds lists for the size limits. The ids must be well formed and differ, or the form or
// duplicate rule would fail and hide the limit under test.
QList<QString> distinctIds(int count)
{
    QList<QString> ids;
    for (int i = 0; i < count; ++i) {
        ids.append(newUuidV4());
    }
    return ids;
}

// Turns the outcome into text for the case table: empty for a valid series, otherwise the message.
// Another exception type is not caught here and fails the test.
QString validationFailure(const Series& series)
{
    try {
        series.validate();
        return {};
    } catch (const FormatError& error) {
        return error.message();
    }
}

} // namespace

// Fixes key order, default values and number format in one comparison. Points are doubles and
// appear as 10.0, not 10.
TEST(Series, newSeriesWritesEveryKeyAtVersionOne)
{
    Series series = createSeries(QStringLiteral("Winter Cup"));
    EXPECT_TRUE(isUuidText(series.id));
    EXPECT_NE(series.id, createSeries(QStringLiteral("Winter Cup")).id);
    // The random id is replaced after the checks on it, since the dump below needs a known value.
    series.id = SeriesId;
    EXPECT_EQ(series.toJson().dump(),
              R"({"schemaVersion":1,"id":"0b6f7a52-2f7c-4e0a-9d57-3a1f2c4b5d6e","name":"Winter Cup","description":"",)"
              R"("minimumEvents":0,"plannedEvents":0,"milestoneEvents":0,"scoringConfirmed":true,)"
              R"("scoring":"gamePoints","bestResults":0,"finished":false,)"
              R"("placementPoints":[10.0,8.0,6.0,5.0,4.0,3.0,2.0,1.0],"playerIds":[],"tournamentIds":[]})");
}

TEST(Series, attendanceRulesAndUnconfirmedScoringNeedVersionTwo)
{
    // Each change alone must raise the version; applied together, one working condition would hide
    // a broken one.
    const std::function<void(Series&)> changes[] = {
        [](Series& s) { s.minimumEvents = 3; },
        [](Series& s) { s.plannedEvents = 1; },
        [](Series& s) { s.milestoneEvents = 5; },
        [](Series& s) { s.scoringConfirmed = false; },
    };
    for (const auto& change : changes) {
        Series series = validSeries();
        change(series);
        EXPECT_EQ(series.toJson()["schemaVersion"], 2);
        // Read back at 2, the series stays at 2 once the rule is reset.
        Series read = Series::fromJson(series.toJson());
        // With the four fields back at their defaults, the version remembered from reading is the
        // one thing left that can hold the series at 2.
        read.minimumEvents = read.plannedEvents = read.milestoneEvents = 0;
        read.scoringConfirmed = true;
        EXPECT_EQ(read.toJson()["schemaVersion"], 2);
    }
}

// Covers the round trip, then a document with missing or null optional keys, then a version 1
// document with a newer key.
TEST(Series, readsBackEqualAndFillsOptionalKeys)
{
    Series series = validSeries();
    series.description = QStringLiteral("Five stages, best three count");
    series.scoring = SeriesScoring::placement;
    series.bestResults = 3;
    series.finished = true;
    series.placementPoints = {25.0, 18.0, 15.5};
    // Equality compares every field, this one included. Nothing set above needs version 2, so the
    // series is written and read back at 1 and must hold 1 here to be equal.
    series.storedSchemaVersion = 1;
    EXPECT_EQ(Series::fromJson(series.toJson()), series);

    // The ids "x" and "t" are no UUIDs, yet the reader takes them: id form is left to validate. A
    // null description or scoringConfirmed acts like a missing key and yields the default.
    const Series minimal = Series::fromJson(parseJson(
        R"({"schemaVersion":1,"id":"x","name":"N","scoring":"placement","bestResults":2,"placementPoints":[3,2],)"
        R"("playerIds":[],"tournamentIds":["t"],"description":null,"scoringConfirmed":null})"));
    EXPECT_TRUE(minimal.scoringConfirmed);
    EXPECT_EQ(minimal.description, QString());
    EXPECT_EQ(minimal.placementPoints, (QList<double>{3.0, 2.0}));
    // The integers 3 and 2 were read as doubles, so they are written back with a decimal part.
    EXPECT_EQ(minimal.toJson()["placementPoints"].dump(), "[3.0,2.0]");
    EXPECT_EQ(minimal.tournamentIds, QList<QString>{QStringLiteral("t")});
    EXPECT_EQ(minimal.storedSchemaVersion, 1);

    // A version-1 document may already hold the version-2 keys.
    const Series early = Series::fromJson(parseJson(
        R"({"schemaVersion":1,"id":"x","name":"N","scoring":"gamePoints","bestResults":0,"placementPoints":[],)"
        R"("playerIds":[],"tournamentIds":[],"minimumEvents":4})"));
    EXPECT_EQ(early.minimumEvents, 4);
    // Read at 1 but written at 2, because minimumEvents = 4 needs the higher version.
    EXPECT_EQ(early.toJson()["schemaVersion"], 2);
}

// Checks that each kind of fault gives its own exception type: FormatError for the version,
// TypeError for a missing key or wrong type, InvalidArgumentError for an unknown scoring name.
TEST(Series, readerRefusesBadDocuments)
{
    // Everything but the version and the braces. Each version fragment below brings its own
    // trailing comma, so the empty fragment still yields valid JSON and tests a missing key.
    const char* base = R"("id":"x","name":"N","scoring":"gamePoints","bestResults":0,"placementPoints":[1],)"
                       R"("playerIds":[],"tournamentIds":[])";
    const auto document = [base](const char* version) {
        return parseJson(std::string("{") + version + base + "}");
    };
    for (const char* version : {R"("schemaVersion":3,)",
                                R"("schemaVersion":0,)",
                                "",
                                R"("schemaVersion":"1",)",
                                R"("schemaVersion":1.0,)",
                                R"("schemaVersion":null,)"}) {
        // A plain EXPECT_THROW would not check the message, hence the try block. ADD_FAILURE
        // reports a document that was accepted and lets the loop go on.
        try {
            Series::fromJson(document(version));
            ADD_FAILURE() << version;
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Unsupported tournament series version.")) << version;
        }
    }
    // The version gate comes before any other key.
    EXPECT_THROW(Series::fromJson(parseJson(R"({"schemaVersion":9})")), FormatError);

    // Each entry holds one fault: a required key left out, a value of the wrong type, a wrong
    // element inside a list, or a root that is no object. The version is valid wherever there is
    // an object, so the version gate cannot be what fails.
    const char* typeFaults[] = {
        R"({"schemaVersion":1,"id":"x","name":"N","scoring":"gamePoints","placementPoints":[1],"playerIds":[],"tournamentIds":[]})",
        R"({"schemaVersion":1,"id":"x","name":"N","scoring":"gamePoints","bestResults":0,"playerIds":[],"tournamentIds":[]})",
        R"({"schemaVersion":1,"id":"x","name":"N","scoring":"gamePoints","bestResults":0,"placementPoints":[1],"tournamentIds":[]})",
        R"({"schemaVersion":1,"id":"x","name":"N","scoring":"gamePoints","bestResults":"2","placementPoints":[1],"playerIds":[],"tournamentIds":[]})",
        R"({"schemaVersion":1,"id":"x","name":"N","scoring":"gamePoints","bestResults":0,"placementPoints":["1"],"playerIds":[],"tournamentIds":[]})",
        R"({"schemaVersion":1,"id":"x","name":"N","scoring":"gamePoints","bestResults":0,"placementPoints":[1],"playerIds":[7],"tournamentIds":[]})",
        R"({"schemaVersion":1,"id":"x","name":"N","scoring":"gamePoints","bestResults":0,"placementPoints":[1],"playerIds":[],"tournamentIds":[],"finished":"no"})",
        R"({"schemaVersion":1,"name":"N","scoring":"gamePoints","bestResults":0,"placementPoints":[1],"playerIds":[],"tournamentIds":[]})",
        R"([1])",
    };
    for (const char* json : typeFaults) {
        EXPECT_THROW(Series::fromJson(parseJson(json)), TypeError) << json;
    }
    // "points" is text, so the type is right and just the value is unknown.
    EXPECT_THROW(
        Series::fromJson(parseJson(R"({"schemaVersion":2,"id":"x","name":"N","scoring":"points",)"
                                   R"("bestResults":0,"placementPoints":[1],"playerIds":[],"tournamentIds":[]})")),
        InvalidArgumentError);
}

// Runs each change against a fresh valid series. An empty message means the changed series must
// still pass.
TEST(Series, validatorNamesTheFirstFailingRule)
{
    struct Case
    {
        const char* what;
        std::function<void(Series&)> change;
        QString message;
    };
    // The limits come in pairs: 999 best results pass and 1000 fail, 100 points pass and 101 fail.
    // In the line break case, 35 characters of an id plus the break make 36, so the length check
    // passes and the form check has to refuse it.
    const Case cases[] = {
        {"valid", [](Series&) {}, QString()},
        {"name of 160", [](Series& s) { s.name = QString(160, u'n'); }, QString()},
        {"name of 161", [](Series& s) { s.name = QString(161, u'n'); }, General},
        {"blank name", [](Series& s) { s.name = QStringLiteral("   "); }, General},
        {"description of 4001", [](Series& s) { s.description = QString(4001, u'd'); }, General},
        {"best results 999", [](Series& s) { s.bestResults = 999; }, QString()},
        {"best results 1000", [](Series& s) { s.bestResults = 1000; }, General},
        {"negative minimum", [](Series& s) { s.minimumEvents = -1; }, General},
        {"milestone 1000", [](Series& s) { s.milestoneEvents = 1000; }, General},
        {"equal neighbours",
         [](Series& s) {
             s.placementPoints = {10, 8, 8, 5};
         },
         QString()},
        {"rising points",
         [](Series& s) {
             // Both values are within range, so the order rule is the one that fails.
             s.placementPoints = {10, 12};
         },
         Descending},
        {"no points", [](Series& s) { s.placementPoints.clear(); }, General},
        {"101 points", [](Series& s) { s.placementPoints = QList<double>(101, 1.0); }, General},
        {"100 points", [](Series& s) { s.placementPoints = QList<double>(100, 1.0); }, QString()},
        {"negative point",
         [](Series& s) {
             // The values descend, which leaves the lower bound of 0 as the failing rule.
             s.placementPoints = {3, -1};
         },
         General},
        {"point 10001", [](Series& s) { s.placementPoints = {10001}; }, General},
        {"point not finite", [](Series& s) { s.placementPoints = {std::nan("")}; }, General},
        // The general rules are checked before the order.
        {"rising and too large",
         [](Series& s) {
             s.placementPoints = {1, 10001};
         },
         General},
        {"player not a uuid", [](Series& s) { s.playerIds.append(QStringLiteral("player-1")); }, General},
        {"uuid with line break", [](Series& s) { s.playerIds.append(PlayerA.left(35) + u'\n'); }, General},
        {"stage twice",
         [](Series& s) {
             // A well-formed id used twice, so the duplicate rule fails and not the id form.
             s.tournamentIds = {PlayerA, PlayerA};
         },
         General},
        {"player twice",
         [](Series& s) {
             s.playerIds = {PlayerB, PlayerB};
         },
         General},
        {"own id not a uuid", [](Series& s) { s.id = QStringLiteral("series"); }, General},
        {"2000 players", [](Series& s) { s.playerIds = distinctIds(2000); }, QString()},
        {"2001 players", [](Series& s) { s.playerIds = distinctIds(2001); }, General},
        {"999 stages", [](Series& s) { s.tournamentIds = distinctIds(999); }, QString()},
        {"1000 stages", [](Series& s) { s.tournamentIds = distinctIds(1000); }, General},
    };
    for (const Case& c : cases) {
        Series series = validSeries();
        c.change(series);
        EXPECT_EQ(validationFailure(series), c.message) << c.what;
    }
}

// The series lists B before A and the tournaments come as A, B, so the result shows whose order
// wins. The last id matches no tournament and must be skipped without an error.
TEST(Series, stageTournamentsFollowStageOrderWithoutSamples)
{
    Tournament a(QStringLiteral("A"));
    Tournament b(QStringLiteral("B"));
    Tournament sample(QStringLiteral("Sample"));
    sample.demo = true;
    Series series = validSeries();
    series.tournamentIds = {b.id, a.id, sample.id, newUuidV4()};
    const QList<Tournament> stages = listSeriesStageTournaments(series, {a, b, sample});
    // An assertion that ends the test, because the lines below index into the list.
    ASSERT_EQ(stages.size(), 2);
    EXPECT_EQ(stages[0].id, b.id);
    EXPECT_EQ(stages[1].id, a.id);
}

// Player 3 is placed on either side of a game, or left out of it, to show that the side matters
// for forfeits and not for played games.
TEST(Series, roundCountsOnlyForGamesThePlayerTookPartIn)
{
    const TournamentPlayer player(QStringLiteral("Ann"), 3);
    struct Case
    {
        qint64 white;
        qint64 black;
        GameResult result;
        bool published;
        bool counts;
    };
    // Columns are white, black, result, published and the expected answer. A double loss counts as
    // a played game while a double forfeit does not. The unpublished draw would count if the round
    // were published, and the 5-6 game does not involve player 3.
    const Case cases[] = {
        {3, 5, GameResult::whiteForfeit, true, true},
        {5, 3, GameResult::blackForfeit, true, true},
        {3, 5, GameResult::blackForfeit, true, false},
        {5, 3, GameResult::whiteForfeit, true, false},
        {3, 5, GameResult::doubleForfeit, true, false},
        {3, 5, GameResult::pending, true, false},
        {3, 0, GameResult::halfBye, true, false},
        {3, 0, GameResult::fullBye, true, false},
        {3, 0, GameResult::zeroBye, true, false},
        {3, 0, GameResult::bye, true, true},
        {5, 3, GameResult::doubleLoss, true, true},
        {3, 5, GameResult::blackHalf, true, true},
        {3, 5, GameResult::draw, false, false},
        {5, 6, GameResult::draw, true, false},
    };
    for (const Case& c : cases) {
        Round round;
        round.number = 1;
        round.published = c.published;
        Game game;
        game.white = c.white;
        game.black = c.black;
        game.result = c.result;
        // One game per round, so the answer depends on that game alone.
        round.games = {game};
        EXPECT_EQ(roundCountsForPlayer(player, round), c.counts)
            << c.white << "-" << c.black << " " << gameResultName(c.result).toStdString();
    }
    // The empty side of a bye is no player.
    Round byes;
    // The player here has number 0, the value that marks an empty Black side. Without the check
    // for 0 in roundCountsForPlayer, this bye of player 4 would also count for number 0.
    byes.published = true;
    Game bye;
    bye.white = 4;
    bye.result = GameResult::bye;
    byes.games = {bye};
    EXPECT_FALSE(roundCountsForPlayer(TournamentPlayer(QStringLiteral("Nobody"), 0), byes));
}
