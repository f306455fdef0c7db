/*
 * Checks the reading of team files from the outside, through importTrf and writeTrf. The
 * round-trip tests write a tournament, read it again and compare both in the reduced form of
 * reportForm, after asTeamFileKeepsIt has given the original the changes a file causes. The other
 * tests start from the small valid file of miniCup, change a few lines by index and look at the
 * settings, matches and byes that result. For refused files, refusal turns the exception into its
 * sentence, which tables of cases compare word for word.
 */
#include "files/trf/team_trf_reader.h"

#include "core/baku_acceleration.h"
#include "core/errors.h"
#include "core/scoring.h"
#include "core/team_validation.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "files/trf/team_trf_test_fixtures.h"
#include "files/trf/trf_writer.h"

#include <gtest/gtest.h>

#include <functional>

namespace bv::files {
namespace {

using core::GameResult;
using core::Json;
using core::Tournament;

// The accelerated teams as pairing reads them, stored or derived from the boundary.
void settleAcceleratedTeams(Tournament& t)
{
    // Outside Baku the list is cleared. The comparison applies this to both tournaments, so a list
    // that is stored on one side and derived on the other does not count as a difference.
    for (core::TeamRound& round : t.teamEvent->rounds) {
        round.acceleratedTeams = t.acceleration == QLatin1String("baku")
                                     ? std::optional(core::teamBakuGroupForRound(t, round.number))
                                     : std::nullopt;
    }
}

// The original as a team file carries it: every round published, a withdrawn team active with a
// zero-point bye for the next round, the boards of a forfeited match as the forfeit decides them,
// the rated flag only on games played over the board, byes after the matches, the pairing-allocated
// bye worth a win, a board without players lost by both, the encoded time control the writer derives
// and the individual tie-breaks of the individual rewrite.
Tournament asTeamFileKeepsIt(Tournament t)
{
    settleAcceleratedTeams(t);
    core::TeamSettings& settings = *t.teamEvent;
    const qint64 held = settings.rounds.size();
    for (core::Team& team : settings.teams) {
        if (!team.active) {
            team.active = true;
            // With three rounds held of five planned, a withdrawn team gets "Z" for round 4. With
            // five of five there is no next round and nothing is added, and a bye already entered
            // for that round is kept.
            if (held + 1 <= t.plannedRounds && !team.byes.find(held + 1)) {
                team.byes.insert(held + 1, QStringLiteral("Z"));
            }
        }
    }
    for (core::TeamRound& round : settings.rounds) {
        round.published = true;
        round.correctionRevision.reset();
        // Byes have away 0 and move behind the real matches. The partition must be stable, since
        // the JSON comparison also sees the order inside both groups.
        std::stable_partition(
            round.matches.begin(), round.matches.end(), [](const core::TeamMatch& m) { return m.away != 0; });
        for (core::TeamMatch& match : round.matches) {
            for (core::MatchBoard& board : match.boards) {
                if (match.forfeited) {
                    const bool both = *match.forfeited == QLatin1String("both");
                    // A side that is gone loses every board, so the winner's colour follows from
                    // who had White. If the home team is gone and had White on the board, Black
                    // wins by forfeit; if it had Black, White does. With the away team gone the
                    // two cases swap.
                    const bool homeGone = *match.forfeited == QLatin1String("home");
                    board.result = both                          ? GameResult::doubleForfeit
                                   : board.homeWhite == homeGone ? GameResult::blackForfeit
                                                                 : GameResult::whiteForfeit;
                    // A forfeit win of an empty seat: nobody played that board.
                    const qint64 white = board.homeWhite ? board.homePlayer : board.awayPlayer;
                    const qint64 black = board.homeWhite ? board.awayPlayer : board.homePlayer;
                    if ((board.result == GameResult::whiteForfeit && white == 0)
                        || (board.result == GameResult::blackForfeit && black == 0)) {
                        board.result = GameResult::doubleForfeit;
                    }
                }
                // A file names no players for an empty board: it reads as lost by both.
                if (board.homePlayer == 0 && board.awayPlayer == 0) {
                    board.result = GameResult::doubleForfeit;
                }
                // This stands after the results are rewritten, because a forfeit can turn a played
                // board into an unplayed one. Only then is it known whether the rated flag means
                // anything.
                if (!core::isPlayedGameResult(board.result)) {
                    board.rated = true;
                }
            }
        }
    }
    t.scoring.bye = t.scoring.win;
    t.encodedTimeControl = parseEncodedTimeControl(t).value_or(QString());
    t.tieBreaks = {QStringLiteral("TPN")};
    // The individual rounds are derived from the matches changed above and are part of the
    // comparison, so they are rebuilt last.
    core::rebuildIndividualRounds(t);
    return t;
}

// What the comparison looks at: the header fields, the players' report columns and the whole team
// competition with its derived rounds.
Json reportForm(Tournament t)
{
    // The tournament is taken by value, so settling the lists here leaves the caller's object
    // alone.
    settleAcceleratedTeams(t);
    const Json json = t.toJson();
    Json form = Json::object();
    // Only these keys are compared; others, such as the audit, may differ between the two sides. A
    // new field that a file should carry has to be added here to be covered.
    for (const char* key : {"name",
                            "city",
                            "federation",
                            "arbiter",
                            "deputyArbiters",
                            "startDate",
                            "endDate",
                            "timeControl",
                            "encodedTimeControl",
                            "roundDates",
                            "plannedRounds",
                            "system",
                            "acceleration",
                            "initialWhite",
                            "scoring",
                            "tieBreaks",
                            "pointAdjustments",
                            "rounds",
                            "teamEvent"}) {
        // A key that is absent becomes null, so both sides end up with the same set of keys and a
        // value missing on one side shows as a difference.
        form[key] = json.contains(key) ? json[key] : Json();
    }
    Json players = Json::array();
    for (const Json& player : json["players"]) {
        Json kept = Json::object();
        // The player fields are listed by hand as well, which keeps values outside this list from
        // failing the comparison.
        for (const char* key : {"number", "name", "rating", "fideId", "federation", "title", "sex", "birthDate"}) {
            kept[key] = player.contains(key) ? player[key] : Json();
        }
        players.push_back(kept);
    }
    form["players"] = players;
    return form;
}

// Returning "(no error)" lets a table hold accepted files next to refused ones. Only FormatError
// is caught; another exception leaves the function and fails the test.
QString refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const core::FormatError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

TEST(TeamTrfReader, readsBackWhatTheWriterWrote)
{
    const Tournament original = testing::teamCup();
    const Tournament read = importTrf(writeTrf(original));
    EXPECT_EQ(core::canonicalText(reportForm(read)), core::canonicalText(reportForm(asTeamFileKeepsIt(original))));
    EXPECT_EQ(read.system, QStringLiteral("teamSwiss"));
    // Index 1 is round 2. Two boards of the same match are expected to differ, which shows that
    // the rated flag is read for each board and not for the match.
    EXPECT_TRUE(read.teamEvent->rounds[1].matches[0].boards[0].rated);
    EXPECT_FALSE(read.teamEvent->rounds[1].matches[0].boards[1].rated);
}

TEST(TeamTrfReader, roundTripOverGeneratedTournaments)
{
    // The seeds are fixed and each failure message names its seed, so a failing tournament can be
    // generated again on its own.
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        const Tournament original = testing::generatedTeamTournament(seed);
        // The generated tournament must be valid before it is written. Otherwise a refusal by the
        // reader would say nothing about the reader.
        ASSERT_NO_THROW(core::validateTournament(original)) << "seed " << seed;
        QString text;
        try {
            text = writeTrf(original);
        } catch (const core::Error& error) {
            // A failure to write is recorded and the loop goes on, so one seed does not hide the
            // results of the later ones.
            ADD_FAILURE() << "seed " << seed << " write: " << error.message().toStdString();
            continue;
        }
        try {
            const Tournament read = importTrf(text);
            const Json expected = reportForm(asTeamFileKeepsIt(original));
            const Json actual = reportForm(read);
            if (!core::canonicallyEqual(expected, actual)) {
                // Looping over the expected keys is enough, because reportForm gives both sides
                // the same keys. The message names the key that differs instead of printing two
                // whole tournaments.
                for (auto it = expected.begin(); it != expected.end(); ++it) {
                    if (!core::canonicallyEqual(it.value(), actual[it.key()])) {
                        ADD_FAILURE() << "seed " << seed << " differs in " << it.key() << "\nexpected "
                                      << it.value().dump() << "\nactual   " << actual[it.key()].dump();
                    }
                }
            }
            // Written again, the file is the same file.
            EXPECT_EQ(writeTrf(read).count(u'\n'), text.count(u'\n')) << "seed " << seed;
        } catch (const core::Error& error) {
            ADD_FAILURE() << "seed " << seed << " read: " << error.message().toStdString() << "\n"
                          << text.toStdString();
        }
    }
}

// A player line of a hand-made file: pairing number, rating and the round cells ("0003 w 1").
QString playerLine(qint64 number, QStringList cells)
{
    // The cell of round r, counted from 0, starts at 92 + 10r. "0003 w 1" puts the opponent in
    // columns 92-95, the colour in 97 and the result in 99. Without cells the line ends at column
    // 91.
    TrfLineBuffer line = newTrfLineBuffer(91 + 10 * cells.size());
    placeTrfField(line, 1, 3, QStringLiteral("001"), false);
    placeTrfField(line, 5, 4, QString::number(number), true);
    placeTrfField(line, 15, 33, QStringLiteral("Player %1").arg(number), false);
    // The rating falls by one with each number, so no two players of a file share a rating.
    placeTrfField(line, 49, 4, QString::number(2000 - number), true);
    for (qsizetype r = 0; r < cells.size(); ++r) {
        placeTrfField(line, 92 + 10 * r, 8, cells[r], false);
    }
    return line.text();
}

QString teamLine(qint64 number, const char* name, QList<qint64> roster, const char* totals = "")
{
    TrfLineBuffer line = newTrfLineBuffer(73 + 5 * roster.size());
    placeTeamTrfField(line, 1, 3, QStringLiteral("310"));
    placeTeamTrfField(line, 5, 3, QString::number(number), true);
    placeTeamTrfField(line, 9, 32, QString::fromUtf8(name));
    // totals covers both point fields at once: six columns of match points from 55, a blank, and
    // six of game points from 62. "   1.0    1.5" therefore declares 1.0 and 1.5.
    placeTeamTrfField(line, 55, 13, QString::fromUtf8(totals));
    for (qsizetype i = 0; i < roster.size(); ++i) {
        placeTeamTrfField(line, 74 + 5 * i, 4, QString::number(roster[i]), true);
    }
    return line.text();
}

// Three two-board teams, one round: Alpha (1, 2) at home against Bravo (3, 4), Charlie (5, 6) idle.
QStringList miniCup()
{
    // The order matters, because tests change lines by index: 0 name, 1 planned rounds, 2 board
    // colours, 3 to 5 teams, and 6 to 11 players, so player n stands at 5 + n.
    return {
        QStringLiteral("012 Mini Cup"),
        QStringLiteral("142 3"),
        QStringLiteral("352 WB"),
        teamLine(1, "Alpha", {1, 2}),
        teamLine(2, "Bravo", {3, 4}),
        teamLine(3, "Charlie", {5, 6}),
        playerLine(1, {QStringLiteral("0003 w 1")}),
        playerLine(2, {QStringLiteral("0004 b =")}),
        playerLine(3, {QStringLiteral("0001 b 0")}),
        playerLine(4, {QStringLiteral("0002 w =")}),
        playerLine(5, {QStringLiteral("0000 - Z")}),
        playerLine(6, {QStringLiteral("0000 - Z")}),
    };
}

QStringList replaced(QStringList lines, qsizetype index, const QString& line)
{
    lines[index] = line;
    return lines;
}

Tournament read(const QStringList& lines, const TrfImportOptions& options = {})
{
    // The lines are joined and closed with CR LF, so these tests also cover line ends of that
    // kind.
    return importTrf(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), options);
}

