/*
 * Serves the accounts of one page to Qt views and turns check box clicks into requests instead of
 * changing its own state. The owner pushes accounts, selected emails and the interactive flag in
 * through setAccounts(), and data(), flags() and the two selection queries answer from that stored
 * copy. A click arrives in setData(), which emits toggled(). The box changes its look when the
 * owner calls setAccounts() again with a new selection.
 */
#include "screens/admin/accounts_list_model.h"

#include "admin/account_fields.h"

namespace bv::admin {

AccountsListModel::AccountsListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Rows are identified by email and position. Replacing accounts [a, b] with [b, a] resets the
// model, while new field values or a new selection for [a, b] are announced as changed data, so
// views keep their current cell.
void AccountsListModel::setAccounts(const QList<AdminAccount>& users,
                                    const QSet<QString>& selectedEmails,
                                    bool interactive)
{
    // The size test comes first because the loop indexes both lists with the same i.
    bool sameRows = users.size() == m_users.size();
    for (int i = 0; sameRows && i < users.size(); ++i) {
        sameRows = users[i].email() == m_users[i].email();
    }
    if (!sameRows) {
        // The new values go in between the begin and end calls, as Qt requires, so that views drop
        // their old indexes before the rows change.
        beginResetModel();
        m_users = users;
        m_selected = selectedEmails;
        m_interactive = interactive;
        endResetModel();
        return;
    }
    // Equal emails say nothing about the other fields, so the accounts are stored again even when
    // the rows match.
    m_users = users;
    m_selected = selectedEmails;
    m_interactive = interactive;
    // Two empty lists also count as the same rows. There is then no last row, and index(-1, ...)
    // would be invalid.
    if (!m_users.isEmpty()) {
        emit dataChanged(index(0, 0), index(int(m_users.size()) - 1, ColumnCount - 1));
    }
}

bool AccountsListModel::allSelected() const
{
    // Without this test the loop below would find no unselected account and report an empty page
    // as fully selected.
    if (m_users.isEmpty()) {
        return false;
    }
    for (const AdminAccount& account : m_users) {
        if (!m_selected.contains(account.email())) {
            return false;
        }
    }
    return true;
}

// Looks through the rows and not at the size of m_selected, so a selected email that is not among
// the rows has no effect here.
bool AccountsListModel::anySelected() const
{
    for (const AdminAccount& account : m_users) {
        if (m_selected.contains(account.email())) {
            return true;
        }
    }
    return false;
}

int AccountsListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows. Qt asks with a valid parent when it looks for children of a cell,
    // and the answer must be 0.
    return parent.isValid() ? 0 : int(m_users.size());
}

int AccountsListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AccountsListModel::data(const QModelIndex& index, int role) const
{
    // checkIndex() also rejects indexes of another model and rows past the end, so the row can be
    // used on m_users below.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const AdminAccount& account = m_users[index.row()];
    const QString name = accountDisplayName(account);
    const QString email = accountTextField(account, "email");
    const bool selected = m_selected.contains(account.email());
    const QString lastActive = adminDateText(accountDateField(account, "lastActiveAt"));
    // The model's own roles are answered before the column is looked at, so a list that shows a
    // single column can read the whole account from any cell.
    switch (role) {
    case DisplayNameRole:
        return name;
    case EmailRole:
        return email;
    case ShowsEmailRole:
        // When both texts are equal, a second line would just repeat the first.
        return name != email;
    case VerifiedRole:
        return accountFlagField(account, "verified");
    case LastActiveLineRole:
        return QStringLiteral("Last active: ") + lastActive;
    case SelectedRole:
        return selected;
    case InteractiveRole:
        return m_interactive;
    default:
        break;
    }
    switch (index.column()) {
    case SelectColumn:
        if (role == Qt::CheckStateRole) {
            return selected ? Qt::Checked : Qt::Unchecked;
        }
        if (role == Qt::AccessibleTextRole) {
            return QStringLiteral("Select ") + email;
        }
        break;
    case UserColumn:
        if (role == Qt::DisplayRole) {
            return name;
        }
        // Speaks in one text what the cell paints on up to three lines: the name, the email if it
        // differs, then the missing verification.
        if (role == Qt::AccessibleTextRole) {
            QString text = name;
            if (name != email) {
                text += QStringLiteral(", ") + email;
            }
            if (!accountFlagField(account, "verified")) {
                text += QStringLiteral(", Email not verified");
            }
            return text;
        }
        break;
    case LastActiveColumn:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            return lastActive;
        }
        break;
    case EventsColumn:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            return QString::number(accountCountField(account, "tournaments"));
        }
        // fromValue() keeps the alignment type in the variant, where the reader of this role looks
        // for it.
        if (role == Qt::TextAlignmentRole) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        break;
    case OpenColumn:
        if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
            return QStringLiteral("View ") + email;
        }
        break;
    default:
        break;
    }
    return {};
}

// Returns true when the request was passed on, not when the value was changed: m_selected stays as
// it is, and no dataChanged is emitted here.
bool AccountsListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || index.column() != SelectColumn || role != Qt::CheckStateRole || !m_interactive) {
        return false;
    }
    // Anything other than Qt::Checked, a partial state included, asks for the account to be
    // unselected.
    emit toggled(m_users[index.row()], value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags AccountsListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return Qt::NoItemFlags;
    }
    if (index.column() == SelectColumn) {
        // The check box is usable only while the page is idle and without a failed load; the
        // account can still be opened from the other cells.
        return m_interactive ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable
                             : Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant AccountsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        switch (section) {
        case UserColumn:
            return QStringLiteral("User");
        case LastActiveColumn:
            return QStringLiteral("Last active");
        case EventsColumn:
            return QStringLiteral("Events");
        default:
            // The check box and details columns have no visible title. The check box column is
            // named for screen readers further down.
            return QString();
        }
    }
    // Matches the alignment of the numbers in the column's cells.
    if (role == Qt::TextAlignmentRole && section == EventsColumn) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role == Qt::AccessibleTextRole && section == SelectColumn) {
        return QStringLiteral("Select all on this page");
    }
    return {};
}

} // namespace bv::admin
