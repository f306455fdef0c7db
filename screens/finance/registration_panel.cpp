/*
 * Edits one entrant's registration, contact and billing data, and shows the fee and the ledger
 * beside them. The fields write into m_working as the user types, while m_base holds the state
 * that the edits started from. The buttons go through runAction(), which validates, queues the
 * edits, and then either closes the page or runs the follow-up the button asked for. refresh()
 * redraws the title and the fee section from the workspace but leaves the edited fields alone.
 * m_busy keeps the buttons disabled from the start of an action until its last step ends or fails.
 */
#include "screens/finance/registration_panel.h"

#include "core/tournament.h"
#include "finance/entry_fees.h"
#include "finance/entry_registrations.h"
#include "finance/finance_changes.h"
#include "finance/money.h"
#include "screens/finance/expenses_screen.h"
#include "screens/finance/finance_widgets.h"
#include "shell/kit/choices.h"
#include "shell/kit/fields.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "shell/shell_host.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

// Evaluated before the panel's own members exist. The key of the primary button has to stay equal
// to the name that the constructor passes to findChild().
kit::KitPage::Options pageOptions()
{
    kit::KitPage::Options options;
    options.title = QStringLiteral("Registration");
    options.subtitle = QStringLiteral("Finance");
    options.key = QStringLiteral("registration-panel");
    options.body = new QWidget;
    options.primaryAction =
        financePrimaryButton(QStringLiteral("registration-save"), QStringLiteral("Save registration"));
    options.saveShortcut = true;
    options.maxContentWidth = 920;
    options.bottomAction = false;
    return options;
}

} // namespace

