#pragma once

#include "shell/navigation_parts.h"

#include <QList>
#include <QWidget>

namespace bv::shell {

class SidebarNavItem;

// The narrow window's navigation ("workspace-bottom-bar"): a tile for each fixed entry, the first
// a little wider.
class WorkspaceBottomBar final : public QWidget
{
    Q_OBJECT

public:
    WorkspaceBottomBar(const IconLookup& icon, QWidget* parent = nullptr);

    // Marks the tile of the navigation section (see navigationSection).
    void refresh(int navigation);
    // Moves the tiles to the end of the window's Tab order, below what was made after them (the
    // sections, built when first shown, and pushed pages), as the bar stands below them on screen.
    void placeLastInTabOrder();

signals:
    void sectionRequested(int section);

private:
    QList<SidebarNavItem*> m_tiles;
};

} // namespace bv::shell
