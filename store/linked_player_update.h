#pragma once

#include "core/rating_category.h"

#include <QFuture>
#include <QSet>
#include <QString>

#include <functional>

namespace bv::core {
struct Tournament;
struct TournamentPlayer;
} // namespace bv::core

namespace bv::store {

class WorkspaceController;

// True for a real tournament that has not started: not a demo, not finished, no rounds. Only such
// tournaments take FIDE ratings automatically.
bool isTournamentBeforeFirstRound(const core::Tournament& tournament);

// What one linked-FIDE check found, and how its ratings are applied. The records themselves stay
// with the check; the update only needs to know which FIDE ids came back.
struct LinkedFideCheck
{
    // The session generation when the check started: a sign-out or another account stops the update.
    qint64 generation = 0;
    QSet<QString> fetchedFideIds;
    std::function<bool(const core::Tournament&)> beforeFirstRound = isTournamentBeforeFirstRound;
    // Apply the fetched ratings; each tells whether it changed anything.
    std::function<bool(core::Tournament&)> applyToTournament;
    std::function<bool(core::TournamentPlayer&, const QString& key, core::RatingCategory)> applyToPlayer;
};

// Queues the update of the tournaments that have not started and of the "My players" records with
// the fetched FIDE ratings. Each tournament and each library record is its own transaction, so a
// failure keeps what was saved before it; tournaments in a synchronization conflict are skipped.
// Stops, without a reload, as soon as the session generation differs from the check's. Reloads the
// workspace once at the end when anything changed.
QFuture<void> updateLinkedPlayerRecords(WorkspaceController& controller, LinkedFideCheck check);

} // namespace bv::store
