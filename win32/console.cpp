#include "win32/console.h"

#include <cstdio>
#include <io.h>
#include <iostream>
#include <windows.h>

namespace bv::win32 {
namespace {

// Whether a standard handle leads somewhere (a console, file or pipe that the starter gave us).
bool isUsable(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    return GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Points a C stream at the console; when the console cannot be opened as a file, its descriptor
// becomes a copy of standard output's, so at least both streams go to the same place.
void pointAtConsole(FILE* stream, int descriptor)
{
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0 || reopened == nullptr) {
        _dup2(_fileno(stdout), descriptor);
        return;
    }
    // Unbuffered like a console stream at start, so nothing waits in a buffer when the program ends.
    std::setvbuf(stream, nullptr, _IONBF, 0);
}

} // namespace

ConsoleAttachment attachConsole()
{
    const bool outputRedirected = isUsable(STD_OUTPUT_HANDLE);
    const bool errorRedirected = isUsable(STD_ERROR_HANDLE);
    ConsoleAttachment attachment = ConsoleAttachment::None;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        attachment = ConsoleAttachment::Parent;
    } else if (GetLastError() == ERROR_ACCESS_DENIED) {
        // The process has a console already (the system gave it the starter's).
        attachment = ConsoleAttachment::Parent;
    } else if (IsDebuggerPresent() && AllocConsole()) {
        attachment = ConsoleAttachment::Allocated;
    }
    if (attachment == ConsoleAttachment::None) {
        return attachment;
    }
    if (!outputRedirected) {
        pointAtConsole(stdout, 1);
    }
    if (!errorRedirected) {
        pointAtConsole(stderr, 2);
    }
    // The C++ streams write through the C streams again.
    std::ios::sync_with_stdio(true);
    return attachment;
}

} // namespace bv::win32
