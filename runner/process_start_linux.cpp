/*
 * On Linux only the arguments take work: Qt's list without its first entry, the program's name.
 */
#include "runner/process_start.h"

#include <QCoreApplication>

namespace bv::runner {

void attachTerminal()
{
}

QStringList commandLineArguments()
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) {
        arguments.removeFirst();
    }
    return arguments;
}

QIcon programIcon()
{
    return {};
}

} // namespace bv::runner
