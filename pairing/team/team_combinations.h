#pragma once

#include <cstddef>
#include <vector>

namespace bv::pairing::team {

// Every k-element combination of a list, each in list order, produced lazily in lexicographic order of
// the chosen positions: all combinations starting with the first element, then those starting with
// the second, and so on. For k = 0 there is exactly one, the empty combination; for k greater than
// the length there is none.
template <typename T>
class TeamCombinations
{
public:
    TeamCombinations(std::vector<T> items, std::size_t k)
        : m_items(std::move(items))
        , m_k(k)
    {
    }

    // Moves to the next combination and writes it to out; false once every combination was given.
    bool next(std::vector<T>& out)
    {
        const std::size_t n = m_items.size();
        if (m_done || m_k > n) {
            return false;
        }
        if (!m_started) {
            m_started = true;
            m_positions.resize(m_k);
            for (std::size_t i = 0; i < m_k; ++i) {
                m_positions[i] = i;
            }
        } else {
            // The rightmost position that can still move right, then everything after it packed behind.
            std::size_t i = m_k;
            while (i > 0 && m_positions[i - 1] == n - m_k + (i - 1)) {
                --i;
            }
            if (i == 0) {
                m_done = true;
                return false;
            }
            ++m_positions[i - 1];
            for (std::size_t j = i; j < m_k; ++j) {
                m_positions[j] = m_positions[j - 1] + 1;
            }
        }
        out.resize(m_k);
        for (std::size_t i = 0; i < m_k; ++i) {
            out[i] = m_items[m_positions[i]];
        }
        return true;
    }

    // The positions of the current combination in the list.
    const std::vector<std::size_t>& positions() const { return m_positions; }

private:
    std::vector<T> m_items;
    std::size_t m_k = 0;
    std::vector<std::size_t> m_positions;
    bool m_started = false;
    bool m_done = false;
};

template <typename T>
TeamCombinations<T> teamCombinations(std::vector<T> items, std::size_t k)
{
    return TeamCombinations<T>(std::move(items), k);
}

} // namespace bv::pairing::team
