#pragma once

#include "store/stored_record.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace bv::store {

// The database's file on disk: read whole at opening, appended to durably by each commit, replaced
// whole through a temporary file beside it, and copied aside before a repair drops lines. Each
// failure throws LoadError naming the file and the system's reason.
class DbFile
{
public:
    explicit DbFile(QString path);
    ~DbFile();
    DbFile(const DbFile&) = delete;
    DbFile& operator=(const DbFile&) = delete;

    const QString& path() const { return m_path; }
    // The temporary file of a rewrite: "~" + the file's name, in the same folder.
    static QString tempPathOf(const QString& path);

    // Opens the file, creating it when missing, and takes the workspace's lock on the file itself, so
    // that no second program gets in even when the lock file beside it was deleted; the lock follows
    // the file through every rewrite. Finishes a rewrite that a crash cut short first: when the file is
    // missing, the complete temporary file takes its place; when the file exists, it is still whole
    // and the temporary file is removed. Throws LoadError with WorkspaceLock::inUseMessage() when
    // another program holds the file, and when the path is not a regular file.
    void openLocked();
    // Throws LoadError when the path no longer names the locked file (it was deleted, moved or
    // replaced while the program ran): what would be written then reaches a file that nobody opens
    // again, or one that another program uses.
    void checkInPlace() const;
    // Reads the whole file into memory that the result owns and that text then views; a missing file
    // reads as empty.
    StoredRecord::Buffer read(std::string_view& text);
    // Opens the file for the appends of the commits, and for reading back what they wrote.
    void openForAppend();
    // Appends bytes with one write and syncs them to the disk before returning. When that fails,
    // whatever part reached the file is taken back, so that the next commit does not follow a torn one.
    // Gives the offset at which the bytes start, when it is known.
    std::optional<std::size_t> append(std::string_view bytes);
    // The same for bytes given in parts, written in order.
    std::optional<std::size_t> append(const std::vector<std::string_view>& parts);
    // Reads back the file as it is now (until a rewrite replaces it); none where the platform has no
    // positioned reads.
    const LineSourcePtr& lineSource() const { return m_lines; }
    // Replaces the file by content: written and synced to the temporary file, renamed over the file in
    // one step, the folder synced; then open for appends again.
    void replace(std::string_view content);
    // A rewrite written beside the file, in the temporary file, while the commits go on: locked like
    // the file, its content written and synced. outOfSpace tells whether writing it failed for want of
    // room on the disk.
    struct PreparedRewrite
    {
        int fd = -1;
        std::size_t size = 0;
        bool outOfSpace = false;
    };
    using Sink = std::function<void(std::string_view)>;
    // Writes the temporary file with the bytes that produce hands to its sink, in order, and syncs it.
    // Touches nothing that the commits change, so it may run on another thread while they go on (not
    // while a rewrite replaces the file). Throws LoadError, leaving no temporary file, when that fails.
    void prepareRewrite(PreparedRewrite& into, const std::function<void(const Sink&)>& produce) const;
    // Appends tail to a prepared rewrite, syncs it and renames it over the file in one step, the
    // folder synced; then the file is open for appends again. Gives the offset at which tail starts.
    // Throws LoadError when a step before the rename fails: the file stays in use as it was, and the
    // prepared rewrite is removed.
    std::size_t adoptRewrite(PreparedRewrite& prepared, const std::vector<std::string_view>& tail);
    // Lets the system free the file that the last rewrite replaced, once nothing of the program reads
    // it any more: for a large file that takes a while, so it happens on another thread.
    void releaseReplaced();
    // Removes a prepared rewrite that will not take the file's place.
    void discardRewrite(PreparedRewrite& prepared) const;
    // Writes content beside the file as "<name>.damaged-<UTC time>" and gives that path; such a copy
    // is never removed.
    QString keepDamagedCopy(std::string_view content);
    // Cuts the file to its first length bytes, which needs no room on the disk.
    void truncate(std::size_t length);
    // Whether the last write that failed (append, replace, copy) failed for want of room on the disk.
    // Such failures throw LoadError with a sentence that says the disk is full.
    bool ranOutOfSpace() const { return m_outOfSpace; }

    // Test seam: writes of every database file may put at most bytes more on the disk, as on a disk
    // that is nearly full (none: no limit but the disk's).
    static void setSpaceLeftForTesting(std::optional<std::size_t> bytes);

private:
    void close();
    // Finishes a rewrite that a crash cut short, as openLocked says; a leftover temporary file beside
    // a whole file is removed only when removeLeftover.
    void restoreInterruptedRewrite(bool removeLeftover);
    // Opens the file with flags; throws LoadError when that fails or the file is not a regular one.
    // A missing file opened for reading gives -1.
    int openRegular(int flags) const;

    QString m_path;
    int m_fd = -1;
    // Holds the lock on the file the path names; -1 where files are not locked this way (Windows).
    int m_lockFd = -1;
    LineSourcePtr m_lines;
    bool m_outOfSpace = false;
    // A descriptor of the file that the last rewrite replaced, the last one once it is released, and
    // the thread that closed the one before.
    int m_replacedFd = -1;
    std::thread m_releaser;
};

} // namespace bv::store
