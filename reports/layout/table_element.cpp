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
    QPointF offset;
};

struct RowBox
{
    std::vector<CellBox> cells;
    qreal height = 0;
    bool banded = false;
    bool header = false;
};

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
    int leadingPiecesKeptTogether() const override { return m_rows.size() > 1 ? 2 : 1; }

    void paintRepeated(PaintContext& context, QPointF topLeft) const override { paintPiece(context, 0, topLeft); }

    void paintPiece(PaintContext& context, int piece, QPointF topLeft) const override
    {
        const RowBox& r = m_rows[std::size_t(piece)];
        QPainter& painter = context.painter();
        const QRectF area(topLeft, QSizeF(width(), r.height));
        if (r.header) {
            if (m_style.headerFill) {
                painter.fillRect(area, *m_style.headerFill);
            }
        } else if (r.banded) {
            painter.fillRect(area, m_style.band);
        }
        for (const CellBox& cell : r.cells) {
            cell.box->paint(context, topLeft + cell.offset);
        }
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
        const QList<qreal> widths = columnWidths(measure, width);
        const TableStyle& style = m_spec.style;
        std::vector<RowBox> rows;
        rows.reserve(std::size_t(m_spec.rows.size()) + 1);

        RowBox header;
        header.header = true;
        QList<TableCell> headerCells;
        for (const QString& h : m_spec.headers) {
            headerCells.append(h);
        }
        layoutRow(measure, header, headerCells, widths, headerPadding(), true);
        rows.push_back(std::move(header));

        for (qsizetype i = 0; i < m_spec.rows.size(); ++i) {
            RowBox r;
            r.banded = style.bands && i % 2 == 1;
            layoutRow(measure, r, m_spec.rows[i], widths, style.cellPadding, false);
            rows.push_back(std::move(r));
        }
        qreal height = 0;
        for (const RowBox& r : rows) {
            height += r.height;
        }
        return std::make_unique<TableBox>(QSizeF(width, height), std::move(rows), style);
    }

    qreal naturalWidth(TextMeasure& measure) const override
    {
        qreal total = 0;
        for (int c = 0; c < columnCount(); ++c) {
            const ColumnWidth w = m_spec.widths.value(c, ColumnWidth::flex());
            total += w.flexible ? 0 : (w.content ? contentWidth(measure, c) : w.value);
        }
        return total;
    }

