/*
 * Buffers one transaction's puts and removals per store and record, and answers reads from that
 * buffer first and from the database's committed maps second. A buffered entry without a value
 * stands for a removed record. Puts and adds, of values or of texts, pass a nesting check and end
 * in putPending, which also notes the order of first touch. The integer key counters are the
 * exception to the buffering: they move in the database at once.
 */
#include "store/transaction.h"

#include "core/errors.h"
#include "store/document_db.h"

#include <algorithm>

namespace bv::store {

// A pending entry holds a value (from put) or a text (from putText). The first call for a text
// parses it and keeps the result in the mutable value, so later reads do not parse again.
const Json& Transaction::Pending::json() const
{
    if (!value) {
        value = bv::core::parseJsonText(text->text);
    }
    return *value;
}

std::optional<Json> Transaction::get(const std::string& store, const RecordKey& key) const
{
    if (const auto s = m_pending.find(store); s != m_pending.end()) {
        if (const auto it = s->second.find(key); it != s->second.end()) {
            // A pending removal must end the lookup here; going on to the committed map would
            // bring the removed record back.
            return it->second ? std::optional<Json>(it->second->json()) : std::nullopt;
        }
    }
    if (const auto* map = m_db.storeMap(store)) {
        if (const auto it = map->find(key); it != map->end()) {
            return it->second.copyOfValue();
        }
    }
    return std::nullopt;
}

bool Transaction::exists(const std::string& store, const RecordKey& key) const
{
    if (const auto s = m_pending.find(store); s != m_pending.end()) {
        if (const auto it = s->second.find(key); it != s->second.end()) {
            return it->second.has_value();
        }
    }
    const auto* map = m_db.storeMap(store);
    return map && map->contains(key);
}

bool Transaction::isUntouchedCommitted(const std::string& store, const RecordKey& key) const
{
    if (const auto s = m_pending.find(store); s != m_pending.end() && s->second.contains(key)) {
        return false;
    }
    const auto* map = m_db.storeMap(store);
    return map && map->contains(key);
}

namespace {

[[noreturn]] void nestedTooDeeply()
{
    // The opening refuses such a line, so storing it would lose it at the next start.
    throw bv::core::InvalidArgumentError(QStringLiteral("The value is nested too deeply to be stored."));
}

} // namespace

void Transaction::putPending(const std::string& store, const RecordKey& key, Pending value)
{
    auto& pending = m_pending[store];
    const auto [it, inserted] = pending.insert_or_assign(key, std::move(value));
    // A later change replaces the pending state but keeps the record's first place: putting a, b
    // and a again leaves the order a, b, with the last value of a.
    if (inserted) {
        m_order.push_back({store, key});
    }
    // A key chosen by the caller can raise the counter but not lower it: with 3 as the last key,
    // putting 10 makes the next add give 11, while putting 2 changes nothing.
    if (key.isInt()) {
        auto& last = m_db.m_lastIntKey[store];
        last = std::max(last, key.toInt());
    }
}

void Transaction::put(const std::string& store, const RecordKey& key, Json value)
{
    if (bv::core::nestsDeeperThan(value, bv::core::MaxJsonNestingDepth)) {
        nestedTooDeeply();
    }
    putPending(store, key, Pending{std::move(value), std::nullopt, nullptr});
}

void Transaction::putText(const std::string& store,
                          const RecordKey& key,
                          std::string text,
                          StoredRecord::DecodedPtr decoded,
                          std::optional<int> depth)
{
    putText(store, key, SharedText::of(std::move(text)), std::move(decoded), depth);
}

void Transaction::putText(const std::string& store,
                          const RecordKey& key,
                          SharedText text,
                          StoredRecord::DecodedPtr decoded,
                          std::optional<int> depth)
{
    // A depth equal to the limit is accepted. A given depth is compared as it is, so one stated
    // too low lets through text that should be refused.
    if (depth ? *depth > bv::core::MaxJsonNestingDepth
              : bv::core::textNestsDeeperThan(text.text, bv::core::MaxJsonNestingDepth)) {
        nestedTooDeeply();
    }
    putPending(store, key, Pending{std::nullopt, std::move(text), std::move(decoded)});
}

qint64 Transaction::add(const std::string& store, Json value)
{
    // The counter only grows, so keys stay increasing in insertion order even when a failed
    // transaction leaves a gap.
    const qint64 key = ++m_db.m_lastIntKey[store];
    put(store, RecordKey(key), std::move(value));
    return key;
}

qint64 Transaction::addText(const std::string& store, std::string text, std::optional<int> depth)
{
    return addText(store, SharedText::of(std::move(text)), depth);
}

qint64 Transaction::addText(const std::string& store, SharedText text, std::optional<int> depth)
{
    // The counter is the one add uses, so values and texts added to a store share a single
    // sequence of keys.
    const qint64 key = ++m_db.m_lastIntKey[store];
    putText(store, RecordKey(key), std::move(text), {}, depth);
    return key;
}

// Never parses a text. The view and the pointer borrow from the pending or committed record, so
// they must not be used after that record is put or removed again.
std::optional<Transaction::StoredForm> Transaction::storedForm(const std::string& store, const RecordKey& key) const
{
    if (const auto s = m_pending.find(store); s != m_pending.end()) {
        if (const auto it = s->second.find(key); it != s->second.end()) {
            if (!it->second) {
                return std::nullopt;
            }
            const Pending& pending = *it->second;
            return StoredForm{pending.text ? pending.text->text : std::string_view(), pending.decoded.get()};
        }
    }
    if (const auto* map = m_db.storeMap(store)) {
        if (const auto it = map->find(key); it != map->end()) {
            return StoredForm{it->second.valueText(), it->second.decoded()};
        }
    }
    return std::nullopt;
}

void Transaction::remove(const std::string& store, const RecordKey& key)
{
    // The removal is kept as an empty entry, not by erasing the pending one: it has to hide a
    // committed record from later reads. It is noted even when no such record exists.
    auto& pending = m_pending[store];
    const auto [it, inserted] = pending.insert_or_assign(key, std::nullopt);
    if (inserted) {
        m_order.push_back({store, key});
    }
}

std::vector<Record> Transaction::find(const std::string& store, const Finder& finder) const
{
    const auto s = m_pending.find(store);
    // Hands over this store's pending changes with the query, or null when the transaction has not
    // touched the store.
    return m_db.findLocked(store, finder, s == m_pending.end() ? nullptr : &s->second);
}

std::vector<RecordKey> Transaction::findKeys(const std::string& store, const Finder& finder) const
{
    std::vector<RecordKey> keys;
    for (auto& record : find(store, finder)) {
        keys.push_back(std::move(record.key));
    }
    return keys;
}

std::size_t Transaction::count(const std::string& store, const std::optional<Filter>& filter) const
{
    // Costs a full find, since the matching records are collected just to be counted.
    return find(store, Finder{filter, false, std::nullopt}).size();
}

} // namespace bv::store
