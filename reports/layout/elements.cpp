/*
 * Provides the building blocks of a report page in pairs: an element describes content and lays
 * itself out for a given width, and the box it returns has a fixed size and paints itself at a
 * given corner. Containers lay out their children, store the boxes with offsets and hand the
 * position down when painting. Layout works with TextMeasure and painting with PaintContext, so
 * line breaks and positions are settled before anything is drawn. Natural width is what an element
 * asks for when its parent does not stretch it. Elements are shared and layout is const, so one
 * element can be laid out repeatedly at different widths.
 */
#include "reports/layout/elements.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace bv::reports::layout {
namespace {

// ---- Text

class TextBox final : public Box
{
public:
    TextBox(QSizeF size,
            QStringList lines,
            QList<qreal> widths,
            QList<SpacedText> spaced,
            TextStyle style,
            Qt::Alignment alignment,
            qreal lineHeight,
            qreal ascent)
        : Box(size)
        , m_lines(std::move(lines))
        , m_widths(std::move(widths))
        , m_spaced(std::move(spaced))
        , m_style(std::move(style))
        , m_alignment(alignment)
        , m_lineHeight(lineHeight)
        , m_ascent(ascent)
    {
    }

    // Draws the lines exactly as they were broken and measured during layout; nothing is wrapped
    // or clipped here.
    void paint(PaintContext& context, QPointF topLeft) const override
    {
        QPainter& painter = context.painter();
        painter.save();
        painter.translate(topLeft);
        // The painter is shrunk by FontScale and at() enlarges each coordinate by the same factor,
        // so positions stay in layout units while the font is drawn at 1/FontScale of its own
        // size. With a factor of 10, x = 12 becomes 120 and lands at 12 again. Changing only one
        // of the two would shift the text.
        painter.scale(1 / FontScale, 1 / FontScale);
        painter.setFont(context.font(m_style));
        painter.setPen(m_style.color);
        const auto at = [](qreal x, qreal y) {
            return QPointF(x * FontScale, y * FontScale);
        };
        // drawText places the baseline, not the top of the line, so the first line starts one
        // ascent down.
        qreal y = m_ascent;
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            qreal x = 0;
            if (m_alignment & Qt::AlignHCenter) {
                x += (width() - m_widths[i]) / 2;
            } else if (m_alignment & Qt::AlignRight) {
                x += width() - m_widths[i];
            }
            if (i < m_spaced.size()) {
                // Letter by letter at the places the layout measured.
                const SpacedText& line = m_spaced[i];
                for (qsizetype c = 0; c < line.clusters.size(); ++c) {
                    painter.drawText(at(x + line.starts[c], y), line.clusters[c]);
                }
            } else if (!m_lines[i].isEmpty()) {
                painter.drawText(at(x, y), m_lines[i]);
            }
            y += m_lineHeight;
        }
        // Also undoes the translation and scaling, without which the next box would be painted in
        // the wrong place.
        painter.restore();
    }

private:
    QStringList m_lines;
    // Parallel to m_lines; needed to align each line within the box.
    QList<qreal> m_widths;
    // One per line for letter-spaced text; empty otherwise.
    QList<SpacedText> m_spaced;
    TextStyle m_style;
    Qt::Alignment m_alignment;
    qreal m_lineHeight;
    qreal m_ascent;
};

