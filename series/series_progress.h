#pragma once

// How far a series has come, computed afresh from the series and the workspace's tournaments on
// every build of its dashboard: the stage tournaments in date order, the planned stage slots, the
// stage ids whose tournament is not on this computer, the counts by stage state and the current
// stage; also the attendance milestones and the date line of a stage. Pure: nothing is stored.

#include "core/series.h"
#include "core/tournament.h"

#include <QList>
#include <QString>

#include <optional>

namespace bv::series {

// Every stage tournament is in exactly one state: completed (finished), in progress (not finished,
// with a round) or upcoming (not finished, without a round).
bool isStageInProgress(const core::Tournament& stage);
bool isUpcomingStage(const core::Tournament& stage);
bool isUnfinishedStage(const core::Tournament& stage);

// The stage order: a dated stage before an undated one, start dates ascending (as text, which is
// chronological for "YYYY-MM-DD"), then the order in which the stages were added. Total.
bool compareSeriesStages(const core::Series& series, const core::Tournament& a, const core::Tournament& b);

class SeriesProgress
{
public:
    SeriesProgress(const core::Series& series, const QList<core::Tournament>& tournaments);

    // The non-demo tournaments of the stage ids, in stage order.
    const QList<core::Tournament>& stageTournaments() const { return m_stageTournaments; }
    // The larger of the planned count and the number of stage ids.
    int plannedStageCount() const { return m_plannedStageCount; }
    // Stage ids without a stage tournament (deleted here, a sample, or not synchronized yet), in
    // the order they were added.
    const QStringList& missingStageIds() const { return m_missingStageIds; }
    // Planned stages not created yet; never negative.
    int stagesToSchedule() const { return m_stagesToSchedule; }

    int completedStageCount() const;
    int inProgressStageCount() const;
    int upcomingStageCount() const;
    // Completed over planned, 0 when nothing is planned.
    double completedStageFraction() const;
    // The first stage in progress, else the first unfinished stage, else none.
    const core::Tournament* currentSeriesStage() const;
    // At least one stage tournament, no missing stage id and every stage finished.
    bool allStagesComplete() const;

private:
    QList<core::Tournament> m_stageTournaments;
    int m_plannedStageCount = 0;
    QStringList m_missingStageIds;
    int m_stagesToSchedule = 0;
};

// A player who reached the attendance milestone: the stored end date of the stage where it was
// reached, the library id and the rank (shared by players who reached it on the same day).
struct MilestoneEntry
{
    QString endDate;
    QString playerId;
    int rank = 1;

    friend bool operator==(const MilestoneEntry&, const MilestoneEntry&) = default;
};

// The players who took part in the series' milestone number of finished, dated stages, in the order
// they reached it (stages by end date, then stage order; players in entry order). Entries of one end
// date share the rank of the first of them, and the next rank skips accordingly: 1, 1, 3. Empty
// while the milestone is off.
QList<MilestoneEntry> seriesMilestonePlayers(const core::Series& series, const QList<core::Tournament>& tournaments);

// "7 Sep 2025"; "Date not set" for an empty or unreadable text.
QString formatStageDate(const QString& date);
// The start date, " – " and the end date when it differs, then " · " and the city when set.
QString stageDateLine(const core::Tournament& stage);

// Whether the tournament has a round of play.
bool hasStageRound(const core::Tournament& stage);
// The rounds of the tournament that are published.
int publishedRoundCount(const core::Tournament& stage);

} // namespace bv::series
