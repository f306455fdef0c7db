// validateTournament on the largest document the system accepts: 2000 entrants, 99 published rounds.
#include "core/tournament.h"
#include "core/tournament_validation.h"

#include <benchmark/benchmark.h>

using namespace bv::core;

namespace {

Tournament largestTournament()
{
    constexpr qint64 Players = 2000;
    constexpr qint64 Rounds = 99;
    Tournament tournament(QStringLiteral("Benchmark Open"));
    tournament.plannedRounds = Rounds;
    for (qint64 n = 1; n <= Players; ++n) {
        TournamentPlayer player(QStringLiteral("Player %1").arg(n), n);
        // Integer division lets two neighbours share a rating: player 1 has 2800, players 2 and 3
        // have 2799, and player 2000 has 1800.
        player.rating = 2800 - n / 2;
        player.fideId = QString::number(1000000 + n);
        tournament.players.append(player);
    }
    for (qint64 r = 1; r <= Rounds; ++r) {
        Round round;
        round.number = r;
        round.published = true;
        // A rotation pairs everybody once per round: player i meets player i + r (mod n) in blocks.
        for (qint64 board = 1; board <= Players / 2; ++board) {
            Game game;
            game.board = board;
            // Over the boards, a takes 1000 consecutive numbers, wrapping after 2000, and b takes
            // the other 1000, so nobody sits twice in a round. In round 1, board 1 gives 2 and
            // 1002, and board 1000 gives 1001 and 1.
            const qint64 a = (board - 1 + r) % Players + 1;
            const qint64 b = (board - 1 + r + Players / 2) % Players + 1;
            game.white = r % 2 == 0 ? a : b;
            game.black = r % 2 == 0 ? b : a;
            game.result = board % 3 == 0 ? GameResult::draw : GameResult::white;
            round.games.append(game);
        }
        tournament.rounds.append(round);
    }
    return tournament;
}

void validateLargestTournament(benchmark::State& state)
{
    // Built before the timed loop, so creating the 99,000 games is not measured.
    const Tournament tournament = largestTournament();
    for (auto _ : state) {
        validateTournament(tournament);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(validateLargestTournament)->Unit(benchmark::kMillisecond);

} // namespace
