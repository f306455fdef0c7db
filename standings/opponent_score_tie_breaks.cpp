// The tie-breaks on the scores of the opponents: Buchholz and its cuts, Sonneborn-Berger, Fore
// Buchholz, the average of the opponents' Buchholz and the Koya system, with the virtual opponent
// that FIDE puts in an unplayed round.

#include "standings/standings_engine.h"

#include "standings/standings_engine_internal.h"

#include <algorithm>

namespace bv::standings::engine {

using detail::CutSum;
using detail::isForfeit;
using detail::isUnplayedRoundFor;
using detail::NoOpponent;
using detail::Record;

namespace detail {

// Drops up to cutCount records from the low end and, for a median, as many from the high end, then
// adds up the contributions of the rest. The caller's vector is left sorted. When the cuts use up
// all records, the sum and the count are 0.
CutSum cutAndSum(std::vector<Record>& records, int cutCount, bool median, bool alwaysCutFirst)
{
    // The order follows the opponent's value, not the contribution, which only settles equal keys.
    // The two differ in Sonneborn-Berger, where a loss to a strong opponent contributes little.
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        if (a.key != b.key) {
            return a.key < b.key;
        }
        return a.contribution < b.contribution;
    });
    std::size_t begin = 0;
    std::size_t end = records.size();
    std::vector<bool> removed(records.size(), false);
    auto firstAlive = [&]() {
        while (begin < end && removed[begin]) {
            ++begin;
        }
    };
    for (int cut = 0; cut < cutCount; ++cut) {
        firstAlive();
        if (begin >= end) {
            break;
        }
        std::size_t chosen = begin;
        if (!alwaysCutFirst) {
            std::size_t best = end;
            for (std::size_t i = begin; i < end; ++i) {
                if (!removed[i] && records[i].unplayed
                    && (best == end || records[i].contribution < records[best].contribution)) {
                    best = i;
                }
            }
            // An unplayed round is cut in place of the lowest record only if it contributes at
            // least as much. With 30, 45 (unplayed) and 60, one cut removes 45 and leaves 90; had
            // the unplayed one contributed less than 30, the 30 would go.
            if (best != end && records[best].contribution >= records[begin].contribution) {
                chosen = best;
            }
        }
        removed[chosen] = true;
    }
    // Runs after the low cuts, so no record is removed twice, and gives unplayed rounds no
    // preference. In the example above 60 goes as well, leaving 30.
    if (median) {
        for (int cut = 0; cut < cutCount; ++cut) {
            while (end > 0 && removed[end - 1]) {
                --end;
            }
            firstAlive();
            if (begin >= end) {
                break;
            }
            removed[end - 1] = true;
        }
    }
    CutSum result;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!removed[i]) {
            result.sum += records[i].contribution;
            ++result.count;
        }
    }
    return result;
}

} // namespace detail

// What the opponent of one round is worth to the player. A round robin takes the opponent's
// tie-break score as it stands, or 0 without an opponent; other systems use the adjusted score and
// a capped value for unplayed rounds.
std::int64_t Engine::opponentValueTenths(int player, const Entry& entry, bool forfeitsAsPlayed, bool fore)
{
    Mode& m = mode(fore);
    if (m_input.system == SystemKind::RoundRobin) {
        return entry.opponent == NoOpponent ? 0 : m.tieBreakScore[static_cast<std::size_t>(entry.opponent)];
    }
    if (entry.opponent != NoOpponent
        && (isPlayedOutcome(entry.result) || (forfeitsAsPlayed && isForfeit(entry.result)))) {
        return adjustedScoreTenths(entry.opponent, forfeitsAsPlayed, fore);
    }
    // A virtual opponent never lifts a player above their own score.
    const std::int64_t virtualScore = entry.opponent != NoOpponent
                                          ? adjustedScoreTenths(entry.opponent, forfeitsAsPlayed, fore)
                                          : static_cast<std::int64_t>(m_roundCount) * m_index->scoring.draw;
    // Without an opponent the value is a draw in each round: nine rounds at 5 tenths give 45. A
    // player with 60 gets 45, one with 30 gets only 30.
    return std::min(virtualScore, m.tieBreakScore[static_cast<std::size_t>(player)]);
}

std::int64_t Engine::buchholzTenths(int player, const Option& option, bool sonnebornBerger, bool fore)
{
    const Entry* own = entries(player, fore);
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(m_roundCount));
    for (int r = 0; r < m_roundCount; ++r) {
        const Entry& entry = own[r];
        // A pending round leaves no record at all, so the cuts fall on the remaining rounds.
        if (entry.result == Outcome::Pending) {
            continue;
        }
        const std::int64_t key = opponentValueTenths(player, entry, option.forfeitsAsPlayed, fore);
        // For Sonneborn-Berger both factors are in tenths, so the sum is in hundredths despite the
        // method's name: 45 times 5 is 225, which stands for 2.25.
        records.push_back(
            {key, sonnebornBerger ? key * entry.points : key, isUnplayedRoundFor(entry, option.forfeitsAsPlayed)});
    }
    return cutAndSum(records, option.cutCount, option.median, m_input.system == SystemKind::RoundRobin).sum;
}

std::int64_t Engine::plainBuchholzTenths(int player, bool fore)
{
    // A reference into the cache of the chosen mode, held during the computation, so that storage
    // must not be reallocated meanwhile. A cached 0 still counts as present.
    std::optional<std::int64_t>& cached = mode(fore).plainBuchholz[static_cast<std::size_t>(player)];
    if (!cached) {
        cached = buchholzTenths(player, Option{}, false, fore);
    }
    return *cached;
}

std::int64_t Engine::koyaTenths(int player, int limit, bool fore)
{
    const Entry* own = entries(player, fore);
    std::int64_t total = 0;
    for (int r = 0; r < m_roundCount; ++r) {
        const Entry& entry = own[r];
        if (entry.result == Outcome::Pending || entry.opponent == NoOpponent) {
            continue;
        }
        // Koya qualification reads the opponent's real standings points, never the fore-mode ones.
        const std::int64_t score = pointsThroughRoundTenths(entry.opponent, m_roundCount);
        const std::int64_t maximum = maximumPossibleScoreTenths(entry.opponent);
        // Doubling avoids halving an odd maximum. Each step of limit moves the threshold by half a
        // point: with a maximum of 90 tenths, limit 0 asks for 45 and limit 1 for 50.
        if (2 * score >= maximum + 10 * static_cast<std::int64_t>(limit)) {
            total += entry.points;
        }
    }
    return total;
}

} // namespace bv::standings::engine
