// The runner's start-up without Qt, for the tests: a graphical program like brevanto.exe, with its
// resources, that attaches to the console as the runner does and then writes what it found to the
// standard output: the line "console <attachment>", then one line per argument with the argument's
// UTF-8 bytes in hexadecimal ("-" for an empty one). Its exit code is the attachment as well.
#include "win32/command_line.h"
#include "win32/console.h"

#include <cstdio>
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const auto attachment = bv::win32::attachConsole();
    const auto arguments = bv::win32::readCommandLineArguments();
    std::printf("console %d\n", static_cast<int>(attachment));
    for (const std::string& argument : arguments) {
        if (argument.empty()) {
            std::printf("-");
        }
        for (const char byte : argument) {
            std::printf("%02x", static_cast<unsigned>(static_cast<unsigned char>(byte)));
        }
        std::printf("\n");
    }
    std::fflush(stdout);
    return static_cast<int>(attachment);
}
