/*
 * Shows a box that looks like a search field but takes no text itself: a click or a key press
 * calls the open callback. The two key caps are child widgets placed by a layout, while frame,
 * icon, prompt and focus ring are painted by hand. The layout margins and the painted positions
 * therefore have to be changed together.
 */
#include "shell/kit/wide_search_box.h"

#include "shell/kit/badges.h"
#include "shell/kit/icons.h"
#include "shell/theme/painters.h"
#include "shell/theme/workspace_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace bv::kit {

using theme::themeOf;

WideSearchBox::WideSearchBox(std::function<void()> open, QWidget* parent)
    : QWidget(parent)
    , m_open(std::move(open))
{
    setObjectName(QStringLiteral("wideSearchBox"));
    setAccessibleName(QStringLiteral("Search anything…"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(36, 0, 8, 0);
    row->setSpacing(4);
    // The stretch pushes the key caps to the right edge.
    row->addStretch(1);
    row->addWidget(new KeyCap(QStringLiteral("Ctrl")));
    row->addWidget(new KeyCap(QStringLiteral("K")));
}

QSize WideSearchBox::sizeHint() const
{
    return {280, themeOf().controlHeight()};
}

void WideSearchBox::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(t.line(), 1));
    p.setBrush(m_hovered ? t.fieldFillHovered() : t.fieldFill());
    p.drawRoundedRect(box, t.r(), t.r());
    paintIcon(p, QRectF(12, (height() - 16) / 2.0, 16, 16), QStringLiteral("search"), t.colors.mutedForeground);
    p.setFont(t.font(theme::TextRole::bodyMedium));
    p.setPen(t.colors.mutedForeground);
    // The prompt starts 8 px after the icon, which spans 12 to 28, and ends 64 px before the right
    // edge to leave room for the key caps. At a width of 280 it runs from 36 to 216.
    p.drawText(QRectF(36, 0, width() - 100, height()), Qt::AlignVCenter, QStringLiteral("Search anything…"));
    if (hasFocus()) {
        theme::paintFocusRing(
            p, QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), t.r(), theme::withAlpha(t.colors.ring, 0.6));
    }
}

void WideSearchBox::mouseReleaseEvent(QMouseEvent*)
{
    if (m_open) {
        m_open();
    }
}

void WideSearchBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        if (m_open) {
            m_open();
        }
        // These keys stop here even without a callback; others go to the base class.
        return;
    }
    QWidget::keyPressEvent(event);
}

void WideSearchBox::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void WideSearchBox::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

} // namespace bv::kit
