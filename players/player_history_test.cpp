#include "players/player_history.h"

#include "core/tournament.h"
#include "players/player_statistics.h"

#include <gtest/gtest.h>

using namespace bv;
using core::Game;
using core::GameResult;
using core::Round;
using core::Tournament;
using core::TournamentPlayer;

namespace {

TournamentPlayer person(qint64 number, const QString& name, qint64 rating = 1800)
{
    TournamentPlayer player(name, number);
    player.rating = rating;
    return player;
}

Round round(qint64 number, QList<Game> games, bool published = true)
{
    Round r;
    r.number = number;
    r.games = std::move(games);
    r.published = published;
    return r;
}

Game game(qint64 board, qint64 white, qint64 black, GameResult result)
{
    return Game{board, white, black, result, true};
}

// Four players; Anna (1, library id "lib-anna", FIDE 100) plays every round.
Tournament openWith(const QString& id, const QString& startDate, QList<Round> rounds)
{
    Tournament t(QStringLiteral("Open ") + id);
    t.id = id;
    t.startDate = startDate;
    TournamentPlayer anna = person(1, QStringLiteral("Anna"), 2000);
    anna.directoryId = QStringLiteral("lib-anna");
    anna.fideId = QStringLiteral("100");
    t.players = {anna, person(2, QStringLiteral("Bela"), 1801), person(3, QStringLiteral("Cili"), 1802),
                 person(4, QStringLiteral("Dani"), 1700)};
    t.plannedRounds = 5;
    t.rounds = std::move(rounds);
    return t;
}

TEST(PlayerHistory, gathersPublishedGamesOfThePersonNewestTournamentFirst)
{
    const Tournament older = openWith(QStringLiteral("b-older"), QStringLiteral("2024-11-30"),
                                      {round(1, {game(1, 1, 2, GameResult::white), game(2, 3, 4, GameResult::draw)})});
    const Tournament undated = openWith(QStringLiteral("a-undated"), QString(),
                                        {round(1, {game(1, 3, 1, GameResult::black), game(2, 2, 4, GameResult::draw)})});
    Tournament viewed = openWith(QStringLiteral("c-viewed"), QStringLiteral("2025-05-01"),
                                 {round(1, {game(1, 1, 3, GameResult::draw), game(2, 2, 4, GameResult::white)}),
                                  round(2, {game(1, 4, 1, GameResult::black), game(2, 2, 3, GameResult::draw)}),
                                  round(3, {game(1, 1, 2, GameResult::pending), game(2, 3, 4, GameResult::draw)}, false)});
    Tournament demo = openWith(QStringLiteral("d-demo"), QStringLiteral("2026-01-01"),
                               {round(1, {game(1, 1, 2, GameResult::white), game(2, 3, 4, GameResult::draw)})});
    demo.demo = true;
    // A stale copy of the viewed tournament in the list gives way to the viewed one, in its place.
    Tournament stale = viewed;
    stale.rounds.clear();

    const players::PlayerHistory history(viewed, viewed.players[0], {undated, stale, older, demo});
    ASSERT_EQ(history.entries().size(), 3);
    EXPECT_EQ(history.entries()[0].first->id, QStringLiteral("a-undated"));
    EXPECT_EQ(history.entries()[1].first->rounds.size(), 3) << "the viewed tournament, not its stale copy";
    EXPECT_EQ(history.entries()[2].first->id, QStringLiteral("b-older"));

    QStringList order;
    for (const players::PlayerGameRecord& record : history.games()) {
        order.append(QStringLiteral("%1/%2").arg(record.tournament->id).arg(record.round->number));
    }
    // The draft round 3 never enters the history, and the sample tournament never mixes in.
    EXPECT_EQ(order, (QStringList{QStringLiteral("c-viewed/2"), QStringLiteral("c-viewed/1"),
                                  QStringLiteral("b-older/1"), QStringLiteral("a-undated/1")}));
    EXPECT_EQ(history.gamesInCurrentTournament().size(), 2);
}

TEST(PlayerHistory, aPersonWithoutLibraryIdOrFideIdIsFoundNowhereElse)
{
    const Tournament other = openWith(QStringLiteral("other"), QStringLiteral("2024-01-01"),
                                      {round(1, {game(1, 2, 1, GameResult::white), game(2, 3, 4, GameResult::draw)})});
    Tournament viewed = openWith(QStringLiteral("viewed"), QStringLiteral("2025-01-01"), {});
    const players::PlayerHistory bela(viewed, viewed.players[1], {other});
    EXPECT_EQ(bela.entries().size(), 1) << "same name, no ids: not the same person";

    // A library id on one side only falls back to the FIDE ID.
    TournamentPlayer anna = viewed.players[0];
    anna.directoryId.clear();
    const players::PlayerHistory byFide(viewed, anna, {other});
    EXPECT_EQ(byFide.entries().size(), 2);
}

TEST(PlayerHistory, theRankNeedsARecordedResultAndIgnoresDraftRounds)
{
    Tournament pending = openWith(QStringLiteral("t"), QStringLiteral("2025-01-01"),
                                  {round(1, {game(1, 1, 2, GameResult::pending), game(2, 3, 4, GameResult::pending)})});
    const players::PlayerHistory none(pending, pending.players[0], {});
    EXPECT_EQ(none.tournamentRank(), std::nullopt);
    EXPECT_EQ(players::tournamentPoints(none.gamesInCurrentTournament()), 0.0);

    Tournament played = openWith(QStringLiteral("t"), QStringLiteral("2025-01-01"),
                                 {round(1, {game(1, 1, 2, GameResult::black), game(2, 3, 0, GameResult::bye)}),
                                  round(2, {game(1, 1, 3, GameResult::white), game(2, 2, 0, GameResult::bye)}, false)});
    played.players.removeLast();
    const players::PlayerHistory ranked(played, played.players[0], {});
    // Anna alone lost round 1; the draft's win must not lift her.
    EXPECT_EQ(ranked.tournamentRank(), 3);
    EXPECT_EQ(players::tournamentPoints(ranked.gamesInCurrentTournament()), 0.0);
}

TEST(PlayedGameTally, countsOnlyGamesPlayedOverTheBoard)
{
    Tournament t = openWith(QStringLiteral("t"), QStringLiteral("2025-01-01"),
                            {round(1, {game(1, 1, 2, GameResult::white), game(2, 3, 4, GameResult::draw)}),
                             round(2, {game(1, 3, 1, GameResult::draw), game(2, 4, 2, GameResult::draw)}),
                             round(3, {game(1, 1, 4, GameResult::blackForfeit), game(2, 2, 3, GameResult::draw)}),
                             round(4, {game(1, 1, 0, GameResult::fullBye), game(2, 2, 3, GameResult::draw)})});
    const players::PlayerHistory history(t, t.players[0], {});
    const players::PlayedGameTally tally(history.games());
    EXPECT_EQ(tally.size(), 2);
    EXPECT_EQ(tally.countWins(), 1);
    EXPECT_EQ(tally.countDraws(), 1);
    EXPECT_EQ(tally.countLosses(), 0);
    EXPECT_EQ(players::percentageText(tally.scorePercentage()), QStringLiteral("75%"));
    // The forfeit and the bye still count in the tournament's points.
    EXPECT_EQ(players::tournamentPoints(history.gamesInCurrentTournament()), 2.5);
    EXPECT_EQ(tally.whiteGames().size(), 1);
    EXPECT_EQ(tally.blackGames().size(), 1);
    EXPECT_EQ(players::percentageText(players::PlayedGameTally(QList<players::PlayerGameRecord>()).scorePercentage()), QStringLiteral("—"));
}

TEST(PlayedGameTally, halfPointResultsAreOtherForTheScorerAndLossesForTheOpponent)
{
    Tournament t = openWith(QStringLiteral("t"), QStringLiteral("2025-01-01"),
                            {round(1, {game(1, 1, 2, GameResult::whiteHalf), game(2, 3, 4, GameResult::doubleLoss)}),
                             round(2, {game(1, 2, 1, GameResult::white), game(2, 4, 3, GameResult::draw)}),
                             round(3, {game(1, 1, 3, GameResult::draw), game(2, 2, 4, GameResult::draw)}),
                             round(4, {game(1, 4, 1, GameResult::draw), game(2, 3, 2, GameResult::draw)})});
    const players::PlayedGameTally anna(players::PlayerHistory(t, t.players[0], {}).games());
    EXPECT_EQ(anna.otherResultCount(), 1);
    EXPECT_EQ(anna.countLosses(), 1);
    EXPECT_EQ(anna.countDraws(), 2);
    // ½ + 0 + ½ + ½ of 4 games: 37.5 rounds away from zero.
    EXPECT_EQ(players::percentageText(anna.scorePercentage()), QStringLiteral("38%"));
    const players::PlayedGameTally bela(players::PlayerHistory(t, t.players[1], {}).games());
    EXPECT_EQ(bela.countLosses(), 1) << "Bela scored 0 in the whiteHalf game";
    const players::PlayedGameTally cili(players::PlayerHistory(t, t.players[2], {}).games());
    EXPECT_EQ(cili.countLosses(), 1) << "a double loss is a loss";
}

TEST(PlayedGameTally, averageOpponentRatingNeedsEveryOpponentRatedAndOneCategory)
{
    Tournament t = openWith(QStringLiteral("t"), QStringLiteral("2025-01-01"),
                            {round(1, {game(1, 1, 2, GameResult::white), game(2, 3, 4, GameResult::draw)}),
                             round(2, {game(1, 3, 1, GameResult::draw), game(2, 4, 2, GameResult::draw)})});
    EXPECT_EQ(players::PlayedGameTally(players::PlayerHistory(t, t.players[0], {}).games()).averageOpponentRating(),
              1802) << "1801.5 rounds away from zero";

    Tournament unrated = t;
    unrated.players[2].rating = 0;
    EXPECT_EQ(players::PlayedGameTally(players::PlayerHistory(unrated, unrated.players[0], {}).games())
                  .averageOpponentRating(),
              std::nullopt);

    Tournament rapid = openWith(QStringLiteral("r"), QStringLiteral("2024-01-01"),
                                {round(1, {game(1, 1, 4, GameResult::white), game(2, 3, 2, GameResult::draw)})});
    rapid.ratingCategory = core::RatingCategory::rapid;
    EXPECT_EQ(players::PlayedGameTally(players::PlayerHistory(t, t.players[0], {rapid}).games()).averageOpponentRating(),
              std::nullopt);
}

TEST(PlayerStatistics, tournamentScoringCountsForPointsButNotForTheScore)
{
    Tournament t = openWith(QStringLiteral("t"), QStringLiteral("2025-01-01"),
                            {round(1, {game(1, 1, 2, GameResult::white), game(2, 3, 4, GameResult::draw)}),
                             round(2, {game(1, 3, 1, GameResult::draw), game(2, 4, 2, GameResult::draw)}),
                             round(3, {game(1, 1, 4, GameResult::pending), game(2, 2, 3, GameResult::draw)})});
    t.scoring.win = 3;
    t.scoring.draw = 1;
    t.pointAdjustments.append(core::PointAdjustment{1.0, 0, {1}});
    const players::PlayerHistory history(t, t.players[0], {});
    EXPECT_EQ(players::tournamentPoints(history.gamesInCurrentTournament()), 4.0) << "assignments are not added";
    const QList<players::ChartPoint> progress = players::cumulativePointsByRound(history);
    ASSERT_EQ(progress.size(), 2) << "the pending round 3 adds no point";
    EXPECT_EQ(progress[0], (players::ChartPoint{QStringLiteral("R1"), QString(), 3.0, {}}));
    EXPECT_EQ(progress[1], (players::ChartPoint{QStringLiteral("R2"), QString(), 4.0, {}}));
    const players::PlayedGameTally tally(history.games());
    EXPECT_EQ(players::percentageText(tally.scorePercentage()), QStringLiteral("75%"));

    const QList<players::PlayerGameRecord> games = history.gamesInCurrentTournament();
    EXPECT_EQ(players::historyResultLabel(games.last()), QStringLiteral("1")) << "round 1, the standard points";
    EXPECT_EQ(players::historyPointsLine(games.last()), QStringLiteral("3 pts"));
}

TEST(PlayerStatistics, resultLabelsAndPointsLinesOfEveryKindOfGame)
{
    struct Case
    {
        Game game;
        qint64 viewer;
        const char* label;
        const char* points;
    };
    const Case cases[] = {
        {game(1, 1, 2, GameResult::white), 1, "1", "1 pt"},
        {game(1, 1, 2, GameResult::white), 2, "0", "0 pts"},
        {game(1, 1, 2, GameResult::draw), 2, "½", "½ pts"},
        {game(1, 1, 2, GameResult::pending), 1, "Pending", "0 pts"},
        {game(1, 1, 2, GameResult::whiteForfeit), 1, "Win by forfeit", "1 pt"},
        {game(1, 1, 2, GameResult::whiteForfeit), 2, "Loss by forfeit", "0 pts"},
        {game(1, 1, 2, GameResult::blackForfeit), 2, "Win by forfeit", "1 pt"},
        {game(1, 1, 2, GameResult::doubleForfeit), 1, "Double forfeit", "0 pts"},
        {game(1, 1, 0, GameResult::bye), 1, "1 bye", "1 pt"},
        {game(1, 1, 0, GameResult::halfBye), 1, "½ bye", "½ pts"},
        {game(1, 1, 0, GameResult::fullBye), 1, "1 requested bye", "1 pt"},
        {game(1, 1, 0, GameResult::zeroBye), 1, "0 bye", "0 pts"},
    };
    for (const Case& c : cases) {
        Tournament t = openWith(QStringLiteral("t"), QString(), {round(1, {c.game})});
        const players::PlayerHistory history(t, t.players[int(c.viewer) - 1], {});
        ASSERT_EQ(history.games().size(), 1);
        EXPECT_EQ(players::historyResultLabel(history.games()[0]), QString::fromUtf8(c.label)) << c.label;
        EXPECT_EQ(players::historyPointsLine(history.games()[0]), QString::fromUtf8(c.points)) << c.label;
    }
}

TEST(PlayerStatistics, recordedRatingsPreferTheViewedEntryAndNeedTwoValuesToBeOffered)
{
    Tournament other = openWith(QStringLiteral("other"), QStringLiteral("2024-01-01"), {});
    core::recordPlayerRating(other.players[0], core::RatingCategory::standard, 1950, QStringLiteral("2024-01-01"), QStringLiteral("csv"));
    core::recordPlayerRating(other.players[0], core::RatingCategory::standard, 1960, QStringLiteral("2024-12-31"), QStringLiteral("fide-list"));
    core::recordPlayerRating(other.players[0], core::RatingCategory::rapid, 1700, QStringLiteral("2024-01-01"));
    Tournament viewed = openWith(QStringLiteral("viewed"), QStringLiteral("2025-01-01"), {});
    core::recordPlayerRating(viewed.players[0], core::RatingCategory::standard, 1999, QStringLiteral("2024-12-31"));
    core::recordPlayerRating(viewed.players[0], core::RatingCategory::standard, 2010, QStringLiteral("2024-01-02"), QStringLiteral("fide-list"));

    const players::PlayerHistory history(viewed, viewed.players[0], {other});
    const QList<core::RatingHistoryEntry> standard =
        players::recordedRatingsAcrossTournaments(history, core::RatingCategory::standard);
    ASSERT_EQ(standard.size(), 3);
    EXPECT_EQ(standard[2].value, 1999) << "the viewed entry wins the shared date";
    EXPECT_TRUE(players::isRatingCategoryOffered(standard));
    EXPECT_FALSE(players::isRatingCategoryOffered(
        players::recordedRatingsAcrossTournaments(history, core::RatingCategory::rapid)));

    const QList<players::ChartPoint> points = players::recordedRatingPoints(standard);
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[0].note, QStringLiteral("CSV import"));
    EXPECT_EQ(points[1].note, QStringLiteral("FIDE list"));
    EXPECT_EQ(points[2].note, QStringLiteral("Manual entry"));
    EXPECT_EQ(*points[1].position - *points[0].position, 86400000.0);
}

} // namespace
