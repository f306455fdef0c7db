/*
 * Checks schedule texts and moves an edited schedule back into a tournament. The caller takes a
 * copy with scheduleEditCopy, changes it, using setRoundStart for the starts, and hands it to
 * applyRoundSchedule. Until that last call the tournament is untouched, so an edit can simply be
 * dropped.
 */
#include "screens/calendar/round_schedule.h"

#include "core/tournament.h"

#include <QRegularExpression>

namespace bv::screens {

kit::Validation validateTimeZone(const QString& text)
{
    // Only the shape is checked, not whether the zone exists. "Etc/GMT+2" passes, while "GMT+2"
    // does not, since digits and "+" are allowed only after a slash.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_]+(?:/[A-Za-z0-9_+\\-]+)*\\z"));
    const QString trimmed = text.trimmed();
    if (trimmed.size() <= 100 && pattern.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    return QStringLiteral("Use a time zone such as Europe/Budapest.");
}

kit::Validation validateByeLimit(const QString& text, qint64 plannedRounds)
{
    return kit::validateWholeNumber(text, plannedRounds, 0, false);
}

core::EventOperations scheduleEditCopy(const core::Tournament& tournament)
{
    if (!tournament.operations) {
        return core::EventOperations();
    }
    return core::EventOperations::fromJson(tournament.operations->toJson());
}

void setRoundStart(QList<QString>& roundStarts, qsizetype index, const QString& start)
{
    // Setting index 2 in an empty list gives "", "" and the start.
    while (roundStarts.size() <= index) {
        roundStarts.append(QString());
    }
    roundStarts[index] = start;
}

void applyRoundSchedule(const core::EventOperations& edit, core::Tournament& tournament, const core::Clock& clock)
{
    if (!tournament.operations) {
        tournament.operations = core::EventOperations();
    }
    // Fields are copied one by one so that whatever changed in the rest of the record since the
    // copy was taken survives.
    core::EventOperations& record = *tournament.operations;
    record.timeZone = edit.timeZone;
    record.venue = edit.venue;
    record.registrationDeadline = edit.registrationDeadline;
    record.notes = edit.notes;
    record.byeLimit = edit.byeLimit;
    record.halfByeRounds = edit.halfByeRounds;
    record.roundStarts = edit.roundStarts;
    // A cleared start therefore leaves the round's earlier report date in place. For a set one,
    // "2025-03-01T18:00" is cut to "2025-03-01".
    for (qsizetype i = 0; i < edit.roundStarts.size(); ++i) {
        if (edit.roundStarts[i].isEmpty()) {
            continue;
        }
        while (tournament.roundDates.size() <= i) {
            tournament.roundDates.append(QString());
        }
        tournament.roundDates[i] = edit.roundStarts[i].left(10);
    }
    tournament.logActivity(QStringLiteral("Updated round schedule"), QString(), clock);
}

} // namespace bv::screens
