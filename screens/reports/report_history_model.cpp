/*
 * Holds the history rows of one tournament as a flat, read-only list for views. setTournament()
 * computes all rows anew, and data() hands out their fields by role until the next call.
 */
#include "screens/reports/report_history_model.h"

namespace bv::reports {

ReportHistoryModel::ReportHistoryModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void ReportHistoryModel::setTournament(const core::Tournament& tournament)
{
    // The rows have to change between the two reset calls, so that views drop their old indexes
    // and read the count again.
    beginResetModel();
    m_rows = reportHistoryRows(tournament);
    endResetModel();
}

int ReportHistoryModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReportHistoryModel::data(const QModelIndex& index, int role) const
{
    // Turns away an index outside the current rows before it reaches m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const HistoryRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.action;
    case DetailRole:
        return row.detail;
    case TimeRole:
        return row.time;
    case KeyRole:
        return row.key;
    case ShowsFederationRole:
        return row.showsFederation;
    case FederationRole:
        return row.federation;
    case PlayerNumberRole:
        // An absent number becomes an invalid QVariant, which views can tell from a number 0 with
        // isValid().
        return row.playerNumber ? QVariant(*row.playerNumber) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> ReportHistoryModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(DetailRole, "detail");
    names.insert(TimeRole, "time");
    names.insert(KeyRole, "key");
    names.insert(ShowsFederationRole, "showsFederation");
    names.insert(FederationRole, "federation");
    names.insert(PlayerNumberRole, "playerNumber");
    return names;
}

} // namespace bv::reports
