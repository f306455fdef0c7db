/*
 * Maps series, segment keys and neutral card parts to colours of the current theme. Series colours
 * are fixed pairs or values, while the neutral ones prefer the theme's scheme and fall back to its
 * general colours when the scheme leaves a colour invalid.
 */
#include "screens/admin/admin_colors.h"

namespace bv::admin {

QColor newAccountsColor(bool dark)
{
    return dark ? QColor(0x69, 0xCF, 0xC2) : QColor(0x19, 0x8B, 0x83);
}

QColor averageColor(bool dark)
{
    return dark ? QColor(0xF3, 0xBF, 0x73) : QColor(0xA7, 0x66, 0x16);
}

// Keys are compared exactly, including case: "ios" gets the primary colour, "iOS" would get the
// outline colour like an unknown key.
QColor platformColor(const QString& key, const theme::WorkspaceTheme& theme)
{
    if (key == u"ios") {
        return theme.scheme.primary;
    }
    if (key == u"macos") {
        return newAccountsColor(theme.isDark());
    }
    if (key == u"android") {
        return QColor(0x8B, 0x8C, 0xC7);
    }
    if (key == u"windows") {
        return QColor(0xB5, 0x85, 0x4A);
    }
    if (key == u"linux") {
        return QColor(0x70, 0x97, 0xAC);
    }
    return theme.scheme.outline;
}

// Reuses the primary and new-accounts colours, so "web" matches "ios" and "app" matches "macos".
QColor clientColor(const QString& key, const theme::WorkspaceTheme& theme)
{
    if (key == u"web") {
        return theme.scheme.primary;
    }
    if (key == u"app") {
        return newAccountsColor(theme.isDark());
    }
    return theme.scheme.outline;
}

QColor adminSurfaceColor(const theme::WorkspaceTheme& theme)
{
    return theme.scheme.surface.isValid() ? theme.scheme.surface : theme.colors.card;
}

QColor adminBorderColor(const theme::WorkspaceTheme& theme)
{
    // The subdued outline of the scheme, else the foreground colours.
    if (theme.scheme.outlineVariant.isValid()) {
        return theme.scheme.outlineVariant;
    }
    return theme.scheme.onSurface.isValid() ? theme.scheme.onSurface : theme.colors.foreground;
}

// Starts from the same scheme colour as adminBorderColor() but falls back to the border colour
// instead of the foreground, so the two can differ in a theme without outlineVariant.
QColor adminGridColor(const theme::WorkspaceTheme& theme)
{
    return theme.scheme.outlineVariant.isValid() ? theme.scheme.outlineVariant : theme.colors.border;
}

QColor adminTrackColor(const theme::WorkspaceTheme& theme)
{
    return theme.scheme.surfaceContainerHighest.isValid() ? theme.scheme.surfaceContainerHighest : theme.colors.muted;
}

// One container step below the track colour in the scheme, with the secondary colour as its
// fallback.
QColor adminNoticeColor(const theme::WorkspaceTheme& theme)
{
    return theme.scheme.surfaceContainerHigh.isValid() ? theme.scheme.surfaceContainerHigh : theme.colors.secondary;
}

} // namespace bv::admin