// m_working has to be filled before the first field is built, because the fields take their
// starting values from it. refresh() comes last, since it writes to widgets from the whole page.
RegistrationPanel::RegistrationPanel(shell::ShellHost& shell,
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
    setObjectName(QStringLiteral("registration-panel"));
    const core::Tournament* tournament = shell.controller().listedTournament(tournamentId);
    // A missing tournament still gives an empty registration for this player, so the page can be
    // built as usual; refresh() at the end then reports that the entrant is gone.
    m_working =
        tournament ? finance::registrationWorkingCopy(*tournament, playerId) : core::EntryRegistration(playerId);
    // Taken before any edit. Each save hands over both copies, so the queued change has the edited
    // state and the one it grew from.
    m_base = m_working;
    m_save = findChild<QPushButton*>(QStringLiteral("registration-save"));
    // An empty follow-up means save and close.
    connect(m_save, &QPushButton::clicked, this, [this] { runAction({}); });

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_errorNote = new kit::ErrorNote(QString(), body());
    m_errorNote->setObjectName(QStringLiteral("registration-error"));
    m_errorNote->hide();
    column->addWidget(m_errorNote);

    // Registration.
    auto* registration = new QWidget;
    auto* registrationColumn = new QVBoxLayout(registration);
    registrationColumn->setContentsMargins(0, 0, 0, 0);
    registrationColumn->setSpacing(12);
    kit::KitChoiceField::Options status;
    status.label = QStringLiteral("Status");
    status.value = core::entryStatusName(m_working.status);
    // The first text of each pair goes through entryStatusFromName() and is compared with what
    // entryStatusName() gives, so it has to keep the spelling of those two; only the second text
    // is free to change.
    status.options = {{QStringLiteral("registered"), QStringLiteral("Registered")},
                      {QStringLiteral("confirmed"), QStringLiteral("Confirmed")},
                      {QStringLiteral("checkedIn"), QStringLiteral("Checked in")},
                      {QStringLiteral("cancelled"), QStringLiteral("Cancelled")}};
    status.key = QStringLiteral("registration-status");
    // The cancel note is created after this field, so the callback relies on no change being
    // reported during construction.
    status.onChanged = [this](const QString& value) {
        m_working.status = core::entryStatusFromName(value);
        m_cancelNote->setVisible(m_working.status == core::EntryStatus::cancelled);
    };
    m_status = new kit::KitChoiceField(status, registration);
    m_status->setObjectName(QStringLiteral("registration-status"));
    registrationColumn->addWidget(m_status);
    m_cancelNote =
        financeText(QStringLiteral("Cancellation withdraws this player from future pairings. Recorded charges "
                                   "and payments remain; add a credit or refund if needed."),
                    registration,
                    true);
    m_cancelNote->setObjectName(QStringLiteral("registration-cancel-note"));
    // The callback covers later changes only; a registration that is already cancelled needs the
    // note from the start.
    m_cancelNote->setVisible(m_working.status == core::EntryStatus::cancelled);
    registrationColumn->addWidget(m_cancelNote);
    // addText() hands back the labelled field through its last argument, because the grid below
    // takes both fields at once to place them side by side.
    QWidget* emailField = nullptr;
    QWidget* phoneField = nullptr;
    addText(
        registration,
        QStringLiteral("registration-email"),
        QStringLiteral("Email"),
        m_working.email,
        [](const QString& text) { return kit::validateEmailAddress(text); },
        [this](const QString& text) { m_working.email = text; },
        &emailField);
    addText(
        registration,
        QStringLiteral("registration-phone"),
        QStringLiteral("Phone"),
        m_working.phone,
        [](const QString& text) { return kit::validateText(text, 100); },
        [this](const QString& text) { m_working.phone = text; },
        &phoneField);
    registrationColumn->addWidget(new kit::FieldGrid({emailField, phoneField}, registration));
    m_notes = new QPlainTextEdit(m_working.note, registration);
    m_notes->setObjectName(QStringLiteral("registration-notes"));
    // Tab would otherwise be typed into the notes, and the keyboard could not move on to the next
    // field.
    m_notes->setTabChangesFocus(true);
    // The height depends on the font, so it is worked out again with each theme: three lines and
    // 18 pixels more. A line spacing of 20 gives 20 * 3 + 18 = 78.
    theme::followTheme(m_notes, [notes = m_notes] {
        notes->setFixedHeight(QFontMetrics(notes->font()).lineSpacing() * 3 + 18);
    });
    auto* notesField = new kit::LabeledField(QStringLiteral("Registration notes"), m_notes, registration);
    // Stores the trimmed notes, the same text that the check below measures against its limit of
    // 4000. The save step of that check is empty because the value is in m_working by then.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { m_working.note = m_notes->toPlainText().trimmed(); });
    m_form.add(
        notesField,
        m_notes,
        [this, notesField]() -> kit::Validation {
            const kit::Validation message = kit::validateText(m_notes->toPlainText().trimmed(), 4000);
            notesField->setError(message.value_or(QString()));
            return message;
        },
        [] {});
    registrationColumn->addWidget(notesField);
    // Both boxes are set before their signals are connected, so showing the stored state does not
    // count as an edit.
    m_license = new QCheckBox(QStringLiteral("Competition license checked"), registration);
    m_license->setObjectName(QStringLiteral("registration-license"));
    m_license->setChecked(m_working.licenseChecked);
    connect(m_license, &QCheckBox::toggled, this, [this](bool on) { m_working.licenseChecked = on; });
    m_hpl = new QCheckBox(QStringLiteral("HPL settled / not required"), registration);
    m_hpl->setObjectName(QStringLiteral("registration-hpl"));
    m_hpl->setChecked(m_working.hplChecked);
    connect(m_hpl, &QCheckBox::toggled, this, [this](bool on) { m_working.hplChecked = on; });
    registrationColumn->addWidget(m_license);
    registrationColumn->addWidget(m_hpl);
    column->addWidget(new kit::FormSection(QStringLiteral("Registration"), registration, body()));

    // Entry fee.
    auto* fee = new QWidget;
    auto* feeColumn = new QVBoxLayout(fee);
    feeColumn->setContentsMargins(0, 0, 0, 0);
    feeColumn->setSpacing(8);
    m_reviewNote = new kit::ErrorNote(QString(), fee);
    m_reviewNote->setObjectName(QStringLiteral("registration-review-note"));
    feeColumn->addWidget(m_reviewNote);
    m_feeAmount = new QLabel(fee);
    m_feeAmount->setTextFormat(Qt::PlainText);
    m_feeAmount->setObjectName(QStringLiteral("registration-fee-amount"));
    kit::setThemedFont(m_feeAmount, theme::TextRole::titleLarge);
    feeColumn->addWidget(m_feeAmount);
    m_feeReason = financeText(QString(), fee, true);
    m_feeReason->setObjectName(QStringLiteral("registration-fee-reason"));
    feeColumn->addWidget(m_feeReason);
    m_feeRecorded = financeText(QString(), fee, true);
    m_feeRecorded->setObjectName(QStringLiteral("registration-fee-recorded"));
    feeColumn->addWidget(m_feeRecorded);
    m_recordFee =
        financeOutlineButton(QStringLiteral("registration-record-fee"), QStringLiteral("Record entry fee"), {}, fee);
    // Copies the quote at the click. Saving the edits comes first and may bring a refresh() that
    // replaces m_quote, yet the fee to be recorded has to be the one the user saw.
    connect(m_recordFee, &QPushButton::clicked, this, [this] {
        const std::optional<core::EntryFeeQuote> shown = m_quote;
        if (!shown) {
            return;
        }
        // The lambda runs after this handler has returned, so it holds the quote by value.
        runAction([this, shown] {
            return finance::queuePanelEntryFee(m_shell.controller(), m_tournamentId, m_playerId, *shown);
        });
    });
    feeColumn->addWidget(m_recordFee, 0, Qt::AlignLeft);
    m_quoteError = new kit::ErrorNote(QString(), fee);
    m_quoteError->setObjectName(QStringLiteral("registration-quote-error"));
    feeColumn->addWidget(m_quoteError);
    m_eligible = financeText(QString(), fee, true);
    m_eligible->setObjectName(QStringLiteral("registration-eligible-note"));
    feeColumn->addWidget(m_eligible);
    auto* sums = new QWidget(fee);
    auto* sumsRow = new QHBoxLayout(sums);
    sumsRow->setContentsMargins(0, 0, 0, 0);
    sumsRow->setSpacing(24);
    m_charged = financeText(QString(), sums, false);
    m_charged->setObjectName(QStringLiteral("registration-charged"));
    m_paid = financeText(QString(), sums, false);
    m_paid->setObjectName(QStringLiteral("registration-paid"));
    m_balance = financeText(QString(), sums, false);
    m_balance->setObjectName(QStringLiteral("registration-balance"));
    sumsRow->addWidget(m_charged);
    sumsRow->addWidget(m_paid);
    sumsRow->addWidget(m_balance);
    sumsRow->addStretch(1);
    feeColumn->addWidget(sums);
    auto* buttons = new QWidget(fee);
    auto* buttonsRow = new QHBoxLayout(buttons);
    buttonsRow->setContentsMargins(0, 0, 0, 0);
    buttonsRow->setSpacing(8);
    m_recordTransaction = financeOutlineButton(QStringLiteral("registration-record-transaction"),
                                               QStringLiteral("Record transaction"),
                                               QStringLiteral("add"),
                                               buttons);
    // The edits are saved before the transaction page opens. The panel stays busy until that
    // page's future finishes, which keeps a second action from starting underneath.
    connect(m_recordTransaction, &QPushButton::clicked, this, [this] {
        runAction([this] {
            store::WorkspaceController& controller = m_shell.controller();
            // The callback holds copies of the ids and a reference to the controller instead of
            // the panel, so recording an entry does not depend on the panel still being there.
            auto* dialog = new TransactionDialog(
                m_shell,
                m_currency,
                false,
                [&controller, tournament = m_tournamentId, player = m_playerId](const core::LedgerTransaction& entry) {
                    return finance::queueRegistrationTransaction(controller, tournament, player, entry);
                });
            // The continuation drops the page's result, as runAction() expects a future without a
            // value. It does not look into the future it gets, so a failure in there is not passed
            // on as an error of the panel.
            return m_shell.pushPage(QStringLiteral("/transaction"), dialog).then([](QFuture<QVariant>) {});
        });
    });
    m_createInvoice = financeOutlineButton(QStringLiteral("registration-create-invoice"),
                                           QStringLiteral("Create invoice"),
                                           QStringLiteral("receipt_long"),
                                           buttons);
    // Saving first matters here too: billing details typed a moment ago are in the workspace
    // before the invoice is opened.
    connect(m_createInvoice, &QPushButton::clicked, this, [this] {
        runAction([this] {
            return m_options.newInvoice(m_shell, m_tournamentId, m_playerId).then([](QFuture<QVariant>) {});
        });
    });
    buttonsRow->addWidget(m_recordTransaction);
    buttonsRow->addWidget(m_createInvoice);
    buttonsRow->addStretch(1);
    feeColumn->addWidget(buttons);
    m_transactions = new LedgerList(fee);
    m_transactions->setObjectName(QStringLiteral("registration-transactions"));
    feeColumn->addWidget(m_transactions);
    column->addWidget(new kit::FormSection(QStringLiteral("Entry fee"), fee, body()));

    // Billing details.
    auto* billing = new QWidget;
    // Filled by the four calls below and then passed on together to one grid.
    QWidget* nameField = nullptr;
    QWidget* taxField = nullptr;
    QWidget* addressField = nullptr;
    QWidget* countryField = nullptr;
    addText(
        billing,
        QStringLiteral("registration-billing-name"),
        QStringLiteral("Billing name"),
        m_working.buyer.name,
        [](const QString& text) { return kit::validateText(text, 200); },
        [this](const QString& text) { m_working.buyer.name = text; },
        &nameField);
    addText(
        billing,
        QStringLiteral("registration-tax-id"),
        QStringLiteral("Tax ID · optional"),
        m_working.buyer.taxId,
        [](const QString& text) { return kit::validateText(text, 40); },
        [this](const QString& text) { m_working.buyer.taxId = text; },
        &taxField);
    addText(
        billing,
        QStringLiteral("registration-billing-address"),
        QStringLiteral("Billing address"),
        m_working.buyer.address,
        [](const QString& text) { return kit::validateText(text, 500); },
        [this](const QString& text) { m_working.buyer.address = text; },
        &addressField);
    // The rule sees the code as typed, while the stored value is in capitals: "de" stays "de" in
    // the field and becomes "DE" in m_working.
    addText(
        billing,
        QStringLiteral("registration-country"),
        QStringLiteral("Country code"),
        m_working.buyer.country,
        [](const QString& text) { return kit::validateLetterCode(text, 2, true); },
        [this](const QString& text) { m_working.buyer.country = text.toUpper(); },
        &countryField);
    auto* billingGrid = new kit::FieldGrid({nameField, taxField, addressField, countryField});
    column->addWidget(new kit::FormSection(QStringLiteral("Billing details"), billingGrid, body()));
    column->addStretch(1);

    // Connected after the widgets exist, because refresh() writes to them without testing the
    // pointers. The direct call fills in the fee section for the first time.
    connect(&shell.controller(), &store::WorkspaceController::changed, this, &RegistrationPanel::refresh);
    refresh();
}

