#pragma once

// The widths at which the administrator dashboard changes its arrangement, as plain rules the
// page and its cards read on every resize (widths in logical pixels, the text scale as a factor).

namespace bv::admin {

inline constexpr int DashboardMaxContentWidth = 1440;
inline constexpr int DetailsPanelMaxWidth = 500;

// The page body's margin: 28 from 600 wide, 16 below.
int dashboardMargin(int availableWidth);
// The accounts table from 1060 wide, cards below.
bool accountsListIsWide(int listWidth);
// Quick views wrap onto lines and the filter buttons stand beside the search from 620 wide.
bool filterRowIsWide(int panelWidth);
// The activity and sort fields side by side, each (width − 24) / 3 wide, from 600; full width below.
bool filterFieldsSideBySide(int panelWidth);
int filterFieldWidth(int panelWidth);

// The statistic cards: four columns with detail lines from 620 wide, two without below.
struct StatCardsLayout
{
    bool wide = false;
    int columns = 2;
    int cardWidth = 0;
    int padding = 12;
};
StatCardsLayout statCardsLayout(int availableWidth);

// The details drawer is as wide as the window, at most 500.
int detailsPanelWidth(int windowWidth);
// A details row puts its label in a 155-wide column beside the value from 340 wide at a text scale
// of at most 1.3; otherwise the label stands above the value.
bool detailsRowSideBySide(int rowWidth, double textScale);

// The countries and devices cards side by side from 840 wide at a text scale of at most 1.4.
bool audienceCardsSideBySide(int availableWidth, double textScale);

// The accounts table's data rows, between these heights.
int accountsRowMinimumHeight(double textScale);
int accountsRowMaximumHeight(double textScale);

// The chart's date labels show the middle day from 320 × the text scale wide.
bool chartShowsMiddleDate(int rowWidth, double textScale);

} // namespace bv::admin
