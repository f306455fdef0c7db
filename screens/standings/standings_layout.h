#pragma once

// The rules of the Standings section that need no widget: which copy of the tournament is ranked
// for the round chosen, what is shown around the ranking, and how one line of the standings table
// lays itself out from the width it gets.

#include "core/tournament.h"
#include "standings/standings_calculator.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bv::screens {

// The standings through a round: a copy of the tournament holding only the first rounds, ranked.
// Never kept: every build of the section makes a new one from the current tournament.
struct StandingsThroughRound
{
    // The copy that was ranked: the first `shownRounds` rounds of the tournament; finished only when
    // the tournament is and every round is shown.
    core::Tournament ranked;
    qint64 shownRounds = 0;
    // What the round chooser shows as chosen: the clamped round when one was chosen, none while it
    // follows the newest round.
    std::optional<qint64> chosen;
    QList<standings::StandingRow> rows;
    // The rating-based options left out because a participant has no rating.
    QStringList omitted;
    // "Final", "Before round 1", "Round <n> / Draft", "After round <n>" or "Round <n> / In progress".
    QString stage;
};

// Ranks the tournament through the chosen round (none: every round), clamped to 0..rounds. Throws
// core::FormatError for a tie-break option the standings cannot parse.
StandingsThroughRound standingsThroughRound(const core::Tournament& tournament, std::optional<qint64> round);

// "Not used for ranking because a participant has no rating: ARO, TPR." or empty for none.
QString omittedTieBreaksNote(const QStringList& omitted);
// A tie-break value with exactly two decimals (12.50, 0.00), or "—" for an omitted option.
QString standingsTieBreakText(double value, bool omitted);
// "1 point" for exactly one point, else the formatted points and " points".
QString standingsPointsAccessibleName(double points);
// The narrow line's second line: each option, a blank and its value, joined by " · ".
QString
standingsTieBreakLine(const QStringList& options, const standings::StandingRow& row, const QStringList& omitted);

// The columns of one line of the standings table, in logical pixels, for an available width, the
// text scale (taken as at least 1) and the number of tie-break options. Wide when the width over the
// scale is at least 540 and at least 298 + 78 per option; only the wide line has tie-break columns.
struct StandingsLineLayout
{
    bool wide = true;
    qreal scale = 1;
    qreal rankWidth = 52;
    qreal pointsWidth = 68;
    qreal tieBreakWidth = 0;
    qreal playerWidth = 0;
    // The points text's pixel size: 15 wide, 17 narrow.
    qreal pointsSize = 15;
};
StandingsLineLayout standingsLineLayout(qreal width, qreal textScale, int tieBreaks);

// The height of a data line: 56, or 64 for a narrow line that carries one tie-break line and 16
// more for each further one; times the scale.
qreal standingsLineHeight(const StandingsLineLayout& layout, int tieBreaks, int tieBreakLines = 1);

// The narrow line's tie-break parts ("BH 6.50") shared out over lines, in order: each line takes
// the next parts while they fit the width with the separators between them; a line holds at least
// one part. Gives the number of parts on each line.
QList<int> standingsTieBreakLineSplit(const QList<qreal>& partWidths, qreal separatorWidth, qreal width);

} // namespace bv::screens
