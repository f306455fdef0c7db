/*
 * Checks the team report against the teamCup fixture, in general through writeTrf, the entry
 * shared with individual tournaments. One test compares the complete text; the others change a
 * fresh fixture and compare the records of single codes. After an edit to boards, results or the
 * list of rounds, rebuildIndividualRounds has to run before writing, so that the individual rounds
 * agree with the team boards. Offsets passed to mid() count from 0, one less than the column in
 * the record.
 */
#include "files/trf/team_trf_writer.h"

#include "core/errors.h"
#include "core/result_corrections.h"
#include "core/tournament.h"
#include "files/trf/team_trf_test_fixtures.h"
#include "files/trf/trf_fields.h"
#include "files/trf/trf_writer.h"

#include <gtest/gtest.h>

#include <functional>

namespace bv::files {
namespace {

using core::GameResult;
using core::MatchBoard;
using core::TeamMatch;
using core::Tournament;
using testing::byeMatch;
using testing::teamCup;
using testing::twoBoardMatch;

// The complete report, one entry per line without its line end. The rating-report test picks
// entries 22 (player 1) and 29 (team 1) by index, so a line added further up shifts both. The 182
// entry contains the product version and changes with it. Alpha's 3.5 game points are the sum of
// its players' 2.0, 0.5 and 1.0.
const QStringList TeamCupText = {
    QStringLiteral("012 Team Cup"),
    QStringLiteral("022 Szeged"),
    QStringLiteral("032 HUN"),
    QStringLiteral("042 2025/05/01"),
    QStringLiteral("052 2025/05/02"),
    QStringLiteral("062 7"),
    QStringLiteral("072 7"),
    QStringLiteral("102 IA Kiss Judit"),
    QStringLiteral("122 90+30"),
    QStringLiteral("142 3"),
    QStringLiteral("152 W"),
    QStringLiteral("222 5400+30"),
    QStringLiteral("082 3"),
    QStringLiteral("092 Team Swiss"),
    QStringLiteral("182 Brevanto 1.2.2"),
    QStringLiteral("192 FIDE_TEAM_TYPEA_MP_GP"),
    QStringLiteral("202 EMGSB,BH:MP,MPvGP"),
    QStringLiteral("352 WB"),
    QStringLiteral("162  W 1.0    D 0.5    L 0.0    A 0.0"),
    QStringLiteral("362 TW 2.0   TD 1.0   TL 0.0"),
    QStringLiteral("### Brevanto team board order: fixed"),
    QStringLiteral("299     0.0  -0.5    2    2"),
    QStringLiteral("001    1      Alpha One                         2250 HUN      700001             2.0    1  0004 w "
                   "1  0006 b 1"),
    QStringLiteral("001    2      Alpha Two                         2200 HUN      700002             0.5    3  0005 b "
                   "=  0000 - Z"),
    QStringLiteral("001    3      Alpha Three                       2150 HUN      700003             1.0    2  0000 - "
                   "Z  0007 w W"),
    QStringLiteral("001    4      Bravo One                         2100 HUN      700004             0.0    5  0001 b "
                   "0  0000 - Z"),
    QStringLiteral("001    5      Bravo Two                         2050 HUN      700005             0.5    4  0002 w "
                   "=  0000 - Z"),
    QStringLiteral("001    6      Charlie One                       2000 HUN      700006             0.0    6  0000 - "
                   "Z  0001 w 0"),
    QStringLiteral("001    7      Charlie Two                       1950 HUN      700007             0.0    7  0000 - "
                   "Z  0003 b L"),
    QStringLiteral("310   1 Alpha                            ALP        0    4.0    3.5   1     1    2    3"),
    QStringLiteral("310   2 Bravo                            BRV        0    1.0    1.0   2     4    5"),
    QStringLiteral("310   3 Charlie                          CHA        0    1.0    1.0   3     6    7"),
    QStringLiteral("320  1.0  1.0   3   0"),
    QStringLiteral("300 001 001 002 0001 0002"),
    QStringLiteral("300 001 002 001 0004 0005"),
    QStringLiteral("300 002 003 001 0006 0007"),
    QStringLiteral("300 002 001 003 0001 0003"),
    QStringLiteral("240 H 002 0002"),
    QStringLiteral("240 F 003 0001"),
    QStringLiteral("240 Z 003 0002"),
};

// Splitting "a", "b" and their line ends gives a third, empty part. The second check both verifies
// that part and removes it, so without it the result would be one entry too long.
QStringList lines(const QString& text)
{
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    QStringList result = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(result.takeLast(), QString());
    return result;
}

// Keeps the order of the text, so an index into the result picks the n-th record of that code.
QStringList linesOf(const QString& text, const char* code)
{
    QStringList result;
    for (const QString& line : lines(text)) {
        if (line.startsWith(QLatin1String(code) + u' ')) {
            result.append(line);
        }
    }
    return result;
}

// Returns the message of a FormatError. A call that succeeds gives "(no error)", so the comparison
// fails with a readable text, while another type of exception escapes and fails the test.
QString refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const core::FormatError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// Gives the whole team settings for editing in place, not a single team; the tournament must have
// them.
core::TeamSettings& team(Tournament& t)
{
    return *t.teamEvent;
}

TEST(TeamTrfWriter, writesTheTeamRecordsAfterTheIndividualHeader)
{
    const QString text = writeTrf(teamCup());
    EXPECT_EQ(lines(text), TeamCupText);
    // Both entries must give the same text, whether the team writer is called directly or through
    // writeTrf.
    EXPECT_EQ(writeTeamTrf(teamCup(), false, TrfVersion::trf26), text);
}

TEST(TeamTrfWriter, engineInputOptionWritesTheSameReport)
{
    TrfWriteOptions options;
    options.engineInput = true;
    // Compares two outputs with each other, so it shows that the option makes no difference here,
    // not that the text is right.
    EXPECT_EQ(writeTrf(teamCup(), options), writeTrf(teamCup()));
}

TEST(TeamTrfWriter, systemCodeFollowsColourRulesScoresAndAcceleration)
{
    struct Case
    {
        const char* preference;
        const char* primary;
        bool secondary;
        bool baku;
        const char* code;
    };
    // The cases cover the optional parts present and absent, and both directions of the other
    // score: "MP" is followed by "_GP", "GP" by "_MP".
    const Case cases[] = {
        {"A", "MP", true, false, "FIDE_TEAM_TYPEA_MP_GP"},
        {"B", "GP", true, false, "FIDE_TEAM_TYPEB_GP_MP"},
        {"none", "MP", false, false, "FIDE_TEAM_MP"},
        {"A", "MP", false, true, "FIDE_TEAM_TYPEA_MP_BAKU"},
        {"none", "GP", true, false, "FIDE_TEAM_GP_MP"},
    };
    for (const Case& c : cases) {
        Tournament t = teamCup();
        team(t).colorPreference = QString::fromLatin1(c.preference);
        team(t).primaryScore = QString::fromLatin1(c.primary);
        team(t).useSecondaryForColor = c.secondary;
        t.acceleration = c.baku ? QStringLiteral("baku") : QStringLiteral("none");
        EXPECT_EQ(teamSystemCode(t), QString::fromLatin1(c.code)) << c.code;
    }
}

TEST(TeamTrfWriter, refusesBeforeWriting)
{
    Tournament noTimeControl = teamCup();
    noTimeControl.timeControl = QStringLiteral("rapid");
    Tournament broken = teamCup();
    // An empty team name is a document fault, so it is reported ahead of the edition even when
    // TRF16 is asked for.
    broken.teamEvent->teams[0].name.clear();
    Tournament unfinished = teamCup();

    TrfWriteOptions trf16;
    trf16.trf16 = true;
    TrfWriteOptions report;
    report.ratingReport = true;
    const QString trf26Only = QStringLiteral("Team configuration, board lineups and match points require TRF26.");
    // Only the document check comes before the edition: TRF16 is refused even when the individual part
    // could not be written either.
    EXPECT_EQ(refusal([&] { writeTrf(noTimeControl, trf16); }), trf26Only);
    EXPECT_EQ(refusal([&] { writeTrf(broken, trf16); }), QStringLiteral("A team name is required."));
    // The same tournament with the default edition passes the team checks and is stopped by the
    // individual writer.
    EXPECT_EQ(refusal([&] { writeTrf(noTimeControl); }),
              QStringLiteral("Enter an encoded time control before exporting TRF26."));
    unfinished.teamEvent->rounds[1].matches[0].boards[0].result = GameResult::pending;
    core::rebuildIndividualRounds(unfinished);
    // The expected message holds the missing round dates as well as the unresolved result, so it
    // also covers joining the issues with a blank.
    EXPECT_EQ(refusal([&] { writeTrf(unfinished, report); }),
              QStringLiteral("Enter the date of every reported round. Publish every reported round and resolve all "
                             "results."));
}

TEST(TeamTrfWriter, wholeMatchForfeitsOverrideTheBoards)
{
    Tournament t = teamCup();
    TeamMatch& match = team(t).rounds[1].matches[0]; // 3 (home) against 1, board 2 unrated
    // Captures the tournament by reference and writes the report anew on each call, so it sees the
    // latest forfeit. Offset 101 is column 102, where the cell of round 2 begins; the index player
    // - 1 relies on the players being listed in the order of their numbers.
    const auto cellsOf = [&t](qint64 player) {
        const QString line = linesOf(writeTrf(t), "001").at(player - 1);
        return line.mid(101);
    };
    match.forfeited = QStringLiteral("both");
    core::rebuildIndividualRounds(t);
    // With both teams forfeiting, the two boards give all four players a "-", whatever result was
    // stored.
    for (const qint64 player : {6, 1, 7, 3}) {
        EXPECT_EQ(cellsOf(player).right(1), QStringLiteral("-")) << player;
    }
    EXPECT_EQ(linesOf(writeTrf(t), "330"), QStringList{QStringLiteral("330 -- 002 003 001")});

    match.forfeited = QStringLiteral("home");
    core::rebuildIndividualRounds(t);
    // Home has White on board 1 and Black on board 2; an unrated board keeps "+" and "-".
    EXPECT_EQ(cellsOf(6), QStringLiteral("0001 w -"));
    EXPECT_EQ(cellsOf(1), QStringLiteral("0006 b +"));
    EXPECT_EQ(cellsOf(7), QStringLiteral("0003 b -"));
    EXPECT_EQ(cellsOf(3), QStringLiteral("0007 w +"));
    // The first two lineup lines belong to round 1, so mid(2) leaves those of the forfeited match,
    // which are written in spite of the forfeit.
    const QStringList records = linesOf(writeTrf(t), "330") + linesOf(writeTrf(t), "300").mid(2);
    EXPECT_EQ(records,
              (QStringList{QStringLiteral("330 -+ 002 003 001"),
                           QStringLiteral("300 002 003 001 0006 0007"),
                           QStringLiteral("300 002 001 003 0001 0003")}));
    // Player 1 won in round 1 and gets a second point from the forfeit of round 2: 1.0 + 1.0, in
    // columns 81 to 84.
    EXPECT_EQ(linesOf(writeTrf(t), "001").at(0).mid(80, 4), QStringLiteral(" 2.0"));

    // On the boards themselves Alpha won both games, so a "+" for player 6 can come only from the
    // forfeit.
    match.forfeited = QStringLiteral("away");
    core::rebuildIndividualRounds(t);
    EXPECT_EQ(cellsOf(6), QStringLiteral("0001 w +"));
    EXPECT_EQ(linesOf(writeTrf(t), "330"), QStringList{QStringLiteral("330 +- 002 003 001")});
}

TEST(TeamTrfWriter, emptySeatsAndUnratedBoards)
{
    Tournament t = teamCup();
    MatchBoard& board = team(t).rounds[1].matches[0].boards[1]; // 7 (Black) against 3 (White), unrated
    board.result = GameResult::draw;
    core::rebuildIndividualRounds(t);
    // An unrated draw is written "D", where a rated one has "=". Offset 91 is column 92, so both
    // round cells are compared.
    EXPECT_EQ(linesOf(writeTrf(t), "001").at(2).mid(91), QStringLiteral("0000 - Z  0007 w D"));
    // Player 7 disappears from the board while player 3 stays on it with White.
    board.homePlayer = 0;
    board.result = GameResult::whiteForfeit;
    core::rebuildIndividualRounds(t);
    const QString text = writeTrf(t);
    // Player 3 keeps a colour and a result although the opponent is "0000"; player 7, now without
    // a seat in either round, gets the plain "0000 - Z" twice.
    EXPECT_EQ(linesOf(text, "001").at(2).mid(91), QStringLiteral("0000 - Z  0000 w +"));
    EXPECT_EQ(linesOf(text, "001").at(6).mid(91), QStringLiteral("0000 - Z  0000 - Z"));
    // The empty seat still fills its place in the lineup, so board 2 remains the second number.
    EXPECT_EQ(linesOf(text, "300").at(2), QStringLiteral("300 002 003 001 0006 0000"));
}

TEST(TeamTrfWriter, shortLinesWithoutRoundsOrRoster)
{
    Tournament t = teamCup();
    team(t).rounds.clear();
    // The requested byes and the withdrawal of team 2 must go too: with no round held, they would
    // still count as byes for later rounds and produce 240 lines.
    team(t).teams[0].byes = {};
    team(t).teams[1].active = true;
    team(t).adjustments.clear();
    // An empty roster makes the 310 line end with the rank.
    team(t).teams.append(testing::makeTeam(4, "Delta", "DEL", {}));
    core::rebuildIndividualRounds(t);
    const QString text = writeTrf(t);
    // Without rounds there are no team columns, and the line ends with the second points value in
    // column 13.
    EXPECT_EQ(linesOf(text, "320"), QStringList{QStringLiteral("320  1.0  1.0")});
    for (const QString& line : linesOf(text, "001")) {
        // No round cells means at most the 91 columns taken from the individual line; trailing
        // blanks do not count.
        EXPECT_LE(line.size(), 91);
    }
    // With no rounds and no adjustments all teams stand at 0.0, and even the fourth has rank 1.
    EXPECT_EQ(linesOf(text, "310").at(3),
              QStringLiteral("310   4 Delta                            DEL        0    0.0    0.0   1"));
    EXPECT_TRUE(linesOf(text, "300").isEmpty());
    EXPECT_TRUE(linesOf(text, "330").isEmpty());
    EXPECT_TRUE(linesOf(text, "240").isEmpty());
}

TEST(TeamTrfWriter, requestedByesShareOneLinePerRoundAndType)
{
    Tournament t = teamCup();
    // Leaves room for the requests for round 5, and round 3 remains the next round for the
    // withdrawn team 2.
    t.plannedRounds = 5;
    team(t).teams[0].byes.insert(2, QStringLiteral("H")); // round 2 is paired: not written
    team(t).teams[2].byes.insert(3, QStringLiteral("F"));
    // Team 2 is entered before team 1, yet the shared line must list 0001 first.
    team(t).teams[1].byes.insert(5, QStringLiteral("H"));
    team(t).teams[0].byes.insert(5, QStringLiteral("H"));
    // The line for round 2 comes from the bye already given in that round, the others from
    // requests and the withdrawal. Within round 3, "F" sorts before "Z".
    EXPECT_EQ(linesOf(writeTrf(t), "240"),
              (QStringList{QStringLiteral("240 H 002 0002"),
                           QStringLiteral("240 F 003 0001 0003"),
                           QStringLiteral("240 Z 003 0002"),
                           QStringLiteral("240 H 005 0001 0002")}));
    // A withdrawn team with a request of its own for the next round keeps that request.
    team(t).teams[1].byes.insert(3, QStringLiteral("H"));
    // The "Z" line is gone and the new "H" takes its place after the "F" of the same round, again
    // at index 2.
    EXPECT_EQ(linesOf(writeTrf(t), "240").at(2), QStringLiteral("240 H 003 0002"));
}

TEST(TeamTrfWriter, bakuAccelerationWritesOneLinePerTeamAndRound)
{
    Tournament t = teamCup();
    t.plannedRounds = 7;
    t.acceleration = QStringLiteral("baku");
    // The boundary of 2 puts teams 1 and 2 in the accelerated group, so team 3 has no 250 line.
    team(t).bakuBoundary = 2;
    // With no round held, the lines have to come from the planned rounds alone.
    team(t).rounds.clear();
    team(t).teams[0].byes = {};
    team(t).teams[1].active = true;
    core::rebuildIndividualRounds(t);
    const QString text = writeTrf(t);
    EXPECT_EQ(linesOf(text, "192"), QStringList{QStringLiteral("192 FIDE_TEAM_TYPEA_MP_GP_BAKU")});
    EXPECT_TRUE(lines(text).contains(QStringLiteral("### Brevanto team BakuBoundary: 2")));
    // Seven rounds: rounds 1 to 4 accelerated, the full match win in rounds 1 and 2.
    EXPECT_EQ(linesOf(text, "250"),
              (QStringList{QStringLiteral("250  2.0  0.0 001 001 0001 0001"),
                           QStringLiteral("250  2.0  0.0 001 001 0002 0002"),
                           QStringLiteral("250  2.0  0.0 002 002 0001 0001"),
                           QStringLiteral("250  2.0  0.0 002 002 0002 0002"),
                           QStringLiteral("250  1.0  0.0 003 003 0001 0001"),
                           QStringLiteral("250  1.0  0.0 003 003 0002 0002"),
                           QStringLiteral("250  1.0  0.0 004 004 0001 0001"),
                           QStringLiteral("250  1.0  0.0 004 004 0002 0002")}));
}

TEST(TeamTrfWriter, numbersTooWideForTheirColumnsAreRefused)
{
    // Plain assignments of 99.9 game points each lift the team total beyond the six columns of 310.
    Tournament t = teamCup();
    // Alpha starts at 3.5, and 101 * 99.9 = 10089.9 lifts it to 10093.4, seven characters for six
    // columns. One adjustment fewer would give 9993.5, which still fits.
    for (int i = 0; i < 101; ++i) {
        team(t).adjustments.append(core::TeamPointAdjustment{QString(), 0.0, 99.9, 0, {1}});
    }
    EXPECT_EQ(refusal([&] { writeTrf(t); }), QStringLiteral("Team TRF numeric field overflows: 10093.4"));

    // A match win of 100 points would push the draw's code out of its column in record 362: the
    // document itself refuses what that record cannot hold.
    Tournament wide = teamCup();
    team(wide).matchWin = 100.0;
    // The message is the validator's and not the overflow text, so the value is refused before a
    // line is built.
    EXPECT_EQ(refusal([&] { writeTrf(wide); }), QStringLiteral("Enter match points in steps of 0.1, at most 99.9."));
}

TEST(TeamTrfWriter, longNamesAreCut)
{
    Tournament t = teamCup();
    team(t).teams[0].name = QStringLiteral("A team name of more than thirty-two characters");
    team(t).teams[0].nickname = QStringLiteral("ALPHA1");
    const QString line = linesOf(writeTrf(t), "310").at(0);
    // Offset 8 with length 33 covers columns 9 to 41: the 32 columns of the name and the blank
    // that must stay free behind it.
    EXPECT_EQ(line.mid(8, 33), QStringLiteral("A team name of more than thirty- "));
    // The nickname loses its sixth character, and column 47 stays blank in front of the strength.
    EXPECT_EQ(line.mid(41, 6), QStringLiteral("ALPHA "));
}

TEST(TeamTrfWriter, ratingReportShowsCorrectedBoardsAndTheStandingTotals)
{
    Tournament t = teamCup();
    // A rating report needs a date for each reported round, so both rounds get one.
    t.roundDates = {QStringLiteral("2025-05-01"), QStringLiteral("2025-05-02")};
    // Two planned rounds make the tournament complete; the request for round 3 and the withdrawal
    // are taken back to match.
    t.plannedRounds = 2;
    team(t).teams[0].byes = {};
    team(t).teams[1].active = true;
    t.finished = true;
    const core::Json before = core::publishedGameJson(t, 2, 3);
    core::Json after = before;
    // Turns player 1's win on the first board of round 2 into a draw, for rating purposes only.
    after["boards"][0]["result"] = "draw";
    core::applyResultCorrection(t,
                                2,
                                before,
                                after,
                                QStringLiteral("Scoresheets"),
                                QStringLiteral("arbiter@example.org"),
                                core::UtcTime::fromMilliseconds(1746100000000),
                                core::CorrectionTiming::ratingOnly);
    TrfWriteOptions options;
    options.ratingReport = true;
    const QString report = writeTrf(t, options);
    EXPECT_EQ(lines(report).count(QStringLiteral("### Brevanto: historical-ranking-corrections")), 1);
    // Player 1 now has 1.0 + 0.5 = 1.5, and the cell of round 2 ends in "=".
    EXPECT_EQ(linesOf(report, "001").at(0).mid(80, 4), QStringLiteral(" 1.5"));
    EXPECT_EQ(linesOf(report, "001").at(0).right(9), QStringLiteral(" 0006 b ="));
    // The team totals are those of the tournament as it stands.
    EXPECT_EQ(linesOf(report, "310").at(0), TeamCupText.at(29));
    // Outside the rating report the correction must not show: player 1 still has 2.0 and the win.
    EXPECT_EQ(linesOf(writeTrf(t), "001").at(0).mid(3), TeamCupText.at(22).mid(3));
}

} // namespace
} // namespace bv::files
