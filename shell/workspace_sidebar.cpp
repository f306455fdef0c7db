/*
 * Builds the navigation column once, then brings it in line with each state it is given. Clicks
 * leave as signals and mark nothing themselves; the marks change when the owner calls refresh()
 * with the new state. Of the entries, only the tournament's tabs are replaced after construction,
 * and only within refresh(). Width and labels move separately: resizeTo() drives the width, while
 * refresh() starts the label fades and collapses the entries, so a change of the collapsed state
 * needs both calls.
 */
#include "shell/workspace_sidebar.h"

#include "core/tournament.h"
#include "core/version.h"
#include "shell/kit/entrance_motion.h"
#include "shell/sidebar_nav_item.h"
#include "shell/tournament_switcher_item.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace bv::shell {

// The collapsed flag sets only the starting width and the starting opacity of the two fading
// labels. The entries learn of it from the first refresh().
WorkspaceSidebar::WorkspaceSidebar(IconLookup icon, bool collapsed, QWidget* parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
{
    const NavigationMetrics metrics = themeNavigationMetrics();
    setObjectName(QStringLiteral("workspace-sidebar"));
    setFixedWidth(sidebarWidth(metrics, collapsed));
    m_animation = new QPropertyAnimation(this, "minimumWidth", this);
    // The animation drives the minimum width alone. Letting the maximum follow each value leaves
    // the surrounding layout no choice of width at any step.
    connect(m_animation, &QPropertyAnimation::valueChanged, this, [this](const QVariant& value) {
        setMaximumWidth(value.toInt());
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);

    const int e = metrics.rowHeight();
    const int o = metrics.innerMargin();
    auto* brand = new QWidget(this);
    brand->setFixedHeight(e);
    auto* brandRow = new QHBoxLayout(brand);
    // Centres the logo in a square as wide as the row is high, so it keeps its place when the name
    // fades. With a row of 40, a logo of 24 and an inner margin of 5, the left margin is 5 + 8 =
    // 13 and the spacing 8 + 2 = 10.
    brandRow->setContentsMargins(o + (e - metrics.brandLogoSize()) / 2, 0, o, 0);
    brandRow->setSpacing((e - metrics.brandLogoSize()) / 2 + 2);
    auto* logo = new QLabel(brand);
    logo->setObjectName(QStringLiteral("sidebarLogo"));
    logo->setFixedSize(metrics.brandLogoSize(), metrics.brandLogoSize());
    const QIcon brandIcon = m_icon(QStringLiteral("brand"));
    // Without a brand icon the label stays empty but keeps its fixed size, so the name does not
    // shift.
    if (!brandIcon.isNull()) {
        logo->setPixmap(brandIcon.pixmap(metrics.brandLogoSize(), metrics.brandLogoSize()));
    }
    m_brandName = new QLabel(QStringLiteral("Brevanto"), brand);
    brandRow->addWidget(logo);
    brandRow->addWidget(m_brandName, 1);
    column->addWidget(brand);
    // Comes after the label has its text, because the accessible name is taken from that text at
    // once.
    addFadingLabel(m_brandName, collapsed);

    auto* middle = new QWidget(this);
    auto* middleColumn = new QVBoxLayout(middle);
    middleColumn->setContentsMargins(o, 4, o, 0);
    middleColumn->setSpacing(4);
    for (const NavigationEntry& entry : fixedNavigationEntries()) {
        SidebarNavItem* item = navItem(entry, middle);
        middleColumn->addWidget(item);
        m_fixedEntries.append(item);
    }

    m_tournamentBlock = new QWidget(middle);
    m_tournamentBlock->setObjectName(QStringLiteral("tournament-navigation"));
    auto* block = new QVBoxLayout(m_tournamentBlock);
    // The negative side margins let the card reach 5 beyond the fixed entries on both sides. The
    // card's own margins of 5 take that back, so the tabs line up with those entries but for the
    // frame; the caption does the same with its contents margins.
    block->setContentsMargins(-5, o, -5, o);
    block->setSpacing(4);
    m_caption = new QLabel(QStringLiteral("Selected tournament"), m_tournamentBlock);
    m_caption->setObjectName(QStringLiteral("selectedTournamentCaption"));
    m_caption->setContentsMargins(5, 0, 5, 0);
    m_caption->setForegroundRole(QPalette::PlaceholderText);
    block->addWidget(m_caption);
    addFadingLabel(m_caption, collapsed);

    auto* card = new QFrame(m_tournamentBlock);
    card->setObjectName(QStringLiteral("tournamentNavigationCard"));
    card->setFrameShape(QFrame::StyledPanel);
    m_tabsColumn = new QVBoxLayout(card);
    m_tabsColumn->setContentsMargins(5, 5, 5, 5);
    m_tabsColumn->setSpacing(2);
    m_switcher = new TournamentSwitcherItem(card);
    m_switcher->setIcons(m_icon(QStringLiteral("trophy")), m_icon(QStringLiteral("unfold_more")));
    connect(m_switcher, &TournamentSwitcherItem::clicked, this, &WorkspaceSidebar::switchTournamentRequested);
    m_tabsColumn->addWidget(m_switcher);
    m_tabsColumn->addWidget(dividerLine(card));
    // The tabs are inserted here on refresh; the settings entry closes the card.
    m_tabsColumn->addWidget(dividerLine(card));
    // Not made by navItem(), whose click would emit sectionRequested: this entry has a signal of
    // its own.
    m_settingsEntry = new SidebarNavItem(NavigationEntry{QStringLiteral("Tournament settings"),
                                                         section::TournamentSettingsTab,
                                                         QStringLiteral("settings")},
                                         card);
    m_settingsEntry->setRowHeight(e);
    m_settingsEntry->setIcon(m_icon(QStringLiteral("settings")));
    connect(m_settingsEntry, &SidebarNavItem::clicked, this, &WorkspaceSidebar::tournamentSettingsRequested);
    m_tabsColumn->addWidget(m_settingsEntry);
    block->addWidget(card);
    middleColumn->addWidget(m_tournamentBlock);
    middleColumn->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sidebarScroll"));
    // Tab goes from entry to entry; the area scrolls to the one with the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(middle);
    // The content fills the viewport when it is shorter, and the stretch at its end then keeps the
    // entries at the top.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() switches this on for the widget it receives, so it has to be
    // switched off after that call, not before.
    middle->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    auto* bottom = new QWidget(this);
    auto* bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(o, 0, o, 0);
    bottomColumn->setSpacing(4);
    m_feedbackEntry = new SidebarNavItem(QStringLiteral("sidebar-feedback"), QStringLiteral("Feedback & bugs"), bottom);
    m_feedbackEntry->setRowHeight(e);
    m_feedbackEntry->setIcon(m_icon(QStringLiteral("feedback")));
    connect(m_feedbackEntry, &SidebarNavItem::clicked, this, &WorkspaceSidebar::feedbackRequested);
    m_version = new QLabel(QStringLiteral("v") + QLatin1String(core::ProductVersion), bottom);
    m_version->setObjectName(QStringLiteral("sidebar-version"));
    m_version->setForegroundRole(QPalette::PlaceholderText);
    // An indent, not contents margins: a frame that the style sheet polishes anew while the sidebar
    // is hidden (in the compact window) resets its contents margins.
    m_version->setIndent((e - 16) / 2);
    bottomColumn->addWidget(m_feedbackEntry);
    bottomColumn->addWidget(m_version);
    column->addWidget(bottom);
    // Must stay behind the creation of all three labels it sets fonts on.
    applyFonts();
}

// The label owns both the effect and the fade, and m_labelFades keeps plain pointers to the fades.
// A label given to this method must therefore live as long as the sidebar is refreshed.
void WorkspaceSidebar::addFadingLabel(QLabel* label, bool collapsed)
{
    auto* effect = new QGraphicsOpacityEffect(label);
    auto* fade = new kit::MotionValue(kit::Motion::sidebarLabelFade, collapsed ? 0 : 1, label);
    label->setGraphicsEffect(effect);
    const auto apply = [label, effect](qreal opacity) {
        effect->setOpacity(opacity);
        // The effect paints through an offscreen copy: only while it shows something between.
        effect->setEnabled(opacity < 1);
        // Faded out, the label keeps its room (the entries below do not jump) but is not announced.
        label->setAccessibleName(opacity > 0 ? label->text() : QString());
    };
    // Sets the starting look by hand, without waiting for a change: at 1 the effect is off and the
    // name is set, at 0 the effect is on and the name is empty.
    apply(fade->value());
    connect(fade, &kit::MotionValue::valueChanged, label, apply);
    m_labelFades.append(fade);
}

void WorkspaceSidebar::applyFonts()
{
    QFont brandFont(QStringLiteral("Manrope"));
    brandFont.setWeight(QFont::Bold);
    brandFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    m_brandName->setFont(theme::scaledFont(brandFont, 16));
    QFont captionFont = theme::scaledFont(font(), 12);
    captionFont.setWeight(QFont::Medium);
    m_caption->setFont(captionFont);
    // The caption's row is 32 or 36 high, and grows with a larger text.
    const int captionRow = themeNavigationMetrics().compactControls ? 32 : 36;
    // A font 16 high asks for 24, so the row stays at 32 or 36; one 30 high asks for 38 and sets
    // the height itself.
    m_caption->setFixedHeight(std::max(captionRow, QFontMetrics(captionFont).height() + 8));
    m_version->setFont(theme::scaledFont(font(), 11));
}

// Change events can arrive while the constructor is still running. The version label is the last
// of the three that applyFonts() uses, so once it exists the others do too.
void WorkspaceSidebar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new text size arrives with the theme installed again.
    if (m_version != nullptr && theme::isThemeChange(event)) {
        applyFonts();
    }
}

// The section is read from the item at the moment of the click. The row height is taken from the
// theme's metrics once, when the item is made.
SidebarNavItem* WorkspaceSidebar::navItem(const NavigationEntry& entry, QWidget* parent)
{
    auto* item = new SidebarNavItem(entry, parent);
    item->setRowHeight(themeNavigationMetrics().rowHeight());
    item->setIcon(m_icon(entry.icon));
    connect(item, &SidebarNavItem::clicked, this, [this, item] { emit sectionRequested(item->section()); });
    return item;
}

void WorkspaceSidebar::rebuildTabsIfChanged(const QList<NavigationEntry>& tabs)
{
    // The tabs are rebuilt only when their set changed (a team tournament has six).
    bool same = tabs.size() == m_tabs.size();
    // Sizes were compared first, so the index is valid in both lists. Only section and label
    // count: a tab whose icon alone changed is not rebuilt.
    for (int i = 0; same && i < tabs.size(); ++i) {
        same = m_tabs[i]->section() == tabs[i].section && m_tabs[i]->text() == tabs[i].label;
    }
    if (same) {
        return;
    }
    // Deletion waits for the event loop, so the old tabs are hidden now to keep them from showing
    // beside the new ones. The delay also keeps a tab alive while its own click is still being
    // delivered.
    for (SidebarNavItem* old : std::as_const(m_tabs)) {
        old->hide();
        old->deleteLater();
    }
    m_tabs.clear();
    for (int i = 0; i < tabs.size(); ++i) {
        SidebarNavItem* item = navItem(tabs[i], m_switcher->parentWidget());
        // Positions 0 and 1 hold the switcher and the first divider, so the first tab goes to 2
        // and the third to 4. Old tabs not yet deleted are pushed behind them, hidden and taking
        // no room.
        m_tabsColumn->insertWidget(2 + i, item);
        m_tabs.append(item);
    }
    // Made after the rest of the window, the tabs would come last by Tab: they stand between the
    // tournament entry and its settings, as on screen.
    QWidget* previous = m_switcher;
    for (SidebarNavItem* item : std::as_const(m_tabs)) {
        QWidget::setTabOrder(previous, item);
        previous = item;
    }
    // With no tabs, previous is still the switcher and the settings entry follows it directly.
    QWidget::setTabOrder(previous, m_settingsEntry);
}

// The selected tournament is read during the call and its pointer is not kept, so it needs to be
// valid only until the return.
void WorkspaceSidebar::refresh(const State& state)
{
    const bool hasSelection = state.selected != nullptr;
    const int navigation = navigationSection(state.effectiveSection, hasSelection);
    const bool collapsed = state.collapsed;
    // A page on the stack leaves the navigation as it is; only the settings page takes the tabs'
    // selection.
    const bool settingsCurrent = state.entry == store::WorkspaceEntry::tournamentSettings;

    // Selected and current come from separate rules here and may differ for one entry, while the
    // tabs below use one value for both.
    for (SidebarNavItem* item : std::as_const(m_fixedEntries)) {
        item->setSelected(fixedEntrySelected(item->section(), navigation));
        item->setCurrent(fixedEntryCurrent(item->section(), navigation));
        item->setCollapsed(collapsed);
    }

    m_tournamentBlock->setVisible(hasSelection);
    // Without a tournament the hidden card keeps its old marks and collapsed state; the refresh
    // that shows it again sets them all.
    if (hasSelection) {
        // Runs before the loop so that newly made tabs get their marks and collapsed state in the
        // same pass.
        rebuildTabsIfChanged(tournamentSectionTabs(state.selected->teamEvent.has_value()));
        for (SidebarNavItem* item : std::as_const(m_tabs)) {
            const bool on = tournamentTabSelected(item->section(), state.effectiveSection, settingsCurrent);
            item->setSelected(on);
            item->setCurrent(on);
            item->setCollapsed(collapsed);
        }
        m_switcher->setName(state.selected->displayName());
        m_switcher->setCollapsed(collapsed);
        m_settingsEntry->setSelected(settingsCurrent);
        m_settingsEntry->setCurrent(settingsCurrent);
        m_settingsEntry->setCollapsed(collapsed);
    }
    // An empty entry equals no value, so neither feedback nor settings is marked then.
    m_feedbackEntry->setSelected(state.entry == store::WorkspaceEntry::feedback);
    m_feedbackEntry->setCollapsed(collapsed);
    m_version->setAlignment(collapsed ? Qt::AlignHCenter : Qt::AlignLeft);
    // With a row of 40 the indent is (40 - 16) / 2 = 12, as in the constructor; centred in the
    // rail, the text needs none.
    m_version->setIndent(collapsed ? 0 : (themeNavigationMetrics().rowHeight() - 16) / 2);
    for (kit::MotionValue* fade : std::as_const(m_labelFades)) {
        fade->moveTo(collapsed ? 0 : 1, isVisible());
    }
}

void WorkspaceSidebar::resizeTo(bool collapsed, bool reduceMotion)
{
    const int target = sidebarWidth(themeNavigationMetrics(), collapsed);
    // Stopped before anything else: a run still going would overwrite the fixed width set just
    // below.
    m_animation->stop();
    if (reduceMotion) {
        setFixedWidth(target);
        return;
    }
    m_animation->setTargetObject(this);
    m_animation->setPropertyName("minimumWidth");
    const kit::MotionTiming timing = kit::motionTiming(kit::Motion::sidebarWidth, false);
    m_animation->setDuration(timing.durationMs);
    m_animation->setEasingCurve(timing.curve);
    // Starts from the width on screen, so a reversal midway does not jump: caught at 150 while
    // shrinking from 220 to 60, it grows again from 150.
    m_animation->setStartValue(width());
    m_animation->setEndValue(target);
    // The last setFixedWidth() left the maximum at the old width. Growing from 60 to 220, it is
    // raised to 220 before the minimum starts to climb; shrinking, the current width is the larger
    // and stays.
    setMaximumWidth(std::max(width(), target));
    // A run stopped midway does not emit finished, so its handler waits for the end of a later
    // run. Handlers are called in the order they were connected, so the newest target is set last
    // and stands.
    connect(
        m_animation,
        &QPropertyAnimation::finished,
        this,
        [this, target] { setFixedWidth(target); },
        Qt::SingleShotConnection);
    m_animation->start();
}

} // namespace bv::shell
