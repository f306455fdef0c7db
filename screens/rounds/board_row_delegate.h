#pragma once

// The painter of a board row: it reads the row through the model (BoardListModel::BoardRowRole)
// and what depends on the list on screen (the sizes, the fonts, the row's geometry with its open
// picker, the pointer and the entrance) through BoardRowPainting.

#include "screens/rounds/board_rows.h"

#include <QRectF>
#include <QStyledItemDelegate>

namespace bv::screens {

// Where the parts of a player cell lie, relative to the cell: the colour dot, the flag and the name
// (which the list also hit-tests for the player's page and the tooltips).
struct BoardCellParts
{
    QRectF dot;
    QRectF flag;
    QRectF name;
};
BoardCellParts boardCellParts(const QRectF& cell, qreal lineHeight);

// What the result cell says ("Enter result" on a pending board that takes a result, else the
// result's label) and in which weight of the result font: the entered result of a board that
// takes one stands out.
QString resultCellText(const BoardRow& row);
QFont resultCellFont(const QFont& resultFont, const BoardRow& row);
// The padding of the result's box around its text.
inline constexpr qreal ResultTextPadding = 24;

// What the list that shows the rows tells their painter.
class BoardRowPainting
{
public:
    virtual ~BoardRowPainting() = default;

    virtual const BoardRowMetrics& metrics() const = 0;
    virtual const QFont& nameFont() const = 0;
    virtual const QFont& subtitleFont() const = 0;
    virtual const QFont& boardFont() const = 0;
    virtual const QFont& resultFont() const = 0;
    virtual const QFont& noteFont() const = 0;
    virtual qreal rowWidth() const = 0;
    // The row's geometry with its picker as far open as it is now.
    virtual BoardRowGeometry geometry(int row) const = 0;
    virtual bool isHovered(int row) const = 0;
    // The entrance of a row: 0 hidden, 1 in place.
    virtual qreal entranceValue(int row) const = 0;
};

class BoardRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    BoardRowDelegate(const BoardRowPainting& painting, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The row's height changed (its picker opens or closes).
    void rowHeightChanged(const QModelIndex& index) { emit sizeHintChanged(index); }

private:
    const BoardRowPainting& m_painting;
};

} // namespace bv::screens
