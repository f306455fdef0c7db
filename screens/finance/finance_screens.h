#pragma once

// Plugs the finance screens into the workspace shell: the Finance section of the selected
// tournament and the pages it leads to (the payment page "/payment/<player id>", the registration
// panel "/registration/<player id>", the entry fees "/fees", the expenses "/expenses" with the
// transaction dialog). The pages of other screens that the finance pages open (the invoice editor
// and list, the round schedule) come in as hooks, so those screens plug in without the finance
// screens knowing them.

#include <QFuture>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

namespace bv::platform {
class FileDialogs;
}

namespace bv::shell {
class ShellHost;
class ShellScreens;
} // namespace bv::shell

namespace bv::screens {

struct FinanceScreensOptions
{
    // Opens a new invoice of the tournament for the entrant with that library id; completes when it
    // closes. By default the route "/invoice/new".
    std::function<QFuture<QVariant>(shell::ShellHost& shell, const QString& tournamentId, const QString& playerId)>
        newInvoice;
    // Opens the tournament's invoices; by default the route "/invoices".
    std::function<QFuture<QVariant>(shell::ShellHost& shell, const QString& tournamentId)> invoices;
    // Opens the tournament's round schedule; completes when it closes. By default "/schedule".
    std::function<QFuture<QVariant>(shell::ShellHost& shell, const QString& tournamentId)> schedule;
    // The save dialog of the CSV files, shown over the widget; by default the desktop's.
    std::function<std::shared_ptr<platform::FileDialogs>(QWidget* parent)> dialogs;
};

// The options with every hook set: the given ones, and the defaults above for the others.
FinanceScreensOptions completeFinanceOptions(FinanceScreensOptions options);

void installFinanceScreens(shell::ShellScreens& screens, FinanceScreensOptions options = {});

} // namespace bv::screens
