#include "store/db_file.h"

#include "core/errors.h"
#include "store/for_each_index.h"
#include "store/workspace_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef _WIN32
#include <sys/mman.h>
#endif

#ifdef _WIN32
#include <io.h>
#endif

Q_LOGGING_CATEGORY(lcDbFile, "bv.store")

namespace bv::store {
namespace {

using bv::core::LoadError;

#ifdef _WIN32
int syncFile(int fd)
{
    return _commit(fd);
}
constexpr int BinaryFlag = O_BINARY;
constexpr int NonBlockFlag = 0;
#else
int syncFile(int fd)
{
    return ::fdatasync(fd);
}
constexpr int BinaryFlag = 0;
constexpr int NonBlockFlag = O_NONBLOCK;
#endif

std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

bool isOutOfSpace(int error)
{
#ifdef EDQUOT
    return error == ENOSPC || error == EDQUOT;
#else
    return error == ENOSPC;
#endif
}

// Test seam: the bytes that writes may still put on the disk; none is the disk's own limit.
std::optional<std::size_t> spaceLeftForTesting;

[[noreturn]] void failIo(const QString& what, const QString& path)
{
    if (isOutOfSpace(errno)) {
        throw LoadError(QStringLiteral("The disk is full, so %1 could not be written. Free some space, then try again.")
                            .arg(QDir::toNativeSeparators(path)));
    }
    throw LoadError(QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno))));
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        std::size_t chunk = size;
        if (spaceLeftForTesting) {
            // A full disk takes what still fits, then refuses the rest.
            if (*spaceLeftForTesting == 0) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, *spaceLeftForTesting);
        }
        const auto written = ::write(fd, data, static_cast<unsigned>(chunk));
        if (written > 0 && spaceLeftForTesting) {
            *spaceLeftForTesting -= static_cast<std::size_t>(written);
        }
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

#ifndef _WIN32
// Memory for the whole text of a file, mapped and filled with pages in one step: faulting a large
// buffer in page by page costs several times more than reading the file.
struct MappedText
{
    void* mapping = nullptr;
    std::size_t mappingSize = 0;
    char* data = nullptr; // within the mapping
    MappedText() = default;
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;
    ~MappedText()
    {
        if (mapping) {
            ::munmap(mapping, mappingSize);
        }
    }
};
#endif

