#pragma once

// The pages of the invoices and how they are opened: each opener pushes its page on the shell's page
// stack under its route and completes when the page has closed.
//
//     "/invoices"               the invoices list of a tournament
//     "/invoice/new"            the editor of a new invoice for one entrant
//     "/invoice/draft/<id>"     the editor continuing a stored draft
//     "/invoice/<id>"           an issued invoice (or cancellation invoice)
//     "/profile/billing"        the billing profile

#include "finance/invoice_records.h"
#include "finance/invoices/invoice_service.h"
#include "reports/report_actions.h"

#include <QDate>
#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace bv::shell {
class ShellHost;
}

namespace bv::finance::invoices {

// What the invoice pages take from the application besides the shell.
struct InvoiceScreenOptions
{
    // The assets (the report fonts), the save dialog and the printing service of the PDFs.
    reports::ReportServices reports;
    // Today's local date (test seam; none: the system's).
    std::function<QDate()> today;
};

QString invoiceRoute(const QString& invoiceId);
QString invoiceDraftRoute(const QString& draftId);

QFuture<void>
openInvoicesList(shell::ShellHost& shell, const InvoiceScreenOptions& options, const QString& tournamentId);
// A new invoice (no draft) or a stored draft continued.
QFuture<void> openInvoiceEditor(shell::ShellHost& shell,
                                const InvoiceScreenOptions& options,
                                const QString& tournamentId,
                                const QString& playerId,
                                const std::optional<InvoiceDraft>& draft = std::nullopt);
QFuture<void> openIssuedInvoice(shell::ShellHost& shell,
                                const InvoiceScreenOptions& options,
                                const InvoiceService& service,
                                const IssuedInvoice& invoice,
                                bool cancelled);
// Completes with true once a profile was saved.
QFuture<bool> openBillingProfile(shell::ShellHost& shell);

} // namespace bv::finance::invoices