// Builds one labelled text field and wires it up: each change stores the trimmed text, and one
// check serves both the form and the loss of focus. Storing does not wait for the check, so
// m_working can hold a faulty text for a while; runAction() validates before anything is sent.
QLineEdit* RegistrationPanel::addText(QWidget* parent,
                                      const QString& key,
                                      const QString& label,
                                      const QString& text,
                                      std::function<kit::Validation(const QString&)> rule,
                                      std::function<void(const QString&)> store,
                                      QWidget** field)
{
    // The starting text is set before the signal is connected. An untouched field therefore never
    // writes to m_working, and its value stays equal to the one in m_base.
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(key);
    edit->setAccessibleName(label);
    auto* labeled = new kit::LabeledField(label, edit, parent);
    *field = labeled;
    connect(edit, &QLineEdit::textChanged, this, [store](const QString& value) { store(value.trimmed()); });
    // The rule gets the trimmed text, which is also what is stored. An empty message is passed on
    // as well, so a corrected field loses its error.
    const auto check = [edit, labeled, rule]() -> kit::Validation {
        const kit::Validation message = rule(edit->text().trimmed());
        labeled->setError(message.value_or(QString()));
        return message;
    };
    m_form.add(labeled, edit, check, [] {});
    validateWhenFocusLeaves(edit, check);
    return edit;
}

