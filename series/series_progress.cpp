/*
 * Works out the state of a series from its stage list and the available tournaments. The
 * SeriesProgress constructor does the ordering and the planned, missing and to-schedule figures
 * once; the counting methods then walk the sorted copy on each call, sharing the state predicates
 * defined here. The milestone list is a separate pass that orders stages by end date instead of
 * start date, and the date functions turn stored text into display text.
 */
#include "series/series_progress.h"

#include "core/date_parsing.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace bv::series {
namespace {

// Positions are passed in so that the constructor can look them up in a hash while
// compareSeriesStages searches the list. Two undated stages fall through to the position, as do
// two with equal start dates.
bool stageLess(const core::Tournament& a, const core::Tournament& b, qsizetype positionA, qsizetype positionB)
{
    const bool datedA = !a.startDate.isEmpty();
    const bool datedB = !b.startDate.isEmpty();
    if (datedA != datedB) {
        return datedA;
    }
    if (datedA && a.startDate != b.startDate) {
        return a.startDate < b.startDate;
    }
    return positionA < positionB;
}

// Built once before sorting, so that each comparison costs two hash lookups rather than two
// searches through the id list.
QHash<QString, qsizetype> stagePositions(const core::Series& series)
{
    QHash<QString, qsizetype> positions;
    positions.reserve(series.tournamentIds.size());
    for (qsizetype i = 0; i < series.tournamentIds.size(); ++i) {
        positions.insert(series.tournamentIds[i], i);
    }
    return positions;
}

} // namespace

// Any round is enough, published or not; finishing a stage overrides its rounds.
bool isStageInProgress(const core::Tournament& stage)
{
    return !stage.finished && hasStageRound(stage);
}

bool isUpcomingStage(const core::Tournament& stage)
{
    return !stage.finished && !hasStageRound(stage);
}

bool isUnfinishedStage(const core::Tournament& stage)
{
    return !stage.finished;
}

bool hasStageRound(const core::Tournament& stage)
{
    return !stage.rounds.isEmpty();
}

int publishedRoundCount(const core::Tournament& stage)
{
    return static_cast<int>(std::count_if(
        stage.rounds.cbegin(), stage.rounds.cend(), [](const core::Round& round) { return round.published; }));
}

// A stage that is not in the series gets position -1 from indexOf and so comes before listed
// stages of the same date.
bool compareSeriesStages(const core::Series& series, const core::Tournament& a, const core::Tournament& b)
{
    return stageLess(a, b, series.tournamentIds.indexOf(a.id), series.tournamentIds.indexOf(b.id));
}

SeriesProgress::SeriesProgress(const core::Series& series, const QList<core::Tournament>& tournaments)
{
    m_stageTournaments = core::listSeriesStageTournaments(series, tournaments);
    const QHash<QString, qsizetype> positions = stagePositions(series);
    std::stable_sort(m_stageTournaments.begin(),
                     m_stageTournaments.end(),
                     [&positions](const core::Tournament& a, const core::Tournament& b) {
                         return stageLess(a, b, positions.value(a.id), positions.value(b.id));
                     });
    const int stageIds = static_cast<int>(series.tournamentIds.size());
    // The planned count is clamped to 0..1048576 before it is narrowed, so a huge stored value
    // cannot wrap when cast to int. Taking the larger of the two keeps the subtraction at the end
    // from going negative: 8 planned with 3 ids leaves 5 to schedule, 2 planned with 5 ids gives 5
    // and 0.
    m_plannedStageCount = std::max(static_cast<int>(std::clamp<qint64>(series.plannedEvents, 0, 1 << 20)), stageIds);
    QSet<QString> present;
    for (const core::Tournament& stage : m_stageTournaments) {
        present.insert(stage.id);
    }
    for (const QString& id : series.tournamentIds) {
        if (!present.contains(id)) {
            m_missingStageIds.append(id);
        }
    }
    m_stagesToSchedule = m_plannedStageCount - stageIds;
}

int SeriesProgress::completedStageCount() const
{
    return static_cast<int>(std::count_if(m_stageTournaments.cbegin(),
                                          m_stageTournaments.cend(),
                                          [](const core::Tournament& stage) { return stage.finished; }));
}

int SeriesProgress::inProgressStageCount() const
{
    return static_cast<int>(std::count_if(m_stageTournaments.cbegin(), m_stageTournaments.cend(), isStageInProgress));
}

