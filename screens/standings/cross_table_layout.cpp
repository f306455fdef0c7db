/*
 * Turns widths, text scale and game values into the measures, strings and colours of the cross
 * table. The functions keep no state, so they can be called in any order and as often as wanted.
 * Two pairs build on each other: crossTableMetrics gives the widths that crossTableScrollingWidth
 * adds up, and crossTableTone gives the tone that crossTableToneColor paints.
 */
#include "screens/standings/cross_table_layout.h"

#include "core/tournament.h"

#include <QStringList>

#include <algorithm>

namespace bv::screens {

bool isCompactCrossTable(qreal width)
{
    return width < CrossTableCompactWidth;
}

bool crossTableExportsBesideTitle(qreal width)
{
    return width >= CrossTableExportsBesideTitleWidth;
}

CrossTableMetrics crossTableMetrics(qreal textScale, bool compact)
{
    // A scale below 1 counts as 1, so the grid never shrinks under its base sizes.
    const qreal s = std::max<qreal>(textScale, 1);
    CrossTableMetrics m;
    m.headerHeight = 48 * s;
    m.rowHeight = 72 * s;
    m.rankWidth = 40 * s;
    m.pointsWidth = 68 * s;
    m.roundWidth = 98 * s;
    m.tieBreakWidth = 92 * s;
    // Not multiplied by the scale: it grows exactly as much as rankWidth, so the part beside the
    // rank stays 220 wide, or 126 when compact. At scale 1.5 a compact table gets 166 + 20 = 186.
    m.pinnedWidth = (compact ? 166 : 260) + 40 * (s - 1);
    m.minimumContentHeight = (compact ? 440 : 360) * s;
    return m;
}

qreal crossTableScrollingWidth(const CrossTableMetrics& metrics, qreal spaceLeft, int rounds, int tieBreaks)
{
    // Five rounds and two tie-breaks at scale 1 need 68 + 490 + 184 = 742, so 600 left gives 742
    // and 900 left gives 900.
    const qreal columns = metrics.pointsWidth + metrics.roundWidth * rounds + metrics.tieBreakWidth * tieBreaks;
    return std::max(spaceLeft, columns);
}

QString crossTableSearchHint(bool compact)
{
    return compact ? QStringLiteral("Find player") : QStringLiteral("Find player, starting no. or FIDE ID");
}

QString crossTablePlayerCount(int shown, int total, bool searching)
{
    // "players" for every count, one included, as the organizer's reports write it.
    return searching ? QStringLiteral("%1 of %2 players").arg(shown).arg(total) : QStringLiteral("%1 players").arg(total);
}

QString crossTableLegend(bool hasRounds)
{
    return hasRounds ? QString::fromUtf16(u"W / B = colour · # = starting no. · + / − = forfeit. Tap a result for details.")
                     : QStringLiteral("Round columns appear after pairing.");
}

QString crossTableTieBreakText(double value)
{
    QString text = QString::number(value, 'f', 2);
    if (text.contains(u'.')) {
        // The loop stops at the point, so 100 goes from "100.00" to "100." and then "100", keeping
        // its own zeros.
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
    }
    // A tiny negative such as -0.001 rounds to "-0.00" and is cut to "-0", which is shown without
    // the sign.
    return text == u"-0" ? QStringLiteral("0") : text;
}

QString crossTablePlayerDetails(qint64 number, const QString& title, qint64 rating)
{
    QStringList parts{QStringLiteral("#%1").arg(number)};
    if (!title.isEmpty()) {
        parts.append(title);
    }
    parts.append(rating == 0 ? QStringLiteral("Unrated") : QString::number(rating));
    return parts.join(QString::fromUtf16(u" · "));
}

CrossTableTone crossTableTone(std::optional<double> standardPoints)
{
    // An empty optional equals no number, so a cell without points falls through to other.
    if (standardPoints == 1.0) {
        return CrossTableTone::win;
    }
    if (standardPoints == 0.5) {
        return CrossTableTone::half;
    }
    return CrossTableTone::other;
}

QColor crossTableToneColor(CrossTableTone tone, bool dark, const QColor& primary, const QColor& muted)
{
    switch (tone) {
    case CrossTableTone::win:
        return dark ? QColor(128, 214, 186) : QColor(24, 117, 90);
    case CrossTableTone::half:
        return primary;
    case CrossTableTone::other:
        break;
    }
    return muted;
}

qreal crossTableCellFillOpacity(bool hasGame)
{
    return hasGame ? 0.08 : 0.025;
}

QString crossTableCsvFileName(const core::Tournament& tournament)
{
    return tournament.name + QStringLiteral("-crosstable.csv");
}

} // namespace bv::screens
