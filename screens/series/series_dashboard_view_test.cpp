/*
 * Builds small in-memory workspaces and checks the plain data that buildSeriesDashboard derives
 * from them, with no widget involved. Fixture functions make the stages and library records,
 * Workspace holds the three lists the builder reads, and its build call passes them on together
 * with a page state. Tests often change a series, a stage or the state and build again, because a
 * view is a snapshot and does not follow later changes. Texts are compared whole, so a change of
 * wording, separator or date format fails here as well as a change of logic. The last test covers
 * the page's layout rules and the two-digit numbers, which need no workspace.
 */
#include "screens/series/series_dashboard_view.h"

#include "core/directory_player.h"
#include "core/series.h"
#include "core/testing/tournament_fixtures.h"
#include "core/uuid.h"

#include <gtest/gtest.h>

namespace bv::series {
namespace {

// A finished stage of the fixtures whose entrants are linked to library ids of their own (the
// fixtures' FIDE IDs repeat across seeds, so the ids are made from the seed and number).
core::Tournament finishedStage(int players, std::uint32_t seed, const QString& start)
{
    // The 3 is the number of rounds, which the season test reads back as "3/3 rounds published".
    core::Tournament t = core::fixtures::makeTournament(players, 3, seed);
    t.finished = true;
    t.startDate = start;
    t.endDate = start;
    for (core::TournamentPlayer& player : t.players) {
        // Pads the player's number to 12 decimal digits to fill the last group of the id, so
        // number 7 ends in 000000000007. Only the number varies, so players with the same number
        // in two stages made here get the same library id.
        player.directoryId = QStringLiteral("00000000-0000-4000-8000-%1").arg(player.number, 12, 10, QLatin1Char('0'));
    }
    return t;
}

// Gives a stage without players. With no start date it counts as awaiting a date, with a date as
// planned, and with a round as in progress. The added round only marks the stage as begun: it is
// not published, so the season test expects "0/7 rounds published".
core::Tournament plainStage(const QString& name, const QString& start = {}, bool withRound = false)
{
    core::Tournament t(name);
    t.startDate = start;
    if (withRound) {
        core::Round round;
        round.number = 1;
        t.rounds.append(round);
    }
    return t;
}

// Makes one record per player, in the stage's player order and under the player's directoryId, so
// that standings rows can find their library record. The stage should come from finishedStage,
// which fills those ids. Tests rely on the order when they pick records by index or drop the last
// one.
QList<core::DirectoryPlayer> libraryOf(const core::Tournament& stage)
{
    QList<core::DirectoryPlayer> records;
    for (const core::TournamentPlayer& player : stage.players) {
        records.append(core::DirectoryPlayer(player.directoryId, player));
    }
    return records;
}

// The lists a dashboard is built from. Tests may edit them directly between builds, for example to
// add a tournament that belongs to no series or to damage a stored stage.
struct Workspace
{
    QList<core::Series> series;
    QList<core::Tournament> tournaments;
    QList<core::DirectoryPlayer> library;