// The pieces of a word wider than the line, each as wide as the line at most: cut after the last
// hyphen or other break opportunity that fits, else after the last letter that fits, so that a long
// name stays inside its table cell instead of running over the next column. A cut falls between
// grapheme clusters only (an accented letter is never split from its mark); a piece holds at least
// one cluster, however narrow the line.
QStringList breakWord(TextMeasure& measure, const TextStyle& style, QString word, qreal width)
{
    QStringList pieces;
    while (measure.width(style, word) > width) {
        qsizetype fitting = 0;
        qsizetype opportunity = 0;
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, word);
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, word);
        // Walks the cluster boundaries inside the word. The end of the word is excluded, because
        // the whole word is already known to be too wide.
        for (qsizetype end = clusters.toNextBoundary(); end > 0 && end < word.size(); end = clusters.toNextBoundary()) {
            // The first cluster is accepted without measuring, which guarantees that each cut
            // removes something and the outer loop ends.
            if (fitting > 0 && measure.width(style, word.left(end)) > width) {
                break;
            }
            fitting = end;
            // The second finder tells whether this cluster boundary is also a permitted line
            // break; the last such place that fits is kept.
            breaks.setPosition(end);
            if (breaks.isAtBoundary() && (breaks.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity)) {
                opportunity = end;
            }
        }
        // No boundary inside the word means that a single cluster is left. It cannot be cut, so it
        // stays whole although it is too wide.
        if (fitting == 0) {
            break;
        }
        // If "round-ro" is the longest start of "round-robin" that fits, fitting is 8 and
        // opportunity is 6, so the pieces are "round-" and "robin".
        const qsizetype cut = opportunity > 0 ? opportunity : fitting;
        pieces.append(word.left(cut));
        word = word.mid(cut);
    }
    pieces.append(word);
    return pieces;
}

// Greedy breaking between words; a word wider than the line is broken into pieces that fit.
QStringList wrapParagraph(TextMeasure& measure, const TextStyle& style, const QString& paragraph, qreal width)
{
    // Text that fits is returned untouched; an empty paragraph becomes one empty line and so keeps
    // its height.
    if (measure.width(style, paragraph) <= width) {
        return {paragraph};
    }
    QStringList lines;
    QString current;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // The first word of a line is taken without measuring, since there is nothing to move to
        // the previous line; the width test below handles it if it is too wide.
        if (current.isEmpty() || measure.width(style, candidate) <= width) {
            current = candidate;
        } else {
            lines.append(current);
            current = word;
        }
        if (measure.width(style, current) > width) {
            // Only a line that holds this one word can be too wide: the word is cut, and what is left
            // of it starts the line that the next words may join.
            QStringList pieces = breakWord(measure, style, current, width);
            // The remainder is taken off before the other pieces are appended, so only finished
            // lines go into the list. Of three pieces, two become lines and the third stays open.
            current = pieces.takeLast();
            lines.append(pieces);
        }
    }
    lines.append(current);
    return lines;
}

// Text with hard breaks at newlines and, if the options ask for it, wrapping in between. The
// broken lines are not kept here but go into the box, as they depend on the width.
class TextElement final : public Element
{
public:
    TextElement(QString content, TextStyle style, TextOptions options)
        : m_content(std::move(content))
        , m_style(std::move(style))
        , m_options(options)
    {
    }

    std::unique_ptr<Box> layout(TextMeasure& measure, qreal width) const override
    {
        QStringList lines;
        for (const QString& paragraph : m_content.split(QLatin1Char('\n'))) {
            if (m_options.wrap) {
                lines.append(wrapParagraph(measure, m_style, paragraph, width));
            } else {
                lines.append(paragraph);
            }
        }
        QList<qreal> widths;
        widths.reserve(lines.size());
        QList<SpacedText> spaced;
        for (const QString& line : lines) {
            // Letter-spaced lines take their width from the same measurement that yields the
            // letter positions, so alignment agrees with what is painted.
            if (m_style.letterSpacing != 0) {
                spaced.append(measure.spaced(m_style, line));
                widths.append(spaced.back().width);
            } else {
                widths.append(measure.width(m_style, line));
            }
        }
        const qreal lineHeight = measure.lineHeight(m_style);
        // The box takes the full width offered, which gives the alignment its room. Reading
        // lines.size() beside the move is sound: make_unique passes references, and the lines move
        // only when the constructor is called, after all arguments are evaluated.
        return std::make_unique<TextBox>(QSizeF(width, lineHeight * qreal(lines.size())),
                                         std::move(lines),
                                         std::move(widths),
                                         std::move(spaced),
                                         m_style,
                                         m_options.alignment,
                                         lineHeight,
                                         measure.ascent(m_style));
    }

