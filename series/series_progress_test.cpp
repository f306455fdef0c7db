/*
 * Tests stage counting, stage order, the choice of the current stage, attendance milestones and
 * date lines. StageBuilder makes tournaments in a chosen state, seriesOf lists their ids in the
 * order given, and the tests then pass the tournaments separately, often in another order or with
 * some left out. This separation lets them tell the effect of the stage list from that of the
 * available tournaments. The tests rely on each new tournament having an id of its own.
 */
#include "series/series_progress.h"

#include "core/uuid.h"

#include <gtest/gtest.h>

namespace bv::series {
namespace {

using core::GameResult;

// A stage tournament: dates, state and, for the milestones, entrants with a published round.
struct StageBuilder
{
    core::Tournament t;

    // Both dates default to empty, which the code under test treats as not set.
    explicit StageBuilder(const QString& name, const QString& start = {}, const QString& end = {})
        : t(name)
    {
        t.startDate = start;
        t.endDate = end;
    }
    // The setters return the builder itself, so that calls can be chained on a temporary.
    StageBuilder& finished()
    {
        t.finished = true;
        return *this;
    }
    StageBuilder& demo()
    {
        t.demo = true;
        return *this;
    }
    StageBuilder& withRound()
    {
        core::Round round;
        round.number = t.rounds.size() + 1;
        t.rounds.append(round);
        return *this;
    }
    // Entrants by library id (empty: unlinked), paired 1-2, 3-4, ... in one published round with
    // the given results.
    StageBuilder& played(const QStringList& libraryIds, const QList<GameResult>& results)
    {
        core::Round round;
        round.number = t.rounds.size() + 1;
        round.published = true;
        for (qsizetype i = 0; i < libraryIds.size(); ++i) {
            // Entrants are numbered from 1 in list order, which is what the white and black
            // numbers of the games below refer to.
            core::TournamentPlayer player(QStringLiteral("P%1").arg(i + 1), i + 1);
            player.directoryId = libraryIds[i];
            t.players.append(player);
        }
        for (qsizetype board = 0; board < results.size(); ++board) {
            core::Game game;
            game.board = board + 1;
            // Board index 0 pairs entrants 1 and 2, board index 1 pairs 3 and 4. Entrants beyond
            // the last result are added to the stage but get no game.
            game.white = 2 * board + 1;
            // The comparison depends on the order of the GameResult values: those from fullBye
            // onwards are taken to have no opponent, which is written as black 0.
            game.black = results[board] >= GameResult::fullBye ? 0 : 2 * board + 2;
            game.result = results[board];
            round.games.append(game);
        }
        t.rounds.append(round);
        return *this;
    }
    // The implicit conversion copies the tournament out of the builder, so a chain that starts
    // from a temporary can initialize a core::Tournament directly.
    operator core::Tournament() const { return t; }
};

// The order of the argument becomes the order in which the stages count as added, which decides
// between stages of equal date.
core::Series seriesOf(const QList<core::Tournament>& stages, qint64 planned = 0)
{
    core::Series series = core::createSeries(QStringLiteral("Spring Cup"));
    for (const core::Tournament& stage : stages) {
        series.tournamentIds.append(stage.id);
    }
    series.plannedEvents = planned;
    return series;
}

QStringList namesOf(const QList<core::Tournament>& tournaments)
{
    QStringList names;
    for (const core::Tournament& t : tournaments) {
        names.append(t.name);
    }
    return names;
}

// Table test for the figures set by the constructor. The stages present are all finished, so the
// completed fraction can be derived from the same columns: three ids, one missing and 8 planned
// give 2 / 8 = 0.25.
TEST(SeriesProgress, countsPlannedMissingAndScheduledStages)
{
    struct Case
    {
        const char* what;
        int stageIds;
        int missing;
        qint64 planned;
        int expectedPlanned;
        int expectedToSchedule;
    };
    const Case cases[] = {
        {"nothing at all", 0, 0, 0, 0, 0},
        {"planned 8, three stages of which one is not here", 3, 1, 8, 8, 5},
        {"more stages than planned", 5, 0, 2, 5, 0},
        {"unspecified plans exactly the stages", 4, 0, 0, 4, 0},
    };
    for (const Case& c : cases) {
        QList<core::Tournament> here;
        // The series starts without stages because ids are appended below even for tournaments
        // that are then left out of the available ones.
        core::Series series = seriesOf({}, c.planned);
        for (int i = 0; i < c.stageIds; ++i) {
            core::Tournament stage = StageBuilder(QStringLiteral("S%1").arg(i + 1)).finished();
            series.tournamentIds.append(stage.id);
            // The first c.missing stages are known to the series by id only.
            if (i >= c.missing) {
                here.append(stage);
            }
        }
        const SeriesProgress progress(series, here);
        EXPECT_EQ(progress.plannedStageCount(), c.expectedPlanned) << c.what;
        EXPECT_EQ(progress.stagesToSchedule(), c.expectedToSchedule) << c.what;
        EXPECT_EQ(progress.missingStageIds().size(), c.missing) << c.what;
        EXPECT_EQ(progress.stageTournaments().size(), c.stageIds - c.missing) << c.what;
        const double fraction = c.expectedPlanned == 0 ? 0.0 : double(c.stageIds - c.missing) / c.expectedPlanned;
        EXPECT_DOUBLE_EQ(progress.completedStageFraction(), fraction) << c.what;
    }
    // With nothing planned and no stages, neither loop of currentSeriesStage finds a stage and
    // completion has to be refused explicitly.
    const SeriesProgress empty(seriesOf({}), {});
    EXPECT_EQ(empty.currentSeriesStage(), nullptr);
    EXPECT_FALSE(empty.allStagesComplete()) << "a series without stages cannot be complete";
}

TEST(SeriesProgress, ordersStagesByStartDateThenByTheOrderTheyWereAdded)
{
    const core::Tournament undatedFirst = StageBuilder(QStringLiteral("Undated"));
    const core::Tournament may = StageBuilder(QStringLiteral("May"), QStringLiteral("2025-05-01"));
    const core::Tournament marchA = StageBuilder(QStringLiteral("March A"), QStringLiteral("2025-03-08"));
    const core::Tournament marchB = StageBuilder(QStringLiteral("March B"), QStringLiteral("2025-03-08"));
    const core::Tournament sample = StageBuilder(QStringLiteral("Sample"), QStringLiteral("2025-01-01")).demo();
    // March B is listed before March A here but after it in the tournaments passed below, so the
    // expected result shows that the stage list breaks the tie. The sample has the earliest date
    // of all and would come first if it were not left out.
    const core::Series series = seriesOf({undatedFirst, may, marchB, marchA, sample});
    const SeriesProgress progress(series, {marchA, sample, may, undatedFirst, marchB});
    EXPECT_EQ(namesOf(progress.stageTournaments()), (QStringList{"March B", "March A", "May", "Undated"}))
        << "equal dates keep the order of the stage list; an undated stage comes last";
    EXPECT_EQ(progress.missingStageIds(), QStringList{sample.id}) << "a sample tournament counts as missing";
}

TEST(SeriesProgress, theCurrentStageIsTheOneBeingPlayedBeforeAnEarlierUpcomingOne)
{
    const core::Tournament done = StageBuilder(QStringLiteral("Done"), QStringLiteral("2025-01-10")).finished();
    const core::Tournament upcoming = StageBuilder(QStringLiteral("Upcoming"), QStringLiteral("2025-02-01"));
    // It starts after the upcoming stage, so a choice by date alone would pick the wrong one.
    const core::Tournament running = StageBuilder(QStringLiteral("Running"), QStringLiteral("2025-03-01")).withRound();
    const SeriesProgress progress(seriesOf({done, upcoming, running}), {done, upcoming, running});
    EXPECT_EQ(progress.completedStageCount(), 1);
    EXPECT_EQ(progress.inProgressStageCount(), 1);
    EXPECT_EQ(progress.upcomingStageCount(), 1);
    ASSERT_NE(progress.currentSeriesStage(), nullptr);
    EXPECT_EQ(progress.currentSeriesStage()->name, QStringLiteral("Running"));

    // Without a running stage the second pass applies and skips the finished one, although that
    // has the earliest date.
    const SeriesProgress waiting(seriesOf({done, upcoming}), {done, upcoming});
    ASSERT_NE(waiting.currentSeriesStage(), nullptr);
    EXPECT_EQ(waiting.currentSeriesStage()->name, QStringLiteral("Upcoming"));

    const core::Tournament alsoDone = StageBuilder(QStringLiteral("Also done")).finished();
    const SeriesProgress finished(seriesOf({done, alsoDone}), {done, alsoDone});
    EXPECT_EQ(finished.currentSeriesStage(), nullptr);
    EXPECT_TRUE(finished.allStagesComplete());
    // Every tournament that is present is finished, so only the missing id can make this false.
    const SeriesProgress oneAway(seriesOf({done, alsoDone}), {done});
    EXPECT_FALSE(oneAway.allStagesComplete()) << "a stage missing here keeps the series from completing";
}

// With a milestone of 2, the stages that count are walked in the order A, C, B, D, E. After A, x,
// y, w and v each have 1. C takes y to 2 and z to 1, B takes x and z to 2, and D takes w to 2. The
// three entries of 12 April share rank 1, so w gets rank 4.
TEST(SeriesProgress, milestoneRanksAreSharedByStagesOfOneDayAndSkipAfterwards)
{
    const QString x = core::newUuidV4();
    const QString y = core::newUuidV4();
    const QString z = core::newUuidV4();
    const QString w = core::newUuidV4();
    const QString v = core::newUuidV4();
    // Left empty on purpose: it stands for entrants without a library id, who fill the second seat
    // of a game without ever being counted.
    const QString unlinked;
    // v takes part only in A: in B he loses by forfeit, in E he has a zero-point bye, and the stages
    // he plays without an end date or before the end do not count.
    const core::Tournament a = StageBuilder(QStringLiteral("A"), {}, QStringLiteral("2025-03-01"))
                                   .played({x, y, w, v}, {GameResult::draw, GameResult::draw})
                                   .finished();
    const core::Tournament b = StageBuilder(QStringLiteral("B"), {}, QStringLiteral("2025-04-12"))
                                   .played({x, z, unlinked, v}, {GameResult::white, GameResult::whiteForfeit})
                                   .finished();
    const core::Tournament c = StageBuilder(QStringLiteral("C"), {}, QStringLiteral("2025-04-12"))
                                   .played({y, z}, {GameResult::black})
                                   .finished();
    const core::Tournament d = StageBuilder(QStringLiteral("D"), {}, QStringLiteral("2025-05-01"))
                                   .played({w, unlinked}, {GameResult::draw})
                                   .finished();
    const core::Tournament e = StageBuilder(QStringLiteral("E"), {}, QStringLiteral("2025-05-10"))
                                   .played({v}, {GameResult::zeroBye})
                                   .finished();
    // This and the next stage would each give v a second attendance; v's absence from the result
    // shows that a stage needs both an end date and the finished state.
    const core::Tournament undated =
        StageBuilder(QStringLiteral("Undated")).played({v, unlinked}, {GameResult::draw}).finished();
    const core::Tournament running = StageBuilder(QStringLiteral("Running"), {}, QStringLiteral("2025-04-01"))
                                         .played({v, unlinked}, {GameResult::draw});
    // Added out of date order: the end dates decide.
    core::Series series = seriesOf({d, c, b, a, e, undated, running});
    series.milestoneEvents = 2;
    const QList<core::Tournament> all{a, b, c, d, e, undated, running};

    EXPECT_EQ(seriesMilestonePlayers(series, all),
              (QList<MilestoneEntry>{{QStringLiteral("2025-04-12"), y, 1},
                                     {QStringLiteral("2025-04-12"), x, 1},
                                     {QStringLiteral("2025-04-12"), z, 1},
                                     {QStringLiteral("2025-05-01"), w, 4}}))
        << "C was added before B, so of the two stages of 12 April C is walked first: y there, then x and z in B";
    // x, y, z and w each reach exactly 2 and v stays at 1, so nobody gets to 3.
    series.milestoneEvents = 3;
    EXPECT_TRUE(seriesMilestonePlayers(series, all).isEmpty());
    // Zero switches the milestone off, which returns before any stage is looked at.
    series.milestoneEvents = 0;
    EXPECT_TRUE(seriesMilestonePlayers(series, all).isEmpty());
}

// The cases cover equal dates shown once, a range with a city, a city without dates, text that is
// not a date, and a range across the turn of the year, where both years are written out.
TEST(SeriesProgress, stageDatesAndTheirLine)
{
    struct Case
    {
        const char* start;
        const char* end;
        const char* city;
        const char* line;
    };
    const Case cases[] = {
        {"2025-09-07", "2025-09-07", "", "7 Sep 2025"},
        {"2025-09-07", "2025-09-09", "Győr", "7 Sep 2025 – 9 Sep 2025 · Győr"},
        {"", "", "Pécs", "Date not set · Pécs"},
        {"soon", "", "", "Date not set"},
        {"2025-12-30", "2026-01-02", "", "30 Dec 2025 – 2 Jan 2026"},
    };
    for (const Case& c : cases) {
        core::Tournament stage(QStringLiteral("Stage"));
        // The table holds narrow strings with accented letters and dashes, so both the input and
        // the expected line are decoded as UTF-8.
        stage.startDate = QString::fromUtf8(c.start);
        stage.endDate = QString::fromUtf8(c.end);
        stage.city = QString::fromUtf8(c.city);
        EXPECT_EQ(stageDateLine(stage), QString::fromUtf8(c.line)) << c.start;
    }
}

} // namespace
} // namespace bv::series