// Reads the workspace again and redraws the title, the fee section and the buttons. The text
// fields, the status and the boxes are left out on purpose: a change from elsewhere must not
// overwrite what the user is editing.
void RegistrationPanel::refresh()
{
    const store::WorkspaceController& controller = m_shell.controller();
    const core::Tournament* tournament = controller.listedTournament(m_tournamentId);
    const core::TournamentPlayer* entrant = tournament ? finance::findEntrant(*tournament, m_playerId) : nullptr;
    if (!tournament || !entrant) {
        m_error = QStringLiteral("This player is no longer in the tournament.");
        // Without a quote the handler of the record button returns at once, so no fee can be
        // recorded from an outdated figure.
        m_quote.reset();
        applyState();
        return;
    }
    header()->setTitle(entrant->name);
    // Stands in for a tournament that has no operations yet. It is static so that the reference
    // below can bind to either object without a copy.
    static const core::EventOperations defaults;
    const core::EventOperations& operations = tournament->operations ? *tournament->operations : defaults;
    m_currency = operations.currency();
    const core::EntryRegistration* stored = operations.registrations.find(m_playerId);
    // The stored registration goes first, since fees and entries may have been added to it after
    // m_working was taken. The working copy serves only while nothing is stored for this player.
    const core::EntryRegistration& shown = stored ? *stored : m_working;

    // The panel quotes as the payment page does: one answer for both, the refusal included.
    QString quoteError;
    try {
        m_quote = finance::quoteEntryFee(*tournament, *entrant, controller.series(), controller.tournaments());
    } catch (...) {
        // A refused quote is an expected outcome. The old one has to go, or its amount would be
        // shown as current, and the reason goes to the fee section instead of the note at the top.
        m_quote.reset();
        quoteError = store::userErrorMessage(std::current_exception());
    }
    const QString reviewNote = operations.fees ? operations.fees->reviewNote : QString();
    m_reviewNote->setText(reviewNote);
    m_reviewNote->setVisible(!reviewNote.isEmpty());
    // A recorded fee goes before the quote of today, so later changes to the fee rules do not
    // alter what this entrant is shown as owing.
    if (shown.fee) {
        m_feeAmount->setText(finance::formatMoney(*shown.fee, m_currency));
        m_feeReason->setText(shown.feeReason);
        // Ten characters are the length of a day written as yyyy-MM-dd; what follows in the stored
        // text is dropped.
        m_feeRecorded->setText(QStringLiteral("Recorded ") + shown.feeRecordedAt.left(10));
    } else if (m_quote) {
        m_feeAmount->setText(finance::formatMoney(m_quote->amount, m_currency));
        m_feeReason->setText(m_quote->reason);
    }
    m_feeAmount->setVisible(shown.fee || m_quote);
    m_feeReason->setVisible(shown.fee || m_quote);
    m_feeRecorded->setVisible(shown.fee.has_value());
    // Recording is offered only for a quote that is not recorded yet. With a recorded fee the
    // button is hidden, and with neither fee nor quote the error below takes its place.
    m_recordFee->setVisible(!shown.fee && m_quote);
    m_quoteError->setText(quoteError);
    m_quoteError->setVisible(!shown.fee && !m_quote);
    // Tells the user about a lower fee without changing the recorded one. With 4000 recorded, a
    // quote of 3000 shows the note; a quote of 4000 or 5000 does not.
    const bool eligible = shown.fee && m_quote && m_quote->amount < *shown.fee;
    m_eligible->setVisible(eligible);
    if (eligible) {
        m_eligible->setText(QStringLiteral("Current eligible fee: ") + finance::formatMoney(m_quote->amount, m_currency)
                            + QStringLiteral(". Review existing credits before adding a discount."));
    }
    // Both sums are in cents. With 5000 charged and 2000 paid the balance is 3000; it turns
    // negative when more was paid than charged.
    const qint64 charged = shown.totalCharged();
    const qint64 paid = shown.netPaid();
    m_charged->setText(QStringLiteral("Charged: ") + finance::formatMoney(charged, m_currency));
    m_paid->setText(QStringLiteral("Paid: ") + finance::formatMoney(paid, m_currency));
    m_balance->setText(QStringLiteral("Balance: ") + finance::formatMoney(charged - paid, m_currency));
    // Built with reverse iterators, so the last entry of the ledger becomes the first in the list
    // while the ledger keeps its order.
    QList<core::LedgerTransaction> newestFirst(shown.entries.crbegin(), shown.entries.crend());
    m_transactions->setTransactions(newestFirst, m_currency);
    applyState();
}

