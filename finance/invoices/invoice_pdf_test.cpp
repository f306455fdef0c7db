// The invoice PDF as poppler-utils read it, and its saving and printing through the seams.
#include "finance/invoices/invoice_pdf.h"

#include "core/errors.h"
#include "finance/invoices/testing/invoice_fixtures.h"
#include "platform/fake/fake_file_dialogs.h"
#include "platform/fake/fake_printing.h"
#include "reports/layout/pdf_output.h"
#include "reports/layout/testing/pdf_tools.h"
#include "reports/report_actions.h"
#include "reports/report_assets.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::finance::invoices {
namespace {

using namespace testing;
using namespace bv::reports::testing;

const reports::layout::ReportFonts& fonts()
{
    // Loaded at the first call and then shared by the tests of this process, so the returned
    // reference stays valid. BV_ASSETS_DIR must be a string literal defined by the build, since
    // QStringLiteral takes nothing else.
    static const reports::layout::ReportFonts loaded = reports::loadReportFonts(QStringLiteral(BV_ASSETS_DIR));
    return loaded;
}

// The text of the PDF with runs of blanks made one, so that table columns read as words apart, and
// page numbers as "2 / 3" (the extraction drops the narrow blanks around the slash).
QString textOf(const QByteArray& pdf, int page = 0)
{
    // Blanks are merged before the slash pattern runs, which is why that pattern allows for one
    // blank at most on each side. Line breaks are left alone, so a text expected across a break
    // must have them replaced by the caller.
    return pdfText(pdf, page)
        .replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "))
        .replace(QRegularExpression(QStringLiteral("(\\d) ?/ ?(\\d)")), QStringLiteral("\\1 / \\2"));
}

InvoiceDraft hungarian(InvoiceDraft d)
{
    // The parameter is a copy: a test can go on using its own English draft after asking for the
    // Hungarian one. The language "hu" is what switches the labels to bilingual.
    d.language = QStringLiteral("hu");
    return d;
}

TEST(InvoicePdf, aDraftSaysEverywhereThatItIsNoInvoice)
{
    InvoiceDraft d = draft();
    // The two banners exclude each other: with no issued invoice the draft banner wins, and the
    // TEST banner checked below must be absent.
    d.test = true; // a draft marked test still shows the draft banner
    const QByteArray pdf = buildInvoicePdf(d, std::nullopt, fonts());
    const QString text = textOf(pdf);
    for (const char* expected : {"INVOICE DRAFT",
                                 "No invoice number",
                                 "DRAFT – NOT AN INVOICE",
                                 "Issue date",
                                 "—",
                                 "Supply date",
                                 "2025-05-01",
                                 "Due date",
                                 "2025-05-15",
                                 "Payment method",
                                 "Bank transfer",
                                 "DRAFT",
                                 "1 / 1",
                                 "Issuing an invoice does not record payment."}) {
        // The expected texts hold dashes beyond ASCII, so they are read as UTF-8. The em dash
        // stands in place of the issue date; the banner uses an en dash and cannot satisfy that
        // check.
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("TEST – NOT VALID")));
    const QMap<QString, QString> info = pdfInfo(pdf);
    EXPECT_EQ(info.value(QStringLiteral("Title")), QStringLiteral("Invoice draft"));
    EXPECT_EQ(info.value(QStringLiteral("Author")), seller().name);
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).contains(QStringLiteral("(A4)")))
        << info.value(QStringLiteral("Page size")).toStdString();
    // 210 × 297 mm exactly, not the whole points 595 × 842.
    EXPECT_NEAR(pdfPageSize(pdf).width(), 595.276, 0.01);
    // 297 mm at 72 points per 25.4 mm make 841.89. The tolerance of 0.01 is narrow enough to
    // refuse a height rounded to 842.
    EXPECT_NEAR(pdfPageSize(pdf).height(), 841.89, 0.01);
    for (const QString& font : pdfFonts(pdf)) {
        // A fallback font for a missing glyph, or a font only referred to and not embedded, would
        // fail here.
        EXPECT_TRUE(font.startsWith(QStringLiteral("Manrope")) && font.endsWith(QStringLiteral(" emb")))
            << font.toStdString();
    }
    EXPECT_EQ(invoicePdfFileName(std::nullopt), QStringLiteral("invoice-draft.pdf"));
}

