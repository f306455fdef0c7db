/*
 * Runs the form in which an invoice draft is edited, saved, exported and issued. The constructor
 * shows a loading body and starts startUp(), which loads the seller details, fills m_fields and
 * builds the form. From then on m_fields is the shared state: inputs write their texts to it, and
 * refresh() sets the widgets from it. The user's actions check the form first where they need
 * valid input, then run their steps through runEditorAction(), which holds m_saving during the
 * work and puts a failure into m_error. The form's widgets exist only after startUp() has
 * succeeded, so code that touches them checks m_loaded first.
 */
#include "screens/invoices/invoice_editor.h"

#include "core/errors.h"
#include "core/uuid.h"
#include "finance/invoices/invoice_pdf.h"
#include "finance/money.h"
#include "screens/invoices/collapsible_section.h"
#include "screens/invoices/invoice_line_editor.h"
#include "screens/invoices/invoice_review_dialog.h"
#include "screens/invoices/invoice_widgets.h"
#include "shell/account/form_widgets.h"
#include "shell/kit/choices.h"
#include "shell/kit/date_field.h"
#include "shell/kit/fields.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/kit/surfaces.h"
#include "shell/shell_host.h"
#include "shell/theme/workspace_theme.h"
#include "store/account_session.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::finance::invoices {
namespace {

using shell::account::onFocusLost;

// Below this width the summary card stands under the buyer section.
constexpr int SideBySideWidth = 760;

// Two children side by side (widths 3 to 2, 28 px apart) when wide enough, else one above the other.
class SideBySide final : public QWidget
{
public:
    // The layout takes both widgets as children. The first arrangement uses the width before any
    // resize, and resizeEvent corrects it as soon as the real size is known.
    SideBySide(QWidget* first, QWidget* second, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->addWidget(first, 3, Qt::AlignTop);
        m_layout->addWidget(second, 2, Qt::AlignTop);
        arrange(width());
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        arrange(event->size().width());
        QWidget::resizeEvent(event);
    }

private:
    void arrange(int width)
    {
        // The limit itself counts as wide: 760 px gives two columns, 759 px gives one above the
        // other.
        const bool wide = width >= SideBySideWidth;
        m_layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        m_layout->setSpacing(wide ? 28 : 20);
    }

