/*
 * Arranges items in wrapping rows through one routine, arrange, which both measures and places.
 * heightForWidth runs it with testOnly set to learn the height for a width, and setGeometry runs
 * it on the final rectangle, so the height promised and the rows shown follow the same rules.
 * Items stay in m_items in the order they were added, and the layout owns them until takeAt hands
 * one out.
 */
#include "screens/common/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace bv::screens {

FlowLayout::FlowLayout(QWidget* parent, int spacing, int runSpacing)
    : QLayout(parent)
    , m_spacing(spacing)
    , m_runSpacing(runSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // QLayout leaves the items to its subclass. takeAt(0) returns null once the list is empty,
    // which ends the loop.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), true);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One row of everything: what the layout wants when it may take the room it likes.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        width += (width > 0 ? m_spacing : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, false);
}

int FlowLayout::arrange(const QRect& rect, bool testOnly) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    struct Placed
    {
        QLayoutItem* item;
        QSize size;
    };
    QList<QList<Placed>> rows(1);
    int x = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        QSize size = item->sizeHint().boundedTo(item->maximumSize()).expandedTo(item->minimumSize());
        // Caps the item at the row's width, with a cap of at least 1 when the margins use up the
        // area. The height is asked for afterwards because it depends on this final width.
        size.setWidth(std::min(size.width(), std::max(area.width(), 1)));
        if (item->hasHeightForWidth()) {
            size.setHeight(item->heightForWidth(size.width()));
        }
        // x > 0 keeps a row's first item from wrapping, so no empty row is opened. With 100 to
        // fill and a gap of 8, widths 60 and 40 need 108 and take two rows.
        if (x > 0 && x + m_spacing + size.width() > area.width()) {
            rows.append(QList<Placed>());
            x = 0;
        }
        x += (x > 0 ? m_spacing : 0) + size.width();
        rows.last().append({item, size});
    }
    int y = area.top();
    for (const QList<Placed>& row : rows) {
        if (row.isEmpty()) {
            continue;
        }
        int height = 0;
        for (const Placed& placed : row) {
            height = std::max(height, placed.size.height());
        }
        if (!testOnly) {
            int left = area.left();
            for (const Placed& placed : row) {
                const int top = y + (height - placed.size.height()) / 2;
                placed.item->setGeometry(QRect(QPoint(left, top), placed.size));
                left += placed.size.width() + m_spacing;
            }
        }
        y += height + m_runSpacing;
    }
    // y carries one gap too many after the last row, unless nothing was placed. Rows of 20 and 30
    // with a gap of 8 leave y at 66 and give 58.
    const int used = y - area.top() - (rows.last().isEmpty() && rows.size() == 1 ? 0 : m_runSpacing);
    return std::max(used, 0) + margins.top() + margins.bottom();
}

} // namespace bv::screens
