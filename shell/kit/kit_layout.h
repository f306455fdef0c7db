#pragma once

// The layout rules of the UI kit as plain functions: page margins and breakpoints, field grid
// columns, list-row padding, corner radii, initials, entrance delays and the like. The kit's
// widgets call these; tests check them without painting anything.

#include "shell/theme/workspace_theme.h"

#include <QEasingCurve>
#include <QFont>
#include <QString>

#include <optional>

namespace bv::kit {

// The width a text needs to be drawn whole in the font: its real advance rounded up, plus a pixel,
// so that eliding the text to that width leaves it whole.
int textWidth(const QFont& font, const QString& text);

// Widths in logical pixels.
inline constexpr qreal NarrowPageWidth = 600;
inline constexpr qreal DefaultMaxContentWidth = 1120;
inline constexpr qreal WideLayoutWidth = 1000;
inline constexpr qreal WideSearchWidth = 1550;
inline constexpr qreal TwoColumnFormWidth = 540;

// The margin that centres a column of at most maxWidth in width W: never below 28 (16 when W is
// under 600).
qreal contentSidePadding(qreal width, qreal maxWidth = DefaultMaxContentWidth);
// Below 600 (600 itself is wide).
bool isNarrowPage(qreal width);
// Where a page's primary action goes: the bottom bar only on narrow pages that ask for it.
bool pageActionInHeader(qreal width, bool bottomAction);
bool pageHasBottomBar(qreal width, bool bottomAction, bool hasPrimaryAction);

// Form grids: 2 columns when W / textScale is at least 540, else 1; children share the width
// with 20 px gaps.
int fieldGridColumns(qreal width, qreal textScale);
qreal fieldGridChildWidth(qreal width, int columns);
inline constexpr qreal FieldGridGap = 20;

// A choice field shows segments up to 9 options and a drop-down menu from 10 on.
bool choiceFieldUsesMenu(int optionCount);

// R + 2, except radii of 2 or less stay as they are (notes, tiles, tracks, last rows).
qreal radiusPlusTwo(qreal radius);
// Key caps: R - 2 when R exceeds 2, else R, limited to 0-6.
qreal keyCapRadius(qreal radius);

// KitListRow: the vertical padding (plus extraSpacing) and the minimum height under
// compactControls.
qreal listRowVerticalPadding(qreal padding, bool compactControls, qreal extraSpacing);
qreal listRowMinHeight(qreal minHeight, bool compactControls);
// The bottom-corner radius of a row: the last row with radius 0 rounds its bottom by
// radiusPlusTwo(metrics radius); otherwise the given radius.
qreal listRowBottomRadius(qreal radius, bool lastRow, qreal metricsRadius);

// Toolbar buttons: (36 with compactControls, else 44) + extraSpacing.
int toolbarButtonHeight(bool compactControls, qreal extraSpacing);
// CompactControlsTheme: (32 with compactControls, else 44) + extraSpacing; the theme sizes the
// buttons by it.
using theme::compactButtonSide;

// The growth factor of the fixed pairing-row slots: the text scale, never below 1.
qreal pairingRowScale(qreal textScale);
// A rank cell is inverted for rank 1 with a score above 0.
bool rankCellHighlighted(int rank, double score);
// The rating column header shows from 700 px, unless 12 px text is scaled to 18 px or more.
bool ratingColumnsHeaderShown(qreal width, qreal textScale);

// The compact layout of an iPhone-sized window: only on iOS, when width / text scale is below 850.
// The desktop platforms are never iOS, so their screens keep their own breakpoints.
bool isNarrowIosLayout(qreal width, qreal textScale, bool iosPlatform = false);

// Initials of a tournament player: words split at spaces (empty parts dropped), first character
// of the first two, case unchanged.
QString playerInitials(const QString& name);
// Initials of the account: first user-perceived character of the first word and, with two words
// or more, of the last; upper-cased; empty for a blank name.
QString accountInitials(const QString& name);
// The profile header stacks below 520 px or when 14 px text is scaled above 19 px.
bool profileHeaderStacked(qreal width, qreal textScale);
// Card paddings by window width: 24 from 600 (else 18, or 16 for the settings cards).
qreal accountCardPadding(qreal windowWidth);
qreal settingsCardPadding(qreal windowWidth);
qreal signInCardPadding(qreal availableWidth);

// Keeping the highlighted option of a 48 px option list in view: the new scroll offset, or none
// when the row is already fully visible.
std::optional<qreal> highlightedOptionScroll(int index, qreal offset, qreal visibleHeight, qreal maxExtent);

// Entrance motion: 32 ms per row up to 320 ms, 280 ms of motion after the delay, a 14 px drop.
inline constexpr int EntranceStepMs = 32;
inline constexpr int EntranceMaxDelayMs = 320;
inline constexpr int EntranceDurationMs = 280;
inline constexpr qreal EntranceDropPx = 14;
// The delay of a row outside any scope, by its index.
int entranceDelayForIndex(int index);
// The curve of every motion: the cubic (0.215, 0.61, 0.355, 1.0), an ease-out.
const QEasingCurve& entranceCurve();
// The entrance curve's value at a progress, clamped to 0..1.
qreal entranceEasing(qreal progress);
// The eased value of a row for controller value v (0..1) and its start fraction.
qreal entranceValue(qreal controllerValue, qreal startFraction);

} // namespace bv::kit
