#pragma once

// The payment page of one entrant ("/payment/<player id>"): what the entrant owes, the payment
// received (amount, method, date, reference and note), or the confirmation of a fee that leaves
// nothing to pay, and the ways on to an invoice and to the registration panel. It reads the
// workspace again at every notification; the save re-checks, inside the queued change, that the
// fee, the amount due and the currency are still those shown. Object names: "payment-dialog",
// "payment-error", "payment-remaining", "payment-fee", "payment-paid", "payment-quote-error",
// "payment-adjustments-note", "payment-set-fees", "payment-received-section", "payment-amount",
// "payment-amount-hint", "payment-method", "payment-details" (the collapsible section),
// "payment-date", "payment-reference", "payment-note", "payment-due-note",
// "payment-invoice-requested", "payment-create-invoice", "payment-history", "payment-submit".

#include "core/event_operations.h"
#include "screens/finance/finance_screens.h"
#include "shell/kit/form.h"
#include "shell/kit/page.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bv::kit {
class DateField;
class ErrorNote;
class KitChoiceField;
class LabeledField;
} // namespace bv::kit

namespace bv::shell {
class ShellHost;
}

namespace bv::screens {

class CollapsibleSection;

class PaymentDialog final : public kit::KitPage
{
    Q_OBJECT

public:
    PaymentDialog(shell::ShellHost& shell,
                  const QString& tournamentId,
                  const QString& playerId,
                  FinanceScreensOptions options = {},
                  QWidget* parent = nullptr);

    bool isSaving() const { return m_saving; }

private:
    void refresh();
    void updateHint();
    void submitPayment();
    void openFees();
    void openInvoice(bool replace);
    void openHistory();
    // The standing, currency and entrant as the workspace holds them now; false without them.
    bool readNow(core::EntryFeeStanding& standing, QString& currency, QString& name, bool& demo) const;

    shell::ShellHost& m_shell;
    QString m_tournamentId;
    QString m_playerId;
    FinanceScreensOptions m_options;
    kit::Form m_form;
    bool m_saving = false;
    bool m_amountFilled = false;
    QString m_error;
    // What the page shows now.
    core::EntryFeeStanding m_standing;
    QString m_currency = QStringLiteral("EUR");
    bool m_demo = false;
    bool m_found = false;
    core::PaymentMethod m_method = core::PaymentMethod::cash;
    QString m_date;
    QString m_reference;
    QString m_note;

    kit::ErrorNote* m_errorNote;
    QLabel* m_remaining;
    QLabel* m_fee;
    QLabel* m_paid;
    kit::ErrorNote* m_quoteError;
    QLabel* m_adjustments;
    QPushButton* m_setFees;
    QWidget* m_received;
    kit::LabeledField* m_amountField;
    QLineEdit* m_amount;
    QLabel* m_amountSuffix;
    QLabel* m_hint;
    kit::KitChoiceField* m_methodField;
    CollapsibleSection* m_details;
    kit::DateField* m_dateField;
    kit::LabeledField* m_referenceField;
    QLineEdit* m_referenceEdit;
    kit::LabeledField* m_noteField;
    QLineEdit* m_noteEdit;
    QLabel* m_dueNote;
    QWidget* m_invoiceBox;
    QCheckBox* m_invoiceRequested;
    QPushButton* m_createInvoice;
    QPushButton* m_history;
    QPushButton* m_submit;
    // The submit button's icon, drawn again in the colours of each new theme.
    QString m_submitIcon;
};

} // namespace bv::screens