// Shows m_busy and m_error and nothing else. runAction() can so lock the buttons at once without
// reading the workspace, and both ways out of refresh() end here.
void RegistrationPanel::applyState()
{
    for (QPushButton* button : {m_save, m_recordFee, m_recordTransaction, m_createInvoice}) {
        button->setEnabled(!m_busy);
    }
    m_errorNote->setText(m_error);
    m_errorNote->setVisible(!m_error.isEmpty());
}

// Runs in two stages: the edits are queued first, and the follow-up starts only if that succeeded.
// A failure in either stage ends in the same handler, which unlocks the panel and shows the
// message. Nothing is sent while a field is faulty.
void RegistrationPanel::runAction(std::function<QFuture<void>()> followUp)
{
    if (m_busy) {
        return;
    }
    // Comes before m_busy is set, so a faulty field leaves the panel ready for the next try.
    if (!m_form.validateAndRevealFirstError()) {
        return;
    }
    m_form.save();
    m_busy = true;
    m_error.clear();
    applyState();
    // The fields stay open while the save runs, so m_working may move on. This copy records
    // exactly what was sent.
    const core::EntryRegistration sent = m_working;
    QPointer<RegistrationPanel> self(this);
    // Shared by both stages. The flag is cleared before refresh(), which enables the buttons
    // according to it; once the panel is gone there is nobody left to tell.
    const auto fail = [self](std::exception_ptr error) {
        if (self) {
            self->m_error = store::userErrorMessage(error);
            self->m_busy = false;
            self->refresh();
        }
    };
    // The callable captures by reference and therefore has to run within this call, while the
    // locals are alive.
    QFuture<void> saving = store::callCatching([&] {
        return finance::queueRegistrationEdits(m_shell.controller(), m_tournamentId, m_playerId, sent, m_base);
    });
    saving.then(this, [self, sent, followUp, fail](QFuture<void> saved) {
        if (!self) {
            return;
        }
        try {
            // Throws again whatever the save ended with; the future as parameter is what lets this
            // continuation run after a failure.
            saved.waitForFinished();
        } catch (...) {
            fail(std::current_exception());
            return;
        }
        // What was sent is the new starting point, even if the follow-up fails later. Using
        // m_working here instead would be wrong: an email changed during the save would count as
        // saved and be missed by the next one.
        self->m_base = sent;
        // The save button's case. m_busy stays set, because the page is closing and should not
        // start another action.
        if (!followUp) {
            self->m_shell.closePage(self);
            return;
        }
        // Starts only now, so the follow-up finds the saved edits in the workspace.
        QFuture<void> next = store::callCatching(followUp);
        next.then(self, [self, fail](QFuture<void> done) {
            if (!self) {
                return;
            }
            try {
                done.waitForFinished();
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            // Released only when the follow-up has finished; where it opened a page, that is when
            // the page's future ends. refresh() then shows the outcome and enables the buttons.
            self->m_busy = false;
            self->refresh();
        });
    });
}

} // namespace bv::screens
