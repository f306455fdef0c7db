#pragma once

// Where the parts of a row of the team lists go at a width (its height and the rectangles of its
// controls, in the row's own coordinates), and the fonts the rows are painted in: one rule for
// painting, for the row heights of the view and for the controls it places over the rows.

#include "screens/teams/team_list_model.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace bv::teams {

inline constexpr qreal RowCardRadius = 14;
inline constexpr qreal RowCardPadding = 16;

struct TeamRowGeometry
{
    qreal height = 0;
    QList<QRectF> controls;
};

// The fonts of the present theme and text scale.
struct TeamRowFonts
{
    QFont title;
    QFont body;
    QFont small;
    QFont score;
    QFont label;
};
TeamRowFonts teamRowFonts();
qreal textLineHeight(const QFont& font);
qreal textAdvance(const QFont& font, const QString& text);

// A board row: on one line from 660 logical pixels (the width over the text scale), the names
// beside the control from 300, everything stacked below that.
enum class BoardRowForm
{
    line,
    sideBySide,
    stacked,
};
BoardRowForm teamBoardRowForm(qreal width);
// The size of a board's fixed result label.
QSizeF fixedResultLabelSize(const QString& label);

// Lays sizes out left to right from the origin, wrapping at the width; appends their rectangles and
// returns the height taken.
qreal flowSizes(const QList<QSizeF>& sizes, QPointF origin, qreal width, qreal gapX, qreal gapY, QList<QRectF>& out);

// The row at the width, its controls of the given sizes (in the row's order).
TeamRowGeometry teamRowGeometry(const TeamListRow& row, qreal width, const QList<QSizeF>& controlSizes);

} // namespace bv::teams
