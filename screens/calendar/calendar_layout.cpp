/*
 * Plain threshold checks whose limits are inclusive on the roomier side, so 1000, 520, 1.3, 600
 * and 1.2 all qualify.
 */
#include "screens/calendar/calendar_layout.h"

#include <algorithm>

namespace bv::screens {

bool calendarWideLayout(qreal width, qreal height, qreal textScale)
{
    return width >= 1000 && height >= 520 && textScale <= 1.3;
}

bool calendarCompactLayout(qreal width)
{
    return width < 600;
}

qreal calendarAgendaPanelWidth(qreal width, qreal sideMargins)
{
    // A width of 1000 with margins of 56 gives 264.32, raised to 300.
    return std::clamp<qreal>(0.28 * (width - sideMargins), 300, 380);
}

bool calendarMonthHeaderOneRow(qreal textScale)
{
    return textScale <= 1.2;
}

} // namespace bv::screens