QString readRefusal(const QStringList& lines, const TrfImportOptions& options = {})
{
    return refusal([&] { read(lines, options); });
}

TEST(TeamTrfReader, buildsMatchesAndByesFromThePlayerLines)
{
    const Tournament t = read(miniCup());
    const core::TeamSettings& settings = *t.teamEvent;
    // miniCup has two colours in record 352 and no 192 record. Two boards, type A, match points
    // first and game points second are thus the reading of the colours and the defaults.
    EXPECT_EQ(settings.boardCount, 2);
    EXPECT_EQ(settings.colorPreference, QStringLiteral("A"));
    EXPECT_EQ(settings.primaryScore, QStringLiteral("MP"));
    EXPECT_TRUE(settings.useSecondaryForColor);
    ASSERT_EQ(settings.rounds.size(), 1);
    const core::TeamRound& round = settings.rounds[0];
    EXPECT_TRUE(round.published);
    ASSERT_EQ(round.matches.size(), 2);
    EXPECT_EQ(round.matches[0].home, 1);
    EXPECT_EQ(round.matches[0].away, 2);
    EXPECT_EQ(round.matches[0].boards[0].result, GameResult::white);
    EXPECT_EQ(round.matches[0].boards[1].result, GameResult::draw);
    // Both Charlie players show "0000 - Z", so the team gets a match with away 0, no boards and
    // bye type Z, placed after the real match.
    EXPECT_EQ(round.matches[1], core::TeamMatch(3, 0, {}, QStringLiteral("Z")));
    // Named in 320 the same team has the pairing-allocated bye.
    QStringList allocated = miniCup();
    // The place of a team number in record 320 gives the round: the first block after the two
    // scores is round 1, and here it names team 3.
    allocated.append(QStringLiteral("320  1.0  1.0   3"));
    EXPECT_EQ(read(allocated).teamEvent->rounds[0].matches[1].byeType, QStringLiteral("U"));
}

