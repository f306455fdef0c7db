/*
 * Strict comparisons decide the bar's form: 700 px still counts as wide, and three groups get no
 * menu.
 */
#include "shell/group_tabs_layout.h"

namespace bv::shell {

bool groupTabsCompact(qreal width, qreal textScale)
{
    return width < 700 || 13 * textScale > 18;
}

bool groupTabsOfferAllGroupsMenu(int groupCount)
{
    return groupCount > 3;
}

int groupTabsMinHeight(bool compactControls)
{
    return compactControls ? 48 : 52;
}

} // namespace bv::shell
