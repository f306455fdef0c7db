#include "runner/process_start.h"

#include "runner/memory_tunables.h"

#include <QCoreApplication>

#include <cstdlib>
#include <unistd.h>

namespace bv::runner {

void attachTerminal()
{
}

void restartWithProcessSettings(char** argv)
{
    const std::optional<std::string> tunables = tunablesWithHugePages(std::getenv("GLIBC_TUNABLES"));
    if (!tunables) {
        return;
    }
    // The new start finds the setting named and carries on; when the program cannot be started
    // again, this one carries on as it is.
    if (::setenv("GLIBC_TUNABLES", tunables->c_str(), 1) == 0) {
        ::execv("/proc/self/exe", argv);
    }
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