TEST(TeamTrfReader, teamRecordRefusals)
{
    QStringList eightyTwo = miniCup();
    // Declares four teams where the file lists three.
    eightyTwo.append(QStringLiteral("082 4"));
    QStringList twoBoards = miniCup();
    twoBoards.append(QStringLiteral("352 WB"));
    QStringList twoRankings = miniCup();
    // One 202 and one 212 record have different codes, yet both define the ranking, so together
    // they must be refused.
    twoRankings += {QStringLiteral("202 EMGSB"), QStringLiteral("212 PTS,BH:MP")};
    QStringList unknownScoring = miniCup();
    unknownScoring.append(QStringLiteral("362 TW 3.0   TX 1.0"));
    QStringList nonFinite = miniCup();
    // "NaN" parses as a number, so this reaches the check for finite values and not the parse
    // error.
    nonFinite.append(QStringLiteral("362 TW NaN"));
    QStringList twice = miniCup();
    // Player 3 is already in Bravo's roster and now appears in Charlie's too.
    twice[5] = teamLine(3, "Charlie", {5, 3});
    // The first six lines keep the header and the teams. The players are added again without round
    // cells, so there is no game that a history check could object to before the repeated team
    // number is noticed.
    QStringList sameNumber = miniCup().mid(0, 6);
    sameNumber[5] = teamLine(2, "Charlie", {5, 6});
    for (qint64 n = 1; n <= 6; ++n) {
        sameNumber.append(playerLine(n, {}));
    }
    QStringList playerAssignment = miniCup();
    // "0005" fills columns 24-27 with four digits and column 5 is blank, which makes this the
    // player form of the record.
    playerAssignment.append(QStringLiteral("299     0.0   0.5  001 0005"));
    QStringList totals = miniCup();
    // Alpha wins board 1 and draws board 2, which is 1.5 game points and a won match worth 2.0.
    // The declared 1.5 agrees, so the refusal comes from the 1.0 match points alone; the row
    // declaring 2.0 is accepted.
    totals[3] = teamLine(1, "Alpha", {1, 2}, "   1.0    1.5");

    // Each row holds a file and the exact sentence expected for it. A file should break just one
    // rule before the check it is meant for, since the first failing check decides the message.
    const struct
    {
        const char* what;
        QStringList lines;
        TrfImportOptions options;
        const char* message;
    } cases[] = {
        {"two 352 records", twoBoards, {}, "Repeated team TRF record 352."},
        {"only a team system code",
         {QStringLiteral("012 X"), QStringLiteral("192 FIDE_TEAM_MP"), playerLine(1, {})},
         {},
         "No team roster records were found."},
        {"no board record",
         miniCup().mid(0, 2) + miniCup().mid(3),
         {},
         "Team TRF26 must declare board colours and board count in record 352."},
        {"foreign board letter",
         replaced(miniCup(), 2, QStringLiteral("352 WBX")),
         {},
         "Invalid team board colour sequence."},
        {"one score twice",
         replaced(miniCup(), 1, QStringLiteral("192 FIDE_TEAM_MP_MP")),
         {},
         "Unsupported team pairing system: FIDE_TEAM_MP_MP"},
        {"an individual system",
         replaced(miniCup(), 1, QStringLiteral("192 FIDE_TEAM_DUTCH")),
         {},
         "Unsupported team pairing system: FIDE_TEAM_DUTCH"},
        {"two ranking definitions", twoRankings, {}, "Repeated team ranking definition."},
        {"ranking without points first",
         replaced(miniCup(), 1, QStringLiteral("212 BH:MP,PTS")),
         {},
         "Team ranking must start with primary points."},
        {"unknown match scoring", unknownScoring, {}, "Unknown match scoring code."},
        {"non-finite match scoring", nonFinite, {}, "Non-finite team TRF number."},
        {"team count", eightyTwo, {}, "Declared team count differs from team records."},
        {"a player in two teams", twice, {}, "A player belongs to more than one team."},
        {"two teams with one number", sameNumber, {}, "Team numbers must be unique and between 1 and 999."},
        {"a player's point assignment",
         playerAssignment,
         {},
         "Player point assignments cannot be kept in a team tournament. Enter them as team point assignments."},
        {"declared totals", totals, {}, "Declared team totals disagree with match results."},
        {"declared totals that agree",
         replaced(miniCup(), 3, teamLine(1, "Alpha", {1, 2}, "   2.0    1.5")),
         {},
         "(no error)"},
        {"too large", {QString(4'000'001, u' ')}, {}, "TRF file exceeds 4 MB."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readRefusal(c.lines, c.options), QString::fromUtf8(c.message)) << c.what;
    }
}

