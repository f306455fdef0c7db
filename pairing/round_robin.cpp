/*
 * Computes a round-robin pairing from the sorted pairing numbers and the round number alone,
 * without reading earlier rounds.
 */
#include "pairing/round_robin.h"

#include "core/errors.h"
#include "core/tournament.h"

#include <algorithm>

namespace bv::pairing {

core::Round pairRoundRobinRound(const core::Tournament& tournament, qint64 roundNumber)
{
    QList<qint64> seats;
    seats.reserve(tournament.players.size() + 1);
    for (const auto& player : tournament.players) {
        seats.append(player.number);
    }
    std::sort(seats.begin(), seats.end());
    if (seats.size() % 2 != 0) {
        seats.append(0);
    }
    const qint64 seatCount = seats.size();
    if (roundNumber >= seatCount) {
        throw core::StateError(QStringLiteral("Every round-robin pairing has been played."));
    }
    // Each rotation moves the last seat to the second place; the first seat never moves.
    if (seatCount > 2) {
        const qint64 shift = (roundNumber - 1) % (seatCount - 1);
        // With seats 1 2 3 4 in round 2 the shift is 1, giving 1 4 2 3: seat 1 meets 3 and 4 meets
        // 2.
        std::rotate(seats.begin() + 1, seats.end() - shift, seats.end());
    }

    core::Round round;
    round.number = roundNumber;
    for (qint64 j = 0; j < seatCount / 2; ++j) {
        const qint64 a = seats.at(j);
        const qint64 b = seats.at(seatCount - 1 - j);
        // The first seat never leaves board 1, so its colour must alternate by round; on the other
        // boards the rotation moves players between sides.
        const bool swap = j % 2 == 1 || (j == 0 && roundNumber % 2 == 0);
        core::Game game;
        game.board = j + 1;
        game.white = swap ? b : a;
        game.black = swap ? a : b;
        if (game.white == 0 || game.black == 0) {
            // Whichever side drew the empty seat, the real player ends up as White, since black 0
            // marks a bye.
            game.white = game.white == 0 ? game.black : game.white;
            game.black = 0;
            game.result = core::GameResult::zeroBye;
        }
        round.games.append(game);
    }
    if (!tournament.resultCorrections.isEmpty()) {
        round.correctionRevision = tournament.resultCorrections.size();
    }
    return round;
}

} // namespace bv::pairing
