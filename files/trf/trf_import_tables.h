#pragma once

// What the first pass of the TRF reader collects for the second pass, which builds the rounds.

#include "core/scoring.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace bv::core {
struct Tournament;
}

namespace bv::files {

struct TrfImportOptions;

// One round of a player line: opponent (0 for none), colour ("", "-", "w" or "b") and result letter
// (upper case, "" when blank).
struct TrfRoundCell
{
    QString colour;
    qint64 opponent = 0;
    QString result;
};

// A map that keeps its keys in the order first inserted, with constant-time lookups.
template <typename Key, typename Value>
class InsertionOrderedMap
{
public:
    Value* find(const Key& key)
    {
        const auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : &m_entries[*it].second;
    }
    const Value* find(const Key& key) const
    {
        const auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : &m_entries[*it].second;
    }
    // The value under the key, inserted with the given value when the key is new.
    Value& obtain(const Key& key, const Value& initial = {})
    {
        if (Value* present = find(key)) {
            return *present;
        }
        m_index.insert(key, m_entries.size());
        m_entries.append({key, initial});
        return m_entries.back().second;
    }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<std::pair<Key, Value>>& entries() const { return m_entries; }

private:
    QList<std::pair<Key, Value>> m_entries;
    QHash<Key, qsizetype> m_index;
};

struct TrfImportTables
{
    // By player, in the order of the player lines (the tournament's player list): the cell of round r
    // at index r - 1, absent when the line has nothing for that round.
    std::vector<std::vector<std::optional<TrfRoundCell>>> roundCells;
    // Pairing number -> points declared in columns 81-84.
    InsertionOrderedMap<qint64, double> declaredScores;
    // Pairing number -> virtual points by round (index 0 = round 1).
    InsertionOrderedMap<qint64, std::vector<double>> accelerationLists;
    // Round -> (pairing number -> "F", "H" or "Z").
    InsertionOrderedMap<qint64, InsertionOrderedMap<qint64, QString>> requestedByes;
    QStringList roundDateLines;
    bool plannedRoundsDeclared = false;
    bool initialColourDeclared = false;
    std::optional<qint64> bakuBoundary;
};

// The second pass: rounds and games from the round cells, planned rounds, requested byes, round dates
// and Baku acceleration, then the document check and the declared scores. Throws core::FormatError.
void buildImportedRounds(core::Tournament& tournament, const TrfImportTables& tables, const TrfImportOptions& options);

} // namespace bv::files