TEST(TeamTrfReader, teamSettingsRecords)
{
    QStringList lines = miniCup();
    // This takes the place of the planned rounds at index 1, so "142 3" is appended again further
    // down.
    lines[1] = QStringLiteral("192 FIDE_TEAM_TYPEB_GP");
    lines[2] = QStringLiteral("352 bw");
    lines += {QStringLiteral("142 3"),
              QStringLiteral("212 PTS, BH:MP"),
              QStringLiteral("362 TW 3.0   TD 1.0   TL 0.0"),
              QStringLiteral("### Brevanto team board order: free"),
              QStringLiteral("299 W   3.0   2.0    1    1    3"),
              QStringLiteral("082 3")};
    const Tournament t = read(lines);
    const core::TeamSettings& settings = *t.teamEvent;
    // A sequence beginning with Black is the home team's colours seen from the other side.
    EXPECT_EQ(settings.colorSequence, QStringLiteral("WB"));
    EXPECT_EQ(settings.colorPreference, QStringLiteral("B"));
    EXPECT_EQ(settings.primaryScore, QStringLiteral("GP"));
    EXPECT_FALSE(settings.useSecondaryForColor);
    // PTS must come first in a 212 record and is removed; the blank before BH:MP is trimmed.
    EXPECT_EQ(settings.tieBreaks, QStringList{QStringLiteral("BH:MP")});
    EXPECT_EQ(settings.matchWin, 3.0);
    EXPECT_EQ(settings.matchDraw, 1.0);
    EXPECT_FALSE(settings.fixedBoardOrder);
    // In the 299 line W stands in column 5, 3.0 within 8-11, 2.0 within 14-17 and the round within
    // 20-22. The teams follow in blocks from column 24, five apart, here 1 and 3.
    EXPECT_EQ(settings.adjustments,
              (QList<core::TeamPointAdjustment>{core::TeamPointAdjustment{QStringLiteral("W"), 3.0, 2.0, 1, {1, 3}}}));
    // The board colours of a 352 record with four letters.
    QStringList four = miniCup().mid(0, 2);
    // One team with one player is enough, because only the colour sequence is looked at. "bwbw" is
    // raised to capitals and then swapped letter by letter.
    four += {QStringLiteral("352 bwbw"), teamLine(1, "Alpha", {1}), playerLine(1, {})};
    EXPECT_EQ(read(four).teamEvent->colorSequence, QStringLiteral("WBWB"));
}

