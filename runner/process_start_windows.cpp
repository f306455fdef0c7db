#include "runner/process_start.h"
#include "win32/command_line.h"
#include "win32/console.h"
#include "win32/program_icon.h"

#include <QImage>
#include <QPixmap>

namespace bv::runner {

void attachTerminal()
{
    win32::attachConsole();
}

QStringList commandLineArguments()
{
    // Read from the system's UTF-16 command line, not from the code-page argv of main: every
    // character arrives. An argument that is not valid UTF-16 arrives empty.
    QStringList arguments;
    for (const std::string& argument : win32::readCommandLineArguments()) {
        arguments.append(QString::fromStdString(argument));
    }
    return arguments;
}

QIcon programIcon()
{
    QIcon icon;
    for (const int size : win32::ProgramIconSizes) {
        const auto image = win32::loadIconImage(nullptr, win32::ProgramIconResource, size);
        if (!image) {
            continue;
        }
        const QImage pixels(reinterpret_cast<const uchar*>(image->argb.data()), size, size, QImage::Format_ARGB32);
        // copy(): the pixels must outlive the loaded image.
        icon.addPixmap(QPixmap::fromImage(pixels.copy()));
    }
    return icon;
}

} // namespace bv::runner
