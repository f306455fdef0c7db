/*
 * Serves the segments to a list view as a flat, read-only model. Rows, total and colours are
 * replaced together by a reset, while the highlight is set separately and only announces changed
 * data, so the view keeps its place.
 */
#include "screens/admin/segment_list_model.h"

#include "admin/audience_breakdown.h"

namespace bv::admin {

SegmentListModel::SegmentListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

// The highlighted key is left as it was; the caller updates it if the new rows need another.
void SegmentListModel::setSegments(const QList<AudienceSegment>& rows, qint64 total, const QList<QColor>& colors)
{
    beginResetModel();
    m_rows = rows;
    m_total = total;
    m_colors = colors;
    endResetModel();
}

void SegmentListModel::setHighlightedKey(const std::optional<QString>& key)
{
    if (key == m_highlighted) {
        return;
    }
    m_highlighted = key;
    // Both the old and the new highlighted row change, so the whole range is announced. An empty
    // model has no valid last index to name.
    if (!m_rows.isEmpty()) {
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {HighlightedRole, Qt::FontRole});
    }
}

int SegmentListModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SegmentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const AudienceSegment& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.label;
    case Qt::AccessibleTextRole:
        return countryAccessibleText(row, m_total);
    case KeyRole:
        return row.key;
    case FigureRole:
        return segmentFigureText(row.users, m_total);
    case FractionRole:
        return shareFraction(row.users, m_total);
    case ColorRole:
        // A row without a colour yields an invalid QColor instead of reading past the list.
        return m_colors.value(index.row());
    case HighlightedRole:
        return m_highlighted && row.key == *m_highlighted;
    default:
        return {};
    }
}

QHash<int, QByteArray> SegmentListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KeyRole, "key");
    names.insert(FigureRole, "figure");
    names.insert(FractionRole, "fraction");
    names.insert(ColorRole, "color");
    names.insert(HighlightedRole, "highlighted");
    return names;
}

} // namespace bv::admin