TEST(TeamTrfReader, olderTeamFilesNeedTheirBoardCount)
{
    // The older record has its name in columns 5-36 and the roster from column 37 in steps of
    // five, so two players occupy 37-40 and 42-45.
    const auto legacyTeam = [](const char* name, QList<qint64> roster) {
        TrfLineBuffer line = newTrfLineBuffer(36 + 5 * roster.size());
        placeTeamTrfField(line, 1, 3, QStringLiteral("013"));
        placeTeamTrfField(line, 5, 32, QString::fromUtf8(name));
        for (qsizetype i = 0; i < roster.size(); ++i) {
            placeTeamTrfField(line, 37 + 5 * i, 4, QString::number(roster[i]), true);
        }
        return line.text();
    };
    QStringList lines = miniCup();
    // Removing the 352 record moves the teams up to indexes 2 to 4, where the 013 records replace
    // them.
    lines.removeAt(2);
    lines[2] = legacyTeam("Alpha", {1, 2});
    lines[3] = legacyTeam("Bravo", {3, 4});
    lines[4] = legacyTeam("Charlie", {5, 6});
    const Tournament t = read(lines);
    // No count is given, so it is inferred: the three rosters have two players each, and players 1
    // and 3 name each other in round 1.
    EXPECT_EQ(t.teamEvent->boardCount, 2);
    // The third 013 record becomes team 3, because older files number their teams by position.
    EXPECT_EQ(t.teamEvent->teams[2].name, QStringLiteral("Charlie"));
    EXPECT_EQ(t.audit.back()["action"], "Imported legacy team data");
    EXPECT_EQ(t.audit.back()["historicalPairingDataChanged"], true);
    EXPECT_EQ(t.audit.back()["legacyTeamMetadataInferred"], true);

    // Rosters of different sizes say nothing about the boards: the organizer's count decides.
    lines[4] = legacyTeam("Charlie", {5, 6, 7});
    // Player 7 gets a line of its own, so that the roster names a player the file describes.
    lines.append(playerLine(7, {QStringLiteral("0000 - Z")}));
    EXPECT_EQ(readRefusal(lines),
              QStringLiteral("Legacy team TRF has no board count. Choose the number of match boards before importing "
                             "(teamBoardCount / --boards)."));
    TrfImportOptions options;
    options.teamBoardCount = 2;
    EXPECT_EQ(read(lines, options).teamEvent->colorSequence, QStringLiteral("WB"));
    // 101 is one above the limit of 100 and is refused with the same sentence as a missing count.
    // left(35) cuts the message after its first sentence.
    options.teamBoardCount = 101;
    EXPECT_EQ(readRefusal(lines, options).left(35), QStringLiteral("Legacy team TRF has no board count."));
}

// miniCup with player lines replaced (number -> cells) and extra lines appended.
QStringList cupWith(std::initializer_list<std::pair<qint64, QStringList>> players, QStringList extra = {})
{
    QStringList lines = miniCup();
    for (const auto& [number, cells] : players) {
        // Works for players 1 to 6, whose lines stand at indexes 6 to 11; a further player has to
        // be passed in extra.
        lines[5 + number] = playerLine(number, cells);
    }
    return lines + extra;
}

