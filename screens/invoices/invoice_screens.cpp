/*
 * Connects the invoice pages to the shell's routes and the account page's card slot. The shell
 * calls a stored lambda to build a page; the page asks to be closed through a signal, and the
 * connection made here hands that request to the shell. The options travel as a copy inside the
 * "/invoices" lambda.
 */
#include "screens/invoices/invoice_screens.h"

#include "screens/invoices/billing_details_card.h"
#include "screens/invoices/billing_profile_page.h"
#include "screens/invoices/invoices_screen.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "store/workspace_controller.h"

#include <QPointer>

namespace bv::finance::invoices {
namespace {

template <typename Page>
Page* closable(shell::ShellHost& shell, Page* page)
{
    // With the shell's widget as context the connection ends when either side is destroyed, and
    // the guard reads null once the page is gone.
    QPointer<Page> guard(page);
    QObject::connect(page, &Page::closeRequested, shell.widget(), [&shell, guard] {
        if (guard) {
            shell.closePage(guard);
        }
    });
    return page;
}

} // namespace

void installInvoiceScreens(shell::ShellScreens& screens, InvoiceScreenOptions options)
{
    screens.setPage(QStringLiteral("/invoices"), [options](shell::ShellHost& shell, const QString&) -> QWidget* {
        const core::Tournament* selected = shell.controller().selectedTournament();
        if (selected == nullptr) {
            kit::KitPage::Options page;
            page.title = QStringLiteral("Invoices");
            page.body = new kit::EmptyState(QStringLiteral("receipt_long"),
                                            QStringLiteral("Choose a tournament to see its invoices."));
            page.key = QStringLiteral("invoices");
            return new kit::KitPage(page);
        }
        return closable(shell, new InvoicesScreen(shell, options, selected->id));
    });
    screens.accountCard = [](shell::ShellHost& shell, shell::account::AccountPageState& state) -> QWidget* {
        return new BillingDetailsCard(shell, state);
    };
    screens.setPage(QStringLiteral("/profile/billing"), [](shell::ShellHost& shell, const QString&) -> QWidget* {
        auto* page = closable(shell, new BillingProfilePage(shell.controller()));
        // This page has two ways out: closeRequested closes it plainly, through closable, while
        // saved passes true to closePage as well.
        QPointer<BillingProfilePage> guard(page);
        QObject::connect(page, &BillingProfilePage::saved, shell.widget(), [&shell, guard] {
            if (guard) {
                shell.closePage(guard, true);
            }
        });
        return page;
    });
}

} // namespace bv::finance::invoices
