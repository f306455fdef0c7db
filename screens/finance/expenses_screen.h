#pragma once

// The transaction dialog and the tournament expenses page. The dialog records one money entry: an
// organizer expense or expense refund (expense mode, "/expense"), or a payment, refund, extra
// charge or credit on an entrant's account (transaction mode, "/transaction"); it builds and checks
// the entry and hands it to its caller's submit action, which it awaits. The expenses page
// ("/expenses") lists the organizer's expenses under the net expenses and the cash flow. Object
// names: "transaction-dialog", "transaction-error", "transaction-type", "transaction-amount",
// "transaction-date", "transaction-description", "transaction-reference", "transaction-method",
// "transaction-submit"; "expenses-screen", "expenses-summary", "expenses-empty", "expenses-list",
// "record-expense".

#include "core/event_operations.h"
#include "shell/kit/form.h"
#include "shell/kit/page.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QListView>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace bv::kit {
class DateField;
class ErrorNote;
class LabeledField;
} // namespace bv::kit

namespace bv::shell {
class ShellHost;
}

namespace bv::screens {

class TransactionDialog final : public kit::KitPage
{
    Q_OBJECT

public:
    using Submit = std::function<QFuture<void>(const core::LedgerTransaction& transaction)>;

    TransactionDialog(
        shell::ShellHost& shell, const QString& currency, bool expense, Submit submit, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }

private:
    void submit();
    void applyState();

    shell::ShellHost& m_shell;
    bool m_expense;
    Submit m_submit;
    kit::Form m_form;
    core::LedgerKind m_kind;
    core::PaymentMethod m_method = core::PaymentMethod::cash;
    QString m_date;
    bool m_busy = false;
    QString m_error;
    kit::ErrorNote* m_errorNote;
    QLineEdit* m_amount;
    QLineEdit* m_description;
    QLineEdit* m_reference;
    QPushButton* m_submitButton;
};

// The rows of a ledger: the description, then the date, the kind, the method and the reference
// joined by " · ", and the amount with its currency.
class LedgerListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setTransactions(QList<core::LedgerTransaction> transactions, const QString& currency);
    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the description; ToolTipRole and Qt::UserRole: the subtitle; Qt::UserRole + 1:
    // the amount text; AccessibleTextRole: all three.
    QVariant data(const QModelIndex& index, int role) const override;

    // "2025-03-01 · expenseRefund · transfer · R-17".
    static QString subtitle(const core::LedgerTransaction& transaction);

private:
    QList<core::LedgerTransaction> m_transactions;
    QString m_currency;
};

// The list of a ledger, one painted row per entry, as tall as its rows (the page scrolls).
class LedgerList final : public QListView
{
    Q_OBJECT

public:
    explicit LedgerList(QWidget* parent = nullptr);
    LedgerListModel* ledgerModel() const { return m_model; }
    void setTransactions(QList<core::LedgerTransaction> transactions, const QString& currency);

private:
    LedgerListModel* m_model;
};

class ExpensesScreen final : public kit::KitPage
{
    Q_OBJECT

public:
    ExpensesScreen(shell::ShellHost& shell, const QString& tournamentId, QWidget* parent = nullptr);

private:
    void refresh();
    void recordExpense();

    shell::ShellHost& m_shell;
    QString m_tournamentId;
    QString m_currency = QStringLiteral("EUR");
    QLabel* m_summary;
    QLabel* m_empty;
    LedgerList* m_list;
    QPushButton* m_record;
};

} // namespace bv::screens
