#pragma once

// The plain elements of the report layout engine, made by factory functions: texts, spaces, rules,
// rows and columns, panels, images, vector drawings and links. Tables and QR codes have their own
// headers. Every length is in points.
//
//     column({text(u"Brevanto"_s, title), space(8), row({RowItem::flex(text(name, body)),
//             RowItem::fixed(space(0), 12), RowItem::natural(text(stage, accent))})})

#include "reports/layout/report_element.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QString>

#include <optional>

namespace bv::reports::layout {

// A text in one style. Lines break at '\n'; with wrapping a line longer than the width also breaks
// between words, and a word longer than the width inside it (after a hyphen where one fits). An
// empty text still takes the height of one line.
struct TextOptions
{
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wrap = true;
};
ElementPtr text(const QString& content, const TextStyle& style, TextOptions options = {});

// Empty space of a height (and no width of its own; in a row give it a fixed width).
ElementPtr space(qreal height);
// A horizontal line across the width, as high as it is thick.
ElementPtr rule(qreal thickness, const QColor& color);

// A child of a row and how its width is chosen: a fixed width, a share of what the fixed and natural
// children leave (by weight), or the child's natural width.
struct RowItem
{
    enum class Sizing
    {
        fixed,
        flex,
        natural,
    };
    ElementPtr element;
    Sizing sizing = Sizing::flex;
    // The width of a fixed child, the weight of a flexible one.
    qreal value = 1;

    static RowItem fixed(ElementPtr element, qreal width) { return {std::move(element), Sizing::fixed, width}; }
    static RowItem flex(ElementPtr element, qreal weight = 1) { return {std::move(element), Sizing::flex, weight}; }
    static RowItem natural(ElementPtr element) { return {std::move(element), Sizing::natural, 0}; }
    // Fixed empty space between two children.
    static RowItem gap(qreal width) { return fixed(space(0), width); }
    // Flexible empty space that pushes the children after it to the end of the row.
    static RowItem spring() { return flex(space(0), 1); }
};
// Children side by side, as high as the highest; alignment is Qt::AlignTop or Qt::AlignVCenter.
ElementPtr row(QList<RowItem> children, Qt::Alignment alignment = Qt::AlignTop);

// Children one above the other. Left-aligned children take the full width; centred ones their
// natural width, centred (Qt::AlignHCenter).
ElementPtr column(QList<ElementPtr> children, Qt::Alignment alignment = Qt::AlignLeft);

// A child framed by padding, optionally filled and bordered. With a fixed size the panel has that
// size and centres the child inside.
struct PanelStyle
{
    QMarginsF padding;
    std::optional<QColor> fill;
    qreal borderWidth = 0;
    QColor borderColor;
    std::optional<QSizeF> fixedSize;
};
ElementPtr panel(ElementPtr child, const PanelStyle& style);

// An image scaled to fit the size, keeping its proportions, centred. The same QImage painted many
// times is stored once in a PDF.
ElementPtr image(const QImage& picture, QSizeF size);
// An SVG drawing, painted as vectors, scaled to fit the size and centred. An SVG that does not parse
// paints nothing (callers check their assets when loading them).
ElementPtr svg(const QByteArray& drawing, QSizeF size);

// The child, with its whole area a link to the address (a link annotation in a PDF).
ElementPtr link(const QUrl& address, ElementPtr child);

} // namespace bv::reports::layout
