/*
 * Checks the TRF text writer from the outside: two tests compare the whole text, so record order
 * and columns count, and the rest look at single lines, values or refusal messages. The whole-text
 * tests build their expectation from springOpenHeader and SpringOpenPlayers, which mirror the
 * tournament springOpen returns, so a change to that fixture has to be carried over into both. The
 * other tests change the few values they are about and read the outcome through lines, codes or
 * failure. No test changes shared state, so their order does not matter.
 */
#include "files/trf/trf_writer.h"

#include "core/errors.h"
#include "core/result_corrections.h"
#include "core/rules_test_fixtures.h"
#include "core/tournament.h"
#include "files/trf/trf_fields.h"
#include "files/trf/trf_test_fixtures.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace bv::files {
namespace {

using core::GameResult;
using core::Tournament;
using core::testing::makeRound;
using testing::bakuOpen;
using testing::springOpen;

// Dates for rounds 1 and 3, with round 2 left undated. The code and 88 blanks put the first date
// at column 92, where the first round cell of a 001 line has its opponent number. Cells are 10
// columns apart, so round 3 belongs at column 112: 91 + 8 + 12 = 111 characters come before it.
QString roundDateLine()
{
    return QStringLiteral("132") + QString(88, u' ') + QStringLiteral("25/04/05") + QString(12, u' ')
           + QStringLiteral("25/04/07");
}

// The points are the sum of the round cells plus any point assignment, and the place behind them
// follows that total. Player 5 has 1.0 for the bye U, 1.0 for the forfeit win and 0.5 from record
// 299, which makes 2.5 and place 1; player 1 has two wins, 2.0 and place 2. The D cells of players
// 3 and 4 are their draw in an unrated game.
const QStringList SpringOpenPlayers = {
    QStringLiteral("001    1 F wf Kovács, Anna                      2105 HUN      700001 1990/05/17  2.0    2  0002 w "
                   "1  0004 b 1"),
    QStringLiteral("001    2 M    Szabó, Bence                      1980 HUN      700002 1985/01/02  0.0    5  0001 b "
                   "0  0005 w -"),
    QStringLiteral("001    3 F    Tóth, Csilla                         0 AUT                         1.0    3  0004 w "
                   "D  0000 - H"),
    QStringLiteral("001    4 M    Nagy, Dávid                       1750 HUN      700004 2001/12/31  0.5    4  0003 b "
                   "D  0001 w 0"),
    QStringLiteral("001    5 F    Horváth, Eszter                   1600 GER      700005             2.5    1  0000 - "
                   "U  0002 b +"),
};

// The records TRF26 and the engine input have in common. Some follow from the players: 062 counts
// all five, 072 the four with a rating above 0, and the ### line explains why ARO is absent from
// 202, player 3 being unrated. Record 222 is derived from 122: 90 × 60 = 5400 seconds.
QStringList springOpenHeader()
{
    return {
        QStringLiteral("012 Spring Open"),
        QStringLiteral("022 Budapest"),
        QStringLiteral("032 HUN"),
        QStringLiteral("042 2025/04/05"),
        QStringLiteral("052 2025/04/07"),
        QStringLiteral("062 5"),
        QStringLiteral("072 4"),
        QStringLiteral("092 Individual Swiss"),
        QStringLiteral("102 IA Kiss Judit"),
        QStringLiteral("112 FA Nagy Imre"),
        QStringLiteral("122 90+30"),
        roundDateLine(),
        QStringLiteral("142 3"),
        QStringLiteral("152 W"),
        QStringLiteral("182 Brevanto 1.2.2 / Brevanto Pairing 1.2.2"),
        QStringLiteral("192 FIDE_DUTCH"),
        QStringLiteral("202 BH/C1,SB"),
        QStringLiteral("222 5400+30"),
        QStringLiteral("### Omitted rating-based tie-breaks: ARO; unrated participant."),
    };
}

// Splitting leaves an empty piece behind the last line end, which is checked and dropped. The
// checks are EXPECT because an ASSERT returns without a value, which does not compile in a
// function with a result. split keeps empty parts, so takeLast finds an element even for an empty
// text.
QStringList lines(const QString& text)
{
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    QStringList result = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(result.takeLast(), QString());
    return result;
}

// The record codes of a text, in order.
QStringList codes(const QString& text)
{
    QStringList result;
    for (const QString& line : lines(text)) {
        result.append(line.left(3));
    }
    return result;
}

// Turns a refusal into its message. A call that succeeds gives "(no error)", which then shows up
// in the failed comparison; an exception of another type passes through and fails the test.
QString failure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const core::FormatError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

TEST(TrfWriter, trf26_writesEveryRecordInOrderAndColumn)
{
    QStringList expected = springOpenHeader();
    expected.append(QStringLiteral("162  W 1.0    D 0.5    L 0.0    A 0.0    P 1.0"));
    expected.append(QStringLiteral("299     0.0   0.5  002 0005"));
    expected.append(SpringOpenPlayers);
    // Rounds 1 and 2 are told by the cells of the 001 lines, so even the H of player 3 in round 2
    // has no 240 record; only round 3 is left to announce.
    expected.append(QStringLiteral("240 H 003 0004"));
    expected.append(QStringLiteral("240 Z 003 0002"));
    EXPECT_EQ(writeTrf(springOpen()), joinTrfLines(expected));
}

TEST(TrfWriter, engineInput_carriesTheEngineRecordsAndOnlyTheNextRoundsByes)
{
    QStringList expected = springOpenHeader();
    // These records stand where TRF26 has 162. The 299, 001 and 240 records are the same in both
    // texts.
    expected.append({QStringLiteral("XXR 3"),
                     QStringLiteral("XXC white1"),
                     QStringLiteral("BBW  1.0"),
                     QStringLiteral("BBD  0.5"),
                     QStringLiteral("BBL  0.0"),
                     QStringLiteral("BBZ  0.0"),
                     QStringLiteral("BBF  0.0"),
                     QStringLiteral("BBU  1.0")});
    expected.append(QStringLiteral("299     0.0   0.5  002 0005"));
    expected.append(SpringOpenPlayers);
    expected.append(QStringLiteral("240 H 003 0004"));
    expected.append(QStringLiteral("240 Z 003 0002"));
    EXPECT_EQ(writeEngineInput(springOpen()), joinTrfLines(expected));

    // With five planned rounds the engine still hears only of round 3; the report names every round.
    Tournament longer = springOpen();
    longer.plannedRounds = 5;
    // Index 2 is player 3; the key is the round and the value the points. A bye worth 1.0 in round
    // 4 becomes F in the report.
    longer.players[2].byes.insert(4, 1.0);
    const QStringList engine = lines(writeEngineInput(longer)).filter(QStringLiteral("240 "));
    EXPECT_EQ(engine, QStringList({QStringLiteral("240 H 003 0004"), QStringLiteral("240 Z 003 0002")}));
    const QStringList report = lines(writeTrf(longer)).filter(QStringLiteral("240 "));
    // Player 2 gets one Z record for every round still to come, so two more planned rounds add
    // rounds 4 and 5.
    EXPECT_EQ(report,
              QStringList({QStringLiteral("240 H 003 0004"),
                           QStringLiteral("240 Z 003 0002"),
                           QStringLiteral("240 F 004 0003"),
                           QStringLiteral("240 Z 004 0002"),
                           QStringLiteral("240 Z 005 0002")}));
}

TEST(TrfWriter, trf16_leavesOutTheTrf26RecordsAndKeepsThePlayerLines)
{
    Tournament t = springOpen();
    // TRF16 refuses individual point assignments, and springOpen has one.
    t.pointAdjustments.clear();
    TrfWriteOptions trf16;
    trf16.trf16 = true;
    const QString text = writeTrf(t, trf16);
    // The engine records XXR to BBU are written here although engineInput is off. The ### line and
    // the 240 records stay too, while 142 to 222 are gone.
    EXPECT_EQ(codes(text), QStringList({"012", "022", "032", "042", "052", "062", "072", "092", "102", "112",
                                        "122", "132", "###", "XXR", "XXC", "BBW", "BBD", "BBL", "BBZ", "BBF",
                                        "BBU", "001", "001", "001", "001", "001", "240", "240"}));
    EXPECT_EQ(lines(text).filter(QStringLiteral("001 ")), lines(writeTrf(t)).filter(QStringLiteral("001 ")));
}

TEST(TrfWriter, refusals_nameTheFirstCheckThatFails)
{
    TrfWriteOptions trf16;
    trf16.trf16 = true;
    // With both options set, engineInput lifts the refusal that trf16 alone meets: the tournament
    // used below still has its point assignment.
    TrfWriteOptions trf16Engine;
    trf16Engine.trf16 = true;
    trf16Engine.engineInput = true;
    TrfWriteOptions report;
    report.ratingReport = true;
    // Takes the tournament by value, so the argument is free to change. "G/60 rapid" is not
    // minutes with an optional increment, so nothing can be derived for record 222.
    const auto withoutTimeControl = [](Tournament t) {
        t.timeControl = QStringLiteral("G/60 rapid");
        return t;
    };
    // A case may break several rules; its message then fixes the order of the checks. springOpen
    // lacks a round date and a FIDE ID, yet the rating report without a time control is refused
    // for the time control, so that check comes before the report issues.
    const struct
    {
        const char* what;
        std::function<Tournament()> tournament;
        TrfWriteOptions options;
        const char* message;
    } cases[] = {
        {"broken document",
         [] {
             Tournament t = springOpen();
             t.name = QStringLiteral("  ");
             return t;
         },
         {},
         "Enter a tournament name of up to 160 characters."},
        {"TRF16 with point assignments", springOpen, trf16, "Individual point assignments require TRF26."},
        {"TRF26 without an encoded time control",
         [&] { return withoutTimeControl(springOpen()); },
         {},
         "Enter an encoded time control before exporting TRF26."},
        {"rating report without an encoded time control",
         [&] { return withoutTimeControl(springOpen()); },
         report,
         "Enter an encoded time control before exporting TRF26."},
        {"rating report with missing data",
         springOpen,
         report,
         "Enter the date of every reported round. Enter a FIDE ID for every player."},
        {"points too wide for their field",
         [] {
             Tournament t = springOpen();
             // Player 1 has 2.0 from two wins, and 99.9 more makes 101.9, which needs five
             // characters. The message names this total, not the assignment.
             t.pointAdjustments.append(core::PointAdjustment{99.9, 0, {1}});
             return t;
         },
         {},
         "TRF numeric field overflows: 101.9"},
        {"team tournament as TRF16",
         [] {
             Tournament t = springOpen();
             t.system = QStringLiteral("teamSwiss");
             t.teamEvent = core::TeamSettings();
             t.players.clear();
             t.rounds.clear();
             // With no assignments left, the sentence about individual point assignments cannot be
             // the one thrown.
             t.pointAdjustments.clear();
             return t;
         },
         trf16,
         "Team configuration, board lineups and match points require TRF26."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure([&] { writeTrf(c.tournament(), c.options); }), QString::fromUtf8(c.message)) << c.what;
    }
    // The engine input needs neither TRF26 point assignments nor an encoded time control.
    const QString engine = writeTrf(withoutTimeControl(springOpen()), trf16Engine);
    // The CR LF in front ties the code to the start of a line; the bare digits could also match
    // inside another record.
    EXPECT_TRUE(engine.contains(QStringLiteral("\r\n299 ")));
    EXPECT_FALSE(writeEngineInput(withoutTimeControl(springOpen())).contains(QStringLiteral("\r\n222 ")));
}

TEST(TrfWriter, columnsCountCharactersAndNamesAreCutWithoutMessage)
{
    Tournament t = springOpen();
    // Two characters of two UTF-16 units each: the first 33 characters of the name are 35 units.
    const QString name =
        QString::fromUcs4(U"\U0001D504\U0001F600") + QStringLiteral(" Kovács-Szabó-Tóth-Nagy, Anna Mária");
    // The name has 2 + 35 = 37 characters. The 33 that fit end with the M of "Mária", which is 2 ×
    // 2 + 31 = 35 units. The fields read below sit at their usual columns only if cutting counts
    // characters; counting units would move them by two.
    t.players[0].name = name;
    const QString line = lines(writeTrf(t)).filter(QStringLiteral("001    1")).value(0);
    const TrfLine read(line);
    EXPECT_EQ(read.columns(15, 33).toString(), name.left(35));
    EXPECT_EQ(readTrfField(read, 49, 4), QStringLiteral("2105"));
    EXPECT_EQ(readTrfField(read, 58, 11), QStringLiteral("700001"));
    EXPECT_EQ(readTrfField(read, 92, 4), QStringLiteral("0002"));
    // 89 columns before the first round, then two cells of 10.
    EXPECT_EQ(read.length(), 109);
}

TEST(TrfWriter, roundCellsShowMissingGamesPendingResultsAndEmptyTournaments)
{
    Tournament t = core::testing::makeTournament(4, 3);
    t.city = QStringLiteral("Pécs");
    // Player 4 has no game in round 1; round 2 is a draft with one pending game.
    t.rounds.append(makeRound(1, {{1, 2, GameResult::white}, {3, 0, GameResult::zeroBye}}));
    t.rounds.append(makeRound(2, {{2, 4, GameResult::pending}, {3, 1, GameResult::blackForfeit}}, false));
    // Game 3 against 1. Being unrated turns "1", "=" and "0" into letters but leaves forfeits
    // alone, so player 1 still shows "+" and player 3 "-".
    t.rounds[1].games[1].rated = false;
    const QStringList players = lines(writeTrf(t)).filter(QStringLiteral("001 "));
    // filter keeps a line that holds the text anywhere, not just at its start, so the count rules
    // out stray matches. As an ASSERT it also keeps the indexes below inside the list.
    ASSERT_EQ(players.size(), 4);
    EXPECT_TRUE(players[0].endsWith(QStringLiteral("  0002 w 1  0003 b +")));
    // The letter of a pending game is blank, and blanks at the end of a player line are cut, so
    // the line stops at the colour.
    EXPECT_TRUE(players[1].endsWith(QStringLiteral("  0001 b 0  0004 w"))) << players[1].toStdString();
    // A zero-point bye and, for player 4 below, no game at all give the same cell.
    EXPECT_TRUE(players[2].endsWith(QStringLiteral("  0000 - Z  0001 w -")));
    EXPECT_TRUE(players[3].endsWith(QStringLiteral("  0000 - Z  0002 b"))) << players[3].toStdString();

    Tournament noRounds = core::testing::makeTournament(2, 3);
    for (const QString& line : lines(writeTrf(noRounds)).filter(QStringLiteral("001 "))) {
        // Planned rounds alone add no cells: the line ends with the place, at column 89.
        EXPECT_EQ(line.size(), 89);
    }
    // A tournament with nothing but a name is not refused. Its counts are written as 0, while the
    // round dates and player lines are left out.
    const QString empty = writeTrf(Tournament(QStringLiteral("Empty")));
    EXPECT_TRUE(empty.contains(QStringLiteral("\r\n062 0\r\n072 0\r\n")));
    EXPECT_FALSE(empty.contains(QStringLiteral("001 ")));
    EXPECT_FALSE(empty.contains(QStringLiteral("132")));
    EXPECT_FALSE(empty.contains(QStringLiteral("###")));
}

TEST(TrfWriter, bakuAcceleration_isAnnouncedAsTheReportAndTheEngineReadIt)
{
    const Tournament t = bakuOpen();
    // Five planned rounds accelerate rounds 1 to 3, with a win's worth in rounds 1 and 2.
    const QStringList report = lines(writeTrf(t));
    EXPECT_TRUE(report.contains(QStringLiteral("192 FIDE_DUTCH_BAKU")));
    EXPECT_TRUE(report.contains(QStringLiteral("### Brevanto BakuBoundary: 4")));
    const QStringList ranges = report.filter(QStringLiteral("250 "));
    // Two ranges for each of the four players up to the boundary: 1.0 for rounds 1 to 2 and 0.5
    // for round 3.
    EXPECT_EQ(ranges.size(), 8);
    EXPECT_EQ(ranges.value(0), QStringLiteral("250       1.0 001 002 0001 0001"));
    EXPECT_EQ(ranges.value(1), QStringLiteral("250       0.5 003 003 0001 0001"));
    EXPECT_TRUE(report.filter(QStringLiteral("XXA")).isEmpty());

    const QStringList engine = lines(writeEngineInput(t));
    // QStringList::contains compares whole lines, so FIDE_DUTCH_BAKU would not match. The engine
    // input names the plain system and carries the acceleration in the XXA lines instead.
    EXPECT_TRUE(engine.contains(QStringLiteral("192 FIDE_DUTCH")));
    EXPECT_TRUE(engine.filter(QStringLiteral("250 ")).isEmpty());
    const qsizetype first = engine.indexOf(engine.filter(QStringLiteral("001    1 ")).value(0));
    // If player 1 had no line, value(0) would be an empty string and indexOf would give -1;
    // stopping here keeps first + 1 from pointing at the first line.
    ASSERT_GE(first, 0);
    // XXA follows directly on its player's 001 line and has one value for each of the five planned
    // rounds.
    EXPECT_EQ(engine.value(first + 1), QStringLiteral("XXA    1  1.0  1.0  0.5  0.0  0.0"));
    EXPECT_EQ(engine.filter(QStringLiteral("XXA")).value(7), QStringLiteral("XXA    8  0.0  0.0  0.0  0.0  0.0"));

    TrfWriteOptions trf16;
    trf16.trf16 = true;
    const QStringList old = lines(writeTrf(t, trf16));
    EXPECT_EQ(old.filter(QStringLiteral("XXA")).size(), 8);
    EXPECT_TRUE(old.filter(QRegularExpression(QStringLiteral("^(192|250) "))).isEmpty());
}

TEST(TrfWriter, systemsNameTheirTypeEngineAndCode)
{
    Tournament dubov = core::testing::makeTournament(4, 3);
    dubov.system = QStringLiteral("dubov");
    const QStringList d = lines(writeTrf(dubov));
    EXPECT_TRUE(d.contains(QStringLiteral("092 Individual Swiss - Dubov")));
    EXPECT_TRUE(d.contains(QStringLiteral("182 Brevanto 1.2.2 / Brevanto Pairing 1.2.2")));
    EXPECT_TRUE(d.contains(QStringLiteral("192 FIDE_DUBOV")));

    Tournament circle = core::testing::makeTournament(4, 3);
    circle.system = QStringLiteral("roundRobin");
    circle.tieBreaks = {QStringLiteral("sb"), QStringLiteral("ks/l1")};
    circle.initialWhite = false;
    const QStringList c = lines(writeTrf(circle));
    EXPECT_TRUE(c.contains(QStringLiteral("092 Individual Round Robin")));
    EXPECT_TRUE(c.contains(QStringLiteral("152 B")));
    EXPECT_TRUE(c.contains(QStringLiteral("182 Brevanto 1.2.2 / Circle schedule")));
    EXPECT_TRUE(c.contains(QStringLiteral("192 CUSTOM_ROUNDROBIN")));
    // Options are written in canonical form.
    EXPECT_TRUE(c.contains(QStringLiteral("202 SB,KS/L+1"))) << c.filter("202").value(0).toStdString();

    Tournament noTieBreaks = core::testing::makeTournament(2, 3);
    noTieBreaks.tieBreaks.clear();
    // An empty list still writes the record, as its code and one blank.
    EXPECT_TRUE(lines(writeTrf(noTieBreaks)).contains(QStringLiteral("202 ")));
}

TEST(TrfWriter, headerValuesAreCleanedAndTheGroupNameJoinsTheName)
{
    Tournament t = core::testing::makeTournament(2, 3);
    t.eventId = QStringLiteral("0b0f2f6e-8a53-4c1e-9d7e-3f3a2b1c0d9e");
    t.groupName = QStringLiteral("Juniors");
    t.city = QStringLiteral("Győr\tcentre");
    // Each control character becomes its own blank, so CR LF leaves two. Left in place it would
    // break the record into two lines.
    t.arbiter = QStringLiteral("IA\r\nKiss");
    // Record 122 keeps the outer blanks, while the value of 222 ignores them: 60 × 60 = 3600, with
    // no increment.
    t.timeControl = QStringLiteral(" 60 ");
    const QStringList text = lines(writeTrf(t));
    EXPECT_EQ(text.value(0), QStringLiteral("012 Spring Open · Juniors"));
    EXPECT_TRUE(text.contains(QStringLiteral("022 Győr centre")));
    EXPECT_TRUE(text.contains(QStringLiteral("102 IA  Kiss")));
    EXPECT_TRUE(text.contains(QStringLiteral("122  60 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("222 3600")));

    // Minutes too many for a 64-bit count of seconds give no encoded time control instead of a wrapped
    // number.
    t.timeControl = QStringLiteral("999999999999999999999+30");
    EXPECT_EQ(parseEncodedTimeControl(t), std::nullopt);
    // A plus sign without an increment gives no value rather than plain 60 minutes.
    t.timeControl = QStringLiteral("60+");
    EXPECT_EQ(parseEncodedTimeControl(t), std::nullopt);
    t.timeControl = QStringLiteral("G/60");
    EXPECT_EQ(parseEncodedTimeControl(t), std::nullopt);
    // timeControl still holds "G/60", which gave nothing just above, so the result can only come
    // from encodedTimeControl.
    t.encodedTimeControl = QStringLiteral("40/5400+30:1800+30");
    EXPECT_EQ(parseEncodedTimeControl(t), QStringLiteral("40/5400+30:1800+30"));
}

TEST(TrfWriter, rankingHistoryMarkerFollowsCorrectionsAndHistoricalChanges)
{
    // Starts from a plain entry and sets one key. For "action" this replaces "Edited"; the other
    // keys are added.
    const auto entry = [](const char* key, core::Json value) {
        core::Json e = {{"id", "x"}, {"at", "2025-01-01T00:00:00.000Z"}, {"action", "Edited"}, {"detail", ""}};
        e[key] = std::move(value);
        return e;
    };
    // previousStrength sets the marker even when its value is null, whereas the two changed flags
    // must be true.
    const struct
    {
        const char* what;
        core::Json entry;
        bool marked;
    } cases[] = {
        {"previous rating", entry("previousRating", 1800), true},
        {"historical pairing data", entry("historicalPairingDataChanged", true), true},
        {"historical pairing data unchanged", entry("historicalPairingDataChanged", false), false},
        {"previous strength", entry("previousStrength", nullptr), true},
        {"pairing numbers changed", entry("pairingNumberChanged", true), true},
        {"pairing numbers unchanged", entry("pairingNumberChanged", false), false},
        {"marker read from a file", entry("action", "Historical ranking corrections"), true},
        {"plain entry", entry("previousResult", "white"), false},
    };
    for (const auto& c : cases) {
        // A new tournament for each case, so that an entry from an earlier case cannot set the
        // marker.
        Tournament t = core::testing::makeTournament(2, 3);
        t.audit.append(c.entry);
        EXPECT_EQ(lines(writeTrf(t)).contains(QStringLiteral("### Brevanto: historical-ranking-corrections")), c.marked)
            << c.what;
    }
}

} // namespace
} // namespace bv::files

namespace bv::files {
namespace {

TEST(TrfWriter, exportsProposeTheDisplayNameWithTheirEnding)
{
    Tournament t = core::testing::makeTournament(2, 3);
    t.eventId = QStringLiteral("0b0f2f6e-8a53-4c1e-9d7e-3f3a2b1c0d9e");
    t.groupName = QStringLiteral("U18");
    TrfWriteOptions trf16;
    trf16.trf16 = true;
    TrfWriteOptions report;
    report.ratingReport = true;
    EXPECT_EQ(proposedTrfFileName(t), QStringLiteral("Spring Open · U18.trf"));
    EXPECT_EQ(proposedTrfFileName(t, trf16), QStringLiteral("Spring Open · U18-trf16.trf"));
    EXPECT_EQ(proposedTrfFileName(t, report), QStringLiteral("Spring Open · U18-rating.trf"));
    // teamEvent alone switches the naming, with system left as it was. The team names drop the
    // group "U18".
    t.teamEvent = core::TeamSettings();
    EXPECT_EQ(proposedTrfFileName(t), QStringLiteral("Spring Open-teams.trf"));
    EXPECT_EQ(proposedTrfFileName(t, report), QStringLiteral("Spring Open-team-rating.trf"));
}

} // namespace
} // namespace bv::files
