#pragma once

#include "shell/navigation_parts.h"
#include "store/workspace_controller.h"

#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QPropertyAnimation;
class QVBoxLayout;

namespace bv::kit {
class MotionValue;
}

namespace bv::core {
struct Tournament;
}

namespace bv::shell {

class SidebarNavItem;
class TournamentSwitcherItem;

// The wide window's navigation ("workspace-sidebar"): the brand, the fixed entries, the card of the
// selected tournament (its switcher, its section tabs and its settings entry), then the feedback
// entry and the version. Collapsed, only the icons stay in a narrow rail.
class WorkspaceSidebar final : public QWidget
{
    Q_OBJECT

public:
    // What the sidebar marks.
    struct State
    {
        const core::Tournament* selected = nullptr;
        int effectiveSection = 0;
        bool collapsed = false;
        std::optional<store::WorkspaceEntry> entry;
    };

    WorkspaceSidebar(IconLookup icon, bool collapsed, QWidget* parent = nullptr);

    void refresh(const State& state);
    // Moves to the collapsed or expanded width: at once with reduced motion, else eased.
    void resizeTo(bool collapsed, bool reduceMotion);

signals:
    void sectionRequested(int section);
    void switchTournamentRequested();
    void tournamentSettingsRequested();
    void feedbackRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFonts();
    SidebarNavItem* navItem(const NavigationEntry& entry, QWidget* parent);
    void rebuildTabsIfChanged(const QList<NavigationEntry>& tabs);

    IconLookup m_icon;
    QPropertyAnimation* m_animation = nullptr;
    QList<SidebarNavItem*> m_fixedEntries;
    QWidget* m_tournamentBlock = nullptr;
    TournamentSwitcherItem* m_switcher = nullptr;
    QVBoxLayout* m_tabsColumn = nullptr;
    QList<SidebarNavItem*> m_tabs;
    SidebarNavItem* m_settingsEntry = nullptr;
    SidebarNavItem* m_feedbackEntry = nullptr;
    QLabel* m_brandName = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_version = nullptr;
    // The fades of the brand name and the caption, which fade out while collapsed like the entries'
    // labels.
    void addFadingLabel(QLabel* label, bool collapsed);
    QList<kit::MotionValue*> m_labelFades;
};

} // namespace bv::shell
