#pragma once

#include "core/board_ref.h"
#include "core/game_result.h"

#include <QFuture>
#include <QString>

namespace bv::core {
class Clock;
struct Game;
struct Tournament;
} // namespace bv::core

namespace bv::store {
class WorkspaceController;
}

namespace bv::rounds {

// The fixed text of a result in the activity log, whatever the tournament's scoring: "1–0", "½–½",
// "+–−", "1 requested bye", "½ bye", "–" for pending (en dash U+2013, minus sign U+2212, ½ U+00BD).
QString resultLogLabel(core::GameResult result);

// The game that result entry may change: in an individual tournament that is not finished, the board
// of the last round, when that round has the given number and is published, and the board is not a bye.
// Null otherwise.
const core::Game* findEditableGame(const core::Tournament& tournament, core::BoardRef board);

// The result edit on the stored tournament: the screen copy must show the same game, with the same
// players and rated flag, as pending (a sample tournament may change a result directly), and the
// stored result must still be the one the screen showed. Sets the result and logs "Recorded result";
// false when the stored result already is the new one. Throws StateError("This game changed. Review
// the current board before entering a result.").
bool applyResultEdit(core::Tournament& stored,
                     const core::Tournament& screen,
                     core::BoardRef board,
                     core::GameResult result,
                     const core::Clock& clock);

// The queued result edit of the Rounds screen, given the tournament as the screen shows it; it
// selects the tournament.
QFuture<void> enterGameResult(store::WorkspaceController& controller,
                              const core::Tournament& screen,
                              core::BoardRef board,
                              core::GameResult result);

} // namespace bv::rounds