#ifndef _WIN32
// Reads length bytes at offset into data, fewer only where the file ends. Gives how many, or -1 with
// errno set when a read fails.
std::ptrdiff_t readAt(int fd, char* data, std::size_t length, std::size_t offset)
{
    std::size_t done = 0;
    while (done < length) {
        const auto n =
            ::pread(fd, data + done, std::min<std::size_t>(length - done, 1u << 30), static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::ptrdiff_t>(done);
}

// Reads a large file in parts on several threads, each filling the pages of its own part, so that
// the memory is made ready and the bytes copied in parallel. Gives how much the file held, or none
// when its parts do not make one text (it changed while being read). Throws, with errno set, when a
// read fails.
std::optional<std::size_t> readInParts(int fd, char* data, std::size_t capacity)
{
    constexpr std::size_t PartBytes = std::size_t{4} << 20;
    const std::size_t parts = (capacity + PartBytes - 1) / PartBytes;
    std::vector<std::ptrdiff_t> sizes(parts, 0);
    std::vector<int> errors(parts, 0);
    forEachIndex(parts, [&](std::size_t i) {
        const std::size_t offset = i * PartBytes;
        sizes[i] = readAt(fd, data + offset, std::min(PartBytes, capacity - offset), offset);
        if (sizes[i] < 0) {
            errors[i] = errno;
        }
    });
    for (std::size_t i = 0; i < parts; ++i) {
        if (sizes[i] < 0) {
            errno = errors[i];
            throw std::runtime_error("read");
        }
    }
    std::size_t size = 0;
    std::size_t i = 0;
    for (; i < parts; ++i) {
        const std::size_t length = std::min(PartBytes, capacity - i * PartBytes);
        size += static_cast<std::size_t>(sizes[i]);
        if (static_cast<std::size_t>(sizes[i]) < length) {
            break;
        }
    }
    for (++i; i < parts; ++i) {
        if (sizes[i] != 0) {
            return std::nullopt;
        }
    }
    return size;
}
#endif

// Reads the file from its start to its end into memory that the result owns and text views. Throws
// (with errno set) when a read fails.
StoredRecord::Buffer readWholeFile(int fd, std::string_view& text)
{
    struct stat info
    {
    };
    const std::size_t expected =
        ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    // One byte more than expected shows whether the file grew meanwhile.
    std::size_t capacity = expected + 1;
    while (true) {
#ifdef _WIN32
        auto owner = std::make_shared<std::string>(capacity, '\0');
        char* data = owner->data();
#else
        // A large file is read in parts on several threads, which fill their own pages; a small one
        // in one go into pages made ready at once.
        constexpr std::size_t LargeFile = std::size_t{16} << 20;
        const bool inParts = capacity >= LargeFile;
#ifdef MAP_POPULATE
        const int populate = inParts ? 0 : MAP_POPULATE;
#else
        const int populate = 0;
#endif
        // The text of a large file lies in huge pages where the system offers them: each of its
        // small pages would otherwise cost a fault of its own when it is first read.
        constexpr std::size_t HugePage = std::size_t{2} << 20;
        const std::size_t slack = inParts ? HugePage : 0;
        auto owner = std::make_shared<MappedText>();
        void* mapped =
            ::mmap(nullptr, capacity + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | populate, -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::bad_alloc();
        }
        owner->mapping = mapped;
        owner->mappingSize = capacity + slack;
        const auto address = reinterpret_cast<std::uintptr_t>(mapped);
        owner->data = reinterpret_cast<char*>(inParts ? (address + HugePage - 1) / HugePage * HugePage : address);
#ifdef MADV_HUGEPAGE
        if (inParts) {
            ::madvise(owner->data, capacity, MADV_HUGEPAGE);
        }
#endif
        char* data = owner->data;
        if (inParts) {
            const std::optional<std::size_t> size = readInParts(fd, data, capacity);
            if (size && *size < capacity) {
                text = std::string_view(data, *size);
                return owner;
            }
            // Grown or changed meanwhile: read again, with room for more.
            capacity *= 2;
            continue;
        }
#endif
        std::size_t size = 0;
        while (size < capacity) {
            const auto n =
                ::read(fd, data + size, static_cast<unsigned>(std::min<std::size_t>(capacity - size, 1u << 30)));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                throw std::runtime_error("read");
            }
            if (n == 0) {
                break;
            }
            size += static_cast<std::size_t>(n);
        }
        if (size < capacity) {
            text = std::string_view(data, size);
            return owner;
        }
        if (::lseek(fd, 0, SEEK_SET) != 0) {
            throw std::runtime_error("seek");
        }
        capacity *= 2;
    }
}

#ifndef _WIN32
// One version of the file, open for reading for as long as a record kept on disk needs it; a rewrite
// that replaces the file leaves this one readable until then.
class FileLines final : public LineSource
{
public:
    FileLines(int fd, QString path)
        : m_fd(fd)
        , m_path(std::move(path))
    {
    }
    ~FileLines() override { ::close(m_fd); }
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;

    std::string read(std::uint64_t offset, std::size_t length) const override
    {
        std::string bytes(length, '\0');
        const std::ptrdiff_t n = readAt(m_fd, bytes.data(), length, static_cast<std::size_t>(offset));
        if (n != static_cast<std::ptrdiff_t>(length)) {
            if (n >= 0) {
                throw LoadError(QStringLiteral("Cannot read %1: the file is shorter than its records.").arg(m_path));
            }
            failIo(QStringLiteral("Cannot read"), m_path);
        }
        return bytes;
    }

private:
    int m_fd;
    QString m_path;
};
#endif

} // namespace

DbFile::DbFile(QString path)
    : m_path(std::move(path))
{
}

