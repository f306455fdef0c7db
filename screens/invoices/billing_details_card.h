#pragma once

// The "Billing details" card of the account page: whether the loaded profile is ready to issue
// invoices, the billing name and address when it is, and "Edit billing details", which opens the
// billing profile page and reloads the account profile once it closes. Shown once a profile is
// loaded. Object names: "billingDetailsCard", "billingReady", "billingSetupNeeded",
// "billingName", "billingHint", "billingAddress", "editBillingDetails".

#include <QWidget>

class QLabel;
class QPushButton;

namespace bv::kit {
class AccountStatusNote;
}

namespace bv::shell {
class ShellHost;
namespace account {
class AccountPageState;
}
} // namespace bv::shell

namespace bv::finance::invoices {

class BillingDetailsCard final : public QWidget
{
    Q_OBJECT

public:
    BillingDetailsCard(shell::ShellHost& shell, shell::account::AccountPageState& state, QWidget* parent = nullptr);

private:
    void refresh();
    void edit();

    shell::ShellHost& m_shell;
    shell::account::AccountPageState& m_state;
    kit::AccountStatusNote* m_ready;
    kit::AccountStatusNote* m_setupNeeded;
    QLabel* m_name;
    QLabel* m_hint;
    QLabel* m_address;
    QPushButton* m_edit;
};

} // namespace bv::finance::invoices
