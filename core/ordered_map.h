#pragma once

#include <QHash>
#include <QList>

#include <utility>

namespace bv::core {

// A map that keeps its keys in insertion order, as the JSON objects of stored documents do.
// Replacing the value of a present key keeps its position. A hash index keeps lookups constant-time
// for the large maps (two thousand registrations of an open). Equality ignores the order, as the
// canonical comparison of documents does.
template <typename Key, typename Value>
class OrderedMap
{
public:
    using Entry = std::pair<Key, Value>;
    using const_iterator = typename QList<Entry>::const_iterator;
    using iterator = typename QList<Entry>::iterator;

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool contains(const Key& key) const { return find(key) != nullptr; }

    const Value* find(const Key& key) const
    {
        const auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : &m_entries.at(*it).second;
    }
    Value* find(const Key& key)
    {
        const auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : &m_entries[*it].second;
    }

    // Inserts at the end, or replaces the value in place when the key is present.
    void insert(const Key& key, Value value)
    {
        if (const auto it = m_index.constFind(key); it != m_index.cend()) {
            m_entries[*it].second = std::move(value);
        } else {
            m_index.insert(key, m_entries.size());
            m_entries.append(Entry(key, std::move(value)));
        }
    }

    bool remove(const Key& key)
    {
        const auto it = m_index.constFind(key);
        if (it == m_index.cend()) {
            return false;
        }
        const qsizetype removed = *it;
        m_entries.removeAt(removed);
        m_index.erase(it);
        // The entries after it moved up by one.
        for (qsizetype i = removed; i < m_entries.size(); ++i) {
            m_index[m_entries[i].first] = i;
        }
        return true;
    }

    QList<Key> keys() const
    {
        QList<Key> result;
        result.reserve(m_entries.size());
        for (const Entry& entry : m_entries) {
            result.append(entry.first);
        }
        return result;
    }

    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }
    // Values may be changed through these; keys must not be, or the index goes stale.
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b)
    {
        if (a.size() != b.size()) {
            return false;
        }
        for (const Entry& entry : a.m_entries) {
            const Value* other = b.find(entry.first);
            if (other == nullptr || !(*other == entry.second)) {
                return false;
            }
        }
        return true;
    }

private:
    QList<Entry> m_entries;
    QHash<Key, qsizetype> m_index;
};

// A set that keeps its elements in insertion order; inserting a present element changes nothing.
// Stored as a JSON array in that order, so equality follows the order too.
template <typename T>
class OrderedSet
{
public:
    using const_iterator = typename QList<T>::const_iterator;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> values)
    {
        for (const T& value : values) {
            insert(value);
        }
    }

    qsizetype size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    bool contains(const T& value) const { return m_values.contains(value); }
    // Gives whether the value was new.
    bool insert(const T& value)
    {
        if (m_values.contains(value)) {
            return false;
        }
        m_values.append(value);
        return true;
    }
    bool remove(const T& value) { return m_values.removeAll(value) > 0; }
    const QList<T>& values() const { return m_values; }

    const_iterator begin() const { return m_values.cbegin(); }
    const_iterator end() const { return m_values.cend(); }

    friend bool operator==(const OrderedSet&, const OrderedSet&) = default;

private:
    QList<T> m_values;
};

} // namespace bv::core
