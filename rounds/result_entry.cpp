/*
 * Enters one game result into the stored tournament, provided that the screen it was chosen on
 * still matches. enterGameResult queues the edit; when it runs, applyResultEdit looks up the board
 * in both the stored and the screen copy by the same rules, compares the two games and then writes
 * and logs the result. The checks come before the first write, so a refusal leaves the stored
 * tournament as it was.
 */
#include "rounds/result_entry.h"

#include "core/errors.h"
#include "core/list_helpers.h"
#include "core/scoring.h"
#include "core/tournament.h"
#include "rounds/stored_edit.h"
#include "store/workspace_controller.h"

#include <algorithm>
#include <optional>

namespace bv::rounds {

namespace {

using core::Game;
using core::StateError;
using core::Tournament;

// The position of the editable game in the last round; see findEditableGame.
std::optional<qsizetype> editableGameIndex(const Tournament& tournament, core::BoardRef board)
{
    if (tournament.teamEvent || tournament.finished || tournament.rounds.isEmpty()) {
        return std::nullopt;
    }
    // back() needs a non-empty list, which the test above ensures.
    const core::Round& last = tournament.rounds.back();
    if (last.number != board.round || !last.published) {
        return std::nullopt;
    }
    const auto game = std::find_if(last.games.cbegin(), last.games.cend(), core::hasCapturedNumber(board.board));
    // A black number of 0 marks a board without an opponent, which has no result to enter.
    if (game == last.games.cend() || game->black == 0) {
        return std::nullopt;
    }
    return game - last.games.cbegin();
}

[[noreturn]] void gameChanged()
{
    throw StateError(QStringLiteral("This game changed. Review the current board before entering a result."));
}

} // namespace

QString resultLogLabel(core::GameResult result)
{
    // Under the standard scoring the short labels are exactly the fixed log texts.
    return core::gameResultLabel(result, core::ScoringRules{});
}

// The pointer leads into the given tournament, so it must not be used after that tournament or its
// rounds have changed.
const Game* findEditableGame(const Tournament& tournament, core::BoardRef board)
{
    const auto index = editableGameIndex(tournament, board);
    return index ? &tournament.rounds.back().games.at(*index) : nullptr;
}

bool applyResultEdit(Tournament& stored,
                     const Tournament& screen,
                     core::BoardRef board,
                     core::GameResult result,
                     const core::Clock& clock)
{
    const auto storedIndex = editableGameIndex(stored, board);
    const Game* shownGame = findEditableGame(screen, board);
    if (!storedIndex || !shownGame || stored.id != screen.id || stored.demo != screen.demo) {
        gameChanged();
    }
    Game& storedGame = stored.rounds.back().games[*storedIndex];
    if (!stored.demo && shownGame->result != core::GameResult::pending) {
        gameChanged();
    }
    if (storedGame.rated != shownGame->rated || !samePlayerIdentity(stored, storedGame.white, screen, shownGame->white)
        || !samePlayerIdentity(stored, storedGame.black, screen, shownGame->black)) {
        gameChanged();
    }
    // A stored result that differs from the screen is accepted if it is the wanted one. With
    // pending on the screen and white stored, entering white passes and ends as "nothing to do"
    // below, while entering draw is refused.
    if (storedGame.result != shownGame->result && storedGame.result != result) {
        gameChanged();
    }
    if (storedGame.result == result) {
        return false;
    }
    // Kept before the overwrite, because the log entry names both results, such as "– → 1–0".
    const core::GameResult previous = storedGame.result;
    storedGame.result = result;
    stored.logActivity(QStringLiteral("Recorded result"),
                       QStringLiteral("Round %1, board %2: %3 → %4")
                           .arg(board.round)
                           .arg(board.board)
                           .arg(resultLogLabel(previous), resultLogLabel(result)),
                       clock);
    return true;
}

QFuture<void> enterGameResult(store::WorkspaceController& controller,
                              const Tournament& screen,
                              core::BoardRef board,
                              core::GameResult result)
{
    // The edit is queued, so the screen is captured by value; the controller is captured by
    // reference and must outlive the edit.
    return queueStoredTournamentEdit(controller, screen.id, [&controller, screen, board, result](Tournament& stored) {
        return applyResultEdit(stored, screen, board, result, controller.clock());
    });
}

} // namespace bv::rounds
