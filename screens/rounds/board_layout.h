#pragma once

// The width rules of the round screens: breakpoints compare the available width divided by the
// text scale (taken as at least 1), so larger text switches to the narrower forms earlier.

#include <QtGlobal>

namespace bv::screens {

// The text scale as the breakpoints use it: never below 1.
qreal breakpointScale(qreal textScale);

// The four-column board list with its column header: width / scale of at least 510.
bool isWideBoardLayout(qreal width, qreal textScale);

enum class BoardRowForm
{
    // Board, White, result, Black in columns.
    columns,
    // The board number, White over Black, the result at the right.
    twoLine,
    // "Board <b>" with the result, then White, then Black.
    stacked,
};

// columns from 510, twoLine from 225, else stacked.
BoardRowForm boardRowForm(qreal width, qreal textScale);
// min(94 × scale, 0.45 × width).
qreal resultCellWidth(qreal width, qreal textScale);
// The board cell of the columns form: 58 × scale.
qreal boardCellWidth(qreal textScale);

enum class BoardCardForm
{
    // One row: "Board <n>" (72), White, the result control (156, 20 each side), Black.
    row,
    // The board label and both players stacked beside the control (116).
    beside,
    // Everything stacked, the control across the full width.
    stacked,
};

// row from 660, beside from 300, else stacked.
BoardCardForm boardCardForm(qreal width, qreal textScale);

// The width the chip form of the round chooser needs: (rounds × 48 + 120 when cumulative, else
// + 54) × scale; the compact form shows when the available width is smaller.
qreal roundChooserChipWidth(int rounds, bool cumulative, qreal textScale);
bool roundChooserIsCompact(int rounds, bool cumulative, qreal textScale, qreal available);

} // namespace bv::screens
