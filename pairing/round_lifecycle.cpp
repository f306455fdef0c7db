/*
 * Enters results in the last round of a stored tournament, publishes or discards its draft, and
 * completes the event. enterGameResult and applyRoundAction queue a lambda that carries a copy of
 * the tournament as the screen showed it. When the lambda runs, applyResultEdit or
 * applyRoundActionEdit compares that copy with the stored tournament and throws a StateError
 * before changing anything if they disagree. A result edit compares just the one game, so other
 * boards may have changed meanwhile, whereas a round action demands equal tournaments.
 */
#include "pairing/round_lifecycle.h"

#include "core/errors.h"
#include "core/list_helpers.h"
#include "core/scoring.h"
#include "core/tournament.h"
#include "store/workspace_controller.h"

#include <algorithm>
#include <optional>

namespace bv::pairing {

namespace {

using core::Game;
using core::StateError;
using core::Tournament;

const QString ResultConflictMessage = QStringLiteral("Resolve the synchronization conflict before editing results.");
const QString RoundConflictMessage = QStringLiteral("Resolve the synchronization conflict before changing the round.");

const core::TournamentPlayer* playerNumbered(const Tournament& tournament, qint64 number)
{
    // The returned pointer points into tournament.players, so it must not be kept across a change
    // to that list.
    const auto it =
        std::find_if(tournament.players.cbegin(), tournament.players.cend(), core::hasCapturedNumber(number));
    return it == tournament.players.cend() ? nullptr : &*it;
}

// The position of the editable game in the last round; see findEditableGame.
std::optional<qsizetype> editableGameIndex(const Tournament& tournament, qint64 round, qint64 board)
{
    // The empty check also guards the call to back() below.
    if (tournament.teamEvent || tournament.finished || tournament.rounds.isEmpty()) {
        return std::nullopt;
    }
    const core::Round& last = tournament.rounds.back();
    if (last.number != round || !last.published) {
        return std::nullopt;
    }
    const auto game = std::find_if(last.games.cbegin(), last.games.cend(), core::hasCapturedNumber(board));
    // A black number of 0 marks a bye, which has no result to enter.
    if (game == last.games.cend() || game->black == 0) {
        return std::nullopt;
    }
    // A position rather than a pointer, so that applyResultEdit can use it on its own mutable
    // list.
    return game - last.games.cbegin();
}

[[noreturn]] void gameChanged()
{
    throw StateError(QStringLiteral("This game changed. Review the current board before entering a result."));
}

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
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new action is left out.
    return {};
}

RoundAction roundActionFromName(const QString& name)
{
    // Comparing against roundActionName keeps the spellings in one place, but a new action must
    // also be added to this list or its name is rejected.
    for (const RoundAction action : {RoundAction::publish, RoundAction::discard, RoundAction::completeTournament}) {
        if (roundActionName(action) == name) {
            return action;
        }
    }
    throw core::InvalidArgumentError(QStringLiteral("Unknown round action: ") + name);
}

QString resultLogLabel(core::GameResult result)
{
    // Under the standard scoring the short labels are exactly the fixed log texts.
    return core::gameResultLabel(result, core::ScoringRules{});
}

bool samePlayerIdentity(const Tournament& a, qint64 numberInA, const Tournament& b, qint64 numberInB)
{
    // Zero names no player, so it is settled before the lookup: 0 and 0 match, 0 and 5 do not.
    if (numberInA == 0 || numberInB == 0) {
        return numberInA == 0 && numberInB == 0;
    }
    const core::TournamentPlayer* first = playerNumbered(a, numberInA);
    const core::TournamentPlayer* second = playerNumbered(b, numberInB);
    if (!first || !second) {
        return false;
    }
    // An id on one side only compares unequal to the empty one, so the answer is false without
    // falling back to the FIDE ID or the name.
    if (!first->directoryId.isEmpty() || !second->directoryId.isEmpty()) {
        return first->directoryId == second->directoryId;
    }
    if (!first->fideId.isEmpty() || !second->fideId.isEmpty()) {
        return first->fideId == second->fideId;
    }
    // Only this last resort compares pairing numbers; players matched by an id may carry different
    // numbers in the two copies.
    return first->number == second->number && first->name == second->name && first->birthDate == second->birthDate;
}

const Game* findEditableGame(const Tournament& tournament, qint64 round, qint64 board)
{
    const auto index = editableGameIndex(tournament, round, board);
    return index ? &tournament.rounds.back().games.at(*index) : nullptr;
}

QFuture<void> queueStoredTournamentEdit(store::WorkspaceController& controller,
                                        const QString& id,
                                        std::function<bool(Tournament&)> edit)
{
    return controller.updateTournamentAndSelect(id, std::move(edit), ResultConflictMessage);
}

bool applyResultEdit(Tournament& stored,
                     const Tournament& screen,
                     qint64 round,
                     qint64 board,
                     core::GameResult result,
                     const core::Clock& clock)
{
    // Each copy is searched separately, because the board need not sit at the same position in
    // both.
    const auto storedIndex = editableGameIndex(stored, round, board);
    const Game* shownGame = findEditableGame(screen, round, board);
    if (!storedIndex || !shownGame || stored.id != screen.id || stored.demo != screen.demo) {
        gameChanged();
    }
    // Non-const access may detach the shared Qt list; an index stays valid through that, where a
    // pointer found earlier might not.
    Game& storedGame = stored.rounds.back().games[*storedIndex];
    // Outside a sample tournament, a game the screen already shows with a result cannot be
    // overwritten this way.
    if (!stored.demo && shownGame->result != core::GameResult::pending) {
        gameChanged();
    }
    if (storedGame.rated != shownGame->rated || !samePlayerIdentity(stored, storedGame.white, screen, shownGame->white)
        || !samePlayerIdentity(stored, storedGame.black, screen, shownGame->black)) {
        gameChanged();
    }
    // If the screen shows pending but the store already has 1–0, entering 1–0 passes here and ends
    // below as no change, while entering a draw throws.
    if (storedGame.result != shownGame->result && storedGame.result != result) {
        gameChanged();
    }
    if (storedGame.result == result) {
        return false;
    }
    // Kept because the log line names both the old and the new result.
    const core::GameResult previous = storedGame.result;
    storedGame.result = result;
    stored.logActivity(QStringLiteral("Recorded result"),
                       QStringLiteral("Round %1, board %2: %3 → %4")
                           .arg(round)
                           .arg(board)
                           .arg(resultLogLabel(previous), resultLogLabel(result)),
                       clock);
    return true;
}

bool applyRoundActionEdit(
    Tournament& stored, const Tournament& screen, qint64 round, RoundAction action, const core::Clock& clock)
{
    const bool team = stored.teamEvent.has_value();
    // The empty check comes first because the later conditions call back(). Publishing and
    // discarding need an unpublished round, and a team sample tournament accepts no action at all.
    if (stored.rounds.isEmpty() || stored.rounds.back().number != round || stored.finished || (team && stored.demo)
        || !core::tournamentsEqual(stored, screen)
        || (stored.rounds.back().published && action != RoundAction::completeTournament)) {
        roundChanged();
    }
    switch (action) {
    case RoundAction::publish:
        stored.rounds.back().published = true;
        // A team event has its own list of rounds beside stored.rounds, so the flag is set in both
        // to keep them in step.
        if (team && !stored.teamEvent->rounds.isEmpty()) {
            stored.teamEvent->rounds.back().published = true;
        }
        stored.logActivity(team ? QStringLiteral("Published team pairings")
                                : QStringLiteral("Published round %1").arg(round),
                           {},
                           clock);
        break;
    case RoundAction::discard:
        // From here on back() is an earlier round or invalid, which is why the log text below
        // takes the number from the parameter.
        stored.rounds.removeLast();
        if (team) {
            if (!stored.teamEvent->rounds.isEmpty()) {
                stored.teamEvent->rounds.removeLast();
            }
            // The team boundary lives in teamEvent and is kept as long as an earlier team round
            // remains.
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
        // This also locks the tournament: editableGameIndex finds no game in a finished one, and
        // further round actions are refused.
        stored.finished = true;
        stored.logActivity(
            team ? QStringLiteral("Completed team tournament") : QStringLiteral("Completed tournament"), {}, clock);
        break;
    }
    return true;
}

QFuture<void> enterGameResult(store::WorkspaceController& controller,
                              const Tournament& screen,
                              qint64 board,
                              core::GameResult result,
                              qint64 round)
{
    // The edit runs later, so the screen tournament is captured by value. The controller is
    // captured by reference and must outlive the queued edit; its clock is read when the edit
    // runs.
    return queueStoredTournamentEdit(
        controller, screen.id, [&controller, screen, board, result, round](Tournament& stored) {
            return applyResultEdit(stored, screen, round, board, result, controller.clock());
        });
}

QFuture<void>
applyRoundAction(store::WorkspaceController& controller, const Tournament& screen, qint64 round, RoundAction action)
{
    // Calls the controller directly because queueStoredTournamentEdit is tied to the conflict
    // message for results.
    return controller.updateTournamentAndSelect(
        screen.id,
        [&controller, screen, round, action](Tournament& stored) {
            return applyRoundActionEdit(stored, screen, round, action, controller.clock());
        },
        RoundConflictMessage,
        false);
}

} // namespace bv::pairing
