/*
 * Lays out a table as a stack of rows that can be painted one at a time, so that pagination may
 * cut it between any two rows after the first body row. TableElement settles the column widths
 * once, lays out the header and the body rows against them, and hands the finished rows to
 * TableBox. There piece 0 is the header row and piece i the i-th body row. Cell positions are
 * relative to their row's top-left corner, so a row can land on any page, and the header can be
 * painted again on each page the table continues on.
 */
#include "reports/layout/table_element.h"

#include "reports/layout/elements.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace bv::reports::layout {
namespace {

struct CellBox
{
    std::unique_ptr<Box> box;
    // From the row's top-left corner; the vertical part is filled in once the height of the row is
    // known.
    QPointF offset;
    bool top = false; // at the top of its row rather than vertically centred
};

struct RowBox
{
    std::vector<CellBox> cells;
    qreal height = 0;
    bool banded = false;
    bool header = false;
};

// The row list must not be empty, since the repeated height is that of its first row.
// TableElement::layout() ensures this by adding a header row even to a table without header texts;
// such a row is as high as its vertical padding.
class TableBox final : public SplittableBox
{
public:
    TableBox(QSizeF size, std::vector<RowBox> rows, TableStyle style)
        : SplittableBox(size)
        , m_rows(std::move(rows))
        , m_style(std::move(style))
    {
    }

    int pieceCount() const override { return int(m_rows.size()); }
    qreal pieceHeight(int piece) const override { return m_rows[std::size_t(piece)].height; }
    qreal repeatedHeight() const override { return m_rows.front().height; }
    // The header row stays with the first body row; a table without body rows has just the header
    // to keep.
    int leadingPiecesKeptTogether() const override { return m_rows.size() > 1 ? 2 : 1; }

    void paintRepeated(PaintContext& context, QPointF topLeft) const override { paintPiece(context, 0, topLeft); }

    void paintPiece(PaintContext& context, int piece, QPointF topLeft) const override
    {
        const RowBox& r = m_rows[std::size_t(piece)];
        QPainter& painter = context.painter();
        const QRectF area(topLeft, QSizeF(width(), r.height));
        if (r.header) {
            // Without a fill of its own the header takes the ink colour; a fully transparent fill
            // leaves the background as it is.
            const QColor fill = m_style.headerFill.value_or(m_style.ink);
            if (fill.alpha() > 0) {
                painter.fillRect(area, fill);
            }
        } else if (r.banded) {
            painter.fillRect(area, m_style.band);
        }
        for (const CellBox& cell : r.cells) {
            cell.box->paint(context, topLeft + cell.offset);
        }
        // The line is centred on the row's top edge: 0.5 wide at 100, it covers 99.75 to 100.25.
        // Its upper half lies on the row above, which must therefore be painted before this one.
        if (!r.header && m_style.ruleWidth > 0) {
            // The hairline above every body row: under the header row and between rows, none below the
            // last row.
            painter.fillRect(QRectF(area.left(), area.top() - m_style.ruleWidth / 2, area.width(), m_style.ruleWidth),
                             m_style.rule);
        }
    }

private:
    std::vector<RowBox> m_rows;
    TableStyle m_style;
};

class TableElement final : public Element
{
public:
    explicit TableElement(TableSpec spec)
        : m_spec(std::move(spec))
    {
    }

    std::unique_ptr<Box> layout(TextMeasure& measure, qreal width) const override
    {
        // One set of widths serves the header and the body, which keeps the columns aligned across
        // rows and pages.
        const QList<qreal> widths = columnWidths(measure, width);
        const TableStyle& style = m_spec.style;
        std::vector<RowBox> rows;
        rows.reserve(std::size_t(m_spec.rows.size()) + 1);

        RowBox header;
        header.header = true;
        const TextStyle headerText{FontRole::bold, style.headerFontSize, style.headerText};
        // The header takes the cells' left padding on both sides, so its text is centred in the
        // column even when the cells' two paddings differ.
        const QMarginsF headerPadding(style.cellPadding.left(),
                                      style.headerVerticalPadding,
                                      style.cellPadding.left(),
                                      style.headerVerticalPadding);
        QList<TableCell> headerCells;
        for (const QString& h : m_spec.headers) {
            headerCells.append(h);
        }
        layoutRow(
            measure, header, headerCells, widths, headerPadding, [&](int) { return headerText; }, true);
        rows.push_back(std::move(header));

        const TextStyle body{FontRole::text, style.fontSize, style.ink};
        const TextStyle highlighted{FontRole::bold, style.highlightedFontSize, style.highlight};
        for (qsizetype i = 0; i < m_spec.rows.size(); ++i) {
            RowBox r;
            // The second, fourth and further even body rows are banded. The index runs through the
            // whole table, so the pattern does not restart after a page break.
            r.banded = style.banded && i % 2 == 1;
            layoutRow(
                measure,
                r,
                m_spec.rows[i],
                widths,
                style.cellPadding,
                [&](int column) { return column == m_spec.highlightedColumn ? highlighted : body; },
                false);
            rows.push_back(std::move(r));
        }
        qreal height = 0;
        // The height counts the header once; the repeated headers of later pages are added by
        // pagination.
        for (const RowBox& r : rows) {
            height += r.height;
        }
        return std::make_unique<TableBox>(QSizeF(width, height), std::move(rows), style);
    }

