/*
 * Draws the ring and puts two centred lines of text over it. The owner supplies the painter and
 * both texts together through setPainter(), and painting only reads what was stored there, taking
 * fonts and text colours from the current theme.
 */
#include "screens/admin/donut_chart.h"

#include "shell/theme/workspace_theme.h"

#include <QPainter>

namespace bv::admin {

DonutChart::DonutChart(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("devices-chart"));
    setFixedSize(Side, Side);
}

void DonutChart::setPainter(DonutChartPainter painter, const QString& value, const QString& caption)
{
    // Must be worked out before the assignments below, which overwrite the values it compares
    // with.
    const bool repaint = painter.shouldRepaint(m_painter) || value != m_value || caption != m_caption;
    m_painter = std::move(painter);
    m_value = value;
    m_caption = caption;
    if (repaint) {
        update();
    }
}

void DonutChart::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter painter(this);
    m_painter.paint(painter, QSizeF(Side, Side));
    theme::TextStyle large = t.textStyle(theme::TextRole::headlineMedium);
    large.size = 30;
    large.weight = 600;
    painter.setFont(t.font(large));
    painter.setPen(t.colors.foreground);
    const QFontMetrics valueMetrics(painter.font());
    const QFont captionFont = t.font(theme::TextRole::bodySmall);
    const QFontMetrics captionMetrics(captionFont);
    const int block = valueMetrics.height() + captionMetrics.height();
    // Centres the two lines as one block: heights of 36 and 16 make 52, so the value starts at
    // (174 - 52) / 2 = 61 and the caption at 97.
    const int top = (Side - block) / 2;
    painter.drawText(QRect(0, top, Side, valueMetrics.height()), Qt::AlignCenter, m_value);
    painter.setFont(captionFont);
    painter.setPen(t.colors.mutedForeground);
    // The ring's hole is about 104 px wide.
    painter.drawText(QRect(35, top + valueMetrics.height(), Side - 70, captionMetrics.height()),
                     Qt::AlignCenter,
                     captionMetrics.elidedText(m_caption, Qt::ElideRight, Side - 70));
}

} // namespace bv::admin
