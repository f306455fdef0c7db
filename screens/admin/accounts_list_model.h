#pragma once

// The accounts of the shown page as a table model for the accounts table and the narrow card list:
// one row per account in the service's order; columns for the selection check box, the user, the
// last activity, the synchronized tournaments ("Events") and the details button. It reads every
// account property leniently, so a mistyped value never stops a paint. Changing a check box asks
// for the change through toggled(); the page's state decides and the model is refilled.

#include "admin/admin_records.h"

#include <QAbstractTableModel>
#include <QSet>

namespace bv::admin {

class AccountsListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        SelectColumn,
        UserColumn,
        LastActiveColumn,
        EventsColumn,
        OpenColumn,
        ColumnCount,
    };
    enum Role
    {
        DisplayNameRole = Qt::UserRole + 1,
        EmailRole,
        // The email is shown under the name (it differs from the display name).
        ShowsEmailRole,
        VerifiedRole,
        // "Last active: 7 Mar 2025 · 14:05".
        LastActiveLineRole,
        SelectedRole,
        InteractiveRole,
    };

    explicit AccountsListModel(QObject* parent = nullptr);

    // The page's users, the selection and whether the check boxes are usable. The same accounts in
    // the same order are updated in place; others reset the model.
    void setAccounts(const QList<AdminAccount>& users, const QSet<QString>& selectedEmails, bool interactive);
    const QList<AdminAccount>& accounts() const { return m_users; }
    AdminAccount account(int row) const { return m_users.value(row); }
    bool allSelected() const;
    bool anySelected() const;
    bool isInteractive() const { return m_interactive; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void toggled(const bv::admin::AdminAccount& account, bool selected);

private:
    QList<AdminAccount> m_users;
    QSet<QString> m_selected;
    bool m_interactive = false;
};

} // namespace bv::admin
