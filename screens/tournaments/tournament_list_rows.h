#pragma once

// The rows of the tournaments list as plain data: one row per event (its first group) and one per
// stand-alone tournament, with the badge and the line of facts each shows.

#include "core/tournament.h"

#include <QList>
#include <QString>

namespace bv::screens {

struct TournamentListRow
{
    QString id;
    QString name;
    // A tournament of an event with groups; the row stands for all its groups.
    bool event = false;
    QString eventId;
    bool demo = false;
    // The status of a single row.
    core::TournamentStatus status = core::TournamentStatus::draft;
    // "<finished>/<groups> groups completed" for an event row.
    QString groupsBadge;
    // City, start date, teams, groups, players and round, joined by " · ".
    QString facts;
};

// The rows of the controller's tournaments in stored order.
QList<TournamentListRow> tournamentListRows(const QList<core::Tournament>& tournaments);

// The header's actions stand beside the title from 760 wide while 13-point text stays at most 16
// points; otherwise they wrap below it.
bool tournamentListActionsBesideTitle(qreal width, qreal textScale);

} // namespace bv::screens
