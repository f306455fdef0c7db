/*
 * Switches a window's title bar between dark and light through a DWM attribute, either as told or
 * by the user's setting. The window is checked first, and without a setting no request reaches
 * DWM.
 */
#include "win32/title_bar.h"

#include "win32/colour_setting.h"

#include <dwmapi.h>
#include <windows.h>

namespace bv::win32 {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; Windows 10 before its 20H1 update knew the attribute as 19.
constexpr DWORD UseImmersiveDarkMode = 20;
constexpr DWORD UseImmersiveDarkModeBefore20H1 = 19;

} // namespace

bool setDarkTitleBar(void* window, bool dark)
{
    const auto handle = static_cast<HWND>(window);
    if (handle == nullptr || !IsWindow(handle)) {
        return false;
    }
    const BOOL enabled = dark ? TRUE : FALSE;
    if (SUCCEEDED(DwmSetWindowAttribute(handle, UseImmersiveDarkMode, &enabled, sizeof(enabled)))) {
        return true;
    }
    // Systems that refuse attribute 20 get a second try with 19.
    return SUCCEEDED(DwmSetWindowAttribute(handle, UseImmersiveDarkModeBefore20H1, &enabled, sizeof(enabled)));
}

bool applySystemTitleBarTheme(void* window)
{
    const auto light = appsUseLightTheme();
    return light.has_value() && setDarkTitleBar(window, !*light);
}

} // namespace bv::win32
