/*
 * Hosts the chart painter in a widget and turns input into signals. The plot does not change the
 * selection itself: it emits the chosen day, a step or a focus change, and a new selection comes
 * back through setPainter(). Pointer positions become day indexes in dayAt(), which uses the same
 * day count and width as the drawing.
 */
#include "screens/admin/activity_plot.h"

#include "screens/admin/activity_chart_layout.h"
#include "shell/theme/workspace_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace bv::admin {

ActivityPlot::ActivityPlot(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("activity-chart-plot"));
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // choose no day.
    setMouseTracking(true);
    setFixedHeight(ChartPlotHeight);
    setMinimumWidth(40);
}

void ActivityPlot::setPainter(ActivityChartPainter painter)
{
    // The comparison must come before the move, while m_painter still holds the previous inputs.
    const bool repaint = painter.shouldRepaint(m_painter);
    m_painter = std::move(painter);
    if (repaint) {
        ++m_repaintRequests;
        update();
    }
}

int ActivityPlot::dayAt(qreal x) const
{
    const int n = m_painter.days ? int(m_painter.days->size()) : 0;
    return dayIndexAtPosition(x, width(), n);
}

void ActivityPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 4, 4);
    painter.setClipPath(clip);
    m_painter.paint(painter, QSizeF(size()));
    // The clip is lifted so that the focus border is drawn whole; the half-pixel inset below puts
    // its 1 px stroke on the pixel grid.
    painter.setClipping(false);
    if (hasFocus()) {
        painter.setPen(QPen(theme::themeOf().scheme.primary, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

void ActivityPlot::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging a pressed pointer across the plot keeps the day it was pressed on.
    if (event->buttons() == Qt::NoButton) {
        emit pointerChose(dayAt(event->position().x()));
    }
    QWidget::mouseMoveEvent(event);
}

void ActivityPlot::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit pointerChose(dayAt(event->position().x()));
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ActivityPlot::leaveEvent(QEvent* event)
{
    // An empty choice tells the listener that the pointer no longer points at a day.
    emit pointerChose(std::nullopt);
    QWidget::leaveEvent(event);
}

void ActivityPlot::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        emit stepRequested(event->key() == Qt::Key_Left ? -1 : 1);
        // Accepting the arrow key keeps it from going on to a parent, such as a scroll area.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ActivityPlot::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The border depends on the focus, so gaining or losing it needs a repaint of its own.
    update();
    emit focusChanged(true);
}

void ActivityPlot::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
    emit focusChanged(false);
}

} // namespace bv::admin
