/*
 * Checks the JSON form of the team records in both directions and the lookup of teams by number.
 * Input mostly comes as JSON text through parseJson and fromJson, and output is compared as the
 * text of toJson().dump(), so key order, the form of numbers and left-out keys all count. Defaults
 * are tested by leaving keys out, refusals by the type of exception thrown. A round trip ties
 * readers and writers together over the nested records.
 */
#include "core/team_settings.h"

#include "core/errors.h"

#include <gtest/gtest.h>

using namespace bv::core;

namespace {

TeamSettings readSettings(const char* text)
{
    return TeamSettings::fromJson(parseJson(text));
}

} // namespace

TEST(TeamSettings, defaultRecordWritesExactForm)
{
    // The adjacent literals form one string. Points are doubles and appear as 2.0 while the board
    // count appears as 4; bakuBoundary and adjustments are missing because a default record has
    // neither set.
    EXPECT_EQ(
        TeamSettings().toJson().dump(),
        R"({"colorSequence":"WBWB","boardCount":4,"primaryScore":"MP","colorPreference":"A",)"
        R"("useSecondaryForColor":true,"fixedBoardOrder":true,"matchWin":2.0,"matchDraw":1.0,"matchLoss":0.0,)"
        R"("byeMatchPoints":1.0,"byeGamePoints":2.0,"teams":[],"rounds":[],"tieBreaks":["EMGSB","BH:MP","MPvGP"]})");
}

TEST(TeamSettings, boardCountDefaultsFollowTheBoardCountRead)
{
    const TeamSettings five = readSettings(R"({"boardCount":5})");
    EXPECT_EQ(five.colorSequence, QStringLiteral("WBWBW"));
    EXPECT_EQ(five.byeGamePoints, 2.5);

    // A stored sequence is kept as it is, even when it no longer fits: the validator refuses it.
    const TeamSettings six = readSettings(R"({"boardCount":6,"colorSequence":"WBWB","byeGamePoints":null})");
    EXPECT_EQ(six.colorSequence, QStringLiteral("WBWB"));
    // null counts as missing, so the value is half of the 6 boards that were read; the four
    // letters of the stored sequence play no part.
    EXPECT_EQ(six.byeGamePoints, 3.0);
}

TEST(TeamSettings, tieBreakListDistinguishesMissingFromEmpty)
{
    const QList<QString> defaults = TeamSettings::defaultTieBreaks();
    EXPECT_EQ(readSettings("{}").tieBreaks, defaults);
    EXPECT_EQ(readSettings(R"({"tieBreaks":null})").tieBreaks, defaults);
    const TeamSettings empty = readSettings(R"({"tieBreaks":[]})");
    EXPECT_TRUE(empty.tieBreaks.isEmpty());
    // The empty list has to reach the JSON as [], as a left-out key would read as the defaults
    // again.
    EXPECT_EQ(empty.toJson()["tieBreaks"].dump(), "[]");
}

TEST(TeamSettings, optionalKeysAreWrittenOnlyWhenSet)
{
    TeamSettings settings;
    settings.bakuBoundary = 8;
    TeamPointAdjustment penalty;
    penalty.matchPoints = -1;
    penalty.teams = {3};
    settings.adjustments.append(penalty);
    const Json json = settings.toJson();
    EXPECT_EQ(json["bakuBoundary"].dump(), "8");
    EXPECT_EQ(json["adjustments"].dump(), R"([{"type":"","matchPoints":-1.0,"gamePoints":0.0,"round":0,"teams":[3]}])");
    // Keys keep the writer's order: the optional keys sit between the bye points and the teams.
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) {
        keys.push_back(it.key());
    }
    // Both optional keys are set above, so the full set of sixteen keys appears; a new key belongs
    // here at the place where toJson writes it.
    const std::vector<std::string> expected = {"colorSequence",
                                               "boardCount",
                                               "primaryScore",
                                               "colorPreference",
                                               "useSecondaryForColor",
                                               "fixedBoardOrder",
                                               "matchWin",
                                               "matchDraw",
                                               "matchLoss",
                                               "byeMatchPoints",
                                               "byeGamePoints",
                                               "bakuBoundary",
                                               "adjustments",
                                               "teams",
                                               "rounds",
                                               "tieBreaks"};
    EXPECT_EQ(keys, expected);
}

