#pragma once

class QWidget;

namespace bv::runner {

// The desktop's light or dark preference, read once at start.
bool desktopPrefersDark();

// Gives the window's frame the look that matches the preference, where the platform draws the frame
// for us and needs to be told (the Windows title bar); elsewhere the window manager follows the
// desktop by itself.
void applyTitleBarTheme(QWidget& window, bool dark);

} // namespace bv::runner
