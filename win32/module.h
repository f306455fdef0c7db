#pragma once

#include <string>

namespace bv::win32 {

// Opens the library (a DLL) at an absolute path; the libraries it depends on are looked for in its own
// folder first, never in the working directory. Gives the module handle, or null with the Windows
// error code in error.
void* openModule(const std::wstring& path, unsigned long& error);

// The address of a function that the module exports by name, or null.
void* moduleSymbol(void* module, const char* name);

void closeModule(void* module);

// The system's sentence for a Windows error code, in UTF-8 ("" when it has none).
std::string errorText(unsigned long error);

} // namespace bv::win32
