#pragma once

// Pagination of the report layout engine. A document is one or more page flows; each flow pours
// its content elements onto pages of one format under a header and above a footer that every page
// of the flow repeats. Page numbers run through the whole document, so "Page X of Y" takes two
// passes: the first cuts the content into pages, the second lays out every header and footer with
// the final numbers. The result paints onto any paint device: a PDF writer, a printer, an image.

#include "platform/printing.h"
#include "reports/layout/page_format.h"
#include "reports/layout/report_element.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace bv::reports::layout {

// A page's position in the whole document, from 1.
struct PageNumber
{
    int page = 1;
    int pageCount = 1;
};

// The document's metadata as its PDF carries it.
struct DocumentInfo
{
    QString title;
    QString author;
    QString subject;
    QString creator;
};

// One run of pages of one format.
struct PageFlow
{
    // The paper and the margins the content keeps to.
    PageFormat format;
    // On top of every page / at its foot, inside the margins; none for no header or footer. Their
    // heights must not depend on the page number.
    std::function<ElementPtr(const PageNumber&)> header;
    std::function<ElementPtr(const PageNumber&)> footer;
    // From top to bottom, each at the full width between the margins. A splittable box (a table)
    // continues on the next page; anything else that does not fit moves to the next page whole (and
    // is clipped by nothing when it is taller than a page).
    QList<ElementPtr> content;
};

class ReportLayout final : public platform::PrintableDocument
{
public:
    // Lays out the flows in order; runs on any thread.
    static std::shared_ptr<ReportLayout>
    build(const ReportFonts& fonts, const QList<PageFlow>& flows, DocumentInfo info);
    ~ReportLayout() override;

    int pageCount() const override { return int(m_pages.size()); }
    QSizeF pageSize(int page) const override;
    void paintPage(QPainter& painter, int page) const override;
    // The same, telling the sink where the page's links are.
    void paintPage(QPainter& painter, int page, LinkSink* links) const;

    const DocumentInfo& info() const { return m_info; }
    const ReportFonts& fonts() const { return m_fonts; }

    // The page as an image at a resolution (dots per inch), white behind: for previews and tests.
    QImage renderPage(int page, qreal dpi) const;

private:
    struct Placement
    {
        // Whole boxes paint whole; the pieces of a splittable box one by one, its repeated part
        // as RepeatedPart.
        static constexpr int Whole = -1;
        static constexpr int RepeatedPart = -2;

        const Box* box = nullptr;
        int piece = Whole;
        QPointF topLeft;
    };
    struct Page
    {
        QSizeF size;
        int flow = 0;
        std::vector<Placement> items;
    };
    ReportLayout(const ReportFonts& fonts, DocumentInfo info);

    ReportFonts m_fonts;
    DocumentInfo m_info;
    std::vector<std::unique_ptr<Box>> m_boxes;
    std::vector<Page> m_pages;
};

} // namespace bv::reports::layout
