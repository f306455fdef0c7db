#pragma once

#include "engine/tournament.h"

#include <vector>

namespace bv::engine {

enum class Strength
{
    None,
    Mild,
    Strong,
    Absolute,
};

struct ColourPreference
{
    Colour colour = Colour::None;
    Strength strength = Strength::None;
};

// Everything the systems need to know about one player for the round being paired, derived once
// from the tournament. Index = pairing number - 1.
struct PlayerState
{
    int id = 0;
    int rating = 0;
    Points realScore = 0;
    Points score = 0; // pairing score: real points plus the virtual points of this round
    std::vector<Colour> colours; // colours of the games played over the board, in order
    int colourDifference = 0;
    ColourPreference preference;
    bool pabEligible = true;
    int playedGames = 0;
    std::vector<int> opponents; // met over the board (forfeits do not count)
    bool downfloatPrev = false; // floats one and two rounds before this one
    bool upfloatPrev = false;
    bool downfloatPrev2 = false;
    bool upfloatPrev2 = false;
    int upfloats = 0; // over the board against a higher score (Dubov)
    long aroSum = 0; // sum of the ratings of opponents met over the board
    bool everPaired = false; // took part in any pairing so far or in this one
    bool present = false;
};

std::vector<PlayerState> buildPlayerStates(const Tournament& t);

// The Dutch reading: no preference without games played.
ColourPreference colourPreference(const std::vector<Colour>& colours);

// The rank order: pairing score descending, then pairing number.
bool rankedAbove(const PlayerState& a, const PlayerState& b);

// Board order of the reply: by the real scores of the higher and the lower player, then pairing
// number; the pairing-allocated bye last.
std::vector<Board> orderBoards(const std::vector<PlayerState>& players, std::vector<Board> boards);

// Allocates the colours of one pair by the colour rules common to both systems; the final fallback
// gives the higher-ranked player the initial colour on an odd number. `parityNumber` is that
// player's number among the players who have taken part in a pairing.
Board allocateColours(const PlayerState& higher,
                      const PlayerState& lower,
                      bool whiteFirst,
                      int parityNumber,
                      bool dubovRules);

// Numbers every player by his position among those who have ever been paired (1-based; 0 when
// not counted).
std::vector<int> parityNumbers(const std::vector<PlayerState>& players);

} // namespace bv::engine
