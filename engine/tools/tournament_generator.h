#pragma once

#include "engine/tournament.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bv::engine::tools {

// Plays a random tournament round by round through the engine: seeded ratings and results
// (the stronger player wins more often, some draws, a few absences and forfeits). The options
// after the first ones draw no random numbers while they are off, so that a seed plays the same
// tournament as before they existed.
struct GeneratorOptions
{
    int players = 100;
    int rounds = 9;
    std::uint32_t seed = 1;
    PairingSystem system = PairingSystem::Dutch;
    double absenceRate = 0.02;   // chance that a player takes a half-point bye in a round
    double forfeitRate = 0.01;   // chance that a game is lost by forfeit
    double zeroByeRate = 0.0;    // chance that a player is absent from a round without points
    double withdrawalRate = 0.0; // chance in each round that a player stops coming for good
    bool whiteFirst = true;      // the colour of the higher player on the odd boards of round 1
    Scoring scoring;             // the points of the results and byes
};

class TournamentGenerator
{
public:
    explicit TournamentGenerator(GeneratorOptions options);

    // The engine input for the next round to pair.
    std::string engineInput() const;

    // Pairs the next round through the engine and plays it; returns the reply text. Stops (returns
    // the "ERROR:" reply) when the engine refuses.
    std::string playRound();

    int roundsPlayed() const { return m_roundsPlayed; }

private:
    struct Cell
    {
        int opponent = 0;
        char colour = '-';
        char result = 'Z';
    };
    GeneratorOptions m_options;
    std::vector<int> m_ratings;
    std::vector<std::vector<Cell>> m_cells;
    std::vector<char> m_absentNext; // 'H' or 'Z' for the players absent from the next round, else 0
    std::vector<char> m_withdrawn;
    std::uint64_t m_state;
    int m_roundsPlayed = 0;

    double uniform();
    void chooseAbsentees();
};

} // namespace bv::engine::tools
