/*
 * Implements the shared painting parts of the layout engine: a per-context font cache, forwarding
 * of links to an optional sink, and the default painting of splittable boxes.
 */
#include "reports/layout/report_element.h"

#include <QPainter>

namespace bv::reports::layout {

PaintContext::PaintContext(QPainter& painter, const ReportFonts& fonts, qreal deviceDpi, LinkSink* links)
    : m_painter(painter)
    , m_fonts(fonts)
    , m_dpi(deviceDpi)
    , m_links(links)
{
}

const QFont& PaintContext::font(const TextStyle& style)
{
    // Letter spacing is placed by the layout, not carried by the font.
    const QString key = QStringLiteral("%1/%2").arg(int(style.role)).arg(style.size);
    auto it = m_fontCache.find(key);
    if (it == m_fontCache.end()) {
        it = m_fontCache.insert(key, m_fonts.font(style, m_dpi));
    }
    // The reference points into the cache, and a later call that inserts another style may move
    // the entries, so use it before asking for another font.
    return *it;
}

void PaintContext::addLink(const QRectF& area, const QUrl& url) const
{
    if (m_links) {
        m_links->addLink(area, url);
    }
}

void SplittableBox::paintRepeated(PaintContext& context, QPointF topLeft) const
{
    Q_UNUSED(context);
    Q_UNUSED(topLeft);
}

// The repeated part is not painted here.
void SplittableBox::paint(PaintContext& context, QPointF topLeft) const
{
    QPointF at = topLeft;
    for (int i = 0; i < pieceCount(); ++i) {
        paintPiece(context, i, at);
        at.ry() += pieceHeight(i);
    }
}

} // namespace bv::reports::layout
