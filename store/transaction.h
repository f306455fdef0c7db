#pragma once

#include "store/filter.h"
#include "store/record_key.h"
#include "store/stored_record.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bv::store {

class DocumentDb;

// The changes of one transaction, visible to the transaction's own reads, committed together by the
// database or dropped when the transaction's body fails.
class Transaction
{
public:
    std::optional<Json> get(const std::string& store, const RecordKey& key) const;
    bool exists(const std::string& store, const RecordKey& key) const;
    // Whether the record was committed before this transaction and this transaction has not changed
    // or removed it.
    bool isUntouchedCommitted(const std::string& store, const RecordKey& key) const;
    // Throws InvalidArgumentError for a value nested deeper than core::MaxJsonNestingDepth.
    void put(const std::string& store, const RecordKey& key, Json value);
    // Stores the value under the next integer key of the store (one above every key it has held in this
    // session) and gives that key.
    qint64 add(const std::string& store, Json value);
    // As put and add, for a value given as its compact JSON text (exactly what Json::dump() gives for
    // it, which the caller guarantees), with what the store's owner decoded it as, if anything. The
    // text is written as it is, and parsed only when the value itself is asked for. Throws
    // InvalidArgumentError for text nested deeper than core::MaxJsonNestingDepth. A caller that knows
    // how deep the text nests gives depth, and the text is not scanned for it.
    void putText(const std::string& store,
                 const RecordKey& key,
                 std::string text,
                 StoredRecord::DecodedPtr decoded = {},
                 std::optional<int> depth = std::nullopt);
    qint64 addText(const std::string& store, std::string text, std::optional<int> depth = std::nullopt);
    // The same for a text that other records may share: it is neither copied nor moved on its way to
    // the file and the committed record.
    void putText(const std::string& store,
                 const RecordKey& key,
                 SharedText text,
                 StoredRecord::DecodedPtr decoded = {},
                 std::optional<int> depth = std::nullopt);
    qint64 addText(const std::string& store, SharedText text, std::optional<int> depth = std::nullopt);
    // The live record as this transaction sees it: its value's text (empty for a value given as a
    // value) and its decoded form (maybe null). None for a missing or deleted record.
    struct StoredForm
    {
        std::string_view text;
        const StoredRecord::Decoded* decoded = nullptr;
    };
    std::optional<StoredForm> storedForm(const std::string& store, const RecordKey& key) const;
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
    // A value to be stored, given as a value or as its text; the text is parsed when first read.
    struct Pending
    {
        mutable std::optional<Json> value;
        std::optional<SharedText> text;
        StoredRecord::DecodedPtr decoded;

        const Json& json() const;
    };
    using PendingStore = std::map<RecordKey, std::optional<Pending>>;
    void putPending(const std::string& store, const RecordKey& key, Pending value);

    DocumentDb& m_db;
    // Final state per record (none: deleted) and the order in which the records were first touched.
    std::map<std::string, PendingStore> m_pending;
    std::vector<Change> m_order;
};

} // namespace bv::store
