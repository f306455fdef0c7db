#pragma once

#include <QStringList>

namespace bv::core {

struct Tournament;

// The group names of an event being split, trimmed. Throws StateError("Enter between 2 and 64 unique
// group names.") for fewer than 2 or more than 64 names, an empty name, or two names that differ only
// in letter case.
QStringList normalizeGroupNames(const QStringList& names);

// Groups can only be configured on a stand-alone tournament that has not started, and only while
// the listed version (the one the organizer looked at) has not started either. Throws
// StateError("Configure groups before starting the tournament.") otherwise.
void checkGroupConfigurationAllowed(const Tournament& tournament, const Tournament& listed);

} // namespace bv::core
