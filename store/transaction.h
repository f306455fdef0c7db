#pragma once

#include "store/filter.h"
#include "store/record_key.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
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

} // namespace bv::store
