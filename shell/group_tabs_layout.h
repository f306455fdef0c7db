#pragma once

// The layout rules of the group tabs bar above a tournament section, as plain functions.

#include <QtGlobal>

namespace bv::shell {

// A group's tab shows at most this much of its name; a longer one ends in an ellipsis.
inline constexpr int GroupTabMaxTextWidth = 200;

// The compact bar ("Manage groups" as an icon button): narrower than 700 px, or a text scale that
// draws 13 px text larger than 18 px.
bool groupTabsCompact(qreal width, qreal textScale);
// The "All groups" menu beside the tabs, from four groups on.
bool groupTabsOfferAllGroupsMenu(int groupCount);
// The bar is at least 48 px high with compact controls, else 52.
int groupTabsMinHeight(bool compactControls);

} // namespace bv::shell
