/*
 * Produces the next round as a draft and leaves adding it to the tournament to the caller.
 * pairNextRound runs the entry checks and then splits: a round robin is built and validated at
 * once, while any other system fixes the Baku boundary, writes the engine input, starts the engine
 * and passes the pending reply to finishSwissRound. That coroutine turns the pairs into boards,
 * adds the absent players and validates the result. Failures on either path reach the caller
 * through the returned future.
 */
#include "pairing/next_round.h"

#include "core/baku_acceleration.h"
#include "core/errors.h"
#include "core/scoring.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "core/version.h"
#include "files/trf/trf_writer.h"
#include "pairing/round_robin.h"
#include "store/task.h"

#include <QHash>
#include <QSet>

#include <exception>
#include <optional>
#include <utility>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::pairing {

namespace {

using core::Game;
using core::GameResult;
using core::Round;
using core::StateError;
using core::Tournament;

[[noreturn]] void refuse(const char* sentence)
{
    throw StateError(QString::fromUtf8(sentence));
}

// An unordered pair of pairing numbers as one key.
quint64 meetingKey(qint64 a, qint64 b)
{
    // The smaller number goes in the low half and the larger in the high half, so 2-4 and 4-2 both
    // give (4 << 32) ^ 2 and colours do not matter. Keys stay distinct as long as pairing numbers
    // fit in 32 bits.
    const auto low = static_cast<quint64>(std::min(a, b));
    const auto high = static_cast<quint64>(std::max(a, b));
    return (high << 32) ^ low;
}

struct History
{
    // Players who had the pairing-allocated or a requested full-point bye, or won by forfeit.
    QSet<qint64> hadByeOrForfeitWin;
    QSet<quint64> metOverTheBoard;
};

History historyOf(const Tournament& tournament)
{
    // Forfeit wins are judged by the standard points, whatever the tournament's own scoring.
    const core::ScoringRules standard;
    History history;
    for (const Round& round : tournament.rounds) {
        for (const Game& game : round.games) {
            // A played game only counts as a meeting. Skipping the rest keeps a win over the
            // board, also worth 1.0, from barring the winner from a later bye. Unplayed games
            // never reach the meeting set, so a forfeited pairing may be drawn again.
            if (core::isPlayedGameResult(game.result)) {
                if (game.black != 0) {
                    history.metOverTheBoard.insert(meetingKey(game.white, game.black));
                }
                continue;
            }
            // Both seats are examined because a forfeit win can belong to Black; 0 is the empty
            // seat of a bye.
            for (const qint64 player : {game.white, game.black}) {
                if (player == 0) {
                    continue;
                }
                // Byes are recognised by their result and forfeit wins by exactly 1.0 standard
                // point, so a half-point bye or a forfeit loss leaves the player eligible for the
                // allocated bye.
                if ((player == game.white && (game.result == GameResult::bye || game.result == GameResult::fullBye))
                    || core::gamePointsForPlayer(game, player, standard) == 1.0) {
                    history.hadByeOrForfeitWin.insert(player);
                }
            }
        }
    }
    return history;
}

Round draftRound(const Tournament& tournament, qint64 number)
{
    Round round;
    round.number = number;
    // With no corrections the revision stays unset rather than becoming 0; with three corrections
    // it is 3.
    if (!tournament.resultCorrections.isEmpty()) {
        round.correctionRevision = tournament.resultCorrections.size();
    }
    return round;
}

// The absent players' boards after the engine's: withdrawn players and requested byes, in list order.
void appendAbsentPlayers(const Tournament& tournament, Round& round)
{
    for (const auto& player : tournament.players) {
        // Only a request for this very round counts: an active player who asked for a bye in round
        // 2 is still left to the engine in round 1.
        const double* requested = player.byes.find(round.number);
        if (player.active && !requested) {
            continue;
        }
        Game game;
        // Numbering continues after the boards already present, so after two engine boards the
        // first absent player gets board 3.
        game.board = round.games.size() + 1;
        game.white = player.number;
        game.black = 0;
        // The request is looked at before the withdrawal, so a withdrawn player who also asked for
        // half a point gets the half-point bye. A withdrawal without a request, or a requested
        // value other than 1.0 and 0.5, ends as a zero-point bye.
        if (requested && *requested == 1.0) {
            game.result = GameResult::fullBye;
        } else if (requested && *requested == 0.5) {
            game.result = GameResult::halfBye;
        } else {
            game.result = GameResult::zeroBye;
        }
        round.games.append(game);
    }
}

// The parameters are taken by value because the coroutine can resume after pairNextRound has
// returned, when references to the caller's objects might no longer be valid.
store::Task<Round> finishSwissRound(Tournament tournament, Round round, QFuture<EnginePairs> reply)
{
    // If the engine failed, its exception is rethrown here and no board is built.
    const EnginePairs pairs = co_await reply;
    for (const EnginePair& pair : pairs) {
        Game game;
        game.board = round.games.size() + 1;
        game.white = pair.white;
        game.black = pair.black;
        // The engine marks its bye with Black 0. That is the pairing-allocated bye, kept apart
        // from the requested byes added below because only this one is checked against the
        // player's earlier byes and forfeit wins.
        game.result = pair.black == 0 ? GameResult::bye : GameResult::pending;
        round.games.append(game);
    }
    appendAbsentPlayers(tournament, round);
    // Validation has to follow the absent players' boards, since it requires every registered
    // player to appear. It also catches an engine that paired somebody who asked for a bye, as
    // that player then appears twice.
    validatePairedRound(tournament, round);
    co_return round;
}

} // namespace

