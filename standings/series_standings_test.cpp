/*
 * Checks the series standings and their CSV text on small tournaments built in memory. A Stage
 * collects players and rounds, seriesOf links the stages in the order given, and documents copies
 * their tournaments for the calculation. The tests cover who gets a row, which values count, how
 * ranks are shared and how names are quoted. Several cases depend on differences between the
 * library's record of a player and the stage's.
 */
#include "standings/series_standings.h"

#include "core/series.h"
#include "core/tournament.h"

#include <gtest/gtest.h>

namespace bv::standings {
namespace {

using core::GameResult;

// These ids link a stage player to the library. The names alone never join two records.
const QString Anna = QStringLiteral("00000000-0000-4000-8000-00000000000a");
const QString Bela = QStringLiteral("00000000-0000-4000-8000-00000000000b");
const QString Cili = QStringLiteral("00000000-0000-4000-8000-00000000000c");
const QString Dora = QStringLiteral("00000000-0000-4000-8000-00000000000d");

core::TournamentPlayer person(const QString& name, qint64 number, const QString& id)
{
    core::TournamentPlayer player(name, number);
    player.directoryId = id;
    // The number becomes part of the FIDE ID, so number 1 gives 71 and number 2 gives 72. The CSV
    // tests use this to show which record a row came from.
    player.fideId = QStringLiteral("7%1").arg(number);
    return player;
}

// Builder for one tournament. Its methods return the stage itself so that calls can be chained,
// and players are numbered from 1 in the order they are added.
struct Stage
{
    core::Tournament tournament;

    explicit Stage(const QString& name)
        : tournament(name)
    {
        // Only finished stages are credited, so a test of an open stage has to reset this flag.
        tournament.finished = true;
        // With no tie-breaks, players on equal points share a stage rank, which the placement test
        // needs.
        tournament.tieBreaks.clear();
    }
    // The bonus is a point adjustment for this player alone. It gives scores that one game could
    // not: 9.5 plus a draw makes 10.
    Stage& player(const QString& name, const QString& id, double bonus = 0.0)
    {
        const qint64 number = tournament.players.size() + 1;
        tournament.players.append(person(name, number, id));
        if (bonus != 0.0) {
            core::PointAdjustment adjustment;
            adjustment.points = bonus;
            adjustment.players = {number};
            tournament.pointAdjustments.append(adjustment);
        }
        return *this;
    }
    // One published round in which player 1 meets 2, 3 meets 4 and so on, each game with the result given.
    Stage& round(QList<GameResult> results, bool published = true)
    {
        core::Round round;
        round.number = tournament.rounds.size() + 1;
        round.published = published;
        for (qsizetype i = 0; i < results.size(); ++i) {
            core::Game game;
            game.board = i + 1;
            game.white = 2 * i + 1;
            // Results from fullBye upward in the enumeration are byes and get no black player. The
            // board still uses up two numbers, so board 3 always has player 5 as white.
            game.black = results[i] >= GameResult::fullBye ? 0 : 2 * i + 2;
            game.result = results[i];
            round.games.append(game);
        }
        tournament.rounds.append(round);
        return *this;
    }
};

// The order of the stages matters, because it decides which of two equal values is dropped.
core::Series seriesOf(const QList<const Stage*>& stages, QStringList playerIds = {})
{
    core::Series series = core::createSeries(QStringLiteral("Grand Prix"));
    for (const Stage* stage : stages) {
        series.tournamentIds.append(stage->tournament.id);
    }
    series.playerIds = playerIds;
    return series;
}

// The list holds copies, so a stage must be complete before it is passed in.
QList<core::Tournament> documents(const QList<const Stage*>& stages)
{
    QList<core::Tournament> list;
    for (const Stage* stage : stages) {
        list.append(stage->tournament);
    }
    return list;
}

// Dora is left out on purpose, to test ids that the library does not know. All three records have
// number 1 and therefore FIDE ID 71, whatever number the player has in a stage.
PlayerLibrary library()
{
    return {{Anna, person(QStringLiteral("Anna"), 1, Anna)},
            {Bela, person(QStringLiteral("Bela"), 1, Bela)},
            {Cili, person(QStringLiteral("Cili"), 1, Cili)}};
}

TEST(SeriesStandings, withoutFinishedStagesOnlyLibraryEntrantsShareFirstPlace)
{
    Stage open(QStringLiteral("Open"));
    open.tournament.finished = false;
    open.player(QStringLiteral("Anna"), Anna).player(QStringLiteral("Bela"), Bela).round({GameResult::white});
    // Bela is listed before Anna, so the expected order can only come from the sort by name. Dora
    // is listed too but gets no row, since she is neither in the library nor in a finished stage.
    const core::Series series = seriesOf({&open}, {Bela, Anna, Dora});
    const QList<SeriesStandingRow> rows = computeSeriesStandings(series, documents({&open}), library());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].player.name, QStringLiteral("Anna"));
    EXPECT_EQ(rows[1].player.name, QStringLiteral("Bela"));
    for (const SeriesStandingRow& row : rows) {
        EXPECT_EQ(row.rank, 1);
        EXPECT_TRUE(row.eligible);
        EXPECT_EQ(row.total, 0.0);
    }
}

