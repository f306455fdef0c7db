#pragma once

// The History of the Reports section as a list model: one row per activity-log entry, newest
// first, at most 60. The delegate reads the rows through the roles below.

#include "screens/reports/reports_section_rules.h"

#include <QAbstractListModel>

namespace bv::reports {

class ReportHistoryModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        // Qt::DisplayRole is the action text.
        DetailRole = Qt::UserRole + 1,
        TimeRole,
        KeyRole,
        ShowsFederationRole,
        FederationRole,
        // The pairing number the row opens, or an invalid QVariant.
        PlayerNumberRole,
    };

    explicit ReportHistoryModel(QObject* parent = nullptr);

    // Replaces the rows by the tournament's (a reset: the log only grows or is replaced whole).
    void setTournament(const core::Tournament& tournament);
    const QList<HistoryRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<HistoryRow> m_rows;
};

} // namespace bv::reports
