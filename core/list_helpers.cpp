/*
 * Gives the header's predicates and ordering the integer they compare, one overload per record
 * type. The record headers are included here because list_helpers.h only forward-declares the
 * types.
 */
#include "core/list_helpers.h"

#include "core/team_settings.h"
#include "core/tournament.h"

namespace bv::core {

qint64 leadingNumber(const TournamentPlayer& player)
{
    return player.number;
}

qint64 leadingNumber(const Round& round)
{
    return round.number;
}

qint64 leadingNumber(const Game& game)
{
    return game.board;
}

qint64 leadingNumber(const Team& team)
{
    return team.number;
}

qint64 leadingNumber(const TeamRound& round)
{
    return round.number;
}

qint64 leadingNumber(const TeamMatch& match)
{
    return match.home;
}

} // namespace bv::core
