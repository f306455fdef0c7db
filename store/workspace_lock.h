#pragma once

#include <QString>

#include <memory>

namespace bv::store {

// The exclusive lock of one process on a workspace: a lock file beside the workspace database, held
// from the opening until the lock is destroyed. The system releases it when its process ends in any
// way, so the lock of a killed program is taken over by the next start; the file itself stays.
// Two programs appending to one file would each keep only what they hold in memory at a rewrite and
// lose the other's saves, so a second program is refused before it reads or changes anything.
// A lock file can be deleted under a running program, which would let a second one in: the database
// file itself is locked as well (lockOpenFile, by DbFile), and the lock file stays for the programs
// of earlier versions, which look at it alone.
class WorkspaceLock
{
public:
    // The sentence for a workspace that another running program holds.
    static QString inUseMessage();

    // Takes the lock on the file at lockPath, creating the file when missing. Throws LoadError with
    // inUseMessage() when another process holds it, and LoadError naming the folder when its file
    // system cannot lock files (some network folders): without the lock the workspace is not safe.
    static std::unique_ptr<WorkspaceLock> acquire(const QString& lockPath);
    ~WorkspaceLock();
    WorkspaceLock(const WorkspaceLock&) = delete;
    WorkspaceLock& operator=(const WorkspaceLock&) = delete;

    // The lock file beside a database file: its name followed by ".lock".
    static QString lockPathOf(const QString& databasePath);

    // Takes the exclusive lock of the open file fd without waiting; path names it in messages. Throws
    // LoadError with inUseMessage() when another process holds it, and the folder's LoadError when
    // its file system cannot lock files. Not on Windows, where opening without sharing locks.
    static void lockOpenFile(int fd, const QString& path);

    // Test seam: the call that locks the open lock file (0, or -1 with errno set as the system's
    // call sets it); null restores the system's call.
    using LockCall = int (*)(int fd);
    static void setLockCallForTesting(LockCall call);

private:
    explicit WorkspaceLock(int fd)
        : m_fd(fd)
    {
    }
    int m_fd = -1;
};

} // namespace bv::store
