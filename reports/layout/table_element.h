#pragma once

// The table of the reports: a header row filled in ink with white bold labels, body rows on
// alternating bands with hairlines between them, one highlighted column, fixed, flexible and
// content-sized column widths. The fill, the bands, the rules and each column's alignment can be
// changed (the invoice's tables are plainer). In a page flow a table continues on the next page with its header row
// repeated, and the header row never stands alone at the foot of a page.

#include "reports/layout/report_element.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>

namespace bv::reports::layout {

// A body cell: a text in the row's style, or any element.
using TableCell = std::variant<QString, ElementPtr>;

// A column's width: a fixed width in points, a share (by weight) of what the fixed and natural
// columns leave, or the width of its widest cell (header included) with the padding. When the
// natural columns do not fit, they shrink in proportion and their texts wrap.
struct ColumnWidth
{
    bool flexible = true;
    qreal value = 1;
    bool natural = false;

    static ColumnWidth fixed(qreal width) { return {false, width}; }
    static ColumnWidth flex(qreal weight = 1) { return {true, weight}; }
    static ColumnWidth content() { return {false, 0, true}; }
};

struct TableStyle
{
    // Padding of body cells; the header row takes the left padding on both sides and 10 above and
    // below.
    QMarginsF cellPadding{6, 7.5, 6, 7.5};
    qreal headerVerticalPadding = 10;
    // Body text size.
    qreal fontSize = 9;
    qreal headerFontSize = 8;
    qreal highlightedFontSize = 10;
    QColor ink = QColor(0x17, 0x29, 0x43);
    QColor headerText = Qt::white;
    QColor highlight = QColor(0x41, 0x69, 0xB1);
    QColor band = QColor(0xF5, 0xF7, 0xFB);
    QColor rule = QColor(0xDF, 0xE6, 0xEF);
    // The rules between rows; 0 draws none.
    qreal ruleWidth = 0.35;
    // The header row's fill; none fills it with the ink, a transparent colour leaves it unfilled.
    std::optional<QColor> headerFill;
    // Every second body row on the band colour.
    bool banded = true;
    // Header labels centred whatever the alignment of their column's cells.
    bool headerCentred = false;
    // Body cells centred in their row's height, or at its top.
    Qt::Alignment bodyVerticalAlignment = Qt::AlignVCenter;
};

struct TableSpec
{
    QStringList headers;
    QList<QList<TableCell>> rows;
    // By column index; a column without an entry is flexible with weight 1.
    QHash<int, ColumnWidth> widths;
    // The column whose texts are bold, larger and in the highlight colour; -1 for none.
    int highlightedColumn = -1;
    // Columns whose cells (header included) are left aligned; all others are centred. Every cell
    // is vertically centred.
    QSet<int> leftAligned{1};
    // Alignments by column that replace the rules above: horizontally left, centred or right; for
    // body cells also at the top (Qt::AlignTop) or vertically centred.
    QHash<int, Qt::Alignment> headerAlignment;
    QHash<int, Qt::Alignment> cellAlignment;
    TableStyle style;
};

ElementPtr table(TableSpec spec);

} // namespace bv::reports::layout
