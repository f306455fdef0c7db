/*
 * Loads a DLL, looks up its exports and unloads it behind plain void pointers, so that callers
 * need no Windows types. When openModule gives null, its error code can go to errorText for a
 * readable sentence; addresses from moduleSymbol hold until closeModule drops the last reference.
 */
#include "win32/module.h"

#include "win32/command_line.h"

#include <algorithm>
#include <windows.h>

namespace bv::win32 {

void* openModule(const std::wstring& path, unsigned long& error)
{
    // The altered search order needs a full path in Windows' own form.
    std::wstring native = path;
    std::replace(native.begin(), native.end(), L'/', L'\\');
    // No "file not found" dialog box for a missing or damaged library.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExW(native.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // Read before the old error mode is restored, since a later system call may overwrite the
    // thread's last error.
    error = module == nullptr ? GetLastError() : 0;
    SetErrorMode(previousMode);
    return module;
}

void* moduleSymbol(void* module, const char* name)
{
    if (module == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void closeModule(void* module)
{
    if (module != nullptr) {
        FreeLibrary(static_cast<HMODULE>(module));
    }
}

std::string errorText(unsigned long error)
{
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // buffer, hence the odd cast; LocalFree must release it.
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr,
                       error,
                       0,
                       reinterpret_cast<wchar_t*>(&buffer),
                       0,
                       nullptr);
    if (length == 0 || buffer == nullptr) {
        return {};
    }
    std::wstring text(buffer, length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    return wideToUtf8(text);
}

} // namespace bv::win32
