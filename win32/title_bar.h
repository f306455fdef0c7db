#pragma once

namespace bv::win32 {

// Asks the desktop window manager to draw the title bar of a top-level window (an HWND) dark or
// light. False when it refused or the handle is no window.
bool setDarkTitleBar(void* window, bool dark);

// The title bar by the user's setting for applications: dark when "AppsUseLightTheme" is 0, light
// otherwise. Without that value the title bar keeps its look (false).
bool applySystemTitleBarTheme(void* window);

} // namespace bv::win32
