/*
 * Paints a laid-out document page by page through QPdfWriter into memory, then hands the bytes to
 * completePdf() with what was gathered on the way. For each page the exact size and the links
 * reported during painting go into a PdfCompletion, so its two lists run parallel to the pages.
 * The buffer, writer and painter live in an inner block and are gone before the bytes are read.
 */
#include "reports/layout/pdf_output.h"

#include "core/errors.h"
#include "reports/layout/pdf_update.h"
#include "reports/layout/report_layout.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace bv::reports::layout {
namespace {

class LinkCollector final : public LinkSink
{
public:
    explicit LinkCollector(QList<PdfLink>& links)
        : m_links(links)
    {
    }
    void addLink(const QRectF& area, const QUrl& url) override { m_links.append({area, url}); }

private:
    QList<PdfLink>& m_links;
};

QPageLayout pageLayoutFor(QSizeF size)
{
    return PageFormat{size, QMarginsF()}.toPageLayout();
}

[[noreturn]] void failed()
{
    throw core::StateError(QStringLiteral("The PDF could not be written."));
}

} // namespace

QByteArray writePdf(const ReportLayout& document)
{
    if (document.pageCount() == 0) {
        failed();
    }
    QByteArray bytes;
    PdfCompletion completion;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setTitle(document.info().title);
        writer.setCreator(document.info().creator);
        writer.setPageLayout(pageLayoutFor(document.pageSize(0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            failed();
        }
        for (int page = 0; page < document.pageCount(); ++page) {
            if (page > 0) {
                if (document.pageSize(page) != document.pageSize(page - 1)) {
                    // Has to come before newPage(), since the writer applies a layout to the page
                    // it starts next.
                    writer.setPageLayout(pageLayoutFor(document.pageSize(page)));
                }
                if (!writer.newPage()) {
                    failed();
                }
            }
            completion.links.append(QList<PdfLink>());
            completion.pageSizes.append(document.pageSize(page));
            // A collector per page: it holds a reference into completion.links, which the next
            // append may move.
            LinkCollector links(completion.links.back());
            document.paintPage(painter, page, &links);
        }
        if (!painter.end()) {
            failed();
        }
    }
    if (bytes.isEmpty()) {
        failed();
    }
    completion.title = document.info().title;
    completion.author = document.info().author;
    completion.subject = document.info().subject;
    completion.creator = document.info().creator;
    // Author and subject reach the file only here; the writer was given just title and creator.
    return completePdf(bytes, completion);
}

} // namespace bv::reports::layout
