#pragma once

#include <string>
#include <vector>

namespace bv::engine {

// Points are kept in tenths so that every comparison is exact.
using Points = int;

enum class PairingSystem
{
    Dutch,
    Dubov,
};

// What happened to a player in one round, as far as pairing cares.
enum class RoundKind
{
    Played,        // game decided over the board
    ForfeitWin,    // opponent did not appear
    ForfeitLoss,   // did not appear (also both sides of a double forfeit)
    PairingBye,    // pairing-allocated bye
    FullBye,       // full-point bye
    HalfBye,       // half-point bye
    ZeroBye,       // absent, zero points
};

enum class Colour
{
    None,
    White,
    Black,
};

struct RoundEntry
{
    RoundKind kind = RoundKind::ZeroBye;
    int opponent = 0; // pairing number, 0 when none
    Colour colour = Colour::None; // colour of a played game only
    Points points = 0;
};

struct Player
{
    int id = 0; // pairing number
    int rating = 0;
    Points points = 0; // real points after the rounds played, adjustments included
    std::vector<RoundEntry> rounds; // one per round already played
    std::vector<Points> virtualPoints; // per planned round (acceleration), may be empty
};

struct Scoring
{
    Points win = 10;
    Points draw = 5;
    Points loss = 0;
    Points zeroBye = 0;
    Points forfeitLoss = 0;
    Points pairingBye = 10;
};

struct Tournament
{
    PairingSystem system = PairingSystem::Dutch;
    int plannedRounds = 0;
    bool initialColourKnown = false;
    bool whiteFirst = true; // colour of the higher player of the odd boards in round 1
    Scoring scoring;
    std::vector<Player> players; // index = pairing number - 1
    int round = 1; // the round to pair
    std::vector<bool> absent; // index = pairing number - 1; true when not playing this round

    Points virtualPoints(int index, int roundNumber) const
    {
        const auto& vp = players[index].virtualPoints;
        return roundNumber >= 1 && roundNumber <= static_cast<int>(vp.size()) ? vp[roundNumber - 1] : 0;
    }
};

// One board of a reply: pairing numbers, black 0 for the pairing-allocated bye.
struct Board
{
    int white = 0;
    int black = 0;
};

} // namespace bv::engine
