/*
 * Draws a rounded list row and wraps a child widget in one that can be tapped by mouse or
 * keyboard. Input handlers only update the hover and press flags and request a repaint; the paint
 * handler passes those flags with the stored options to the shared painting function, which can
 * also be called without the widget. Colours are read from the current theme at each paint, while
 * margins and minimum height are cached in the widget and recomputed on a theme change.
 */
#include "shell/kit/list_row.h"

#include "shell/kit/kit_layout.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace bv::kit {

using theme::themeOf;

void paintListRow(QPainter& painter, const QRectF& rect, const ListRowOptions& options, bool hovered, bool pressed)
{
    const theme::WorkspaceTheme& t = themeOf();
    const qreal top = options.radius;
    const qreal bottom = listRowBottomRadius(options.radius, options.lastRow, t.r());
    QPainterPath path;
    const QRectF r = rect;
    path.moveTo(r.left() + top, r.top());
    path.lineTo(r.right() - top, r.top());
    // The control point is the sharp corner itself, so each curve bends towards it; a radius of 0
    // collapses the curve and leaves a square corner.
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + top));
    path.lineTo(r.right(), r.bottom() - bottom);
    path.quadTo(r.bottomRight(), QPointF(r.right() - bottom, r.bottom()));
    path.lineTo(r.left() + bottom, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - bottom));
    path.lineTo(r.left(), r.top() + top);
    path.quadTo(r.topLeft(), QPointF(r.left() + top, r.top()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (options.highlighted) {
        painter.fillPath(path, t.colors.muted);
    }
    if (pressed) {
        painter.fillPath(path, t.colors.muted);
    } else if (hovered) {
        painter.fillPath(path, theme::withAlpha(t.colors.muted, t.isDark() ? 0.5 : 0.55));
    }
    if (options.divider) {
        // Painted after the fills so they cannot cover it. The strip lies inside the row: with top
        // 0 and height 48 it spans y 47 to 48.
        painter.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), t.colors.border);
    }
    painter.restore();
}

KitListRow::KitListRow(QWidget* child, ListRowOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    if (!m_options.key.isEmpty()) {
        setObjectName(m_options.key);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    if (child != nullptr) {
        layout->addWidget(child);
    }
    setAttribute(Qt::WA_Hover);
    // Moving the callback out and back in through the setter applies the matching cursor and focus
    // policy.
    setOnTap(std::move(m_options.onTap));
    // Must follow the layout's creation, because restyling dereferences layout().
    restyle();
}

void KitListRow::setOnTap(std::function<void()> onTap)
{
    m_options.onTap = std::move(onTap);
    if (m_options.onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    } else {
        unsetCursor();
        // Changing the policy does not drop focus already held, and a focused row is painted as
        // hovered.
        if (hasFocus()) {
            clearFocus();
        }
        setFocusPolicy(Qt::NoFocus);
    }
}

void KitListRow::setHighlighted(bool highlighted)
{
    m_options.highlighted = highlighted;
    update();
}

void KitListRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintListRow(p, QRectF(rect()), m_options, m_hovered || hasFocus(), m_pressed);
}

void KitListRow::mousePressEvent(QMouseEvent* event)
{
    if (m_options.onTap && event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
        // Returning without the base call keeps the event accepted, so the matching release comes
        // to this row.
        return;
    }
    QWidget::mousePressEvent(event);
}

void KitListRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed && event->button() == Qt::LeftButton) {
        m_pressed = false;
        update();
        // Releasing outside the row clears the pressed look without firing a tap.
        if (rect().contains(event->position().toPoint())) {
            emit tapped();
            m_options.onTap();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void KitListRow::keyPressEvent(QKeyEvent* event)
{
    if (m_options.onTap
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit tapped();
        m_options.onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void KitListRow::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    if (m_options.onHover) {
        m_options.onHover(true);
    }
    QWidget::enterEvent(event);
}

void KitListRow::leaveEvent(QEvent* event)
{
    m_hovered = false;
    // Dropping the press here means a later release is not counted as a tap.
    m_pressed = false;
    update();
    if (m_options.onHover) {
        m_options.onHover(false);
    }
    QWidget::leaveEvent(event);
}

void KitListRow::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QWidget::changeEvent(event);
}

void KitListRow::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    const bool cc = t.metrics.compactControls;
    // Layout margins are whole pixels, so the computed padding is rounded.
    const int v = qRound(listRowVerticalPadding(m_options.verticalPadding, cc, t.e()));
    layout()->setContentsMargins(16, v, 16, v);
    setMinimumHeight(qRound(listRowMinHeight(m_options.minHeight, cc)));
}

} // namespace bv::kit
