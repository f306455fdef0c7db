#pragma once

#include <QFuture>
#include <QString>

namespace bv::core {
class Clock;
struct Tournament;
} // namespace bv::core

namespace bv::store {
class WorkspaceController;
}

namespace bv::rounds {

// The lifecycle commands of the last round, stored and passed by name.
enum class RoundAction
{
    publish,
    discard,
    completeTournament,
};

// "publish", "discard", "completeTournament".
QString roundActionName(RoundAction action);
// Throws InvalidArgumentError, ending with the name, for any other text.
RoundAction roundActionFromName(const QString& name);

// The round-action edit on the stored tournament: only on the last round, with the stored tournament
// equal to the screen copy, not finished, and on a draft unless the action completes the tournament.
// Publishes, discards (clearing the Baku boundary with the last round) or completes, logs it and
// returns true. Throws StateError("The tournament changed. Review the current round before
// continuing.").
bool applyRoundActionEdit(core::Tournament& stored,
                          const core::Tournament& screen,
                          qint64 round,
                          RoundAction action,
                          const core::Clock& clock);

// The queued round action of the Rounds screen, given the tournament as the screen shows it; it
// leaves the selection alone. A validation failure of the saved document (completing with results
// missing, say) arrives as the validator's FormatError.
QFuture<void> applyRoundAction(store::WorkspaceController& controller,
                               const core::Tournament& screen,
                               qint64 round,
                               RoundAction action);

} // namespace bv::rounds
