/*
 * Runs two pages: a form that turns typed values into one ledger transaction, and a list of a
 * tournament's organizer expenses. The list page opens the form with a submit action that queues
 * the entry; the form checks its fields, builds the transaction, awaits the action's future, and
 * closes on success or shows the error. The form never touches the list: the controller's changed
 * signal makes the list page read the tournament again. Amounts are held in cents and become text
 * with the currency only when shown.
 */
#include "screens/finance/expenses_screen.h"

#include "core/tournament.h"
#include "finance/entry_registrations.h"
#include "finance/finance_changes.h"
#include "finance/money.h"
#include "screens/finance/finance_widgets.h"
#include "shell/kit/choices.h"
#include "shell/kit/date_field.h"
#include "shell/kit/fields.h"
#include "shell/kit/list_row.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "shell/shell_host.h"
#include "shell/theme/workspace_theme.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

// Used both by the delegate's size hint and by LedgerList::setTransactions() for the fixed height
// of the whole list. The two must agree: the list has no scroll bars, so a taller row would be cut
// off at the end.
constexpr int LedgerRowHeight = 60;

// The body and the button are created without a parent here. The constructor later finds the
// button by its object name among the page's children, so the name given here and the one in
// findChild() must stay the same.
kit::KitPage::Options dialogOptions(bool expense)
{
    kit::KitPage::Options options;
    options.title = expense ? QStringLiteral("Record organizer expense") : QStringLiteral("Record transaction");
    options.subtitle = expense ? QStringLiteral("Venue, prizes and other tournament costs") : QString();
    options.key = QStringLiteral("transaction-dialog");
    options.body = new QWidget;
    options.primaryAction =
        financePrimaryButton(QStringLiteral("transaction-submit"),
                             expense ? QStringLiteral("Record expense") : QStringLiteral("Record transaction"));
    options.maxContentWidth = 920;
    return options;
}

kit::KitPage::Options expensesOptions()
{
    kit::KitPage::Options options;
    options.title = QStringLiteral("Tournament expenses");
    // Filled with the tournament or entrant once read; the header keeps a subtitle line for it.
    options.subtitle = QStringLiteral(" ");
    options.key = QStringLiteral("expenses-screen");
    options.body = new QWidget;
    options.primaryAction =
        financePrimaryButton(QStringLiteral("record-expense"), QStringLiteral("Record expense"), QStringLiteral("add"));
    options.maxContentWidth = 920;
    return options;
}

// The first string of each pair is a ledger kind name: the dialog preselects one with
// ledgerKindName() and turns the chosen one back with ledgerKindFromName(). The expense list holds
// only the two expense kinds, so the expense dialog cannot produce a payment or a charge on an
// entrant's account.
kit::ChoiceOptions kindChoices(bool expense)
{
    if (expense) {
        return {{QStringLiteral("expense"), QStringLiteral("Expense")},
                {QStringLiteral("expenseRefund"), QStringLiteral("Expense refund")}};
    }
    return {{QStringLiteral("payment"), QStringLiteral("Payment")},
            {QStringLiteral("refund"), QStringLiteral("Refund")},
            {QStringLiteral("charge"), QStringLiteral("Extra charge")},
            {QStringLiteral("credit"), QStringLiteral("Discount / credit")}};
}

// Paints a row from the model's roles: the description over the subtitle on the left, the amount
// centred vertically on the right. Fonts and colours are read from the theme at each paint, so
// nothing here goes stale when the theme changes.
class LedgerRowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), LedgerRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        const bool last = index.row() == index.model()->rowCount() - 1;
        painter->save();
        kit::ListRowOptions look;
        look.divider = !last;
        look.lastRow = last;
        // The hover argument stays false, as these rows react to no click.
        kit::paintListRow(*painter, option.rect, look, false, false);
        const QRect box = option.rect.adjusted(12, 8, -12, -8);
        const QString amount = index.data(Qt::UserRole + 1).toString();
        const QFont amountFont = t.font(theme::TextRole::bodyMedium);
        // The amount is measured first and the texts get what is left, so a long description is
        // shortened and the amount stays whole. In a row 400 wide the box is 376; an amount 60
        // wide takes 64, and the texts get 376 - 64 - 16 = 296.
        const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount) + 4;
        const QRect text(box.left(), box.top(), box.width() - amountWidth - 16, box.height());
        const QFont title = t.font(theme::TextRole::bodyMedium);
        const QFont small = t.font(theme::TextRole::bodySmall);
        // The row height is fixed, so the two text lines and the 2 pixels between them share 44
        // pixels: 60 less 8 at the top and 8 at the bottom.
        const int titleHeight = QFontMetrics(title).height();
        painter->setFont(title);
        painter->setPen(t.colors.foreground);
        painter->drawText(QRect(text.left(), text.top(), text.width(), titleHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(title).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->setFont(small);
        painter->setPen(t.colors.mutedForeground);
        painter->drawText(
            QRect(text.left(), text.top() + titleHeight + 2, text.width(), QFontMetrics(small).height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(small).elidedText(index.data(Qt::UserRole).toString(), Qt::ElideRight, text.width()));
        painter->setFont(amountFont);
        painter->setPen(t.colors.foreground);
        painter->drawText(QRect(box.right() - amountWidth, box.top(), amountWidth, box.height()),
                          Qt::AlignRight | Qt::AlignVCenter,
                          amount);
        painter->restore();
    }
};

} // namespace