    // A flexible column adds nothing, as it has no width until the space is shared out.
    qreal naturalWidth(TextMeasure& measure) const override
    {
        qreal total = 0;
        for (int c = 0; c < columnCount(); ++c) {
            const ColumnWidth w = m_spec.widths.value(c, ColumnWidth::flex());
            if (w.natural) {
                total += contentWidth(measure, c);
            } else {
                total += w.flexible ? 0 : w.value;
            }
        }
        return total;
    }

private:
    // The longest row decides, header included, so rows may differ in length; layoutRow() leaves
    // the cells a shorter row lacks blank.
    int columnCount() const
    {
        qsizetype count = m_spec.headers.size();
        for (const auto& r : m_spec.rows) {
            count = std::max(count, r.size());
        }
        return int(count);
    }

    // The widest text of the column in its style, header included, with the padding.
    qreal contentWidth(TextMeasure& measure, int column) const
    {
        const TableStyle& style = m_spec.style;
        const TextStyle headerText{FontRole::bold, style.headerFontSize, style.headerText};
        const TextStyle body{column == m_spec.highlightedColumn ? FontRole::bold : FontRole::text,
                             column == m_spec.highlightedColumn ? style.highlightedFontSize : style.fontSize,
                             style.ink};
        // Grows over the header text and the cells of the column. A widest content of 40.6 gives
        // 42 before the padding, and one of 40.2 gives 41.
        qreal widest = 0;
        const auto widthOf = [&](const QString& content, const TextStyle& textStyle) {
            // Each line of a text is measured alone, since a line break ends it anyway.
            for (const QString& line : content.split(QLatin1Char('\n'))) {
                widest = std::max(widest, measure.width(textStyle, line));
            }
        };
        if (column < m_spec.headers.size()) {
            widthOf(m_spec.headers[column], headerText);
        }
        for (const auto& r : m_spec.rows) {
            if (column >= r.size()) {
                continue;
            }
            if (const auto* t = std::get_if<QString>(&r[column])) {
                widthOf(*t, body);
            } else if (const ElementPtr& element = std::get<ElementPtr>(r[column])) {
                // An empty element pointer is skipped here and is laid out as a blank cell later.
                widest = std::max(widest, element->naturalWidth(measure));
            }
        }
        // A hair more than the measured text, so that rounding never wraps it.
        return std::ceil(widest + 0.5) + style.cellPadding.left() + style.cellPadding.right();
    }

    // Fixed columns get their value, natural ones the width of their content, and flexible ones
    // share the rest by weight. Fixed widths are not reduced, so if they alone exceed the table,
    // the natural and flexible columns end at 0.
    QList<qreal> columnWidths(TextMeasure& measure, qreal width) const
    {
        const int count = columnCount();
        QList<qreal> widths(count, 0);
        qreal fixed = 0;
        qreal natural = 0;
        qreal weights = 0;
        for (int c = 0; c < count; ++c) {
            // A column without an entry counts as flexible.
            const ColumnWidth w = m_spec.widths.value(c, ColumnWidth::flex());
            if (w.natural) {
                widths[c] = contentWidth(measure, c);
                natural += widths[c];
            } else if (w.flexible) {
                weights += w.value;
            } else {
                widths[c] = w.value;
                fixed += w.value;
            }
        }
        // Natural columns shrink in proportion when they do not fit. With a width of 500, 100
        // fixed and naturals of 300 and 200, the scale is 400 / 500 = 0.8, giving 240 and 160 and
        // leaving nothing for flexible columns. The first condition also keeps the division from a
        // zero divisor.
        if (natural > 0 && fixed + natural > width) {
            const qreal scale = std::max<qreal>(0, width - fixed) / natural;
            for (int c = 0; c < count; ++c) {
                if (m_spec.widths.value(c, ColumnWidth::flex()).natural) {
                    widths[c] *= scale;
                }
            }
            natural = std::max<qreal>(0, width - fixed);
        }
        const qreal rest = std::max<qreal>(0, width - fixed - natural);
        for (int c = 0; c < count; ++c) {
            const ColumnWidth w = m_spec.widths.value(c, ColumnWidth::flex());
            if (w.flexible && weights > 0) {
                // With 300 left and weights of 1 and 2 the columns get 100 and 200.
                widths[c] = rest * w.value / weights;
            }
        }
        return widths;
    }

