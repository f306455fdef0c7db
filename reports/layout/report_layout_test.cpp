/*
 * Builds small documents and checks what comes out of them, mostly by writing a PDF and reading
 * its text, fonts, links, page sizes and word positions back, and once by looking at the pixels of
 * a rendered page. flowOf() and boardsTable() supply the common content: a recognisable header and
 * footer, and rows whose names carry their number. Several expected values rest on the default
 * margins and on the header and footer of flowOf(), so a change there reaches many tests.
 */
#include "reports/layout/report_layout.h"

#include "core/errors.h"
#include "reports/layout/elements.h"
#include "reports/layout/pdf_output.h"
#include "reports/layout/qr_code.h"
#include "reports/layout/table_element.h"
#include "reports/layout/testing/pdf_tools.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace bv::reports::layout {
namespace {

using namespace bv::reports::testing;

// The fonts load on the first call and stay for the whole run, so the reference remains valid and
// the files are read once.
const ReportFonts& fonts()
{
    static const ReportFonts loaded =
        ReportFonts::load({QStringLiteral(BV_ASSETS_DIR "/fonts/Manrope_400Regular.ttf"), QFont::Normal},
                          {QStringLiteral(BV_ASSETS_DIR "/fonts/Manrope_600SemiBold.ttf"), QFont::DemiBold},
                          {QStringLiteral(BV_ASSETS_DIR "/fonts/Newsreader_400Regular.ttf"), QFont::Normal});
    return loaded;
}

const TextStyle Body{FontRole::text, 9, Qt::black};

// The margins are left, top, right, bottom. Header and footer are one line of text whatever the
// page number, which keeps their heights equal in both passes of build(). The footer spells out
// the number and the count so that tests can search for them.
PageFlow flowOf(QList<ElementPtr> content, PageFormat format = a4Portrait({36, 30, 36, 28}))
{
    PageFlow flow;
    flow.format = format;
    flow.header = [](const PageNumber&) {
        return column({text(QStringLiteral("HEADER LINE"), Body), space(20)});
    };
    flow.footer = [](const PageNumber& n) {
        return text(QStringLiteral("Page %1 of %2").arg(n.page).arg(n.pageCount), Body, {Qt::AlignRight});
    };
    flow.content = std::move(content);
    return flow;
}

// Row i holds White<i> and Black<i>, which lets a test follow single rows through the extracted
// text. Columns 1 and 3 have no width of their own and share what the fixed ones leave: on A4
// portrait 595.28 - 72 - 43 - 67 = 413.28 points, so 206.64 each.
ElementPtr boardsTable(int rows)
{
    TableSpec spec;
    spec.headers = {
        QStringLiteral("Board"), QStringLiteral("White"), QStringLiteral("Result"), QStringLiteral("Black")};
    for (int i = 1; i <= rows; ++i) {
        spec.rows.append({QString::number(i),
                          QStringLiteral("White%1").arg(i),
                          QStringLiteral("1-0"),
                          QStringLiteral("Black%1").arg(i)});
    }
    spec.widths = {{0, ColumnWidth::fixed(43)}, {2, ColumnWidth::fixed(67)}};
    spec.highlightedColumn = 2;
    spec.leftAligned = {1, 3};
    return table(spec);
}

TEST(ReportLayout, longTableContinuesOnEveryPageWithItsHeaderRowAndNumbersThePages)
{
    const auto document = ReportLayout::build(fonts(), {flowOf({boardsTable(120)})}, {});
    // Three pages or more mean that at least one page both continues the table and is continued
    // itself.
    ASSERT_GE(document->pageCount(), 3);
    const QByteArray pdf = writePdf(*document);
    const int pages = document->pageCount();
    EXPECT_EQ(pdfInfo(pdf).value(QStringLiteral("Pages")), QString::number(pages));
    // The count carries over from page to page. The space after the number keeps White1 from
    // matching White12, and a row that is missing or out of order stops the count short of 121.
    int nextRow = 1;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("HEADER LINE"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Board"))) << "header row missing on page " << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
        // Every row exactly once, in order, across the pages.
        while (text.contains(QStringLiteral("White%1 ").arg(nextRow))) {
            ++nextRow;
        }
    }
    EXPECT_EQ(nextRow, 121);
}

TEST(ReportLayout, pageNumbersRunStraightThroughSeveralFlowsOfDifferentFormats)
{
    // The landscape flow comes first, so page 0 must be wider than tall and the last page, from
    // the portrait flow, taller than wide.
    QList<PageFlow> flows{flowOf({boardsTable(60)}, a4Landscape({36, 24, 36, 24})), flowOf({boardsTable(5)})};
    const auto document = ReportLayout::build(fonts(), flows, {});
    const int pages = document->pageCount();
    ASSERT_GE(pages, 3);
    EXPECT_GT(document->pageSize(0).width(), document->pageSize(0).height());
    EXPECT_LT(document->pageSize(pages - 1).width(), document->pageSize(pages - 1).height());
    const QByteArray pdf = writePdf(*document);
    EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("Page 1 of %1").arg(pages)));
    // arg() replaces both occurrences of %1, so this looks for the last page's number equal to the
    // page count.
    EXPECT_TRUE(pdfText(pdf, pages).contains(QStringLiteral("Page %1 of %1").arg(pages)));
    EXPECT_NEAR(pdfPageSize(pdf).width(), 841.89, 0.01);
    EXPECT_NEAR(pdfPageSize(pdf).height(), 595.28, 0.01);
}

