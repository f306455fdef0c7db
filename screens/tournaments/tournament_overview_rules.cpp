/*
 * Derives what the overview shows from the tournament alone, without widgets, so it can be tested
 * by plain comparison. overviewFacts() takes tiles, boards and schedule from the newest round,
 * published or not, and the chart from published rounds only. The two layout functions depend on
 * nothing but their arguments.
 */
#include "screens/tournaments/tournament_overview_rules.h"

#include "core/setup_rules.h"
#include "screens/rounds/rounds_view_state.h"

#include <QStringList>

#include <algorithm>

namespace bv::screens {
namespace {

constexpr int ShownBoards = 6;
constexpr int ShownStandings = 5;

// Whatever is not pending counts as decided, whichever result it is.
int decidedGames(const core::Round& round)
{
    return int(std::count_if(round.games.cbegin(), round.games.cend(), [](const core::Game& game) {
        return game.result != core::GameResult::pending;
    }));
}

} // namespace

OverviewFacts overviewFacts(const core::Tournament& tournament)
{
    OverviewFacts facts;
    const core::Round* last = tournament.rounds.isEmpty() ? nullptr : &tournament.rounds.last();
    facts.players = int(tournament.players.size());
    facts.roundTile = QStringLiteral("%1 / %2").arg(tournament.rounds.size()).arg(tournament.plannedRounds);
    if (last != nullptr) {
        const int decided = decidedGames(*last);
        facts.pendingGames = int(last->games.size()) - decided;
        facts.resultsTile = QStringLiteral("%1 / %2").arg(decided).arg(last->games.size());
        facts.boardsHeading = QStringLiteral("Round %1").arg(last->number);
        // Round 3 with one of two games pending keeps 3; once both have a result it gives 4.
        facts.scheduleRound = facts.pendingGames == 0 ? last->number + 1 : last->number;
        for (int j = 0; j < std::min<int>(ShownBoards, int(last->games.size())); ++j) {
            facts.boards.append(j);
        }
    } else {
        facts.resultsTile = QStringLiteral("\u2014");
        facts.boardsHeading = QStringLiteral("Pairings");
    }

    QStringList parts;
    if (!tournament.city.isEmpty()) {
        parts.append(tournament.city);
    }
    parts.append(tournament.timeControl);
    parts.append(core::pairingSystemLabel(tournament));
    const QString schedule = roundScheduleText(tournament, facts.scheduleRound);
    if (!schedule.isEmpty()) {
        parts.append(schedule);
    }
    facts.subtitle = parts.join(QStringLiteral(" \u00b7 "));

    standings::StandingsCalculator calculator(tournament);
    const QList<standings::StandingRow> rows = calculator.computeStandings();
    // first() must not be asked for more rows than there are, hence the smaller number for fewer
    // than five players.
    facts.top = rows.first(std::min<qsizetype>(ShownStandings, rows.size()));

    for (const core::Round& round : tournament.rounds) {
        if (!round.published || round.games.isEmpty()) {
            continue;
        }
        ChartPoint point;
        point.label = QStringLiteral("Round %1").arg(round.number);
        point.value = decidedGames(round);
        point.position = double(round.number);
        facts.chart.append(point);
    }
    return facts;
}

OverviewTileLayout overviewTileLayout(qreal width, qreal textScale)
{
    OverviewTileLayout layout;
    // A text scale below 1 counts as 1. Width 300 at scale 1.5 gives 200, so two compact tiles a
    // row.
    const qreal scaled = width / std::max<qreal>(textScale, 1);
    layout.compact = scaled < 560;
    layout.gap = layout.compact ? 6 : 12;
    layout.perRow = scaled >= 240 ? 3 : 2;
    // Uses the real width, not the scaled one: (300 - 6) / 2 = 147. A width smaller than the gaps
    // gives 0 instead of a negative number.
    layout.tileWidth = std::max<qreal>(0, (width - (layout.perRow - 1) * layout.gap) / layout.perRow);
    return layout;
}

bool overviewHasTwoColumns(qreal width)
{
    return width >= OverviewTwoColumnsWidth;
}

} // namespace bv::screens