    // Works in two steps: the first lays out the cells from left to right and finds the tallest,
    // the second sets their vertical offsets from that height.
    template <typename StyleOf>
    void layoutRow(TextMeasure& measure,
                   RowBox& r,
                   const QList<TableCell>& cells,
                   const QList<qreal>& widths,
                   const QMarginsF& padding,
                   StyleOf styleOf,
                   bool header) const
    {
        qreal x = 0;
        qreal contentHeight = 0;
        r.cells.reserve(std::size_t(cells.size()));
        for (int c = 0; c < widths.size(); ++c) {
            // A column narrower than its padding gives a content width of 0 rather than a negative
            // one.
            const qreal inner = std::max<qreal>(0, widths[c] - padding.left() - padding.right());
            // An alignment set for the column wins over leftAligned, and what neither covers is
            // centred. headerCentred cancels leftAligned for the header row alone.
            const bool left = m_spec.leftAligned.contains(c) && !(header && m_spec.style.headerCentred);
            const QHash<int, Qt::Alignment>& alignments = header ? m_spec.headerAlignment : m_spec.cellAlignment;
            const Qt::Alignment horizontal = alignments.contains(c) ? alignments.value(c) & Qt::AlignHorizontal_Mask
                                                                    : (left ? Qt::AlignLeft : Qt::AlignHCenter);
            if (c < cells.size()) {
                ElementPtr element;
                if (const auto* t = std::get_if<QString>(&cells[c])) {
                    element = text(*t, styleOf(c), {horizontal, true});
                } else {
                    element = std::get<ElementPtr>(cells[c]);
                }
                const bool isText = std::holds_alternative<QString>(cells[c]);
                const bool atStart = horizontal == Qt::AlignLeft;
                // Text gets the full inner width and aligns its lines itself. Other elements that
                // are not left-aligned are laid out at their natural width, at most the inner one,
                // so that there is room to shift them.
                const qreal laidWidth =
                    atStart || isText || !element ? inner : std::min(inner, element->naturalWidth(measure));
                std::unique_ptr<Box> box = element ? element->layout(measure, laidWidth) : nullptr;
                if (box) {
                    contentHeight = std::max(contentHeight, box->height());
                    // For an inner width of 100 and a box of 40 the shift is 60 when right-aligned
                    // and 30 when centred.
                    const qreal dx = atStart                        ? 0
                                     : horizontal == Qt::AlignRight ? inner - box->width()
                                                                    : (inner - box->width()) / 2;
                    const bool top = !header
                                     && (alignments.contains(c) ? (alignments.value(c) & Qt::AlignTop) != 0
                                                                : m_spec.style.bodyVerticalAlignment == Qt::AlignTop);
                    r.cells.push_back({std::move(box), QPointF(x + padding.left() + dx, 0), top});
                }
            }
            // The position moves on for blank cells too, which keeps the following ones in their
            // columns.
            x += widths[c];
        }
        r.height = contentHeight + padding.top() + padding.bottom();
        // With a content height of 30, a top padding of 4 and a box 12 high, a centred cell starts
        // at 4 + 9 = 13 and a top-aligned one at 4.
        for (CellBox& cell : r.cells) {
            cell.offset.setY(padding.top() + (cell.top ? 0 : (contentHeight - cell.box->height()) / 2));
        }
    }

    TableSpec m_spec;
};

} // namespace

ElementPtr table(TableSpec spec)
{
    return std::make_shared<TableElement>(std::move(spec));
}

} // namespace bv::reports::layout