    // The widest paragraph on one line, as if wrapping were off.
    qreal naturalWidth(TextMeasure& measure) const override
    {
        qreal widest = 0;
        for (const QString& paragraph : m_content.split(QLatin1Char('\n'))) {
            widest = std::max(widest, measure.width(m_style, paragraph));
        }
        return widest;
    }

private:
    QString m_content;
    TextStyle m_style;
    TextOptions m_options;
};

// ---- Space and rule

class EmptyBox final : public Box
{
public:
    using Box::Box;
    void paint(PaintContext&, QPointF) const override {}
};

class SpaceElement final : public Element
{
public:
    explicit SpaceElement(qreal height)
        : m_height(height)
    {
    }
    std::unique_ptr<Box> layout(TextMeasure&, qreal width) const override
    {
        return std::make_unique<EmptyBox>(QSizeF(width, m_height));
    }
    // Asks for no width, so a space affects only the height of a column unless its parent assigns
    // it a width, as a row does for a fixed item.
    qreal naturalWidth(TextMeasure&) const override { return 0; }

private:
    qreal m_height;
};

class RuleBox final : public Box
{
public:
    RuleBox(QSizeF size, QColor color)
        : Box(size)
        , m_color(color)
    {
    }
    void paint(PaintContext& context, QPointF topLeft) const override
    {
        context.painter().fillRect(QRectF(topLeft, size()), m_color);
    }

private:
    QColor m_color;
};

// A filled bar as wide as its parent makes it. Its natural width is 0, so a centred column, which
// limits children to their natural width, would give it no width at all.
class RuleElement final : public Element
{
public:
    RuleElement(qreal thickness, QColor color)
        : m_thickness(thickness)
        , m_color(color)
    {
    }
    std::unique_ptr<Box> layout(TextMeasure&, qreal width) const override
    {
        return std::make_unique<RuleBox>(QSizeF(width, m_thickness), m_color);
    }
    qreal naturalWidth(TextMeasure&) const override { return 0; }

private:
    qreal m_thickness;
    QColor m_color;
};

// ---- Row and column

// Child boxes at offsets from the container's top-left corner.
class GroupBox final : public Box
{
public:
    struct Child
    {
        std::unique_ptr<Box> box;
        // Relative to the group's corner, so a group can be painted anywhere without touching its
        // children.
        QPointF offset;
    };
    GroupBox(QSizeF size, std::vector<Child> children)
        : Box(size)
        , m_children(std::move(children))
    {
    }
    // Children are painted in list order, so a later one covers an earlier one where they overlap.
    void paint(PaintContext& context, QPointF topLeft) const override
    {
        for (const Child& child : m_children) {
            child.box->paint(context, topLeft + child.offset);
        }
    }

private:
    std::vector<Child> m_children;
};

// Places items side by side. Each item needs an element, even one that serves as a gap, because
// layout is called on all of them.
class RowElement final : public Element
{
public:
    RowElement(QList<RowItem> children, Qt::Alignment alignment)
        : m_children(std::move(children))
        , m_alignment(alignment)
    {
    }

    // Fixed and natural items take their widths first, and flexible ones share the rest by weight.
    // For a width of 200 with 40 fixed, 60 natural and weights 1 and 3, the rest is 100 and is
    // split into 25 and 75.
    std::unique_ptr<Box> layout(TextMeasure& measure, qreal width) const override
    {
        QList<qreal> widths(m_children.size(), 0);
        qreal used = 0;
        qreal weights = 0;
        for (qsizetype i = 0; i < m_children.size(); ++i) {
            const RowItem& item = m_children[i];
            switch (item.sizing) {
            case RowItem::Sizing::fixed:
                widths[i] = item.value;
                used += item.value;
                break;
            case RowItem::Sizing::natural:
                widths[i] = item.element->naturalWidth(measure);
                used += widths[i];
                break;
            case RowItem::Sizing::flex:
                weights += item.value;
                break;
            }
        }
        // When the other items already exceed the width, flexible items get 0. Fixed and natural
        // items are not shrunk, so the row then overflows to the right.
        const qreal rest = std::max<qreal>(0, width - used);
        for (qsizetype i = 0; i < m_children.size(); ++i) {
            // The weight test avoids a division by zero; flexible items whose weights add up to 0
            // keep width 0.
            if (m_children[i].sizing == RowItem::Sizing::flex && weights > 0) {
                widths[i] = rest * m_children[i].value / weights;
            }
        }
        std::vector<GroupBox::Child> boxes;
        boxes.reserve(std::size_t(m_children.size()));
        qreal x = 0;
        qreal height = 0;
        for (qsizetype i = 0; i < m_children.size(); ++i) {
            std::unique_ptr<Box> box = m_children[i].element->layout(measure, widths[i]);
            height = std::max(height, box->height());
            boxes.push_back({std::move(box), QPointF(x, 0)});
            x += widths[i];
        }
        // Needs a second pass, since the row's height is known only after all items are laid out.
        // With other alignments the items stay at the top.
        if (m_alignment & Qt::AlignVCenter) {
            for (GroupBox::Child& child : boxes) {
                child.offset.setY((height - child.box->height()) / 2);
            }
        }
        // A row with flexible items fills the width offered, or more if it overflows. Without them
        // it is only as wide as its items, which lets a centred column place it by its real width.
        return std::make_unique<GroupBox>(QSizeF(weights > 0 ? std::max(width, x) : x, height), std::move(boxes));
    }