TEST(ReportLayout, headerRowMovesWithTheFirstBodyRowAndOversizedContentIsPlacedOnce)
{
    // The space leaves room for a header row but not for the first body row under it.
    const PageFlow probe = flowOf({});
    // The probe repeats the measuring that build() does, with the same fonts. The width of 500
    // differs from the real content width, but these short lines take one line at either.
    TextMeasure measure(fonts());
    const qreal header = probe.header({})->layout(measure, 500)->height();
    const qreal footer = probe.footer({})->layout(measure, 500)->height();
    // The height left for content on an A4 portrait page: the top margin of 30, the bottom margin
    // of 28, the header and the footer are taken off.
    const qreal room = 841.89 - 30 - 28 - header - footer;
    // The first space leaves 40 points on page 1, so the table starts on page 2. The 2000-point
    // space does not fit under it and goes to page 3, and the text after it finds that page
    // overfull and opens page 4.
    const auto document = ReportLayout::build(
        fonts(), {flowOf({space(room - 40), boardsTable(3), space(2000), text(QStringLiteral("After"), Body)})}, {});
    const QByteArray pdf = writePdf(*document);
    EXPECT_FALSE(pdfText(pdf, 1).contains(QStringLiteral("Board")));
    EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("White1")));
    // The space taller than a page takes a page of its own; what follows goes on the next.
    EXPECT_EQ(document->pageCount(), 4);
    EXPECT_TRUE(pdfText(pdf, 4).contains(QStringLiteral("After")));
}

TEST(ReportLayout, pdfCarriesMetadataEmbeddedFontsAccentedLettersAndAWorkingLink)
{
    // The same address goes into the link and into the QR code, and each is read back separately
    // at the end of the test.
    const QString address = QStringLiteral("https://brevanto.app/live/5b7c1c1e-0000-4000-8000-000000000001");
    const auto document = ReportLayout::build(
        fonts(),
        {flowOf({text(QString::fromUtf8("Kovács Ödön, Szőke Bűn, Dvořák Jiří"), Body),
                 text(QStringLiteral("Heading"), {FontRole::heading, 30, Qt::black}),
                 text(QStringLiteral("Bold"), {FontRole::bold, 9, Qt::black}),
                 row({RowItem::spring(), RowItem::natural(link(QUrl(address), qrCode(address, 62, Qt::black)))})})},
        {QStringLiteral("Spring Open - Standings"),
         QStringLiteral("Brevanto"),
         QStringLiteral("Standings"),
         QStringLiteral("Brevanto")});
    const QByteArray pdf = writePdf(*document);
    const QMap<QString, QString> info = pdfInfo(pdf);
    EXPECT_EQ(info.value(QStringLiteral("Title")), QStringLiteral("Spring Open - Standings"));
    EXPECT_EQ(info.value(QStringLiteral("Author")), QStringLiteral("Brevanto"));
    EXPECT_EQ(info.value(QStringLiteral("Subject")), QStringLiteral("Standings"));
    EXPECT_EQ(info.value(QStringLiteral("Creator")), QStringLiteral("Brevanto"));
    // DocumentInfo has no date, so the PDF writer has to supply it; its value changes with each
    // run and just its presence is checked.
    EXPECT_FALSE(info.value(QStringLiteral("CreationDate")).isEmpty());

    // A letter missing from a face would bring in another font and raise the count above three.
    const QStringList embedded = pdfFonts(pdf);
    EXPECT_TRUE(embedded.contains(QStringLiteral("Manrope-Regular emb")))
        << embedded.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(embedded.contains(QStringLiteral("Manrope-SemiBold emb")))
        << embedded.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(embedded.contains(QStringLiteral("Newsreader-Regular emb")))
        << embedded.join(QLatin1Char(',')).toStdString();
    // Every letter comes from the shipped faces: no fallback font was needed.
    EXPECT_EQ(embedded.size(), 3);
    EXPECT_TRUE(pdfText(pdf).contains(QString::fromUtf8("Kovács Ödön, Szőke Bűn, Dvořák Jiří")));

    // The expected entry is the page number, a space and the address.
    EXPECT_EQ(pdfLinks(pdf), QStringList{QStringLiteral("1 ") + address});
    EXPECT_EQ(qrCodesIn(pdfPage(pdf, 1, 150)), QStringList{address});
}

