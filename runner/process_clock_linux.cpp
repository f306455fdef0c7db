#include "runner/process_clock.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <ctime>
#include <unistd.h>

namespace bv::runner {

qint64 millisecondsSinceProcessStart()
{
    // Field 22 of /proc/self/stat is the start time in clock ticks since boot. The command name
    // (field 2) may hold blanks, so the fields are counted from its closing parenthesis.
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0) {
        return -1;
    }
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    constexpr int StartTimeIndex = 22 - 3; // fields after the name start at field 3
    if (fields.size() <= StartTimeIndex) {
        return -1;
    }
    bool ok = false;
    const qint64 startTicks = fields[StartTimeIndex].toLongLong(&ok);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ok || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        return -1;
    }
    const qint64 nowMs = static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return nowMs - startTicks * 1000 / ticksPerSecond;
}

} // namespace bv::runner
