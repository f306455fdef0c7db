#include "shell/compact_tab_strip.h"

#include "shell/theme/theme_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace bv::shell {

CompactTabStrip::CompactTabStrip(IconLookup icon, QWidget* parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
{
    setObjectName(QStringLiteral("compact-tournament-tabs"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 2);
    outer->setSpacing(0);
    // The tabs scroll sideways in one row when the window is too narrow for all of them.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("compact-tournament-tab-scroll"));
    // Tab goes from tab to tab; the strip scrolls to the one with the focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->horizontalScrollBar()->setFixedHeight(3);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    m_row = new QHBoxLayout(row);
    m_row->setContentsMargins(3, 5, 3, 5);
    m_row->setSpacing(0);
    m_row->addStretch(1);
    m_scroll->setWidget(row);
    // The arrows at the ends tell that the row scrolls; the pointer needs them (the keyboard reaches
    // every tab by Tab, which scrolls the row itself).
    auto arrow = [this](const QString& key, const QString& iconName, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(key);
        button->setIcon(m_icon(iconName));
        button->setIconSize(QSize(20, 20));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedSize(28, 40);
        button->hide();
        return button;
    };
    m_back = arrow(QStringLiteral("compact-tabs-back"), QStringLiteral("chevron_left"), QStringLiteral("Earlier tabs"));
    m_forward =
        arrow(QStringLiteral("compact-tabs-forward"), QStringLiteral("chevron_right"), QStringLiteral("More tabs"));
    connect(m_back, &QToolButton::clicked, this, [this] { scrollBy(-1); });
    connect(m_forward, &QToolButton::clicked, this, [this] { scrollBy(1); });
    outer->addWidget(m_back);
    outer->addWidget(m_scroll, 1);
    outer->addWidget(m_forward);
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &CompactTabStrip::updateArrows);
    connect(bar, &QScrollBar::rangeChanged, this, &CompactTabStrip::updateArrows);
    // The tabs' labels take a new text size with the theme: the row is measured and the selected
    // tab centred again.
    theme::followTheme(this, [this] {
        if (m_tabs.isEmpty()) {
            return;
        }
        fitRow();
        QTimer::singleShot(0, this, [this] { centreSelectedTab(); });
    });
}

void CompactTabStrip::scrollBy(int direction)
{
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    const int step = std::max(1, m_scroll->viewport()->width() * 3 / 4);
    bar->setValue(std::clamp(bar->value() + direction * step, 0, bar->maximum()));
}

void CompactTabStrip::updateArrows()
{
    const QScrollBar* bar = m_scroll->horizontalScrollBar();
    m_back->setVisible(bar->value() > 0);
    m_forward->setVisible(bar->value() < bar->maximum());
}

void CompactTabStrip::rebuildIfChanged(const QList<NavigationEntry>& tabs)
{
    bool same = tabs.size() == m_tabs.size();
    for (int i = 0; same && i < tabs.size(); ++i) {
        same = m_tabs[i].section == tabs[i].section && m_tabs[i].button->text() == tabs[i].label;
    }
    if (same) {
        return;
    }
    for (const Tab& old : std::as_const(m_tabs)) {
        old.button->hide();
        old.button->deleteLater();
    }
    m_tabs.clear();
    for (const NavigationEntry& tab : tabs) {
        auto* button = new QToolButton(m_scroll->widget());
        button->setObjectName(tab.key());
        button->setText(tab.label);
        button->setIcon(m_icon(tab.icon));
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        // Each tab keeps its full label (an explicit minimum width would win over it); the row
        // scrolls instead.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setMinimumHeight(40);
        connect(button, &QToolButton::clicked, this, [this, target = tab.section] {
            if (target == section::TournamentSettingsTab) {
                emit tournamentSettingsRequested();
            } else {
                emit sectionRequested(target);
            }
        });
        m_row->insertWidget(m_row->count() - 1, button);
        m_tabs.append(Tab{tab.section, button});
    }
}

void CompactTabStrip::refresh(const State& state)
{
    QList<NavigationEntry> tabs = tournamentSectionTabs(state.teamTournament);
    tabs.append({QStringLiteral("Settings"), section::TournamentSettingsTab, QStringLiteral("settings")});
    rebuildIfChanged(tabs);
    for (const Tab& tab : std::as_const(m_tabs)) {
        tab.button->setChecked(tab.section == section::TournamentSettingsTab
                                   ? state.settingsCurrent
                                   : tournamentTabSelected(tab.section, state.effectiveSection, state.settingsCurrent));
        tab.button->setAccessibleDescription(tab.button->isChecked() ? QStringLiteral("Selected") : QString());
    }
    fitRow();
    // A new selected tab or a new width: the selected tab is centred in the row after the next
    // frame, when the row is laid out.
    const int selectedTab = state.settingsCurrent ? section::TournamentSettingsTab : state.effectiveSection;
    if (selectedTab != m_centredSection || state.windowWidth != m_centredWidth) {
        m_centredSection = selectedTab;
        m_centredWidth = state.windowWidth;
        QTimer::singleShot(0, this, [this] { centreSelectedTab(); });
    }
}

void CompactTabStrip::fitRow()
{
    // The row is as wide as its tabs at their full size: the theme's minimum button width would
    // otherwise let the layout squeeze their labels.
    int rowWidth = m_row->contentsMargins().left() + m_row->contentsMargins().right();
    for (const Tab& tab : std::as_const(m_tabs)) {
        rowWidth += tab.button->sizeHint().width();
    }
    m_scroll->widget()->setMinimumWidth(rowWidth);
}

void CompactTabStrip::centreSelectedTab()
{
    if (!isVisible()) {
        return;
    }
    for (const Tab& tab : std::as_const(m_tabs)) {
        if (tab.button->isChecked()) {
            // Scrolling shows or hides an arrow, which narrows or widens the row's visible part:
            // centred again on the new width until it holds.
            QScrollBar* bar = m_scroll->horizontalScrollBar();
            for (int pass = 0; pass < 3; ++pass) {
                const int before = m_scroll->viewport()->width();
                bar->setValue(centredScrollValue(
                    tab.button->x(), tab.button->width(), m_scroll->viewport()->width(), bar->maximum()));
                layout()->activate();
                if (m_scroll->viewport()->width() == before) {
                    break;
                }
            }
            return;
        }
    }
}

} // namespace bv::shell
