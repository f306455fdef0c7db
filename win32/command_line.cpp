#include "win32/command_line.h"

#include <climits>
#include <cwchar>
#include <windows.h>

namespace bv::win32 {

std::string wideToUtf8(const wchar_t* text)
{
    if (text == nullptr) {
        return {};
    }
    return wideToUtf8(std::wstring_view(text));
}

std::string wideToUtf8(std::wstring_view text)
{
    // One call writes at most INT_MAX bytes, three for each code unit at most; no argument or
    // setting comes near that.
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX / 3)) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    // WC_ERR_INVALID_CHARS makes an unpaired surrogate fail the conversion instead of turning it
    // into a replacement character.
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, out.data(), size, nullptr, nullptr)
        != size) {
        return {};
    }
    return out;
}

std::vector<std::string> splitCommandLine(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr) {
        return {};
    }
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i) {
        out.push_back(wideToUtf8(arguments[i]));
    }
    LocalFree(arguments);
    return out;
}

std::vector<std::string> readCommandLineArguments()
{
    return splitCommandLine(GetCommandLineW());
}

} // namespace bv::win32
