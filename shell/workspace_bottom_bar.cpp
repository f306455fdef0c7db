/*
 * Lays out one tile for each bottom bar entry under a divider line and reports clicks as section
 * requests. A click does not mark its tile here: the mark moves when refresh is called with the
 * new navigation section.
 */
#include "shell/workspace_bottom_bar.h"

#include "shell/sidebar_nav_item.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace bv::shell {

WorkspaceBottomBar::WorkspaceBottomBar(const IconLookup& icon, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("workspace-bottom-bar"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(dividerLine(this));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    outer->addLayout(row);
    const QList<NavigationEntry> entries = bottomBarEntries();
    for (int i = 0; i < entries.size(); ++i) {
        auto* tile = new SidebarNavItem(entries[i], this);
        tile->setTileForm(true);
        tile->setIcon(icon(entries[i].icon));
        connect(tile, &SidebarNavItem::clicked, this, [this, tile] { emit sectionRequested(tile->section()); });
        // The stretch factors share the row as 5, 4, 4 and 4 of 17 parts, so of 850 free pixels
        // the first tile gets about 250 and the others 200.
        row->addWidget(tile, i == 0 ? 5 : 4);
        m_tiles.append(tile);
    }
}

void WorkspaceBottomBar::refresh(int navigation)
{
    for (SidebarNavItem* tile : std::as_const(m_tiles)) {
        tile->setSelected(fixedEntrySelected(tile->section(), navigation));
    }
}

void WorkspaceBottomBar::placeLastInTabOrder()
{
    // The last widget that Tab can reach (setTabOrder ignores the others).
    QWidget* last = window()->previousInFocusChain();
    while (last != window() && last->focusPolicy() == Qt::NoFocus) {
        last = last->previousInFocusChain();
    }
    // Without this check the first tile would be chained behind the last one when the bar already
    // ends the order.
    if (m_tiles.isEmpty() || last == m_tiles.last()) {
        return;
    }
    for (SidebarNavItem* tile : std::as_const(m_tiles)) {
        // Each tile becomes the anchor of the next, which keeps them in their order on screen.
        QWidget::setTabOrder(last, tile);
        last = tile;
    }
}

} // namespace bv::shell
