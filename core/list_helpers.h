#pragma once

#include <QtGlobal>

namespace bv::core {

struct TournamentPlayer;
struct Round;
struct Game;
struct Team;
struct TeamRound;
struct TeamMatch;

// The leading integer field of the records that list searches find by number: a player's pairing
// number, a round's or team's number, a game's board, a team match's home team.
qint64 leadingNumber(const TournamentPlayer& player);
qint64 leadingNumber(const Round& round);
qint64 leadingNumber(const Game& game);
qint64 leadingNumber(const Team& team);
qint64 leadingNumber(const TeamRound& round);
qint64 leadingNumber(const TeamMatch& match);

// Predicate: the record's leading number is the captured one.
inline auto hasCapturedNumber(qint64 number)
{
    return [number](const auto& record) {
        return leadingNumber(record) == number;
    };
}

// Predicate: the record has the same leading number as the captured record.
template <typename Record>
auto hasSameNumber(const Record& reference)
{
    return [number = leadingNumber(reference)](const Record& record) {
        return leadingNumber(record) == number;
    };
}

// Orders records by their leading number, ascending.
struct CompareByNumber
{
    template <typename Record>
    bool operator()(const Record& a, const Record& b) const
    {
        return leadingNumber(a) < leadingNumber(b);
    }
};
inline constexpr CompareByNumber compareByNumber{};

} // namespace bv::core
