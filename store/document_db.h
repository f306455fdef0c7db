#pragma once

#include "core/json.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bv::store {

using bv::core::Json;

// The key of a record: a text for the named-document stores, an integer for generated keys. Keys of
// one store compare integers before texts, texts by their UTF-8 bytes (code point order).
class RecordKey
{
public:
    RecordKey(qint64 number) // NOLINT: an integer key reads naturally at call sites
        : m_value(number)
    {
    }
    RecordKey(const QString& text);
    RecordKey(const char* text)
        : m_value(std::string(text))
    {
    }
    static RecordKey fromUtf8(std::string text);

    bool isInt() const { return std::holds_alternative<qint64>(m_value); }
    qint64 toInt() const;
    QString toText() const;
    const std::string& utf8() const;
    Json toJson() const;

    friend auto operator<=>(const RecordKey&, const RecordKey&) = default;

private:
    RecordKey() = default;
    std::variant<qint64, std::string> m_value;
};

// A condition on the fields of a record value. Field paths may be nested ("player.fideId"); a field
// that is missing reads as null, and a value that is not an object has no fields.
class Filter
{
public:
    static Filter equals(std::string path, Json value);
    static Filter isNull(std::string path); // missing or null
    static Filter allOf(std::vector<Filter> parts);
    static Filter anyOf(std::vector<Filter> parts);

    bool matches(const Json& value) const;

private:
    enum class Kind
    {
        Equals,
        IsNull,
        All,
        Any
    };
    Kind m_kind = Kind::All;
    std::vector<std::string> m_path;
    Json m_value;
    std::vector<Filter> m_parts;
};

// Selection and order of a listing: an optional filter, key order (ascending unless descending), and
// an optional limit.
struct Finder
{
    std::optional<Filter> filter;
    bool descending = false;
    std::optional<std::size_t> limit;

    static Finder where(Filter condition) { return Finder{std::move(condition), false, std::nullopt}; }
};

struct Record
{
    RecordKey key;
    Json value;
};

// A committed record as the database holds it: its line of the file, kept for rewrites, and its
// value, parsed from that line only when first used (an opening reads far more records than a
// session ever looks at).
class StoredRecord
{
public:
    // Owns the text that the views point into.
    using Buffer = std::shared_ptr<const void>;
    // A record whose value is still text inside its line.
    StoredRecord(Buffer buffer, std::string_view line, std::string_view valueText);
    // A record whose value is at hand already.
    StoredRecord(Buffer buffer, std::string_view line, Json value);

    // The value, parsed on the first call and kept. Callers hold the database's lock.
    const Json& value() const;
    // The kept value, or else a parse of the text into scratch that is not kept: several threads may
    // call this at once, as long as none calls value() meanwhile.
    const Json& valueUsing(Json& scratch) const;
    // The record's line without its line feed.
    std::string_view line() const { return m_line; }

private:
    Buffer m_buffer;
    std::string_view m_line;
    std::string_view m_valueText;
    mutable std::optional<Json> m_value;
};

// Runs body for every index below count, spread over a few threads when there is more than one
// item; returns when all have run. The first exception thrown by body is passed on after the others
// finished.
void forEachIndex(std::size_t count, const std::function<void(std::size_t)>& body);

class DocumentDb;

// The changes of one transaction, visible to the transaction's own reads, committed together by the
// database or dropped when the transaction's body fails.
class Transaction
{
public:
    std::optional<Json> get(const std::string& store, const RecordKey& key) const;
    bool exists(const std::string& store, const RecordKey& key) const;
    // Throws InvalidArgumentError for a value nested deeper than core::MaxJsonNestingDepth.
    void put(const std::string& store, const RecordKey& key, Json value);
    // Stores the value under the next integer key of the store (one above every key it has held in this
    // session) and gives that key.
    qint64 add(const std::string& store, Json value);
    void remove(const std::string& store, const RecordKey& key);
    std::vector<Record> find(const std::string& store, const Finder& finder = {}) const;
    std::vector<RecordKey> findKeys(const std::string& store, const Finder& finder = {}) const;
    std::size_t count(const std::string& store, const std::optional<Filter>& filter = {}) const;

private:
    friend class DocumentDb;
    explicit Transaction(DocumentDb& db)
        : m_db(db)
    {
    }
    struct Change
    {
        std::string store;
        RecordKey key;
    };
    DocumentDb& m_db;
    // Final state per record (none: deleted) and the order in which the records were first touched.
    std::map<std::string, std::map<RecordKey, std::optional<Json>>> m_pending;
    std::vector<Change> m_order;
};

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
    // Opens (or creates) the database file. Throws LoadError when the file cannot be read, names a
    // value codec, or holds a damaged line outside what the opening repairs. Before a repair drops
    // damaged lines, the file as it was is kept beside it as "<name>.damaged-<UTC time>"; such a copy
    // is never removed by the database.
    static std::unique_ptr<DocumentDb> open(const QString& path);
    ~DocumentDb();
    DocumentDb(const DocumentDb&) = delete;
    DocumentDb& operator=(const DocumentDb&) = delete;

    // Runs body in a transaction and commits its changes; one transaction runs at a time. When body
    // throws, nothing of it is kept and the exception passes on. A failed write throws LoadError and
    // keeps nothing either.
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

    // Rewrites the file with only its live records, through the temporary file "~" + name.
    void compact();

    const QString& path() const { return m_path; }
    // Lines in the file, and the ones a rewrite would drop; exposed for tests and benchmarks.
    std::size_t lineCount() const { return m_lineCount; }
    std::size_t obsoleteLineCount() const { return m_lineCount - 1 - m_liveCount; }

private:
    friend class Transaction;
    using StoreMap = std::map<RecordKey, StoredRecord>;

    explicit DocumentDb(QString path);
    void load();
    // Writes the file's content as it was read beside it, before a rewrite drops damaged lines.
    void keepDamagedCopy(std::string_view content);
    void beginTransaction();
    void endTransaction();
    void commit(Transaction& t);
    void compactIfNeeded();
    void appendRaw(const std::string& bytes);
    const StoreMap* storeMap(const std::string& store) const;
    std::vector<Record> findLocked(const std::string& store,
                                   const Finder& finder,
                                   const std::map<RecordKey, std::optional<Json>>* overlay) const;

    QString m_path;
    int m_fd = -1;
    bool m_inTransaction = false;
    Json m_header;
    std::map<std::string, StoreMap> m_stores;
    std::map<std::string, qint64> m_lastIntKey;
    std::size_t m_lineCount = 0;
    std::size_t m_liveCount = 0;
    mutable std::recursive_mutex m_mutex;
};

// The header's name for this line format.
inline constexpr char FormatKey[] = "brevanto-db";

} // namespace bv::store