    // Flexible items count with the natural width of their content here, whatever their weight.
    qreal naturalWidth(TextMeasure& measure) const override
    {
        qreal total = 0;
        for (const RowItem& item : m_children) {
            total += item.sizing == RowItem::Sizing::fixed ? item.value : item.element->naturalWidth(measure);
        }
        return total;
    }

private:
    QList<RowItem> m_children;
    Qt::Alignment m_alignment;
};

// Stacks children from top to bottom. Only horizontal centring is honoured; otherwise children
// start at the left and are given the full width.
class ColumnElement final : public Element
{
public:
    ColumnElement(QList<ElementPtr> children, Qt::Alignment alignment)
        : m_children(std::move(children))
        , m_alignment(alignment)
    {
    }

    std::unique_ptr<Box> layout(TextMeasure& measure, qreal width) const override
    {
        const bool centred = m_alignment & Qt::AlignHCenter;
        std::vector<GroupBox::Child> boxes;
        boxes.reserve(std::size_t(m_children.size()));
        qreal y = 0;
        for (const ElementPtr& child : m_children) {
            // When centring, a child is limited to its natural width, since text given the full
            // width would return a box that fills it and leave nothing to centre.
            const qreal childWidth = centred ? std::min(width, child->naturalWidth(measure)) : width;
            std::unique_ptr<Box> box = child->layout(measure, childWidth);
            // Uses the box's actual width, which can differ from the one given, as with an image.
            // A box of 40 in a column of 100 starts at 30.
            const qreal x = centred ? (width - box->width()) / 2 : 0;
            // Read before the box is moved into the list, because the pointer is null afterwards.
            const qreal h = box->height();
            boxes.push_back({std::move(box), QPointF(x, y)});
            y += h;
        }
        return std::make_unique<GroupBox>(QSizeF(width, y), std::move(boxes));
    }

    qreal naturalWidth(TextMeasure& measure) const override
    {
        qreal widest = 0;
        for (const ElementPtr& child : m_children) {
            widest = std::max(widest, child->naturalWidth(measure));
        }
        return widest;
    }

private:
    QList<ElementPtr> m_children;
    Qt::Alignment m_alignment;
};

// ---- Panel

class PanelBox final : public Box
{
public:
    PanelBox(QSizeF size, std::unique_ptr<Box> child, QPointF offset, PanelStyle style)
        : Box(size)
        , m_child(std::move(child))
        , m_offset(offset)
        , m_style(std::move(style))
    {
    }
    // The fill goes below the child and the border above it, so content that reaches the edge does
    // not cover the border.
    void paint(PaintContext& context, QPointF topLeft) const override
    {
        QPainter& painter = context.painter();
        const QRectF area(topLeft, size());
        if (m_style.fill) {
            painter.fillRect(area, *m_style.fill);
        }
        m_child->paint(context, topLeft + m_offset);
        if (m_style.borderWidth > 0) {
            painter.save();
            // Without this, drawRect would fill the panel with the painter's current brush and
            // hide the child.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(m_style.borderColor, m_style.borderWidth));
            // A pen stroke is centred on its path. A border 2 wide is therefore drawn 1 inside the
            // edge, which keeps all of it within the panel's area.
            const qreal inset = m_style.borderWidth / 2;
            painter.drawRect(area.adjusted(inset, inset, -inset, -inset));
            painter.restore();
        }
    }

private:
    std::unique_ptr<Box> m_child;
    QPointF m_offset;
    PanelStyle m_style;
};