// Anna earns 10, 8 and 8, so with two results counting her total is 18 and the later 8 is dropped.
// Bela has three draws and keeps 0.5 + 0.5.
TEST(SeriesStandings, bestResultsDropTheLaterOfEqualValues)
{
    Stage one(QStringLiteral("One"));
    one.player(QStringLiteral("Anna"), Anna, 9.5).player(QStringLiteral("Bela"), Bela).round({GameResult::draw});
    Stage two(QStringLiteral("Two"));
    two.player(QStringLiteral("Anna"), Anna, 7.5).player(QStringLiteral("Bela"), Bela).round({GameResult::draw});
    Stage three(QStringLiteral("Three, final"));
    three.player(QStringLiteral("Anna"), Anna, 7.5).player(QStringLiteral("Bela"), Bela).round({GameResult::draw});
    core::Series series = seriesOf({&one, &two, &three}, {Anna, Bela});
    series.bestResults = 2;
    const auto tournaments = documents({&one, &two, &three});
    const QList<SeriesStandingRow> rows = computeSeriesStandings(series, tournaments, library());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].countedStages, (QStringList{one.tournament.id, two.tournament.id}));
    EXPECT_EQ(rows[0].total, 18.0);
    EXPECT_EQ(rows[1].total, 1.0);

    // Completed events stays at 3 although only two values count, and the dropped value is still
    // shown. The comma in the third stage's name forces quotes.
    const QString csv = seriesStandingsCsv(series, tournaments, library());
    const QString expected = QStringLiteral(
        "Rank,Player,FIDE ID,Total,Completed events,Eligible,One,Two,\"Three, final\"\r\n"
        "1,Anna,71,18.0,3,true,10.0,8.0,8.0 (dropped)\r\n"
        "2,Bela,71,1.0,3,true,0.5,0.5,0.5 (dropped)");
    // Compared as standard strings so that a failure prints readable text.
    EXPECT_EQ(csv.toStdString(), expected.toStdString());
}

TEST(SeriesStandings, whoIsCredited)
{
    // Cili is linked but no entrant of the series; Dora is not in the library; player 5 has no link.
    // Bela's only game is a forfeit loss; round 2 is unpublished.
    Stage stage(QStringLiteral("Stage"));
    stage.player(QStringLiteral("Anna"), Anna)
        .player(QStringLiteral("Bela"), Bela)
        .player(QStringLiteral("Cili"), Cili)
        .player(QStringLiteral("Dora"), Dora)
        .player(QStringLiteral("Nobody"), QString());
    stage.round({GameResult::whiteForfeit, GameResult::draw, GameResult::bye});
    // If this round counted, its draw between Anna and Bela would give Bela a credited stage.
    stage.round({GameResult::draw}, false);
    const core::Series series = seriesOf({&stage}, {Anna, Bela});
    const QList<SeriesStandingRow> rows = computeSeriesStandings(series, documents({&stage}), library());
    QStringList names;
    QList<qsizetype> stagesCredited;
    for (const SeriesStandingRow& row : rows) {
        names.append(row.player.name);
        stagesCredited.append(row.pointsByStage.size());
    }
    // Nobody's bye on board 3 would count, but the player has no library link.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Anna"), QStringLiteral("Cili"), QStringLiteral("Dora"),
                                  QStringLiteral("Bela")}));
    // Bela keeps a row because the series lists her, but has no stage value. Cili and Dora are
    // level on their draw and are ordered by name.
    EXPECT_EQ(stagesCredited, (QList<qsizetype>{1, 1, 1, 0}));
}

