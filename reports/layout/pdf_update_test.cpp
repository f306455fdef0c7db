/*
 * Builds a two-page PDF with Qt's own writer, passes it through completePdf and reads the result
 * back with the helpers of testing/pdf_tools.h, so the expectations cover what was added as well
 * as what Qt had already written. A second test expects core::FormatError for bytes without a
 * usable PDF structure.
 */
#include "reports/layout/pdf_update.h"

#include "core/errors.h"
#include "reports/layout/testing/pdf_tools.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace bv::reports::layout {
namespace {

using namespace bv::reports::testing;

// Two pages as Qt writes them; the second carries a link Qt made itself from a rich text anchor.
QByteArray qtPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(QStringLiteral("Old title"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    painter.drawText(QPointF(1000, 1000), QStringLiteral("page one"));
    writer.newPage();
    QTextDocument anchor;
    anchor.setHtml(QStringLiteral("<a href=\"https://example.org/qt\">qt link</a>"));
    anchor.drawContents(&painter);
    // Ending the painter writes the rest of the document, including the cross-reference table and
    // trailer completePdf relies on, so it must precede the return.
    painter.end();
    return bytes;
}

TEST(PdfUpdate, addsAuthorSubjectAndLinksKeepingTheWritersOwnLinksAndProducer)
{
    PdfCompletion completion;
    completion.title = QString::fromUtf8("Szőke Kupa - Standings");
    completion.author = QStringLiteral("Brevanto");
    completion.subject = QStringLiteral("Standings");
    completion.creator = QStringLiteral("Brevanto");
    // Parentheses delimit strings in PDF syntax, so the first address checks that they survive.
    // With no pageSizes the page stays 842 points high, so this area runs from 842 - 36 - 62 = 744
    // up to 842 - 36 = 806.
    completion.links = {{{QRectF(36, 36, 62, 62), QUrl(QStringLiteral("https://brevanto.app/live/a(b)"))}},
                        {{QRectF(0, 0, 10, 10), QUrl(QStringLiteral("https://brevanto.app/live/2"))}}};
    const QByteArray original = qtPdf();
    const QByteArray pdf = completePdf(original, completion);

    ASSERT_TRUE(pdf.startsWith(original));
    const QMap<QString, QString> info = pdfInfo(pdf);
    EXPECT_EQ(info.value(QStringLiteral("Title")), completion.title);
    EXPECT_EQ(info.value(QStringLiteral("Author")), QStringLiteral("Brevanto"));
    EXPECT_EQ(info.value(QStringLiteral("Subject")), QStringLiteral("Standings"));
    EXPECT_TRUE(info.value(QStringLiteral("Producer")).startsWith(QStringLiteral("Qt ")));
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("2"));
    const QStringList links = pdfLinks(pdf);
    EXPECT_TRUE(links.contains(QStringLiteral("1 https://brevanto.app/live/a(b)"))) << links.join(u',').toStdString();
    EXPECT_TRUE(links.contains(QStringLiteral("2 https://brevanto.app/live/2")));
    // Page two had a link before the update; replacing its annotations instead of extending them
    // would lose this one.
    EXPECT_TRUE(links.contains(QStringLiteral("2 https://example.org/qt")));
    // Page coordinates from the top-left corner become PDF coordinates from the bottom-left one.
    EXPECT_TRUE(pdf.contains("/Rect [36.000 744.000 98.000 806.000]"));
    EXPECT_TRUE(pdfText(pdf, 1).contains(QStringLiteral("page one")));
}

TEST(PdfUpdate, refusesBytesThatAreNotAPdf)
{
    // Empty input, a header without startxref, and an offset of 12 that hits a line break instead
    // of a table.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("%PDF-1.4\nnothing"), QByteArray("startxref\n12\n%%EOF")}) {
        EXPECT_THROW(completePdf(bytes, {}), core::FormatError);
    }
}

} // namespace
} // namespace bv::reports::layout
