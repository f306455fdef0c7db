#pragma once

#include <QIcon>
#include <QStringList>

namespace bv::runner {

// What the program does about its process before and right after the application object exists,
// where the platform needs it.

// Connects the standard output and error streams to the terminal that started the program. Windows
// starts a graphical program without them; elsewhere they are connected already. Call it first in
// main, before anything is written.
void attachTerminal();

// Starts the program once more, in place of this process, where the platform must be told something
// before a program starts: on Linux, that the C library's allocator may put its heaps in huge pages
// (memory_tunables.h). Returns when no new start is needed or none could be made. Call it at the
// very start of main, before anything that a new start would do again. A GLIBC_TUNABLES that names
// the setting, with any value, keeps the program from starting again (under a debugger, say).
void restartWithProcessSettings(char** argv);

// The command-line arguments as the user gave them, without the program's name. Needs the
// application object.
QStringList commandLineArguments();

// The program's icon for its windows, where the platform does not take it from elsewhere (on
// Windows from the program file's resources; on Linux the desktop entry names it, so none here).
QIcon programIcon();

} // namespace bv::runner
