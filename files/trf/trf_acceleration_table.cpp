/*
 * Keeps acceleration points per player number and round, from explicit lists and from ranges of
 * players and rounds, without storing an entry for each player of a range. The interval type holds
 * sorted, disjoint intervals, each mapping its first number to its last number and a value. Lists
 * and ranges both write into the per-round intervals, which answer value lookups for rounds up to
 * MaxRangeRound; later rounds come from the stored list alone. Ranges also record the numbers they
 * cover and the round they end in, which the length and name checks use.
 */
#include "core/errors.h"
#include "files/trf/trf_import_tables.h"

#include <algorithm>
#include <limits>

namespace bv::files {
namespace {

// The first interval that ends at or after number, or end().
template <typename Map>
auto firstReaching(Map& intervals, qint64 number)
{
    // upper_bound finds the first interval that starts after number, and since intervals are
    // disjoint only the one before it can still reach number. With 1-3 and 5-8, number 4 gives
    // 5-8, because 1-3 ends too early.
    auto it = intervals.upper_bound(number);
    if (it != intervals.begin()) {
        auto before = std::prev(it);
        if (before->second.first >= number) {
            return before;
        }
    }
    return it;
}

bool sameValue(double a, double b)
{
    return a == b;
}

} // namespace

bool TrfNumberIntervals::allEqual(qint64 first, qint64 last, double value) const
{
    // Numbers without an interval are skipped, so a span with nothing assigned counts as equal to
    // any value.
    for (auto it = firstReaching(m_intervals, first); it != m_intervals.end() && it->first <= last; ++it) {
        if (!sameValue(it->second.second, value)) {
            return false;
        }
    }
    return true;
}

void TrfNumberIntervals::assign(qint64 first, qint64 last, double value)
{
    qint64 from = first;
    qint64 to = last;
    // Take in every interval it meets or touches with the same value.
    auto it = firstReaching(m_intervals, first == std::numeric_limits<qint64>::min() ? first : first - 1);
    while (it != m_intervals.end() && it->first <= (last == std::numeric_limits<qint64>::max() ? last : last + 1)) {
        const bool meets = it->first <= last && it->second.first >= first;
        // An overlapping interval is taken in whole, whatever its value, so callers must rule out
        // a different value there first.
        if (meets || sameValue(it->second.second, value)) {
            from = std::min(from, it->first);
            to = std::max(to, it->second.first);
            it = m_intervals.erase(it);
        } else {
            ++it;
        }
    }
    m_intervals.emplace(from, std::make_pair(to, value));
}

std::optional<double> TrfNumberIntervals::at(qint64 number) const
{
    const auto it = firstReaching(m_intervals, number);
    // The interval found may start after number, which then lies in a gap.
    if (it != m_intervals.end() && it->first <= number) {
        return it->second.second;
    }
    return std::nullopt;
}

bool TrfAccelerationTable::hasList(qint64 number) const
{
    return m_lists.count(number) != 0 || m_covered.at(number).has_value();
}

void TrfAccelerationTable::addList(qint64 number, std::vector<double> values)
{
    // The number has no list, so no range names it: its rounds hold nothing yet.
    for (std::size_t r = 0; r < values.size() && r < m_rounds.size(); ++r) {
        if (values[r] != 0.0) {
            m_rounds[r].assign(number, number, values[r]);
        }
    }
    m_lists.emplace(number, std::move(values));
}

void TrfAccelerationTable::addRange(
    qint64 firstPlayer, qint64 lastPlayer, qint64 firstRound, qint64 lastRound, double points)
{
    // Every round is checked before any is changed, so a conflict throws with the table untouched.
    // Rounds count from 1 and index the arrays unchecked; the caller keeps them within
    // 1..MaxRangeRound.
    for (qint64 r = firstRound; r <= lastRound; ++r) {
        if (!m_rounds[static_cast<std::size_t>(r - 1)].allEqual(firstPlayer, lastPlayer, points)) {
            throw core::FormatError(QStringLiteral("Conflicting acceleration ranges."));
        }
    }
    for (qint64 r = firstRound; r <= lastRound; ++r) {
        m_rounds[static_cast<std::size_t>(r - 1)].assign(firstPlayer, lastPlayer, points);
    }
    m_lastRounds[static_cast<std::size_t>(lastRound - 1)].assign(firstPlayer, lastPlayer, 1.0);
    m_covered.assign(firstPlayer, lastPlayer, 1.0);
}

qsizetype TrfAccelerationTable::length(qint64 number) const
{
    qsizetype length = 0;
    if (const auto list = m_lists.find(number); list != m_lists.end()) {
        length = static_cast<qsizetype>(list->second.size());
    }
    // Searches down from the highest round and stops at the list's own length. A list of 3 values
    // with a range ending in round 5 gives 5; with one ending in round 2 it gives 3.
    for (qint64 last = MaxRangeRound; last > length; --last) {
        if (m_lastRounds[static_cast<std::size_t>(last - 1)].at(number)) {
            return last;
        }
    }
    return length;
}

double TrfAccelerationTable::value(qint64 number, qint64 round) const
{
    if (round >= 1 && round <= MaxRangeRound) {
        return m_rounds[static_cast<std::size_t>(round - 1)].at(number).value_or(0.0);
    }
    const auto list = m_lists.find(number);
    if (list == m_lists.end() || round < 1 || static_cast<std::size_t>(round) > list->second.size()) {
        return 0.0;
    }
    return list->second[static_cast<std::size_t>(round - 1)];
}

bool TrfAccelerationTable::onlyNames(const std::vector<qint64>& sortedNumbers) const
{
    for (const auto& [number, list] : m_lists) {
        if (!std::binary_search(sortedNumbers.cbegin(), sortedNumbers.cend(), number)) {
            return false;
        }
    }
    // With 2-5 covered and 1, 2, 3, 5 registered, the search finds 3 numbers where the interval
    // spans 4, so the answer is false. sortedNumbers must be ascending.
    for (const auto& [first, interval] : m_covered.intervals()) {
        const auto from = std::lower_bound(sortedNumbers.cbegin(), sortedNumbers.cend(), first);
        const auto to = std::upper_bound(sortedNumbers.cbegin(), sortedNumbers.cend(), interval.first);
        // Numbers are unique, so the interval is all registered when it holds as many as it spans.
        if (to - from != interval.first - first + 1) {
            return false;
        }
    }
    return true;
}

} // namespace bv::files