// Builds the fields and registers amount, date, description and reference with the form. The two
// choice fields stay outside it: they write m_kind and m_method as soon as the user picks a value,
// so they need no check or save step.
TransactionDialog::TransactionDialog(
    shell::ShellHost& shell, const QString& currency, bool expense, Submit submit, QWidget* parent)
    : kit::KitPage(dialogOptions(expense), parent)
    , m_shell(shell)
    , m_expense(expense)
    , m_submit(std::move(submit))
    , m_kind(expense ? core::LedgerKind::expense : core::LedgerKind::payment)
{
    setObjectName(QStringLiteral("transaction-dialog"));
    // Today's date by the controller's clock, the same clock that later goes into the transaction.
    // The conversion to local time has to come before date(): 23:30 UTC is already 01:30 of the
    // next day at UTC+2, and that next day is the one wanted.
    m_date = QDateTime::fromMSecsSinceEpoch(shell.controller().clock().now().milliseconds())
                 .toLocalTime()
                 .date()
                 .toString(Qt::ISODate);
    m_submitButton = findChild<QPushButton*>(QStringLiteral("transaction-submit"));
    connect(m_submitButton, &QPushButton::clicked, this, &TransactionDialog::submit);
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    m_errorNote = new kit::ErrorNote(QString(), body());
    m_errorNote->setObjectName(QStringLiteral("transaction-error"));
    m_errorNote->hide();
    column->addWidget(m_errorNote);

    kit::KitChoiceField::Options type;
    type.label = QStringLiteral("Type");
    type.value = core::ledgerKindName(m_kind);
    type.options = kindChoices(expense);
    type.key = QStringLiteral("transaction-type");
    type.onChanged = [this](const QString& value) {
        m_kind = core::ledgerKindFromName(value);
    };
    auto* typeField = new kit::KitChoiceField(type, body());
    typeField->setObjectName(QStringLiteral("transaction-type"));
    column->addWidget(typeField);

    // Makes a labelled line edit, registers its check with the form and repeats the check when
    // focus leaves. The check captures its pointers and the rule by value because it runs long
    // after this constructor has returned.
    const auto textField =
        [this](const QString& key, const QString& label, std::function<kit::Validation(const QString&)> rule) {
            auto* edit = new QLineEdit;
            edit->setObjectName(key);
            edit->setAccessibleName(label);
            auto* field = new kit::LabeledField(label, edit);
            // Shows the message under the field and also returns it, so one function serves both
            // the form and the focus check. No message clears an earlier error.
            const auto check = [edit, field, rule]() -> kit::Validation {
                const kit::Validation message = rule(edit->text());
                field->setError(message.value_or(QString()));
                return message;
            };
            // The save step is empty because submit() reads the text straight from the line edits.
            m_form.add(field, edit, check, [] {});
            validateWhenFocusLeaves(edit, check);
            return std::pair{field, edit};
        };
    auto [amountField, amount] = textField(
        QStringLiteral("transaction-amount"), QStringLiteral("Amount · ") + currency, [](const QString& text) {
            return finance::validateMoneyText(text, {false, true});
        });
    m_amount = amount;
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    kit::DateField::Options date;
    date.label = QStringLiteral("Date");
    // The field starts from m_date, so a date the user leaves alone is submitted as today.
    date.value = m_date;
    date.required = true;
    date.key = QStringLiteral("transaction-date");
    // While the user types, m_date may hold an incomplete date. It is used only after submit() has
    // validated the form and saved it, which sets m_date once more through onSaved.
    date.onChanged = [this](const QString& text) {
        m_date = text.trimmed();
    };
    date.onSaved = [this](const QString& text) {
        m_date = text;
    };
    auto* dateField = new kit::DateField(date);
    dateField->addTo(m_form);
    auto [descriptionField, description] =
        textField(QStringLiteral("transaction-description"), QStringLiteral("Description"), [](const QString& text) {
            // Checked after trimming, just as submit() trims before building the entry, so the
            // text that is checked is the text that is sent: "  Hall rent  " counts and goes out
            // as "Hall rent".
            return kit::validateText(text.trimmed(), 500, true);
        });
    m_description = description;
    auto [referenceField, reference] =
        textField(QStringLiteral("transaction-reference"),
                  QStringLiteral("Reference / receipt number"),
                  [](const QString& text) { return kit::validateText(text.trimmed(), 500); });
    m_reference = reference;
    column->addWidget(new kit::FieldGrid({amountField, dateField, descriptionField, referenceField}, body()));

    kit::KitChoiceField::Options method;
    method.label = QStringLiteral("Payment method");
    // Must name the same method as the initial value of m_method, or a field the user never
    // touches would show one method and submit another.
    method.value = QStringLiteral("cash");
    method.options = paymentMethodChoices();
    method.key = QStringLiteral("transaction-method");
    method.onChanged = [this](const QString& value) {
        m_method = core::paymentMethodFromName(value);
    };
    auto* methodField = new kit::KitChoiceField(method, body());
    methodField->setObjectName(QStringLiteral("transaction-method"));
    column->addWidget(methodField);
    column->addWidget(financeText(
        QStringLiteral("Transactions stay in the history. Correct a payment with a refund, or a charge with a credit."),
        body(),
        true));
    column->addStretch(1);
}

