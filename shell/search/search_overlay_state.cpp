/*
 * Computes the layout of the search panel and keeps the state behind it. A changed query, scope or
 * index goes through refresh(), which searches again, puts the highlight on the first enabled
 * result and resets the number of visible rows. Moving or hovering changes the highlight without a
 * new search.
 */
#include "shell/search/search_overlay_state.h"

#include "shell/search/search_ranking.h"

#include <algorithm>

namespace bv::shell::search {

SearchPanelGeometry searchPanelGeometry(QSize window, int resultCount, int reservedHeight)
{
    SearchPanelGeometry geometry;
    const int available = window.height() - reservedHeight;
    if (available < 400) {
        geometry.topGap = 8;
    } else {
        geometry.topGap = window.width() >= 720 ? 84 : 60;
    }
    // Three results give 174 + 3 * 64 = 366. Seven give 622, which is cut to 600.
    int height = std::clamp(174 + 64 * std::min(resultCount, 7), 260, 600);
    height = std::min(height, available - geometry.topGap - 12);
    // Applied last, so it wins over the window limit: a height of 60 leaves 60 - 8 - 12 = 40,
    // raised to 80.
    height = std::max(height, 80);
    geometry.height = height;
    const int width = std::max(0, std::min(700, window.width() - 24));
    geometry.rect = QRect((window.width() - width) / 2, geometry.topGap, width, height);
    geometry.showsScopeChips = height >= 180;
    geometry.showsFooter = height >= 260;
    return geometry;
}

QString searchResultCountText(int count)
{
    return QStringLiteral("%1 %2 · On this device").arg(count).arg(count == 1 ? u"result" : u"results");
}

int firstEnabledResult(const QList<SearchEntry>& results)
{
    for (int i = 0; i < results.size(); ++i) {
        if (results[i].isEnabled()) {
            return i;
        }
    }
    return 0;
}

int steppedHighlight(const QList<SearchEntry>& results, int current, int step)
{
    const int count = static_cast<int>(results.size());
    if (count == 0) {
        return current;
    }
    int position = current;
    for (int i = 0; i < count; ++i) {
        // The remainder of a negative number is negative in C++, so count is added before the
        // second one. From 0 with step -1 and count 5, -1 becomes 4.
        position = ((position + step) % count + count) % count;
        if (results[position].isEnabled()) {
            return position;
        }
    }
    return current;
}

SearchOverlayState::SearchOverlayState(std::shared_ptr<const SearchIndex> index)
    : m_index(std::move(index))
{
    refresh();
}

const SearchEntry* SearchOverlayState::highlightedEntry() const
{
    // The highlight is 0 for an empty list and for one with only disabled results, so both the
    // range and the enabled state need checking.
    if (m_highlight < 0 || m_highlight >= m_results.size() || !m_results[m_highlight].isEnabled()) {
        return nullptr;
    }
    return &m_results[m_highlight];
}

void SearchOverlayState::setQuery(const QString& query)
{
    m_query = query;
    refresh();
}

void SearchOverlayState::setScope(SearchScope scope)
{
    m_scope = scope;
    refresh();
}

void SearchOverlayState::setIndex(std::shared_ptr<const SearchIndex> index)
{
    // Compares the pointers, not the contents: an equal index in another object still refreshes.
    if (index == m_index) {
        return;
    }
    m_index = std::move(index);
    refresh();
}

void SearchOverlayState::moveHighlight(int step)
{
    if (m_results.isEmpty()) {
        return;
    }
    m_highlight = steppedHighlight(m_results, m_highlight, step);
    m_visibleCount = std::max(m_visibleCount, m_highlight + 1);
}

void SearchOverlayState::hover(int row)
{
    if (row >= 0 && row < m_results.size() && m_results[row].isEnabled()) {
        m_highlight = row;
    }
}

void SearchOverlayState::refresh()
{
    m_results = searchEntries(*m_index, m_query, m_scope);
    m_highlight = firstEnabledResult(m_results);
    m_visibleCount = PageSize;
}

} // namespace bv::shell::search
