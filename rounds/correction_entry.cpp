/*
 * Enters a correction of a game result into the stored tournament and prepares the input for it.
 * CorrectionReportInput holds the reason, the reported time as typed and the timing, and passes a
 * fresh report to its owner after every change. The time text is parsed strictly, and a default
 * timing is offered only where the situation settles it. The correction itself runs as a queued
 * edit that first checks that the stored tournament still equals the one on screen.
 */
#include "rounds/correction_entry.h"

#include "core/errors.h"
#include "core/result_corrections.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "core/utc_time.h"
#include "rounds/stored_edit.h"
#include "store/account_session.h"
#include "store/workspace_controller.h"

#include <QRegularExpression>

#include <utility>

namespace bv::rounds {

QFuture<void> recordResultCorrection(store::WorkspaceController& controller,
                                     const core::Tournament& screen,
                                     const core::Json& before,
                                     const QString& reason,
                                     const core::Json& after,
                                     const QDateTime& reportedAt,
                                     qint64 round,
                                     core::CorrectionTiming timing)
{
    const core::UtcTime reported = core::UtcTime::fromMilliseconds(reportedAt.toMSecsSinceEpoch());
    return queueStoredTournamentEdit(
        controller,
        screen.id,
        [&controller, screen, before, reason, after, reported, round, timing](core::Tournament& stored) {
            if (!core::tournamentsEqual(stored, screen)) {
                throw core::StateError(
                    QStringLiteral("The tournament changed. Reopen the result and review the correction."));
            }
            const store::AccountSession& session = controller.session();
            // Both a missing sign-in and an account without a user name lead to the fallback, so
            // the actor is never empty.
            const QString actor = session.isSignedIn() && !session.userName().isEmpty()
                                      ? session.userName()
                                      : QStringLiteral("Local organizer");
            core::applyResultCorrection(
                stored, round, before, after, reason, actor, reported, timing, controller.clock().now());
            return true;
        });
}

std::optional<QDateTime> parseReportedDateTime(const QString& text)
{
    static const QRegularExpression Form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}$"));
    QString normalised = text.trimmed();
    const qsizetype blank = normalised.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        // Only the first blank becomes the T, so "2025-03-05 13:07" is accepted, while a second
        // blank fails the pattern below.
        normalised[blank] = QLatin1Char('T');
    }
    if (!Form.match(normalised).hasMatch()) {
        return std::nullopt;
    }
    const QDateTime parsed = QDateTime::fromString(normalised, Qt::ISODate);
    // Qt reads 24:00 as the next midnight, and a time inside a daylight-saving gap moves: only a value
    // that writes back as the text that was entered is that text.
    if (!parsed.isValid() || !parsed.toString(Qt::ISODate).startsWith(normalised)) {
        // "2025-03-05T24:00" is written back as "2025-03-06T00:00:00", which does not begin with
        // the entered text. Comparing the beginning is enough because the written form adds
        // seconds.
        return std::nullopt;
    }
    return parsed;
}

QString defaultReportedText(const QDateTime& now)
{
    // The first 16 characters are the date and time up to the minute, as in "2025-03-05 13:07", a
    // form that parseReportedDateTime reads.
    return now.toString(Qt::ISODate).left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
}

std::optional<core::CorrectionTiming>
defaultCorrectionTiming(const core::Tournament& tournament, qint64 round, bool ratingOnlyMode)
{
    // Comes first because rating-only mode decides the timing whatever the system or the round.
    if (ratingOnlyMode) {
        return core::CorrectionTiming::ratingOnly;
    }
    if (!core::isSwissSystem(tournament)) {
        return core::CorrectionTiming::withinDeadline;
    }
    // Rounds count from 1, so with five rounds the number 5 is the latest. An earlier round or a
    // finished Swiss tournament gets no default, and the choice stays open.
    if (round == tournament.rounds.size() && !tournament.finished) {
        return core::CorrectionTiming::withinDeadline;
    }
    return std::nullopt;
}

// The initial text is copied before the parameter is moved from. Members are initialised in the
// order the class declares them, so m_initialReportedText must stay declared before
// m_reportedText.
CorrectionReportInput::CorrectionReportInput(QString reportedText,
                                             std::optional<core::CorrectionTiming> timing,
                                             Owner owner)
    : m_initialReportedText(reportedText)
    , m_reportedText(std::move(reportedText))
    , m_timing(timing)
    , m_owner(std::move(owner))
{
}

void CorrectionReportInput::setReason(const QString& reason)
{
    m_reason = reason;
    submit();
}

void CorrectionReportInput::setReportedText(const QString& text)
{
    m_reportedText = text;
    submit();
}

void CorrectionReportInput::setTiming(std::optional<core::CorrectionTiming> timing)
{
    m_timing = timing;
    submit();
}

void CorrectionReportInput::submit() const
{
    if (m_owner) {
        m_owner(report());
    }
}

CorrectionReport CorrectionReportInput::report() const
{
    // Text that cannot be read gives a report without a time, while the typed text itself is kept.
    return CorrectionReport{m_reason, parseReportedDateTime(m_reportedText), m_timing};
}

} // namespace bv::rounds
