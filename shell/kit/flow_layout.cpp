/*
 * Places items from left to right and starts a new row when the next one does not fit.
 * heightForWidth and setGeometry both go through arrange, so the height promised for a width is
 * the height used. Items that report themselves empty, such as hidden widgets, take neither room
 * nor spacing.
 */
#include "shell/kit/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace bv::kit {

FlowLayout::FlowLayout(QWidget* parent, int spacing, int runSpacing, bool centre)
    : QLayout(parent)
    , m_spacing(spacing)
    , m_runSpacing(runSpacing)
    , m_centre(centre)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, but deleting them leaves their widgets alone. takeAt returns null
// once the list is empty, which ends the loop.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::setCentred(bool centre)
{
    m_centre = centre;
    invalidate();
}

void FlowLayout::setHorizontalSpacing(int spacing)
{
    m_spacing = spacing;
    invalidate();
}

void FlowLayout::setRunSpacing(int spacing)
{
    m_runSpacing = spacing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), true);
}

// The largest single minimum, as rows can shrink to one item: 40×20 and 60×10 give 60×20 plus
// margins.
QSize FlowLayout::minimumSize() const
{
    // Not QSize(), which is invalid: a layout without shown items would ask its widget for a
    // negative minimum.
    QSize size(0, 0);
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            size = size.expandedTo(item->minimumSize());
        }
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one row.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        width += hint.width() + (shown > 0 ? m_spacing : 0);
        height = std::max(height, hint.height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, false);
}

int FlowLayout::arrange(const QRect& rect, bool testOnly) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Row
    {
        QList<QLayoutItem*> items;
        int width = 0;
        int height = 0;
    };
    // One row exists from the start, so last() is valid; if no item is shown it stays empty and
    // the height is just the margins.
    QList<Row> rows(1);
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint().boundedTo(QSize(std::max(area.width(), 1), QWIDGETSIZE_MAX));
        Row* row = &rows.last();
        // In a width of 100 with spacing 8, items of 40 and 50 share a row (98); a further 30
        // would make 136 and wraps.
        if (!row->items.isEmpty() && row->width + m_spacing + hint.width() > area.width()) {
            rows.append(Row());
            // append may move the rows in memory, so the pointer is fetched again.
            row = &rows.last();
        }
        row->width += (row->items.isEmpty() ? 0 : m_spacing) + hint.width();
        row->height = std::max(row->height, hint.height());
        row->items.append(item);
    }
    int y = area.top();
    for (int r = 0; r < rows.size(); ++r) {
        const Row& row = rows.at(r);
        if (row.items.isEmpty()) {
            continue;
        }
        if (r > 0) {
            y += m_runSpacing;
        }
        if (!testOnly) {
            int x = area.left() + (m_centre ? std::max(0, (area.width() - row.width) / 2) : 0);
            for (QLayoutItem* item : row.items) {
                // Must be bounded as in the measuring loop, or positions would no longer match
                // row.width.
                const QSize hint = item->sizeHint().boundedTo(QSize(std::max(area.width(), 1), QWIDGETSIZE_MAX));
                item->setGeometry(QRect(QPoint(x, y + (row.height - hint.height()) / 2), hint));
                x += hint.width() + m_spacing;
            }
        }
        y += row.height;
    }
    const QMargins m = contentsMargins();
    // Rows of 30 and 20 with a run spacing of 6 give 56 plus the margins.
    return y - area.top() + m.top() + m.bottom();
}

} // namespace bv::kit
