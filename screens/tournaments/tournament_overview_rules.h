#pragma once

// What the Overview section of an individual tournament shows, worked out from the tournament
// without widgets: the header's subtitle, the metric tiles, the boards of the newest round, the top
// of the standings, the points of the "Results by round" chart, and how tiles and cards are laid
// out by width.

#include "core/tournament.h"
#include "screens/common/progress_chart.h"
#include "standings/standings_calculator.h"

#include <QList>
#include <QString>

#include <optional>

namespace bv::screens {

struct OverviewFacts
{
    // City (when set), time control, pairing system and schedule text (when set), joined by " · ".
    QString subtitle;
    int players = 0;
    // "<rounds held> / <planned rounds>".
    QString roundTile;
    // "—" without rounds, else "<games of the last round with a result> / <its games>".
    QString resultsTile;
    // "Round <n>" for the last round, "Pairings" without rounds.
    QString boardsHeading;
    // The round whose start the schedule text gives: 1 without rounds; the last round's number, or
    // the next one once no game of the last round is pending.
    qint64 scheduleRound = 1;
    int pendingGames = 0;
    // The list positions of the boards shown: the first six games of the last round.
    QList<int> boards;
    // The first five standings rows.
    QList<standings::StandingRow> top;
    // One point per published round with games: "Round <n>", the games with a result, at n.
    QList<ChartPoint> chart;
};

// Throws core::FormatError for a tie-break option the standings cannot parse.
OverviewFacts overviewFacts(const core::Tournament& tournament);

// The metric tiles at an available width and text scale (at least 1): three a row from 240 scaled
// pixels, else two; compact with 6 pixels between them below 560, else 12.
struct OverviewTileLayout
{
    int perRow = 3;
    bool compact = false;
    qreal gap = 12;
    qreal tileWidth = 0;
};
OverviewTileLayout overviewTileLayout(qreal width, qreal textScale);

// From 850 pixels (not scaled) the boards card stands beside the chart and standings cards.
inline constexpr qreal OverviewTwoColumnsWidth = 850;
bool overviewHasTwoColumns(qreal width);

} // namespace bv::screens
