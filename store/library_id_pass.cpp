/*
 * Saves again each tournament that has a player without a library id, because the save is what
 * fills the ids in. Every tournament gets a transaction of its own, so one that is refused is
 * logged and reported while the others are still stored.
 */
#include "store/library_id_pass.h"

#include "core/errors.h"
#include "core/tournament.h"
#include "store/workspace_repository.h"

#include <QLoggingCategory>

#include <algorithm>

namespace bv::store {

namespace {
Q_LOGGING_CATEGORY(lcLibraryIds, "bv.store")
}

LibraryIdPassResult assignMissingLibraryIds(const WorkspaceRepository& repository,
                                            const QList<core::Tournament>& tournaments)
{
    LibraryIdPassResult result;
    for (const auto& listed : tournaments) {
        if (listed.demo) {
            continue;
        }
        // A tournament without players has none missing and is skipped, so a second pass over
        // completed documents writes nothing.
        const bool missing = std::any_of(listed.players.cbegin(), listed.players.cend(), [](const auto& player) {
            return player.directoryId.isEmpty();
        });
        if (!missing) {
            continue;
        }
        // The save writes library ids into its argument; the listed document stays as it was read.
        core::Tournament tournament = listed;
        QString refusal;
        try {
            repository.database().transaction([&](Transaction& t) { repository.saveTournament(t, tournament); });
            result.wrote = true;
            continue;
        } catch (const core::FormatError& error) {
            // Only format and state errors count as refusals; another error ends the pass, and
            // tournaments saved before it stay stored.
            refusal = error.message();
        } catch (const core::StateError& error) {
            refusal = error.message();
        }
        qCWarning(lcLibraryIds) << "Left tournament" << listed.id << "unchanged:" << refusal;
        result.unsaved.append({listed.id, listed.displayName(), refusal});
    }
    return result;
}

} // namespace bv::store
