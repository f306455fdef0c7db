#pragma once

// The painter of the rows of the team lists: it reads each row through the model
// (TeamListModel::RowRole) and what depends on the list on screen (its width, a row's geometry with
// the sizes of its controls, the keyboard focus) through TeamRowPainting. A card is a run of rows,
// each painting its slice of one surface.

#include "screens/teams/team_row_layout.h"

#include <QStyledItemDelegate>

namespace bv::teams {

// What the list that shows the rows tells their painter.
class TeamRowPainting
{
public:
    virtual ~TeamRowPainting() = default;

    virtual qreal rowWidth() const = 0;
    virtual TeamRowGeometry geometry(const TeamListRow& row, qreal width) const = 0;
    virtual bool hasListFocus() const = 0;
};

class TeamRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TeamRowDelegate(const TeamRowPainting& painting, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TeamRowPainting& m_painting;
};

} // namespace bv::teams
