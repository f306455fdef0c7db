/*
 * Totals each listed player's score in integer tenths, seeded with the point assignments and then
 * raised game by game, and converts to points only at the end, so that repeated additions of
 * fractions cannot drift.
 */
#include "files/trf/trf_points.h"

#include "core/scoring.h"
#include "core/tournament.h"
#include "standings/result_points.h"
#include "standings/standings_calculator.h"

namespace bv::files {

QHash<qint64, double> playerPointsByNumber(const core::Tournament& tournament)
{
    QHash<qint64, qint64> tenths;
    tenths.reserve(tournament.players.size());
    for (const core::TournamentPlayer& player : tournament.players) {
        tenths.insert(player.number,
                      core::pointsToTenths(standings::pointAssignmentsThroughRound(
                          tournament, player.number, tournament.rounds.size())));
    }
    for (const core::Round& round : tournament.rounds) {
        for (const core::Game& game : round.games) {
            // A number that matches no listed player, on either side, is skipped instead of
            // gaining an entry of its own.
            if (const auto white = tenths.find(game.white); white != tenths.end()) {
                *white += core::pointsToTenths(core::pointsForResult(game.result, true, tournament.scoring));
            }
            // A game with the same number on both sides counts once, as White.
            if (game.black == game.white) {
                continue;
            }
            if (const auto black = tenths.find(game.black); black != tenths.end()) {
                *black += core::pointsToTenths(core::pointsForResult(game.result, false, tournament.scoring));
            }
        }
    }
    QHash<qint64, double> points;
    points.reserve(tenths.size());
    for (auto it = tenths.cbegin(); it != tenths.cend(); ++it) {
        points.insert(it.key(), core::tenthsToPoints(it.value()));
    }
    return points;
}

} // namespace bv::files
