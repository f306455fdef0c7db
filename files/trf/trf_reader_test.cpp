/*
 * Checks importTrf by composing small reports as text, importing them and comparing either the
 * resulting tournament or the sentence of the refusal. player() lays out one 001 line by columns,
 * twoPlayers() gives a valid base file, with() appends the records a case is about, and text()
 * joins the list into file text. failure() turns a refusal into a string, so that refusals can be
 * compared like any other value. Each test builds its own lines and shares no state with the
 * others; one reads a sample from disk and is skipped when the sample is absent.
 */
#include "files/trf/trf_reader.h"

#include "core/errors.h"
#include "core/rules_test_fixtures.h"
#include "core/tournament.h"
#include "files/trf/declared_ranks.h"
#include "files/trf/trf_fields.h"
#include "files/trf/trf_probes.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>

#include <functional>

namespace bv::files {
namespace {

using core::GameResult;
using core::Tournament;

// A 001 line: number, name, rating and declared points in their columns, then the round cells
// ("0002 w 1") from column 92. An empty points text leaves the column blank.
QString player(qint64 number, const QString& points, const QStringList& cells = {}, qint64 rating = 2000)
{
    // The fixed fields fill the first 91 columns and each round cell takes ten more, eight for its
    // text and two between cells. Two cells give a line of 111 columns, with cells at 92 to 99 and
    // 102 to 109.
    TrfLineBuffer line = newTrfLineBuffer(91 + 10 * cells.size());
    // Columns count from 1 here, so the number stands in 5 to 8, the rating in 49 to 52 and the
    // points in 81 to 84. QString functions used on the finished line, such as left(), count from
    // 0 instead.
    placeTrfField(line, 1, 3, QStringLiteral("001"), false);
    placeTrfField(line, 5, 4, QString::number(number), true);
    placeTrfField(line, 15, 33, QStringLiteral("Player %1").arg(number), false);
    placeTrfField(line, 49, 4, QString::number(rating), true);
    placeTrfField(line, 81, 4, points, true);
    for (qsizetype r = 0; r < cells.size(); ++r) {
        // An empty cell text leaves its ten columns blank but keeps the later cells in place,
        // which is how a case writes a player without an entry in a middle round.
        placeTrfField(line, 92 + 10 * r, 8, cells[r], false);
    }
    return line.text();
}

// The last record gets a line feed too, so a caller can append another line directly to the
// result, as the size-limit test does.
QString text(const QStringList& lines)
{
    return lines.join(u'\n') + u'\n';
}

// Two players, one round played, seven rounds planned; the points are declared unless asked not to be.
QStringList twoPlayers(bool declared = true)
{
    // Player 1 beat player 2 with White, which gives 1.0 and 0.0 under the default scoring. Cases
    // that change the scoring or adjust points pass false, because the declared totals would then
    // no longer follow from the results. The 142 record fixes seven rounds, so a request for round
    // 8 falls outside the tournament.
    return {QStringLiteral("012 Club Cup"),
            QStringLiteral("142 7"),
            player(1, declared ? QStringLiteral("1.0") : QString(), {"0002 w 1"}),
            player(2, declared ? QStringLiteral("0.0") : QString(), {"0001 b 0"})};
}

using Byes = std::map<qint64, double>;

// Copying into a std::map sorts the entries by round, so a test can compare all requests of a
// player at once, extra ones included. The key is the round and the value the points of the bye:
// {2, 0.5} is a half-point bye in round 2.
Byes byesOf(const core::TournamentPlayer& player)
{
    return Byes(player.byes.begin(), player.byes.end());
}

// The list is taken by value, so the caller's base stays unchanged. The additions come after the
// player lines, which matters where the order of the records decides the outcome.
QStringList with(QStringList lines, const QStringList& more)
{
    lines.append(more);
    return lines;
}

// Only core::FormatError is turned into text; an exception of another type leaves this function
// and fails the test. A file that imports gives a marker no refusal uses, so an unexpected success
// shows up in the comparison as a readable difference.
QString failure(const QString& trf, const TrfImportOptions& options = {})
{
    try {
        importTrf(trf, options);
    } catch (const core::FormatError& error) {
        return error.message();
    }
    return QStringLiteral("(imported)");
}

// Each row is a complete file with the exact sentence expected, so a row proves which check
// refused the file and not merely that one did. A new check placed ahead of an existing one can
// therefore change the sentence of a row that has more than one defect.
TEST(TrfReader, refusals_nameTheFirstCheckThatFails)
{
    // Three rows share this record. In the last of them a win is worth 3.0 and a draw 1.0; two
    // draws then make 2.0, not 3.0, so the scoring is refused although it would be valid without
    // Baku acceleration.
    const QString baku = QStringLiteral("192 FIDE_DUTCH_BAKU");
    // The Baku rows rest on the seven planned rounds, of which rounds 1 to 4 are accelerated with
    // 1.0, 1.0, 0.5 and 0.5. Hence 0.5 in round 1 is refused, as is a fifth value of 0.5, and an
    // eighth value is one too many even when it is zero. In the group A row, player 2 has 0.0 in
    // round 4 where player 1 has 0.5, so the group would shrink after the first round.
    const struct
    {
        const char* what;
        // The whole file, not only the record at fault: rows that need other results than those of
        // twoPlayers() write their own player lines.
        QStringList lines;
        const char* message;
    } cases[] = {
        {"team count in 082",
         with(twoPlayers(), {"082 -1"}),
         "Team tournaments cannot be imported as individual events."},
        {"a team-report record",
         with(twoPlayers(), {"260 1 2"}),
         "Unsupported TRF record 260; import cannot preserve its meaning."},
        {"a national rating record",
         with(twoPlayers(), {"XXP 1"}),
         "Unsupported TRF record XXP; import cannot preserve its meaning."},
        {"a short unknown line",
         with(twoPlayers(), {"7"}),
         "Unsupported TRF record 7; import cannot preserve its meaning."},
        {"planned rounds disagree", with(twoPlayers(), {"XXR 9"}), "Conflicting planned-round counts."},
        {"initial colour", with(twoPlayers(), {"152 white"}), "Invalid initial colour."},
        {"absence twice", with(twoPlayers(), {"BBZ  0.0", "BBF  1.0"}), "Conflicting scoring records."},
        {"scoring symbol", with(twoPlayers(), {"162  W 1.0    Q 0.5"}), "Unsupported scoring symbol: Q"},
        {"scoring value", with(twoPlayers(), {"162  W 1,0"}), "Invalid double"},
        {"national ranking", with(twoPlayers(), {"172 NAT 1"}), "National-rating ranking methods are not supported."},
        {"pairing system", with(twoPlayers(), {"192 Burstein"}), "Unsupported pairing system: Burstein"},
        {"two ranking definitions", with(twoPlayers(), {"202 BH", "212 PTS,SB"}), "Repeated ranking definition."},
        {"ranking not by points",
         with(twoPlayers(), {"212 BH,PTS"}),
         "Only points-first individual standings are supported."},
        {"points twice in the ranking",
         with(twoPlayers(), {"212 PTS,BH,PTS"}),
         "Only points-first individual standings are supported."},
        {"tie-break option", with(twoPlayers(), {"202 BH,XYZ"}), "Unsupported individual tie-break: XYZ"},
        {"encoded time control", with(twoPlayers(), {"222 90 min"}), "Invalid encoded time control."},
        {"player number twice",
         with(twoPlayers(), {player(2, QStringLiteral("0.0"), {"0001 b 0"}, 1500)}),
         "Duplicate player number."},
        {"player number blank", with(twoPlayers(), {QStringLiteral("001         Nobody")}), "Invalid number"},
        {"player rating",
         with(twoPlayers(), {player(3, QString()).replace(49, 4, QStringLiteral("20x0"))}),
         "Invalid number"},
        {"declared score", with(twoPlayers(), {player(3, QStringLiteral("1.x"))}), "Invalid double"},
        {"declared score not finite",
         with(twoPlayers(), {player(3, QStringLiteral("NaN"))}),
         "Invalid declared player score."},
        {"game colour", {player(1, QString(), {"0002 x 1"})}, "Invalid game colour."},
        {"acceleration twice",
         with(twoPlayers(), {baku, "XXA    1  1.0", "XXA    1  1.0"}),
         "Conflicting acceleration records."},
        {"acceleration list after a range",
         with(twoPlayers(), {baku, "250       1.0 001 002 0001 0001", "XXA 1 1.0"}),
         "Conflicting acceleration records."},
        {"acceleration range with match points",
         with(twoPlayers(), {"250  1.0  1.0 001 002 0001 0001"}),
         "Invalid individual acceleration range."},
        {"acceleration range backwards",
         with(twoPlayers(), {"250       1.0 002 001 0001 0001"}),
         "Invalid individual acceleration range."},
        {"acceleration range points",
         with(twoPlayers(), {"250       0.0 001 002 0001 0001"}),
         "Invalid individual acceleration range."},
        {"acceleration ranges overlap",
         with(twoPlayers(), {"250       1.0 001 002 0001 0002", "250       0.5 002 003 0002 0002"}),
         "Conflicting acceleration ranges."},
        {"bye type", with(twoPlayers(), {"240 X 003 0001"}), "Invalid requested-bye record."},
        {"bye round", with(twoPlayers(), {"240 F 100 0001"}), "Invalid requested-bye record."},
        {"bye without player", with(twoPlayers(), {"240 F 005"}), "A bye record must name a player."},
        {"bye types disagree",
         with(twoPlayers(), {"240 H 003 0001", "240 Z 003 0002 0001"}),
         "Conflicting requested-bye records."},
        {"point assignment type",
         with(twoPlayers(), {"299 W   0.0   0.5  002 0001"}),
         "Individual record 299 requires blank assignment type and no match points."},
        {"point assignment match points",
         with(twoPlayers(), {"299     1.0   0.5  002 0001"}),
         "Individual record 299 requires blank assignment type and no match points."},
        {"global and named assignment",
         with(twoPlayers(), {"299     0.0   0.5  002 0000 0001"}),
         "A global point assignment cannot also name players."},
        {"player count", with(twoPlayers(), {"062 3"}), "TRF player counts do not match the player records."},
        {"rated count", with(twoPlayers(), {"072 1"}), "TRF player counts do not match the player records."},
        {"unknown result scoring",
         with(twoPlayers(), {"162  X 0.0"}),
         "Nondefault unknown-result scoring is unsupported."},
        {"one-sided game",
         {player(1, QString(), {"0002 w 1"}), player(2, QString(), {"0000 - U"})},
         "TRF game requires two reciprocal opponents with opposite colours."},
        {"same colours",
         {player(1, QString(), {"0002 w 1"}), player(2, QString(), {"0001 w 0"})},
         "TRF game requires two reciprocal opponents with opposite colours."},
        {"opponent not registered",
         {player(1, QString(), {"0009 w 1"})},
         "TRF game requires two reciprocal opponents with opposite colours."},
        {"opponent met twice",
         {player(1, QString(), {"0002 w 1"}), player(2, QString(), {"0001 b 0"}), player(3, QString(), {"0002 b 0"})},
         "TRF game requires two reciprocal opponents with opposite colours."},
        {"contradictory results",
         {player(1, QString(), {"0002 w 1"}), player(2, QString(), {"0001 b ="})},
         "Contradictory results in TRF file: 1/="},
        {"rated against unrated",
         {player(1, QString(), {"0002 w D"}), player(2, QString(), {"0001 b ="})},
         "Conflicting rated/unrated game flags."},
        {"bye with a colour", {player(1, QString(), {"0000 w U"})}, "A bye cannot have a colour."},
        {"bye letter", {player(1, QString(), {"0000 - W"})}, "Invalid bye result: W"},
        {"more rounds than planned",
         {"142 1", player(1, QString(), {"0000 - U", "0000 - U"})},
         "TRF contains more rounds than declared."},
        {"bye beyond the planned rounds",
         with(twoPlayers(), {"240 H 008 0001"}),
         "A requested bye is outside the tournament."},
        {"bye for nobody", with(twoPlayers(), {"240 H 003 0005"}), "A requested bye names an unknown player."},
        {"bye against a result",
         with(twoPlayers(), {"240 H 001 0001"}),
         "Requested-bye record contradicts player results."},
        {"two round-date lines",
         with(twoPlayers(), {"042 2025/03/01", "132" + QString(88, u' ') + "25/03/01", "132"}),
         "Repeated round-date record."},
        {"round date form",
         with(twoPlayers(), {"042 2025/03/01", "132" + QString(88, u' ') + "2025/3/1"}),
         "Round dates require YY/MM/DD and a valid tournament start date."},
        {"round dates without a start date",
         with(twoPlayers(), {"132" + QString(88, u' ') + "25/03/01"}),
         "Round dates require YY/MM/DD and a valid tournament start date."},
        {"impossible round date",
         with(twoPlayers(), {"042 2001/03/01", "132" + QString(88, u' ') + "01/02/31"}),
         "Invalid round date."},
        {"acceleration for nobody", with(twoPlayers(), {"XXA    9  1.0"}), "Acceleration refers to an unknown player."},
        {"virtual points of a draw in round 1",
         with(twoPlayers(), {"XXA    1  0.5"}),
         "Only Baku virtual-point values and accelerated rounds can be imported."},
        {"virtual points after the accelerated rounds",
         with(twoPlayers(), {"XXA    1  1.0  1.0  0.5  0.5  0.5"}),
         "Only Baku virtual-point values and accelerated rounds can be imported."},
        {"acceleration beyond the tournament",
         with(twoPlayers(), {"XXA    1  1.0  1.0  0.5  0.5  0.0  0.0  0.0  0.0"}),
         "Too many acceleration rounds."},
        {"group A changes in a later round",
         with(twoPlayers(), {"XXA    1  1.0  1.0  0.5  0.5", "XXA    2  1.0  1.0  0.5  0.0"}),
         "Future acceleration groups cannot be represented by a stable Baku boundary."},
        {"a document rule",
         with(twoPlayers(), {"BBW  3.0", "BBD  1.0", baku}),
         "Baku requires a win to equal two draws and a zero-point loss."},
        {"declared score",
         {player(1, QStringLiteral("3.0"), {"0002 w 1"}), player(2, QStringLiteral("0.0"), {"0001 b 0"})},
         "Score mismatch for player 1. Supply the correct scoring system; scores are never silently changed."},
    };
    for (const auto& c : cases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the label
        // tells which row it was.
        EXPECT_EQ(failure(text(c.lines)), QString::fromUtf8(c.message)) << c.what;
    }
}

TEST(TrfReader, suppliedValuesAreCheckedAgainstTheFile)
{
    TrfImportOptions planned;
    // Zero is outside the range and also differs from the seven rounds the file declares. The
    // range sentence is the one expected, so the range is checked before the two counts are
    // compared.
    planned.plannedRounds = 0;
    EXPECT_EQ(failure(text(twoPlayers()), planned), QStringLiteral("Choose between 1 and 99 planned rounds."));
    planned.plannedRounds = 9;
    EXPECT_EQ(failure(text(twoPlayers()), planned),
              QStringLiteral("Supplied planned rounds conflict with the TRF declaration."));
    planned.plannedRounds = 7;
    // A supplied count equal to the declared one is accepted; supplying a value is not in itself a
    // conflict.
    EXPECT_EQ(importTrf(text(twoPlayers()), planned).plannedRounds, 7);

    TrfImportOptions scoring;
    // A win is worth 3.0 and a draw 1.0 here. The first file below says 1.0 for a win in its BBW
    // record, and that explicit value stands against the supplied one instead of being replaced by
    // it.
    scoring.scoring = core::ScoringRules{3.0, 1.0, 0.0, 0.0, 3.0};
    EXPECT_EQ(failure(text(with(twoPlayers(), {"BBW  1.0"})), scoring),
              QStringLiteral("Supplied scoring conflicts with explicit TRF scoring."));
    // A file that declares 3 points per win reads with the scoring the organizer supplies.
    const QStringList threePoints = {QStringLiteral("142 7"),
                                     player(1, QStringLiteral("3.0"), {"0002 w 1"}),
                                     player(2, QStringLiteral("0.0"), {"0001 b 0"})};
    // The same two player lines without supplied scoring are refused in the table above as a score
    // mismatch, since one win then gives 1.0 and not the declared 3.0.
    EXPECT_EQ(importTrf(text(threePoints), scoring).scoring, *scoring.scoring);
}

TEST(TrfReader, theSizeLimitCountsUtf16Units)
{
    const QString base = text(twoPlayers());
    const QString filler = QStringLiteral("### ");
    // The five units taken off are the four of the filler and the closing line feed, so the total
    // is base + 4 + (4,000,000 - base - 5) + 1, exactly the limit.
    QString exact = base + filler + QString(4'000'000 - base.size() - filler.size() - 1, u'x') + u'\n';
    // The two checks below mean something only at the exact boundary, so a wrong sum stops the
    // test here.
    ASSERT_EQ(exact.size(), 4'000'000);
    EXPECT_EQ(importTrf(exact).players.size(), 2);
    // One more line feed adds an empty line without a record, which leaves the length as the only
    // reason to refuse: 4,000,001 units against a limit of 4,000,000.
    exact.append(u'\n');
    EXPECT_EQ(failure(exact), QStringLiteral("TRF file exceeds 4 MB."));
}

TEST(TrfReader, headerRecordsFillTheTournament)
{
    // Several records are written loosely on purpose: a byte order mark before the first one, a
    // blank line, a lower-case colour, and a 212 list in lower case with an empty item. The points
    // that open that list are the ranking itself and do not appear among the tie-breaks, so its
    // four items leave two. BBW and 162 both state the value of a win, which is accepted because
    // they agree.
    const QStringList lines = {
        QStringLiteral("\uFEFF012 Spring Open"),
        QStringLiteral("022 Budapest"),
        QStringLiteral("032 HUN"),
        QStringLiteral("042 2025/04/05"),
        QStringLiteral("052 2025/04/07"),
        QStringLiteral("062 2"),
        QStringLiteral("072 2"),
        QStringLiteral("082 0"),
        QStringLiteral("092 Individual Swiss - Dubov"),
        QStringLiteral("102 IA Kiss Judit"),
        QStringLiteral("112 FA Nagy Imre"),
        QStringLiteral("112 Tóth Gábor"),
        QStringLiteral("122 90+30"),
        QStringLiteral("142 5"),
        QStringLiteral("152 b"),
        QStringLiteral("172 FIDE rating"),
        QStringLiteral("182 Brevanto 0.1.0 / BBP"),
        QStringLiteral("212 pts, bh, , ks/l1"),
        QStringLiteral("222 5400+30"),
        QStringLiteral("BBW  1.0"),
        QStringLiteral("162  W 1.0    D 0.5    L 0.0    A 0.0    P 0.5"),
        QStringLiteral("### a comment"),
        QStringLiteral("  "),
        player(1, QStringLiteral("1.0"), {"0002 w 1"}),
        player(2, QStringLiteral("0.0"), {"0001 b 0"}),
    };
    // Joined with carriage return and line feed and without a final line end, so both the Windows
    // form and an unterminated last record are read.
    const Tournament t = importTrf(lines.join(QStringLiteral("\r\n")));
    EXPECT_EQ(t.name, QStringLiteral("Spring Open"));
    EXPECT_EQ(t.city, QStringLiteral("Budapest"));
    EXPECT_EQ(t.federation, QStringLiteral("HUN"));
    EXPECT_EQ(t.startDate, QStringLiteral("2025-04-05"));
    EXPECT_EQ(t.endDate, QStringLiteral("2025-04-07"));
    // There is no 192 record in this file, so the system comes from the free text of 092.
    EXPECT_EQ(t.system, QStringLiteral("dubov"));
    EXPECT_EQ(t.arbiter, QStringLiteral("IA Kiss Judit"));
    EXPECT_EQ(t.deputyArbiters, QStringList({QStringLiteral("FA Nagy Imre"), QStringLiteral("Tóth Gábor")}));
    EXPECT_EQ(t.timeControl, QStringLiteral("90+30"));
    EXPECT_EQ(t.encodedTimeControl, QStringLiteral("5400+30"));
    EXPECT_EQ(t.plannedRounds, 5);
    EXPECT_FALSE(t.initialWhite);
    // A file of the first Brevanto version gave Koya limits in points.
    EXPECT_EQ(t.tieBreaks, QStringList({QStringLiteral("BH"), QStringLiteral("KS/L+2")}));
    // The parentheses keep the commas inside the braces from being taken as separators of the
    // macro's arguments.
    EXPECT_EQ(t.scoring, (core::ScoringRules{1.0, 0.5, 0.0, 0.0, 0.5}));
    // ASSERT stops the test before the next line indexes a round that does not exist.
    ASSERT_EQ(t.rounds.size(), 1);
    EXPECT_TRUE(t.rounds[0].published);
    ASSERT_FALSE(t.audit.isEmpty());
    // The import entry is the last one here because the file gives no cause for a warning; a
    // warning about a full-point bye would follow it, as a later test shows.
    EXPECT_EQ(t.audit.back()["action"], "Imported TRF");
}

TEST(TrfReader, recordsReadTheWayOtherProgramsWriteThem)
{
    // System codes in any case, the round-robin defaults, a bye value from the win value.
    const Tournament baku = importTrf(text(with(twoPlayers(), {"192 fide_dutch_baku"})));
    // One 192 code sets two fields: the pairing system and the acceleration. No acceleration list
    // is needed for the second.
    EXPECT_EQ(baku.system, QStringLiteral("dutch"));
    EXPECT_EQ(baku.acceleration, QStringLiteral("baku"));
    // A win is worth 2.0 in this file, so the players are written without declared points; 1.0 for
    // the winner would be a mismatch.
    const Tournament circle =
        importTrf(text(with(twoPlayers(false), {"192 CUSTOM_ROUNDROBIN", "BBW  2.0", "BBD  1.0"})));
    // The 192 code alone selects the round robin. As no ranking record follows, the next line
    // expects that system's default tie-breaks, and the bye takes the 2.0 of the win because no
    // record states its value.
    EXPECT_EQ(circle.system, QStringLiteral("roundRobin"));
    EXPECT_EQ(circle.tieBreaks, QStringList({"SB", "WON", "KS"}));
    EXPECT_EQ(circle.scoring.bye, 2.0);
    // The word Dubov stands in the text as well, but the round robin has to win over it, or the
    // event would be read as a Swiss.
    EXPECT_EQ(importTrf(text(with(twoPlayers(), {"092 Round Robin (Dubov tie-breaks)", "202 SB"}))).system,
              QStringLiteral("roundRobin"));
    // A ranking record with nothing behind its number is accepted and gives an empty list.
    EXPECT_TRUE(importTrf(text(with(twoPlayers(), {"202 "}))).tieBreaks.isEmpty());
    // A 162 item may repeat a BB? value.
    EXPECT_EQ(importTrf(text(with(twoPlayers(), {"BBW  1.0", "162  W 1.0"}))).scoring.win, 1.0);

    // 299: only 0000 is everyone, numbers are read in blocks of five columns.
    const Tournament assigned =
        importTrf(text(with(twoPlayers(false), {"299     0.0  -0.5  001 0000", "299           1.5      0002 0001"})));
    // Adjustments change the totals, so this file too is written without declared points. Both
    // records must survive as separate entries, in the order of the file.
    ASSERT_EQ(assigned.pointAdjustments.size(), 2);
    // The values are the points, the round and the players. The record names 0000, which is
    // everyone and is kept as an empty player list.
    EXPECT_EQ(assigned.pointAdjustments[0], (core::PointAdjustment{-0.5, 1, {}}));
    // The blank round field reads as 0, and the players keep the order of the record, 2 before 1,
    // rather than being sorted.
    EXPECT_EQ(assigned.pointAdjustments[1], (core::PointAdjustment{1.5, 0, {2, 1}}));
}

TEST(TrfReader, roundCellsBecomeGamesWithTheirResultsAndFlags)
{
    // Each game is written twice, once in each player's line, and the two cells must agree. Player
    // 6 is cut at 89 characters, short of the first round cell at column 92. The points are blank
    // for players 1 to 5, so the test turns on the cells alone.
    const QStringList lines = {
        QStringLiteral("142 5"),
        player(1, QString(), {"0002 w D", "0003 b +", "0004 w 0"}),
        player(2, QString(), {"0001 b D", "0004 w =", "0000 - U"}),
        player(3, QString(), {"0004 w =", "0001 w -", "     - H"}),
        player(4, QString(), {"0003 b =", "0002 b 0", "0001 b 1"}),
        player(5, QString(), {"0000 - F", "0000 - Z", "", "0000"}),
        player(6, QStringLiteral("0.0")).left(89),
    };
    const Tournament t = importTrf(text(lines));
    ASSERT_EQ(t.rounds.size(), 3);
    // Rounds and boards are passed counting from 1, as the expected games are numbered.
    const auto game = [&](int round, int board) {
        return t.rounds[round - 1].games[board - 1];
    };
    // Round 1 in player order: 1-2 unrated draw, 3-4 draw, 5 full-point bye.
    ASSERT_EQ(t.rounds[0].games.size(), 3);
    // The arguments are the board, White, Black, the result and the rated flag. The letter D in
    // both cells is a draw in an unrated game, hence the false at the end.
    EXPECT_EQ(game(1, 1), core::testing::makeGame(1, 1, 2, GameResult::draw, false));
    EXPECT_EQ(game(1, 2), core::testing::makeGame(2, 3, 4, GameResult::draw));
    // A bye is a game with 0 in the place of Black. Player 6 has no cell and gets no game at all,
    // which is why the round has three games for six players.
    EXPECT_EQ(game(1, 3), core::testing::makeGame(3, 5, 0, GameResult::fullBye));
    // Round 2: the forfeit seen from Black's line, the half point of White only.
    EXPECT_EQ(game(2, 1), core::testing::makeGame(1, 3, 1, GameResult::blackForfeit));
    // White, player 2, wrote = and Black, player 4, wrote 0, so only White scores a half. The
    // forfeit on board 1 is blackForfeit because Black, player 1, wrote + and White wrote -: the
    // name tells who won.
    EXPECT_EQ(game(2, 2), core::testing::makeGame(2, 2, 4, GameResult::whiteHalf));
    EXPECT_EQ(game(2, 3), core::testing::makeGame(3, 5, 0, GameResult::zeroBye));
    // Round 3: a bye cell without opponent number, and player 5 without a cell.
    ASSERT_EQ(t.rounds[2].games.size(), 3);
    EXPECT_EQ(game(3, 3), core::testing::makeGame(3, 3, 0, GameResult::halfBye));
    // Round 4: a last block with only the opponent number is a cell, a zero-point bye; the column
    // holds nothing else, so it is the bye requested for the round still to be paired.
    EXPECT_EQ(t.players[4].byes.find(4) ? *t.players[4].byes.find(4) : -1.0, 0.0);
    // A player without round cells is still registered.
    EXPECT_EQ(t.players.size(), 6);
}

TEST(TrfReader, byesAloneAfterTheLastRoundWithGamesAreRequestsForThatRound)
{
    // Round 2 is still to be paired: players 3 and 4 asked for byes, entered in round 2's cells.
    const auto file = [](const char* points3, const char* points4, const QStringList& more = {}) {
        // Round 1 has the two games, 1-2 and 3-4. Round 2 has only the byes H and Z, round 3 is
        // empty, and round 4 has only the F of player 4, so no column after the first counts as a
        // held round.
        return text(with({QStringLiteral("142 5"),
                          player(1, QStringLiteral("1.0"), {"0002 w 1"}),
                          player(2, QStringLiteral("0.0"), {"0001 b 0"}),
                          player(3, QString::fromLatin1(points3), {"0004 w =", "0000 - H"}),
                          player(4, QString::fromLatin1(points4), {"0003 b =", "0000 - Z", "", "0000 - F"})},
                         more));
    };
    for (const auto& [points3, points4] : QList<QPair<const char*, const char*>>{{"1.0", "0.5"}, {"0.5", "0.5"}}) {
        SCOPED_TRACE(points3);
        // Declared with the requested half point or without it: both are the points of round 1.
        const Tournament t = importTrf(file(points3, points4));
        ASSERT_EQ(t.rounds.size(), 1);
        EXPECT_EQ(t.plannedRounds, 5);
        EXPECT_EQ(byesOf(t.players[2]), (Byes{{2, 0.5}}));
        // The blank cell of round 3 keeps the F in round 4, which becomes a request as well. The
        // declared 0.5 does not include its full point.
        EXPECT_EQ(byesOf(t.players[3]), (Byes{{2, 0.0}, {4, 1.0}}));
    }
    // Other declared points are a mismatch still; a 240 record telling another type is a conflict.
    EXPECT_EQ(failure(file("1.5", "0.5")),
              QStringLiteral("Score mismatch for player 3. Supply the correct scoring system; scores are never silently "
                             "changed."));
    // The cell of player 3 says H for round 2 and this record says Z. The cell has already become
    // a request, so the two meet as conflicting requests.
    EXPECT_EQ(failure(file("1.0", "0.5", {"240 Z 002 0003"})), QStringLiteral("Conflicting requested-bye records."));
    // A 240 record that repeats the cell merges with it, leaving one request and not two.
    EXPECT_EQ(importTrf(file("1.0", "0.5", {"240 H 002 0003"})).players[2].byes.size(), 1);

    // A pairing-allocated bye is given with a pairing: that column is a round.
    const Tournament allocated = importTrf(text({QStringLiteral("142 5"),
                                                 player(1, QStringLiteral("2.0"), {"0002 w 1", "0000 - U"}),
                                                 player(2, QStringLiteral("0.0"), {"0001 b 0"})}));
    ASSERT_EQ(allocated.rounds.size(), 2);
    // The letter U makes this column a round even though player 2 has no cell in it. The bye
    // counts as a full point here, which gives the declared 2.0.
    EXPECT_EQ(allocated.rounds[1].games[0], core::testing::makeGame(1, 1, 0, GameResult::bye));
    // Byes alone in a round before a round with games: that round was held.
    const Tournament held = importTrf(text({QStringLiteral("142 5"),
                                            player(1, QStringLiteral("1.5"), {"0000 - H", "0002 w 1"}),
                                            player(2, QStringLiteral("0.0"), {"0000 - Z", "0001 b 0"})}));
    ASSERT_EQ(held.rounds.size(), 2);
    EXPECT_EQ(held.rounds[0].games[0], core::testing::makeGame(1, 1, 0, GameResult::halfBye));
    // The cell of round 1 has become a game, so no request for the same round may remain beside
    // it.
    EXPECT_TRUE(held.players[0].byes.isEmpty());
}

TEST(TrfReader, secondPassSettlesColoursRoundsByesAndDates)
{
    // No 152: the lowest-numbered pairing of round 1 had Black on the smaller number.
    const Tournament black = importTrf(text({player(1, QString(), {"0002 b 1"}), player(2, QString(), {"0001 w 0"})}));
    EXPECT_FALSE(black.initialWhite);
    // With only a bye there is no pairing to take a colour from, and White is the default.
    EXPECT_TRUE(importTrf(text({player(1, QString(), {"0000 - U"})})).initialWhite);

    // No planned count: the rounds played or the last requested bye, and a note to the organizer.
    QStringList five;
    // Both players have cells in rounds 1 to 5, while the 240 record below asks for a bye in round
    // 7. The later round decides, so seven rounds are planned and not five.
    for (int p = 1; p <= 2; ++p) {
        five.append(player(p, QString(), {"0000 - H", "0000 - H", "0000 - H", "0000 - H", "0000 - H"}));
    }
    five.append(QStringLiteral("240 F 007 0001"));
    const Tournament inferred = importTrf(text(five));
    EXPECT_EQ(inferred.plannedRounds, 7);
    // The fallback of -1.0 is a value no bye has, so a missing request fails the comparison
    // instead of a null result being dereferenced.
    EXPECT_EQ(inferred.players[0].byes.find(7) ? *inferred.players[0].byes.find(7) : -1.0, 1.0);
    // Collecting the action texts lets the test compare the whole log at once, so an additional
    // entry or another order fails too.
    const auto actions = [](const Tournament& t) {
        QStringList result;
        for (const core::Json& entry : t.audit) {
            result.append(core::toQString(entry["action"].get<std::string>()));
        }
        return result;
    };
    EXPECT_EQ(actions(inferred),
              QStringList({"Missing planned-round count", "Imported TRF", "Full-point bye warning"}));
    // The note about the missing count is the first entry because it is logged before the import
    // itself; the warning about the full-point bye of round 7 comes after both.
    EXPECT_EQ(inferred.audit[0]["detail"],
              "Imported as a report of the recorded rounds. Specify the intended round "
              "count before continuing the tournament.");

    // A requested bye for a round already held adds an unrated bye game for a player without one.
    QStringList four = {QStringLiteral("142 5")};
    // Player 1 has a blank cell in round 2, and rounds 3 and 4 have games, so round 2 was held.
    // The 240 record then has to be settled against a past round and cannot remain a request.
    four.append(player(1, QString(), {"0002 w 1", "", "0002 b 0", "0002 w ="}));
    four.append(player(2, QString(), {"0001 b 0", "0000 - U", "0001 w 1", "0001 b ="}));
    four.append(QStringLiteral("240 H 002 0001"));
    const Tournament late = importTrf(text(four));
    ASSERT_EQ(late.rounds[1].games.size(), 2);
    // The added bye takes the board after the existing one of player 2. It is marked unrated,
    // unlike a bye that was written in a cell.
    EXPECT_EQ(late.rounds[1].games[1], core::testing::makeGame(2, 1, 0, GameResult::halfBye, false));

    // Round dates take their century from the start date; empty slots keep their place.
    const Tournament dated = importTrf(text(with(
        twoPlayers(), {"042 2001/03/01", "132" + QString(88, u' ') + "98/01/05" + QString(12, u' ') + "01/03/02"})));
    // The 88 blanks bring the first date to column 92. The twelve between the dates are two
    // separators, an empty slot of eight and two more separators, so the second date starts at
    // column 112, which is round 3. With a start in 2001, year 98 becomes 1998 and 01 becomes
    // 2001.
    EXPECT_EQ(dated.roundDates, QStringList({"1998-01-05", "", "2001-03-02"}));

    // Dates written day first, as many programs do, read as the same calendar dates; the round
    // dates then take their century from them.
    for (const auto& [written, read] : QList<QPair<const char*, const char*>>{{"2010/09/24", "2010-09-24"},
                                                                             {"24/09/2010", "2010-09-24"},
                                                                             {"24.09.2010", "2010-09-24"},
                                                                             {"31/02/2010", "31-02-2010"}}) {
        // The last pair is no calendar date in either reading. It is kept as written with only its
        // separators changed, whereas an impossible round date refuses the file.
        EXPECT_EQ(importTrf(text(with(twoPlayers(), {"042 " + QString::fromUtf8(written)}))).startDate,
                  QString::fromUtf8(read))
            << written;
    }
    const Tournament dayFirst = importTrf(
        text(with(twoPlayers(), {"042 01/03/2001", "052 02.03.2001", "132" + QString(88, u' ') + "01/03/01"})));
    EXPECT_EQ(dayFirst.endDate, QStringLiteral("2001-03-02"));
    // Round dates stay year first even when the start date is written day first: 01/03/01 is 1
    // March 2001.
    EXPECT_EQ(dayFirst.roundDates, QStringList({"2001-03-01"}));
}

TEST(TrfReader, accelerationIsRebuiltFromVirtualPoints)
{
    // Five planned rounds accelerate rounds 1 to 3; group A holds players 1 and 2 after one round.
    QStringList lines = {QStringLiteral("142 5")};
    lines.append(player(1, QStringLiteral("1.0"), {"0003 w 1"}));
    // A range after a list fills its zero rounds.
    lines.append(QStringLiteral("XXA    1  1.0  0.0  0.5"));
    // The fields after the points are the first and last round, then the first and last player.
    // Here round 2 of player 1 rises from 0.0 to 1.0, which completes 1.0, 1.0 and 0.5. The
    // opposite order, a list after a range for the same player, is refused.
    lines.append(QStringLiteral("250       1.0 002 002 0001 0001"));
    lines.append(player(2, QStringLiteral("0.5"), {"0004 b ="}));
    lines.append(QStringLiteral("250       1.0 001 002 0002 0002"));
    lines.append(QStringLiteral("250       0.5 003 003 0002 0002"));
    lines.append(player(3, QStringLiteral("0.0"), {"0001 b 0"}));
    lines.append(player(4, QStringLiteral("0.5"), {"0002 w ="}));
    lines.append(QStringLiteral("XXA 4 0 0 0"));
    const Tournament t = importTrf(text(lines));
    EXPECT_EQ(t.acceleration, QStringLiteral("baku"));
    // Players 1 and 2 reach the same values by different records, a list with a range and two
    // ranges. Player 3 has no record and player 4 a list of zeros, and both count as outside the
    // group.
    EXPECT_EQ(t.rounds[0].acceleratedPlayers, QList<qint64>({1, 2}));
    EXPECT_EQ(t.bakuBoundary, 2);

    // The extension line gives the boundary; without lists it is kept all the same.
    EXPECT_EQ(importTrf(text(with(twoPlayers(), {"192 FIDE_DUTCH_BAKU", "### Brevanto BakuBoundary: 2"}))).bakuBoundary,
              2);
    // Lines starting with ### are otherwise passed over as comments, but one with this label is
    // parsed, so a boundary that is not a number refuses the file.
    EXPECT_EQ(failure(text(with(twoPlayers(), {"### Brevanto BakuBoundary: two"}))), QStringLiteral("Invalid number"));

    // A declared count beyond the supported range is refused before the rounds are walked.
    EXPECT_EQ(failure(text({"142 9000000000", player(1, QString()), "XXA    1  1.0"})),
              QStringLiteral("Choose between 1 and 99 rounds."));
}

TEST(TrfReader, wideAccelerationRangesCostWhatTheirLinesHold)
{
    // Each line names every pairing number and up to 99 rounds; kept as a list per player and round,
    // twenty thousand of them would take minutes.
    QStringList lines = twoPlayers();
    // The last round runs through 1 to 99 and the first player through 1 to 50. For i = 120 the
    // line covers rounds 001 to 022 and players 0021 to 9999.
    for (int i = 0; i < 20000; ++i) {
        const int last = 1 + i % 99;
        lines.append(QStringLiteral("250       1.0 001 %1 %2 9999")
                         .arg(last, 3, 10, QLatin1Char('0'))
                         .arg(1 + i % 50, 4, 10, QLatin1Char('0')));
    }
    // The line made for i = 0 already gives player 1 the value 1.0 in round 1, so 0.5 for the same
    // cell is a conflict.
    lines.append(QStringLiteral("250       0.5 001 001 0001 0001"));
    EXPECT_EQ(failure(text(lines)), QStringLiteral("Conflicting acceleration ranges."));
    lines.removeLast();
    // The ranges overlap heavily but carry the same value, which is no conflict. The file then
    // fails on the numbers that belong to no player, as only 1 and 2 are registered.
    EXPECT_EQ(failure(text(lines)), QStringLiteral("Acceleration refers to an unknown player."));
}

TEST(TrfReader, historyMarkerBecomesAnActivity)
{
    // The marker is found although blanks stand before and after it.
    const Tournament t = importTrf(text(with(twoPlayers(), {"  ### Brevanto: historical-ranking-corrections  "})));
    // The entry comes first in the log, ahead of the one for the import.
    EXPECT_EQ(t.audit.first()["action"], "Historical ranking corrections");
}

// BV_TRF_SAMPLES must be a string literal defined by the build, since it is joined to the slash at
// compile time. A file that cannot be opened gives an empty string, which the caller takes as an
// absent sample.
QString sample(const char* name)
{
    const QString path = QStringLiteral(BV_TRF_SAMPLES "/") + QLatin1String(name);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(TrfReader, aFileOfAnotherProgramReadsAsTheArbiterKeptIt)
{
    const QString trf = sample("open-gros-2010-before-round-5.trf");
    if (trf.isEmpty()) {
        GTEST_SKIP() << "the TRF samples are not beside this checkout";
    }
    const Tournament t = importTrf(trf);
    EXPECT_EQ(t.name, QStringLiteral("XX Open Internacional de Gros"));
    EXPECT_EQ(t.federation, QStringLiteral("ESP"));
    // Written day first ("24/09/2010"): the same calendar dates.
    EXPECT_EQ(t.startDate, QStringLiteral("2010-09-24"));
    EXPECT_EQ(t.endDate, QStringLiteral("2010-10-02"));
    EXPECT_EQ(t.plannedRounds, 9);
    EXPECT_EQ(t.players.size(), 52);
    EXPECT_EQ(t.system, QStringLiteral("dutch"));
    // Four rounds played; the round 5 column holds only the byes entered before its pairing, which
    // are requests for round 5 (the declared points count them).
    ASSERT_EQ(t.rounds.size(), 4);
    for (const core::TournamentPlayer& player : t.players) {
        SCOPED_TRACE(player.number);
        // Three players have a request for round 5: number 43 for a half point, 22 and 28 for zero
        // points. The others must have none, which the empty map checks.
        const Byes requested = player.number == 43                         ? Byes{{5, 0.5}}
                               : player.number == 22 || player.number == 28 ? Byes{{5, 0.0}}
                                                                            : Byes{};
        EXPECT_EQ(byesOf(player), requested);
        // A zero-point bye for the coming round does not count as a withdrawal.
        EXPECT_TRUE(player.active);
    }
    // Player 8 lost round 4 by forfeit to player 21.
    const auto forfeit = std::find_if(t.rounds[3].games.cbegin(), t.rounds[3].games.cend(), [](const core::Game& g) {
        // The search accepts either colour, so the checks below can prove which side player 8 had.
        return g.black == 8 || g.white == 8;
    });
    ASSERT_NE(forfeit, t.rounds[3].games.cend());
    EXPECT_EQ(forfeit->white, 8);
    // Player 8 is White, and the result names the winner of the forfeit, which is Black.
    EXPECT_EQ(forfeit->result, GameResult::blackForfeit);
    EXPECT_EQ(t.players[0].name, QStringLiteral("Mirzoev Azer"));
    EXPECT_EQ(t.players[0].fideId, QStringLiteral("13400304"));
    // A birth date with only a year is kept as that year, without an invented month or day.
    EXPECT_EQ(t.players[0].birthDate, QStringLiteral("1978"));
    // Titles are letter codes: g, m and f stand for GM, IM and FM.
    EXPECT_EQ(t.players[0].title, QStringLiteral("GM"));
    EXPECT_EQ(t.players[1].title, QStringLiteral("IM"));
    EXPECT_EQ(t.players[2].title, QStringLiteral("FM"));
    EXPECT_EQ(t.players[3].title, QString());
}

TEST(TrfReader, aReportWrittenByTheFideDescriptionReadsWhole)
{
    // Typed after FIDE's description of the 2026 edition: points-first standings, the unknown-result
    // item, opponents right-aligned with blanks as many programs write them, a zero-padded round-date
    // record, a requested bye for the next round and the declared ranks.
    const QStringList lines = {
        QStringLiteral("012 Kecskemet Autumn Rapid"),
        QStringLiteral("022 Kecskemet"),
        QStringLiteral("032 HUN"),
        QStringLiteral("042 2025/10/04"),
        QStringLiteral("052 2025/10/05"),
        QStringLiteral("062 4"),
        QStringLiteral("072 3"),
        QStringLiteral("092 Individual: Swiss-System"),
        QStringLiteral("102 IA Balogh Csaba"),
        QStringLiteral("122 15 min + 10 sec"),
        QStringLiteral("132") + QString(88, u' ') + QStringLiteral("25/10/04  25/10/04  25/10/05"),
        QStringLiteral("142 5"),
        QStringLiteral("152 W"),
        QStringLiteral("162  W 1.0    D 0.5    L 0.0    A 0.0    X 0.5"),
        QStringLiteral("172 FIDE"),
        QStringLiteral("192 FIDE_DUTCH_2025"),
        QStringLiteral("212 PTS,BH/C1,BH,SB"),
        QStringLiteral("222 900+10"),
        QStringLiteral("001    1 m  g Almasi Zoltan                     2650 HUN      700037 1976/08/29  2.0    1     "
                       "3 w 1     2 b 1"),
        QStringLiteral("001    2 w    Gara Anita                        2290 HUN      718203 1983/02/10  1.0    2     "
                       "4 b 1     1 w 0"),
        QStringLiteral("001    3 m    Kiss Peter                        1850 HUN    30911101 2009/05/06  0.5    3     "
                       "1 b 0  0000 - H"),
        QStringLiteral("001    4 m    Novak Pal                            0 HUN                         0.0    4     "
                       "2 w 0  0000 - Z"),
        QStringLiteral("240 H 003 0004"),
    };
    const QString trf = lines.join(QStringLiteral("\r\n"));
    // The counts must fit the players: four are registered and three are rated, as player 4 has
    // rating 0. The X item is accepted at 0.5, its default, while the table above shows 0.0
    // refused.
    const Tournament t = importTrf(trf);
    EXPECT_EQ(t.system, QStringLiteral("dutch"));
    EXPECT_EQ(t.acceleration, QStringLiteral("none"));
    EXPECT_EQ(t.tieBreaks, QStringList({"BH/C1", "BH", "SB"}));
    EXPECT_EQ(t.encodedTimeControl, QStringLiteral("900+10"));
    // Three dates are kept although only two rounds have been played.
    EXPECT_EQ(t.roundDates, QStringList({"2025-10-04", "2025-10-04", "2025-10-05"}));
    ASSERT_EQ(t.rounds.size(), 2);
    EXPECT_EQ(t.rounds[0].games[0], core::testing::makeGame(1, 1, 3, GameResult::white));
    EXPECT_EQ(t.rounds[1].games[0], core::testing::makeGame(1, 2, 1, GameResult::black));
    // Round 2 also has a game, so the H of player 3 is a bye of a held round and not a request.
    EXPECT_EQ(t.rounds[1].games[1], core::testing::makeGame(2, 3, 0, GameResult::halfBye));
    EXPECT_EQ(t.players[3].byes.find(3) ? *t.players[3].byes.find(3) : -1.0, 0.5);
    EXPECT_EQ(t.players[1].sex, QStringLiteral("w"));
    EXPECT_EQ(t.players[0].birthDate, QStringLiteral("1976-08-29"));
    // This function and the two below read the same text directly, without the imported
    // tournament, and have to agree with it: five rounds planned and two played.
    EXPECT_EQ(readDeclaredTrfRanks(trf), (DeclaredTrfRanks{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    EXPECT_EQ(readPlannedRoundsFromTrf(trf), 5);
    EXPECT_EQ(countTrfRoundsPlayed(trf), 2);

    // The same file with a forbidden pair of the 2026 edition is refused by that record's name.
    EXPECT_EQ(failure(trf + QStringLiteral("\r\n260 0001 0002")),
              QStringLiteral("Unsupported TRF record 260; import cannot preserve its meaning."));
}

} // namespace
} // namespace bv::files
