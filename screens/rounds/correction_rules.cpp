/*
 * Answers the questions of the correction page from its arguments alone, without keeping state
 * between calls. Rounds count from 1 and the size of tournament.rounds is the number of the last
 * one, so "round < size" means an earlier round wherever it appears. A CorrectionTiming is the
 * link between the functions: correctionTimingOptions offers the values, and the impact text, the
 * deadline confirmation and the save check take one as input. The history functions turn stored
 * corrections into display text.
 */
#include "screens/rounds/correction_rules.h"

#include "core/result_corrections.h"
#include "core/tournament_validation.h"
#include "core/utc_time.h"
#include "screens/rounds/result_labels.h"

namespace bv::screens {

using core::CorrectionTiming;

bool correctionQuestionShown(const core::Tournament& tournament, qint64 round, bool ratingOnlyRecorded)
{
    // With 5 rounds, round 3 is earlier and counts at once; round 5 counts only when the
    // tournament is finished.
    const bool later = round < tournament.rounds.size();
    return core::isSwissSystem(tournament) && !ratingOnlyRecorded && (later || tournament.finished);
}

QList<TimingOption> correctionTimingOptions(const core::Tournament& tournament, qint64 round)
{
    if (round < tournament.rounds.size()) {
        const qint64 next = round + 1;
        return {
            {CorrectionTiming::withinDeadline,
             QStringLiteral("Before round %1 was paired").arg(next),
             QStringLiteral("Within the announced correction deadline.")},
            {CorrectionTiming::beforeNextRoundEnd,
             QStringLiteral("Before round %1 ended").arg(next),
             QStringLiteral("That round had already been paired.")},
            {CorrectionTiming::ratingOnly,
             QStringLiteral("After round %1 ended").arg(next),
             QStringLiteral("Correct the rating report only.")},
        };
    }
    // The last round has no following round to name, so the middle answer drops out. Whether the
    // tournament is finished is not checked here but in correctionQuestionShown.
    return {
        {CorrectionTiming::withinDeadline,
         QStringLiteral("Within the announced deadline"),
         QStringLiteral("Or before results were published.")},
        {CorrectionTiming::ratingOnly,
         QStringLiteral("After the correction deadline"),
         QStringLiteral("Correct the rating report only.")},
    };
}

QString correctionImpactText(const core::Tournament& tournament, qint64 round, CorrectionTiming timing)
{
    const qint64 count = tournament.rounds.size();
    if (timing == CorrectionTiming::ratingOnly) {
        return QStringLiteral("Only the rating report will change after the tournament ends. Standings and pairings "
                              "stay unchanged.");
    }
    // This has to come before the "round < count" test, which a round followed by a draft also
    // passes. The draft is the last round, so count is its number: correcting round 2 of 3 names
    // round 3.
    if (core::correctionDiscardsDraftRound(tournament, round, timing)) {
        return QStringLiteral("Standings will update. The round %1 draft will be removed; create a new preview before "
                              "publishing.")
            .arg(count);
    }
    if (round < count) {
        return QStringLiteral(
            "Standings will update. Existing pairings stay unchanged. The next new pairing will use the corrected "
            "result.");
    }
    // From here on the corrected round is the last one, and only the finished flag decides between
    // the two remaining texts.
    if (!tournament.finished) {
        return QStringLiteral("Standings will update. No existing pairings will change.");
    }
    return QStringLiteral("Final standings will update. Create new reports and update any shared results.");
}

bool deadlineConfirmationShown(const core::Tournament& tournament, CorrectionTiming timing)
{
    return core::isSwissSystem(tournament) && timing == CorrectionTiming::withinDeadline;
}

bool clearResultOffered(const core::Tournament& tournament, qint64 round, bool teamBoard, bool ratingOnlyRecorded)
{
    return !teamBoard && round == tournament.rounds.size() && !tournament.finished && !ratingOnlyRecorded;
}

bool correctionSaveEnabled(bool saving,
                           core::GameResult before,
                           core::GameResult chosen,
                           std::optional<CorrectionTiming> timing,
                           const QString& reason,
                           const std::optional<QDateTime>& reportedAt)
{
    // Blank means empty after trimming, so a reason of two spaces keeps saving disabled. The
    // reported time only has to be present; its value is not compared with anything.
    return !saving && chosen != before && timing.has_value() && !reason.trimmed().isEmpty() && reportedAt.has_value();
}

QString reportedBlockTitle(bool reportedNow)
{
    return reportedNow ? QStringLiteral("Reported now · Change time")
                       : QStringLiteral("Reported earlier · Change time");
}

QList<CorrectionHistoryEntry>
correctionHistoryEntries(const core::Tournament& tournament, qint64 round, qint64 boardKey)
{
    QList<CorrectionHistoryEntry> entries;
    for (const core::ResultCorrection& correction : tournament.resultCorrections) {
        // Both must match: the same board key turns up again in other rounds.
        if (correction.round != round || core::correctionBoardKey(correction) != boardKey) {
            continue;
        }
        CorrectionHistoryEntry entry;
        entry.title =
            resultSnapshotLabel(correction.before) + QStringLiteral(" → ") + resultSnapshotLabel(correction.after);
        // The line break separates the reason from the actor and time, and the time is that of
        // recording, not of reporting.
        entry.subtitle = correction.reason + u'\n' + correction.actor + QStringLiteral(" · ")
                         + localMinuteText(correction.recordedAt);
        if (correction.timing == CorrectionTiming::ratingOnly) {
            entry.subtitle += QStringLiteral("\nRating report only");
        }
        entries.append(entry);
    }
    return entries;
}

QString localMinuteText(const QString& utcText)
{
    const std::optional<core::UtcTime> time = core::UtcTime::parse(utcText);
    if (!time) {
        // A text of 16 characters or fewer comes back whole; only a longer one is cut.
        return utcText.left(16);
    }
    // The milliseconds count from the epoch in UTC, so the value is built as UTC first and then
    // converted; the result depends on the time zone of the machine.
    return QDateTime::fromMSecsSinceEpoch(time->milliseconds(), Qt::UTC)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace bv::screens
