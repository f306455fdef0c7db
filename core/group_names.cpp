/*
 * Compares, orders and checks group names through one key, the trimmed lower-case name, so
 * duplicates and sorting follow the same rule. It also derives the key of an event and decides
 * whether a tournament may still be split into groups.
 */
#include "core/group_names.h"

#include "core/errors.h"
#include "core/tournament.h"

#include <QSet>

namespace bv::core {

namespace {

constexpr qsizetype MinGroups = 2;

} // namespace

bool isBlankGroupName(const QString& name)
{
    return name.trimmed().isEmpty();
}

QString groupNameKey(const QString& name)
{
    return name.trimmed().toLower();
}

QString eventKey(const Tournament& tournament)
{
    return tournament.eventId.isEmpty() ? tournament.id : tournament.eventId;
}

bool groupOrderLess(const Tournament& a, const Tournament& b)
{
    const QString keyA = groupNameKey(a.groupName);
    const QString keyB = groupNameKey(b.groupName);
    if (keyA != keyB) {
        return keyA < keyB;
    }
    // Reached when the names differ at most in case or outer blanks: "OPEN" then sorts before
    // "Open", and identical names fall back to the id.
    if (a.groupName != b.groupName) {
        return a.groupName < b.groupName;
    }
    return a.id < b.id;
}

QStringList normalizeGroupNames(const QStringList& names)
{
    const StateError refusal(QStringLiteral("Enter between 2 and 64 unique group names."));
    if (names.size() < MinGroups || names.size() > MaxEventGroups) {
        throw refusal;
    }
    QStringList trimmed;
    QSet<QString> seen;
    for (const QString& name : names) {
        if (isBlankGroupName(name)) {
            throw refusal;
        }
        const QString key = groupNameKey(name);
        // The key is compared but the trimmed spelling is returned, so "Open" and " open " clash
        // while accepted names keep their case.
        if (seen.contains(key)) {
            throw refusal;
        }
        seen.insert(key);
        trimmed.append(name.trimmed());
    }
    return trimmed;
}

void checkGroupConfigurationAllowed(const Tournament& tournament, const Tournament* listed)
{
    // A null listed version skips its half of the check.
    const bool allowed = !tournament.demo && tournament.eventId.isEmpty() && tournament.rounds.empty()
                         && (!listed || (listed->rounds.empty() && listed->eventId.isEmpty()));
    if (!allowed) {
        throw StateError(QStringLiteral("Configure groups before starting the tournament."));
    }
}

} // namespace bv::core
