#pragma once

// The printable invoice: an A4 document of a draft not yet issued, of an issued invoice or of a
// cancellation invoice, in English or with bilingual Hungarian / English labels, laid out by the
// reports' layout engine with the report fonts and saved or printed through the report actions.
// Amounts of a cancellation invoice are printed negated, though its lines hold positive ones.

#include "finance/invoice_records.h"
#include "reports/layout/page_format.h"
#include "reports/layout/report_layout.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

namespace bv::reports {
struct ReportServices;
}

namespace bv::finance::invoices {

enum class InvoiceDocumentKind
{
    draft,        // no issued invoice
    invoice,      // issued
    cancellation, // issued, naming the invoice it cancels
};
InvoiceDocumentKind invoiceDocumentKind(const std::optional<IssuedInvoice>& issued);

// "<Hungarian> / <English>" when bilingual, else the English text alone.
QString bilingualLabel(const QString& hungarian, const QString& english, bool bilingual);
// The money text of cents times the sign with the currency: -1250 cents in EUR read "-12.50 EUR".
QString formatInvoiceAmount(qint64 cents, int sign, const QString& currency);
// The rate as its number text and "%": 27 gives "27%", 5.5 gives "5.5%".
QString invoiceRateText(double vatRate);

// An invoice number made safe as a file and print-job name: path separators, the characters that
// Windows refuses in names and control characters are removed, and the rest trimmed.
QString fileSafeInvoiceNumber(const QString& number);
// "<number>.pdf" for an issued invoice (the number made safe; "invoice.pdf" when nothing of it
// remains), "invoice-draft.pdf" for a draft document.
QString invoicePdfFileName(const std::optional<IssuedInvoice>& issued);
// A4 portrait with margins of 36 points on every side.
reports::layout::PageFormat invoicePageFormat();

// The document laid out. Checks the draft first (validateInvoiceDraft) and throws its
// core::FormatError before anything is laid out. Runs on any thread.
std::shared_ptr<const reports::layout::ReportLayout> layoutInvoicePdf(const InvoiceDraft& draft,
                                                                      const std::optional<IssuedInvoice>& issued,
                                                                      const reports::layout::ReportFonts& fonts);
// Its PDF bytes, with the title (the number, or "Invoice draft") and the author (the seller's name).
QByteArray buildInvoicePdf(const InvoiceDraft& draft,
                           const std::optional<IssuedInvoice>& issued,
                           const reports::layout::ReportFonts& fonts);

// Saves the document through the save dialog under invoicePdfFileName, or with print sends it to
// the printing service as a job of that name (the dialog opens on A4 with 2 cm margins; the document
// is the same whatever paper is chosen). Fails with the draft check's sentence before any dialog
// opens, and with the font, printing and writing failures; a cancelled dialog completes quietly.
QFuture<void> exportInvoicePdf(const reports::ReportServices& services,
                               const InvoiceDraft& draft,
                               const std::optional<IssuedInvoice>& issued = std::nullopt,
                               bool print = false);

} // namespace bv::finance::invoices
