/*
 * Gives the navigation its shared small pieces: thin divider lines, sizes read from the installed
 * theme, and buttons that show an icon or a text in its place.
 */
#include "shell/navigation_parts.h"

#include "shell/theme/workspace_theme.h"

#include <QFrame>
#include <QToolButton>

namespace bv::shell {

QFrame* dividerLine(QWidget* parent, bool vertical)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    if (vertical) {
        line->setFixedSize(1, 20);
    } else {
        line->setFixedHeight(1);
    }
    return line;
}

NavigationMetrics themeNavigationMetrics()
{
    const theme::WorkspaceMetrics metrics = theme::metricsOf();
    return NavigationMetrics{metrics.compactControls, qRound(metrics.extraSpacing)};
}

void setIconOrGlyph(QToolButton* button, const QIcon& icon, const QString& fallback)
{
    // Each branch clears what the other sets, so a button can be switched again and again without
    // an old text or icon staying behind.
    if (!icon.isNull()) {
        button->setIcon(icon);
        button->setText(QString());
    } else {
        button->setIcon(QIcon());
        button->setText(fallback);
    }
}

} // namespace bv::shell