TEST(InvoicePdf, anIssuedHungarianInvoiceCarriesBilingualLabelsAndAccentedNames)
{
    // The language is set before the fixture issues the draft, so the draft inside the invoice
    // carries it. The document is built from that inner draft together with the invoice.
    const IssuedInvoice invoice = issued(hungarian(draft()), QStringLiteral("INV-2025-0042"));
    const QByteArray pdf = buildInvoicePdf(invoice.draft, invoice, fonts());
    const QString text = textOf(pdf);
    for (const char* expected :
         {"SZÁMLA / INVOICE",
          "INV-2025-0042",
          "Eladó / Seller",
          "Vevő / Buyer",
          "Szőke Bűn Sakkegyesület",
          "1011 Budapest",
          "Fő utca 12.",
          "Adóazonosító / Tax ID: 18123456-1-41",
          "Bankszámla / Bank: HU42",
          "Erdős Pál",
          "Kelte / Issue date",
          "Teljesítés / Supply date",
          "Fizetési határidő / Due date",
          "Fizetési mód / Payment method",
          "Átutalás / Bank transfer",
          "Megnevezés / Item",
          "Nettó egységár",
          "Adó összesítő / Tax summary",
          "Összesen / Total: 38.10 EUR",
          "A számla kiállítása nem igazolja a befizetést. / Issuing an invoice does not record payment.",
          "INV-2025-0042 1 / 1"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("DRAFT")));
    EXPECT_FALSE(text.contains(QStringLiteral("TESZT")));
    EXPECT_EQ(pdfInfo(pdf).value(QStringLiteral("Title")), QStringLiteral("INV-2025-0042"));
    EXPECT_EQ(invoicePdfFileName(invoice), QStringLiteral("INV-2025-0042.pdf"));

    // A copy, changed in its draft only. The same draft is passed as both the first argument and
    // the issued record's part, so the two never disagree.
    IssuedInvoice test = invoice;
    test.draft.test = true;
    // The long bilingual banner takes two lines.
    const QString testText =
        textOf(buildInvoicePdf(test.draft, test, fonts())).replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_TRUE(
        testText.contains(QString::fromUtf8("TESZT – ADÓÜGYI ELSZÁMOLÁSRA NEM ALKALMAS / TEST – NOT VALID FOR TAX OR")))
        << testText.toStdString();
    // Only the language changes between the two builds, so the Hungarian half of the banner must
    // vanish with it. The English banner is looked for without joining lines.
    test.draft.language = QStringLiteral("en");
    const QString english = textOf(buildInvoicePdf(test.draft, test, fonts()));
    EXPECT_TRUE(english.contains(QString::fromUtf8("TEST – NOT VALID FOR TAX OR PAYMENT")));
    EXPECT_FALSE(english.contains(QString::fromUtf8("TESZT")));
}

TEST(InvoicePdf, linesTaxSummaryAndTotalsFollowTheExactNetOfEachLine)
{
    InvoiceDraft d = draft();
    // Prices are gross unit prices in cents, followed by quantity and rate. A rate of -1 marks an
    // exempt line and comes with its reason; it is printed as a word, not as a percentage.
    d.lines = {line(QStringLiteral("Entry fee"), 1270, 3, 27),
               line(QStringLiteral("Rating fee"), 1000, 1, 5),
               line(QStringLiteral("Membership"), 500, 2, -1, QStringLiteral("Exempt club membership")),
               line(QStringLiteral("Lunch"), 1000, 1, 27.0),
               line(QStringLiteral("Locker"), 300, 1, -1, QStringLiteral("Exempt club membership"))};
    const QString text = textOf(buildInvoicePdf(d, std::nullopt, fonts()));
    // 3 × 12.70 at 27 %: net unit 10.00, net 30.00, tax 8.10, gross 38.10.
    EXPECT_TRUE(text.contains(QStringLiteral("Entry fee 3 10.00 EUR 27% 30.00 EUR 8.10 EUR 38.10 EUR")))
        << text.toStdString();
    // 10.00 at 5 %: net 9.52 (rounded half up), tax 0.48.
    EXPECT_TRUE(text.contains(QStringLiteral("Rating fee 1 9.52 EUR 5% 9.52 EUR 0.48 EUR 10.00 EUR")));
    EXPECT_TRUE(text.contains(QStringLiteral("Membership 2 5.00 EUR Exempt 10.00 EUR 0.00 EUR 10.00 EUR")));
    // Summary rows in the order the rates first appear; 27 and 27.0 are one row.
    const qsizetype rate27 = text.indexOf(QStringLiteral("27% 37.87 EUR 10.23 EUR"));
    // The search starts after the 27% summary row because the Rating fee row above it also holds
    // "5% 9.52 EUR 0.48 EUR". From the start of the text, that item row would be found instead.
    const qsizetype rate5 = text.indexOf(QStringLiteral("5% 9.52 EUR 0.48 EUR"), rate27);
    const qsizetype exempt = text.indexOf(QStringLiteral("Exempt 13.00 EUR 0.00 EUR"), rate5);
    EXPECT_GT(rate27, 0) << text.toStdString();
    EXPECT_GT(rate5, rate27);
    EXPECT_GT(exempt, rate5);
    // The totals add the rounded lines. Lunch, 10.00 gross at 27%, is 7.87 net and 2.13 tax, so
    // the 27% row is 30.00 + 7.87 = 37.87. Net is 37.87 + 9.52 + 13.00 = 60.39, tax is 10.23 +
    // 0.48 = 10.71, and both make the gross 71.10.
    EXPECT_TRUE(text.contains(QStringLiteral("Net: 60.39 EUR")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tax: 10.71 EUR")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total: 71.10 EUR")));
    // One exemption line for two lines of the same reason.
    EXPECT_EQ(text.count(QStringLiteral("Exemption: Exempt club membership")), 1);

    const QString bilingual = textOf(buildInvoicePdf(hungarian(d), std::nullopt, fonts()));
    // The narrow table cell has the Hungarian word alone, while the summary row has both
    // languages.
    EXPECT_TRUE(bilingual.contains(QStringLiteral("Membership 2 5.00 EUR Mentes 10.00 EUR")));
    EXPECT_TRUE(bilingual.contains(QStringLiteral("Mentes / Exempt 13.00 EUR 0.00 EUR")));
    EXPECT_TRUE(bilingual.contains(QString::fromUtf8("Mentesség jogcíme / Exemption: Exempt club membership")));
}