TEST(SeriesStandings, placementPointsAndRanks)
{
    // Anna and Bela share stage rank 2 behind Cili; Dora is 4th and gets nothing from three placement values.
    Stage stage(QStringLiteral("Stage"));
    stage.player(QStringLiteral("Anna"), Anna)
        .player(QStringLiteral("Bela"), Bela)
        .player(QStringLiteral("Cili"), Cili, 5)
        .player(QStringLiteral("Dora"), Dora);
    // Cili's win and bonus make 6 points, Anna and Bela have 0.5 each and Dora has none, which
    // gives the stage ranks 1, 2, 2 and 4.
    stage.round({GameResult::draw, GameResult::white});
    // No entrants are listed, so all four rows come from the stage.
    core::Series series = seriesOf({&stage});
    series.scoring = core::SeriesScoring::placement;
    series.placementPoints = {10, 8, 6};
    QList<SeriesStandingRow> rows = computeSeriesStandings(series, documents({&stage}), library());
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].player.name, QStringLiteral("Cili"));
    EXPECT_EQ(rows[0].total, 10.0);
    EXPECT_EQ(rows[1].total, 8.0);
    EXPECT_EQ(rows[2].total, 8.0);
    EXPECT_EQ(rows[3].total, 0.0);
    EXPECT_EQ(rows[1].rank, 2);
    EXPECT_EQ(rows[2].rank, 2);
    EXPECT_EQ(rows[3].rank, 4);

    // Totals within a millionth share a rank: Cili on 12.5000000001, Anna and Bela on 12.5.
    series.placementPoints = {12.5000000001, 12.5, 1};
    rows = computeSeriesStandings(series, documents({&stage}), library());
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[1].rank, 1);
    EXPECT_EQ(rows[2].rank, 1);
    EXPECT_EQ(rows[3].rank, 4);

    // Unconfirmed scoring takes away every rank but leaves the rows sorted by total.
    series.scoringConfirmed = false;
    rows = computeSeriesStandings(series, documents({&stage}), library());
    for (const SeriesStandingRow& row : rows) {
        EXPECT_EQ(row.rank, 0);
        EXPECT_FALSE(row.eligible);
    }
    // The order uses exact totals, so Cili's tiny lead still puts her first although the ranks
    // above were shared.
    EXPECT_EQ(rows[0].player.name, QStringLiteral("Cili"));
}

// The unfinished stage has a heading but only empty fields. With Anna removed from the library her
// name comes from the stage, while Bela's record comes from the library, hence 71 and not 72.
TEST(SeriesStandings, minimumEventsAndCsvQuoting)
{
    Stage stage(QStringLiteral("Spring \"Open\""));
    stage.player(QStringLiteral("Kovács, Anna"), Anna).player(QStringLiteral("Bela"), Bela).round({GameResult::black});
    Stage later(QStringLiteral("Autumn"));
    later.tournament.finished = false;
    core::Series series = seriesOf({&stage, &later});
    series.minimumEvents = 1;
    PlayerLibrary lib = library();
    lib.remove(Anna);
    const QString csv = seriesStandingsCsv(series, documents({&stage, &later}), lib);
    // Quotes inside a quoted field are doubled, and the last row has no line end.
    EXPECT_EQ(csv, QStringLiteral("Rank,Player,FIDE ID,Total,Completed events,Eligible,\"Spring \"\"Open\"\"\",Autumn\r\n"
                                  "1,Bela,71,1.0,1,true,1.0,\r\n"
                                  "2,\"Kovács, Anna\",71,0.0,1,true,0.0,"));
    EXPECT_FALSE(csv.endsWith(QStringLiteral("\r\n")));
}

// A name is the organizer's text and may come from an imported file: one that a spreadsheet would
// run as a formula is written with an apostrophe in front, inside the quotes where quoting applies.
TEST(SeriesStandings, csvGuardsNamesThatASpreadsheetWouldRunAsFormulas)
{
    Stage stage(QStringLiteral("=HYPERLINK(\"x\")"));
    stage.player(QStringLiteral("+Anna"), Anna).player(QStringLiteral("@Bela, B"), Bela).round({GameResult::white});
    core::Series series = seriesOf({&stage});
    // With an empty library both names come from the stage, so Bela, its second player, has FIDE
    // ID 72.
    PlayerLibrary lib;
    const QString csv = seriesStandingsCsv(series, documents({&stage}), lib);
    EXPECT_EQ(csv, QStringLiteral("Rank,Player,FIDE ID,Total,Completed events,Eligible,\"'=HYPERLINK(\"\"x\"\")\"\r\n"
                                  "1,'+Anna,71,1.0,1,true,1.0\r\n"
                                  "2,\"'@Bela, B\",72,0.0,1,true,0.0"));
}

// Whole numbers keep one decimal, and other values get the digits needed to read the same double
// back, which is why 0.1 + 0.2 shows its rounding error.
TEST(SeriesStandings, numbersInShortestForm)
{
    EXPECT_EQ(formatCsvNumber(10), QStringLiteral("10.0"));
    EXPECT_EQ(formatCsvNumber(7.5), QStringLiteral("7.5"));
    EXPECT_EQ(formatCsvNumber(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(formatCsvNumber(12.5000000001), QStringLiteral("12.5000000001"));
}

} // namespace
} // namespace bv::standings