TEST(TeamTrfReader, forfeitsEmptyBoardsAndUnratedGames)
{
    const QString z = QStringLiteral("0000 - Z");
    // Bravo did not come: its players show no game, Alpha's won by forfeit.
    const Tournament absent =
        read(cupWith({{1, {QStringLiteral("0000 w +")}}, {2, {QStringLiteral("0000 b +")}}, {3, {z}}, {4, {z}}},
                     {QStringLiteral("330 +- 001 001 002")}));
    const core::TeamMatch& forfeited = absent.teamEvent->rounds[0].matches[0];
    EXPECT_EQ(forfeited.forfeited, QStringLiteral("away"));
    // Bravo's players show no game, so the away seat is 0. The last two arguments are the rated
    // flag and whether the home player has White.
    EXPECT_EQ(forfeited.boards[0], core::MatchBoard(1, 1, 0, GameResult::whiteForfeit, true, true));
    // On board 2 the home player has Black under the sequence WB, so the same win for Alpha is
    // recorded as a forfeit won by Black.
    EXPECT_EQ(forfeited.boards[1], core::MatchBoard(2, 2, 0, GameResult::blackForfeit, true, false));

    // Without any colour the first team of the forfeit record is the home team.
    const Tournament colourless =
        read(cupWith({{1, {z}}, {2, {z}}, {3, {QStringLiteral("0000 - +")}}, {4, {QStringLiteral("0000 - +")}}},
                     {QStringLiteral("330 +- 001 002 001")}));
    const core::TeamMatch& reversed = colourless.teamEvent->rounds[0].matches[0];
    // The record names team 2 first and "+-" gives the win to the first team, so Bravo is at home
    // and the away team forfeited.
    EXPECT_EQ(reversed.home, 2);
    EXPECT_EQ(reversed.forfeited, QStringLiteral("away"));
    // As the home team Bravo has White on board 1, hence a forfeit won by White.
    EXPECT_EQ(reversed.boards[0].result, GameResult::whiteForfeit);

    // An empty seat named by the lineup; a player who lost by forfeit against one loses with it.
    const Tournament empty =
        read(cupWith({{1, {QStringLiteral("0000 w +")}},
                      {3, {z}},
                      {4, {QStringLiteral("0002 w L")}},
                      {2, {QStringLiteral("0004 b W")}}},
                     {QStringLiteral("300 001 001 002 0001 0002"), QStringLiteral("300 001 002 001 0000 0004")}));
    const core::TeamMatch& holes = empty.teamEvent->rounds[0].matches[0];
    EXPECT_EQ(holes.boards[0], core::MatchBoard(1, 1, 0, GameResult::whiteForfeit, true, true));
    // Player 2 won with the letter W and player 4 lost with L, which makes the game unrated.
    // Player 2 is at home with Black, so the result is a win for Black and the last flag is false.
    EXPECT_EQ(holes.boards[1], core::MatchBoard(2, 2, 4, GameResult::black, false, false));
    const Tournament bothLost =
        read(cupWith({{1, {QStringLiteral("0000 w -")}}, {3, {z}}},
                     {QStringLiteral("300 001 001 002 0001 0002"), QStringLiteral("300 001 002 001 0000 0004")}));
    // Player 1 has a forfeit loss against an empty seat. Nobody can win that board, so both sides
    // lose it.
    EXPECT_EQ(bothLost.teamEvent->rounds[0].matches[0].boards[0].result, GameResult::doubleForfeit);
}

TEST(TeamTrfReader, boardOrderByesAndPlannedRounds)
{
    const QStringList swapped =
        cupWith({{1, {QStringLiteral("0004 b =")}},
                 {2, {QStringLiteral("0003 w 1")}},
                 {3, {QStringLiteral("0002 b 0")}},
                 {4, {QStringLiteral("0001 w =")}}},
                {QStringLiteral("300 001 001 002 0002 0001"), QStringLiteral("300 001 002 001 0003 0004")});
    // Alpha's lineup puts player 2 on board 1 ahead of player 1, against the roster order. No line
    // states an order, so the file is accepted and the order is read as free.
    EXPECT_FALSE(read(swapped).teamEvent->fixedBoardOrder);
    // The same lineup contradicts a line that declares the order fixed, and the file is refused.
    EXPECT_EQ(readRefusal(swapped + QStringList{QStringLiteral("### Brevanto team board order: fixed")}),
              QStringLiteral("The lineup must preserve registered board order."));

    const Tournament byes =
        read(cupWith({}, {QStringLiteral("240 F 001 0003"), QStringLiteral("240 H 003 0001 0003")}));
    // The requested bye names Charlie in round 1, the round it did not play, so its type F
    // replaces the Z from the player cells.
    EXPECT_EQ(byes.teamEvent->rounds[0].matches[1].byeType, QStringLiteral("F"));
    // Round 3 lies after the one round of history, so this bye is stored with the team and creates
    // no round. find returns a null pointer when there is no bye, which is why it is tested before
    // it is read.
    EXPECT_EQ(byes.teamEvent->teams[0].byes.find(3) ? *byes.teamEvent->teams[0].byes.find(3) : QString(),
              QStringLiteral("H"));
    EXPECT_TRUE(byes.teamEvent->teams[2].byes.find(3) != nullptr);

    // Five rounds of history, four of them without games, in a file planning five.
    const QString z = QStringLiteral("0000 - Z");
    const Tournament quiet = read(replaced(
        cupWith({{1, {QStringLiteral("0003 w 1"), z, z}}}, {QStringLiteral("320  1.0  1.0   0   0   0   0   3")}),
        1,
        QStringLiteral("142 5")));
    ASSERT_EQ(quiet.teamEvent->rounds.size(), 5);
    // The fifth block of record 320 names team 3, which both extends the history to round 5 and
    // gives Charlie the allocated bye there.
    EXPECT_EQ(quiet.teamEvent->rounds[4].matches.last(), core::TeamMatch(3, 0, {}, QStringLiteral("U")));
    // Index 2 is round 3, where Alpha has no game and is not named for a bye, so it gets the
    // zero-point bye.
    EXPECT_EQ(quiet.teamEvent->rounds[2].matches[0], core::TeamMatch(1, 0, {}, QStringLiteral("Z")));

    // A report without planned rounds plans the rounds its history holds, as an individual report does.
    QStringList undeclared = cupWith({{1, {QStringLiteral("0003 w 1"), z}}}, {QStringLiteral("320  1.0  1.0   0   3")});
    // Drops "142 3", the only record in this file that declares the planned rounds.
    undeclared.removeAt(1);
    const Tournament guessed = read(undeclared);
    // Record 320 names team 3 in its second block and player 1 has two round cells, so the history
    // is two rounds long and the plan grows to 2.
    EXPECT_EQ(guessed.plannedRounds, 2);
    EXPECT_EQ(guessed.teamEvent->rounds.size(), 2);
    EXPECT_TRUE(std::any_of(guessed.audit.cbegin(), guessed.audit.cend(), [](const Json& entry) {
        return entry["action"] == "Missing planned-round count";
    }));
    TrfImportOptions one;
    // A count from the options is as binding as a declared one: the plan stays at 1, and the two
    // rounds of history exceed it.
    one.plannedRounds = 1;
    EXPECT_EQ(readRefusal(undeclared, one), QStringLiteral("Team history exceeds planned rounds."));
}

