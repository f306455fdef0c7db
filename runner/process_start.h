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

// The command-line arguments as the user gave them, without the program's name. Needs the
// application object.
QStringList commandLineArguments();

// The program's icon for its windows, where the platform does not take it from elsewhere (on
// Windows from the program file's resources; on Linux the desktop entry names it, so none here).
QIcon programIcon();

} // namespace bv::runner
