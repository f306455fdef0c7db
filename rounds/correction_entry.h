#pragma once

#include "core/json.h"
#include "core/result_correction.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace bv::core {
struct Tournament;
}

namespace bv::store {
class WorkspaceController;
}

namespace bv::rounds {

// Records an audited correction of a published result as a stored edit (the protocol of result
// entry): refused with StateError("The tournament changed. Reopen the result and review the
// correction.") when the stored tournament no longer equals the screen copy, and with the checks of
// the correction itself; the actor is the signed-in account's user name, else "Local organizer".
// before and after are the board's JSON in an individual tournament, the match's in a team one.
QFuture<void> recordResultCorrection(store::WorkspaceController& controller,
                                     const core::Tournament& screen,
                                     const core::Json& before,
                                     const QString& reason,
                                     const core::Json& after,
                                     const QDateTime& reportedAt,
                                     qint64 round,
                                     core::CorrectionTiming timing);

// The reported-time field's text as a local date-time: "YYYY-MM-DD HH:MM" or with a "T" in place of
// the blank. A date or time that would roll over to another (2026-02-30, 24:00) gives none.
std::optional<QDateTime> parseReportedDateTime(const QString& text);

// The field's starting text: the given local time as "YYYY-MM-DD HH:MM".
QString defaultReportedText(const QDateTime& now = QDateTime::currentDateTime());

// The timing the correction dialog starts with: rating-only in its rating-only mode; within the
// deadline for a round robin, and for the last round of a Swiss tournament that is not finished;
// otherwise none, so that the organizer must choose.
std::optional<core::CorrectionTiming>
defaultCorrectionTiming(const core::Tournament& tournament, qint64 round, bool ratingOnlyMode);

// What the correction dialog hands its owner after every change.
struct CorrectionReport
{
    QString reason;
    // None while the reported-time text is not a valid local date-time.
    std::optional<QDateTime> reportedAt;
    std::optional<core::CorrectionTiming> timing;
};

// The input state of the correction dialog: the reason (starting as "Recording error"), the
// reported-time text (starting at defaultReportedText) and the timing (starting at
// defaultCorrectionTiming). Every change sends the whole report to the owner; the dialog also sends
// it once after its first frame (submit()).
class CorrectionReportInput final
{
public:
    using Owner = std::function<void(const CorrectionReport&)>;

    CorrectionReportInput(QString reportedText, std::optional<core::CorrectionTiming> timing, Owner owner);

    const QString& reason() const { return m_reason; }
    const QString& reportedText() const { return m_reportedText; }
    const std::optional<core::CorrectionTiming>& timing() const { return m_timing; }
    // Whether the field still holds its starting text (reported now) rather than an earlier time.
    bool isReportedNow() const { return m_reportedText == m_initialReportedText; }
    // False while the reported-time text cannot be read; the field is then marked invalid.
    bool isReportedTextValid() const { return parseReportedDateTime(m_reportedText).has_value(); }

    void setReason(const QString& reason);
    void setReportedText(const QString& text);
    void setTiming(std::optional<core::CorrectionTiming> timing);
    // Sends the current report to the owner.
    void submit() const;
    CorrectionReport report() const;

private:
    // What most late corrections are: a result written down wrongly.
    QString m_reason = QStringLiteral("Recording error");
    QString m_initialReportedText;
    QString m_reportedText;
    std::optional<core::CorrectionTiming> m_timing;
    Owner m_owner;
};

} // namespace bv::rounds
