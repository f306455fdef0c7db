#pragma once

// The last look before an invoice gets its permanent number: seller, buyer, lines, totals, dates,
// numbering and language. Only its primary button ("Issue invoice" or "Issue test invoice") answers
// yes; "Back", Escape and closing the window answer no. Object names: "invoiceReviewDialog",
// "reviewBack", "reviewIssue", "reviewTotal".

#include "finance/invoice_records.h"

#include <QDialog>
#include <QFuture>

namespace bv::finance::invoices {

class InvoiceReviewDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit InvoiceReviewDialog(const InvoiceDraft& draft, QWidget* parent = nullptr);

    // Opens the dialog window-modal over the parent's window without blocking the event loop;
    // completes with the answer once it has closed. The dialog deletes itself.
    static QFuture<bool> ask(QWidget* parent, const InvoiceDraft& draft);
};

} // namespace bv::finance::invoices
