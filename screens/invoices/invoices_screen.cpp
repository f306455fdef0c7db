/*
 * Shows one tournament's invoice drafts and issued invoices, and opens the player dialog, the
 * editor or an issued invoice from them. Loading and opening run as coroutines. reloadSteps()
 * fills the two models and the error, unreadable and loading state, and refresh() then derives
 * texts, visibility and enabled buttons from that state. Once an opened editor or invoice is done,
 * the lists are loaded again, so changes made there reach this page through the store and not
 * directly.
 */
#include "screens/invoices/invoices_screen.h"

#include "screens/invoices/choose_player_dialog.h"
#include "screens/invoices/invoice_list_state.h"
#include "screens/invoices/invoice_rows.h"
#include "screens/invoices/invoice_widgets.h"
#include "shell/account/form_widgets.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/shell_host.h"
#include "shell/theme/workspace_theme.h"
#include "store/account_session.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::finance::invoices {

InvoicesScreen::InvoicesScreen(shell::ShellHost& shell,
                               InvoiceScreenOptions options,
                               QString tournamentId,
                               QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_options(std::move(options))
    , m_service(shell.controller().session())
    , m_tournamentId(std::move(tournamentId))
    , m_draftModel(new DraftListModel(this))
    , m_issuedModel(new IssuedListModel(this))
{
    setObjectName(QStringLiteral("invoicesPage"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_errorNote = new kit::ErrorNote(QString(), body);
    m_errorNote->setObjectName(QStringLiteral("invoicesError"));
    column->addWidget(m_errorNote);
    m_unreadableNote = new kit::InfoNote(QString(), body);
    m_unreadableNote->setObjectName(QStringLiteral("invoicesUnreadable"));
    column->addWidget(m_unreadableNote);
    column->addSpacing(4);

    auto* countsRow = new QHBoxLayout;
    countsRow->setSpacing(12);
    m_counts = styledText(QString(), theme::TextRole::bodySmall, body, true);
    m_counts->setObjectName(QStringLiteral("invoiceCounts"));
    countsRow->addWidget(m_counts, 1);
    m_refresh = shell::account::outlineButton(QStringLiteral("Refresh"), QStringLiteral("refreshInvoices"), body);
    shell::account::setButtonIcon(m_refresh, QStringLiteral("refresh"));
    // True is passed on to loadIssuedInvoices() as its refresh argument; the other reloads leave
    // it at the default.
    connect(m_refresh, &QPushButton::clicked, this, [this] { reloadInvoices(true); });
    countsRow->addWidget(m_refresh);
    column->addLayout(countsRow);
    column->addSpacing(8);
    m_progress = busyBar(QStringLiteral("Loading invoices"), body);
    m_progress->setObjectName(QStringLiteral("invoicesProgress"));
    column->addWidget(m_progress);

    m_hint = styledText(QStringLiteral("Create an invoice, choose a player, then check the billing details. Drafts are "
                                       "saved on this device."),
                        theme::TextRole::bodyMedium,
                        body,
                        true);
    m_hint->setObjectName(QStringLiteral("invoicesHint"));
    m_hint->setContentsMargins(0, 24, 0, 24);
    column->addWidget(m_hint);

    m_draftsHeading = shell::account::headingText(QStringLiteral("Drafts"), body);
    m_draftsHeading->setObjectName(QStringLiteral("draftsHeading"));
    column->addWidget(m_draftsHeading);
    m_draftsView = new FittedListView(body);
    m_draftsView->setObjectName(QStringLiteral("draftsList"));
    m_draftsView->setAccessibleName(QStringLiteral("Drafts"));
    m_draftsView->setModel(m_draftModel);
    column->addWidget(m_draftsView);
    connect(m_draftsView, &FittedListView::rowOpened, this, [this](const QModelIndex& index) {
        // An invalid index has row -1, which must not be used to subscript the list. A valid row
        // is used directly as the position in drafts(), so the model has to keep its rows in that
        // order.
        if (index.isValid()) {
            openInvoiceDraft(m_draftModel->drafts()[index.row()]);
        }
    });

    // Heading and list share one widget, so hiding it also removes the 20 pixels of space above
    // them.
    m_issuedBlock = new QWidget(body);
    auto* issued = new QVBoxLayout(m_issuedBlock);
    issued->setContentsMargins(0, 20, 0, 0);
    issued->setSpacing(0);
    QLabel* issuedHeading = shell::account::headingText(QStringLiteral("Issued invoices"), m_issuedBlock);
    issuedHeading->setObjectName(QStringLiteral("issuedHeading"));
    issued->addWidget(issuedHeading);
    m_issuedView = new FittedListView(m_issuedBlock);
    m_issuedView->setObjectName(QStringLiteral("issuedList"));
    m_issuedView->setAccessibleName(QStringLiteral("Issued invoices"));
    m_issuedView->setModel(m_issuedModel);
    issued->addWidget(m_issuedView);
    connect(m_issuedView, &FittedListView::rowOpened, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            // Whether the invoice is cancelled is asked of the model by row and handed over beside
            // the invoice.
            openIssuedInvoice(m_issuedModel->invoices()[index.row()], m_issuedModel->isCancelled(index.row()));
        }
    });
    column->addWidget(m_issuedBlock);
    column->addStretch(1);

    m_create = shell::account::primaryButton(QStringLiteral("Create invoice"), QStringLiteral("createInvoice"));
    shell::account::setButtonIcon(m_create, QStringLiteral("add"));
    connect(m_create, &QPushButton::clicked, this, &InvoicesScreen::startNewInvoice);

    kit::KitPage::Options page;
    page.title = QStringLiteral("Invoices");
    page.body = body;
    page.primaryAction = m_create;
    page.maxContentWidth = 920;
    page.key = QStringLiteral("invoices");
    m_page = new kit::KitPage(page, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    connect(m_page, &kit::PageFrame::closeRequested, this, &InvoicesScreen::closeRequested);
    // "Refresh" follows the session: it needs a signed-in account.
    connect(&m_service.session(), &store::AccountSession::changed, this, &InvoicesScreen::refresh);
    // These calls come last because refresh() touches the notes, buttons, lists and models created
    // above, and reloadSteps() calls it before its first wait.
    refresh();
    reloadInvoices();
}

InvoicesScreen::~InvoicesScreen() = default;

const QList<InvoiceDraft>& InvoicesScreen::drafts() const
{
    return m_draftModel->drafts();
}

const QList<IssuedInvoice>& InvoicesScreen::issued() const
{
    return m_issuedModel->invoices();
}

// The returned task is not kept: nothing here waits for the load, and its outcome appears through
// refresh(). The parameter hides the method of the same name within this body.
void InvoicesScreen::reloadInvoices(bool refresh)
{
    reloadSteps(refresh);
}

store::Task<void> InvoicesScreen::reloadSteps(bool refreshFromService)
{
    // Each load takes a number, and only the newest may change the page. If load 4 is still
    // waiting when a closed editor starts load 5, m_load is 5, so load 4 drops its result or error
    // and leaves the progress bar to load 5.
    const quint64 load = ++m_load;
    m_loading = true;
    refresh();
    try {
        auto issuedRead = m_service.loadIssuedInvoices(m_tournamentId, refreshFromService);
        const StoredIssuedInvoices issued = co_await issuedRead;
        auto draftsRead = m_service.loadDrafts(m_tournamentId);
        const StoredDrafts drafts = co_await draftsRead;
        // Nothing is stored until both reads have succeeded, so a failed draft read does not leave
        // new issued invoices beside old drafts.
        if (load == m_load) {
            m_issuedModel->setInvoices(issued.items);
            m_draftModel->setDrafts(drafts.items);
            m_unreadable = issued.unreadable + drafts.unreadable;
            // Cleared only on success: an earlier error stays on the page while a new load runs.
            m_error.reset();
        }
    } catch (...) {
        // The lists keep what they showed.
        if (load == m_load) {
            m_error = store::userErrorMessage(std::current_exception());
        }
    }
    if (load == m_load) {
        m_loading = false;
        refresh();
    }
}

void InvoicesScreen::startNewInvoice()
{
    // The button is disabled during a load too; this check also covers a call that does not come
    // from the button.
    if (m_loading) {
        return;
    }
    newInvoiceSteps();
}

store::Task<void> InvoicesScreen::newInvoiceSteps()
{
    // A copy, so the list does not depend on the controller's tournaments while the dialog is
    // open. It stays empty when no tournament has this id, and the dialog is still asked.
    QList<core::TournamentPlayer> players;
    for (const core::Tournament& tournament : m_shell.controller().tournaments()) {
        if (tournament.id == m_tournamentId) {
            players = tournament.players;
        }
    }
    auto asked = ChoosePlayerDialog::ask(this, players);
    const std::optional<core::TournamentPlayer> player = co_await asked;
    // No choice ends here, with no editor opened and no reload.
    if (!player) {
        co_return;
    }
    auto edited = openInvoiceEditor(m_shell, m_options, m_tournamentId, player->directoryId);
    // The future carries no result, so the lists are read again whether or not the editor saved
    // something.
    co_await edited;
    reloadInvoices();
}

// Takes the future by value: the coroutine's frame then holds its own copy, which outlives the
// caller's temporary during the wait.
store::Task<void> InvoicesScreen::reloadAfter(QFuture<void> closed)
{
    co_await closed;
    reloadInvoices();
}

void InvoicesScreen::openInvoiceDraft(const InvoiceDraft& draft)
{
    // Passing the draft makes the editor start from it; newInvoiceSteps() gives only the player's
    // id.
    reloadAfter(openInvoiceEditor(m_shell, m_options, m_tournamentId, draft.playerId, draft));
}

void InvoicesScreen::openIssuedInvoice(const IssuedInvoice& invoice, bool cancelled)
{
    // The namespace is spelled out because this method hides the free function of the same name.
    reloadAfter(invoices::openIssuedInvoice(m_shell, m_options, m_service, invoice, cancelled));
}

// Sets each part from the current state alone, so it can be called repeatedly. The counts come
// from the models, which must be filled first. With 0 drafts and 3 issued invoices, the hint and
// the drafts part are hidden and the issued block is shown.
void InvoicesScreen::refresh()
{
    showError(m_errorNote, m_error);
    const QString unreadable = unreadableInvoicesNote(m_unreadable);
    m_unreadableNote->setText(unreadable);
    m_unreadableNote->setVisible(!unreadable.isEmpty());
    const qsizetype drafts = m_draftModel->rowCount();
    const qsizetype issued = m_issuedModel->rowCount();
    m_counts->setText(invoiceCountsText(drafts, issued));
    m_refresh->setEnabled(!m_loading && m_service.isSignedIn());
    // Creating an invoice needs no sign-in, only that no load is running.
    m_create->setEnabled(!m_loading);
    m_progress->setVisible(m_loading);
    // Waits for the load to end, so that empty models during the first load do not pass for having
    // no invoices.
    m_hint->setVisible(drafts == 0 && issued == 0 && !m_loading);
    m_draftsHeading->setVisible(drafts > 0);
    m_draftsView->setVisible(drafts > 0);
    m_issuedBlock->setVisible(issued > 0);
}

} // namespace bv::finance::invoices
