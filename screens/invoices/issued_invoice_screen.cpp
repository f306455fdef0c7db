/*
 * Shows one issued invoice and runs its download, print and cancellation through one shared path.
 * Each public action returns at once while m_working is set; otherwise it hands a callable to
 * runIssuedInvoiceAction, which marks the page busy, awaits the work and turns a failure into text
 * for the error note. The cancellation goes through the same path, with cancellationSteps as its
 * work. refresh() alone brings the widgets in line with m_working, m_error and m_cancelled, so
 * code that changes one of these must call it afterwards.
 */
#include "screens/invoices/issued_invoice_screen.h"

#include "core/errors.h"
#include "finance/invoices/invoice_pdf.h"
#include "screens/invoices/invoice_list_state.h"
#include "screens/invoices/invoice_widgets.h"
#include "shell/account/form_widgets.h"
#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/shell_host.h"
#include "shell/theme/workspace_theme.h"
#include "store/service_client.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::finance::invoices {

IssuedInvoiceScreen::IssuedInvoiceScreen(shell::ShellHost& shell,
                                         InvoiceScreenOptions options,
                                         InvoiceService service,
                                         IssuedInvoice invoice,
                                         bool cancelled,
                                         QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_options(std::move(options))
    , m_service(service)
    , m_invoice(std::move(invoice))
    , m_cancelled(cancelled)
{
    setObjectName(QStringLiteral("issuedInvoicePage"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_errorNote = new kit::ErrorNote(QString(), body);
    m_errorNote->setObjectName(QStringLiteral("issuedInvoiceError"));
    column->addWidget(m_errorNote);

    QLabel* buyer = styledText(m_invoice.draft.buyer.name, theme::TextRole::headlineSmall, body);
    buyer->setObjectName(QStringLiteral("issuedInvoiceBuyer"));
    column->addWidget(buyer);
    QLabel* address = styledText(m_invoice.draft.buyer.address, theme::TextRole::bodyMedium, body, true);
    address->setObjectName(QStringLiteral("issuedInvoiceAddress"));
    column->addWidget(address);
    column->addSpacing(16);
    QLabel* amount = styledText(issuedPageAmount(m_invoice), theme::TextRole::headlineLarge, body);
    amount->setObjectName(QStringLiteral("issuedInvoiceAmount"));
    column->addWidget(amount);
    // Starts empty, because refresh() sets the text: the status changes when the invoice is
    // cancelled, while buyer, address and amount are set just once.
    m_status = styledText(QString(), theme::TextRole::bodyMedium, body, true);
    m_status->setObjectName(QStringLiteral("issuedInvoiceStatus"));
    column->addWidget(m_status);
    column->addSpacing(20);

    auto* buttons = new QWidget(body);
    auto* flow = new kit::FlowLayout(buttons, 12, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    m_download =
        shell::account::primaryButton(QStringLiteral("Download PDF"), QStringLiteral("downloadInvoicePdf"), buttons);
    shell::account::setButtonIcon(m_download, QStringLiteral("download"));
    m_print = shell::account::outlineButton(QStringLiteral("Print invoice"), QStringLiteral("printInvoice"), buttons);
    shell::account::setButtonIcon(m_print, QStringLiteral("print"));
    flow->addWidget(m_download);
    flow->addWidget(m_print);
    column->addWidget(buttons);
    connect(m_download, &QPushButton::clicked, this, &IssuedInvoiceScreen::downloadPdf);
    connect(m_print, &QPushButton::clicked, this, &IssuedInvoiceScreen::printInvoice);

    // The reason field and its button share this parent so that refresh() can hide or show the
    // whole cancellation block in one call.
    m_cancellation = new QWidget(body);
    auto* cancellation = new QVBoxLayout(m_cancellation);
    cancellation->setContentsMargins(0, 24, 0, 0);
    cancellation->setSpacing(12);
    m_reasonEdit = new QLineEdit(m_cancellation);
    m_reasonEdit->setObjectName(QStringLiteral("cancellationReason"));
    m_reasonEdit->setAccessibleName(QStringLiteral("Cancellation reason"));
    cancellation->addWidget(new kit::LabeledField(QStringLiteral("Cancellation reason"), m_reasonEdit, m_cancellation));
    // Trimmed on each change, so a reason of spaces alone counts as empty in cancellationSteps.
    connect(m_reasonEdit, &QLineEdit::textChanged, this, [this](const QString& text) { m_reason = text.trimmed(); });
    m_cancel = shell::account::outlineButton(
        QStringLiteral("Issue cancellation invoice"), QStringLiteral("issueCancellation"), m_cancellation);
    cancellation->addWidget(m_cancel, 0, Qt::AlignLeft);
    connect(m_cancel, &QPushButton::clicked, this, &IssuedInvoiceScreen::submitInvoiceCancellation);
    // Enter in the field does not pass through the button, so the handler repeats the conditions a
    // click would meet: the button must be enabled and on screen.
    shell::account::onEnter(m_reasonEdit, [this] {
        if (m_cancel->isEnabled() && m_cancel->isVisible()) {
            submitInvoiceCancellation();
        }
    });
    column->addWidget(m_cancellation);
    column->addStretch(1);

    kit::KitPage::Options page;
    page.title = m_invoice.number;
    page.subtitle = issuedPageSubtitle(m_invoice);
    page.body = body;
    page.maxContentWidth = 920;
    page.key = QStringLiteral("issuedInvoice");
    m_page = new kit::KitPage(page, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    connect(m_page, &kit::PageFrame::closeRequested, this, &IssuedInvoiceScreen::closeRequested);
    // Has to come after the widgets are built, since refresh() uses the error note, the status
    // label, the buttons and the cancellation block without null checks.
    refresh();
}

IssuedInvoiceScreen::~IssuedInvoiceScreen() = default;

void IssuedInvoiceScreen::downloadPdf()
{
    if (m_working) {
        return;
    }
    runIssuedInvoiceAction([this] { return exportInvoicePdf(m_options.reports, m_invoice.draft, m_invoice); });
}

void IssuedInvoiceScreen::printInvoice()
{
    if (m_working) {
        return;
    }
    // Differs from downloadPdf only in the last argument, which asks exportInvoicePdf to print.
    runIssuedInvoiceAction([this] { return exportInvoicePdf(m_options.reports, m_invoice.draft, m_invoice, true); });
}

void IssuedInvoiceScreen::submitInvoiceCancellation()
{
    // Checked here as well as by hiding the block, because this method is public and can be called
    // without the button.
    if (m_working || m_invoice.isCancellation() || m_cancelled) {
        return;
    }
    runIssuedInvoiceAction([this] { return QFuture<void>(cancellationSteps()); });
}

// The action is taken by value so that the coroutine keeps its own copy while suspended; a
// reference could outlive the caller's temporary.
store::Task<void> IssuedInvoiceScreen::runIssuedInvoiceAction(std::function<QFuture<void>()> action)
{
    m_working = true;
    // An error from the previous action disappears as soon as the next one starts.
    m_error.reset();
    refresh();
    try {
        auto running = store::callCatching(action);
        co_await running;
    } catch (...) {
        m_error = store::userErrorMessage(std::current_exception());
    }
    // Reached after success and failure alike, because the catch above lets nothing through, so
    // the buttons come back in both cases.
    m_working = false;
    refresh();
}

store::Task<void> IssuedInvoiceScreen::cancellationSteps()
{
    // The exception ends in the catch of runIssuedInvoiceAction, so the sentence appears in the
    // error note and nothing has been sent yet.
    if (m_reason.isEmpty()) {
        throw core::StateError(QStringLiteral("Enter a cancellation reason."));
    }
    // A second attempt on the same page already holds the id and skips this step.
    if (m_requestId.isEmpty()) {
        // Kept with the invoice: a page opened again after a lost answer retries with the same id.
        auto kept = m_service.cancellationRequestId(m_invoice);
        m_requestId = co_await kept;
    }
    auto cancelling = m_service.cancelInvoice(m_invoice, m_requestId, m_reason);
    const IssuedInvoice cancellation = co_await cancelling;
    // Set as soon as the service has answered and before the new page opens. If opening that page
    // fails, the block stays hidden and submitInvoiceCancellation refuses a second cancellation.
    m_cancelled = true;
    refresh();
    // The page stays busy while the cancellation invoice is shown above it.
    auto shown = openIssuedInvoice(m_shell, m_options, m_service, cancellation, false);
    co_await shown;
}

void IssuedInvoiceScreen::refresh()
{
    showError(m_errorNote, m_error);
    m_status->setText(issuedPageStatus(m_invoice, m_cancelled));
    m_download->setEnabled(!m_working);
    m_print->setEnabled(!m_working);
    // Independent of m_working: the block stays visible while an action runs, and just its button
    // is disabled.
    m_cancellation->setVisible(!m_invoice.isCancellation() && !m_cancelled);
    m_cancel->setEnabled(!m_working);
}

} // namespace bv::finance::invoices
