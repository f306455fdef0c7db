/*
 * Cuts flows of elements into pages of placed boxes and replays those placements onto a painter.
 * build() owns the laid-out boxes in m_boxes; a page holds plain pointers into them, each with a
 * piece number and a top-left corner in points, so painting needs no further layout. Header and
 * footer heights must be known before the content is cut, and the page count is known only after
 * it, which is why both are laid out twice. renderPage() goes through paintPage(), so an image
 * shows the same placements as any other device.
 */
#include "reports/layout/report_layout.h"

#include <QPainter>

#include <algorithm>

namespace bv::reports::layout {

ReportLayout::ReportLayout(const ReportFonts& fonts, DocumentInfo info)
    : m_fonts(fonts)
    , m_info(std::move(info))
{
}

ReportLayout::~ReportLayout() = default;

std::shared_ptr<ReportLayout>
ReportLayout::build(const ReportFonts& fonts, const QList<PageFlow>& flows, DocumentInfo info)
{
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<ReportLayout> document(new ReportLayout(fonts, std::move(info)));
    TextMeasure measure(document->m_fonts);
    // Boxes are allocated one by one, so the returned pointer stays valid when m_boxes grows.
    const auto keep = [&](std::unique_ptr<Box> box) {
        document->m_boxes.push_back(std::move(box));
        return document->m_boxes.back().get();
    };

    // First pass: the content cut into pages, below and above header and footer heights measured
    // with provisional page numbers.
    for (int f = 0; f < flows.size(); ++f) {
        const PageFlow& flow = flows[f];
        const QMarginsF& margins = flow.format.margins;
        const qreal width = flow.format.size.width() - margins.left() - margins.right();
        const qreal headerHeight = flow.header ? flow.header({})->layout(measure, width)->height() : 0;
        const qreal footerHeight = flow.footer ? flow.footer({})->layout(measure, width)->height() : 0;
        const qreal top = margins.top() + headerHeight;
        const qreal bottom = flow.format.size.height() - margins.bottom() - footerHeight;

        qreal y = top;
        // Guards each page break below: a box taller than the page is placed on an empty page
        // instead of asking for new pages again.
        bool pageHasContent = false;
        const auto newPage = [&] {
            document->m_pages.push_back(Page{flow.format.size, f, {}});
            y = top;
            pageHasContent = false;
        };
        const auto place = [&](const Box* box, int piece, qreal height) {
            document->m_pages.back().items.push_back({box, piece, QPointF(margins.left(), y)});
            y += height;
        };
        // Each flow starts on a fresh page, so a flow without content still yields one page with
        // its header and footer.
        newPage();
        for (const ElementPtr& element : flow.content) {
            const Box* box = keep(element->layout(measure, width));
            const auto* split = dynamic_cast<const SplittableBox*>(box);
            if (!split) {
                if (pageHasContent && y + box->height() > bottom) {
                    newPage();
                }
                place(box, Placement::Whole, box->height());
                pageHasContent = true;
                continue;
            }
            const int pieces = split->pieceCount();
            const int together = std::min(split->leadingPiecesKeptTogether(), pieces);
            qreal leading = 0;
            for (int i = 0; i < together; ++i) {
                leading += split->pieceHeight(i);
            }
            // The leading pieces must fit as a group. With bottom at 800, y at 770 and two leading
            // pieces of 20, 810 is too far and both move to the next page.
            if (pageHasContent && y + leading > bottom) {
                newPage();
            }
            for (int i = 0; i < pieces; ++i) {
                const qreal height = split->pieceHeight(i);
                // Leading pieces skip this check because their break was decided above. After a
                // break the repeated part takes its height first, then the piece follows without
                // another check.
                if (i >= together && pageHasContent && y + height > bottom) {
                    newPage();
                    if (split->repeatedHeight() > 0) {
                        place(box, Placement::RepeatedPart, split->repeatedHeight());
                    }
                }
                place(box, i, height);
                pageHasContent = true;
            }
        }
    }

    // Second pass: every page's header and footer with its final number.
    const int pageCount = int(document->m_pages.size());
    // m_pages no longer grows here, so the reference to a page holds. Headers and footers are
    // appended after the content and therefore paint last.
    for (int p = 0; p < pageCount; ++p) {
        Page& page = document->m_pages[std::size_t(p)];
        const PageFlow& flow = flows[page.flow];
        const QMarginsF& margins = flow.format.margins;
        const qreal width = flow.format.size.width() - margins.left() - margins.right();
        const PageNumber number{p + 1, pageCount};
        if (flow.header) {
            const Box* header = keep(flow.header(number)->layout(measure, width));
            page.items.push_back({header, Placement::Whole, QPointF(margins.left(), margins.top())});
        }
        if (flow.footer) {
            const Box* footer = keep(flow.footer(number)->layout(measure, width));
            page.items.push_back({footer,
                                  Placement::Whole,
                                  QPointF(margins.left(), page.size.height() - margins.bottom() - footer->height())});
        }
    }
    return document;
}

QSizeF ReportLayout::pageSize(int page) const
{
    return m_pages.at(std::size_t(page)).size;
}

void ReportLayout::paintPage(QPainter& painter, int page) const
{
    paintPage(painter, page, nullptr);
}

void ReportLayout::paintPage(QPainter& painter, int page, LinkSink* links) const
{
    const QPaintDevice* device = painter.device();
    painter.save();
    // Placements are in points, 72 to the inch: a device of 144 dpi gets a scale of 2.
    painter.scale(device->logicalDpiX() / 72.0, device->logicalDpiY() / 72.0);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintContext context(painter, m_fonts, device->logicalDpiY(), links);
    for (const Placement& item : m_pages.at(std::size_t(page)).items) {
        if (item.piece == Placement::Whole) {
            item.box->paint(context, item.topLeft);
            continue;
        }
        // The cast holds because build() records a piece other than Whole just for boxes that
        // passed its dynamic_cast.
        const auto* split = static_cast<const SplittableBox*>(item.box);
        if (item.piece == Placement::RepeatedPart) {
            split->paintRepeated(context, item.topLeft);
        } else {
            split->paintPiece(context, item.piece, item.topLeft);
        }
    }
    painter.restore();
}

QImage ReportLayout::renderPage(int page, qreal dpi) const
{
    const QSizeF points = pageSize(page);
    // A4 portrait, 595.28 by 841.89 points, becomes 595 by 842 pixels at 72 dpi and 1240 by 1754
    // at 150.
    QImage picture(qRound(points.width() * dpi / 72), qRound(points.height() * dpi / 72), QImage::Format_RGB32);
    // paintPage() takes its scale from the image's resolution, so this must be set before
    // painting; 72 dpi is 2835 dots per metre.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    paintPage(painter, page);
    return picture;
}

} // namespace bv::reports::layout