TEST(ReportLayout, pdfPagesKeepTheExactPaperSizeWithTheContentWhereItWasLaidOut)
{
    // 210 by 297 millimetres in points, unrounded: 595.2756 by 841.8898. The tolerance of 0.01
    // below would reject a page of 595 by 842.
    const QSizeF a4(210 * 72 / 25.4, 297 * 72 / 25.4);
    const QSizeF letter(612, 792);
    const QMarginsF margins(36, 30, 36, 28);
    const struct
    {
        const char* name;
        PageFormat format;
        QSizeF expected;
    } cases[] = {
        {"A4 portrait", a4Portrait(margins), a4},
        {"A4 landscape", a4Landscape(margins), a4.transposed()},
        {"Letter portrait", {letter, margins}, letter},
        {"Letter landscape", {letter.transposed(), margins}, letter.transposed()},
    };
    for (const auto& c : cases) {
        const QByteArray pdf = writePdf(*ReportLayout::build(fonts(), {flowOf({boardsTable(3)}, c.format)}, {}));
        const QSizeF reported = pdfPageSize(pdf);
        EXPECT_NEAR(reported.width(), c.expected.width(), 0.01) << c.name;
        EXPECT_NEAR(reported.height(), c.expected.height(), 0.01) << c.name;
        // The header stays under the top margin and the footer above the bottom one.
        const PdfPageWords page = pdfWords(pdf);
        const std::optional<PdfWord> header = page.find(QStringLiteral("HEADER"));
        const std::optional<PdfWord> footer = page.find(QStringLiteral("Page"));
        ASSERT_TRUE(header && footer) << c.name;
        // The box is that of the printed letters, so it may differ a little from the margins. On
        // A4 portrait the header's top must lie between 29.5 and 36 and the footer's bottom
        // between 805.89 and 814.39, measured from the top of the page.
        EXPECT_NEAR(header->box.left(), 36, 1) << c.name;
        EXPECT_GE(header->box.top(), 30 - 0.5) << c.name;
        EXPECT_LT(header->box.top(), 36) << c.name;
        EXPECT_LE(footer->box.bottom(), c.expected.height() - 28 + 0.5) << c.name;
        EXPECT_GT(footer->box.bottom(), c.expected.height() - 36) << c.name;
    }

    // Flows of two formats: each page keeps its own exact size.
    const QByteArray mixed = writePdf(*ReportLayout::build(
        fonts(), {flowOf({boardsTable(3)}, a4Landscape(margins)), flowOf({boardsTable(3)}, {letter, margins})}, {}));
    // Each short table fits on one page, so page 2 is the first of the Letter flow. A landscape A4
    // page is as wide as the portrait one is tall.
    EXPECT_NEAR(pdfWords(mixed, 1).pageSize.width(), a4.height(), 0.01);
    EXPECT_NEAR(pdfWords(mixed, 2).pageSize.height(), 792, 0.01);
}

