// The tie-breaks on ratings: the average rating of the opponents, the tournament and the perfect
// tournament performance, and the averages of the opponents' performances. They need rated
// opponents and say so instead of counting an unrated one as zero.

#include "standings/standings_engine.h"

#include "core/errors.h"
#include "standings/rating_tables.h"
#include "standings/standings_engine_internal.h"

#include <QString>

#include <algorithm>

namespace bv::standings::engine {

using detail::cutAndSum;
using detail::CutSum;
using detail::NoOpponent;
using detail::Record;

namespace {

// Points under the standard 1 / ½ / 0 scoring in half points, which the performance ratings use whatever the
// tournament's own scoring is.
int standardHalfPoints(Outcome result, bool white)
{
    // A WhiteHalf game gives white one half point and black none, and BlackHalf the reverse, so
    // the two sides of a game need not add up to 2. Outcomes not listed score 0 for both.
    switch (result) {
    case Outcome::White:
        return white ? 2 : 0;
    case Outcome::Black:
        return white ? 0 : 2;
    case Outcome::Draw:
        return 1;
    case Outcome::WhiteHalf:
        return white ? 1 : 0;
    case Outcome::BlackHalf:
        return white ? 0 : 1;
    default:
        return 0;
    }
}

[[noreturn]] void failUnratedForAro()
{
    throw core::StateError(
        QStringLiteral("ARO requires published rules for unrated players. Choose a different tie-break."));
}

[[noreturn]] void failUnratedOpponents()
{
    throw core::StateError(QStringLiteral("Rating tie-breaks require rated opponents."));
}

} // namespace

// Collects one rating per played game in round order, so an opponent met twice appears twice. The
// first unrated opponent ends the walk with an exception, so a caller gets either the full list or
// nothing. forAro only selects the error text.
std::vector<int> Engine::playedOpponentRatings(int player, bool fore, bool forAro)
{
    const Entry* own = entries(player, fore);
    std::vector<int> ratings;
    for (int r = 0; r < m_roundCount; ++r) {
        const Entry& entry = own[r];
        if (!isPlayedOutcome(entry.result) || entry.opponent == NoOpponent) {
            continue;
        }
        const std::size_t opponent = static_cast<std::size_t>(entry.opponent);
        // An opponent index at or above m_registered has no rating to look up and is treated like
        // an unrated player.
        const int rating = static_cast<int>(opponent) < m_registered ? m_index->ratings[opponent] : 0;
        if (rating == 0) {
            if (forAro) {
                failUnratedForAro();
            }
            failUnratedOpponents();
        }
        ratings.push_back(rating);
    }
    return ratings;
}

// cutAndSum does the cutting and returns the sum with the number of ratings kept. If none is kept
// the average is 0, which also avoids dividing by zero.
std::int64_t Engine::averageRatingOfOpponents(int player, int cutCount, bool median, bool fore)
{
    const std::vector<int> ratings = playedOpponentRatings(player, fore, true);
    std::vector<Record> records;
    records.reserve(ratings.size());
    for (int rating : ratings) {
        records.push_back({rating, rating, false});
    }
    const CutSum kept = cutAndSum(records, cutCount, median, true);
    return kept.count == 0 ? 0 : roundHalfUp(kept.sum, kept.count);
}

// Applies the same filter as playedOpponentRatings, so the half points and the number of ratings
// describe the same games. Change both together.
std::int64_t Engine::playedHalfPoints(int player, bool fore)
{
    const Entry* own = entries(player, fore);
    std::int64_t halves = 0;
    for (int r = 0; r < m_roundCount; ++r) {
        if (isPlayedOutcome(own[r].result) && own[r].opponent != NoOpponent) {
            halves += standardHalfPoints(own[r].result, own[r].white);
        }
    }
    return halves;
}

std::int64_t Engine::performanceRating(int player, bool fore)
{
    // Cached per player and separately for each fore mode. When the ratings throw, nothing is
    // stored and the next call throws again.
    std::optional<std::int64_t>& cached = mode(fore).performance[static_cast<std::size_t>(player)];
    if (cached) {
        return *cached;
    }
    const std::vector<int> ratings = playedOpponentRatings(player, fore, false);
    std::int64_t result = 0;
    if (!ratings.empty()) {
        const std::int64_t halves = playedHalfPoints(player, fore);
        result = averageRatingOfOpponents(player, 0, false, fore)
                 + ratingDifferenceForHalfPoints(halves, static_cast<std::int64_t>(ratings.size()));
    }
    cached = result;
    return result;
}

std::int64_t Engine::perfectPerformance(int player, bool fore)
{
    std::optional<std::int64_t>& cached = mode(fore).perfectPerformance[static_cast<std::size_t>(player)];
    if (cached) {
        return *cached;
    }
    const std::vector<int> ratings = playedOpponentRatings(player, fore, false);
    std::int64_t result = 0;
    if (!ratings.empty()) {
        const std::int64_t halves = playedHalfPoints(player, fore);
        const auto [lowest, highest] = std::minmax_element(ratings.begin(), ratings.end());
        if (halves == 0) {
            // A player without a half point gets 800 below the weakest opponent, with no search.
            result = *lowest - 800;
        } else {
            // The lowest rating at which the expected score reaches the actual one.
            std::int64_t lo = *lowest - 800;
            // The search never tests this upper bound. A score that no lower rating reaches
            // therefore ends at highest + 800.
            std::int64_t hi = *highest + 800;
            // Half a point is 50 percent of a game. Three half points from two games give a target
            // of 150, to be reached by the sum of the two expected percentages.
            const std::int64_t target = halves * 50;
            while (lo < hi) {
                // Bisection needs a total that does not fall as mid rises. Since mid stays below
                // hi, both branches shrink the range.
                const std::int64_t mid = lo + (hi - lo) / 2;
                std::int64_t total = 0;
                for (int rating : ratings) {
                    total += expectedScorePercent(static_cast<int>(mid), rating);
                }
                if (total >= target) {
                    hi = mid;
                } else {
                    lo = mid + 1;
                }
            }
            result = lo;
        }
    }
    cached = result;
    return result;
}

// Averages over games, so an opponent met twice counts twice. Each performance depends on that
// opponent's own opponents, so an unrated player among those also makes the call throw.
Fraction Engine::averageOfOpponents(int player, bool fore, bool perfect)
{
    const Entry* own = entries(player, fore);
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (int r = 0; r < m_roundCount; ++r) {
        const Entry& entry = own[r];
        if (!isPlayedOutcome(entry.result) || entry.opponent == NoOpponent) {
            continue;
        }
        sum += perfect ? perfectPerformance(entry.opponent, fore) : performanceRating(entry.opponent, fore);
        ++count;
    }
    // The average is rounded to a whole rating before it becomes a fraction over 1.
    return Fraction(count == 0 ? 0 : roundHalfUp(sum, count), 1);
}

} // namespace bv::standings::engine
