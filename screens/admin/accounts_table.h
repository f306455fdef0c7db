#pragma once

// The wide form of the accounts list: a table of the shown page with a selection check box, the
// user (name, email when it differs, "Email not verified"), the last activity, the synchronized
// tournaments and a button that opens the account. A click on any cell but the check box, or
// Enter on a row, opens the account, also while the check boxes are disabled; the heading's check
// box selects exactly the page or empties the selection. It is as tall as its rows (the page
// scrolls) and scrolls sideways when its columns need more room. Object name "accounts-table".

#include <QTableView>

namespace bv::admin {

class AccountsListModel;
class AccountsSelectAllHeader;

class AccountsTable final : public QTableView
{
    Q_OBJECT

public:
    explicit AccountsTable(AccountsListModel* model, QWidget* parent = nullptr);

    AccountsSelectAllHeader* selectAllHeader() const { return m_header; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Fits the rows' heights to the text scale and the view's height to its rows.
    void refit();

signals:
    void openRequested(int row);
    void selectAllRequested(bool checked);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    AccountsListModel* m_model;
    AccountsSelectAllHeader* m_header;
};

} // namespace bv::admin
