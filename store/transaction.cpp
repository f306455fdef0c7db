#include "store/transaction.h"

#include "core/errors.h"
#include "store/document_db.h"

#include <algorithm>

namespace bv::store {

std::optional<Json> Transaction::get(const std::string& store, const RecordKey& key) const
{
    if (const auto s = m_pending.find(store); s != m_pending.end()) {
        if (const auto it = s->second.find(key); it != s->second.end()) {
            return it->second;
        }
    }
    if (const auto* map = m_db.storeMap(store)) {
        if (const auto it = map->find(key); it != map->end()) {
            return it->second.value();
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

void Transaction::put(const std::string& store, const RecordKey& key, Json value)
{
    // The opening refuses such a line, so storing it would lose it at the next start.
    if (bv::core::nestsDeeperThan(value, bv::core::MaxJsonNestingDepth)) {
        throw bv::core::InvalidArgumentError(QStringLiteral("The value is nested too deeply to be stored."));
    }
    auto& pending = m_pending[store];
    const auto [it, inserted] = pending.insert_or_assign(key, std::move(value));
    if (inserted) {
        m_order.push_back({store, key});
    }
    if (key.isInt()) {
        auto& last = m_db.m_lastIntKey[store];
        last = std::max(last, key.toInt());
    }
}

qint64 Transaction::add(const std::string& store, Json value)
{
    // The counter only grows, so keys stay increasing in insertion order even when a failed
    // transaction leaves a gap.
    const qint64 key = ++m_db.m_lastIntKey[store];
    put(store, RecordKey(key), std::move(value));
    return key;
}

void Transaction::remove(const std::string& store, const RecordKey& key)
{
    auto& pending = m_pending[store];
    const auto [it, inserted] = pending.insert_or_assign(key, std::nullopt);
    if (inserted) {
        m_order.push_back({store, key});
    }
}

std::vector<Record> Transaction::find(const std::string& store, const Finder& finder) const
{
    const auto s = m_pending.find(store);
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
    return find(store, Finder{filter, false, std::nullopt}).size();
}

} // namespace bv::store
