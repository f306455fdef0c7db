/*
 * Opens the invoice pages on the shell's page stack and hands back futures that complete when they
 * close. Each opener builds its page and gives it to push(), which wires the page's close request
 * and returns the shell's future; done() then drops the value where callers need only the moment
 * of closing. The billing profile alone keeps a result, telling a save from a plain close.
 */
#include "screens/invoices/invoice_pages.h"

#include "screens/invoices/billing_profile_page.h"
#include "screens/invoices/invoice_editor.h"
#include "screens/invoices/invoices_screen.h"
#include "screens/invoices/issued_invoice_screen.h"
#include "shell/shell_host.h"

#include <QPointer>

namespace bv::finance::invoices {
namespace {

// Pushes the page; its closeRequested closes it without a result.
template <typename Page>
QFuture<QVariant> push(shell::ShellHost& shell, const QString& path, Page* page)
{
    // The guard turns null if the page is deleted before the signal is handled. With
    // shell.widget() as context, the connection ends with that widget.
    QPointer<Page> guard(page);
    QObject::connect(page, &Page::closeRequested, shell.widget(), [&shell, guard] {
        if (guard) {
            shell.closePage(guard);
        }
    });
    return shell.pushPage(path, page);
}

QFuture<void> done(QFuture<QVariant> closed)
{
    // Taking the future instead of its value means a page closed without a result is no problem
    // here.
    return closed.then([](QFuture<QVariant>) {});
}

} // namespace

QString invoiceRoute(const QString& invoiceId)
{
    return QStringLiteral("/invoice/") + invoiceId;
}

QString invoiceDraftRoute(const QString& draftId)
{
    return QStringLiteral("/invoice/draft/") + draftId;
}

QFuture<void>
openInvoicesList(shell::ShellHost& shell, const InvoiceScreenOptions& options, const QString& tournamentId)
{
    return done(push(shell, QStringLiteral("/invoices"), new InvoicesScreen(shell, options, tournamentId)));
}

QFuture<void> openInvoiceEditor(shell::ShellHost& shell,
                                const InvoiceScreenOptions& options,
                                const QString& tournamentId,
                                const QString& playerId,
                                const std::optional<InvoiceDraft>& draft)
{
    const QString path = draft ? invoiceDraftRoute(draft->id) : QStringLiteral("/invoice/new");
    return done(push(shell, path, new InvoiceEditor(shell, options, tournamentId, playerId, draft)));
}

QFuture<void> openIssuedInvoice(shell::ShellHost& shell,
                                const InvoiceScreenOptions& options,
                                const InvoiceService& service,
                                const IssuedInvoice& invoice,
                                bool cancelled)
{
    return done(push(
        shell, invoiceRoute(invoice.draft.id), new IssuedInvoiceScreen(shell, options, service, invoice, cancelled)));
}

QFuture<bool> openBillingProfile(shell::ShellHost& shell)
{
    auto* page = new BillingProfilePage(shell.controller());
    QPointer<BillingProfilePage> guard(page);
    QObject::connect(page, &BillingProfilePage::saved, shell.widget(), [&shell, guard] {
        if (guard) {
            // Saving closes with true, while the closeRequested handler in push() closes without a
            // value.
            shell.closePage(guard, true);
        }
    });
    return push(shell, QStringLiteral("/profile/billing"), page).then([](QFuture<QVariant> closed) {
        // The count is tested first because result() needs a result to exist; a plain close
        // therefore reads as false.
        return closed.resultCount() > 0 && closed.result().toBool();
    });
}

} // namespace bv::finance::invoices