int SeriesProgress::upcomingStageCount() const
{
    return static_cast<int>(std::count_if(m_stageTournaments.cbegin(), m_stageTournaments.cend(), isUpcomingStage));
}

double SeriesProgress::completedStageFraction() const
{
    // Guards the division; with 8 planned and 2 finished the result is 0.25.
    if (m_plannedStageCount == 0) {
        return 0.0;
    }
    return static_cast<double>(completedStageCount()) / m_plannedStageCount;
}

// Two passes are needed because a running stage wins over an upcoming one that starts earlier. The
// pointer refers to an element of m_stageTournaments, so it must not be used after this object is
// gone.
const core::Tournament* SeriesProgress::currentSeriesStage() const
{
    for (const core::Tournament& stage : m_stageTournaments) {
        if (isStageInProgress(stage)) {
            return &stage;
        }
    }
    for (const core::Tournament& stage : m_stageTournaments) {
        if (isUnfinishedStage(stage)) {
            return &stage;
        }
    }
    return nullptr;
}

bool SeriesProgress::allStagesComplete() const
{
    // all_of is true for an empty list, hence the separate check for at least one stage.
    return !m_stageTournaments.isEmpty() && m_missingStageIds.isEmpty()
           && std::all_of(m_stageTournaments.cbegin(), m_stageTournaments.cend(), [](const core::Tournament& stage) {
                  return stage.finished;
              });
}

QList<MilestoneEntry> seriesMilestonePlayers(const core::Series& series, const QList<core::Tournament>& tournaments)
{
    QList<MilestoneEntry> entries;
    if (series.milestoneEvents <= 0) {
        return entries;
    }
    QList<core::Tournament> stages;
    for (const core::Tournament& stage : core::listSeriesStageTournaments(series, tournaments)) {
        if (stage.finished && !stage.endDate.isEmpty()) {
            stages.append(stage);
        }
    }
    // The sort is stable so that stages ending on one day keep the order in which they were
    // listed.
    std::stable_sort(stages.begin(), stages.end(), [](const core::Tournament& a, const core::Tournament& b) {
        return a.endDate < b.endDate;
    });
    QHash<QString, qint64> attended;
    for (const core::Tournament& stage : stages) {
        for (const core::TournamentPlayer& player : stage.players) {
            // Entrants without a library id cannot be followed from stage to stage, and counting
            // them would pool them all under the empty key.
            if (player.directoryId.isEmpty()) {
                continue;
            }
            const bool tookPart =
                std::any_of(stage.rounds.cbegin(), stage.rounds.cend(), [&](const core::Round& round) {
                    return core::roundCountsForPlayer(player, round);
                });
            if (!tookPart) {
                continue;
            }
            qint64& count = attended[player.directoryId];
            ++count;
            // Testing for equality rather than "at least" lists a player once, at the stage where
            // the count arrives at the milestone.
            if (count == series.milestoneEvents) {
                entries.append(MilestoneEntry{stage.endDate, player.directoryId, 1});
            }
        }
    }
    // Three entries on one date and a fourth on a later one get ranks 1, 1, 1 and 4.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Entries are in end-date order, so the first of a date is the one just after the last
        // entry of an earlier date.
        entries[i].rank =
            i > 0 && entries[i - 1].endDate == entries[i].endDate ? entries[i - 1].rank : static_cast<int>(i) + 1;
    }
    return entries;
}

QString formatStageDate(const QString& date)
{
    if (date.isEmpty()) {
        return QStringLiteral("Date not set");
    }
    const std::optional<QDateTime> parsed = core::tryParseDateTime(date);
    if (!parsed || !parsed->isValid()) {
        return QStringLiteral("Date not set");
    }
    // The locale is fixed to English so that month names do not change with the system language.
    return QLocale(QLocale::English).toString(parsed->date(), QStringLiteral("d MMM yyyy"));
}

QString stageDateLine(const core::Tournament& stage)
{
    QString line = formatStageDate(stage.startDate);
    // The dates are compared as stored text, so a one-day stage shows its date once.
    if (!stage.endDate.isEmpty() && stage.endDate != stage.startDate) {
        line += QStringLiteral(" – ") + formatStageDate(stage.endDate);
    }
    if (!stage.city.isEmpty()) {
        line += QStringLiteral(" · ") + stage.city;
    }
    return line;
}

} // namespace bv::series
