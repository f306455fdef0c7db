/*
 * Turns the stored tournaments into display rows in two passes: the first sums up the groups of
 * each event, the second writes the texts of one row per entry. It also decides when the header
 * has room for its actions beside the title.
 */
#include "screens/tournaments/tournament_list_rows.h"

#include "screens/tournaments/tournament_status.h"

#include <QHash>

namespace bv::screens {
namespace {

// Players are summed over the groups, so someone entered in two groups counts twice.
struct EventTotals
{
    int groups = 0;
    int finished = 0;
    qint64 players = 0;
};

} // namespace

QList<TournamentListRow> tournamentListRows(const QList<core::Tournament>& tournaments)
{
    // One pass over all groups of all events; the rows then read their event's totals.
    QHash<QString, EventTotals> events;
    for (const core::Tournament& t : tournaments) {
        if (t.eventId.isEmpty()) {
            continue;
        }
        // The first group of an event creates its entry with all counts at zero; later groups add
        // to it.
        EventTotals& totals = events[t.eventId];
        ++totals.groups;
        totals.finished += t.finished ? 1 : 0;
        totals.players += t.players.size();
    }
    const QList<core::Tournament> entries = core::firstGroupPerEvent(tournaments);
    QList<TournamentListRow> rows;
    rows.reserve(entries.size());
    for (const core::Tournament& t : entries) {
        TournamentListRow row;
        row.id = t.id;
        row.name = t.name;
        row.event = !t.eventId.isEmpty();
        row.eventId = t.eventId;
        row.demo = t.demo;
        row.status = tournamentStatusOf(t);
        QStringList facts;
        if (!t.city.isEmpty()) {
            facts.append(t.city);
        }
        if (!t.startDate.isEmpty()) {
            facts.append(t.startDate);
        }
        if (t.teamEvent) {
            facts.append(QStringLiteral("%1 teams").arg(t.teamEvent->teams.size()));
        }
        if (row.event) {
            const EventTotals& totals = events[t.eventId];
            // Three groups with two finished give "2/3 groups completed".
            row.groupsBadge = QStringLiteral("%1/%2 groups completed").arg(totals.finished).arg(totals.groups);
            facts.append(QStringLiteral("%1 groups").arg(totals.groups));
            facts.append(QStringLiteral("%1 players").arg(totals.players));
        } else {
            facts.append(QStringLiteral("%1 players").arg(t.players.size()));
            // Three rounds of seven planned read "Round 3 / 7"; before the first round the fact is
            // left out.
            if (!t.rounds.isEmpty()) {
                facts.append(QStringLiteral("Round %1 / %2").arg(t.rounds.size()).arg(t.plannedRounds));
            }
        }
        row.facts = facts.join(QString::fromUtf16(u" · "));
        rows.append(row);
    }
    return rows;
}

// A scale of 1.2 gives 15.6 and passes; 1.25 gives 16.25 and stacks the header at any width.
bool tournamentListActionsBesideTitle(qreal width, qreal textScale)
{
    return width >= 760 && 13 * textScale <= 16;
}

} // namespace bv::screens
