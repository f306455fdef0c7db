/*
 * Builds the page that takes or confirms one entrant's fee and keeps it in step with the
 * workspace. The constructor creates the widgets once; refresh() then reads the standing through
 * readNow() and derives texts, visibility and enabled states from it, on the controller's changed
 * signal and around a save. submitPayment() validates the form, reads the workspace again, queues
 * the change, and then either closes the page or puts the invoice in its place. m_saving locks the
 * page and m_error carries a failure to the note, so both have to be set before refresh() is
 * called.
 */
#include "screens/finance/payment_dialog.h"

#include "core/tournament.h"
#include "finance/entry_fees.h"
#include "finance/entry_registrations.h"
#include "finance/finance_changes.h"
#include "finance/money.h"
#include "screens/finance/entry_fees_screen.h"
#include "screens/finance/finance_layouts.h"
#include "screens/finance/finance_widgets.h"
#include "screens/finance/registration_panel.h"
#include "shell/kit/choices.h"
#include "shell/kit/date_field.h"
#include "shell/kit/fields.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "shell/shell_host.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

// Evaluated while the base class is being constructed, so it cannot use any member of the dialog.
// The key given to the primary button has to match the findChild() lookup in the constructor,
// which is how m_submit gets its pointer.
kit::KitPage::Options pageOptions()
{
    kit::KitPage::Options options;
    options.title = QStringLiteral("Entry fee");
    // Filled with the tournament or entrant once read; the header keeps a subtitle line for it.
    options.subtitle = QStringLiteral(" ");
    options.key = QStringLiteral("payment-dialog");
    options.body = new QWidget;
    options.primaryAction = financePrimaryButton(QStringLiteral("payment-submit"), QStringLiteral("Record payment"));
    options.maxContentWidth = 760;
    options.bottomAction = false;
    return options;
}

// Decides whether the page explains that the remaining sum is more than fee minus payments. Only
// charge and credit entries count: a ledger that holds nothing but payments gives false, and so
// does an entrant without a registration.
bool hasAdjustments(const core::EntryFeeStanding& standing)
{
    if (!standing.registration) {
        return false;
    }
    return std::any_of(
        standing.registration->entries.cbegin(), standing.registration->entries.cend(), [](const auto& e) {
            return e.kind == core::LedgerKind::charge || e.kind == core::LedgerKind::credit;
        });
}

} // namespace

