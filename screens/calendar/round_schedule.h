#pragma once

// The schedule of a tournament as plain rules: the venue's time zone check, the copy of the
// organizer record the schedule page edits, a round's start written into the list of starts, and
// the change a save applies to the tournament (the schedule fields of the organizer record, the
// report dates of the scheduled rounds and the activity-log entry). Times are wall-clock texts of
// the venue; nothing converts between time zones.

#include "core/event_operations.h"
#include "core/utc_time.h"
#include "shell/kit/validators.h"

#include <QList>
#include <QString>

namespace bv::core {
struct Tournament;
}

namespace bv::screens {

// "Use a time zone such as Europe/Budapest." unless the trimmed text has at most 100 characters and
// is an area/location name (letters and "_", then "/" parts that may hold digits, "+" and "-").
kit::Validation validateTimeZone(const QString& text);

// "Enter a whole number from 0 to <planned rounds>." unless the text is one.
kit::Validation validateByeLimit(const QString& text, qint64 plannedRounds);

// What the schedule page edits: a copy of the tournament's organizer record through its JSON form,
// or a record with every default (time zone "UTC") when it has none.
core::EventOperations scheduleEditCopy(const core::Tournament& tournament);

// The start of the round at that index (0 for round 1), the list first padded with "" up to it.
void setRoundStart(QList<QString>& roundStarts, qsizetype index, const QString& start);

// The save's change on the working copy of the tournament: an organizer record with the defaults
// when it has none; the time zone, venue, deadline, notes, bye limit, half-bye rounds and round
// starts of the edit copy (fees, registrations and expenses stay); the date of every scheduled
// round in the report dates, padded with "" up to it (unscheduled rounds keep theirs); the entry
// "Updated round schedule". The save's validation of the record then speaks for a bad schedule.
void applyRoundSchedule(const core::EventOperations& edit,
                        core::Tournament& tournament,
                        const core::Clock& clock = core::Clock::system());

} // namespace bv::screens
