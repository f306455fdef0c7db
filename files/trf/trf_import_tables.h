#pragma once

// What the first pass of the TRF reader collects for the second pass, which builds the rounds.

#include "core/scoring.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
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

// Numbers from intervals to a value, the intervals disjoint; touching intervals of equal value merge.
class TrfNumberIntervals
{
public:
    // Whether every interval meeting first..last holds the value.
    bool allEqual(qint64 first, qint64 last, double value) const;
    // Sets first..last to the value; any interval it meets must hold the same value.
    void assign(qint64 first, qint64 last, double value);
    std::optional<double> at(qint64 number) const;
    // Interval first numbers to (last number, value).
    const std::map<qint64, std::pair<qint64, double>>& intervals() const { return m_intervals; }

private:
    std::map<qint64, std::pair<qint64, double>> m_intervals;
};

// The virtual points of Baku acceleration read from XXA lists and 250 ranges. A range of 250 names up
// to 9999 players and 99 rounds; the table keeps intervals per round instead of a list per player, so
// a file of such lines costs what its lines hold, not players times rounds for each line.
class TrfAccelerationTable
{
public:
    bool isEmpty() const { return m_lists.empty() && m_covered.intervals().empty(); }
    // Whether the number has a list, from an XXA line or a range.
    bool hasList(qint64 number) const;
    // The XXA list of a number that has none yet.
    void addList(qint64 number, std::vector<double> values);
    // A 250 range (rounds 1..99, finite points); throws core::FormatError "Conflicting acceleration
    // ranges." when a round of it already holds other non-zero points for one of its players.
    void addRange(qint64 firstPlayer, qint64 lastPlayer, qint64 firstRound, qint64 lastRound, double points);
    // The length of a number's list: its XXA values, extended with zeros to the last round of every
    // range that names it.
    qsizetype length(qint64 number) const;
    // The value of round m (1-based) of a number's list; 0 beyond it.
    double value(qint64 number, qint64 round) const;
    // Whether every number with a list is one of the given ones (sorted ascending).
    bool onlyNames(const std::vector<qint64>& sortedNumbers) const;

private:
    static constexpr qint64 MaxRangeRound = 99;

    // XXA lists as read.
    std::map<qint64, std::vector<double>> m_lists;
    // Round r at index r - 1: the non-zero values of that round, from lists and ranges.
    std::array<TrfNumberIntervals, MaxRangeRound> m_rounds;
    // Index L - 1: the numbers named by ranges whose last round is L.
    std::array<TrfNumberIntervals, MaxRangeRound> m_lastRounds;
    // Every number named by a range.
    TrfNumberIntervals m_covered;
};

struct TrfImportTables
{
    // By player, in the order of the player lines (the tournament's player list): the cell of round r
    // at index r - 1, absent when the line has nothing for that round.
    std::vector<std::vector<std::optional<TrfRoundCell>>> roundCells;
    // Pairing number -> points declared in columns 81-84.
    InsertionOrderedMap<qint64, double> declaredScores;
    // Pairing number -> virtual points by round.
    TrfAccelerationTable accelerations;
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

// The result letters W, D and L: a game played but not rated. The individual and the team reader
// read them as 1, = and 0 (ratedTrfLetter) before they look up the result (gameResultFromTrfLetters).
bool isUnratedTrfLetter(const QString& letter);
QString ratedTrfLetter(const QString& letter);

} // namespace bv::files
