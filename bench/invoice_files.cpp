// Not a benchmark: writes invoice PDFs (an English draft, a Hungarian invoice, a test invoice, a
// cancellation and a draft of 100 lines) into a folder, to look at with pdftoppm.
// Usage: bench_invoice_files <assets folder> <out folder>
#include "finance/invoices/invoice_pdf.h"
#include "finance/invoices/testing/invoice_fixtures.h"
#include "reports/report_assets.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Set by a file that could not be written: the program then fails, so a missing file is not taken
// for one that was made.
bool g_writeFailed = false;

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        g_writeFailed = true;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_invoice_files <assets> <out>\n");
        return 2;
    }
    using namespace bv::finance::invoices;
    using namespace bv::finance::invoices::testing;
    const QDir out(args[2]);
    QDir().mkpath(out.path());
    const bv::reports::layout::ReportFonts fonts = bv::reports::loadReportFonts(args[1]);

    bv::finance::InvoiceDraft d = draft();
    d.lines.append(line(QStringLiteral("Rating fee"), 1000, 1, 5));
    d.lines.append(line(QString::fromUtf8("Klubtagság · éves díj"), 500, 2, -1, QStringLiteral("AAM")));
    d.note = QStringLiteral("Thank you for playing. Please quote the invoice number with your transfer.");
    write(out.filePath(QStringLiteral("draft-en.pdf")), buildInvoicePdf(d, std::nullopt, fonts));

    bv::finance::InvoiceDraft hu = d;
    hu.language = QStringLiteral("hu");
    const bv::finance::IssuedInvoice invoice = issued(hu, QStringLiteral("INV-2025-0042"));
    write(out.filePath(QStringLiteral("invoice-hu.pdf")), buildInvoicePdf(invoice.draft, invoice, fonts));
    bv::finance::IssuedInvoice test = invoice;
    test.draft.test = true;
    write(out.filePath(QStringLiteral("test-invoice-hu.pdf")), buildInvoicePdf(test.draft, test, fonts));
    const bv::finance::IssuedInvoice cancellation = cancellationOf(invoice, 90, QStringLiteral("INV-2025-0043"));
    write(out.filePath(QStringLiteral("cancellation-hu.pdf")),
          buildInvoicePdf(cancellation.draft, cancellation, fonts));

    bv::finance::InvoiceDraft longDraft = draft();
    longDraft.lines.clear();
    for (int i = 1; i <= 100; ++i) {
        longDraft.lines.append(line(
            QStringLiteral("Entry fee · Junior section, board %1").arg(i), 1270 + i, 1 + i % 3, i % 4 == 0 ? 5.5 : 27));
    }
    write(out.filePath(QStringLiteral("draft-100-lines.pdf")), buildInvoicePdf(longDraft, std::nullopt, fonts));
    return g_writeFailed ? 1 : 0;
}
