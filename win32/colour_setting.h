#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace bv::win32 {

// The registry key and value in which Windows keeps the user's light or dark choice for applications
// (Settings, Personalisation, Colours), under HKEY_CURRENT_USER.
inline constexpr const wchar_t* PersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr const wchar_t* AppsUseLightThemeValue = L"AppsUseLightTheme";

// The DWORD "AppsUseLightTheme": true for light (non-zero), false for dark (0), none when the value is
// missing or is not a DWORD.
std::optional<bool> appsUseLightTheme();

// Calls onChange on a thread of its own each time a value under the Personalize key is set, for as
// long as the object lives; the destructor returns once no call runs any more. Without the key (it
// exists on every Windows since 10) nothing is watched.
class ColourSettingWatch final
{
public:
    explicit ColourSettingWatch(std::function<void()> onChange);
    ~ColourSettingWatch();
    ColourSettingWatch(const ColourSettingWatch&) = delete;
    ColourSettingWatch& operator=(const ColourSettingWatch&) = delete;

    bool isWatching() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace bv::win32
