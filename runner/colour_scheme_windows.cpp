#include "runner/colour_scheme.h"

#include <QWidget>

#include <dwmapi.h>
#include <windows.h>

namespace bv::runner {

bool desktopPrefersDark()
{
    DWORD value = 1;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
                                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                        L"AppsUseLightTheme",
                                        RRF_RT_REG_DWORD,
                                        nullptr,
                                        &value,
                                        &size);
    // Without the value Windows shows its light look.
    return status == ERROR_SUCCESS && value == 0;
}

void applyTitleBarTheme(QWidget& window, bool dark)
{
    constexpr DWORD UseImmersiveDarkMode = 20;
    const BOOL enabled = dark ? TRUE : FALSE;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window.winId()), UseImmersiveDarkMode, &enabled, sizeof(enabled));
}

} // namespace bv::runner
