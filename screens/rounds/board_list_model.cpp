/*
 * Holds the board rows for the list view and tells it as little as possible about a refresh. When
 * the boards are the same, setRows() reports only changed rows, so the view keeps its place;
 * otherwise it resets.
 */
#include "screens/rounds/board_list_model.h"

namespace bv::screens {

void BoardListModel::setRows(QList<BoardRow> rows)
{
    // Boards are compared position by position, so the same boards in another order also cause a
    // reset.
    bool sameBoards = rows.size() == m_rows.size();
    for (int i = 0; sameBoards && i < rows.size(); ++i) {
        sameBoards = rows[i].round == m_rows[i].round && rows[i].board == m_rows[i].board;
    }
    if (!sameBoards) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (!(rows[i] == m_rows[i])) {
            m_rows[i] = rows[i];
            emit dataChanged(index(i), index(i));
        }
    }
}

int BoardListModel::rowOfBoard(qint64 board) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].board == board) {
            return i;
        }
    }
    return -1;
}

int BoardListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant BoardListModel::data(const QModelIndex& index, int role) const
{
    // An index of another model or past the end yields an empty value.
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size()) {
        return {};
    }
    const BoardRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.accessibleSummary();
    case BoardRowRole:
        return QVariant::fromValue(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> BoardListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(BoardRowRole, QByteArrayLiteral("boardRow"));
    return names;
}

std::optional<BoardRow> boardRowAt(const QModelIndex& index)
{
    const QVariant value = index.data(BoardListModel::BoardRowRole);
    // An invalid index gives an empty QVariant, which cannot convert, so the caller gets nullopt.
    if (!value.canConvert<BoardRow>()) {
        return std::nullopt;
    }
    return value.value<BoardRow>();
}

} // namespace bv::screens
