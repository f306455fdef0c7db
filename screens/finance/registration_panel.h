#pragma once

// The registration panel of one entrant ("/registration/<player id>"): the registration status,
// contact details, notes, the two organizer checks and the buyer's billing details, edited on a
// working copy made when the panel opens, and the entry fee with the charges, payments and balance.
// Every button first saves the working copy whole (refused, with the values kept, when another
// writer changed the registration meanwhile), then does its own work: close, record the quoted fee,
// record a transaction, or start an invoice. Object names: "registration-panel",
// "registration-error", "registration-status", "registration-cancel-note", "registration-email",
// "registration-phone", "registration-notes", "registration-license", "registration-hpl",
// "registration-review-note", "registration-fee-amount", "registration-fee-reason",
// "registration-fee-recorded", "registration-record-fee", "registration-quote-error",
// "registration-eligible-note", "registration-charged", "registration-paid",
// "registration-balance", "registration-record-transaction", "registration-create-invoice",
// "registration-transactions", "registration-billing-name", "registration-tax-id",
// "registration-billing-address", "registration-country", "registration-save".

#include "core/event_operations.h"
#include "screens/finance/finance_screens.h"
#include "shell/kit/form.h"
#include "shell/kit/page.h"

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace bv::kit {
class ErrorNote;
class KitChoiceField;
} // namespace bv::kit

namespace bv::shell {
class ShellHost;
}

namespace bv::screens {

class LedgerList;

class RegistrationPanel final : public kit::KitPage
{
    Q_OBJECT

public:
    RegistrationPanel(shell::ShellHost& shell,
                      const QString& tournamentId,
                      const QString& playerId,
                      FinanceScreensOptions options = {},
                      QWidget* parent = nullptr);

    const core::EntryRegistration& workingCopy() const { return m_working; }
    bool isBusy() const { return m_busy; }

private:
    void refresh();
    void applyState();
    // Saves the working copy, then runs the follow-up (none: the page closes).
    void runAction(std::function<QFuture<void>()> followUp);
    QLineEdit* addText(QWidget* parent,
                       const QString& key,
                       const QString& label,
                       const QString& text,
                       std::function<kit::Validation(const QString&)> rule,
                       std::function<void(const QString&)> store,
                       QWidget** field);

    shell::ShellHost& m_shell;
    QString m_tournamentId;
    QString m_playerId;
    FinanceScreensOptions m_options;
    kit::Form m_form;
    core::EntryRegistration m_working;
    // The registration as the panel last read or saved it.
    core::EntryRegistration m_base;
    std::optional<core::EntryFeeQuote> m_quote;
    QString m_currency = QStringLiteral("EUR");
    bool m_busy = false;
    QString m_error;

    kit::ErrorNote* m_errorNote;
    kit::KitChoiceField* m_status;
    QLabel* m_cancelNote;
    QPlainTextEdit* m_notes;
    QCheckBox* m_license;
    QCheckBox* m_hpl;
    kit::ErrorNote* m_reviewNote;
    QLabel* m_feeAmount;
    QLabel* m_feeReason;
    QLabel* m_feeRecorded;
    QPushButton* m_recordFee;
    kit::ErrorNote* m_quoteError;
    QLabel* m_eligible;
    QLabel* m_charged;
    QLabel* m_paid;
    QLabel* m_balance;
    QPushButton* m_recordTransaction;
    QPushButton* m_createInvoice;
    LedgerList* m_transactions;
    QPushButton* m_save;
};

} // namespace bv::screens
