#pragma once

// The layout rules of the calendar screen by the space it is given and the text scale: the wide
// layout (month and agenda side by side, filling the height) or the narrow one (one scrolling
// page), the compact narrow layout, the width of the agenda panel and the one-row month header.

#include <QtGlobal>

namespace bv::screens {

// At least 1000 × 520 with text scaled by at most 1.3.
bool calendarWideLayout(qreal width, qreal height, qreal textScale);
// The narrow layout below 600.
bool calendarCompactLayout(qreal width);
// 0.28 of the width inside the side margins, within 300 and 380.
qreal calendarAgendaPanelWidth(qreal width, qreal sideMargins);
// The month header keeps one row while text is scaled by at most 1.2.
bool calendarMonthHeaderOneRow(qreal textScale);

} // namespace bv::screens