TEST(InvoicePdf, aCancellationNamesTheOriginalAndPrintsEveryAmountNegated)
{
    InvoiceDraft d = hungarian(draft());
    // The exempt line makes the test cover a zero tax under the negative sign, which must read
    // "0.00" and not "-0.00".
    d.lines.append(line(QStringLiteral("Locker"), 300, 1, -1, QStringLiteral("AAM")));
    const IssuedInvoice original = issued(d, QStringLiteral("INV-0001"));
    const IssuedInvoice cancellation = cancellationOf(original, 90, QStringLiteral("INV-0002"));
    const QString text = textOf(buildInvoicePdf(cancellation.draft, cancellation, fonts()));
    EXPECT_TRUE(text.contains(QString::fromUtf8("SZTORNÓ SZÁMLA / CANCELLATION INVOICE")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Eredeti számla / Original invoice: INV-0001")));
    // The quantity stays positive; the sign is on the unit price and the amounts. With the Locker
    // line the net is -30.00 - 3.00 = -33.00, and the total is -33.00 - 8.10 = -41.10.
    EXPECT_TRUE(text.contains(QStringLiteral("3 -10.00 EUR 27% -30.00 EUR -8.10 EUR -38.10 EUR")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Mentes -3.00 EUR 0.00 EUR -3.00 EUR")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Nettó / Net: -33.00 EUR")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Adó / Tax: -8.10 EUR")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Összesen / Total: -41.10 EUR")));
    // The leading blank matters: without it the text would also be found inside "-38.10 EUR",
    // which is expected.
    EXPECT_FALSE(text.contains(QStringLiteral(" 38.10 EUR")));

    const QString english = textOf(buildInvoicePdf(
        cancellationOf(issued(draft(), QStringLiteral("INV-0001")), 91, QStringLiteral("INV-0002")).draft,
        cancellationOf(issued(draft(), QStringLiteral("INV-0001")), 91, QStringLiteral("INV-0002")),
        fonts()));
    EXPECT_TRUE(english.contains(QStringLiteral("CANCELLATION INVOICE")));
    EXPECT_TRUE(english.contains(QStringLiteral("Original invoice: INV-0001")));
}

TEST(InvoicePdf, aBuyerWithoutPlaceTaxIdAndBankPrintsNameAddressAndCountryOnly)
{
    InvoiceDraft d = draft();
    d.seller.taxId.clear();
    // Besides the label, this removes the account number, which begins with HU and would add to
    // the count of country codes at the end of the test.
    d.seller.bankAccount.clear();
    const QString text = pdfText(buildInvoicePdf(d, std::nullopt, fonts()));
    EXPECT_FALSE(text.contains(QStringLiteral("Tax ID")));
    // The colon keeps the payment method "Bank transfer" from matching.
    EXPECT_FALSE(text.contains(QStringLiteral("Bank:")));
    // The buyer's block: the name, then the address, then the country, nothing between.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Gives the index of the first line holding the part, or -1 when there is none.
    const auto lineWith = [&](const QString& part) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(part)) {
                return i;
            }
        }
        return qsizetype(-1);
    };
    const qsizetype name = lineWith(QString::fromUtf8("Erdős Pál"));
    // Stops the test here, since with -1 the offsets below would point at unrelated lines at the
    // top of the page. QStringList::value gives an empty string past the end, so a short text
    // fails the checks without an index error.
    ASSERT_GE(name, 0);
    // The columns stand side by side: the seller's lines share the rows.
    EXPECT_TRUE(lines.value(name + 1).contains(QString::fromUtf8("Kossuth tér 3."))) << text.toStdString();
    EXPECT_TRUE(lines.value(name + 2).contains(QStringLiteral("HU"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("HU")), 2); // the seller's and the buyer's country
}

