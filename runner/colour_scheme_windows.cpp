#include "runner/colour_scheme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <dwmapi.h>
#include <windows.h>

namespace bv::runner {
namespace {

bool registryPrefersDark()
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

// Windows announces a changed colour setting with WM_SETTINGCHANGE, which Qt passes on to every
// window as a theme change; the setting is read again then.
class RegistryColourScheme final : public ColourScheme
{
public:
    explicit RegistryColourScheme(QObject* parent)
        : ColourScheme(registryPrefersDark(), parent)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ThemeChange) {
            setPrefersDark(registryPrefersDark());
        }
        return ColourScheme::eventFilter(watched, event);
    }
};

} // namespace

std::unique_ptr<ColourScheme> followDesktopColourScheme(QObject* parent)
{
    return std::make_unique<RegistryColourScheme>(parent);
}

void applyTitleBarTheme(QWidget& window, bool dark)
{
    constexpr DWORD UseImmersiveDarkMode = 20;
    const BOOL enabled = dark ? TRUE : FALSE;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window.winId()), UseImmersiveDarkMode, &enabled, sizeof(enabled));
}

} // namespace bv::runner
