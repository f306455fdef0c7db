/*
 * Splits its width among the segments that have users and shows a tooltip for the part under the
 * mouse. parts() works out the geometry afresh on each call, and both painting and hit testing use
 * it, so what is drawn and what answers to the mouse agree after a resize or new data.
 */
#include "screens/admin/stacked_share_bar.h"

#include "admin/audience_breakdown.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace bv::admin {

StackedShareBar::StackedShareBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("clients-bar"));
    setFixedHeight(16);
    setMouseTracking(true);
}

void StackedShareBar::setSegments(const QList<AudienceSegment>& segments, const QList<QColor>& colors)
{
    m_segments = segments;
    m_colors = colors;
    update();
}

QList<StackedShareBar::Part> StackedShareBar::parts() const
{
    QList<Part> result;
    const qint64 total = segmentTotal(m_segments);
    // Without users there is nothing to divide by, so the bar has no parts and paints nothing.
    if (total <= 0) {
        return result;
    }
    qreal left = 0;
    for (int i = 0; i < m_segments.size(); ++i) {
        const AudienceSegment& segment = m_segments[i];
        if (segment.users <= 0) {
            continue;
        }
        // With a width of 200 and a total of 4, segments of 3, 0 and 1 users give parts from 0 to
        // 150 and from 150 to 200. Colours are looked up by the segment's own index, so a skipped
        // segment does not shift the colours after it.
        const qreal partWidth = qreal(width()) * qreal(segment.users) / qreal(total);
        result.append(Part{QRectF(left, 0, partWidth, height()), m_colors.value(i), clientTooltipText(segment, total)});
        left += partWidth;
    }
    return result;
}

void StackedShareBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 6, 6);
    // The parts are plain rectangles; this clip is what rounds the bar's outer corners.
    painter.setClipPath(clip);
    painter.setPen(Qt::NoPen);
    for (const Part& part : parts()) {
        painter.setBrush(part.color);
        painter.drawRect(part.rect);
    }
}

bool StackedShareBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const Part& part : parts()) {
            if (part.rect.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), part.tooltip, this, part.rect.toRect());
                return true;
            }
        }
        // Off the parts an old tooltip is taken down, and ignoring the event lets Qt offer it to
        // the parent widget.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

} // namespace bv::admin