    // Stores copies of the stages and links them by id in the given order. The returned reference
    // points into the series list, so edits through it reach the next build, but another add may
    // reallocate the list and leave it dangling. A test that adds a second series has to keep a
    // copy or look the first one up again.
    core::Series& add(const QString& name, const QList<core::Tournament>& stages)
    {
        core::Series s = core::createSeries(name);
        for (const core::Tournament& stage : stages) {
            s.tournamentIds.append(stage.id);
            tournaments.append(stage);
        }
        series.append(s);
        return series.last();
    }
    SeriesDashboardView build(const QString& id, const SeriesDashboardState& state = {}) const
    {
        return buildSeriesDashboard(id, state, series, tournaments, library);
    }
};

// Reduces the strip to its kinds, so that one comparison checks both the number of slots and their
// order.
QList<StripSlotKind> kindsOf(const QList<StripSlot>& stripSlots)
{
    QList<StripSlotKind> kinds;
    for (const StripSlot& slot : stripSlots) {
        kinds.append(slot.kind);
    }
    return kinds;
}

TEST(SeriesDashboardView, aSeasonOfAFinishedARunningAndAPlannedStage)
{
    Workspace w;
    const core::Tournament done = finishedStage(6, 1, QStringLiteral("2025-03-01"));
    core::Tournament running = plainStage(QStringLiteral("Spring Rapid"), QStringLiteral("2025-04-05"), true);
    running.city = QStringLiteral("Győr");
    const core::Tournament planned = plainStage(QStringLiteral("Summer Open"), QStringLiteral("2025-06-14"));
    // The stages are linked in reverse date order on purpose: the strip and the calendar rows must
    // come out sorted by date, not in link order.
    core::Series& cup = w.add(QStringLiteral("Grand Prix"), {planned, running, done});
    // Six planned events less three known stages and one unavailable stage leave two slots to
    // schedule. The unavailable stage takes up a planned place, which is why the notice below says
    // 2 and not 3.
    cup.plannedEvents = 6;
    cup.tournamentIds.append(core::newUuidV4()); // a stage not synchronized to this computer
    w.library = libraryOf(done);

    const SeriesDashboardView view = w.build(cup.id);
    EXPECT_FALSE(view.deleted);
    EXPECT_EQ(view.title, QStringLiteral("Grand Prix"));
    EXPECT_EQ(view.subtitle, QStringLiteral("Tournament series"));
    EXPECT_TRUE(view.editShown);

    const ProgressCardView& progress = view.progress;
    EXPECT_EQ(progress.countLine, QStringLiteral("1 of 6 stages completed"));
    EXPECT_EQ(progress.badgeLabel, QStringLiteral("In progress"));
    EXPECT_DOUBLE_EQ(progress.fraction, 1.0 / 6);
    EXPECT_EQ(progress.barLabel, QStringLiteral("Series progress · 1 of 6 stages completed"));
    EXPECT_EQ(kindsOf(progress.stripSlots),
              (QList<StripSlotKind>{StripSlotKind::completed,
                                    StripSlotKind::inProgress,
                                    StripSlotKind::upcoming,
                                    StripSlotKind::unavailable,
                                    StripSlotKind::toSchedule,
                                    StripSlotKind::toSchedule}))
        << "stages by date, then the unavailable one, then the slots to schedule";
    EXPECT_EQ(progress.stripSlots[0].number, QStringLiteral("01"));
    EXPECT_EQ(progress.stripSlots[1].label, QStringLiteral("Spring Rapid · In progress · 5 Apr 2025"));
    EXPECT_EQ(progress.stripSlots[2].label, QStringLiteral("Summer Open · Planned · 14 Jun 2025"));
    EXPECT_EQ(progress.stripSlots[3].label, QStringLiteral("Stage unavailable · sync or unlink"));
    // An unavailable slot carries no tournament id, so it cannot be opened like a stage. The id
    // itself is reported in the calendar's missingStageIds.
    EXPECT_FALSE(progress.stripSlots[3].isStage());
    EXPECT_EQ(progress.stripSlots[5].label, QStringLiteral("To schedule"));
    EXPECT_EQ(progress.completedText, QStringLiteral("1 completed"));
    EXPECT_EQ(progress.inProgressText, QStringLiteral("1 in progress"));
    EXPECT_EQ(progress.upcomingText, QStringLiteral("1 upcoming"));
    EXPECT_EQ(progress.toScheduleText, QStringLiteral("2 to schedule"));
    EXPECT_EQ(progress.unavailableText, QStringLiteral("1 unavailable"));
    ASSERT_TRUE(progress.current.has_value());
    EXPECT_EQ(progress.current->caption, QStringLiteral("Now playing"));
    EXPECT_EQ(progress.current->name, QStringLiteral("Spring Rapid"));
    EXPECT_EQ(progress.current->dateLine, QStringLiteral("5 Apr 2025 · Győr"));

    const CalendarCardView& calendar = view.calendar;
    // Only the stages found in the workspace count as linked here; the unavailable one is left
    // out, giving 3 although the series holds four ids.
    EXPECT_EQ(calendar.countLine, QStringLiteral("3 linked · 6 planned"));
    ASSERT_EQ(calendar.stageRows.size(), 3);
    EXPECT_EQ(calendar.stageRows[0].state, StageState::completed);
    EXPECT_EQ(calendar.stageRows[0].facts, QStringLiteral("6 players · 3/3 rounds published"));
    EXPECT_EQ(calendar.stageRows[1].facts, QStringLiteral("0 players · 0/7 rounds published"));
    EXPECT_EQ(calendar.stageRows[2].status, core::TournamentStatus::planned);
    EXPECT_EQ(calendar.missingStageIds.size(), 1);
    EXPECT_EQ(calendar.scheduleNoticeTitle, QStringLiteral("2 stages still to schedule"));
    EXPECT_FALSE(calendar.stagesToggleText.has_value());

    // All six rows come from the one finished stage, since the other two have no players.
    EXPECT_EQ(view.standings.rowCount, 6);
    EXPECT_FALSE(view.standings.emptyState);
    EXPECT_EQ(view.standings.rows[0].rankText, QStringLiteral("01"));
    EXPECT_TRUE(view.standings.rows[0].leader);
    EXPECT_EQ(view.standings.rows[0].detail, QStringLiteral("1 stages · 1 counted"));
    EXPECT_TRUE(view.standings.rows[0].opensPlayer);

    EXPECT_EQ(view.completeLabel, QStringLiteral("Complete series"));
    // The series still holds a running, a planned and an unavailable stage, so it cannot be
    // completed yet and the hint is shown.
    EXPECT_FALSE(view.completeEnabled);
    EXPECT_TRUE(view.completeHint);
}

// Each case gets a fresh workspace with one series. The finished flag is set on the stored series
// after the add, and the same flag then decides the badge, the edit and add controls, the complete
// button's label and the subtitle.
TEST(SeriesDashboardView, theBadgeFollowsTheSeasonAndACompletedSeriesLocksItsChanges)
{
    struct Case
    {
        const char* what;
        QList<core::Tournament> stages;
        bool finished;
        QString badge;
        QString caption;
    };
    const Case cases[] = {
        {"nothing yet", {}, false, QStringLiteral("Season planned"), QString()},
        {"an undated stage",
         {plainStage(QStringLiteral("Next"))},
         false,
         QStringLiteral("Season planned"),
         QStringLiteral("Awaiting a date")},
        {"a dated stage",
         {plainStage(QStringLiteral("Next"), QStringLiteral("2025-01-01"))},
         false,
         QStringLiteral("Season planned"),
         QStringLiteral("Next stage")},
        {"a finished stage",
         {finishedStage(4, 2, QStringLiteral("2025-01-01"))},
         false,
         QStringLiteral("Season underway"),
         QString()},
        {"a completed series",
         {finishedStage(4, 3, QStringLiteral("2025-01-01"))},
         true,
         QStringLiteral("Completed"),
         QString()},
    };
    for (const Case& c : cases) {
        Workspace w;
        core::Series& series = w.add(QStringLiteral("Cup"), c.stages);
        series.finished = c.finished;
        const SeriesDashboardView view = w.build(series.id);
        EXPECT_EQ(view.progress.badgeLabel, c.badge) << c.what;
        // An absent tile is compared as an empty caption, so the cases with nothing left to play
        // expect QString().
        EXPECT_EQ(view.progress.current ? view.progress.current->caption : QString(), c.caption) << c.what;
        EXPECT_EQ(view.calendar.changesShown, !c.finished) << c.what;
        EXPECT_EQ(view.editShown, !c.finished) << c.what;
        EXPECT_EQ(view.entrants.addShown, !c.finished) << c.what;
        EXPECT_EQ(view.completeLabel, c.finished ? QStringLiteral("Reopen series") : QStringLiteral("Complete series"))
            << c.what;
        EXPECT_EQ(view.subtitle, c.finished ? QStringLiteral("Completed series") : QStringLiteral("Tournament series"))
            << c.what;
    }
    Workspace none;
    // An id that matches no listed series gives the deleted view instead of an error.
    const SeriesDashboardView empty = none.build(core::newUuidV4());
    EXPECT_TRUE(empty.deleted);
    EXPECT_EQ(empty.title, QStringLiteral("Series"));
    none.add(QStringLiteral("Cup"), {});
    const SeriesDashboardView fresh = none.build(none.series[0].id);
    EXPECT_EQ(fresh.progress.countLine, QStringLiteral("0 of 0 stages completed"));
    EXPECT_TRUE(fresh.progress.stripSlots.isEmpty());
    EXPECT_TRUE(fresh.calendar.noStagesText);
    EXPECT_FALSE(fresh.completeEnabled) << "a series without stages cannot be completed";
}

TEST(SeriesDashboardView, busyDisablesWhatChangesTheSeriesButNotWhatOpensOrExpands)
{
    Workspace w;
    QList<core::Tournament> stages;
    // Six stages are one more than the five rows the calendar shows at first, the smallest number
    // that brings up the toggle. The date pattern has a fixed leading zero, so it holds for months
    // 1 to 9 only.
    for (int i = 0; i < 6; ++i) {
        stages.append(plainStage(QStringLiteral("Stage %1").arg(i + 1), QStringLiteral("2025-0%1-01").arg(i + 1)));
    }
    w.add(QStringLiteral("Cup"), stages).scoringConfirmed = false;
    // Taken by value because adding the second series below may move the list's elements. Only its
    // id is used afterwards; edits to this copy would not reach the workspace.
    const core::Series series = w.series[0];
    // Three tournaments outside this series test the link picker: one free, one sample and one
    // linked to another series. Only the free one may be offered.
    w.tournaments.append(plainStage(QStringLiteral("Free")));
    core::Tournament sample = plainStage(QStringLiteral("Sample"));
    sample.demo = true;
    w.tournaments.append(sample);
    core::Tournament elsewhere = plainStage(QStringLiteral("Elsewhere"));
    w.add(QStringLiteral("Other"), {elsewhere});

    SeriesDashboardState state;
    state.busy = true;
    state.linkPickerOpen = true;
    state.errorText = QStringLiteral("Reopen the series before changing its stages.");
    const SeriesDashboardView view = w.build(series.id, state);
    EXPECT_EQ(view.errorText, state.errorText);
    EXPECT_FALSE(view.headerActionsEnabled);
    EXPECT_FALSE(view.calendar.changesEnabled);
    EXPECT_FALSE(view.standings.reviewScoringEnabled);
    EXPECT_FALSE(view.standings.exportEnabled);
    EXPECT_FALSE(view.entrants.addEnabled);
    EXPECT_EQ(view.calendar.stageRows.size(), 5);
    EXPECT_EQ(view.calendar.stagesToggleText, QStringLiteral("View all 6 stages")) << "the toggle stays usable";
    EXPECT_EQ(view.calendar.linkButtonText, QStringLiteral("Cancel"));
    ASSERT_EQ(view.calendar.linkChoices.size(), 1) << "no sample and no stage of any series";
    EXPECT_EQ(view.calendar.linkChoices[0].label, QStringLiteral("Free"));

    // Resets the whole state, so busy, the error and the open picker are gone and the second build
    // differs from the first by more than the stage toggle.
    state = {};
    state.showAllStages = true;
    const SeriesDashboardView whole = w.build(series.id, state);
    EXPECT_EQ(whole.calendar.stageRows.size(), 6);
    EXPECT_EQ(whole.calendar.stagesToggleText, QStringLiteral("Show fewer stages"));
    EXPECT_FALSE(whole.calendar.linkPickerShown);
    EXPECT_EQ(whole.calendar.linkButtonText, QStringLiteral("Link tournament"));
    EXPECT_TRUE(whole.standings.scoringNotice);
    EXPECT_TRUE(whole.standings.reviewScoringShown);
    EXPECT_TRUE(whole.standings.exportEnabled) << "an unconfirmed ranking can still be exported";

    state.linkPickerOpen = true;
    // Removes the only tournament that could be linked. The picker must stay open with an empty
    // list, not close by itself.
    w.tournaments.removeIf([](const core::Tournament& t) { return t.name == QStringLiteral("Free"); });
    const SeriesDashboardView none = w.build(series.id, state);
    EXPECT_TRUE(none.calendar.linkPickerShown);
    EXPECT_TRUE(none.calendar.linkChoices.isEmpty()) << "\"No available tournaments\"";
}

TEST(SeriesDashboardView, standingsRowsTellTheirStateAndTheTableIsCutAtTen)
{
    Workspace w;
    // Eleven players are one more than the ten rows shown at first.
    const core::Tournament stage = finishedStage(11, 4, QStringLiteral("2025-02-01"));
    core::Series& series = w.add(QStringLiteral("League"), {stage});
    w.library = libraryOf(stage);
    w.library.removeLast(); // one entrant's record left "My players"

    const SeriesDashboardView view = w.build(series.id);
    EXPECT_EQ(view.standings.ruleLine, QStringLiteral("Tournament points · All results"));
    EXPECT_EQ(view.standings.rowCount, 11);
    EXPECT_EQ(view.standings.rows.size(), 10);
    EXPECT_EQ(view.standings.playersToggleText, QStringLiteral("View all 11 players"));
    SeriesDashboardState all;
    all.showAllPlayers = true;
    const SeriesDashboardView whole = w.build(series.id, all);
    EXPECT_EQ(whole.standings.rows.size(), 11);
    EXPECT_EQ(whole.standings.playersToggleText, QStringLiteral("Show fewer players"));
    // Counted on the full table, because the entrant without a record may stand in the eleventh
    // row, which the short table hides. That entrant keeps a row, as it comes from the stage and
    // not from the library.
    EXPECT_EQ(std::count_if(whole.standings.rows.cbegin(),
                            whole.standings.rows.cend(),
                            [](const StandingRowView& row) { return !row.opensPlayer; }),
              1);

    // Ties share a rank: both leaders are tinted.
    int leaders = 0;
    for (const StandingRowView& row : whole.standings.rows) {
        leaders += row.leader ? 1 : 0;
        EXPECT_EQ(row.leader, row.rankText == QStringLiteral("01")) << row.name.toStdString();
    }
    // Keeps the loop above from passing with no leader at all. The exact number is left open
    // because it depends on ties in the fixture's results.
    EXPECT_GE(leaders, 1);

    // With one completed stage and a minimum of two, nobody is eligible: ranks turn to dashes and
    // the detail gives the reason in place of the counted results. The limit of four results
    // changes only the rule text here, as there is just one result each.
    series.minimumEvents = 2;
    series.bestResults = 4;
    const SeriesDashboardView strict = w.build(series.id);
    EXPECT_EQ(strict.standings.ruleLine, QStringLiteral("Tournament points · Best 4 results"));
    EXPECT_EQ(strict.standings.rows[0].rankText, QStringLiteral("—"));
    EXPECT_EQ(strict.standings.rows[0].detail, QStringLiteral("1 stages · Not yet eligible"));
    EXPECT_EQ(strict.standings.footer,
              QStringLiteral("Only completed stages count. Ranking requires 2 completed stages."));
    EXPECT_EQ(
        strict.details.scoring,
        QStringLiteral("Tournament points · Best 4 results. Equal totals share a rank. Ranking requires 2 completed "
                       "stages."));

    // Lifts the minimum again, so that the missing ranks below come from the unconfirmed scoring
    // alone. Unlike a ranked row, a provisional one hides its points too.
    series.minimumEvents = 0;
    series.scoringConfirmed = false;
    const SeriesDashboardView provisional = w.build(series.id);
    for (const StandingRowView& row : provisional.standings.rows) {
        EXPECT_EQ(row.rankText, QStringLiteral("—"));
        EXPECT_EQ(row.points, QStringLiteral("—"));
        EXPECT_TRUE(row.detail.endsWith(QStringLiteral(" · Provisional"))) << row.detail.toStdString();
    }

    // A stage whose standings cannot be computed: the error instead of the table, and no export.
    series.scoringConfirmed = true;
    // Changes the workspace's own copy of the stage, the one the builder reads. The unknown
    // tie-break code makes the standings fail, and the failure must arrive as text in the
    // standings card while the rest of the view is still built.
    w.tournaments[0].tieBreaks = {QStringLiteral("NOPE")};
    const SeriesDashboardView failed = w.build(series.id);
    ASSERT_TRUE(failed.standings.error.has_value());
    EXPECT_FALSE(failed.standings.tableShown);
    EXPECT_FALSE(failed.standings.exportEnabled);
}

TEST(SeriesDashboardView, entrantsWithoutPointsShowTheEmptyStateAboveTheirRows)
{
    Workspace w;
    // This stage only supplies library records and is never added to the workspace, so its results
    // cannot give anybody points.
    const core::Tournament stage = finishedStage(4, 5, QStringLiteral("2025-02-01"));
    w.library = libraryOf(stage);
    core::Series& series = w.add(QStringLiteral("New"), {plainStage(QStringLiteral("Later"))});
    // Two entrants with a record and one id without. The title counts all three ids, while the
    // standings and the entrant list show only the two that have a name to show.
    series.playerIds = {w.library[0].id(), w.library[1].id(), core::newUuidV4()};
    series.milestoneEvents = 3;

    const SeriesDashboardView view = w.build(series.id);
    EXPECT_TRUE(view.standings.emptyState);
    EXPECT_TRUE(view.standings.tableShown);
    ASSERT_EQ(view.standings.rows.size(), 2) << "an entrant missing from the library has no row";
    EXPECT_EQ(view.standings.rows[0].rankText, QStringLiteral("—"));
    EXPECT_EQ(view.standings.rows[0].points, QStringLiteral("—"));
    EXPECT_EQ(view.standings.rows[0].detail, QStringLiteral("0 stages · 0 counted"));

    EXPECT_EQ(view.entrants.title, QStringLiteral("Entrants · 3"));
    EXPECT_EQ(view.entrants.entrants.size(), 2) << "counted in the title, not listed";
    EXPECT_TRUE(view.entrants.listShown);

    EXPECT_TRUE(view.details.financeHint);
    EXPECT_TRUE(view.details.financeLines.isEmpty());
    EXPECT_TRUE(view.details.milestonesShown);
    EXPECT_EQ(
        view.details.milestonesText,
        QStringLiteral("3 completed stages · same-day finishes share a rank; confirm tied awards with the organizer."));
    EXPECT_TRUE(view.details.milestones.isEmpty());
    // Zero turns milestones off and hides the section, whereas a target that nobody has reached,
    // as above, shows its text without rows.
    series.milestoneEvents = 0;
    EXPECT_FALSE(w.build(series.id).details.milestonesShown);
}

TEST(SeriesDashboardView, layoutRules)
{
    // Both limits are inclusive: 880 wide is enough, and a scale of 20/14 brings 14 px text to
    // exactly 20 px. A scale of 1.5 gives 21 px and stacks the cards however wide the page is.
    EXPECT_TRUE(dashboardCardsSideBySide(880, 1.0));
    EXPECT_FALSE(dashboardCardsSideBySide(879, 1.0));
    EXPECT_TRUE(dashboardCardsSideBySide(1200, 20.0 / 14));
    EXPECT_FALSE(dashboardCardsSideBySide(1200, 1.5));
    // At scale 1 the sum is 14 + 46 = 60, so the minimum of 62 applies; at 1.5 it is 21 + 46 = 67.
    EXPECT_EQ(stageStripHeight(1.0), 62);
    EXPECT_EQ(stageStripHeight(1.5), 67);
    // 600 / 10 = 60 lies within the limits, 300 / 40 = 7.5 is raised to 48, and 900 / 3 = 300 is
    // cut to 76. Raised slots can be wider together than the space given: 40 of them take 1920.
    EXPECT_EQ(stageSlotWidth(600, 10), 60);
    EXPECT_EQ(stageSlotWidth(300, 40), 48);
    EXPECT_EQ(stageSlotWidth(900, 3), 76);
    EXPECT_EQ(twoDigitNumber(7), QStringLiteral("07"));
    EXPECT_EQ(twoDigitNumber(100), QStringLiteral("100"));
}

} // namespace
} // namespace bv::series
