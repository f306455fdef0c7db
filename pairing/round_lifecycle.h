#pragma once

#include "core/game_result.h"

#include <QFuture>
#include <QString>

#include <functional>

namespace bv::core {
class Clock;
struct Game;
struct Tournament;
} // namespace bv::core

namespace bv::store {
class WorkspaceController;
}

namespace bv::pairing {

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

// The fixed text of a result in the activity log, whatever the tournament's scoring: "1–0", "½–½",
// "+–−", "1 requested bye", "½ bye", "–" for pending (en dash U+2013, minus sign U+2212, ½ U+00BD).
QString resultLogLabel(core::GameResult result);

// Whether a pairing number in one copy of a tournament and one in another name the same person: 0
// matches only 0; otherwise the library ids decide when either player has one, else the FIDE IDs when
// either has one, else number, name and birth date must all agree. A number that names nobody matches
// nothing.
bool samePlayerIdentity(const core::Tournament& a, qint64 numberInA, const core::Tournament& b, qint64 numberInB);

// The game that result entry may change: in an individual tournament that is not finished, the board
// of the last round, when that round has the given number and is published, and the board is not a bye.
// Null otherwise.
const core::Game* findEditableGame(const core::Tournament& tournament, qint64 round, qint64 board);

// The stored-edit protocol that results, round actions and corrections share: one queued action that
// runs the edit on the stored tournament in one transaction and saves only when the edit reports a
// change; refused with the conflict sentence of result entry while a synchronization conflict is
// pending, or "This tournament has been deleted."; a state error reloads the controller's state before
// it reaches the caller; on success the tournament is selected.
QFuture<void> queueStoredTournamentEdit(store::WorkspaceController& controller,
                                        const QString& id,
                                        std::function<bool(core::Tournament&)> edit);

// The result edit on the stored tournament: the screen copy must show the same game, with the same
// players and rated flag, as pending (a sample tournament may change a result directly), and the
// stored result must still be the one the screen showed. Sets the result and logs "Recorded result";
// false when the stored result already is the new one. Throws StateError("This game changed. Review
// the current board before entering a result.").
bool applyResultEdit(core::Tournament& stored,
                     const core::Tournament& screen,
                     qint64 round,
                     qint64 board,
                     core::GameResult result,
                     const core::Clock& clock);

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

// Queued stored edits of the Rounds screen, given the tournament as the screen shows it. Entering a
// result selects the tournament; a round action leaves the selection alone. A validation failure of
// the saved document (completing with results missing, say) arrives as the validator's FormatError.
QFuture<void> enterGameResult(store::WorkspaceController& controller,
                              const core::Tournament& screen,
                              qint64 board,
                              core::GameResult result,
                              qint64 round);
QFuture<void> applyRoundAction(store::WorkspaceController& controller,
                               const core::Tournament& screen,
                               qint64 round,
                               RoundAction action);

} // namespace bv::pairing
