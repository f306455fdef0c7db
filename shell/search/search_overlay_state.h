#pragma once

#include "shell/search/search_index.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

namespace bv::shell::search {

// Where the palette's panel lies in a window, and which of its parts fit.
struct SearchPanelGeometry
{
    int topGap = 0;
    int height = 0;
    // The panel's rectangle in window coordinates (top safe-area edge at 0).
    QRect rect;
    bool showsScopeChips = false;
    bool showsFooter = false;
};

// The panel for a window of that size showing `resultCount` results. `reservedHeight` is what an
// on-screen keyboard and the safe areas take from the window's height.
SearchPanelGeometry searchPanelGeometry(QSize window, int resultCount, int reservedHeight = 0);

// "1 result · On this device", "41 results · On this device".
QString searchResultCountText(int count);

// The first result without disabled reason, or 0 when there is none.
int firstEnabledResult(const QList<SearchEntry>& results);
// The highlight after one step (+1 or -1) from `current`: with wrap-around, skipping disabled
// results; unchanged when no result is enabled or there are none.
int steppedHighlight(const QList<SearchEntry>& results, int current, int step);

// The palette's own state: query, scope, the ranked results of the current index, the highlight and
// how many results are built as rows. Plain logic; the overlay widget shows it.
class SearchOverlayState
{
public:
    static constexpr int PageSize = 40;

    explicit SearchOverlayState(std::shared_ptr<const SearchIndex> index);

    const SearchIndex& index() const { return *m_index; }
    const std::shared_ptr<const SearchIndex>& sharedIndex() const { return m_index; }
    const QString& query() const { return m_query; }
    SearchScope scope() const { return m_scope; }
    const QList<SearchEntry>& results() const { return m_results; }
    int highlight() const { return m_highlight; }
    int visibleCount() const { return m_visibleCount; }
    // The highlighted entry when it is enabled, else null.
    const SearchEntry* highlightedEntry() const;

    // Each refreshes the results (highlight on the first enabled result, 40 rows).
    void setQuery(const QString& query);
    void setScope(SearchScope scope);
    // Keeps query and scope; a different index refreshes, the same one changes nothing.
    void setIndex(std::shared_ptr<const SearchIndex> index);
    // One step with wrap-around; the visible count grows so that the highlight is built.
    void moveHighlight(int step);
    // Highlights an enabled result (the pointer entered its row); ignored for a disabled one.
    void hover(int row);
    void showMore() { m_visibleCount += PageSize; }

private:
    void refresh();

    std::shared_ptr<const SearchIndex> m_index;
    QString m_query;
    SearchScope m_scope = SearchScope::all;
    QList<SearchEntry> m_results;
    int m_highlight = 0;
    int m_visibleCount = PageSize;
};

} // namespace bv::shell::search