// Validates, saves the form, then builds and hands over the transaction. The order matters: an
// invalid form leaves before anything changes, and the date is final only after save().
void TransactionDialog::submit()
{
    // A second click while the first entry is still being submitted must not record it twice.
    if (m_busy) {
        return;
    }
    if (!m_form.validateAndRevealFirstError()) {
        return;
    }
    m_form.save();
    m_busy = true;
    m_error.clear();
    applyState();
    // The page may be destroyed before the future finishes, so the continuation checks this
    // pointer before it touches a member.
    QPointer<TransactionDialog> self(this);
    // The transaction is built inside this call, next to the submit action, so that a failure in
    // either can end up in the one handler below.
    QFuture<void> running = store::callCatching([&] {
        const core::LedgerTransaction transaction = finance::buildLedgerTransaction(m_kind,
                                                                                    m_amount->text().trimmed(),
                                                                                    m_date,
                                                                                    m_description->text().trimmed(),
                                                                                    m_method,
                                                                                    m_reference->text().trimmed(),
                                                                                    m_shell.controller().clock());
        return m_submit(transaction);
    });
    // With this page as context the continuation runs in the page's thread, where it may change
    // widgets. It takes the future itself, not a result, so it also runs after a failure.
    running.then(this, [self](QFuture<void> done) {
        if (!self) {
            return;
        }
        try {
            // The future is already finished, so this does not block; it rethrows the stored
            // exception, if there is one.
            done.waitForFinished();
        } catch (...) {
            // Enables the button again and keeps the typed values, so the user can correct them
            // and retry.
            self->m_busy = false;
            self->m_error = store::userErrorMessage(std::current_exception());
            self->applyState();
            return;
        }
        // m_busy stays true after success, so no further submit gets through while the page is
        // closing.
        self->m_shell.closePage(self);
    });
}

// Brings the button and the error note in line with m_busy and m_error; call it after changing
// either. An empty error hides the note.
void TransactionDialog::applyState()
{
    m_submitButton->setEnabled(!m_busy);
    m_errorNote->setText(m_error);
    m_errorNote->setVisible(!m_error.isEmpty());
}

// Replaces the entries and the currency in one reset, because the amount texts depend on both.
void LedgerListModel::setTransactions(QList<core::LedgerTransaction> transactions, const QString& currency)
{
    beginResetModel();
    m_transactions = std::move(transactions);
    m_currency = currency;
    endResetModel();
}

int LedgerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_transactions.size());
}

QVariant LedgerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_transactions.size()) {
        return {};
    }
    const core::LedgerTransaction& t = m_transactions[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return t.description;
    // The tooltip gives the whole subtitle, which the painted row may have cut short.
    case Qt::ToolTipRole:
    case Qt::UserRole:
        return subtitle(t);
    case Qt::UserRole + 1:
        return finance::formatMoney(t.amount, m_currency);
    case Qt::AccessibleTextRole:
        return t.description + QStringLiteral(", ") + subtitle(t) + QStringLiteral(", ")
               + finance::formatMoney(t.amount, m_currency);
    default:
        return {};
    }
}

