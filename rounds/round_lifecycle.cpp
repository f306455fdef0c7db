/*
 * Publishes or discards the draft at the end of a tournament, or completes the tournament.
 * applyRoundAction hands the edit to the controller, which runs applyRoundActionEdit on the stored
 * tournament; that function compares it with the screen copy before it changes anything. In a team
 * event the last round exists twice, in the tournament and in the team event, and both lists are
 * changed together. The name functions translate the actions to and from text.
 */
#include "rounds/round_lifecycle.h"

#include "core/errors.h"
#include "core/tournament.h"
#include "store/workspace_controller.h"

namespace bv::rounds {

namespace {

using core::StateError;
using core::Tournament;

const QString RoundConflictMessage = QStringLiteral("Resolve the synchronization conflict before changing the round.");

[[noreturn]] void roundChanged()
{
    throw StateError(QStringLiteral("The tournament changed. Review the current round before continuing."));
}

} // namespace

QString roundActionName(RoundAction action)
{
    switch (action) {
    case RoundAction::publish:
        return QStringLiteral("publish");
    case RoundAction::discard:
        return QStringLiteral("discard");
    case RoundAction::completeTournament:
        return QStringLiteral("completeTournament");
    }
    return {};
}

RoundAction roundActionFromName(const QString& name)
{
    // Searching through roundActionName keeps both directions in agreement. A new action must be
    // added to this list too, or its name is refused as unknown.
    for (const RoundAction action : {RoundAction::publish, RoundAction::discard, RoundAction::completeTournament}) {
        if (roundActionName(action) == name) {
            return action;
        }
    }
    throw core::InvalidArgumentError(QStringLiteral("Unknown round action: ") + name);
}

bool applyRoundActionEdit(
    Tournament& stored, const Tournament& screen, qint64 round, RoundAction action, const core::Clock& clock)
{
    const bool team = stored.teamEvent.has_value();
    // The empty test must stay first, since the later conditions read the last round. Comparing
    // whole tournaments means that a change anywhere, even in the city, refuses the action.
    if (stored.rounds.isEmpty() || stored.rounds.back().number != round || stored.finished || (team && stored.demo)
        || !core::tournamentsEqual(stored, screen)
        || (stored.rounds.back().published && action != RoundAction::completeTournament)) {
        roundChanged();
    }
    switch (action) {
    case RoundAction::publish:
        stored.rounds.back().published = true;
        if (team && !stored.teamEvent->rounds.isEmpty()) {
            stored.teamEvent->rounds.back().published = true;
        }
        stored.logActivity(team ? QStringLiteral("Published team pairings")
                                : QStringLiteral("Published round %1").arg(round),
                           {},
                           clock);
        break;
    case RoundAction::discard:
        stored.rounds.removeLast();
        if (team) {
            if (!stored.teamEvent->rounds.isEmpty()) {
                stored.teamEvent->rounds.removeLast();
            }
            // A team event keeps its own boundary, which goes once no team round is left.
            if (stored.teamEvent->rounds.isEmpty()) {
                stored.teamEvent->bakuBoundary.reset();
            }
        } else if (stored.rounds.isEmpty()) {
            // Fixed again from the round-1 participants at the next pairing.
            stored.bakuBoundary.reset();
        }
        stored.logActivity(team ? QStringLiteral("Discarded draft team round")
                                : QStringLiteral("Discarded draft round %1").arg(round),
                           {},
                           clock);
        break;
    case RoundAction::completeTournament:
        // Nothing here looks for missing results or unplayed rounds; this edit just sets the flag
        // and logs it.
        stored.finished = true;
        stored.logActivity(
            team ? QStringLiteral("Completed team tournament") : QStringLiteral("Completed tournament"), {}, clock);
        break;
    }
    return true;
}

QFuture<void>
applyRoundAction(store::WorkspaceController& controller, const Tournament& screen, qint64 round, RoundAction action)
{
    // The screen is captured by value because the queued edit may run after the caller's copy is
    // gone; the controller is captured by reference and must outlive it.
    return controller.updateTournamentAndSelect(
        screen.id,
        [&controller, screen, round, action](Tournament& stored) {
            return applyRoundActionEdit(stored, screen, round, action, controller.clock());
        },
        RoundConflictMessage,
        false);
}

} // namespace bv::rounds