DbFile::~DbFile()
{
    releaseReplaced();
    if (m_releaser.joinable()) {
        m_releaser.join();
    }
    close();
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
    }
}

void DbFile::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

QString DbFile::tempPathOf(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('~') + info.fileName());
}

void DbFile::restoreInterruptedRewrite(bool removeLeftover)
{
    const std::string file = nativePath(m_path);
    const std::string temp = nativePath(tempPathOf(m_path));
    struct stat st
    {
    };
    if (::stat(file.c_str(), &st) != 0) {
        // A rewrite that was cut between removing the old file and renaming the new one.
        if (::stat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::rename(temp.c_str(), file.c_str()) != 0) {
            failIo(QStringLiteral("Cannot restore"), m_path);
        }
    } else if (removeLeftover) {
        // A rewrite that was cut before it finished: the old file is still whole.
        ::unlink(temp.c_str());
    }
}

#ifndef _WIN32
namespace {

// Whether the path names the open file fd, and the file is still linked into a folder.
bool namesOpenFile(const std::string& path, int fd)
{
    struct stat open
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_nlink > 0
           && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace
#endif

void DbFile::openLocked()
{
#ifdef _WIN32
    restoreInterruptedRewrite(true);
#else
    const std::string file = nativePath(m_path);
    const QString notRegular = QStringLiteral("The workspace file %1 is not a regular file.").arg(m_path);
    // Another program's rewrite may put a new file in the path's place between the opening and the
    // lock; the lock counts only on the file that the path still names.
    for (int attempt = 1;; ++attempt) {
        restoreInterruptedRewrite(false);
        // Not blocking: opening a FIFO in the file's place would wait for a writer for ever.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
        if (fd < 0) {
            if (errno == EISDIR) {
                throw LoadError(notRegular);
            }
            failIo(QStringLiteral("Cannot open"), m_path);
        }
        struct stat info
        {
        };
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            throw LoadError(notRegular);
        }
        try {
            WorkspaceLock::lockOpenFile(fd, m_path);
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (namesOpenFile(file, fd)) {
            m_lockFd = fd;
            break;
        }
        ::close(fd);
        if (attempt == 100) {
            throw LoadError(WorkspaceLock::inUseMessage());
        }
    }
    // Only the holder of the lock may take away what may be another program's rewrite in progress.
    restoreInterruptedRewrite(true);
#endif
}

void DbFile::checkInPlace() const
{
#ifndef _WIN32
    if (m_lockFd >= 0 && !namesOpenFile(nativePath(m_path), m_lockFd)) {
        throw LoadError(QStringLiteral("The workspace file %1 was deleted, moved or replaced while Brevanto was "
                                       "running, so this change was not saved. Close Brevanto and start it again.")
                            .arg(QDir::toNativeSeparators(m_path)));
    }
#endif
}

StoredRecord::Buffer DbFile::read(std::string_view& text)
{
    text = {};
    StoredRecord::Buffer buffer = std::make_shared<std::string>();
    const int readFd = openRegular(O_RDONLY);
    if (readFd < 0) {
        return buffer;
    }
    try {
        buffer = readWholeFile(readFd, text);
    } catch (...) {
        const int saved = errno;
        ::close(readFd);
        errno = saved;
        failIo(QStringLiteral("Cannot read"), m_path);
    }
    ::close(readFd);
    return buffer;
}

int DbFile::openRegular(int flags) const
{
    // Not blocking: opening a FIFO (or a device) in the file's place would wait for a writer for ever.
    const int fd = ::open(nativePath(m_path).c_str(), flags | NonBlockFlag | BinaryFlag);
    if (fd < 0) {
        if (errno == ENOENT && (flags & (O_WRONLY | O_RDWR)) == 0) {
            return -1;
        }
        failIo(QStringLiteral("Cannot open"), m_path);
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw LoadError(QStringLiteral("The workspace file %1 is not a regular file.").arg(m_path));
    }
#ifndef _WIN32
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#endif
    return fd;
}

void DbFile::openForAppend()
{
    close();
    m_fd = openRegular(O_WRONLY | O_APPEND);
    checkInPlace();
#ifndef _WIN32
    const int readFd = openRegular(O_RDONLY);
    m_lines = readFd >= 0 ? std::make_shared<FileLines>(readFd, m_path) : nullptr;
#endif
}

std::optional<std::size_t> DbFile::append(std::string_view bytes)
{
    return append(std::vector<std::string_view>{bytes});
}

std::optional<std::size_t> DbFile::append(const std::vector<std::string_view>& parts)
{
    m_outOfSpace = false;
    checkInPlace();
    const off_t before = ::lseek(m_fd, 0, SEEK_END);
    const bool written = std::all_of(parts.begin(), parts.end(), [&](std::string_view part) {
        return writeAll(m_fd, part.data(), part.size());
    });
    if (!written || syncFile(m_fd) != 0) {
        const int saved = errno;
        m_outOfSpace = isOutOfSpace(saved);
        if (before >= 0 && ::ftruncate(m_fd, before) == 0) {
            syncFile(m_fd);
        }
        errno = saved;
        failIo(QStringLiteral("Cannot write"), m_path);
    }
#ifndef _WIN32
    // The file is read again only at the next opening (and for the few records kept on disk): the
    // cached pages of a large commit, on the disk now, go back to the system, so that the next large
    // commit finds pages that were used before instead of fresh ones, which cost several times more
    // to fill.
    constexpr std::size_t LargeCommit = std::size_t{1} << 20;
    const auto size =
        std::accumulate(parts.begin(), parts.end(), std::size_t{0}, [](std::size_t sum, std::string_view part) {
            return sum + part.size();
        });
    if (before >= 0 && size >= LargeCommit) {
        ::posix_fadvise(m_fd, before, 0, POSIX_FADV_DONTNEED);
    }
#endif
    return before >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(before)) : std::nullopt;
}

void DbFile::replace(std::string_view content)
{
    m_outOfSpace = false;
    PreparedRewrite prepared;
    try {
        prepareRewrite(prepared, [&](const Sink& sink) { sink(content); });
    } catch (const LoadError&) {
        m_outOfSpace = prepared.outOfSpace;
        throw;
    }
    adoptRewrite(prepared, {});
}

void DbFile::prepareRewrite(PreparedRewrite& into, const std::function<void(const Sink&)>& produce) const
{
    const QString tempPath = tempPathOf(m_path);
    const std::string temp = nativePath(tempPath);
    // Whatever is left in the temporary file's place (a FIFO would block the opening) goes first.
    checkInPlace();
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | BinaryFlag, 0644);
    if (fd < 0) {
        failIo(QStringLiteral("Cannot create"), tempPath);
    }
    into.fd = fd;
    into.size = 0;
    into.outOfSpace = false;
    try {
#ifndef _WIN32
        // The new file is locked before its name is: at no moment does the path name an unlocked file.
        if (m_lockFd >= 0) {
            WorkspaceLock::lockOpenFile(fd, tempPath);
        }
#endif
        int writeError = 0;
        produce([&](std::string_view bytes) {
            if (writeError == 0 && !writeAll(fd, bytes.data(), bytes.size())) {
                writeError = errno;
            }
            into.size += bytes.size();
        });
        if (writeError == 0 && ::fsync(fd) != 0) {
            writeError = errno;
        }
        if (writeError != 0) {
            into.outOfSpace = isOutOfSpace(writeError);
            errno = writeError;
            failIo(QStringLiteral("Cannot write"), tempPath);
        }
    } catch (...) {
        const int saved = errno;
        discardRewrite(into);
        errno = saved;
        throw;
    }
}