QString LedgerListModel::subtitle(const core::LedgerTransaction& transaction)
{
    QString text = transaction.date + QStringLiteral(" · ") + core::ledgerKindName(transaction.kind)
                   + QStringLiteral(" · ") + core::paymentMethodName(transaction.method);
    // Without a reference the text ends after the method, with no separator left hanging.
    if (!transaction.reference.isEmpty()) {
        text += QStringLiteral(" · ") + transaction.reference;
    }
    return text;
}

LedgerList::LedgerList(QWidget* parent)
    : QListView(parent)
    , m_model(new LedgerListModel(this))
{
    setModel(m_model);
    setItemDelegate(new LedgerRowDelegate(this));
    // Rows share one height, so the view need not measure each of them.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
}

void LedgerList::setTransactions(QList<core::LedgerTransaction> transactions, const QString& currency)
{
    m_model->setTransactions(std::move(transactions), currency);
    // Runs after the model has its new rows, since it counts them: 3 entries make 180 pixels, none
    // makes 0.
    setFixedHeight(m_model->rowCount() * LedgerRowHeight);
}

// The widgets must exist before the first refresh(), which writes to them. Later refreshes come
// from the controller's signal, including the one that shows a newly recorded expense.
ExpensesScreen::ExpensesScreen(shell::ShellHost& shell, const QString& tournamentId, QWidget* parent)
    : kit::KitPage(expensesOptions(), parent)
    , m_shell(shell)
    , m_tournamentId(tournamentId)
{
    setObjectName(QStringLiteral("expenses-screen"));
    m_record = findChild<QPushButton*>(QStringLiteral("record-expense"));
    connect(m_record, &QPushButton::clicked, this, &ExpensesScreen::recordExpense);
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_summary = new QLabel(body());
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setObjectName(QStringLiteral("expenses-summary"));
    kit::setThemedFont(m_summary, theme::TextRole::titleMedium);
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);
    m_empty = financeText(QStringLiteral("No expenses recorded."), body(), true);
    m_empty->setObjectName(QStringLiteral("expenses-empty"));
    column->addWidget(m_empty);
    m_list = new LedgerList(body());
    m_list->setObjectName(QStringLiteral("expenses-list"));
    column->addWidget(m_list);
    column->addStretch(1);
    connect(&shell.controller(), &store::WorkspaceController::changed, this, &ExpensesScreen::refresh);
    refresh();
}

void ExpensesScreen::refresh()
{
    const store::WorkspaceController& controller = m_shell.controller();
    const core::Tournament* tournament = controller.listedTournament(m_tournamentId);
    // With the tournament gone from the list there is nothing to record against, so the button
    // goes and the old figures are cleared.
    if (!tournament) {
        m_record->hide();
        m_summary->setText(QString());
        m_list->setTransactions({}, m_currency);
        return;
    }
    if (header()->subtitleLabel()) {
        header()->subtitleLabel()->setText(tournament->displayName());
    }
    // Set before any amount is formatted; recordExpense() also passes it to the dialog.
    m_currency = finance::feeCurrency(*tournament);
    // A tournament without operations counts as having no expenses and a net of 0.
    const QList<core::LedgerTransaction> expenses =
        tournament->operations ? tournament->operations->expenses : QList<core::LedgerTransaction>();
    const qint64 net = tournament->operations ? tournament->operations->netExpenses() : 0;
    // Cash flow is what entrants paid, net, less the net expenses: 50000 cents paid and 32000
    // spent give 18000. If the sums raise a core::Error, its message takes the place of the
    // summary and the list below is still filled.
    try {
        const qint64 total = finance::sumEntrantNetPaid(*tournament, controller.series(), controller.tournaments());
        m_summary->setText(finance::formatMoney(net, m_currency) + QStringLiteral(" · Cash flow ")
                           + finance::formatMoney(finance::subtractCents(total, net), m_currency));
    } catch (const core::Error& error) {
        m_summary->setText(error.message());
    }
    // Demo tournaments can be looked at but take no new expenses.
    m_record->setVisible(!tournament->demo);
    m_empty->setVisible(expenses.isEmpty());
    m_list->setVisible(!expenses.isEmpty());
    m_list->setTransactions(expenses, m_currency);
}

// The submit action holds the controller and a copy of the tournament id, not this screen, so it
// does not depend on the screen still being there when the dialog submits. The dialog awaits the
// future it returns.
void ExpensesScreen::recordExpense()
{
    store::WorkspaceController& controller = m_shell.controller();
    const QString tournamentId = m_tournamentId;
    auto* dialog =
        new TransactionDialog(m_shell, m_currency, true, [&controller, tournamentId](const core::LedgerTransaction& t) {
            return finance::queueExpense(controller, tournamentId, t);
        });
    m_shell.pushPage(QStringLiteral("/expense"), dialog);
}

} // namespace bv::screens
