/*
 * Turns a series, the workspace's tournaments and players and the page's state into plain texts,
 * flags and rows, without touching a widget or changing its input. buildSeriesDashboard finds the
 * series, derives one SeriesProgress and one index of the players, and hands them to a builder for
 * each card, so the cards that speak of stages agree on them. A busy page becomes disabled
 * controls, while a finished series mostly loses its changing controls altogether. Errors in
 * computing the standings or finances are caught inside their card, so the others are still
 * filled. The last functions hold size rules that depend on the text scale or the space available.
 */
#include "screens/series/series_dashboard_view.h"

#include "core/directory_player.h"
#include "core/scoring.h"
#include "core/series.h"
#include "screens/tournaments/tournament_status.h"
#include "series/series_actions.h"
#include "series/series_finances.h"
#include "series/series_progress.h"
#include "standings/series_standings.h"
#include "store/service_client.h"

#include <QHash>

#include <algorithm>
#include <exception>

namespace bv::series {
namespace {

// Row limits of the folded lists. A list gets its toggle when it has more rows than its limit, so
// exactly five stages or ten players show none.
constexpr int StagesShown = 5;
constexpr int PlayersShown = 10;

// The text brings its own leading space: 3 with " completed" gives "3 completed".
QString counted(int count, const QString& text)
{
    return QString::number(count) + text;
}

// The finished flag is tested first, so a finished stage counts as completed whether or not it has
// a round.
StageState stageState(const core::Tournament& stage)
{
    if (stage.finished) {
        return StageState::completed;
    }
    return hasStageRound(stage) ? StageState::inProgress : StageState::upcoming;
}

ProgressCardView progressCard(const core::Series& series, const SeriesProgress& progress)
{
    ProgressCardView card;
    const QString count = counted(progress.completedStageCount(), QStringLiteral(" of "))
                          + counted(progress.plannedStageCount(), QStringLiteral(" stages completed"));
    card.countLine = count;
    // The first match wins. A finished series reads "Completed" whatever its stages say, and with
    // two stages completed and one running the badge is "In progress"; "Season underway" is left
    // for the time between stages.
    if (series.finished) {
        card.badge = ProgressBadge::completed;
        card.badgeLabel = QStringLiteral("Completed");
    } else if (progress.inProgressStageCount() > 0) {
        card.badge = ProgressBadge::inProgress;
        card.badgeLabel = QStringLiteral("In progress");
    } else if (progress.completedStageCount() > 0) {
        card.badge = ProgressBadge::seasonUnderway;
        card.badgeLabel = QStringLiteral("Season underway");
    } else {
        card.badge = ProgressBadge::seasonPlanned;
        card.badgeLabel = QStringLiteral("Season planned");
    }
    card.fraction = progress.completedStageFraction();
    card.barLabel = QStringLiteral("Series progress · ") + count;

    const QList<core::Tournament>& stages = progress.stageTournaments();
    const int stageSlots = static_cast<int>(stages.size());
    const int unavailable = static_cast<int>(progress.missingStageIds().size());
    // Positions are given out in three runs: linked stages, then unavailable ones, then those to
    // schedule. With 6 planned, 3 linked and 1 unavailable, positions 0 to 2 are stages, 3 is
    // unavailable and 4 and 5 are to schedule. The planned count sets the length of the strip.
    for (int position = 0; position < progress.plannedStageCount(); ++position) {
        StripSlot slot;
        slot.number = twoDigitNumber(position + 1);
        if (position < stageSlots) {
            const core::Tournament& stage = stages[position];
            switch (stageState(stage)) {
            case StageState::completed:
                slot.kind = StripSlotKind::completed;
                break;
            case StageState::inProgress:
                slot.kind = StripSlotKind::inProgress;
                break;
            case StageState::upcoming:
                slot.kind = StripSlotKind::upcoming;
                break;
            }
            // Only slots of linked stages are given an id; the other two kinds have no tournament
            // to open.
            slot.tournamentId = stage.id;
            slot.label = stage.displayName() + QStringLiteral(" · ")
                         + core::tournamentStatusLabel(screens::tournamentStatusOf(stage)) + QStringLiteral(" · ")
                         + formatStageDate(stage.startDate);
        } else if (position < stageSlots + unavailable) {
            slot.kind = StripSlotKind::unavailable;
            slot.label = QStringLiteral("Stage unavailable · sync or unlink");
        } else {
            slot.kind = StripSlotKind::toSchedule;
            slot.label = QStringLiteral("To schedule");
        }
        card.stripSlots.append(slot);
    }

    card.completedText = counted(progress.completedStageCount(), QStringLiteral(" completed"));
    card.inProgressText = counted(progress.inProgressStageCount(), QStringLiteral(" in progress"));
    card.upcomingText = counted(progress.upcomingStageCount(), QStringLiteral(" upcoming"));
    // The three counts above are written even when they are zero; these two texts are left unset
    // then.
    if (progress.stagesToSchedule() > 0) {
        card.toScheduleText = counted(progress.stagesToSchedule(), QStringLiteral(" to schedule"));
    }
    if (unavailable > 0) {
        card.unavailableText = counted(unavailable, QStringLiteral(" unavailable"));
    }
    // Without a current stage the tile stays unset.
    if (const core::Tournament* current = progress.currentSeriesStage()) {
        CurrentStageTile tile;
        tile.tournamentId = current->id;
        tile.hasRound = hasStageRound(*current);
        // A round outranks the date: a stage that has one is "Now playing" even without a start
        // date. Otherwise the date decides between "Next stage" and "Awaiting a date".
        tile.caption = tile.hasRound                   ? QStringLiteral("Now playing")
                       : !current->startDate.isEmpty() ? QStringLiteral("Next stage")
                                                       : QStringLiteral("Awaiting a date");
        tile.name = current->name;
        tile.dateLine = stageDateLine(*current);
        card.current = tile;
    }
    return card;
}

CalendarCardView calendarCard(const core::Series& series,
                              const SeriesProgress& progress,
                              const SeriesDashboardState& state,
                              const QList<core::Series>& seriesList,
                              const QList<core::Tournament>& tournaments)
{
    CalendarCardView card;
    const QList<core::Tournament>& stages = progress.stageTournaments();
    card.countLine = counted(static_cast<int>(stages.size()), QStringLiteral(" linked · "))
                     + counted(progress.plannedStageCount(), QStringLiteral(" planned"));
    card.changesShown = !series.finished;
    card.changesEnabled = !state.busy;
    card.linkButtonText = state.linkPickerOpen ? QStringLiteral("Cancel") : QStringLiteral("Link tournament");
    // The picker's flag belongs to the page and may still be set when the series becomes finished,
    // so the series is tested as well. The choices are gathered only while the picker is shown.
    card.linkPickerShown = state.linkPickerOpen && !series.finished;
    if (card.linkPickerShown) {
        for (const core::Tournament& tournament : availableStageTournaments(seriesList, tournaments)) {
            card.linkChoices.append(LinkChoice{tournament.id, tournament.displayName()});
        }
    }
    card.noStagesText = stages.isEmpty();
    // This is the number of all linked stages, not of the rows that follow, which may be cut to
    // the limit.
    card.stageCount = static_cast<int>(stages.size());
    // With 8 stages the folded card lists 5 and offers "View all 8 stages"; unfolded it lists all
    // 8 and offers "Show fewer stages".
    const qsizetype shown = state.showAllStages ? stages.size() : std::min<qsizetype>(stages.size(), StagesShown);
    for (qsizetype i = 0; i < shown; ++i) {
        const core::Tournament& stage = stages[i];
        StageRowView row;
        row.tournamentId = stage.id;
        row.state = stageState(stage);
        row.dateLine = stageDateLine(stage);
        row.name = stage.displayName();
        row.status = screens::tournamentStatusOf(stage);
        row.demo = stage.demo;
        // A stage with 12 players and 3 of 5 rounds published reads "12 players · 3/5 rounds
        // published".
        row.facts = counted(static_cast<int>(stage.players.size()), QStringLiteral(" players · "))
                    + QString::number(publishedRoundCount(stage)) + QStringLiteral("/")
                    + QString::number(stage.plannedRounds) + QStringLiteral(" rounds published");
        card.stageRows.append(row);
    }
    if (stages.size() > StagesShown) {
        card.stagesToggleText = state.showAllStages
                                    ? QStringLiteral("Show fewer stages")
                                    : counted(static_cast<int>(stages.size()), QStringLiteral(" stages"))
                                          .prepend(QStringLiteral("View all "));
    }
    card.missingStageIds = progress.missingStageIds();
    if (progress.stagesToSchedule() > 0) {
        card.scheduleNoticeTitle = counted(progress.stagesToSchedule(), QStringLiteral(" stages still to schedule"));
    }
    return card;
}

StandingsCardView standingsCard(const core::Series& series,
                                const SeriesDashboardState& state,
                                const QList<core::Tournament>& tournaments,
                                const standings::PlayerLibrary& library)
{
    StandingsCardView card;
    card.ruleLine = seriesRuleLine(series);
    // The notice stays on a finished series with unconfirmed scoring, but the button to review it
    // does not, since such a series offers no editing.
    card.scoringNotice = !series.scoringConfirmed;
    card.reviewScoringShown = card.scoringNotice && !series.finished;
    card.reviewScoringEnabled = !state.busy;
    QList<standings::SeriesStandingRow> rows;
    // A failure leaves rows empty and sets the error, which disables the export and ends the card
    // early. The rule line, the notice and the footer are filled all the same, so they accompany
    // the message.
    try {
        rows = standings::computeSeriesStandings(series, tournaments, library);
    } catch (const std::exception& error) {
        card.error = store::userErrorMessage(error);
    }
    card.footer = QStringLiteral("Only completed stages count.");
    if (series.minimumEvents >= 1) {
        card.footer += QStringLiteral(" Ranking requires ") + QString::number(series.minimumEvents)
                       + QStringLiteral(" completed stages.");
    }
    card.exportEnabled = !state.busy && !card.error;
    if (card.error) {
        return card;
    }
    // True when no row has points, which includes having no rows at all. It is independent of
    // tableShown: entrants who have not scored yet give both the empty state and a table.
    card.emptyState = std::none_of(rows.cbegin(), rows.cend(), [](const standings::SeriesStandingRow& row) {
        return !row.pointsByStage.isEmpty();
    });
    card.tableShown = !rows.isEmpty();
    card.rowCount = static_cast<int>(rows.size());
    const qsizetype shown = state.showAllPlayers ? rows.size() : std::min<qsizetype>(rows.size(), PlayersShown);
    for (qsizetype i = 0; i < shown; ++i) {
        const standings::SeriesStandingRow& row = rows[i];
        const bool hasPoints = !row.pointsByStage.isEmpty();
        // Being eligible is not enough for a rank; without points from any stage the row shows a
        // dash and cannot be the leader.
        const bool ranked = row.eligible && hasPoints;
        StandingRowView view;
        view.entrantId = row.entrantId;
        view.federation = row.player.federation;
        view.rankText = ranked ? twoDigitNumber(row.rank) : QStringLiteral("—");
        // Each row with rank 1 is marked, so a shared first place gives more than one leader.
        view.leader = ranked && row.rank == 1;
        view.name = row.player.name;
        QString stateText;
        // An ineligible row says why it has no rank: while the scoring is unconfirmed it is
        // "Provisional", afterwards "Not yet eligible".
        if (!row.eligible) {
            stateText = series.scoringConfirmed ? QStringLiteral("Not yet eligible") : QStringLiteral("Provisional");
        } else {
            stateText = counted(static_cast<int>(row.countedStages.size()), QStringLiteral(" counted"));
        }
        // The first number is the stages that gave points, the second those that count towards the
        // total: "4 stages · 3 counted" when one result was left out.
        view.detail = counted(static_cast<int>(row.pointsByStage.size()), QStringLiteral(" stages · ")) + stateText;
        // Totals stay hidden behind a dash until the scoring is confirmed, even though they have
        // been computed by then.
        view.points = !series.scoringConfirmed || !hasPoints ? QStringLiteral("—") : core::formatPoints(row.total);
        // A row can be opened only if the library knows the entrant; others are still listed with
        // the name from the standings.
        view.opensPlayer = library.contains(row.entrantId);
        card.rows.append(view);
    }
    if (rows.size() > PlayersShown) {
        card.playersToggleText = state.showAllPlayers
                                     ? QStringLiteral("Show fewer players")
                                     : QStringLiteral("View all ") + counted(card.rowCount, QStringLiteral(" players"));
    }
    return card;
}

EntrantsCardView entrantsCard(const core::Series& series,
                              const SeriesDashboardState& state,
                              const QHash<QString, const core::DirectoryPlayer*>& records)
{
    EntrantsCardView card;
    card.title = QStringLiteral("Entrants · ") + QString::number(series.playerIds.size());
    card.addShown = !series.finished;
    card.addEnabled = !state.busy;
    card.listShown = !series.playerIds.isEmpty();
    // Ids without a player record get no row, while the title counts every id: with 10 ids and 9
    // records it reads "Entrants · 10" above 9 rows.
    for (const QString& id : series.playerIds) {
        if (const core::DirectoryPlayer* record = records.value(id)) {
            card.entrants.append(EntrantRowView{id, record->player().name, record->player().federation});
        }
    }
    return card;
}

DetailsCardView detailsCard(const core::Series& series,
                            const SeriesProgress& progress,
                            const QList<core::Tournament>& tournaments,
                            const QHash<QString, const core::DirectoryPlayer*>& records)
{
    DetailsCardView card;
    card.description = series.description;
    // The rule line has no closing full stop, so the added text begins with one.
    card.scoring = seriesRuleLine(series) + QStringLiteral(". Equal totals share a rank.");
    if (series.minimumEvents >= 1) {
        card.scoring += QStringLiteral(" Ranking requires ") + QString::number(series.minimumEvents)
                        + QStringLiteral(" completed stages.");
    }
    const QList<core::Tournament>& stages = progress.stageTournaments();
    // A failure becomes a line of its own, after any lines already appended, and the rest of the
    // card is still filled.
    try {
        for (const SeriesFinanceSums& sums : seriesFinanceSums(stages)) {
            card.financeLines.append(seriesFinanceLine(sums));
        }
    } catch (const std::exception& error) {
        card.financeLines.append(store::userErrorMessage(error));
    }
    // The hint appears when no stage has operations data, and also when there are no stages.
    card.financeHint = std::none_of(
        stages.cbegin(), stages.cend(), [](const core::Tournament& stage) { return stage.operations.has_value(); });
    card.milestonesShown = series.milestoneEvents > 0;
    if (card.milestonesShown) {
        card.milestonesText =
            QString::number(series.milestoneEvents)
            + QStringLiteral(
                " completed stages · same-day finishes share a rank; confirm tied awards with the organizer.");
        // Unlike the entrants list, an entry whose player has no record keeps its row under a
        // substitute name, so no rank drops out of the list.
        for (const MilestoneEntry& entry : seriesMilestonePlayers(series, tournaments)) {
            const core::DirectoryPlayer* record = records.value(entry.playerId);
            card.milestones.append(
                MilestoneRowView{record != nullptr ? record->player().name : QStringLiteral("Player unavailable"),
                                 entry.endDate,
                                 QStringLiteral("#") + QString::number(entry.rank)});
        }
    }
    return card;
}

} // namespace

// Pads to at least two digits and never shortens: 3 gives "03", 12 gives "12" and 100 gives "100".
QString twoDigitNumber(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Shared by the standings and details cards so that both word the rule alike. A bestResults of 4
// ends the line with "Best 4 results"; zero or less means that all results count.
QString seriesRuleLine(const core::Series& series)
{
    QString line = core::seriesScoringLabel(series.scoring) + QStringLiteral(" · ");
    line += series.bestResults > 0
                ? QStringLiteral("Best ") + QString::number(series.bestResults) + QStringLiteral(" results")
                : QStringLiteral("All results");
    return line;
}

SeriesDashboardView buildSeriesDashboard(const QString& seriesId,
                                         const SeriesDashboardState& state,
                                         const QList<core::Series>& seriesList,
                                         const QList<core::Tournament>& tournaments,
                                         const QList<core::DirectoryPlayer>& libraryPlayers)
{
    SeriesDashboardView view;
    const auto found = std::find_if(seriesList.cbegin(), seriesList.cend(), [&seriesId](const core::Series& series) {
        return series.id == seriesId;
    });
    // Callers must test deleted first: apart from the title, the rest of this view keeps its
    // default values.
    if (found == seriesList.cend()) {
        view.deleted = true;
        view.title = QStringLiteral("Series");
        return view;
    }
    const core::Series& series = *found;
    const SeriesProgress progress(series, tournaments);
    // The index holds pointers into the caller's list and lives only for this call; the card
    // builders take names and federations from it, not the pointers. Should an id occur twice, the
    // later record wins.
    QHash<QString, const core::DirectoryPlayer*> records;
    records.reserve(libraryPlayers.size());
    for (const core::DirectoryPlayer& record : libraryPlayers) {
        records.insert(record.id(), &record);
    }

    view.title = series.name;
    view.subtitle = series.finished ? QStringLiteral("Completed series") : QStringLiteral("Tournament series");
    view.editShown = !series.finished;
    view.headerActionsEnabled = !state.busy;
    view.errorText = state.errorText;
    view.progress = progressCard(series, progress);
    view.calendar = calendarCard(series, progress, state, seriesList, tournaments);
    view.standings = standingsCard(series, state, tournaments, playerLibraryOf(libraryPlayers));
    view.entrants = entrantsCard(series, state, records);
    view.details = detailsCard(series, progress, tournaments, records);
    const bool complete = progress.allStagesComplete();
    view.completeLabel = series.finished ? QStringLiteral("Reopen series") : QStringLiteral("Complete series");
    view.completeIcon = series.finished ? QStringLiteral("lock_open") : QStringLiteral("task_alt");
    // Reopening needs nothing but an idle page, while completing also requires all stages to be
    // complete. The hint below ignores the busy state, so it does not flicker while a change runs.
    view.completeEnabled = !state.busy && (series.finished || complete);
    view.completeHint = !series.finished && !complete;
    return view;
}

// Both limits must hold. At 1000 wide, a scale of 1.4 gives 19.6 and keeps the cards side by side;
// 1.5 gives 21 and stacks them.
bool dashboardCardsSideBySide(qreal width, qreal textScale)
{
    return width >= 880 && 14 * textScale <= 20;
}

// The height grows with the text but does not fall below 62: scale 1 gives 60 and is raised to 62,
// scale 1.5 gives 21 + 46 = 67.
int stageStripHeight(qreal textScale)
{
    return std::max(62, qRound(14 * textScale) + 46);
}

qreal stageSlotWidth(qreal availableWidth, int slotCount)
{
    // Guards the division below; an empty strip gets the largest slot width.
    if (slotCount <= 0) {
        return 76;
    }
    // For 600 in width, 10 slots get 60 each and 4 slots are capped at 76. With 20 slots the share
    // of 30 is raised to 48, so the slots together need 960, more than is available.
    return std::clamp(availableWidth / slotCount, qreal(48), qreal(76));
}

} // namespace bv::series