class PanelElement final : public Element
{
public:
    PanelElement(ElementPtr child, PanelStyle style)
        : m_child(std::move(child))
        , m_style(std::move(style))
    {
    }

    std::unique_ptr<Box> layout(TextMeasure& measure, qreal width) const override
    {
        const QMarginsF& p = m_style.padding;
        // A fixed-size panel ignores the width offered and centres its child both ways inside the
        // padding.
        if (m_style.fixedSize) {
            const QSizeF outer = *m_style.fixedSize;
            const qreal inner = std::max<qreal>(0, outer.width() - p.left() - p.right());
            std::unique_ptr<Box> child = m_child->layout(measure, std::min(inner, m_child->naturalWidth(measure)));
            // With an outer width of 100, padding of 10 on both sides and a child 50 wide, the
            // inner width is 80 and the child starts at 10 + 15 = 25. A child taller than the
            // inner area gets a negative share and sticks out equally above and below.
            const QPointF offset(p.left() + (inner - child->width()) / 2,
                                 p.top() + (outer.height() - p.top() - p.bottom() - child->height()) / 2);
            return std::make_unique<PanelBox>(outer, std::move(child), offset, m_style);
        }
        std::unique_ptr<Box> child = m_child->layout(measure, std::max<qreal>(0, width - p.left() - p.right()));
        // Without a fixed size the panel fills the width and its height follows the child.
        const QSizeF outer(width, child->height() + p.top() + p.bottom());
        return std::make_unique<PanelBox>(outer, std::move(child), QPointF(p.left(), p.top()), m_style);
    }

    qreal naturalWidth(TextMeasure& measure) const override
    {
        if (m_style.fixedSize) {
            return m_style.fixedSize->width();
        }
        return m_child->naturalWidth(measure) + m_style.padding.left() + m_style.padding.right();
    }

private:
    ElementPtr m_child;
    PanelStyle m_style;
};

// ---- Images

// The largest rectangle of the content's proportions inside the area, centred.
QRectF fitted(QSizeF content, const QRectF& area)
{
    // Content without an area has no proportions to keep, so it is given the whole area.
    if (content.isEmpty()) {
        return area;
    }
    // Content of 200 by 100 in an area of 50 by 50 becomes 50 by 25, set 12.5 below the top.
    const QSizeF scaled = content.scaled(area.size(), Qt::KeepAspectRatio);
    return {area.x() + (area.width() - scaled.width()) / 2,
            area.y() + (area.height() - scaled.height()) / 2,
            scaled.width(),
            scaled.height()};
}

class ImageBox final : public Box
{
public:
    ImageBox(QSizeF size, QImage picture)
        : Box(size)
        , m_picture(std::move(picture))
    {
    }
    void paint(PaintContext& context, QPointF topLeft) const override
    {
        // A missing picture paints nothing, yet its box still takes up the space in the layout.
        if (m_picture.isNull()) {
            return;
        }
        QPainter& painter = context.painter();
        // Keeps the smoothing hint from affecting boxes painted later.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fitted(m_picture.size(), QRectF(topLeft, size())), m_picture);
        painter.restore();
    }

private:
    QImage m_picture;
};

class ImageElement final : public Element
{
public:
    ImageElement(QImage picture, QSizeF size)
        : m_picture(std::move(picture))
        , m_size(size)
    {
    }
    // The width offered is ignored: the box has the size given at construction, and the picture is
    // fitted into it when painted.
    std::unique_ptr<Box> layout(TextMeasure&, qreal) const override
    {
        return std::make_unique<ImageBox>(m_size, m_picture);
    }
    qreal naturalWidth(TextMeasure&) const override { return m_size.width(); }

private:
    QImage m_picture;
    QSizeF m_size;
};

