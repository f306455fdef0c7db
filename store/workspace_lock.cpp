#include "store/workspace_lock.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace bv::store {
namespace {

using bv::core::LoadError;

WorkspaceLock::LockCall lockCallForTesting = nullptr;

#ifndef _WIN32
int lockExclusively(int fd)
{
    // flock locks belong to the open file, so a second opening in this process is refused too;
    // Linux passes them to the server on network file systems that lock at all.
    while (true) {
        const int result = ::flock(fd, LOCK_EX | LOCK_NB);
        if (result == 0 || errno != EINTR) {
            return result;
        }
    }
}
#endif

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// ENOLCK (no lock manager), EOPNOTSUPP, ENOSYS, EINVAL, EIO: a folder that cannot tell two programs
// apart is not used at all.
LoadError cannotLock(const QString& folder, int error)
{
    return LoadError(QStringLiteral("The folder %1 cannot lock files (%2), so two Brevanto windows could overwrite "
                                    "each other's work there. Keep the workspace in a folder on this computer.")
                         .arg(folder, systemReason(error)));
}

} // namespace

QString WorkspaceLock::inUseMessage()
{
    return QStringLiteral(
        "This workspace is open in another Brevanto window. Use that window, or close it and start Brevanto again.");
}

QString WorkspaceLock::lockPathOf(const QString& databasePath)
{
    return databasePath + QStringLiteral(".lock");
}

void WorkspaceLock::setLockCallForTesting(LockCall call)
{
    lockCallForTesting = call;
}

#ifndef _WIN32
void WorkspaceLock::lockOpenFile(int fd, const QString& path)
{
    const int result = lockCallForTesting ? lockCallForTesting(fd) : lockExclusively(fd);
    if (result != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK || error == EAGAIN) {
            throw LoadError(inUseMessage());
        }
        throw cannotLock(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), error);
    }
}
#endif

std::unique_ptr<WorkspaceLock> WorkspaceLock::acquire(const QString& lockPath)
{
    const std::string file = QFile::encodeName(lockPath).toStdString();
#ifdef _WIN32
    const QString folder = QDir::toNativeSeparators(QFileInfo(lockPath).absolutePath());
    // A file opened without sharing is the lock on Windows: the system closes it with the process.
    int fd = -1;
    const errno_t opened =
        ::_sopen_s(&fd, file.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYRW, _S_IREAD | _S_IWRITE);
    if (opened == EACCES) {
        throw LoadError(inUseMessage());
    }
    if (opened != 0) {
        throw LoadError(QStringLiteral("Cannot open the lock file %1: %2").arg(lockPath, systemReason(opened)));
    }
    if (lockCallForTesting && lockCallForTesting(fd) != 0) {
        const int error = errno;
        ::_close(fd);
        throw cannotLock(folder, error);
    }
    return std::unique_ptr<WorkspaceLock>(new WorkspaceLock(fd));
#else
    // Not blocking: a FIFO put in the lock file's place must not hang the start.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
    if (fd < 0) {
        throw LoadError(QStringLiteral("Cannot open the lock file %1: %2").arg(lockPath, systemReason(errno)));
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw LoadError(QStringLiteral("The lock file %1 is not a regular file.").arg(lockPath));
    }
    try {
        lockOpenFile(fd, lockPath);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return std::unique_ptr<WorkspaceLock>(new WorkspaceLock(fd));
#endif
}

WorkspaceLock::~WorkspaceLock()
{
#ifdef _WIN32
    ::_close(m_fd);
#else
    ::close(m_fd);
#endif
}

} // namespace bv::store
