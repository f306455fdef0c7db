#pragma once

// The colours of the administrator dashboard's charts and cards. A series keeps its colour in
// every chart and legend; the light or dark form follows the brightness of the theme.

#include "shell/theme/workspace_theme.h"

#include <QColor>
#include <QString>

namespace bv::admin {

// The new-accounts bars (and the "macos" and "app" segments): #198B83, #69CFC2 in a dark theme.
QColor newAccountsColor(bool dark);
// The 7-day average line: #A76616, #F3BF73 in a dark theme.
QColor averageColor(bool dark);
// A platform segment's colour: "ios" the primary colour, "macos" the new-accounts colour, "android"
// #8B8CC7, "windows" #B5854A, "linux" #7097AC, any other key the outline colour.
QColor platformColor(const QString& key, const theme::WorkspaceTheme& theme);
// A client segment's colour: "web" the primary colour, "app" the new-accounts colour, any other
// key the outline colour.
QColor clientColor(const QString& key, const theme::WorkspaceTheme& theme);

// The neutral colours the cards share: the card surface, its subdued border, the chart grid, the
// track under bars and rings, and the tint of notices.
QColor adminSurfaceColor(const theme::WorkspaceTheme& theme);
QColor adminBorderColor(const theme::WorkspaceTheme& theme);
QColor adminGridColor(const theme::WorkspaceTheme& theme);
QColor adminTrackColor(const theme::WorkspaceTheme& theme);
QColor adminNoticeColor(const theme::WorkspaceTheme& theme);

} // namespace bv::admin