SwissEngine nativeSwissEngine()
{
    return SwissEngine{files::writeEngineInput, runNativePairingEngine};
}

void checkNextRoundMayBePaired(const Tournament& tournament)
{
    if (tournament.teamEvent) {
        refuse("Use the team pairing workflow for this tournament.");
    }
    core::validateTournament(tournament);
    if (tournament.finished || tournament.rounds.size() >= tournament.plannedRounds) {
        refuse("All scheduled rounds have been played.");
    }
    if (tournament.players.size() < 2) {
        refuse("Add at least two players before pairing.");
    }
    if (!tournament.rounds.isEmpty() && core::isRoundIncomplete(tournament.rounds.back())) {
        refuse("Publish the current round and enter every result first.");
    }
    if (tournament.system == QLatin1String("dubov")) {
        const core::ScoringRules& s = tournament.scoring;
        // The value of a bye is not compared, so Dubov accepts a tournament that differs from
        // standard scoring only there.
        if (s.win != 1.0 || s.draw != 0.5 || s.loss != 0.0 || s.absence != 0.0) {
            refuse("Dubov preview currently supports standard scoring only.");
        }
        // Withdrawn players are included, so one unrated player who has left still blocks the
        // pairing.
        for (const auto& player : tournament.players) {
            if (player.rating == 0) {
                refuse("Dubov requires a rating for every player. Assign a provisional rating before pairing.");
            }
        }
    }
}

QFuture<Round> pairNextRound(Tournament& tournament)
{
    return pairNextRound(tournament, nativeSwissEngine());
}

QFuture<Round> pairNextRound(Tournament& tournament, const SwissEngine& engine)
{
    // Everything thrown before the engine's future exists, by the checks, the round robin or the
    // input writer, becomes a failed future, so callers handle errors in one place.
    try {
        checkNextRoundMayBePaired(tournament);
        const qint64 number = tournament.rounds.size() + 1;
        if (tournament.system == QLatin1String("roundRobin")) {
            Round round = pairRoundRobinRound(tournament, number);
            // The circle cannot repeat a pairing of its own cycle; a field or schedule changed since
            // round 1 (an imported round robin, say) can, and such a round is refused, never stored.
            validatePairedRound(tournament, round);
            return QtFuture::makeReadyFuture(std::move(round));
        }
        // This must come before the input is written, because the engine input is made from the
        // tournament with its boundary fixed. It changes the caller's object.
        core::fixBakuBoundary(tournament);
        Round round = draftRound(tournament, number);
        if (tournament.acceleration == QLatin1String("baku")) {
            round.acceleratedPlayers = core::bakuGroupForRound(tournament, number);
        }
        const QString input = engine.writeInput(tournament);
        QFuture<EnginePairs> reply = engine.pair(input);
        // The tournament is copied into the coroutine here, after the boundary has been fixed, so
        // later changes by the caller do not affect the validation.
        return finishSwissRound(tournament, std::move(round), std::move(reply));
    } catch (...) {
        return store::failedWithCurrentException<Round>();
    }
}

void validatePairedRound(const Tournament& tournament, const Round& round)
{
    QSet<qint64> registered;
    registered.reserve(tournament.players.size());
    for (const auto& player : tournament.players) {
        registered.insert(player.number);
    }
    const History history = historyOf(tournament);
    QSet<qint64> seen;
    seen.reserve(registered.size());
    for (const Game& game : round.games) {
        // Black may be 0 for a bye, but White must always be a registered player.
        if (!registered.contains(game.white) || (game.black != 0 && !registered.contains(game.black))) {
            refuse("Pairing validation failed: unknown player.");
        }
        for (const qint64 player : {game.white, game.black}) {
            if (player == 0) {
                continue;
            }
            if (seen.contains(player)) {
                refuse("Pairing validation failed: duplicate player.");
            }
            seen.insert(player);
        }
        // Only the engine's own bye is barred by the history; a requested full-point bye is
        // accepted even after an earlier bye.
        if (game.result == GameResult::bye && history.hadByeOrForfeitWin.contains(game.white)) {
            refuse("Pairing validation failed: this player already received a bye or forfeit win.");
        }
        if (game.black != 0 && history.metOverTheBoard.contains(meetingKey(game.white, game.black))) {
            refuse("Pairing validation failed: repeated opponents.");
        }
    }
    // Every number in seen was found among the registered ones above, so equal sizes mean that
    // nobody was left out.
    if (seen.size() != registered.size()) {
        refuse("Pairing validation failed: a player is missing.");
    }
}

QString pairingEngineLabel(const Tournament& tournament)
{
    if (tournament.system == QLatin1String("dutch")) {
        return QStringLiteral("Brevanto Pairing %1 / Dutch").arg(QLatin1String(core::ProductVersion));
    }
    if (tournament.system == QLatin1String("dubov")) {
        return QStringLiteral("Brevanto Pairing %1 / Dubov").arg(QLatin1String(core::ProductVersion));
    }
    // Any system other than the two Swiss ones gets the round-robin label.
    return QStringLiteral("Brevanto %1 / round-robin circle method").arg(QLatin1String(core::ProductVersion));
}

} // namespace bv::pairing