void DbFile::discardRewrite(PreparedRewrite& prepared) const
{
    if (prepared.fd >= 0) {
        ::close(prepared.fd);
        prepared.fd = -1;
        ::unlink(nativePath(tempPathOf(m_path)).c_str());
    }
}

std::size_t DbFile::adoptRewrite(PreparedRewrite& prepared, const std::vector<std::string_view>& tail)
{
    m_outOfSpace = false;
    const QString tempPath = tempPathOf(m_path);
    const std::string temp = nativePath(tempPath);
    const std::string file = nativePath(m_path);
    const std::size_t base = prepared.size;
    try {
        checkInPlace();
        if (!tail.empty()) {
            const bool written =
                ::lseek(prepared.fd, static_cast<off_t>(base), SEEK_SET) == static_cast<off_t>(base)
                && std::all_of(tail.begin(), tail.end(), [&](std::string_view part) {
                       return writeAll(prepared.fd, part.data(), part.size());
                   });
            if (!written || ::fsync(prepared.fd) != 0) {
                m_outOfSpace = isOutOfSpace(errno);
                failIo(QStringLiteral("Cannot write"), tempPath);
            }
        }
    } catch (...) {
        const int saved = errno;
        discardRewrite(prepared);
        errno = saved;
        throw;
    }
#ifdef _WIN32
    // Windows cannot rename over an existing file, nor remove one that is open; the opening restores
    // the temporary file when a crash falls between these two steps.
    close();
    ::_unlink(file.c_str());
#endif
    releaseReplaced();
#ifndef _WIN32
    // Kept until releaseReplaced, so that closing the other descriptors of the old file does not free
    // its blocks on this thread.
    const int replaced = ::dup(m_lockFd >= 0 ? m_lockFd : m_fd);
#endif
    // POSIX rename replaces the old file in one step, so no moment exists without a whole file.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int saved = errno;
#ifndef _WIN32
        if (replaced >= 0) {
            ::close(replaced);
        }
#endif
        discardRewrite(prepared);
        errno = saved;
        failIo(QStringLiteral("Cannot replace"), m_path);
    }
