/*
 * Holds one content widget and, when framed, paints a rounded panel behind it, with setFramed
 * choosing the layout margins and paintEvent drawing to the same insets, so that the content fills
 * the panel.
 */
#include "shell/kit/workspace_content_frame.h"

#include "shell/theme/painters.h"
#include "shell/theme/workspace_theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace bv::kit {

using theme::themeOf;

WorkspaceContentFrame::WorkspaceContentFrame(QWidget* content, bool framed, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    setObjectName(QStringLiteral("workspaceContentFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    if (content != nullptr) {
        layout->addWidget(content);
    }
    setFramed(framed);
}

void WorkspaceContentFrame::setFramed(bool framed)
{
    m_framed = framed;
    // The panel sits 8 px from the top, right and bottom edges and against the sidebar.
    layout()->setContentsMargins(framed ? QMargins(0, 8, 8, 8) : QMargins());
    update();
}

void WorkspaceContentFrame::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    if (!m_framed) {
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    // These insets repeat the margins in setFramed and have to change with them: a 400 by 300
    // widget gets a panel 392 wide and 284 high, starting at (0, 8).
    const QRectF panel = QRectF(rect()).adjusted(0, 8, -8, -8);
    if (!t.isDark()) {
        theme::paintElevation(p, panel, t.l(), theme::Elevation::raised);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(t.colors.background);
    p.drawRoundedRect(panel, t.l(), t.l());
}

} // namespace bv::kit
