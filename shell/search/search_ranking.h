#pragma once

#include "shell/search/search_index.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bv::shell::search {

// One query against one index: the folded query, its words and the index's selection, which the
// score of an entry depends on.
class SearchQuery
{
public:
    SearchQuery(const QString& query, const std::optional<QString>& selectedTournamentId);

    const QString& folded() const { return m_folded; }
    const QStringList& words() const { return m_words; }

    // True when the entry's search text contains every word (always, for no words).
    bool matches(const SearchEntry& entry) const;
    // 1000 for a title or FIDE ID equal to the query, 500 for a title starting with it, 250 for a
    // title holding every word, else 0; plus 10 when enabled, plus 5 for an entry of the selected
    // tournament.
    int rank(const SearchEntry& entry) const;
    // Negative, zero or positive: higher score first, then actions, tournaments, players; commands
    // in declared order, other entries by folded title and then key in code-unit order.
    int compare(const SearchEntry& a, const SearchEntry& b) const;

private:
    QString m_folded;
    QStringList m_words;
    std::optional<QString> m_selected;
};

int rankSearchEntry(const SearchEntry& entry, const SearchQuery& query);
int compareSearchEntries(const SearchEntry& a, const SearchEntry& b, const SearchQuery& query);

// The entries of the scope that hold every word of the query, ranked. For the empty query in scope
// "all", only the first 6 actions and the first 3 tournaments of the ranked list.
QList<SearchEntry> searchEntries(const SearchIndex& index, const QString& query, SearchScope scope = SearchScope::all);

} // namespace bv::shell::search
