#pragma once

// What the files of the standings engine share and no caller sees: the index of the rounds, the
// caches of one scoring mode, and the rules of unplayed rounds and cuts that several tie-break
// families apply alike.

#include "standings/standings_engine.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bv::standings::engine {
namespace detail {

inline constexpr int NoOpponent = -1;

// A result won or lost by forfeit, or lost by both.
bool isForfeit(Outcome result);
// A forfeit that the player of that colour lost.
bool isForfeitLostBy(Outcome result, bool white);
// A round the player did not play by their own doing (a requested bye, and without P a lost or double forfeit).
bool isUnplayedRoundFor(const Engine::Entry& entry, bool forfeitsAsPlayed);

struct SideTenths
{
    std::int64_t white = 0;
    std::int64_t black = 0;
};

// The tournament's scoring in tenths of a point, so that sums of scores are exact.
struct ScoringTenths
{
    std::int64_t win = 10;
    std::int64_t draw = 5;
    std::int64_t loss = 0;
    std::int64_t absence = 0;
    std::int64_t bye = 10;

    // What each side scores with the result.
    SideTenths of(Outcome result) const;
    std::int64_t forSide(Outcome result, bool white) const;
};

// One round's opponent as a cut sees it: the value it is ordered by, what it adds to the sum and
// whether the round was unplayed.
struct Record
{
    std::int64_t key = 0;
    std::int64_t contribution = 0;
    bool unplayed = false;
};

struct CutSum
{
    std::int64_t sum = 0;
    std::int64_t count = 0;
};

// Sort the opponent records and apply cut and median the way FIDE's virtual-opponent rules want: with an
// unplayed round present, that round is cut first unless a played opponent weighs strictly less.
CutSum cutAndSum(std::vector<Record>& records, int cutCount, bool median, bool alwaysCutFirst);

} // namespace detail

struct Engine::Index
{
    std::unordered_map<int, int> numberToIndex;
    std::vector<int> numbers; // registered first, then numbers only seen in games
    std::vector<int> ratings;
    detail::ScoringTenths scoring;
    std::vector<Entry> entries;            // players x rounds, the first game of each round
    std::vector<std::int64_t> cumulative;  // players x (rounds + 1): standings points after k rounds
    std::vector<std::int64_t> eventTenths; // per player: assignments for the whole event (round <= 0)
    std::vector<std::vector<std::pair<int, std::int64_t>>> roundAssignments; // per player: (round, tenths)
    std::vector<std::int64_t> standardHalves; // per player: STD in half points
};

struct Engine::Mode
{
    std::vector<Entry> entries;
    std::vector<std::int64_t> tieBreakScore;
    std::vector<std::int64_t> adjusted[2];
    std::vector<std::optional<std::int64_t>> plainBuchholz;
    std::vector<std::optional<std::int64_t>> performance;
    std::vector<std::optional<std::int64_t>> perfectPerformance;
};

} // namespace bv::standings::engine
