#pragma once

// The page of one issued invoice or cancellation invoice ("/invoice/<id>"): the buyer, the amount
// (negated on a cancellation invoice), the status, its PDF saved or printed, and, for an invoice that
// is neither a cancellation nor cancelled, the cancellation with a reason. The cancellation's
// request id is the one kept with the invoice until the service confirms it, so a cancellation
// retried after a failure, from this page or from the page opened again, sends the same id.
// Object names: "issuedInvoicePage", "issuedInvoiceError", "issuedInvoiceBuyer",
// "issuedInvoiceAddress", "issuedInvoiceAmount", "issuedInvoiceStatus", "downloadInvoicePdf",
// "printInvoice", "cancellationReason", "issueCancellation".

#include "finance/invoice_records.h"
#include "finance/invoices/invoice_service.h"
#include "screens/invoices/invoice_pages.h"
#include "store/task.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace bv::kit {
class ErrorNote;
class KitPage;
class LabeledField;
} // namespace bv::kit

namespace bv::finance::invoices {

class IssuedInvoiceScreen final : public QWidget
{
    Q_OBJECT

public:
    IssuedInvoiceScreen(shell::ShellHost& shell,
                        InvoiceScreenOptions options,
                        InvoiceService service,
                        IssuedInvoice invoice,
                        bool cancelled,
                        QWidget* parent = nullptr);
    ~IssuedInvoiceScreen() override;

    const IssuedInvoice& invoice() const { return m_invoice; }
    bool isCancelled() const { return m_cancelled; }
    bool isWorking() const { return m_working; }
    const std::optional<QString>& error() const { return m_error; }
    // The cancellation's request id; empty until the first attempt.
    const QString& requestId() const { return m_requestId; }

    void downloadPdf();
    void printInvoice();
    // Issues the cancellation invoice with the typed reason and opens it.
    void submitInvoiceCancellation();

signals:
    void closeRequested();

private:
    // Runs one action of the page: working for its whole length, its failure shown above.
    store::Task<void> runIssuedInvoiceAction(std::function<QFuture<void>()> action);
    store::Task<void> cancellationSteps();
    void refresh();

    shell::ShellHost& m_shell;
    InvoiceScreenOptions m_options;
    InvoiceService m_service;
    IssuedInvoice m_invoice;
    bool m_cancelled;
    bool m_working = false;
    std::optional<QString> m_error;
    QString m_requestId;
    QString m_reason;

    kit::KitPage* m_page = nullptr;
    kit::ErrorNote* m_errorNote = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_download = nullptr;
    QPushButton* m_print = nullptr;
    QWidget* m_cancellation = nullptr;
    QLineEdit* m_reasonEdit = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace bv::finance::invoices
