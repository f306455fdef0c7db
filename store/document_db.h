#pragma once

#include "core/json.h"
#include "store/filter.h"
#include "store/for_each_index.h"
#include "store/record_key.h"
#include "store/stored_record.h"
#include "store/transaction.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bv::store {

using bv::core::Json;

class DbFile;
class WorkspaceLock;

// A small document database kept in one append-only file of JSON lines: a header line, then one line
// per changed record (record or deletion lines). The whole content lives in memory; every commit
// appends its lines with a single write and fdatasync before it reports success. A transaction of
// several lines is announced by a marker line carrying its line count, byte count and checksum, so
// that a commit cut short by a crash, or damaged later, is recognised and dropped as a whole at the
// next opening, while the transactions around it stay. Values may nest at most
// core::MaxJsonNestingDepth levels deep.
class DocumentDb
{
public:
    // Opens (or creates) the database file, holding the workspace's lock (WorkspaceLock, the file
    // "<name>.lock" beside it, and the database file itself) until the database is destroyed. Throws
    // LoadError, before anything is read or changed, when another process holds the lock or the
    // folder cannot lock files; and when
    // the file is not a regular file, cannot be read, names a value codec, or holds a damaged line
    // outside what the opening repairs. Before a repair drops
    // damaged lines, the file as it was is kept beside it as "<name>.damaged-<UTC time>"; such a copy
    // is never removed by the database.
    static std::unique_ptr<DocumentDb> open(const QString& path);
    ~DocumentDb();
    DocumentDb(const DocumentDb&) = delete;
    DocumentDb& operator=(const DocumentDb&) = delete;

    // Runs body in a transaction and commits its changes; one transaction runs at a time. When body
    // throws, nothing of it is kept and the exception passes on. A failed write throws LoadError and
    // keeps nothing either; so does a commit after the file was deleted, moved or replaced under the
    // running program.
    template <typename F>
    auto transaction(F&& body)
    {
        std::lock_guard lock(m_mutex);
        beginTransaction();
        struct End
        {
            DocumentDb* db;
            ~End() { db->endTransaction(); }
        } end{this};
        Transaction t(*this);
        if constexpr (std::is_void_v<decltype(body(t))>) {
            body(t);
            commit(t);
        } else {
            auto result = body(t);
            commit(t);
            return result;
        }
    }

    // Reads outside a transaction see the last committed state.
    std::optional<Json> get(const std::string& store, const RecordKey& key) const;
    std::vector<Record> find(const std::string& store, const Finder& finder = {}) const;
    std::size_t count(const std::string& store, const std::optional<Filter>& filter = {}) const;
    // Hands the committed records of a store, in key order, to reader without copying or parsing
    // them; the references are valid only during the call.
    using RecordRefs = std::vector<std::pair<const RecordKey*, const StoredRecord*>>;
    void read(const std::string& store, const std::function<void(const RecordRefs&)>& reader) const;

    // Hands reader each committed record of store whose integer key is above after, in key order,
    // without parsing it or reading the whole of a record kept on disk.
    using RecordVisitor = std::function<void(qint64 key, const StoredRecord& record)>;
    void visitAfter(const std::string& store, qint64 after, const RecordVisitor& reader) const;

    // The records of store are read rarely (the outbox, say): the line of a large one that a commit
    // wrote is read back from the file when it is asked for, instead of being held in memory.
    void keepOnDisk(const std::string& store);

    // Rewrites the file with only its live records, through the temporary file "~" + name.
    void compact();
    // A large file is rewritten beside the commits that go on: its live records are written to the
    // temporary file on another thread, and the first commit after that adds what changed since and
    // renames it over the file. Whether such a rewrite is under way; and, for tests and benchmarks,
    // waiting until the next commit can finish it.
    bool rewriteUnderWay() const;
    void awaitRewrite();
    // Test seam: while held, a rewrite that is ready waits for release before a commit takes it.
    static void holdRewritesForTesting(bool hold);

    const QString& path() const { return m_path; }
    // A sentence about the state of the file that the user should know, or none: the disk was
    // found full at the opening or at a rewrite (the file stays in use as it is, and the rewrite is
    // tried again later). Cleared by the next rewrite that succeeds.
    const std::optional<QString>& storageNotice() const { return m_notice; }
    // Lines in the file, and the ones a rewrite would drop; exposed for tests and benchmarks.
    std::size_t lineCount() const { return m_lineCount; }
    std::size_t obsoleteLineCount() const { return m_lineCount - 1 - m_liveCount; }
    // The bytes of the file that are not the lines of live records (nor the header).
    std::size_t obsoleteByteCount() const
    {
        const std::size_t kept = m_liveBytes + m_headerBytes;
        return m_fileBytes > kept ? m_fileBytes - kept : 0;
    }

private:
    friend class Transaction;
    using StoreMap = std::map<RecordKey, StoredRecord>;

    explicit DocumentDb(QString path);
    void load();
    void beginTransaction();
    void endTransaction();
    void commit(Transaction& t);
    void compactIfNeeded();
    // A rewrite failed for want of room on the disk: the user is told, and no rewrite is tried again
    // before the file holds a fifth more lines.
    void postponeRewriteForRoom();
    struct Rewrite;
    void startRewrite();
    // Waits for a rewrite under way to stop and removes what it wrote.
    void abandonRewrite();
    // Takes the prepared rewrite for the file, with the records changed since it was begun and then
    // the commit's parts; gives the offset of the parts in the new file. Throws LoadError, the file
    // unchanged, when that fails.
    std::size_t finishRewrite(Rewrite& rewrite,
                              const std::set<std::pair<std::string, RecordKey>>& inCommit,
                              const std::vector<std::string_view>& parts);
    // After a rewrite, for a record whose line the new file holds at offset: one kept on disk is read
    // from the new file from now on, and so is a large one of such a store still held in memory.
    void readFromNewFile(const std::string& store, StoredRecord& record, std::size_t offset);
    const StoreMap* storeMap(const std::string& store) const;
    // Whether a record of store with a line of that length is kept on disk once it is in the file.
    bool keptOnDisk(const std::string& store, std::size_t lineLength) const;
    std::vector<Record>
    findLocked(const std::string& store, const Finder& finder, const Transaction::PendingStore* overlay) const;

    QString m_path;
    // Declared first, so that it is released after the file is closed.
    std::unique_ptr<WorkspaceLock> m_lock;
    std::unique_ptr<DbFile> m_file;
    bool m_inTransaction = false;
    Json m_header;
    std::map<std::string, StoreMap> m_stores;
    std::map<std::string, qint64> m_lastIntKey;
    std::set<std::string> m_onDiskStores;
    std::size_t m_lineCount = 0;
    std::size_t m_liveCount = 0;
    // The file's length as commits see it, and the bytes in it of the live records' lines.
    std::size_t m_fileBytes = 0;
    std::size_t m_liveBytes = 0;
    std::size_t m_headerBytes = 0;
    // No rewrite is tried before the file holds this many lines (after a rewrite failed for room).
    std::size_t m_compactRetryAt = 0;
    std::optional<QString> m_notice;
    std::unique_ptr<Rewrite> m_rewrite;
    mutable std::recursive_mutex m_mutex;
};

// The header's name for this line format.
inline constexpr char FormatKey[] = "brevanto-db";

} // namespace bv::store
