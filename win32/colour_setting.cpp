#include "win32/colour_setting.h"

#include <utility>
#include <windows.h>

namespace bv::win32 {

std::optional<bool> appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, PersonalizeKey, AppsUseLightThemeValue, RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value != 0;
}

struct ColourSettingWatch::State
{
    std::function<void()> onChange;
    HKEY key = nullptr;
    HANDLE changed = nullptr;
    HANDLE stop = nullptr;
    HANDLE armed = nullptr;
    HANDLE thread = nullptr;

    // A notification is good for one change and ends with the thread that asked for it, so the
    // watching thread asks for each one itself, and asks for the next before it reports a change:
    // a change made while onChange runs is not lost.
    bool notifyNextChange() const
    {
        return RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, changed, TRUE) == ERROR_SUCCESS;
    }

    static DWORD WINAPI run(void* parameter)
    {
        const auto& state = *static_cast<const State*>(parameter);
        const HANDLE events[] = {state.stop, state.changed};
        const bool notified = state.notifyNextChange();
        SetEvent(state.armed);
        if (!notified) {
            return 1;
        }
        while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            if (!state.notifyNextChange()) {
                return 1;
            }
            state.onChange();
        }
        return 0;
    }
};

ColourSettingWatch::ColourSettingWatch(std::function<void()> onChange)
    : m_state(std::make_unique<State>())
{
    State& state = *m_state;
    state.onChange = std::move(onChange);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, PersonalizeKey, 0, KEY_NOTIFY, &state.key) != ERROR_SUCCESS) {
        state.key = nullptr;
        return;
    }
    state.changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    state.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    state.armed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (state.changed == nullptr || state.stop == nullptr || state.armed == nullptr) {
        return;
    }
    state.thread = CreateThread(nullptr, 0, &State::run, &state, 0, nullptr);
    if (state.thread != nullptr) {
        // A change made once the constructor has returned is reported.
        const HANDLE started[] = {state.armed, state.thread};
        WaitForMultipleObjects(2, started, FALSE, INFINITE);
    }
}

ColourSettingWatch::~ColourSettingWatch()
{
    State& state = *m_state;
    if (state.thread != nullptr) {
        SetEvent(state.stop);
        WaitForSingleObject(state.thread, INFINITE);
        CloseHandle(state.thread);
    }
    for (const HANDLE event : {state.changed, state.stop, state.armed}) {
        if (event != nullptr) {
            CloseHandle(event);
        }
    }
    if (state.key != nullptr) {
        RegCloseKey(state.key);
    }
}

bool ColourSettingWatch::isWatching() const
{
    return m_state->thread != nullptr;
}

} // namespace bv::win32
