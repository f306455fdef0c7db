/*
 * Registers factories with the workspace shell that build the finance widgets when their section
 * or route is opened. Missing hooks are filled in first, and the finished options then sit in one
 * shared, constant object that the section, payment and registration factories capture. Each
 * factory looks up the selected tournament when it runs, so installing needs no tournament and the
 * same registrations keep serving after the selection changes.
 */
#include "screens/finance/finance_screens.h"

#include "core/tournament.h"
#include "finance/entry_registrations.h"
#include "finance/finance_changes.h"
#include "platform/widget_file_dialogs.h"
#include "screens/finance/entry_fees_screen.h"
#include "screens/finance/expenses_screen.h"
#include "screens/finance/finance_section.h"
#include "screens/finance/payment_dialog.h"
#include "screens/finance/registration_panel.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "store/workspace_controller.h"

namespace bv::screens {

// Takes the options by value, so the caller's copy stays as given. An empty std::function tests as
// false, and that marks a hook as not set.
FinanceScreensOptions completeFinanceOptions(FinanceScreensOptions options)
{
    if (!options.newInvoice) {
        // The default ignores both ids: the pushed route names neither the tournament nor the
        // player.
        options.newInvoice = [](shell::ShellHost& shell, const QString&, const QString&) {
            return shell.pushRoute(QStringLiteral("/invoice/new"));
        };
    }
    if (!options.invoices) {
        options.invoices = [](shell::ShellHost& shell, const QString&) {
            return shell.pushRoute(QStringLiteral("/invoices"));
        };
    }
    if (!options.schedule) {
        options.schedule = [](shell::ShellHost& shell, const QString&) {
            return shell.pushRoute(QStringLiteral("/schedule"));
        };
    }
    if (!options.dialogs) {
        options.dialogs = [](QWidget* parent) -> std::shared_ptr<platform::FileDialogs> {
            return std::make_shared<platform::WidgetFileDialogs>(parent);
        };
    }
    return options;
}

void installFinanceScreens(shell::ShellScreens& screens, FinanceScreensOptions options)
{
    // The factories can run long after this call has returned, so they share ownership of the
    // options instead of referring to a local.
    auto shared = std::make_shared<const FinanceScreensOptions>(completeFinanceOptions(std::move(options)));
    screens.setSection(shell::SectionScreen::finance,
                       [shared](shell::ShellHost& shell, const shell::SectionContent&) -> QWidget* {
                           const core::Tournament* tournament = shell.controller().selectedTournament();
                           if (tournament == nullptr) {
                               return nullptr;
                           }
                           return new FinanceSection(shell, tournament->id, *shared);
                       });
    // The pages of the selected tournament that other screens open by route (the Players rows).
    const auto selectedId = [](shell::ShellHost& shell) {
        const core::Tournament* tournament = shell.controller().selectedTournament();
        // With nothing selected the id is empty and the page is still built, unlike the section
        // above, which returns null.
        return tournament ? tournament->id : QString();
    };
    screens.setPage(QStringLiteral("/payment/<id>"),
                    [shared, selectedId](shell::ShellHost& shell, const QString& path) -> QWidget* {
                        // The player id is the rest of the path: "/payment/" has 9 characters, so
                        // "/payment/abc" gives "abc".
                        return new PaymentDialog(
                            shell, selectedId(shell), path.mid(QStringLiteral("/payment/").size()), *shared);
                    });
    screens.setPage(QStringLiteral("/registration/*"),
                    [shared, selectedId](shell::ShellHost& shell, const QString& path) -> QWidget* {
                        return new RegistrationPanel(
                            shell, selectedId(shell), path.mid(QStringLiteral("/registration/").size()), *shared);
                    });
    screens.setPage(QStringLiteral("/fees"), [selectedId](shell::ShellHost& shell, const QString&) -> QWidget* {
        return new EntryFeesScreen(shell, selectedId(shell));
    });
    screens.setPage(QStringLiteral("/expenses"), [selectedId](shell::ShellHost& shell, const QString&) -> QWidget* {
        return new ExpensesScreen(shell, selectedId(shell));
    });
    screens.setPage(QStringLiteral("/expense"), [selectedId](shell::ShellHost& shell, const QString&) -> QWidget* {
        const core::Tournament* tournament = shell.controller().selectedTournament();
        // A demo tournament gets no dialog to record an expense, although its expenses page still
        // opens.
        if (tournament == nullptr || tournament->demo) {
            return nullptr;
        }
        store::WorkspaceController& controller = shell.controller();
        // The id is copied now, so the expense goes to the tournament the dialog was opened for,
        // even if the selection changes meanwhile. The controller is held by reference and must
        // outlive the dialog.
        return new TransactionDialog(shell,
                                     finance::feeCurrency(*tournament),
                                     true,
                                     [&controller, id = selectedId(shell)](const core::LedgerTransaction& expense) {
                                         return finance::queueExpense(controller, id, expense);
                                     });
    });
}

} // namespace bv::screens
