/*
 * Each rule depends only on its arguments, so it can be called on any resize and in any order;
 * thresholds are inclusive on the side of the wider arrangement.
 */
#include "screens/admin/dashboard_layout.h"

#include <algorithm>
#include <cmath>

namespace bv::admin {

int dashboardMargin(int availableWidth)
{
    return availableWidth >= 600 ? 28 : 16;
}

bool accountsListIsWide(int listWidth)
{
    return listWidth >= 1060;
}

bool filterRowIsWide(int panelWidth)
{
    return panelWidth >= 620;
}

bool filterFieldsSideBySide(int panelWidth)
{
    return panelWidth >= 600;
}

int filterFieldWidth(int panelWidth)
{
    // At 624 wide each field gets (624 - 24) / 3 = 200; integer division drops any remainder.
    return filterFieldsSideBySide(panelWidth) ? (panelWidth - 24) / 3 : panelWidth;
}

StatCardsLayout statCardsLayout(int availableWidth)
{
    StatCardsLayout layout;
    layout.wide = availableWidth >= 620;
    layout.columns = layout.wide ? 4 : 2;
    layout.padding = layout.wide ? 16 : 12;
    // One gap of 12 stands between neighbouring columns: 620 wide gives (620 - 36) / 4 = 146. The
    // lower bound of 0 matters below 12 wide, where the difference is negative.
    layout.cardWidth = std::max(0, (availableWidth - 12 * (layout.columns - 1)) / layout.columns);
    return layout;
}

int detailsPanelWidth(int windowWidth)
{
    return std::min(windowWidth, DetailsPanelMaxWidth);
}

bool detailsRowSideBySide(int rowWidth, double textScale)
{
    return rowWidth >= 340 && textScale <= 1.3;
}

bool audienceCardsSideBySide(int availableWidth, double textScale)
{
    return availableWidth >= 840 && textScale <= 1.4;
}

int accountsRowMinimumHeight(double textScale)
{
    // Rounds to the nearest pixel: a scale of 1.1 gives 83.6, hence 84.
    return int(std::lround(76 * textScale));
}

int accountsRowMaximumHeight(double textScale)
{
    return int(std::lround(88 * textScale));
}

bool chartShowsMiddleDate(int rowWidth, double textScale)
{
    return rowWidth >= 320 * textScale;
}

} // namespace bv::admin