    QBoxLayout* m_layout;
};

// Reads either kind of text input. Whatever is not a QLineEdit has to be a QPlainTextEdit, because
// the second cast is unchecked; a new kind of input needs its own branch here.
QString inputText(QWidget* input)
{
    if (auto* line = qobject_cast<QLineEdit*>(input)) {
        return line->text();
    }
    return static_cast<QPlainTextEdit*>(input)->toPlainText();
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// The name doubles as the value of the payment method choice, and paymentMethodFromName turns it
// back into the method when the user picks another one.
QString methodName(core::PaymentMethod method)
{
    return core::paymentMethodName(method);
}

} // namespace

// Only the loading and failure bodies and the page frame are built here. The form has to wait,
// since its inputs take their starting texts from m_fields, which startUp() fills.
InvoiceEditor::InvoiceEditor(shell::ShellHost& shell,
                             InvoiceScreenOptions options,
                             QString tournamentId,
                             QString playerId,
                             std::optional<InvoiceDraft> draft,
                             QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_options(std::move(options))
    , m_service(shell.controller().session())
    , m_tournamentId(std::move(tournamentId))
    , m_playerId(std::move(playerId))
    , m_draft(std::move(draft))
{
    setObjectName(QStringLiteral("invoiceEditor"));
    auto* body = new QWidget;
    m_bodies = new QStackedLayout(body);
    m_bodies->setContentsMargins(0, 0, 0, 0);
    m_loading = new QWidget;
    auto* loading = new QVBoxLayout(m_loading);
    loading->addWidget(busyBar(QStringLiteral("Loading the invoice"), m_loading));
    loading->addStretch(1);
    m_bodies->addWidget(m_loading);
    m_failure = new QWidget;
    auto* failure = new QVBoxLayout(m_failure);
    failure->setContentsMargins(0, 0, 0, 0);
    m_failureNote = new kit::ErrorNote(QString(), m_failure);
    m_failureNote->setObjectName(QStringLiteral("invoiceEditorLoadError"));
    failure->addWidget(m_failureNote);
    failure->addStretch(1);
    m_bodies->addWidget(m_failure);

    m_primary = shell::account::primaryButton(QStringLiteral("Save draft"), QStringLiteral("invoicePrimaryAction"));
    connect(m_primary, &QPushButton::clicked, this, [this] {
        // Decided at the moment of the click, with the same canIssue() that refresh() uses for the
        // label and the icon, so the button does what it shows even after a sign-in or a new
        // seller profile.
        if (canIssue()) {
            reviewAndIssueInvoice();
        } else {
            saveInvoiceDraft();
        }
    });

    kit::KitPage::Options page;
    page.title = QStringLiteral("Create invoice");
    page.subtitle = QString::fromUtf8("Details → Review → Issue");
    page.body = body;
    page.primaryAction = m_primary;
    page.maxContentWidth = 960;
    page.key = QStringLiteral("invoiceEditor");
    m_page = new kit::KitPage(page, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    connect(m_page, &kit::PageFrame::closeRequested, this, &InvoiceEditor::closeRequested);
    // Signing in or out elsewhere changes what the editor offers.
    connect(&m_service.session(), &store::AccountSession::changed, this, &InvoiceEditor::refresh);
    // This first refresh shows the loading body and disables the primary button while startUp()
    // waits for the service; startUp() refreshes again at its end.
    refresh();
    startUp();
}

InvoiceEditor::~InvoiceEditor() = default;

QString InvoiceEditor::draftId()
{
    // The id is chosen once, on first use, and then kept. A draft passed in keeps its own id, and
    // a new one gets a fresh id that later saves reuse, so saving twice sends the same draft id
    // and not two.
    if (!m_draftId) {
        m_draftId = m_draft ? m_draft->id : core::newUuidV4();
    }
    return *m_draftId;
}

bool InvoiceEditor::canIssue() const
{
    // Computed anew on each call, since both inputs can change while the editor is open: the
    // seller through sellerProfileSteps(), the sign-in from elsewhere in the app.
    return canIssueInvoices(m_fields.seller, m_service.isSignedIn());
}

store::Task<void> InvoiceEditor::startUp()
{
    // Read once, so that the choice of the fallback below matches the request that was really
    // sent, even if the user signs in or out while it runs.
    const bool signedIn = m_service.isSignedIn();
    core::BillingDetails seller;
    bool refreshFailed = false;
    try {
        // Signed in, the account's profile; signed out, the copy cached on this device.
        auto loading = m_service.loadBillingProfile(signedIn);
        seller = co_await loading;
    } catch (...) {
        // This error stays set even if the cached copy loads afterwards, so the form opens with
        // the note that the account's profile could not be read.
        m_error = store::userErrorMessage(std::current_exception());
        refreshFailed = true;
    }
    // A catch block cannot contain co_await, so the failure is carried out in a flag and the
    // fallback runs here. Signed out, the first attempt already read the cached copy and there is
    // nothing else to try.
    if (refreshFailed && signedIn) {
        try {
            auto cached = m_service.loadBillingProfile(false);
            seller = co_await cached;
        } catch (...) {
            // The editor opens with empty seller details; the notice offers to complete them.
        }
    }
    try {
        const store::WorkspaceController& controller = m_shell.controller();
        InvoiceEditorSource source;
        source.tournaments = &controller.tournaments();
        source.series = &controller.series();
        source.tournamentId = m_tournamentId;
        source.playerId = m_playerId;
        source.draft = m_draft;
        // The today option, when given, takes the place of the system date; the date fields get
        // the same option.
        source.today = kit::isoDateText(m_options.today ? m_options.today() : QDate::currentDate());
        m_fields = initialEditorFields(source, seller);
        // The order matters: m_fields has to be filled before the form reads its starting texts,
        // and the form has to exist before the shortcut can take m_saveDraft.
        buildForm();
        // Ctrl+S saves the draft: with the "Save draft" button while the primary action reviews the
        // invoice, else with the primary action, which then saves the draft.
        kit::addSaveShortcut(m_page, {m_saveDraft, m_primary});
        // Set last, because with it refresh() starts to use the form's widgets. If a step above
        // throws, the flag stays false and refresh() shows the failure body with the error.
        m_loaded = true;
    } catch (...) {
        m_error = store::userErrorMessage(std::current_exception());
    }
    refresh();
}

// Called once, from startUp(). It adds the form to the stacked bodies without switching to it, and
// leaves the summary, notice and seller texts empty; the refresh() that follows does both.
void InvoiceEditor::buildForm()
{
    m_formBody = new QWidget;
    m_formBody->setObjectName(QStringLiteral("invoiceEditorForm"));
    auto* column = new QVBoxLayout(m_formBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_errorNote = new kit::ErrorNote(QString(), m_formBody);
    m_errorNote->setObjectName(QStringLiteral("invoiceEditorError"));
    column->addWidget(m_errorNote);

    m_notice = new QWidget(m_formBody);
    m_notice->setObjectName(QStringLiteral("invoiceNotice"));
    auto* notice = new QHBoxLayout(m_notice);
    notice->setContentsMargins(0, 0, 0, 20);
    notice->setSpacing(12);
    m_noticeNote = new kit::InfoNote(QString(), m_notice);
    m_noticeNote->setObjectName(QStringLiteral("invoiceNoticeText"));
    notice->addWidget(m_noticeNote, 1);
    m_noticeButton = shell::account::outlineButton(QString(), QStringLiteral("invoiceNoticeButton"), m_notice);
    connect(m_noticeButton, &QPushButton::clicked, this, &InvoiceEditor::editSellerProfile);
    notice->addWidget(m_noticeButton, 0, Qt::AlignVCenter);
    column->addWidget(m_notice);

    column->addWidget(new SideBySide(buildBuyerBlock(), buildSummaryCard(), m_formBody));
    column->addSpacing(12);
    column->addWidget(buildItemsSection());
    column->addSpacing(16);

    kit::KitChoiceField::Options method;
    method.label = QStringLiteral("Payment method");
    method.value = methodName(m_fields.paymentMethod);
    method.options = {{QStringLiteral("cash"), QStringLiteral("Cash")},
                      {QStringLiteral("transfer"), QStringLiteral("Bank transfer")},
                      {QStringLiteral("card"), QStringLiteral("Card")},
                      {QStringLiteral("other"), QStringLiteral("Other")}};
    method.onChanged = [this](const QString& value) {
        m_fields.paymentMethod = core::paymentMethodFromName(value);
        refresh();
    };
    method.key = QStringLiteral("paymentMethod");
    auto* methodField = new kit::KitChoiceField(method, m_formBody);
    // Kept so that refresh() can set the selection from m_fields.
    m_paymentMethod = methodField->segmentList();
    column->addWidget(methodField);
    column->addSpacing(16);

    column->addWidget(buildDatesSection());
    column->addSpacing(8);
    column->addWidget(buildSellerSection());
    column->addSpacing(20);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    m_saveDraft =
        shell::account::outlineButton(QStringLiteral("Save draft"), QStringLiteral("saveDraftButton"), m_formBody);
    shell::account::setButtonIcon(m_saveDraft, QStringLiteral("save"));
    connect(m_saveDraft, &QPushButton::clicked, this, &InvoiceEditor::saveInvoiceDraft);
    m_draftPdf =
        shell::account::outlineButton(QStringLiteral("Draft PDF"), QStringLiteral("draftPdfButton"), m_formBody);
    shell::account::setButtonIcon(m_draftPdf, QStringLiteral("picture_as_pdf"));
    connect(m_draftPdf, &QPushButton::clicked, this, &InvoiceEditor::saveDraftPdf);
    m_printDraft =
        shell::account::outlineButton(QStringLiteral("Print draft"), QStringLiteral("printDraftButton"), m_formBody);
    shell::account::setButtonIcon(m_printDraft, QStringLiteral("print"));
    connect(m_printDraft, &QPushButton::clicked, this, &InvoiceEditor::printDraftInvoice);
    actions->addWidget(m_saveDraft);
    actions->addWidget(m_draftPdf);
    actions->addWidget(m_printDraft);
    actions->addStretch(1);
    column->addLayout(actions);
    column->addStretch(1);
    m_bodies->addWidget(m_formBody);
}

QWidget* InvoiceEditor::buildBuyerBlock()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const core::BillingDetails& buyer = m_fields.buyer;

    // One buyer field: the check it runs when it loses focus and with the form, and where its
    // trimmed text goes on every change.
    const auto add = [this](QWidget* input,
                            const QString& label,
                            std::function<kit::Validation(const QString&)> check,
                            std::function<void(const QString&)> store,
                            QWidget* parent) {
        auto* field = new kit::LabeledField(label, input, parent);
        input->setAccessibleName(label);
        // Shows the error at the field and also returns it, so the same function serves the loss
        // of focus and the check of the whole form. The checks that take m_strict read it when
        // they run: after a strict check of the form, leaving a field applies the strict rules
        // too, until a draft save sets them back.
        const auto validate = [field, input, check] {
            const kit::Validation error = check(inputText(input));
            field->setError(error.value_or(QString()));
            return error;
        };
        onFocusLost(input, [validate] { validate(); });
        const auto save = [this, input, store] {
            store(inputText(input).trimmed());
            refresh();
        };
        // textEdited tells of the user's typing alone, but QPlainTextEdit has no such signal. Its
        // textChanged also fires when code sets the text.
        if (auto* line = qobject_cast<QLineEdit*>(input)) {
            connect(line, &QLineEdit::textEdited, this, save);
        } else {
            connect(static_cast<QPlainTextEdit*>(input), &QPlainTextEdit::textChanged, this, save);
        }
        // The form's own way of storing leaves out refresh(), so m_form.save() can write many
        // fields without setting up the whole editor again for each.
        m_form.add(field, input, validate, [input, store] { store(inputText(input).trimmed()); });
        return field;
    };
    const auto line = [](const QString& key, const QString& text, QWidget* parent) {
        auto* edit = new QLineEdit(text, parent);
        edit->setObjectName(key);
        return edit;
    };

    column->addWidget(add(
        line(QStringLiteral("buyerName"), buyer.name, content),
        QStringLiteral("Billing name"),
        [this](const QString& text) { return validateBillingName(text, m_strict); },
        [this](const QString& text) { m_fields.buyer.name = text; },
        content));
    QPlainTextEdit* address = textArea(QStringLiteral("buyerAddress"), 2, content);
    // Filled before add() connects textChanged, so that the starting text does not count as an
    // edit.
    setPlainText(address, buyer.address);
    column->addWidget(add(
        address,
        QStringLiteral("Billing address"),
        [this](const QString& text) { return validateBillingAddress(text, m_strict); },
        [this](const QString& text) { m_fields.buyer.address = text; },
        content));
    // The stored code is in capitals while the input keeps what was typed: "hu" in the field
    // becomes "HU" in m_fields.
    column->addWidget(add(
        line(QStringLiteral("buyerCountry"), buyer.country, content),
        QStringLiteral("Buyer country"),
        [this](const QString& text) { return validateBuyerCountry(text, m_strict); },
        [this](const QString& text) { m_fields.buyer.country = text.toUpper(); },
        content));

    auto* details = new QWidget;
    QList<QWidget*> cells;
    cells.append(add(
        line(QStringLiteral("buyerTaxId"), buyer.taxId, details),
        QString::fromUtf8("Buyer tax ID · optional"),
        [](const QString& text) { return kit::validateText(text, 40); },
        [this](const QString& text) { m_fields.buyer.taxId = text; },
        details));
    cells.append(add(
        line(QStringLiteral("buyerPostalCode"), buyer.postalCode, details),
        QStringLiteral("Buyer postal code"),
        [](const QString& text) { return kit::validateText(text, 10); },
        [this](const QString& text) { m_fields.buyer.postalCode = text; },
        details));
    cells.append(add(
        line(QStringLiteral("buyerCity"), buyer.city, details),
        QStringLiteral("Buyer city"),
        [](const QString& text) { return kit::validateText(text, 100); },
        [this](const QString& text) { m_fields.buyer.city = text; },
        details));
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->addWidget(new kit::FieldGrid(cells, details));
    // Starts open when a postal code or a city is known. A tax ID alone leaves it folded.
    column->addWidget(new CollapsibleSection(QStringLiteral("buyerDetailsSection"),
                                             QStringLiteral("Tax ID, postal code & city"),
                                             details,
                                             !buyer.postalCode.isEmpty() || !buyer.city.isEmpty(),
                                             content));
    return new kit::FormSection(QStringLiteral("Buyer"), content);
}

QWidget* InvoiceEditor::buildSummaryCard()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("invoiceSummary"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(styledText(QStringLiteral("Invoice summary"), theme::TextRole::titleMedium, content));

    kit::KitChoiceField::Options type;
    type.label = QStringLiteral("Document type");
    // The choice works with texts, so the test flag travels as "true" or "false" here, in
    // onChanged and in refresh(); the three have to agree.
    type.value = m_fields.test ? QStringLiteral("true") : QStringLiteral("false");
    type.options = {{QStringLiteral("false"), QStringLiteral("Invoice")},
                    {QStringLiteral("true"), QStringLiteral("Test invoice")}};
    type.onChanged = [this](const QString& value) {
        m_fields.test = value == u"true";
        refresh();
    };
    type.key = QStringLiteral("documentType");
    auto* typeField = new kit::KitChoiceField(type, content);
    m_documentType = typeField->segmentList();
    column->addWidget(typeField);
    m_testNote = styledText(
        QStringLiteral("Test documents are not valid for tax or payment."), theme::TextRole::bodySmall, content, true);
    m_testNote->setObjectName(QStringLiteral("invoiceTestNote"));
    column->addWidget(m_testNote);

    m_summaryEntries = new QVBoxLayout;
    m_summaryEntries->setSpacing(8);
    // The list has to be part of the card's layout before entries are added. addSummaryEntry()
    // shows its widget at once, and in a layout without a parent widget that widget would have no
    // parent and open as a window.
    column->addLayout(m_summaryEntries);
    for (const InvoiceLineRow& row : m_fields.rows) {
        addSummaryEntry(row.key);
    }
    column->addWidget(divider(content));
    auto* total = new QWidget;
    auto* totalRow = new QHBoxLayout(total);
    totalRow->setContentsMargins(0, 0, 0, 0);
    totalRow->addWidget(styledText(QStringLiteral("Invoice total"), theme::TextRole::titleSmall, total), 1);
    m_total = styledText(QString(), theme::TextRole::titleMedium, total);
    m_total->setObjectName(QStringLiteral("invoiceTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalRow->addWidget(m_total);
    auto* steadyTotal = new SteadyColumn(0, content);
    steadyTotal->addWidget(total);
    column->addWidget(steadyTotal);
    return new kit::PaddedCard(content, QMargins(20, 20, 20, 20));
}

// Creates the entry with empty labels; refreshSummaryEntry() fills them and finds them by these
// object names, so a renamed label has to be renamed there too.
void InvoiceEditor::addSummaryEntry(int key)
{
    auto* entry = new SteadyColumn(2);
    entry->setObjectName(QStringLiteral("summary-%1").arg(key));
    QLabel* title = styledText(QString(), theme::TextRole::bodyMedium, entry);
    title->setObjectName(QStringLiteral("summaryTitle"));
    QLabel* detail = styledText(QString(), theme::TextRole::bodySmall, entry, true);
    detail->setObjectName(QStringLiteral("summaryDetail"));
    QLabel* reason = styledText(QString(), theme::TextRole::bodySmall, entry, true);
    reason->setObjectName(QStringLiteral("summaryReason"));
    entry->addWidget(title);
    entry->addWidget(detail);
    entry->addWidget(reason);
    m_summaryEntries->addWidget(entry);
    // An entry added to a form that is already on screen would otherwise stay hidden until the
    // event loop runs again.
    entry->show();
    // Stored under the row's key and not its position, so removing another line does not change
    // which entry belongs to which row.
    m_summaryEntryWidgets.insert(key, entry);
}

QWidget* InvoiceEditor::buildItemsSection()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_lineEditorsLayout = new QVBoxLayout;
    m_lineEditorsLayout->setSpacing(0);
    // As with the summary entries, this layout needs its parent before addLineEditor() shows the
    // first editor.
    column->addLayout(m_lineEditorsLayout);
    for (const InvoiceLineRow& row : m_fields.rows) {
        addLineEditor(row);
    }
    m_addLine =
        shell::account::outlineButton(QStringLiteral("Add invoice line"), QStringLiteral("addInvoiceLine"), content);
    shell::account::setButtonIcon(m_addLine, QStringLiteral("add"));
    connect(m_addLine, &QPushButton::clicked, this, &InvoiceEditor::addInvoiceLine);
    column->addWidget(m_addLine, 0, Qt::AlignLeft);
    m_items =
        new CollapsibleSection(QStringLiteral("itemsSection"), QStringLiteral("Edit items & tax"), content, false);
    return m_items;
}

void InvoiceEditor::addLineEditor(const InvoiceLineRow& row)
{
    // The hooks are the editor's way back to this class: an edited row goes to rowChanged(), a
    // removal is asked for by key, and strict is a function so that the line reads the current
    // m_strict and not the value at its creation.
    InvoiceLineEditor::Hooks hooks;
    hooks.changed = [this](const InvoiceLineRow& changed) {
        rowChanged(changed);
    };
    hooks.remove = [this](int key) {
        removeInvoiceLine(key);
    };
    hooks.strict = [this] {
        return m_strict;
    };
    auto* editor = new InvoiceLineEditor(row, hooks);
    editor->addTo(m_form);
    m_lineEditorsLayout->addWidget(editor);
    editor->show();
    m_lineEditors.insert(row.key, editor);
}

QWidget* InvoiceEditor::buildDatesSection()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // One builder serves both dates: the pointer to member says which text of m_fields the field
    // writes. The same function stores the date on a change and on the form's save, and its
    // refresh() renews the section's summary line.
    const auto date =
        [this](const QString& key, const QString& label, const QString& value, QString InvoiceEditorFields::*target) {
            kit::DateField::Options options;
            options.label = label;
            options.value = value;
            options.required = true;
            options.key = key;
            options.today = m_options.today;
            const auto store = [this, target](const QString& text) {
                m_fields.*target = text.trimmed();
                refresh();
            };
            options.onChanged = store;
            options.onSaved = store;
            auto* field = new kit::DateField(options);
            field->addTo(m_form);
            return field;
        };
    // Wires a single-line input the way the buyer block does: check on leaving the field, store
    // the trimmed text while typing, and store it again without a refresh when the form saves.
    const auto text = [this](const QString& key,
                             const QString& label,
                             const QString& value,
                             std::function<kit::Validation(const QString&)> check,
                             std::function<void(const QString&)> store) {
        auto* edit = new QLineEdit(value);
        edit->setObjectName(key);
        edit->setAccessibleName(label);
        auto* field = new kit::LabeledField(label, edit);
        const auto validate = [field, edit, check] {
            const kit::Validation error = check(edit->text());
            field->setError(error.value_or(QString()));
            return error;
        };
        onFocusLost(edit, [validate] { validate(); });
        connect(edit, &QLineEdit::textEdited, this, [this, store](const QString& typed) {
            store(typed.trimmed());
            refresh();
        });
        m_form.add(field, edit, validate, [edit, store] { store(edit->text().trimmed()); });
        return field;
    };
    // The braced list is evaluated from left to right, so the fields join the form in the order in
    // which they are written. Currency and numbering prefix are stored in capitals, "eur" as
    // "EUR"; the time zone keeps the case that was typed.
    const QList<QWidget*> cells{
        date(QStringLiteral("supplyDate"),
             QStringLiteral("Supply date"),
             m_fields.supplyDate,
             &InvoiceEditorFields::supplyDate),
        date(QStringLiteral("dueDate"), QStringLiteral("Due date"), m_fields.dueDate, &InvoiceEditorFields::dueDate),
        text(QStringLiteral("invoiceCurrency"),
             QStringLiteral("Currency code"),
             m_fields.currency,
             validateCurrencyText,
             [this](const QString& value) { m_fields.currency = value.toUpper(); }),
        text(QStringLiteral("invoiceSeries"),
             QStringLiteral("Numbering prefix"),
             m_fields.series,
             validateNumberingPrefix,
             [this](const QString& value) { m_fields.series = value.toUpper(); }),
        text(QStringLiteral("invoiceTimeZone"),
             QStringLiteral("Invoice time zone"),
             m_fields.timeZone,
             validateTimeZoneText,
             [this](const QString& value) { m_fields.timeZone = value; }),
    };
    column->addWidget(new kit::FieldGrid(cells, content));

    kit::KitChoiceField::Options language;
    language.label = QStringLiteral("Invoice language");
    language.value = m_fields.language;
    language.options = {{QStringLiteral("en"), QStringLiteral("English")},
                        {QStringLiteral("hu"), QStringLiteral("Hungarian / English")}};
    language.onChanged = [this](const QString& value) {
        m_fields.language = value;
        refresh();
    };
    language.key = QStringLiteral("invoiceLanguage");
    auto* languageField = new kit::KitChoiceField(language, content);
    m_language = languageField->segmentList();
    column->addWidget(languageField);

    QPlainTextEdit* note = textArea(QStringLiteral("invoiceNote"), 3, content);
    // The starting text goes in before textChanged is connected below, so it does not cause a
    // refresh while the form is half built.
    setPlainText(note, m_fields.note);
    note->setAccessibleName(QStringLiteral("Invoice note"));
    auto* noteField = new kit::LabeledField(QStringLiteral("Invoice note"), note, content);
    // The note is wired by hand because the helper above takes single-line inputs. Leading and
    // trailing blanks are dropped from the stored note, while the check sees the text as typed.
    const auto validateNote = [noteField, note] {
        const kit::Validation error = validateInvoiceNote(note->toPlainText());
        noteField->setError(error.value_or(QString()));
        return error;
    };
    onFocusLost(note, [validateNote] { validateNote(); });
    connect(note, &QPlainTextEdit::textChanged, this, [this, note] {
        m_fields.note = note->toPlainText().trimmed();
        refresh();
    });
    m_form.add(noteField, note, validateNote, [this, note] { m_fields.note = note->toPlainText().trimmed(); });
    column->addWidget(noteField);

    m_dates =
        new CollapsibleSection(QStringLiteral("datesSection"), QStringLiteral("Dates & invoice settings"), content);
    return m_dates;
}

// Shows the seller as plain text that refresh() fills from m_fields.seller. Nothing here joins
// m_form; the details change through editSellerProfile() alone.
QWidget* InvoiceEditor::buildSellerSection()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_sellerLines = styledText(QString(), theme::TextRole::bodyMedium, content);
    m_sellerLines->setObjectName(QStringLiteral("sellerLines"));
    column->addWidget(m_sellerLines);
    m_sellerEdit = shell::account::outlineButton(
        QStringLiteral("Edit billing details"), QStringLiteral("sellerEditButton"), content);
    shell::account::setButtonIcon(m_sellerEdit, QStringLiteral("edit"));
    connect(m_sellerEdit, &QPushButton::clicked, this, &InvoiceEditor::editSellerProfile);
    column->addWidget(m_sellerEdit, 0, Qt::AlignLeft);
    m_seller = new CollapsibleSection(
        QStringLiteral("sellerSection"), QString::fromUtf8("Seller · from your profile"), content);
    return m_seller;
}

void InvoiceEditor::rowChanged(const InvoiceLineRow& row)
{
    // The row is found by its key. If it has been removed meanwhile, nothing is stored, and
    // refreshSummaryEntry() finds no entry and returns.
    for (InvoiceLineRow& stored : m_fields.rows) {
        if (stored.key == row.key) {
            stored = row;
        }
    }
    // A keystroke changes one line: only its summary entry and the total follow it. With a hundred
    // lines, setting every entry and editor again would take the whole of a frame.
    refreshSummaryEntry(row);
    refreshTotal();
}

void InvoiceEditor::addInvoiceLine()
{
    // The button is disabled under the same two conditions, but the check here keeps the limit for
    // other callers as well.
    if (m_saving || m_fields.rows.size() >= MaxInvoiceLines) {
        return;
    }
    InvoiceLineRow row;
    // The key has to be set before the row is used below: the line editor and the summary entry
    // are both stored under it. The other values of the row keep their defaults.
    row.key = m_fields.nextRowKey();
    m_fields.rows.append(row);
    addLineEditor(row);
    addSummaryEntry(row.key);
    // Fills the new summary entry and updates all line editors: going from one line to two makes
    // the first one removable.
    refresh();
    if (InvoiceLineEditor* editor = m_lineEditors.value(row.key)) {
        if (auto* description = editor->findChild<QLineEdit*>(QStringLiteral("lineDescription"))) {
            description->setFocus(Qt::OtherFocusReason);
        }
    }
}

void InvoiceEditor::removeInvoiceLine(int key)
{
    // An invoice keeps at least one line, so the last one is not removed.
    if (m_saving || m_fields.rows.size() < 2) {
        return;
    }
    // Keys are not renumbered: removing 2 from the keys 1, 2, 3 leaves 1 and 3, and both widget
    // maps still match the rows.
    m_fields.rows.removeIf([key](const InvoiceLineRow& row) { return row.key == key; });
    // The editor goes at once (its fields leave the form with it); the others keep their texts.
    if (InvoiceLineEditor* editor = m_lineEditors.take(key)) {
        // The request comes from the editor's own hook, so deleting it here would destroy an
        // object whose code is still running. Taking it off its parent removes it from the layout
        // now, and deleteLater() frees it once control is back in the event loop.
        editor->hide();
        editor->setParent(nullptr);
        editor->deleteLater();
    }
    if (QWidget* entry = m_summaryEntryWidgets.take(key)) {
        entry->hide();
        entry->setParent(nullptr);
        entry->deleteLater();
    }
    refresh();
}

bool InvoiceEditor::validateForm(bool strict)
{
    // Set before the check because the fields read it while they are checked. It keeps its value
    // afterwards.
    m_strict = strict;
    // Writes the current texts to m_fields, including those that fail the check, so after a true
    // result m_fields is ready for buildDraftFromEditor().
    m_form.save();
    QWidget* first = m_form.firstInvalidField();
    if (first == nullptr) {
        return true;
    }
    // A field in a folded section is hidden and has no valid position yet. The sections around it
    // are opened first, and the waiting layout requests are handled at once, so that revealing the
    // field below goes by its final place.
    if (CollapsibleSection::revealAround(first)) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    m_form.validateAndRevealFirstError();
    return false;
}

void InvoiceEditor::saveInvoiceDraft()
{
    // The order of the conditions counts: there is no form to check before loading is done, and
    // the check, which can open sections and show errors, should not run during another action. A
    // draft is checked without the strict rules.
    if (!m_loaded || m_saving || !validateForm(false)) {
        return;
    }
    runEditorAction([this] { return QFuture<void>(saveDraftSteps()); });
}

void InvoiceEditor::reviewAndIssueInvoice()
{
    // Reviewing needs the strict rules, so a form that could be saved as a draft can still be
    // stopped here at its first invalid field.
    if (!m_loaded || m_saving || !validateForm(true)) {
        return;
    }
    runEditorAction([this] { return QFuture<void>(reviewSteps()); });
}

void InvoiceEditor::saveDraftPdf()
{
    // The PDF path also saves the draft, yet it checks strictly, unlike the plain draft save.
    if (!m_loaded || m_saving || !validateForm(true)) {
        return;
    }
    runEditorAction([this] { return QFuture<void>(draftPdfSteps(false)); });
}

void InvoiceEditor::printDraftInvoice()
{
    // Shares its steps with the PDF export; true makes them print and leaves the stored draft as
    // it is.
    if (!m_loaded || m_saving || !validateForm(true)) {
        return;
    }
    runEditorAction([this] { return QFuture<void>(draftPdfSteps(true)); });
}

void InvoiceEditor::editSellerProfile()
{
    if (!m_loaded || m_saving) {
        return;
    }
    // Stores the texts without checking them, so incomplete buyer fields or lines do not keep the
    // user from completing the seller's details.
    m_form.save();
    runEditorAction([this] { return QFuture<void>(sellerProfileSteps()); });
}

// The common frame of the actions: one at a time, with the old error cleared at the start. The
// function is taken by value, so it lives in the coroutine's frame until the steps are done.
store::Task<void> InvoiceEditor::runEditorAction(std::function<QFuture<void>()> action)
{
    m_saving = true;
    m_error.reset();
    // Shows the busy state before the work starts: the action buttons are disabled and the
    // previous error disappears.
    refresh();
    try {
        auto running = store::callCatching(action);
        co_await running;
    } catch (...) {
        // Catching the failure here lets both outcomes reach the lines below, so a failed action
        // does not leave the editor busy. The form stays open with its texts and shows the
        // message.
        m_error = store::userErrorMessage(std::current_exception());
    }
    m_saving = false;
    refresh();
}

// The draft is put together before the first wait. The false at the end goes with the check
// without strict rules in saveInvoiceDraft(); the other steps pass true after a strict check.
store::Task<void> InvoiceEditor::saveDraftSteps()
{
    const InvoiceDraft draft = buildDraftFromEditor(m_fields, draftId(), m_tournamentId, m_playerId, false);
    auto saving = m_service.saveDraft(draft);
    co_await saving;
    // Reached only when the save succeeded; an exception from co_await skips it and leaves the
    // editor open.
    emit closeRequested();
}

store::Task<void> InvoiceEditor::reviewSteps()
{
    const InvoiceDraft draft = buildDraftFromEditor(m_fields, draftId(), m_tournamentId, m_playerId, true);
    // Saved before the review, so a user who turns back in the dialog, or whose issuing fails,
    // still has the draft stored.
    auto saving = m_service.saveDraft(draft);
    co_await saving;
    auto answer = InvoiceReviewDialog::ask(this, draft);
    const bool issue = co_await answer;
    // Going back from the review ends the action without an error and without closing, and the
    // user can go on editing.
    if (!issue) {
        co_return;
    }
    // Issues the same draft object that was saved and shown in the review, not one built again
    // from m_fields.
    auto issuing = m_service.issueInvoice(draft);
    const IssuedInvoice issued = co_await issuing;
    // The editor stays busy under the issued invoice's page and closes after it.
    auto shown = openIssuedInvoice(m_shell, m_options, m_service, issued, false);
    co_await shown;
    emit closeRequested();
}

store::Task<void> InvoiceEditor::draftPdfSteps(bool print)
{
    const InvoiceDraft draft = buildDraftFromEditor(m_fields, draftId(), m_tournamentId, m_playerId, true);
    // Exporting a file stores the draft first, and a failed save stops the export. Printing does
    // not touch the stored draft. Neither closes the editor.
    if (!print) {
        auto saving = m_service.saveDraft(draft);
        co_await saving;
    }
    auto exporting = exportInvoicePdf(m_options.reports, draft, std::nullopt, print);
    co_await exporting;
}

store::Task<void> InvoiceEditor::sellerProfileSteps()
{
    // Signed in, the billing profile page opens; signed out, the account page does, since there is
    // no account profile to edit yet.
    if (m_service.isSignedIn()) {
        auto edited = openBillingProfile(m_shell);
        co_await edited;
    } else {
        auto signedIn = m_shell.openAccount();
        co_await signedIn;
    }
    // Asked again, because the account page can be closed without signing in; the seller then
    // stays as it was. Otherwise the profile is read anew, even if the page was closed without
    // saving. If the load fails, the assignment does not happen and the old seller remains.
    if (m_service.isSignedIn()) {
        auto seller = m_service.loadBillingProfile(true);
        m_fields.seller = co_await seller;
    }
}

void InvoiceEditor::refreshSummaryEntry(const InvoiceLineRow& row)
{
    QWidget* entry = m_summaryEntryWidgets.value(row.key);
    if (!entry) {
        return;
    }
    // The search starts at the entry because the entries share these label names; from the form it
    // would find the first entry's label for every row.
    entry->findChild<QLabel*>(QStringLiteral("summaryTitle"))->setText(summaryRowTitle(row));
    entry->findChild<QLabel*>(QStringLiteral("summaryDetail"))->setText(summaryRowDetail(row, m_fields.currency));
    auto* reason = entry->findChild<QLabel*>(QStringLiteral("summaryReason"));
    reason->setText(row.exemption);
    // The exemption text may remain in a row that is no longer exempt, so it takes both an exempt
    // row and a text to show it.
    reason->setVisible(row.isExempt() && !row.exemption.isEmpty());
}

void InvoiceEditor::refreshTotal()
{
    // No value means that the rows give no total, and the label then asks to check the amounts. A
    // total of 0 is a value and is shown as money.
    const std::optional<qint64> total = editorTotalCents(m_fields.rows);
    m_total->setText(total ? formatMoney(*total, m_fields.currency) : QStringLiteral("Check amounts"));
}

void InvoiceEditor::refresh()
{
    // A loaded form outranks an error: before loading an error fills the failure body, afterwards
    // it appears in the note above the form, so a failed save does not hide what was typed.
    if (m_loaded) {
        m_bodies->setCurrentWidget(m_formBody);
    } else if (m_error) {
        m_bodies->setCurrentWidget(m_failure);
        showError(m_failureNote, m_error);
    } else {
        m_bodies->setCurrentWidget(m_loading);
    }
    const bool signedIn = m_service.isSignedIn();
    const bool issue = canIssue();
    // The page's primary button exists from the constructor on, so it is updated before the return
    // below. What follows belongs to the form.
    m_primary->setText(editorPrimaryActionLabel(m_saving, issue, m_fields.test));
    setChangingButtonIcon(m_primary, issue ? QStringLiteral("arrow_forward") : QStringLiteral("save"));
    m_primary->setEnabled(m_loaded && !m_saving);
    if (!m_loaded) {
        return;
    }

    showError(m_errorNote, m_error);
    // The notice shows exactly while the invoice cannot be issued; its text and button depend on
    // whether the user still has to sign in.
    m_notice->setVisible(!issue);
    m_noticeNote->setText(editorNoticeText(signedIn));
    m_noticeButton->setText(editorNoticeButton(signedIn));
    m_noticeButton->setEnabled(!m_saving);

    m_documentType->setValue(m_fields.test ? QStringLiteral("true") : QStringLiteral("false"));
    m_testNote->setVisible(m_fields.test);
    for (const InvoiceLineRow& row : m_fields.rows) {
        refreshSummaryEntry(row);
    }
    refreshTotal();

    // The same limit as in removeInvoiceLine(): a single line cannot be removed.
    const bool removable = m_fields.rows.size() >= 2;
    // as_const keeps the loop from detaching the shared Qt container, which would copy it.
    for (InvoiceLineEditor* editor : std::as_const(m_lineEditors)) {
        editor->setBusy(m_saving);
        editor->setRemovable(removable);
    }
    m_addLine->setEnabled(!m_saving && m_fields.rows.size() < MaxInvoiceLines);
    m_paymentMethod->setValue(methodName(m_fields.paymentMethod));
    m_language->setValue(m_fields.language);
    m_dates->setSummary(datesSectionSummary(m_fields));
    m_seller->setSummary(sellerSectionSummary(m_fields.seller));
    m_sellerLines->setText(sellerLines(m_fields.seller).join(QLatin1Char('\n')));
    m_sellerEdit->setEnabled(!m_saving);
    // Without the right to issue, the primary action saves the draft itself, and a second button
    // for it would be redundant. The PDF and print buttons stay visible in both cases.
    m_saveDraft->setVisible(issue);
    for (QPushButton* button : {m_saveDraft, m_draftPdf, m_printDraft}) {
        button->setEnabled(!m_saving);
    }
}

} // namespace bv::finance::invoices
