/*
 * Keeps the rows as one flat list and decides at each setRows() between a full reset and an update
 * in place. m_index maps keys to row numbers and is rebuilt only on a reset, which is enough
 * because an update in place changes neither a key nor its position. RowRole hands out a pointer
 * into m_rows, so it must not be kept across a setRows().
 */
#include "screens/teams/team_list_model.h"

namespace bv::teams {

using Kind = TeamListRow::Kind;

void TeamListModel::setRows(QList<TeamListRow> rows)
{
    // Keys are compared by position: a, b, c followed by a, c, b counts as a change and resets the
    // model.
    bool sameKeys = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i) {
        sameKeys = rows[i].key == m_rows[i].key;
    }
    if (!sameKeys) {
        beginResetModel();
        m_rows = std::move(rows);
        m_index.clear();
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            m_index.insert(m_rows[i].key, int(i));
        }
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!(rows[i] == m_rows[i])) {
            m_rows[i] = std::move(rows[i]);
            emit dataChanged(index(int(i)), index(int(i)));
        } else {
            // The callbacks may hold a newer tournament copy.
            m_rows[i].controls = std::move(rows[i].controls);
        }
    }
}

int TeamListModel::rowOfKey(const QString& key) const
{
    return m_index.value(key, -1);
}

int TeamListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TeamListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TeamListRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.kind == Kind::summary ? row.summary.home + QStringLiteral(" \u2013 ") + row.summary.away : row.title;
    case Qt::AccessibleTextRole: {
        QStringList parts;
        if (row.kind == Kind::summary) {
            parts << row.summary.home << row.summary.away << row.summary.score << row.summary.hint;
        } else {
            parts << row.leading << row.title << row.primary << row.secondary << row.subtitle << row.trailing;
        }
        // Fields that a row leaves empty are dropped, so that the joined text has no stray commas.
        parts.removeAll(QString());
        return parts.join(QStringLiteral(", "));
    }
    case RowRole:
        return QVariant::fromValue(&row);
    default:
        return {};
    }
}

} // namespace bv::teams