TEST(InvoicePdf, aLongInvoiceRepeatsTheTableHeaderAndNumbersEveryPage)
{
    InvoiceDraft d = draft();
    d.lines.clear();
    for (int i = 1; i <= 100; ++i) {
        d.lines.append(line(QStringLiteral("Item number %1").arg(i), 100 + i, 1, 27));
    }
    const QByteArray pdf = buildInvoicePdf(d, std::nullopt, fonts());
    const int pages = pdfInfo(pdf).value(QStringLiteral("Pages")).toInt();
    // Three pages guarantee a page between the first and the last, where the header has to be
    // repeated as well.
    ASSERT_GE(pages, 3);
    int nextItem = 1;
    for (int page = 1; page <= pages; ++page) {
        const QString text = textOf(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("DRAFT %1 / %2").arg(page).arg(pages))) << page;
        // Once the items are used up, a page may hold only the summary and totals, and needs no
        // table header.
        if (nextItem <= 100) {
            EXPECT_TRUE(text.contains(QStringLiteral("Item Qty Net unit Tax Net Tax Gross"))) << page;
        }
        // The blank after the number keeps "Item number 1" from matching "Item number 10". The
        // counter carries over from page to page, so an item lost at a page break stops it for
        // good and the final check shows its number.
        while (nextItem <= 100 && text.contains(QStringLiteral("Item number %1 ").arg(nextItem))) {
            ++nextItem;
        }
    }
    EXPECT_EQ(nextItem, 101);
    EXPECT_TRUE(textOf(pdf, pages).contains(QStringLiteral("Issuing an invoice does not record payment.")));
}

TEST(InvoicePdf, aDraftThatFailsItsCheckMakesNoDocument)
{
    InvoiceDraft d = draft();
    d.seller.country.clear();
    // Caught by hand because the sentence is checked too, not just the type. Reaching the line
    // after the call means that nothing was thrown.
    try {
        buildInvoicePdf(d, std::nullopt, fonts());
        ADD_FAILURE() << "built";
    } catch (const core::FormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Invalid billing details."));
    }
}

TEST(InvoicePdf, invoiceNumbersBecomeSafeFileNames)
{
    // Characters are removed and not replaced, so "../../etc/passwd" keeps its dots and loses its
    // slashes. The control character case includes the direction override U+202E and a null. A
    // number left with nothing but dots counts as empty and takes the fallback name.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("INV-2025-0001"), QStringLiteral("INV-2025-0001.pdf")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("....etcpasswd.pdf")},
        {QStringLiteral("INV\\2025:01*?\"<>|"), QStringLiteral("INV202501.pdf")},
        {QStringLiteral("A\nB\tC\u202ED\u0000"), QStringLiteral("ABCD.pdf")},
        {QStringLiteral(" .. "), QStringLiteral("invoice.pdf")},
        {QStringLiteral("//"), QStringLiteral("invoice.pdf")},
        {QString::fromUtf8("SZ-ő/ű"), QString::fromUtf8("SZ-őű.pdf")},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(invoicePdfFileName(issued(draft(), number)), expected) << number.toStdString();
    }
}

TEST(InvoicePdf, rateAndAmountTexts)
{
    EXPECT_EQ(invoiceRateText(27), QStringLiteral("27%"));
    EXPECT_EQ(invoiceRateText(5.5), QStringLiteral("5.5%"));
    EXPECT_EQ(invoiceRateText(27.125), QStringLiteral("27.125%"));
    // Zero is a real rate with its own text, distinct from an exempt line.
    EXPECT_EQ(invoiceRateText(0), QStringLiteral("0%"));
    EXPECT_EQ(formatInvoiceAmount(1250, -1, QStringLiteral("EUR")), QStringLiteral("-12.50 EUR"));
    // Zero times -1 must not gain a minus sign. The two decimals are kept for HUF as well.
    EXPECT_EQ(formatInvoiceAmount(0, -1, QStringLiteral("HUF")), QStringLiteral("0.00 HUF"));
    EXPECT_EQ(bilingualLabel(QStringLiteral("Vevő"), QStringLiteral("Buyer"), true), QString::fromUtf8("Vevő / Buyer"));
    EXPECT_EQ(bilingualLabel(QStringLiteral("Vevő"), QStringLiteral("Buyer"), false), QStringLiteral("Buyer"));
}