class SvgBox final : public Box
{
public:
    SvgBox(QSizeF size, QByteArray drawing)
        : Box(size)
        , m_drawing(std::move(drawing))
    {
    }
    void paint(PaintContext& context, QPointF topLeft) const override
    {
        // The drawing is parsed anew at each painting; until then the box carries just its bytes.
        // A drawing that cannot be parsed leaves its space blank.
        QSvgRenderer renderer(m_drawing);
        if (!renderer.isValid()) {
            return;
        }
        // The proportions come from the drawing's view box, so it is not distorted when the box
        // has another shape.
        renderer.render(&context.painter(), fitted(renderer.viewBoxF().size(), QRectF(topLeft, size())));
    }

private:
    QByteArray m_drawing;
};

class SvgElement final : public Element
{
public:
    SvgElement(QByteArray drawing, QSizeF size)
        : m_drawing(std::move(drawing))
        , m_size(size)
    {
    }
    std::unique_ptr<Box> layout(TextMeasure&, qreal) const override
    {
        return std::make_unique<SvgBox>(m_size, m_drawing);
    }
    qreal naturalWidth(TextMeasure&) const override { return m_size.width(); }

private:
    QByteArray m_drawing;
    QSizeF m_size;
};

// ---- Link

class LinkBox final : public Box
{
public:
    // The base class is initialised before the members, so the size is read while the parameter
    // still owns the child.
    LinkBox(std::unique_ptr<Box> child, QUrl address)
        : Box(child->size())
        , m_child(std::move(child))
        , m_address(std::move(address))
    {
    }
    void paint(PaintContext& context, QPointF topLeft) const override
    {
        m_child->paint(context, topLeft);
        // The clickable area is the child's whole box, not just its ink: a text laid out over the
        // full width is clickable across all of it.
        context.addLink(QRectF(topLeft, size()), m_address);
    }

private:
    std::unique_ptr<Box> m_child;
    QUrl m_address;
};

class LinkElement final : public Element
{
public:
    LinkElement(QUrl address, ElementPtr child)
        : m_address(std::move(address))
        , m_child(std::move(child))
    {
    }
    std::unique_ptr<Box> layout(TextMeasure& measure, qreal width) const override
    {
        return std::make_unique<LinkBox>(m_child->layout(measure, width), m_address);
    }
    // A link takes the child's width and size unchanged, so wrapping an element in one does not
    // move anything.
    qreal naturalWidth(TextMeasure& measure) const override { return m_child->naturalWidth(measure); }

private:
    QUrl m_address;
    ElementPtr m_child;
};

} // namespace

ElementPtr text(const QString& content, const TextStyle& style, TextOptions options)
{
    return std::make_shared<TextElement>(content, style, options);
}

ElementPtr space(qreal height)
{
    return std::make_shared<SpaceElement>(height);
}

ElementPtr rule(qreal thickness, const QColor& color)
{
    return std::make_shared<RuleElement>(thickness, color);
}

ElementPtr row(QList<RowItem> children, Qt::Alignment alignment)
{
    return std::make_shared<RowElement>(std::move(children), alignment);
}

ElementPtr column(QList<ElementPtr> children, Qt::Alignment alignment)
{
    return std::make_shared<ColumnElement>(std::move(children), alignment);
}

// The child must not be null, as layout and measuring use it without a test; the same holds for a
// link's child and for the children of rows and columns.
ElementPtr panel(ElementPtr child, const PanelStyle& style)
{
    return std::make_shared<PanelElement>(std::move(child), style);
}

ElementPtr image(const QImage& picture, QSizeF size)
{
    return std::make_shared<ImageElement>(picture, size);
}

ElementPtr svg(const QByteArray& drawing, QSizeF size)
{
    return std::make_shared<SvgElement>(drawing, size);
}

ElementPtr link(const QUrl& address, ElementPtr child)
{
    return std::make_shared<LinkElement>(address, std::move(child));
}

} // namespace bv::reports::layout