#ifndef _WIN32
    m_replacedFd = replaced;
#endif
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = prepared.fd;
    } else {
        ::close(prepared.fd);
    }
    prepared.fd = -1;
#ifndef _WIN32
    const std::string folder = nativePath(QFileInfo(m_path).absolutePath());
    if (const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
#endif
    openForAppend();
    return base;
}

void DbFile::releaseReplaced()
{
    if (m_replacedFd < 0) {
        return;
    }
    if (m_releaser.joinable()) {
        m_releaser.join();
    }
    m_releaser = std::thread([fd = m_replacedFd] { ::close(fd); });
    m_replacedFd = -1;
}

QString DbFile::keepDamagedCopy(std::string_view content)
{
    m_outOfSpace = false;
    // Basic ISO 8601 form: Windows allows no colons in file names.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    for (int attempt = 1;; ++attempt) {
        QString copyPath = m_path + QStringLiteral(".damaged-") + stamp;
        if (attempt > 1) {
            copyPath += QLatin1Char('-') + QString::number(attempt);
        }
        const std::string copy = nativePath(copyPath);
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | BinaryFlag, 0644);
        if (fd < 0 && errno == EEXIST && attempt < 100) {
            continue;
        }
        if (fd < 0) {
            failIo(QStringLiteral("Cannot keep a copy of the damaged file as"), copyPath);
        }
        if (!writeAll(fd, content.data(), content.size()) || ::fsync(fd) != 0) {
            const int saved = errno;
            m_outOfSpace = isOutOfSpace(saved);
            ::close(fd);
            ::unlink(copy.c_str());
            errno = saved;
            failIo(QStringLiteral("Cannot keep a copy of the damaged file as"), copyPath);
        }
        ::close(fd);
        qCWarning(lcDbFile).noquote() << "Damaged lines of" << m_path << "are dropped; the file as it was is kept as"
                                      << copyPath;
        return copyPath;
    }
}

void DbFile::truncate(std::size_t length)
{
    const int fd = openRegular(O_WRONLY);
    if (::ftruncate(fd, static_cast<off_t>(length)) != 0 || syncFile(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        failIo(QStringLiteral("Cannot shorten"), m_path);
    }
    ::close(fd);
}

void DbFile::setSpaceLeftForTesting(std::optional<std::size_t> bytes)
{
    spaceLeftForTesting = bytes;
}

} // namespace bv::store
