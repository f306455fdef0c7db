#pragma once

#include "shell/navigation_parts.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace bv::shell {

// The compact window's row of the selected tournament's tabs ("compact-tournament-tabs"), ending in
// its settings; the row scrolls sideways when the window is too narrow for every tab, and the
// selected tab is centred in it. While tabs lie beyond an edge, an arrow button at that edge
// ("compact-tabs-back", "compact-tabs-forward") shows it and scrolls the row by most of its width.
class CompactTabStrip final : public QWidget
{
    Q_OBJECT

public:
    struct State
    {
        bool teamTournament = false;
        int effectiveSection = 0;
        bool settingsCurrent = false;
        // The window's width, which the centring follows.
        int windowWidth = 0;
    };

    explicit CompactTabStrip(IconLookup icon, QWidget* parent = nullptr);

    void refresh(const State& state);
    QToolButton* backButton() const { return m_back; }
    QToolButton* forwardButton() const { return m_forward; }

signals:
    void sectionRequested(int section);
    void tournamentSettingsRequested();

private:
    struct Tab
    {
        int section = 0;
        QToolButton* button = nullptr;
    };

    void rebuildIfChanged(const QList<NavigationEntry>& tabs);
    // Makes the row as wide as its tabs at their full size.
    void fitRow();
    void centreSelectedTab();
    void scrollBy(int direction);
    // Shows each arrow while the row reaches past its edge.
    void updateArrows();

    IconLookup m_icon;
    QScrollArea* m_scroll = nullptr;
    QHBoxLayout* m_row = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QList<Tab> m_tabs;
    // The selected tab and the width the row was last centred for.
    int m_centredSection = -2;
    int m_centredWidth = -1;
};

} // namespace bv::shell
