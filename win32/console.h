#pragma once

namespace bv::win32 {

// Where the standard streams of a graphical program went at start-up.
enum class ConsoleAttachment
{
    // No console: the program was not started from one and no debugger watches it.
    None = 0,
    // The console of the program that started this one (a terminal launch).
    Parent = 1,
    // A console of its own, made because a debugger watches the program.
    Allocated = 2,
};

// A graphical Windows program has no console of its own, so what it writes to the standard output
// and error streams is lost. This attaches it to the console of the program that started it (a
// terminal); failing that, when a debugger is attached, it makes a console of its own. Standard
// output and error then write to that console, except a stream that was already redirected (to a file
// or a pipe), which keeps its target. Without either, nothing changes. Call it first thing in main.
ConsoleAttachment attachConsole();

} // namespace bv::win32