struct ExportFixture : ::testing::Test
{
    // The services share the fakes with the fixture, so a test can queue answers before an export
    // and read the recorded requests after it.
    ExportFixture()
    {
        services.assetsFolder = QStringLiteral(BV_ASSETS_DIR);
        services.dialogs = dialogs;
        services.printing = printing;
    }

    // Waits for an export and gives the message of its failure, or an empty string when it
    // completed. An exception that is not a core::Error passes through and fails the test.
    QString failureOf(QFuture<void> future)
    {
        // Waiting this way keeps the event loop running, so that steps of the export delivered to
        // this thread can proceed. waitForFinished is called afterwards, mainly because it
        // rethrows the exception held by the future.
        EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 20000));
        try {
            future.waitForFinished();
        } catch (const core::Error& error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::FakeFileDialogs> dialogs = std::make_shared<platform::FakeFileDialogs>();
    std::shared_ptr<platform::FakePrinting> printing = std::make_shared<platform::FakePrinting>();
    reports::ReportServices services;
};

TEST_F(ExportFixture, savingWritesThePdfUnderTheSafeNumberAndPrintingKeepsTheA4Document)
{
    const IssuedInvoice invoice = issued(draft(), QStringLiteral("INV/0009"));
    const QString path = dir.filePath(QStringLiteral("chosen.pdf"));
    // One answer is queued for one dialog. The second export below finds none left and so behaves
    // as cancelled.
    dialogs->queueSaveAnswer(path);
    EXPECT_EQ(failureOf(exportInvoicePdf(services, invoice.draft, invoice)), QString());
    ASSERT_EQ(dialogs->saveRequests().size(), 1);
    EXPECT_EQ(dialogs->saveRequests()[0].proposedName, QStringLiteral("INV0009.pdf"));
    EXPECT_EQ(dialogs->saveRequests()[0].nameFilters, QStringList{QStringLiteral("PDF files (*.pdf)")});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the file name loses the slash; the printed document keeps the number as issued.
    EXPECT_TRUE(textOf(file.readAll()).contains(QStringLiteral("INV/0009")));

    // A cancelled dialog writes nothing and is no failure.
    EXPECT_EQ(failureOf(exportInvoicePdf(services, invoice.draft, invoice)), QString());

    // The user picks paper unlike the document in size, orientation and margins, which shows that
    // the choice does not lead to a new layout.
    printing->queueAccept(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
    EXPECT_EQ(failureOf(exportInvoicePdf(services, invoice.draft, invoice, true)), QString());
    ASSERT_EQ(printing->jobs().size(), 1);
    const platform::FakePrinting::Job& job = printing->jobs()[0];
    EXPECT_EQ(job.request.jobName, QStringLiteral("INV0009.pdf"));
    EXPECT_EQ(job.request.initialFormat.pageSize().id(), QPageSize::A4);
    // This is the margin offered by the dialog, 20 mm. It is separate from the document's own
    // margin of 36 points, which is 12.7 mm.
    EXPECT_NEAR(job.request.initialFormat.margins(QPageLayout::Millimeter).left(), 20, 0.1);
    ASSERT_TRUE(job.document);
    // Still A4 portrait, although Letter landscape was accepted.
    EXPECT_NEAR(job.document->pageSize(0).width(), 595.28, 0.1);
    EXPECT_NEAR(job.document->pageSize(0).height(), 841.89, 0.1);
}

TEST_F(ExportFixture, aDraftThatFailsItsCheckOpensNoDialog)
{
    InvoiceDraft d = draft();
    d.lines.clear();
    // The failure has to arrive through the future: the argument is evaluated before failureOf
    // enters its try block, so a throw from the call itself would escape it. Saving and printing
    // are both tried, as each has its own dialog.
    EXPECT_EQ(failureOf(exportInvoicePdf(services, d)),
              QStringLiteral("Complete the invoice fields, currency and numbering prefix."));
    EXPECT_EQ(failureOf(exportInvoicePdf(services, d, std::nullopt, true)),
              QStringLiteral("Complete the invoice fields, currency and numbering prefix."));
    EXPECT_TRUE(dialogs->saveRequests().isEmpty());
    EXPECT_TRUE(printing->jobs().isEmpty());
}

} // namespace
} // namespace bv::finance::invoices