TEST(ReportLayout, thePaperOfAPrintDialogReadsAsItsExactSize)
{
    const struct
    {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        QSizeF expected;
    } cases[] = {
        {QPageSize::A4, QPageLayout::Portrait, {595.2756, 841.8898}},
        {QPageSize::A4, QPageLayout::Landscape, {841.8898, 595.2756}},
        {QPageSize::A5, QPageLayout::Portrait, {419.5276, 595.2756}},
        {QPageSize::Letter, QPageLayout::Portrait, {612, 792}},
        {QPageSize::Letter, QPageLayout::Landscape, {792, 612}},
    };
    for (const auto& c : cases) {
        // The margins are given in millimetres while PageFormat works in points, so the 20 here
        // must come back as about 56.69.
        const QPageLayout chosen(QPageSize(c.paper), c.orientation, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        const PageFormat format = PageFormat::fromPageLayout(chosen);
        // A tolerance of 0.001 tells 595.2756 from the whole-point 595.
        EXPECT_NEAR(format.size.width(), c.expected.width(), 0.001) << int(c.paper) << int(c.orientation);
        EXPECT_NEAR(format.size.height(), c.expected.height(), 0.001) << int(c.paper) << int(c.orientation);
        EXPECT_NEAR(format.margins.left(), twoCentimetreMargins().left(), 0.01);
    }
    // The formats of the reports go to a print dialog as its named paper and come back unchanged.
    for (const PageFormat& format : {a4Portrait(twoCentimetreMargins()), a4Landscape({36, 24, 36, 24})}) {
        const QPageLayout offered = format.toPageLayout();
        EXPECT_EQ(offered.pageSize().id(), QPageSize::A4);
        const PageFormat back = PageFormat::fromPageLayout(offered);
        EXPECT_NEAR(back.size.width(), format.size.width(), 0.001);
        EXPECT_NEAR(back.size.height(), format.size.height(), 0.001);
    }
}

// Qt gives a font whole pixels only; a text prints at its own size, a half point included, and
// measures as it prints.
TEST(ReportLayout, textPrintsAtItsSizeAndWithItsLetterSpacingAsMeasured)
{
    const QString word = QStringLiteral("LETTERS");
    const struct
    {
        qreal size;
        qreal letterSpacing;
    } cases[] = {{13, 0}, {6.5, 0}, {7.5, 0}, {8.5, 0}, {6.5, 0.7}, {8, 1.1}, {8, 3}};
    // The words are printed one under the other in the order of the cases, so printed[i] belongs
    // to cases[i].
    QList<ElementPtr> content;
    for (const auto& c : cases) {
        content.append(text(word, {FontRole::text, c.size, Qt::black, c.letterSpacing}));
    }
    const PdfPageWords page = pdfWords(writePdf(*ReportLayout::build(fonts(), {flowOf(content)}, {})));
    QList<PdfWord> printed;
    // The filter drops the words of the page header and footer.
    for (const PdfWord& w : page.words) {
        if (w.text == word) {
            printed.append(w);
        }
    }
    // A word that is lost, or read back in parts because of its spacing, would shift the pairing
    // with the cases, so the count is settled before the indexing.
    ASSERT_EQ(printed.size(), std::size(cases));
    TextMeasure measure(fonts());
    // The letters' height per point of font size, taken from the 13-point case. The others must
    // agree within 1 %; a size of 6.5 rounded to 7 would be off by almost 8 %.
    const qreal reference = printed[0].box.height() / cases[0].size;
    for (qsizetype i = 0; i < printed.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_NEAR(printed[i].box.height() / c.size, reference, 0.01 * reference) << c.size;
        const TextStyle style{FontRole::text, c.size, Qt::black, c.letterSpacing};
        // The seven letters have six gaps, so a spacing of 3 makes the word 18 points wider than
        // this unspaced style.
        const TextStyle unspaced{FontRole::text, c.size, Qt::black};
        EXPECT_NEAR(printed[i].box.width(), measure.width(style, word), 0.05) << c.size << " " << c.letterSpacing;
        // The spacing stands between the letters, none after the last.
        EXPECT_NEAR(measure.width(style, word), measure.width(unspaced, word) + 6 * c.letterSpacing, 0.05);
    }
}

TEST(ReportLayout, paintsTheSamePagesOnAnImage)
{
    const auto document = ReportLayout::build(fonts(), {flowOf({boardsTable(4)})}, {});
    // At 72 dpi one pixel is one point, so the coordinates below can be read as positions on the
    // page.
    const QImage page = document->renderPage(0, 72);
    ASSERT_EQ(page.size(), QSize(595, 842));
    // The ink header row of the table is painted below the page header, inside the margins.
    bool inkFound = false;
    // The column at x = 300 lies in the Result column, which runs from about 286 to 353.
    // ReportPalette::ink() has a gray value of 38, under the limit of 60.
    for (int y = 40; y < 200 && !inkFound; ++y) {
        inkFound = qGray(page.pixel(300, y)) < 60;
    }
    EXPECT_TRUE(inkFound);
    // This pixel lies outside the margins and keeps the white that renderPage() fills in.
    EXPECT_EQ(page.pixel(10, 10), qRgb(255, 255, 255));
}

TEST(ReportLayout, reportFontThatIsMissingFailsWithItsName)
{
    try {
        // The first font is reported although the other two are empty, and the message gives the
        // file name without its directory. An exception of another type would pass the handler and
        // fail the test.
        ReportFonts::load({QStringLiteral("/nonexistent/Manrope-Print.ttf")}, {}, {});
        FAIL();
    } catch (const core::LoadError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The report font Manrope-Print.ttf is missing or unreadable."));
    }
}

} // namespace
} // namespace bv::reports::layout
