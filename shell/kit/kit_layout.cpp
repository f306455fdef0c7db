/*
 * Stateless arithmetic that turns the width, text scale and flags a caller passes in into sizes,
 * yes-or-no choices and initials. The calls need no order, and the one object shared between them
 * is the easing curve, built on first use. Breakpoint questions about pages go through
 * isNarrowPage, so the header and the bottom bar cannot disagree. A row's animation value runs
 * from entranceValue through entranceEasing to entranceCurve.
 */
#include "shell/kit/kit_layout.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPointF>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace bv::kit {

int textWidth(const QFont& font, const QString& text)
{
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
}

qreal contentSidePadding(qreal width, qreal maxWidth)
{
    const qreal minimum = width >= NarrowPageWidth ? 28 : 16;
    // Narrower than maxWidth, the centring term turns negative and the minimum wins: 900 with 920
    // gives -10, so 28.
    return std::max((width - maxWidth) / 2, minimum);
}

bool isNarrowPage(qreal width)
{
    return width < NarrowPageWidth;
}

bool pageActionInHeader(qreal width, bool bottomAction)
{
    return !(isNarrowPage(width) && bottomAction);
}

bool pageHasBottomBar(qreal width, bool bottomAction, bool hasPrimaryAction)
{
    // With a primary action, exactly one of this and pageActionInHeader is true; changing one
    // condition alone would show the action twice or not at all.
    return hasPrimaryAction && isNarrowPage(width) && bottomAction;
}

int fieldGridColumns(qreal width, qreal textScale)
{
    return width / textScale >= TwoColumnFormWidth ? 2 : 1;
}

qreal fieldGridChildWidth(qreal width, int columns)
{
    // The gaps come off before dividing: 1079 in 2 columns gives (1079 - 20) / 2 = 529.5. Columns
    // must be at least 1.
    return (width - (columns - 1) * FieldGridGap) / columns;
}

bool choiceFieldUsesMenu(int optionCount)
{
    return optionCount >= 10;
}

qreal radiusPlusTwo(qreal radius)
{
    return radius > 2 ? radius + 2 : radius;
}

qreal keyCapRadius(qreal radius)
{
    return std::clamp(radius > 2 ? radius - 2 : radius, 0.0, 6.0);
}

qreal listRowVerticalPadding(qreal padding, bool compactControls, qreal extraSpacing)
{
    if (compactControls) {
        padding = std::max<qreal>(std::round(padding * 0.55), 4);
    }
    // Extra spacing is added after the rounding and the floor of 4, so it is never scaled down: 8
    // becomes 4, plus 4 gives 8.
    return padding + extraSpacing;
}

qreal listRowMinHeight(qreal minHeight, bool compactControls)
{
    return compactControls ? std::round(minHeight * 0.72) : minHeight;
}

qreal listRowBottomRadius(qreal radius, bool lastRow, qreal metricsRadius)
{
    return lastRow && radius == 0 ? radiusPlusTwo(metricsRadius) : radius;
}

int toolbarButtonHeight(bool compactControls, qreal extraSpacing)
{
    return (compactControls ? 36 : 44) + static_cast<int>(std::lround(extraSpacing));
}

qreal pairingRowScale(qreal textScale)
{
    return std::max<qreal>(textScale, 1);
}

bool rankCellHighlighted(int rank, double score)
{
    return rank == 1 && score > 0;
}

bool ratingColumnsHeaderShown(qreal width, qreal textScale)
{
    return width >= 700 && 12 * textScale < 18;
}

bool isNarrowIosLayout(qreal width, qreal textScale, bool iosPlatform)
{
    // A zero or negative scale counts as 1, which keeps the division valid.
    return iosPlatform && width / (textScale > 0 ? textScale : 1) < 850;
}

QString playerInitials(const QString& name)
{
    const QStringList parts = name.split(u' ', Qt::SkipEmptyParts);
    QString initials;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, parts.size()); ++i) {
        // Skipping empty parts guarantees a first character here.
        initials += parts[i].at(0);
    }
    return initials;
}

namespace {

QString firstGrapheme(const QString& word)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    // An empty word has no next boundary; the fallback of 1 then still yields an empty string.
    return word.left(end > 0 ? end : 1);
}

} // namespace

QString accountInitials(const QString& name)
{
    // simplified() also turns tabs and line breaks into single spaces, so they separate words
    // here, unlike in playerInitials.
    const QStringList words = name.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return {};
    }
    QString initials = firstGrapheme(words.constFirst());
    if (words.size() >= 2) {
        initials += firstGrapheme(words.constLast());
    }
    return initials.toUpper();
}

bool profileHeaderStacked(qreal width, qreal textScale)
{
    return width < 520 || 14 * textScale > 19;
}

qreal accountCardPadding(qreal windowWidth)
{
    return windowWidth >= 600 ? 24 : 18;
}

qreal settingsCardPadding(qreal windowWidth)
{
    return windowWidth >= 600 ? 24 : 16;
}

qreal signInCardPadding(qreal availableWidth)
{
    return availableWidth >= 400 ? 32 : 20;
}

std::optional<qreal> highlightedOptionScroll(int index, qreal offset, qreal visibleHeight, qreal maxExtent)
{
    const qreal row = 48;
    const qreal top = index * row;
    if (top >= offset && top + row <= offset + visibleHeight) {
        return std::nullopt;
    }
    // Scrolls as little as possible: a row above the view lands at its top, one below at its
    // bottom. Row 5 in a 240 px view ends at 288, so the offset becomes 48.
    const qreal target = top < offset ? top : top + row - visibleHeight;
    // The inner max keeps the upper bound from falling below 0, where std::clamp would be
    // undefined.
    return std::clamp<qreal>(target, 0, std::max<qreal>(0, maxExtent));
}

int entranceDelayForIndex(int index)
{
    return std::clamp(EntranceStepMs * index, 0, EntranceMaxDelayMs);
}

const QEasingCurve& entranceCurve()
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        // The spline starts at (0, 0) implicitly and has to end at (1, 1).
        c.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
        return c;
    }();
    return curve;
}

qreal entranceEasing(qreal progress)
{
    return entranceCurve().valueForProgress(std::clamp<qreal>(progress, 0, 1));
}

qreal entranceValue(qreal controllerValue, qreal startFraction)
{
    // A start fraction of 1 would divide by zero below; such a row jumps into place at the end.
    if (startFraction >= 1) {
        return controllerValue >= 1 ? 1 : 0;
    }
    // Before the start fraction the quotient is negative and is clamped to 0; after it, the
    // remaining time is stretched over the whole curve.
    return entranceEasing((controllerValue - startFraction) / (1 - startFraction));
}

} // namespace bv::kit
