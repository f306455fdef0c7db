#pragma once

#include "core/tournament.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace bv::pairing::team::fixtures {

// Test seam: small team tournaments built by hand or at random.

// A team Swiss tournament of teams 1..teams, each with `roster` players (numbers (t - 1) * roster + 1
// onwards) on `boards` boards; no round yet. Valid as built.
core::Tournament makeTeamTournament(int teams, int boards = 4, int plannedRounds = 7, int roster = 0);

// How a match of a hand-built round ended, from the home team's side: 'W' it won every board, 'L' it
// lost every board, 'D' every board drawn, 'w' it won by one board with the rest drawn; 'h', 'a', 'b'
// forfeited by home, away or both. For a bye match (away 0) the outcome is the bye type: 'U', 'H',
// 'Z' or 'F'.
struct MatchSpec
{
    qint64 home = 0;
    qint64 away = 0;
    char outcome = 'D';
};

// Appends a team round with these matches, every board decided, published unless asked otherwise,
// and rebuilds the individual rounds.
void addRound(core::Tournament& tournament, const std::vector<MatchSpec>& matches, bool published = true);

// Options of a random team tournament for the cross-checks against the brute-force pairer.
struct RandomOptions
{
    std::uint32_t seed = 1;
    int minTeams = 2;
    int maxTeams = 10;
};

// A random team tournament: team count, boards, planned rounds, primary score, colour rules,
// secondary colour rule, initial colour and Baku acceleration drawn from the seed, a few inactive
// teams and requested byes. No round yet.
core::Tournament makeRandomTeamTournament(const RandomOptions& options);

// Fills every board of the last team round with a random result (now and then a forfeited match),
// publishes it and rebuilds the individual rounds; sometimes withdraws a team or gives one a
// requested bye for the next round. drawPercent is the share of drawn boards; the rest are won by
// White a little more often than by Black.
void playRandomRound(core::Tournament& tournament, std::uint32_t seed, int drawPercent = 30);

} // namespace bv::pairing::team::fixtures
