#pragma once

#include <QList>

#include <algorithm>
#include <utility>

namespace bv::core {

// A map that keeps its keys in insertion order, as the JSON objects of stored documents do.
// Replacing the value of a present key keeps its position. Lookups are linear: the maps of a
// document (byes of a team, registrations of an event) stay small. Equality ignores the order,
// as the canonical comparison of documents does.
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
        const auto it =
            std::find_if(m_entries.cbegin(), m_entries.cend(), [&](const Entry& e) { return e.first == key; });
        return it == m_entries.cend() ? nullptr : &it->second;
    }
    Value* find(const Key& key)
    {
        const auto it =
            std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == key; });
        return it == m_entries.end() ? nullptr : &it->second;
    }

    // Inserts at the end, or replaces the value in place when the key is present.
    void insert(const Key& key, Value value)
    {
        if (Value* present = find(key)) {
            *present = std::move(value);
        } else {
            m_entries.append(Entry(key, std::move(value)));
        }
    }

    bool remove(const Key& key)
    {
        return m_entries.removeIf([&](const Entry& e) { return e.first == key; }) > 0;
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
