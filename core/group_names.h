#pragma once

// The one rule for the names of an event's groups, used by the wizard's group setup, the group
// operations, the repository's save check and the group backups: a name is compared after trimming,
// ignoring letter case, so " open " and "Open" name the same group.

#include <QList>
#include <QString>
#include <QStringList>

namespace bv::core {

struct Tournament;

// An event has at most this many groups.
inline constexpr int MaxEventGroups = 64;

// Whether the name is empty once trimmed.
bool isBlankGroupName(const QString& name);
// The trimmed name in lower case: two names with equal keys are the same group name.
QString groupNameKey(const QString& name);

// The event a tournament belongs to: its event id, or its own id when it stands alone.
QString eventKey(const Tournament& tournament);

// The order of an event's groups wherever they are listed: by group name ignoring case, then by
// the name itself and by id, so that the order never depends on the order the records came in.
bool groupOrderLess(const Tournament& a, const Tournament& b);

// The group names of an event being split, trimmed. Throws StateError("Enter between 2 and 64 unique
// group names.") for fewer than 2 or more than 64 names, a blank name, or two names with the same key.
QStringList normalizeGroupNames(const QStringList& names);

// Groups can only be configured on a stand-alone tournament that has not started, and only while
// the listed version (the one the organizer looked at, when listed) has not started either. Throws
// StateError("Configure groups before starting the tournament.") otherwise.
void checkGroupConfigurationAllowed(const Tournament& tournament, const Tournament* listed);

} // namespace bv::core