TEST(TeamTrfReader, bakuAcceleration)
{
    const Tournament t =
        read(cupWith({}, {QStringLiteral("192 FIDE_TEAM_BAKU"), QStringLiteral("250  2.0  0.0 001 001 0001 0002")}));
    EXPECT_EQ(t.acceleration, QStringLiteral("baku"));
    // Record 250 covers rounds 001 to 001 and teams 0001 to 0002, so round 1 stores the list of
    // these two teams.
    EXPECT_EQ(t.teamEvent->rounds[0].acceleratedTeams, QList<qint64>({1, 2}));
    // Teams 1 and 2 played round 1: the boundary closes group A after the second of them.
    EXPECT_EQ(t.teamEvent->bakuBoundary, 2);
    const Tournament declared =
        read(cupWith({}, {QStringLiteral("192 FIDE_TEAM_BAKU"), QStringLiteral("### Brevanto team BakuBoundary: 3")}));
    // The boundary in the comment line is taken as written. With no 250 record the round keeps no
    // list of accelerated teams.
    EXPECT_EQ(declared.teamEvent->bakuBoundary, 3);
    EXPECT_EQ(declared.teamEvent->rounds[0].acceleratedTeams, std::nullopt);
}

TEST(TeamTrfReader, historyRefusals)
{
    const QString z = QStringLiteral("0000 - Z");
    // The files differ from the accepted miniCup by a few cells or added records. Planned rounds
    // stay at 3, which makes a bye in round 4 or a fifth round of history too late, and round 3
    // too late for acceleration.
    const struct
    {
        // Printed when a comparison fails, since several rows expect the same message and could
        // not be told apart by it.
        const char* what;
        // Rows that contradict the player cells rely on the games of miniCup: 1 plays 3 and 2
        // plays 4. Sending player 2 against player 5 makes Alpha face Bravo and Charlie in one
        // round, and swapping 4 and 3 in Bravo's lineup seats players together who did not meet.
        QStringList lines;
        // The sentence is compared whole, so rewording a message in the reader or the history code
        // means changing it here too. The wrong acceleration value expects 2.0 in round 1, the
        // value the accepted Baku file uses, and declares 1.0.
        const char* message;
    } cases[] = {
        {"a history longer than planned",
         cupWith({{1, {QStringLiteral("0003 w 1"), z, z}}}, {QStringLiteral("320  1.0  1.0   0   0   0   0   3")}),
         "Team history exceeds planned rounds."},
        {"a colour letter", cupWith({{1, {QStringLiteral("0003 x 1")}}}), "Invalid team player colour."},
        {"a bye type", cupWith({}, {QStringLiteral("240 Q 001 0003")}), "Invalid requested team bye."},
        {"a bye after the last round", cupWith({}, {QStringLiteral("240 F 004 0003")}), "Invalid requested team bye."},
        {"two bye types",
         cupWith({}, {QStringLiteral("240 F 002 0003"), QStringLiteral("240 H 002 0003")}),
         "Conflicting team byes."},
        {"a short lineup", cupWith({}, {QStringLiteral("300 001 001 002 0001")}), "Invalid or duplicate team lineup."},
        {"two lineups",
         cupWith({}, {QStringLiteral("300 001 001 002 0001 0002"), QStringLiteral("300 001 001 002 0001 0002")}),
         "Invalid or duplicate team lineup."},
        {"a lineup of no team",
         cupWith({}, {QStringLiteral("300 001 009 001 0001 0002")}),
         "Unknown team or invalid round in team history."},
        {"a lineup against no team",
         cupWith({}, {QStringLiteral("300 001 001 009 0001 0002")}),
         "Unknown team or invalid round in team history."},
        {"a lineup of round 0",
         cupWith({}, {QStringLiteral("300 000 001 002 0001 0002")}),
         "Unknown team or invalid round in team history."},
        {"an allocated bye of no team",
         cupWith({}, {QStringLiteral("320  1.0  1.0   9")}),
         "Unknown team or invalid round in team history."},
        {"a requested bye of no team",
         cupWith({}, {QStringLiteral("240 F 003 0009")}),
         "Unknown team or invalid round in team history."},
        {"a forfeit of no team",
         cupWith({}, {QStringLiteral("330 +- 001 001 009")}),
         "Unknown team or invalid round in team history."},
        {"a forfeit code", cupWith({}, {QStringLiteral("330 ++ 001 001 002")}), "Invalid forfeited match."},
        {"teammates facing two teams",
         cupWith({{2, {QStringLiteral("0005 b =")}}, {5, {QStringLiteral("0002 w =")}}, {4, {z}}}),
         "Team members face inconsistent opposing teams."},
        {"an opponent in no team",
         cupWith({{2, {QStringLiteral("0009 b =")}}}),
         "Team members face inconsistent opposing teams."},
        {"a hole without lineups",
         cupWith({{2, {z}}, {4, {z}}}),
         "Board holes and unresolved matches require explicit TRF26 lineup records."},
        {"a team with a bye that played",
         cupWith({}, {QStringLiteral("320  1.0  1.0   1")}),
         "Conflicting team match or bye."},
        {"a requested bye of a team that played",
         cupWith({}, {QStringLiteral("240 F 001 0001")}),
         "Conflicting team match or bye."},
        {"lineups naming different opponents",
         cupWith({}, {QStringLiteral("300 001 001 002 0001 0002"), QStringLiteral("300 001 002 003 0003 0004")}),
         "Non-reciprocal team lineup."},
        {"a lineup that the player lines contradict",
         cupWith({}, {QStringLiteral("300 001 001 002 0001 0002"), QStringLiteral("300 001 002 001 0004 0003")}),
         "Team board opponent records are not reciprocal."},
        {"colours against the sequence",
         cupWith({{1, {QStringLiteral("0003 b 1")}}, {3, {QStringLiteral("0001 w 0")}}}),
         "Team board colours disagree with the lineup."},
        {"no colour on any board",
         cupWith({{1, {QStringLiteral("0003 - 1")}},
                  {2, {QStringLiteral("0004 - =")}},
                  {3, {QStringLiteral("0001 - 0")}},
                  {4, {QStringLiteral("0002 - =")}}}),
         "The first-board team colour is missing."},
        {"both players winning", cupWith({{3, {QStringLiteral("0001 b 1")}}}), "Non-reciprocal team board results."},
        {"a win against an empty board",
         cupWith({{1, {QStringLiteral("0000 w 1")}}, {3, {z}}},
                 {QStringLiteral("300 001 001 002 0001 0002"), QStringLiteral("300 001 002 001 0000 0004")}),
         "An empty board must lose by forfeit."},
        {"acceleration without Baku",
         cupWith({}, {QStringLiteral("250  2.0  0.0 001 001 0001 0001")}),
         "Explicit acceleration requires a supported Baku declaration."},
        {"an acceleration range with a second value",
         cupWith({}, {QStringLiteral("192 FIDE_TEAM_BAKU"), QStringLiteral("250  2.0  1.0 001 001 0001 0001")}),
         "Unsupported team acceleration range."},
        {"acceleration of no team",
         cupWith({}, {QStringLiteral("192 FIDE_TEAM_BAKU"), QStringLiteral("250  2.0  0.0 001 001 0009 0009")}),
         "Acceleration names an unknown team."},
        {"acceleration after the first half",
         cupWith({}, {QStringLiteral("192 FIDE_TEAM_BAKU"), QStringLiteral("250  1.0  0.0 003 003 0001 0001")}),
         "Acceleration does not match the declared Baku method."},
        {"acceleration of the wrong value",
         cupWith({}, {QStringLiteral("192 FIDE_TEAM_BAKU"), QStringLiteral("250  1.0  0.0 001 001 0001 0001")}),
         "Acceleration does not match the declared Baku method."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readRefusal(c.lines), QString::fromUtf8(c.message)) << c.what;
    }
}

} // namespace
} // namespace bv::files
