#pragma once

// The building blocks of the report layout engine. An Element describes content; laying it out at
// a width gives a Box, which knows its size and paints itself. Boxes are painted in page
// coordinates: points from the top-left corner of the page, whatever the device.

#include "reports/layout/report_fonts.h"

#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QUrl>

#include <memory>

class QPainter;

namespace bv::reports::layout {

// Receives the link areas of a page while it is painted (the PDF writer turns them into link
// annotations; printers and previews pass none).
class LinkSink
{
public:
    virtual ~LinkSink() = default;
    virtual void addLink(const QRectF& area, const QUrl& url) = 0;
};

// What a box paints with: a painter whose units are points from the page's top-left corner.
class PaintContext
{
public:
    PaintContext(QPainter& painter, const ReportFonts& fonts, qreal deviceDpi, LinkSink* links);

    QPainter& painter() const { return m_painter; }
    // The font of a style on this device, made once per paint.
    const QFont& font(const TextStyle& style);
    void addLink(const QRectF& area, const QUrl& url) const;

private:
    QPainter& m_painter;
    const ReportFonts& m_fonts;
    qreal m_dpi;
    LinkSink* m_links;
    QHash<QString, QFont> m_fontCache;
};

// Laid-out content of a fixed size.
class Box
{
public:
    explicit Box(QSizeF size)
        : m_size(size)
    {
    }
    virtual ~Box() = default;
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    QSizeF size() const { return m_size; }
    qreal width() const { return m_size.width(); }
    qreal height() const { return m_size.height(); }
    virtual void paint(PaintContext& context, QPointF topLeft) const = 0;

private:
    QSizeF m_size;
};

// A box that a page flow may cut between its pieces, such as the rows of a table. Painted whole it
// paints every piece in order; cut, each page gets the repeated part first (a table's header row).
class SplittableBox : public Box
{
public:
    using Box::Box;

    virtual int pieceCount() const = 0;
    virtual qreal pieceHeight(int piece) const = 0;
    virtual void paintPiece(PaintContext& context, int piece, QPointF topLeft) const = 0;
    // The part painted above the pieces on every page the box continues on; 0 for none.
    virtual qreal repeatedHeight() const { return 0; }
    virtual void paintRepeated(PaintContext& context, QPointF topLeft) const;
    // How many leading pieces must share a page (a header row is never left alone at a page end).
    virtual int leadingPiecesKeptTogether() const { return 1; }

    void paint(PaintContext& context, QPointF topLeft) const override;
};

class Element
{
public:
    virtual ~Element() = default;
    // The content laid out at the given width. A box may be narrower than offered, never wider,
    // except when the content cannot be narrowed (an image, a fixed width, a single letter wider
    // than the width).
    virtual std::unique_ptr<Box> layout(TextMeasure& measure, qreal width) const = 0;
    // The width the element takes when it may take as much as it likes (one line per paragraph).
    virtual qreal naturalWidth(TextMeasure& measure) const = 0;
};

using ElementPtr = std::shared_ptr<const Element>;

} // namespace bv::reports::layout