TEST(TeamRound, acceleratedTeamsKeepAbsentApartFromEmpty)
{
    struct Case
    {
        const char* input;
        std::optional<QList<qint64>> accelerated;
        const char* written;
    };
    // A null list reads as absent and is dropped on writing, while [] survives. "published" is
    // added as false where the input lacks it, so input and output differ in the first three rows.
    const Case cases[] = {
        {R"({"number":2,"matches":[]})", std::nullopt, R"({"number":2,"matches":[],"published":false})"},
        {R"({"number":2,"matches":[],"acceleratedTeams":null})",
         std::nullopt,
         R"({"number":2,"matches":[],"published":false})"},
        {R"({"number":2,"matches":[],"acceleratedTeams":[]})",
         QList<qint64>{},
         R"({"number":2,"matches":[],"published":false,"acceleratedTeams":[]})"},
        {R"({"number":2,"matches":[],"published":true,"acceleratedTeams":[1,4],"correctionRevision":3})",
         QList<qint64>{1, 4},
         R"({"number":2,"matches":[],"published":true,"acceleratedTeams":[1,4],"correctionRevision":3})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const TeamRound round = TeamRound::fromJson(parseJson(c.input));
        EXPECT_EQ(round.acceleratedTeams, c.accelerated);
        EXPECT_EQ(round.toJson().dump(), c.written);
    }
}

TEST(MatchBoard, homeWhiteDefaultsToOddBoards)
{
    for (const qint64 board : {1, 2, 3}) {
        // rated and homeWhite are left out so that the defaults apply: boards 1 and 3 must read as
        // home White, board 2 as home Black, and the constructor must agree.
        const Json json = {{"board", board}, {"homePlayer", 5}, {"awayPlayer", 9}, {"result", "draw"}};
        const MatchBoard read = MatchBoard::fromJson(json);
        EXPECT_EQ(read.homeWhite, board % 2 == 1) << board;
        EXPECT_TRUE(read.rated);
        EXPECT_EQ(MatchBoard(board, 5, 9).homeWhite, board % 2 == 1) << board;
    }
    // Board 1 with homeWhite false goes against the parity rule, so it shows that a stored colour
    // is kept. Player 0 marks the empty away side.
    const MatchBoard explicitColours = MatchBoard::fromJson(parseJson(
        R"({"board":1,"homePlayer":5,"awayPlayer":0,"result":"whiteForfeit","rated":false,"homeWhite":false})"));
    EXPECT_FALSE(explicitColours.homeWhite);
    EXPECT_EQ(explicitColours.result, GameResult::whiteForfeit);
    EXPECT_EQ(explicitColours.toJson().dump(),
              R"({"board":1,"homePlayer":5,"awayPlayer":0,"result":"whiteForfeit","rated":false,"homeWhite":false})");
}

TEST(Team, byesAreKeyedByRoundText)
{
    // Round 3 stands before round 1 and must stay there when written: the map keeps the order of
    // insertion, not of the numbers.
    const Team team = Team::fromJson(parseJson(R"({"number":3,"name":"Rooks","byes":{"3":"H","1":"Z"}})"));
    // find gives a pointer, so this has to stop the test on null before the next line reads
    // through it.
    ASSERT_NE(team.byes.find(3), nullptr);
    EXPECT_EQ(*team.byes.find(3), QStringLiteral("H"));
    EXPECT_EQ(
        team.toJson().dump(),
        R"({"number":3,"name":"Rooks","roster":[],"strength":0,"nickname":"","active":true,"byes":{"3":"H","1":"Z"}})");
    EXPECT_THROW(Team::fromJson(parseJson(R"({"number":3,"name":"Rooks","byes":{"third":"H"}})")), FormatError);
    EXPECT_THROW(Team::fromJson(parseJson(R"({"number":3,"name":"Rooks","byes":{"3":1}})")), TypeError);
}

TEST(TeamSettings, readerRefusesMistypedAndIncompleteRecords)
{
    struct Case
    {
        const char* name;
        const char* input;
        enum Kind
        {
            Type,
            InvalidArgument
        } expected;
    };
    // The rows break the input at different depths, from the root down to a single board. Whole
    // numbers are strict, so 4.0 is refused as a board count. The unknown result name has the
    // right type and fails on its value, hence the other exception.
    const Case cases[] = {
        {"round without matches", R"({"rounds":[{"number":1}]})", Case::Type},
        {"team without name", R"({"teams":[{"number":1}]})", Case::Type},
        {"team number as text", R"({"teams":[{"number":"1","name":"A"}]})", Case::Type},
        {"roster element as text", R"({"teams":[{"number":1,"name":"A","roster":["4"]}]})", Case::Type},
        {"team that is no object", R"({"teams":[7]})", Case::Type},
        {"board count as real", R"({"boardCount":4.0})", Case::Type},
        {"match win as text", R"({"matchWin":"2"})", Case::Type},
        {"colour sequence as number", R"({"colorSequence":5})", Case::Type},
        {"tie-break that is no text", R"({"tieBreaks":["EMGSB",3]})", Case::Type},
        {"match without away", R"({"rounds":[{"number":1,"matches":[{"home":1}]}]})", Case::Type},
        {"board without result",
         R"({"rounds":[{"number":1,"matches":[{"home":1,"away":2,"boards":[{"board":1,"homePlayer":1,"awayPlayer":2}]}]}]})",
         Case::Type},
        {"board result of no name",
         R"({"rounds":[{"number":1,"matches":[{"home":1,"away":2,"boards":[{"board":1,"homePlayer":1,"awayPlayer":2,"result":"win"}]}]}]})",
         Case::InvalidArgument},
        {"adjustment points as text", R"({"adjustments":[{"matchPoints":"1"}]})", Case::Type},
        {"not an object", R"([])", Case::Type},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT_THROW needs the exception type at compile time, so the table holds a tag and the
        // branch picks the macro call.
        if (c.expected == Case::Type) {
            EXPECT_THROW(readSettings(c.input), TypeError);
        } else {
            EXPECT_THROW(readSettings(c.input), InvalidArgumentError);
        }
    }
}

TEST(TeamSettings, fullRecordReadsBackToTheSameJson)
{
    // Two boards give the colours "WB" and 1.0 bye game points from the constructor. The fields
    // set below differ from their defaults, so a key lost on writing or reading breaks the
    // comparison.
    TeamSettings settings(2);
    settings.primaryScore = QStringLiteral("GP");
    settings.colorPreference = QStringLiteral("none");
    settings.useSecondaryForColor = false;
    settings.matchWin = 3;
    settings.matchDraw = 1.5;
    settings.bakuBoundary = 2;
    settings.tieBreaks = {QStringLiteral("SSSC/K4")};
    Team first(1, QStringLiteral("Knights"));
    first.roster = {1, 2, 5};
    first.nickname = QStringLiteral("KN");
    first.strength = 2100;
    first.byes.insert(4, QStringLiteral("F"));
    Team second(2, QStringLiteral("Bishops – Győr"));
    second.roster = {3, 4};
    second.active = false;
    settings.teams = {first, second};
    TeamPointAdjustment forfeitWin;
    forfeitWin.type = QStringLiteral("+");
    forfeitWin.matchPoints = 2;
    forfeitWin.gamePoints = 1.5;
    forfeitWin.round = 1;
    settings.adjustments = {forfeitWin};
    // Round 1 fills the optional fields of a round and has a forfeited match; round 2 leaves them
    // unset and holds a bye. Board 2 gets homeWhite false from its number and is unrated.
    settings.rounds = {
        createTeamRound(
            1,
            {TeamMatch(1,
                       2,
                       {MatchBoard(1, 1, 3, GameResult::white), MatchBoard(2, 2, 4, GameResult::halfBye, false)},
                       std::nullopt,
                       QStringLiteral("away"))},
            true,
            QList<qint64>{1},
            2),
        createTeamRound(2, {TeamMatch(2, 0, {}, QStringLiteral("U"))}),
    };

    const Json written = settings.toJson();
    const TeamSettings read = TeamSettings::fromJson(written);
    // Equality goes down through the nested lists, which catches a lost field; the text check adds
    // key order and number form.
    EXPECT_EQ(read, settings);
    EXPECT_EQ(read.toJson().dump(), written.dump());
    EXPECT_TRUE(written["rounds"][1]["matches"][0].contains("byeType"));
    EXPECT_FALSE(written["rounds"][1]["matches"][0].contains("forfeited"));
}

TEST(TeamSettings, findTeamByNumberGivesTheFirstMatchOrFails)
{
    TeamSettings settings;
    // Two teams share number 4, and the lookup takes the earlier one in list order.
    settings.teams = {Team(4, QStringLiteral("First")), Team(4, QStringLiteral("Second"))};
    EXPECT_EQ(findTeamByNumber(settings, 4).name, QStringLiteral("First"));
    EXPECT_THROW(findTeamByNumber(settings, 5), StateError);
    findTeamByNumber(settings, 4).active = false;
    EXPECT_FALSE(settings.teams[0].active);
}
