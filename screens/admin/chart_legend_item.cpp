/*
 * Paints the coloured dot of a legend entry by hand and leaves the text, its wrapping and its
 * repainting to a child label.
 */
#include "screens/admin/chart_legend_item.h"

#include "screens/admin/admin_label.h"

#include <QHBoxLayout>
#include <QPainter>

namespace bv::admin {

ChartLegendItem::ChartLegendItem(const QColor& color, const QString& text, const QString& key, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_label(new AdminLabel(text, theme::TextRole::bodySmall, AdminLabel::Tone::muted))
{
    if (!key.isEmpty()) {
        setObjectName(key);
    }
    auto* row = new QHBoxLayout(this);
    // The left margin of 14 keeps the text clear of the dot: 7 for the circle, 7 for the gap.
    row->setContentsMargins(14, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_label);
}

void ChartLegendItem::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ChartLegendItem::setText(const QString& text)
{
    m_label->setText(text);
}

QString ChartLegendItem::text() const
{
    return m_label->text();
}

void ChartLegendItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    // Centred on the full height, so at a height of 20 the dot starts at 6.5.
    painter.drawEllipse(QRectF(0, (height() - 7) / 2.0, 7, 7));
}

} // namespace bv::admin
