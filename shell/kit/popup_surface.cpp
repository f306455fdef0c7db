/*
 * Makes a popup window with no frame of its own and paints its rounded box by hand.
 */
#include "shell/kit/popup_surface.h"

#include "shell/theme/workspace_theme.h"

#include <QPainter>

namespace bv::kit {

PopupSurface::PopupSurface(QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    // Without this the corners outside the rounded box would be filled instead of see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setFrameShape(QFrame::NoFrame);
}

void PopupSurface::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.colors.border, 1));
    p.setBrush(t.colors.popover);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.l(), t.l());
}

} // namespace bv::kit
