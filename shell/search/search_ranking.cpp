/*
 * Filters the entries of an index by scope and query words, scores them and returns them in a
 * fixed order. SearchQuery folds the query once and then answers whether an entry matches and how
 * high it ranks. searchEntries runs each entry through both steps, sorts pointers to the kept ones
 * and copies them into the result.
 */
#include "shell/search/search_ranking.h"

#include "shell/search/search_text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace bv::shell::search {
namespace {

bool inScope(SearchKind kind, SearchScope scope)
{
    switch (scope) {
    case SearchScope::all:
        return true;
    case SearchScope::players:
        return kind == SearchKind::player;
    case SearchScope::tournaments:
        return kind == SearchKind::tournament;
    case SearchScope::actions:
        return kind == SearchKind::action;
    }
    return false;
}

int compareText(const QString& a, const QString& b)
{
    // QString's comparison is by UTF-16 code unit, which is the order the ranking fixes.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareDecided(const SearchEntry& a, const SearchEntry& b, int rankA, int rankB)
{
    if (rankA != rankB) {
        // Scores lie between 0 and 1015, so the subtraction cannot overflow.
        return rankB - rankA;
    }
    if (a.kind != b.kind) {
        return static_cast<int>(a.kind) - static_cast<int>(b.kind);
    }
    if (a.kind == SearchKind::action) {
        return static_cast<int>(a.command.value_or(SearchCommand::newTournament))
            - static_cast<int>(b.command.value_or(SearchCommand::newTournament));
    }
    if (const int byTitle = compareText(a.foldedTitle, b.foldedTitle); byTitle != 0) {
        return byTitle;
    }
    return compareText(a.key, b.key);
}

} // namespace

// The words are split from m_folded, so that member must stay declared before m_words in the
// class.
SearchQuery::SearchQuery(const QString& query, const std::optional<QString>& selectedTournamentId)
    : m_folded(foldSearchText(query))
    , m_words(m_folded.split(u' ', Qt::SkipEmptyParts))
    , m_selected(selectedTournamentId)
{
}

bool SearchQuery::matches(const SearchEntry& entry) const
{
    return std::all_of(m_words.cbegin(), m_words.cend(), [&entry](const QString& word) {
        // Words match as substrings, so "gyor" also finds "gyori".
        return entry.searchText.contains(word);
    });
}

int SearchQuery::rank(const SearchEntry& entry) const
{
    int score = 0;
    // An empty query would equal the empty id of an entry without one and be a prefix of each
    // title, so it earns no title score.
    if (!m_folded.isEmpty()) {
        if (entry.foldedTitle == m_folded || entry.foldedId == m_folded) {
            score = 1000;
        } else if (entry.foldedTitle.startsWith(m_folded)) {
            score = 500;
        } else if (std::all_of(m_words.cbegin(), m_words.cend(), [&entry](const QString& word) {
                       return entry.foldedTitle.contains(word);
                   })) {
            score = 250;
        }
    }
    // Both bonuses together give 15, less than the gap between two title scores. A disabled exact
    // title (1000) therefore stays above an enabled prefix match (at most 515).
    if (entry.isEnabled()) {
        score += 10;
    }
    if (m_selected && entry.tournamentId && *entry.tournamentId == *m_selected) {
        score += 5;
    }
    return score;
}

int SearchQuery::compare(const SearchEntry& a, const SearchEntry& b) const
{
    return compareDecided(a, b, rank(a), rank(b));
}

int rankSearchEntry(const SearchEntry& entry, const SearchQuery& query)
{
    return query.rank(entry);
}

int compareSearchEntries(const SearchEntry& a, const SearchEntry& b, const SearchQuery& query)
{
    return query.compare(a, b);
}

QList<SearchEntry> searchEntries(const SearchIndex& index, const QString& query, SearchScope scope)
{
    const SearchQuery search(query, index.selectedTournamentId);

    // Each kept entry is scored once; the order is total (keys are unique), so scoring ahead of the
    // sort gives the same list as scoring at every comparison.
    std::vector<std::pair<int, const SearchEntry*>> kept;
    // The kept pointers refer into index.entries, which stays unchanged here; entries are copied
    // only once their order is known.
    kept.reserve(static_cast<std::size_t>(index.entries.size()));
    for (const SearchEntry& entry : index.entries) {
        if (inScope(entry.kind, scope) && search.matches(entry)) {
            kept.emplace_back(search.rank(entry), &entry);
        }
    }
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return compareDecided(*a.second, *b.second, a.first, b.first) < 0;
    });

    QList<SearchEntry> result;
    if (search.folded().isEmpty() && scope == SearchScope::all) {
        int actions = 0;
        int tournaments = 0;
        // Collected apart because the selected tournament can score 15 and sort ahead of actions
        // at 10, yet the actions must come first. Players are skipped in this short list.
        QList<SearchEntry> firstTournaments;
        for (const auto& [score, entry] : kept) {
            if (entry->kind == SearchKind::action && actions < 6) {
                result.append(*entry);
                ++actions;
            } else if (entry->kind == SearchKind::tournament && tournaments < 3) {
                firstTournaments.append(*entry);
                ++tournaments;
            }
        }
        result.append(firstTournaments);
        return result;
    }
    result.reserve(static_cast<qsizetype>(kept.size()));
    for (const auto& [score, entry] : kept) {
        result.append(*entry);
    }
    return result;
}

} // namespace bv::shell::search
