#pragma once

// The rules of the result correction page as plain functions: the FIDE timing question (when a
// late result correction is treated under C.04.2, 4.3), the impact texts, which results may be
// chosen, when the correction may be saved, and the history of earlier corrections of a board.

#include "core/game_result.h"
#include "core/result_correction.h"
#include "core/tournament.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace bv::screens {

// One answer to "When was the error reported?".
struct TimingOption
{
    core::CorrectionTiming timing;
    QString title;
    QString explanation;
};

// The question is asked only in a Swiss tournament, when no rating-only correction of the board is
// recorded, and for an earlier round or a finished tournament; otherwise the timing is settled.
bool correctionQuestionShown(const core::Tournament& tournament, qint64 round, bool ratingOnlyRecorded);
// The answers offered: for an earlier round n - 1 the three steps around round n ("Before round n
// was paired", "Before round n ended", "After round n ended"); for the last round of a finished
// tournament only the deadline and the rating-report answers.
QList<TimingOption> correctionTimingOptions(const core::Tournament& tournament, qint64 round);
// What saving will change, by the first rule that applies: rating report only; the draft of the
// next round removed; existing pairings kept for an earlier round; the current round; final
// standings of a finished tournament.
QString correctionImpactText(const core::Tournament& tournament, qint64 round, core::CorrectionTiming timing);
// The confirmation line under the impact text: a Swiss correction within the deadline.
bool deadlineConfirmationShown(const core::Tournament& tournament, core::CorrectionTiming timing);

// "Clear result" (back to pending) is offered only for an individual game of the last round of an
// unfinished tournament whose board has no rating-only correction.
bool clearResultOffered(const core::Tournament& tournament, qint64 round, bool teamBoard, bool ratingOnlyRecorded);
// "Save correction" is enabled when not saving, the chosen result differs from the stored one, a
// timing is set, the reason is not blank and the reported time can be read.
bool correctionSaveEnabled(bool saving,
                           core::GameResult before,
                           core::GameResult chosen,
                           std::optional<core::CorrectionTiming> timing,
                           const QString& reason,
                           const std::optional<QDateTime>& reportedAt);
// The title of the reported-time block.
QString reportedBlockTitle(bool reportedNow);

// One earlier correction of a board: "<before> → <after>" and "<reason>\n<actor> · <local time>",
// with "\nRating report only" for a rating-only correction.
struct CorrectionHistoryEntry
{
    QString title;
    QString subtitle;
};

// The corrections of the round whose board key (the home team of a match, else the board) is the
// given one, in stored order.
QList<CorrectionHistoryEntry>
correctionHistoryEntries(const core::Tournament& tournament, qint64 round, qint64 boardKey);
// A stored UTC time shown in local time as "YYYY-MM-DD HH:MM"; the text itself, cut to 16
// characters, when it cannot be read.
QString localMinuteText(const QString& utcText);

} // namespace bv::screens
