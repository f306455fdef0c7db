/*
 * Ranks a tournament as it stood after a chosen round and works out the texts and measures of a
 * standings line. The ranking runs on a cut-down copy, and its list of omitted tie-breaks feeds
 * the note and the dashes. standingsLineLayout() comes first in the sizing, since the line height
 * depends on its result and, in narrow lines, on the count of tie-break lines.
 */
#include "screens/standings/standings_layout.h"

#include "core/scoring.h"
#include "standings/tie_break_catalogue.h"

#include <algorithm>
#include <cmath>

namespace bv::screens {

StandingsThroughRound standingsThroughRound(const core::Tournament& tournament, std::optional<qint64> round)
{
    const auto held = qint64(tournament.rounds.size());
    // Without a round all are used; with 5 rounds, 9 becomes 5 and -1 becomes 0.
    const qint64 shown = std::clamp<qint64>(round.value_or(held), 0, held);
    StandingsThroughRound result{tournament.deepCopy(), shown, std::nullopt, {}, {}, {}};
    if (round) {
        result.chosen = shown;
    }
    core::Tournament& copy = result.ranked;
    // Cutting the deep copy leaves the caller's rounds untouched.
    copy.rounds.resize(shown);
    // A finished tournament seen through an earlier round is not final there.
    copy.finished = tournament.finished && shown == held;
    standings::StandingsCalculator calculator(copy);
    result.rows = calculator.computeStandings();
    result.omitted = calculator.omittedRatingTieBreaks();
    result.stage = standings::standingsStageLabel(copy);
    return result;
}

QString omittedTieBreaksNote(const QStringList& omitted)
{
    if (omitted.isEmpty()) {
        return {};
    }
    return QStringLiteral("Not used for ranking because a participant has no rating: ")
           + omitted.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString standingsTieBreakText(double value, bool omitted)
{
    if (omitted) {
        return QStringLiteral("\u2014");
    }
    // -0.00 reads as 0.00.
    return QString::number(value == 0 ? 0.0 : value, 'f', 2);
}

QString standingsPointsAccessibleName(double points)
{
    if (points == 1) {
        return QStringLiteral("1 point");
    }
    return core::formatPoints(points) + QStringLiteral(" points");
}

QString standingsTieBreakLine(const QStringList& options, const standings::StandingRow& row, const QStringList& omitted)
{
    QStringList parts;
    parts.reserve(options.size());
    for (const QString& option : options) {
        const double* value = row.values.find(option);
        parts.append(option + QLatin1Char(' ') + standingsTieBreakText(value ? *value : 0.0, omitted.contains(option)));
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

StandingsLineLayout standingsLineLayout(qreal width, qreal textScale, int tieBreaks)
{
    StandingsLineLayout layout;
    const qreal s = std::max<qreal>(textScale, 1);
    const qreal w = width / s;
    layout.scale = s;
    // Each tie-break needs at least 78 units: four need 298 + 312 = 610, while three need 532, so
    // the floor of 540 decides.
    layout.wide = w >= 540 && w >= 298 + 78 * tieBreaks;
    layout.rankWidth = (layout.wide ? 52 : 40) * s;
    layout.pointsWidth = (layout.wide ? 68 : 58) * s;
    layout.pointsSize = layout.wide ? 15 : 17;
    if (layout.wide && tieBreaks > 0) {
        layout.tieBreakWidth = std::min<qreal>(118, (w - 298) / std::max(1, tieBreaks)) * s;
    }
    const qreal tieBreakColumns = layout.wide ? layout.tieBreakWidth * tieBreaks : 0;
    // The player gets what is left: 610 - 52 - 68 - 4 * 78 = 178 at scale 1.
    layout.playerWidth = std::max<qreal>(0, width - layout.rankWidth - layout.pointsWidth - tieBreakColumns);
    return layout;
}

qreal standingsLineHeight(const StandingsLineLayout& layout, int tieBreaks, int tieBreakLines)
{
    if (layout.wide || tieBreaks <= 0) {
        return 56 * layout.scale;
    }
    // The first tie-break line is included in the 64; three lines give 96 at scale 1.
    return (64 + 16 * std::max(0, tieBreakLines - 1)) * layout.scale;
}

QList<int> standingsTieBreakLineSplit(const QList<qreal>& partWidths, qreal separatorWidth, qreal width)
{
    QList<int> lines;
    qreal used = 0;
    for (const qreal part : partWidths) {
        // Fills greedily: parts of 50, 50 and 50 with separator 10 and width 120 give 2 and 1. A
        // part wider than the line still gets its own.
        if (!lines.isEmpty() && used + separatorWidth + part <= width) {
            used += separatorWidth + part;
            ++lines.last();
        } else {
            lines.append(1);
            used = part;
        }
    }
    return lines;
}

} // namespace bv::screens
