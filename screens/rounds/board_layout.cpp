/*
 * Turns an available width and a text scale into the row, card and chooser forms and the cell
 * sizes of the round screens. Breakpoints divide by the clamped scale and sizes multiply by it.
 */
#include "screens/rounds/board_layout.h"

#include <algorithm>

namespace bv::screens {

qreal breakpointScale(qreal textScale)
{
    // The lower bound also keeps the divisions in this file away from a zero scale.
    return std::max<qreal>(textScale, 1.0);
}

bool isWideBoardLayout(qreal width, qreal textScale)
{
    return width / breakpointScale(textScale) >= 510;
}

BoardRowForm boardRowForm(qreal width, qreal textScale)
{
    const qreal scaled = width / breakpointScale(textScale);
    if (scaled >= 510) {
        return BoardRowForm::columns;
    }
    return scaled >= 225 ? BoardRowForm::twoLine : BoardRowForm::stacked;
}

qreal resultCellWidth(qreal width, qreal textScale)
{
    // At scale 1 the 45 % limit takes over below about 209: a width of 200 gives 90, not 94.
    return std::min(94 * breakpointScale(textScale), 0.45 * width);
}

qreal boardCellWidth(qreal textScale)
{
    return 58 * breakpointScale(textScale);
}

BoardCardForm boardCardForm(qreal width, qreal textScale)
{
    const qreal scaled = width / breakpointScale(textScale);
    if (scaled >= 660) {
        return BoardCardForm::row;
    }
    return scaled >= 300 ? BoardCardForm::beside : BoardCardForm::stacked;
}

qreal roundChooserChipWidth(int rounds, bool cumulative, qreal textScale)
{
    return (rounds * 48 + (cumulative ? 120 : 54)) * breakpointScale(textScale);
}

bool roundChooserIsCompact(int rounds, bool cumulative, qreal textScale, qreal available)
{
    return roundChooserChipWidth(rounds, cumulative, textScale) > available;
}

} // namespace bv::screens
