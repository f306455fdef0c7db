#include "core/group_names.h"

#include "core/errors.h"
#include "core/tournament.h"

#include <QSet>

namespace bv::core {

namespace {

constexpr qsizetype MinGroups = 2;
constexpr qsizetype MaxGroups = 64;

} // namespace

QStringList normalizeGroupNames(const QStringList& names)
{
    const StateError refusal(QStringLiteral("Enter between 2 and 64 unique group names."));
    if (names.size() < MinGroups || names.size() > MaxGroups) {
        throw refusal;
    }
    QStringList trimmed;
    QSet<QString> seen;
    for (const QString& name : names) {
        QString text = name.trimmed();
        if (text.isEmpty()) {
            throw refusal;
        }
        const QString folded = text.toCaseFolded();
        if (seen.contains(folded)) {
            throw refusal;
        }
        seen.insert(folded);
        trimmed.append(std::move(text));
    }
    return trimmed;
}

void checkGroupConfigurationAllowed(const Tournament& tournament, const Tournament& listed)
{
    const bool allowed = !tournament.demo && tournament.eventId.isEmpty() && tournament.rounds.empty()
                         && listed.rounds.empty() && listed.eventId.isEmpty();
    if (!allowed) {
        throw StateError(QStringLiteral("Configure groups before starting the tournament."));
    }
}

} // namespace bv::core