private:
    QMarginsF headerPadding() const
    {
        const TableStyle& style = m_spec.style;
        return {style.cellPadding.left(),
                style.headerVerticalPadding,
                style.cellPadding.left(),
                style.headerVerticalPadding};
    }

    TextStyle textStyle(int column, bool header) const
    {
        const TableStyle& style = m_spec.style;
        if (header) {
            return {FontRole::bold, style.headerFontSize, style.headerText};
        }
        if (column == m_spec.highlightedColumn) {
            return {FontRole::bold, style.highlightedFontSize, style.highlight};
        }
        return {FontRole::text, style.fontSize, style.ink};
    }

    Qt::Alignment alignment(int column, bool header) const
    {
        const QHash<int, Qt::Alignment>& chosen = header ? m_spec.headerAlignment : m_spec.cellAlignment;
        if (const auto it = chosen.constFind(column); it != chosen.constEnd()) {
            return *it;
        }
        return m_spec.leftAligned.contains(column) ? Qt::Alignment(Qt::AlignLeft) : Qt::Alignment(Qt::AlignHCenter);
    }

    // The widest cell of the column, header included, with its padding.
    qreal contentWidth(TextMeasure& measure, int column) const
    {
        const auto cellWidth = [&](const TableCell& cell, bool header) -> qreal {
            if (const auto* t = std::get_if<QString>(&cell)) {
                return text(*t, textStyle(column, header))->naturalWidth(measure);
            }
            const ElementPtr& element = std::get<ElementPtr>(cell);
            return element ? element->naturalWidth(measure) : 0;
        };
        const QMarginsF head = headerPadding();
        qreal widest = 0;
        if (column < m_spec.headers.size()) {
            widest = cellWidth(m_spec.headers[column], true) + head.left() + head.right();
        }
        const QMarginsF& body = m_spec.style.cellPadding;
        for (const auto& r : m_spec.rows) {
            if (column < r.size()) {
                widest = std::max(widest, cellWidth(r[column], false) + body.left() + body.right());
            }
        }
        // The measured width exactly: a line that fits only by rounding would wrap.
        return std::ceil(widest + 0.5);
    }

    int columnCount() const
    {
        qsizetype count = m_spec.headers.size();
        for (const auto& r : m_spec.rows) {
            count = std::max(count, r.size());
        }
        return int(count);
    }

    QList<qreal> columnWidths(TextMeasure& measure, qreal width) const
    {
        const int count = columnCount();
        QList<qreal> widths(count, 0);
        qreal fixed = 0;
        qreal content = 0;
        qreal weights = 0;
        for (int c = 0; c < count; ++c) {
            const ColumnWidth w = m_spec.widths.value(c, ColumnWidth::flex());
            if (w.flexible) {
                weights += w.value;
            } else if (w.content) {
                widths[c] = contentWidth(measure, c);
                content += widths[c];
            } else {
                widths[c] = w.value;
                fixed += w.value;
            }
        }
        if (weights > 0 && content > 0) {
            const qreal room = std::max<qreal>(0, width * 0.75 - fixed);
            if (content > room) {
                for (int c = 0; c < count; ++c) {
                    if (m_spec.widths.value(c, ColumnWidth::flex()).content) {
                        widths[c] *= room / content;
                    }
                }
                content = room;
            }
        }
        fixed += content;
        const qreal rest = std::max<qreal>(0, width - fixed);
        for (int c = 0; c < count; ++c) {
            const ColumnWidth w = m_spec.widths.value(c, ColumnWidth::flex());
            if (w.flexible && weights > 0) {
                widths[c] = rest * w.value / weights;
            }
        }
        return widths;
    }

    void layoutRow(TextMeasure& measure,
                   RowBox& r,
                   const QList<TableCell>& cells,
                   const QList<qreal>& widths,
                   const QMarginsF& padding,
                   bool header) const
    {
        qreal x = 0;
        qreal contentHeight = 0;
        r.cells.reserve(std::size_t(cells.size()));
        std::vector<bool> atTop;
        for (int c = 0; c < widths.size(); ++c) {
            const qreal inner = std::max<qreal>(0, widths[c] - padding.left() - padding.right());
            const Qt::Alignment align = alignment(c, header);
            const Qt::Alignment horizontal = align & Qt::AlignHorizontal_Mask;
            const bool left = horizontal == Qt::AlignLeft || horizontal == 0;
            const bool right = horizontal == Qt::AlignRight;
            if (c < cells.size()) {
                ElementPtr element;
                if (const auto* t = std::get_if<QString>(&cells[c])) {
                    const Qt::Alignment textAlign = left ? Qt::AlignLeft : (right ? Qt::AlignRight : Qt::AlignHCenter);
                    element = text(*t, textStyle(c, header), {textAlign, true});
                } else {
                    element = std::get<ElementPtr>(cells[c]);
                }
                const bool isText = std::holds_alternative<QString>(cells[c]);
                const qreal laidWidth =
                    left || isText || !element ? inner : std::min(inner, element->naturalWidth(measure));
                std::unique_ptr<Box> box = element ? element->layout(measure, laidWidth) : nullptr;
                if (box) {
                    contentHeight = std::max(contentHeight, box->height());
                    const qreal dx = left ? 0 : (right ? inner - box->width() : (inner - box->width()) / 2);
                    r.cells.push_back({std::move(box), QPointF(x + padding.left() + dx, 0)});
                    atTop.push_back(!header && (align & Qt::AlignTop));
                }
            }
            x += widths[c];
        }
        r.height = contentHeight + padding.top() + padding.bottom();
        for (std::size_t i = 0; i < r.cells.size(); ++i) {
            CellBox& cell = r.cells[i];
            cell.offset.setY(padding.top() + (atTop[i] ? 0 : (contentHeight - cell.box->height()) / 2));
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
