#pragma once

// The rules of the cross table screen that need no widget: its measures by text scale and width,
// its texts, the colour tone of a result cell and the CSV file name.

#include <QColor>
#include <QString>

#include <optional>

namespace bv::core {
struct Tournament;
}

namespace bv::screens {

// The screen is compact below this width (logical pixels).
inline constexpr qreal CrossTableCompactWidth = 600;
// From this width the export buttons stand beside the title, below it on their own line.
inline constexpr qreal CrossTableExportsBesideTitleWidth = 850;

bool isCompactCrossTable(qreal width);
bool crossTableExportsBesideTitle(qreal width);

// The grid's measures in logical pixels at a text scale (taken as at least 1).
struct CrossTableMetrics
{
    qreal headerHeight = 48;
    qreal rowHeight = 72;
    qreal rankWidth = 40;
    qreal pointsWidth = 68;
    qreal roundWidth = 98;
    qreal tieBreakWidth = 92;
    // Rank and player: 166 compact, else 260, plus 40 for each step of the scale above 1.
    qreal pinnedWidth = 260;
    // The whole screen is at least this high (440 compact, else 360, times the scale).
    qreal minimumContentHeight = 360;
};
CrossTableMetrics crossTableMetrics(qreal textScale, bool compact);
// The width of the scrolling part: the space left, or the columns when they need more.
qreal crossTableScrollingWidth(const CrossTableMetrics& metrics, qreal spaceLeft, int rounds, int tieBreaks);

QString crossTableSearchHint(bool compact);
// "<shown> of <total> players" while searching, else "<total> players".
QString crossTablePlayerCount(int shown, int total, bool searching);
QString crossTableLegend(bool hasRounds);

// A tie-break value with two decimals, trailing zeros and a trailing point removed: 12.5, 3, 0.25.
QString crossTableTieBreakText(double value);
// The pinned line's second line: "#<number>", the title when set, the rating or "Unrated".
QString crossTablePlayerDetails(qint64 number, const QString& title, qint64 rating);

// How a result cell is coloured: a win, a half point or anything else (a loss, pending, not paired).
enum class CrossTableTone
{
    win,
    half,
    other,
};
CrossTableTone crossTableTone(std::optional<double> standardPoints);
// The colour of a tone: the win green (lighter in the dark theme), the primary colour for a half
// point, else the muted text colour.
QColor crossTableToneColor(CrossTableTone tone, bool dark, const QColor& primary, const QColor& muted);
// The cell's background opacity: faint without a game, a little stronger with one.
qreal crossTableCellFillOpacity(bool hasGame);

// The file name proposed for the cross-table CSV: the tournament's name and "-crosstable.csv"; the
// export saver makes it safe before the dialog sees it.
QString crossTableCsvFileName(const core::Tournament& tournament);

} // namespace bv::screens