// The widget pointers have no initial values in the class, so the order here matters: a callback
// that may run during construction must not touch a widget created further down, and refresh() has
// to be the last call.
PaymentDialog::PaymentDialog(shell::ShellHost& shell,
                             const QString& tournamentId,
                             const QString& playerId,
                             FinanceScreensOptions options,
                             QWidget* parent)
    : kit::KitPage(pageOptions(), parent)
    , m_shell(shell)
    , m_tournamentId(tournamentId)
    , m_playerId(playerId)
    , m_options(completeFinanceOptions(std::move(options)))
{
    setObjectName(QStringLiteral("payment-dialog"));
    // The controller's clock gives the instant, and the change to local time comes before the day
    // is cut off. At UTC+2, 22:30 UTC is already 00:30 of the next day, and that next day is what
    // the field starts with.
    m_date = QDateTime::fromMSecsSinceEpoch(shell.controller().clock().now().milliseconds())
                 .toLocalTime()
                 .date()
                 .toString(Qt::ISODate);
    m_submit = findChild<QPushButton*>(QStringLiteral("payment-submit"));
    connect(m_submit, &QPushButton::clicked, this, &PaymentDialog::submitPayment);
    // m_submitIcon is empty until the first refresh() picks an icon, so an earlier theme callback
    // has nothing to draw.
    theme::followTheme(m_submit, [this] {
        if (!m_submitIcon.isEmpty()) {
            m_submit->setIcon(financeIcon(m_submitIcon, true));
        }
    });

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_errorNote = new kit::ErrorNote(QString(), body());
    m_errorNote->setObjectName(QStringLiteral("payment-error"));
    m_errorNote->hide();
    column->addWidget(m_errorNote);

    // Summary block.
    auto* remainingLabel = financeText(QStringLiteral("Remaining"), body(), true);
    column->addWidget(remainingLabel);
    m_remaining = new QLabel(body());
    // A QLabel guesses the format by default; plain text keeps the figure from being read as
    // markup.
    m_remaining->setTextFormat(Qt::PlainText);
    m_remaining->setObjectName(QStringLiteral("payment-remaining"));
    kit::setThemedFont(m_remaining, theme::TextRole::headlineMedium);
    column->addWidget(m_remaining);
    auto* figures = new QWidget(body());
    auto* figuresRow = new QHBoxLayout(figures);
    figuresRow->setContentsMargins(0, 0, 0, 0);
    figuresRow->setSpacing(24);
    m_fee = financeText(QString(), figures, true);
    m_fee->setObjectName(QStringLiteral("payment-fee"));
    m_paid = financeText(QString(), figures, true);
    m_paid->setObjectName(QStringLiteral("payment-paid"));
    figuresRow->addWidget(m_fee);
    figuresRow->addWidget(m_paid);
    figuresRow->addStretch(1);
    column->addWidget(figures);
    m_quoteError = new kit::ErrorNote(QString(), body());
    m_quoteError->setObjectName(QStringLiteral("payment-quote-error"));
    column->addWidget(m_quoteError);
    m_adjustments =
        financeText(QStringLiteral("The remaining balance includes extra charges and credits."), body(), true);
    m_adjustments->setObjectName(QStringLiteral("payment-adjustments-note"));
    column->addWidget(m_adjustments);
    m_setFees = financeTextButton(QStringLiteral("payment-set-fees"), QStringLiteral("Set entry fees"), body());
    connect(m_setFees, &QPushButton::clicked, this, &PaymentDialog::openFees);
    column->addWidget(m_setFees, 0, Qt::AlignLeft);
    column->addSpacing(12);

    // Payment received.
    m_received = new QWidget(body());
    auto* received = new QVBoxLayout(m_received);
    received->setContentsMargins(0, 0, 0, 0);
    received->setSpacing(12);
    auto* amountRow = new QWidget(m_received);
    auto* amountLayout = new QHBoxLayout(amountRow);
    amountLayout->setContentsMargins(0, 0, 0, 0);
    amountLayout->setSpacing(8);
    m_amount = new QLineEdit(amountRow);
    m_amount->setObjectName(QStringLiteral("payment-amount"));
    m_amount->setAccessibleName(QStringLiteral("Amount received"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amountSuffix = financeText(QString(), amountRow, true);
    amountLayout->addWidget(m_amount, 1);
    amountLayout->addWidget(m_amountSuffix);
    m_amountField = new kit::LabeledField(QStringLiteral("Amount received"), amountRow, m_received);
    received->addWidget(m_amountField);
    m_hint = financeText(QString(), m_received, true);
    m_hint->setObjectName(QStringLiteral("payment-amount-hint"));
    received->addWidget(m_hint);
    // The hint depends on the text and on the standing. This connection covers the text; refresh()
    // calls updateHint() itself for the standing.
    connect(m_amount, &QLineEdit::textChanged, this, [this] { updateHint(); });
    connect(m_amount, &QLineEdit::returnPressed, this, &PaymentDialog::submitPayment);
    // Checks the form of the text first and parses it only when that passes. The sum is then
    // compared in cents with the amount due at the moment of the check, so the limit follows each
    // refresh(). With 2500 due, a text that parses to 3000 is refused and 2500 is accepted.
    const auto validateAmount = [this]() -> kit::Validation {
        kit::Validation message = finance::validateMoneyText(m_amount->text(), {false, true});
        if (!message) {
            const qint64 amount = finance::parseMoneyCents(m_amount->text());
            if (amount > m_standing.amountDue()) {
                message = QStringLiteral("Enter no more than ")
                          + finance::formatMoney(m_standing.amountDue(), m_currency) + QStringLiteral(".");
            }
        }
        // Also set when the check passes, with an empty text, so that an earlier message does not
        // stay beside a corrected amount.
        m_amountField->setError(message.value_or(QString()));
        return message;
    };
    // The save step is empty because submitPayment() reads the amount from the edit itself.
    m_form.add(m_amountField, m_amount, validateAmount, [] {});
    validateWhenFocusLeaves(m_amount, validateAmount);

    kit::KitChoiceField::Options method;
    method.label = QStringLiteral("Payment method");
    // Has to agree with the initial value of m_method, which is cash too: the choice is copied
    // into the member only when it changes.
    method.value = QStringLiteral("cash");
    method.options = paymentMethodChoices();
    method.key = QStringLiteral("payment-method");
    method.onChanged = [this](const QString& value) {
        if (!m_saving) {
            m_method = core::paymentMethodFromName(value);
        }
    };
    m_methodField = new kit::KitChoiceField(method, m_received);
    m_methodField->setObjectName(QStringLiteral("payment-method"));
    received->addWidget(m_methodField);

    auto* details = new QWidget;
    auto* detailsColumn = new QVBoxLayout(details);
    detailsColumn->setContentsMargins(0, 0, 0, 0);
    detailsColumn->setSpacing(12);
    kit::DateField::Options date;
    date.label = QStringLiteral("Payment date");
    date.value = m_date;
    date.required = true;
    date.key = QStringLiteral("payment-date");
    // m_details is created after this field, so this callback relies on no change being reported
    // before the constructor has reached it. The subtitle repeats the date so that it can be read
    // while the section is closed.
    date.onChanged = [this](const QString& text) {
        m_date = text.trimmed();
        m_details->setSubtitle(m_date);
    };
    date.onSaved = [this](const QString& text) {
        m_date = text;
    };
    m_dateField = new kit::DateField(date, details);
    m_dateField->addTo(m_form);
    detailsColumn->addWidget(m_dateField);
    m_referenceEdit = new QLineEdit(details);
    m_referenceEdit->setObjectName(QStringLiteral("payment-reference"));
    m_referenceField = new kit::LabeledField(QStringLiteral("Reference / receipt number"), m_referenceEdit, details);
    detailsColumn->addWidget(m_referenceField);
    m_noteEdit = new QLineEdit(details);
    m_noteEdit->setObjectName(QStringLiteral("payment-note"));
    m_noteField = new kit::LabeledField(QStringLiteral("Note"), m_noteEdit, details);
    detailsColumn->addWidget(m_noteField);
    // The reference and the note are wired alike: each tuple holds the edit, the field that shows
    // its error, and the member that receives its text.
    for (const auto& row :
         {std::tuple{m_referenceEdit, m_referenceField, &m_reference}, std::tuple{m_noteEdit, m_noteField, &m_note}}) {
        // Named copies: lambdas capture them (clang 14 cannot capture structured bindings).
        QLineEdit* const edit = std::get<0>(row);
        kit::LabeledField* const field = std::get<1>(row);
        QString* const target = std::get<2>(row);
        // The pointer leads to a member of this dialog. Passing the dialog as the context object
        // ends the connection with it, so the pointer is not used after the member is gone.
        connect(edit, &QLineEdit::textChanged, this, [target](const QString& text) { *target = text.trimmed(); });
        // Measures the trimmed text, the same form that is stored, so blanks at the ends do not
        // count towards the 500 characters.
        const auto check = [edit, field]() -> kit::Validation {
            const kit::Validation message = kit::validateText(edit->text().trimmed(), 500);
            field->setError(message.value_or(QString()));
            return message;
        };
        m_form.add(field, edit, check, [] {});
        validateWhenFocusLeaves(edit, check);
    }
    m_details = new CollapsibleSection(QStringLiteral("Date, reference & note"), m_date, details, false, m_received);
    m_details->setObjectName(QStringLiteral("payment-details"));
    received->addWidget(m_details);
    auto* receivedSection = new kit::FormSection(QStringLiteral("Payment received"), m_received, body());
    receivedSection->setObjectName(QStringLiteral("payment-received-section"));
    // Up to here m_received is the inner widget that the fields were built in; from now on it is
    // the section around it. refresh() thus hides the heading together with the fields. Code that
    // needs the inner widget as a parent has to stay above this line.
    m_received = receivedSection;
    column->addWidget(receivedSection);

    m_dueNote = financeText(QString(), body(), false);
    m_dueNote->setObjectName(QStringLiteral("payment-due-note"));
    column->addWidget(m_dueNote);

    m_invoiceBox = new QWidget(body());
    auto* invoiceColumn = new QVBoxLayout(m_invoiceBox);
    invoiceColumn->setContentsMargins(0, 0, 0, 0);
    invoiceColumn->setSpacing(2);
    m_invoiceRequested = new QCheckBox(QStringLiteral("Invoice requested"), m_invoiceBox);
    m_invoiceRequested->setObjectName(QStringLiteral("payment-invoice-requested"));
    invoiceColumn->addWidget(m_invoiceRequested);
    invoiceColumn->addWidget(
        financeText(QStringLiteral("Open billing details and review the invoice after saving."), m_invoiceBox, true));
    // The label of the submit button depends on this box, and refresh() is where that label is
    // chosen.
    connect(m_invoiceRequested, &QCheckBox::toggled, this, [this] { refresh(); });
    column->addWidget(m_invoiceBox);

    auto* buttons = new QWidget(body());
    auto* buttonsRow = new QHBoxLayout(buttons);
    buttonsRow->setContentsMargins(0, 0, 0, 0);
    buttonsRow->setSpacing(8);
    m_createInvoice = financeOutlineButton(QStringLiteral("payment-create-invoice"),
                                           QStringLiteral("Create invoice"),
                                           QStringLiteral("receipt_long"),
                                           buttons);
    // false leaves this page open beneath the invoice, as nothing has been saved here.
    connect(m_createInvoice, &QPushButton::clicked, this, [this] { openInvoice(false); });
    // The doubled ampersand shows as a single one; Qt takes a lone ampersand in a button text as
    // the mark of a shortcut key.
    m_history =
        financeTextButton(QStringLiteral("payment-history"), QStringLiteral("Payment history && adjustments"), buttons);
    connect(m_history, &QPushButton::clicked, this, &PaymentDialog::openHistory);
    buttonsRow->addWidget(m_createInvoice);
    buttonsRow->addWidget(m_history);
    buttonsRow->addStretch(1);
    column->addWidget(buttons);
    column->addStretch(1);

    // From here on a workspace change can redraw the page at any time, which is why the connection
    // waits until the widgets exist. The direct call gives the page its first content.
    connect(&shell.controller(), &store::WorkspaceController::changed, this, &PaymentDialog::refresh);
    refresh();
}

// Fills the four outputs only when both tournament and entrant are found. On false they are left
// untouched, so after a failed read m_standing and m_currency still hold the values of the last
// good one, and callers have to look at the result first.
bool PaymentDialog::readNow(core::EntryFeeStanding& standing, QString& currency, QString& name, bool& demo) const
{
    const store::WorkspaceController& controller = m_shell.controller();
    const core::Tournament* tournament = controller.listedTournament(m_tournamentId);
    // A missing tournament yields a null entrant as well, so the one test below covers both cases.
    const core::TournamentPlayer* entrant = tournament ? finance::findEntrant(*tournament, m_playerId) : nullptr;
    if (!entrant) {
        return false;
    }
    standing = finance::computeEntryFeeStanding(*tournament, *entrant, controller.series(), controller.tournaments());
    currency = finance::feeCurrency(*tournament);
    name = entrant->name;
    demo = tournament->demo;
    return true;
}

// Redraws the page from a fresh read and may be called at any time once construction is done. It
// keeps no state of its own except m_amountFilled, which protects what the user has typed.
void PaymentDialog::refresh()
{
    QString name;
    m_found = readNow(m_standing, m_currency, name, m_demo);
    if (!m_found) {
        // The tournament or the entrant left the workspace (deleted, or a synchronization).
        header()->setTitle(QStringLiteral("Entry fee"));
        m_remaining->setText(QStringLiteral("—"));
        // The message of a failed save goes first, because it says more than the general one about
        // why the payment was not recorded.
        m_errorNote->setText(m_error.isEmpty() ? QStringLiteral("This player is no longer in the tournament.")
                                               : m_error);
        m_errorNote->show();
        // The normal path below sets the visibility of each of these widgets again, so the page
        // recovers if the entrant comes back. A widget added to this list needs its own
        // setVisible() there.
        for (QWidget* w : std::initializer_list<QWidget*>{m_received,
                                                          m_dueNote,
                                                          m_invoiceBox,
                                                          m_createInvoice,
                                                          m_history,
                                                          m_submit,
                                                          m_setFees,
                                                          m_adjustments,
                                                          m_quoteError}) {
            w->hide();
        }
        return;
    }
    const std::optional<qint64> fee = m_standing.fee();
    const qint64 due = m_standing.amountDue();
    // A payment needs a known fee and at least one cent to pay. A due sum of 2000 opens the
    // payment section; 0 and -500 do not, and lead to the due note instead, with the credit
    // wording for -500.
    const bool paymentDue = fee.has_value() && due >= 1;
    // True while no fee is recorded on the registration, or there is no registration, but a quote
    // exists. With a quote that leaves nothing to pay, this alone keeps the submit button visible
    // so that the fee can still be confirmed.
    const bool feeToConfirm = !(m_standing.registration && m_standing.registration->fee) && m_standing.quote;
    // Suggests the full amount once, at the first read that succeeds. Doing it at each refresh()
    // would overwrite a partial sum that the user is typing whenever the workspace changes.
    if (!m_amountFilled) {
        m_amountFilled = true;
        m_amount->setText(due >= 1 ? finance::formatCents(due) : QString());
    }
    header()->setTitle(paymentDue ? QStringLiteral("Record payment") : QStringLiteral("Entry fee"));
    if (header()->subtitleLabel()) {
        header()->subtitleLabel()->setText(name);
    }
    // Without a fee the due sum has no meaning, so words take the place of a figure.
    m_remaining->setText(fee ? finance::formatMoney(due, m_currency) : QStringLiteral("Needs review"));
    m_fee->setText(QStringLiteral("Entry fee: ")
                   + (fee ? finance::formatMoney(*fee, m_currency) : QStringLiteral("—")));
    m_paid->setText(QStringLiteral("Paid: ") + finance::formatMoney(m_standing.netPaid(), m_currency));
    m_quoteError->setText(m_standing.error.value_or(QString()));
    m_quoteError->setVisible(m_standing.error.has_value());
    m_adjustments->setVisible(hasAdjustments(m_standing));
    m_setFees->setVisible(!fee);
    m_setFees->setEnabled(!m_saving && !m_demo);
    m_amountSuffix->setText(m_currency);
    m_received->setVisible(paymentDue);
    m_dueNote->setVisible(!paymentDue && fee.has_value());
    m_dueNote->setText(due < 0 ? QStringLiteral("This registration has a credit balance. Review its payment history.")
                               : QStringLiteral("No payment is due."));
    m_invoiceBox->setVisible((paymentDue || feeToConfirm) && !m_demo);
    m_invoiceRequested->setEnabled(!m_saving);
    m_createInvoice->setVisible(!m_demo);
    m_createInvoice->setText(paymentDue ? QStringLiteral("Create invoice without payment")
                                        : QStringLiteral("Create invoice"));
    m_createInvoice->setEnabled(!m_saving);
    m_history->setVisible(!m_demo);
    m_history->setEnabled(!m_saving);
    m_submit->setVisible(!m_demo && (paymentDue || feeToConfirm));
    m_submit->setEnabled(!m_saving);
    // The first match wins: a running save hides the other labels, and a requested invoice goes
    // before the plain payment, as it changes what happens after the save.
    m_submit->setText(m_saving                          ? QString::fromUtf16(u"Saving…")
                      : m_invoiceRequested->isChecked() ? QStringLiteral("Save & create invoice")
                      : paymentDue                      ? QStringLiteral("Record payment")
                                                        : QStringLiteral("Confirm entry fee"));
    // Kept in the member so that the theme callback from the constructor can draw the same icon
    // again.
    m_submitIcon = paymentDue ? QStringLiteral("check") : QStringLiteral("done");
    m_submit->setIcon(financeIcon(m_submitIcon, true));
    m_amount->setReadOnly(m_saving);
    m_errorNote->setText(m_error);
    m_errorNote->setVisible(!m_error.isEmpty());
    // The amount due or the currency may have changed while the text did not, in which case
    // textChanged stays silent.
    updateHint();
}

// A check returns a message for a faulty text, so the negation means that the text was accepted.
// With 5000 due, 2000 leaves 3000 in the hint, and exactly 5000 leaves 0. A faulty text or 6000
// falls through to the general prompt.
void PaymentDialog::updateHint()
{
    const qint64 due = m_standing.amountDue();
    const QString text = m_amount->text();
    if (!finance::validateMoneyText(text, {false, true})) {
        const qint64 amount = finance::parseMoneyCents(text);
        if (amount <= due) {
            m_hint->setText(QStringLiteral("Remaining after payment: ")
                            + finance::formatMoney(due - amount, m_currency));
            return;
        }
    }
    m_hint->setText(QStringLiteral("Enter the amount received, up to the remaining balance."));
}

// Serves both the button and the return key in the amount field. The steps are validation, a fresh
// read, building the payment, locking the page and queueing the change; nothing before the lock
// alters the workspace, so an early return leaves the page usable.
void PaymentDialog::submitPayment()
{
    // The return key gets here without passing the disabled button, so the flag itself has to stop
    // a second save.
    if (m_saving) {
        return;
    }
    // isVisible() is also false while the page itself is not on screen, so the standing is asked
    // as well. With nothing due the form is skipped, since an empty amount must not block the
    // confirmation of a fee.
    const bool paymentDueShown = m_received->isVisible() || (m_standing.fee() && m_standing.amountDue() >= 1);
    if (paymentDueShown) {
        // The first pass finds the faulty field so that a closed section around it can be opened.
        // The second pass then shows the error in a field that is visible by now.
        if (!m_form.validate()) {
            if (QWidget* first = m_form.firstInvalidField()) {
                CollapsibleSection::revealAround(first);
            }
            m_form.validateAndRevealFirstError();
            return;
        }
    }
    m_form.save();
    core::EntryFeeStanding standing;
    QString currency;
    QString name;
    bool demo = false;
    // Reads into locals, so the payment is built from the workspace as it is at this moment. A
    // vanished entrant, an unknown fee or a demo tournament ends the attempt with nothing queued.
    if (!readNow(standing, currency, name, demo) || !standing.fee() || demo) {
        return;
    }
    // With nothing due the text is not parsed at all. An amount of 0 leaves the payment empty, so
    // the change confirms the fee without a ledger entry.
    const qint64 amount = standing.amountDue() >= 1 ? finance::parseMoneyCents(m_amount->text()) : 0;
    std::optional<core::LedgerTransaction> payment;
    if (amount != 0) {
        payment = finance::entryFeePaymentTransaction(
            amount, m_date, m_note, m_method, m_reference, m_shell.controller().clock());
    }
    // Set before refresh(), which turns the flag into disabled buttons and a read-only amount, and
    // hides the previous error.
    m_saving = true;
    m_error.clear();
    refresh();
    QPointer<PaymentDialog> self(this);
    // Copied now, because the box may have been toggled or deleted when the save ends.
    const bool invoice = m_invoiceRequested->isChecked();
    // The callable refers to locals of this method, so it has to run before the method returns; it
    // must not be kept for later.
    QFuture<void> saving = store::callCatching([&] {
        return finance::queueEntryFeePayment(m_shell.controller(),
                                             m_tournamentId,
                                             finance::EntryFeePayment::seen(m_playerId, standing, currency, payment));
    });
    // With the dialog as context the continuation runs in its thread, where widgets may be
    // touched. Taking the future as its parameter lets it run after a failure too.
    saving.then(this, [self, invoice](QFuture<void> done) {
        if (!self) {
            return;
        }
        try {
            // The future is finished already; the call is here because it throws again the
            // exception that the save ended with.
            done.waitForFinished();
        } catch (...) {
            // Unlocked before refresh() so that the user can try again; the typed amount is still
            // there, as it is filled in only once.
            self->m_saving = false;
            self->m_error = store::userErrorMessage(std::current_exception());
            self->refresh();
            return;
        }
        // m_saving stays set on success: both ways close this page, and a second submit in between
        // must not get through.
        if (invoice) {
            self->openInvoice(true);
        } else {
            self->m_shell.closePage(self);
        }
    });
}

// Opens the tournament's fee settings and takes up the outcome when that page's future finishes.
// The amount is filled again on purpose here, since the earlier suggestion was made without a
// known fee.
void PaymentDialog::openFees()
{
    QPointer<PaymentDialog> self(this);
    m_shell.pushPage(QStringLiteral("/fees"), new EntryFeesScreen(m_shell, m_tournamentId))
        .then(this, [self](QFuture<QVariant>) {
            if (!self) {
                return;
            }
            // Has to come before the due sum is read, which would otherwise belong to the standing
            // before the fees were set.
            self->refresh();
            const qint64 due = self->m_standing.amountDue();
            self->m_amount->setText(due >= 1 ? finance::formatCents(due) : QString());
        });
}

// replace is true after a save, when this page is done, and false for the button, when it stays
// open. After closePage() only the local copies may be used.
void PaymentDialog::openInvoice(bool replace)
{
    // Copied first: closing the page may delete it.
    const auto newInvoice = m_options.newInvoice;
    shell::ShellHost& shell = m_shell;
    const QString tournamentId = m_tournamentId;
    const QString playerId = m_playerId;
    if (replace) {
        // The invoice editor takes the dialog's place.
        shell.closePage(this);
    }
    newInvoice(shell, tournamentId, playerId);
}

// Hands on the completed options, so the panel opens invoices in the same way. No continuation is
// needed: what is changed there comes back through the controller's changed signal.
void PaymentDialog::openHistory()
{
    m_shell.pushPage(QStringLiteral("/registration/") + m_playerId,
                     new RegistrationPanel(m_shell, m_tournamentId, m_playerId, m_options));
}

} // namespace bv::screens
