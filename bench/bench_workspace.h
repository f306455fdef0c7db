#pragma once
// The large workspace of the store and start-up measurements: 200 finished tournaments of 150
// entrants and 9 published rounds, the file a busy organizer has after a few seasons.

#include "core/tournament.h"

#include <QString>

#include <random>
#include <vector>

namespace bv::bench {

inline constexpr int WorkspaceTournaments = 200;
inline constexpr int PlayersPerTournament = 150;
inline constexpr int Rounds = 9;
// Entrants come from a pool of returning players, half of them with FIDE ids, so the library
// ("My players") holds the pool.
inline constexpr int PlayerPool = 3000;

// One finished Swiss-sized event; its rounds are paired by the circle method, so no pairing repeats.
core::Tournament makeClubOpen(int index, std::mt19937& random);

// Writes the workspace into a new file at path the way the application saves tournaments, then
// compacts it. Gives the tournament ids in the order they were saved.
std::vector<QString> writeLargeWorkspace(const QString& path);

} // namespace bv::bench
