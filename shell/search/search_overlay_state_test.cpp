/*
 * Checks the panel layout, the stepping of the highlight and the overlay state built on them. The
 * layout and stepping tests call the free functions with plain values or with lists of bare
 * entries. The state tests use real indexes, so a change of query passes through the actual search
 * before the highlight and the visible count are read.
 */
#include "shell/search/search_overlay_state.h"

#include "shell/search/search_test_fixtures.h"

#include <gtest/gtest.h>

namespace bv::shell::search {
namespace {

using testing::tournament;

// Only the disabled reason matters to the highlight functions, so the other fields keep their
// defaults. No reason means enabled.
SearchEntry entry(bool enabled)
{
    SearchEntry e;
    if (!enabled) {
        e.disabledReason = QStringLiteral("no");
    }
    return e;
}

QList<SearchEntry> pattern(std::initializer_list<bool> enabled)
{
    QList<SearchEntry> list;
    for (const bool on : enabled) {
        list.append(entry(on));
    }
    return list;
}

TEST(SearchPanelGeometry, heightTopGapAndParts)
{
    const struct
    {
        QSize window;
        int results;
        int reserved;
        int topGap;
        int height;
        bool chips;
        bool footer;
    } cases[] = {
        {{1280, 800}, 0, 0, 84, 260, true, true},  // no results: 174 raised to 260
        {{1280, 800}, 1, 0, 84, 260, true, true},  // 238 raised to 260
        {{1280, 800}, 3, 0, 84, 366, true, true},
        {{1280, 800}, 7, 0, 84, 600, true, true},  // 622 limited to 600
        {{1280, 800}, 40, 0, 84, 600, true, true},
        {{719, 800}, 7, 0, 60, 600, true, true},
        {{1280, 500}, 7, 0, 84, 404, true, true},  // lowered to H - T - 12
        {{1280, 350}, 7, 0, 8, 330, true, true},   // below 400: gap 8, at most 330
        {{1280, 450}, 7, 100, 8, 330, true, true}, // an on-screen keyboard takes 100
        {{1280, 200}, 7, 0, 8, 180, true, false},
        {{1280, 199}, 7, 0, 8, 179, false, false},
        {{1280, 60}, 7, 0, 8, 80, false, false}, // raised to 80 at the very end
    };
    for (const auto& c : cases) {
        const SearchPanelGeometry g = searchPanelGeometry(c.window, c.results, c.reserved);
        EXPECT_EQ(g.topGap, c.topGap) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(g.height, c.height) << c.window.width() << "x" << c.window.height() << " " << c.results;
        EXPECT_EQ(g.showsScopeChips, c.chips) << c.window.height();
        EXPECT_EQ(g.showsFooter, c.footer) << c.window.height();
    }
    // The panel is centred: (1280 - 700) / 2 = 290. In the 500 wide window below, the width is 500
    // - 24 = 476, which leaves 12 on each side, and the gap is 60 because the window is narrower
    // than 720.
    EXPECT_EQ(searchPanelGeometry({1280, 800}, 1).rect, QRect(290, 84, 700, 260));
    EXPECT_EQ(searchPanelGeometry({500, 800}, 1).rect, QRect(12, 60, 476, 260));
}

TEST(SearchPanelGeometry, countText)
{
    EXPECT_EQ(searchResultCountText(1), QString::fromUtf16(u"1 result · On this device"));
    EXPECT_EQ(searchResultCountText(0), QString::fromUtf16(u"0 results · On this device"));
    EXPECT_EQ(searchResultCountText(41), QString::fromUtf16(u"41 results · On this device"));
}

TEST(SearchHighlight, stepsWrapAndSkipDisabledRows)
{
    const auto list = pattern({false, true, false, true, false});
    EXPECT_EQ(firstEnabledResult(list), 1);
    EXPECT_EQ(steppedHighlight(list, 1, +1), 3);
    EXPECT_EQ(steppedHighlight(list, 3, +1), 1); // past the end, over the disabled rows
    EXPECT_EQ(steppedHighlight(list, 1, -1), 3); // before the start
    // The start may itself be a disabled row. Stepping back from 0 wraps to 4, which is disabled,
    // and then reaches 3.
    EXPECT_EQ(steppedHighlight(list, 0, -1), 3);

    const auto none = pattern({false, false, false});
    EXPECT_EQ(firstEnabledResult(none), 0);
    EXPECT_EQ(steppedHighlight(none, 0, +1), 0);
    // With nothing enabled the highlight stays where it was and does not jump to 0.
    EXPECT_EQ(steppedHighlight(none, 2, -1), 2);
    EXPECT_EQ(steppedHighlight({}, 0, +1), 0);

    const auto single = pattern({true});
    // The search for the next row comes round to the start, so a single enabled result keeps the
    // highlight.
    EXPECT_EQ(steppedHighlight(single, 0, +1), 0);
}

TEST(SearchOverlayState, refreshMoveAndShowMore)
{
    QList<core::Tournament> list{tournament(QStringLiteral("t"), QStringLiteral("Open"))};
    for (int i = 1; i <= 60; ++i) {
        // Numbers are padded to two digits, so the titles sort in numeric order and "Player 05"
        // contains a 5 just as "Player 50" does.
        list[0].players.append(core::TournamentPlayer(QStringLiteral("Player %1").arg(i, 2, 10, QChar(u'0')), i));
    }
    auto index = std::make_shared<const SearchIndex>(buildSearchIndex(list, std::nullopt, false));
    SearchOverlayState state(index);
    // An empty query in the scope of all kinds leaves players out, so none of the 60 appear here.
    EXPECT_EQ(state.results().size(), 7); // six commands and the one tournament
    // "New tournament" is enabled and first.
    EXPECT_EQ(state.highlight(), 0);

    state.setScope(SearchScope::players);
    ASSERT_EQ(state.results().size(), 60);
    EXPECT_EQ(state.visibleCount(), 40);
    // Arrow up from the first result reaches the last one, beyond the built rows.
    state.moveHighlight(-1);
    EXPECT_EQ(state.highlight(), 59);
    // The highlight at 59 needs 60 rows, more than the first page of 40.
    EXPECT_EQ(state.visibleCount(), 60);
    state.moveHighlight(+1);
    EXPECT_EQ(state.highlight(), 0);

    state.setQuery(QStringLiteral("player 5"));
    EXPECT_EQ(state.results().size(), 15); // 05, 15, 25, 35, 45, 50..59
    // A new query starts again at one page, although 60 rows were visible before.
    EXPECT_EQ(state.visibleCount(), 40);
    state.showMore();
    // The count grows by a full page whatever the number of results, here 15.
    EXPECT_EQ(state.visibleCount(), 80);

    // The same index changes nothing; a new one keeps query and scope and refreshes.
    state.moveHighlight(+1);
    // The highlight was moved to 1 first, since a refresh would put it back to 0 and so be
    // noticed.
    state.setIndex(index);
    EXPECT_EQ(state.highlight(), 1);
    list[0].players.append(core::TournamentPlayer(QStringLiteral("Player 5b"), 61));
    state.setIndex(std::make_shared<const SearchIndex>(buildSearchIndex(list, std::nullopt, false)));
    EXPECT_EQ(state.query(), QStringLiteral("player 5"));
    EXPECT_EQ(state.scope(), SearchScope::players);
    // "Player 5b" holds both query words and joins the 15 earlier matches.
    EXPECT_EQ(state.results().size(), 16);
    EXPECT_EQ(state.highlight(), 0);
}

TEST(SearchOverlayState, disabledHighlightOpensNothing)
{
    // Every command of the tournament scope is disabled without a selection.
    auto index = std::make_shared<const SearchIndex>(buildSearchIndex({}, std::nullopt, false));
    SearchOverlayState state(index);
    state.setQuery(QStringLiteral("cross table"));
    ASSERT_EQ(state.results().size(), 1);
    // The only result is disabled, so 0 is merely the fallback position and highlightedEntry() has
    // nothing to return.
    EXPECT_EQ(state.highlight(), 0);
    EXPECT_EQ(state.highlightedEntry(), nullptr);
    // Hovering over a disabled row is ignored.
    state.hover(0);
    EXPECT_EQ(state.highlight(), 0);
}

} // namespace
} // namespace bv::shell::search
