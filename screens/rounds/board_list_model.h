#pragma once

// The rows of a round's board list. A row's BoardRow is read through BoardRowRole; its display text
// is the summary a screen reader announces.

#include "screens/rounds/board_rows.h"

#include <QAbstractListModel>

#include <optional>

namespace bv::screens {

class BoardListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        // The whole row (a BoardRow).
        BoardRowRole = Qt::UserRole + 1,
    };

    using QAbstractListModel::QAbstractListModel;

    // Rows that keep their round and board are updated in place (only changed rows repaint);
    // any other change resets the model.
    void setRows(QList<BoardRow> rows);
    const QList<BoardRow>& rows() const { return m_rows; }
    // The row of the board, or -1.
    int rowOfBoard(qint64 board) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<BoardRow> m_rows;
};

// The row at the index (BoardRowRole), or none for an index without one.
std::optional<BoardRow> boardRowAt(const QModelIndex& index);

} // namespace bv::screens
