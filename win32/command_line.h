#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bv::win32 {

// The UTF-8 form of a UTF-16 text, converted whole however long it is. A text that is not valid
// UTF-16 (an unpaired surrogate) gives an empty text, and so does no text at all.
std::string wideToUtf8(const wchar_t* text);
std::string wideToUtf8(std::wstring_view text);

// The arguments of a command line split by the rules of the Windows shell, without the first one
// (the program's name), each in UTF-8. A command line that cannot be split gives no arguments.
std::vector<std::string> splitCommandLine(const wchar_t* commandLine);

// The arguments this process was started with, as splitCommandLine gives them.
std::vector<std::string> readCommandLineArguments();

} // namespace bv::win32
