/*
 * Shows the groups as checkable tabs in a row that scrolls sideways, with a menu of the same
 * groups and a button for managing them. refresh takes the groups and the selected id and brings
 * the tabs, the row's width and the menu in line with them. A click or a menu choice only emits
 * the wanted id; the selection moves when the owner calls refresh again. Changes of theme, font
 * and width take another path, through restyle and relayout, which leave the groups alone.
 */
#include "shell/group_tab_strip.h"

#include "shell/group_tabs_layout.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/plain_text.h"
#include "shell/navigation_parts.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/painters.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtMath>

namespace bv::shell {
namespace {

constexpr int TabPaddingX = 14;

// A menu reads "&" as the mark of a shortcut letter.
QString menuText(const QString& name)
{
    // Works on a copy, as replace changes the string in place. "A & B" becomes "A && B", which the
    // menu shows as "A & B".
    return QString(name).replace(u'&', QStringLiteral("&&"));
}

QFont tabFont()
{
    theme::TextStyle style = theme::themeOf().textStyle(theme::TextRole::labelLarge);
    style.weight = 600;
    return theme::themeOf().font(style);
}

// One group: its name on one line, cut with an ellipsis past 200 px; filled in the primary colour
// while it is the selected group, otherwise plain with its text dimmed.
class GroupTab final : public QAbstractButton
{
public:
    explicit GroupTab(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        kit::makeClickable(*this);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(tabFont());
        // A name 150 px wide gives a tab of 150 + 28 = 178; one of 320 px is held at 200 and gives
        // 228.
        const int textWidth = std::min(kit::textWidth(tabFont(), text()), GroupTabMaxTextWidth);
        return {textWidth + 2 * TabPaddingX, std::max(36, metrics.height() + 16)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = theme::themeOf();
        const theme::States states = kit::buttonStates(*this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF face = QRectF(rect()).adjusted(theme::RingMargin, 4, -theme::RingMargin, -4);
        QColor ink = theme::withAlpha(t.colors.foreground, 0.6);
        // The selected state comes first, so hovering over the selected tab does not change its
        // colours.
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.colors.primary);
            p.drawRoundedRect(face, t.r(), t.r());
            ink = t.colors.primaryForeground;
        } else if (states.hovered || states.pressed) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.scheme.surfaceContainer);
            p.drawRoundedRect(face, t.r(), t.r());
            ink = t.colors.foreground;
        }
        const QFont font = tabFont();
        p.setFont(font);
        p.setPen(ink);
        // The face already lies RingMargin inside the widget, so only the rest of TabPaddingX is
        // taken off here. The box is then the widget's width less 28, which is just the text width
        // that sizeHint allowed for.
        const QRectF textBox = face.adjusted(TabPaddingX - theme::RingMargin, 0, -(TabPaddingX - theme::RingMargin), 0);
        // Rounded up, so that a lost fraction of a pixel does not cut a name that fits.
        const QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, qCeil(textBox.width()));
        p.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, shown);
        if (states.focused) {
            theme::paintFocusRing(p, face, t.r(), theme::withAlpha(t.colors.ring, 0.6));
        }
    }
};

} // namespace

GroupTabStrip::GroupTabStrip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("group-tabs"));
    m_bar = new QHBoxLayout(this);
    m_bar->setSpacing(8);

    m_label = new QLabel(QStringLiteral("Groups"), this);
    m_label->setObjectName(QStringLiteral("group-tabs-label"));
    m_bar->addWidget(m_label);

    // The tabs scroll sideways in one row when the bar is too narrow for all of them.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The row fills the viewport but does not shrink below its minimum width, which refresh sets;
    // beyond that it scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->horizontalScrollBar()->setFixedHeight(3);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    m_row = new QHBoxLayout(row);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(2);
    // Takes the spare width, so that a few tabs stay together at the start. It must remain the
    // last item, as addTab inserts by index before it.
    m_row->addStretch(1);
    m_scroll->setWidget(row);
    m_bar->addWidget(m_scroll, 1);

    m_allGroups = new QToolButton(this);
    m_allGroups->setObjectName(QStringLiteral("all-groups"));
    m_allGroups->setToolTip(QStringLiteral("All groups"));
    m_allGroups->setAccessibleName(QStringLiteral("All groups"));
    m_allGroups->setAutoRaise(true);
    m_allGroups->setCursor(Qt::PointingHandCursor);
    m_allGroups->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_allGroups);
    m_menu->setObjectName(QStringLiteral("all-groups-menu"));
    m_allGroups->setMenu(m_menu);
    // Hidden until refresh knows how many groups there are.
    m_allGroups->hide();
    m_bar->addWidget(m_allGroups);

    m_manage = new QToolButton(this);
    m_manage->setObjectName(QStringLiteral("manage-groups"));
    m_manage->setText(QStringLiteral("Manage groups"));
    m_manage->setToolTip(QStringLiteral("Manage groups"));
    m_manage->setAccessibleName(QStringLiteral("Manage groups"));
    m_manage->setAutoRaise(true);
    m_manage->setCursor(Qt::PointingHandCursor);
    connect(m_manage, &QToolButton::clicked, this, &GroupTabStrip::manageGroupsRequested);
    m_bar->addWidget(m_manage);

    // The compact form depends on the text scale too, so a change of settings must run the layout
    // even when the width stays the same.
    connect(&theme::DisplaySettings::instance(), &theme::DisplaySettings::changed, this, [this] { relayout(); });
    restyle();
    relayout();
}

QAbstractButton* GroupTabStrip::addTab()
{
    auto* tab = new GroupTab(m_scroll->widget());
    // The slot keeps the tab's place and looks the group up at the click, because a refresh can
    // give the same tab another group. This holds as long as tabs are only appended, never moved
    // or removed.
    const int place = static_cast<int>(m_tabs.size());
    // A checkable button flips its own state before clicked is emitted, so without the reset a
    // click on the selected tab would leave it unchecked.
    connect(tab, &QAbstractButton::clicked, this, [this, place] {
        // A click leaves the checked state to the next refresh, which follows the selection.
        m_tabs[place]->setChecked(m_groups.value(place).tournamentId == m_selectedId);
        emit groupRequested(m_groups.value(place).tournamentId);
    });
    // Before the stretch.
    m_row->insertWidget(place, tab);
    m_tabs.append(tab);
    return tab;
}

void GroupTabStrip::refresh(const QList<Group>& groups, const QString& selectedId, const QString& eventKey)
{
    m_groups = groups;
    m_selectedId = selectedId;
    m_scroll->setObjectName(QStringLiteral("group-tabs-") + eventKey);
    // Tabs are reused by place: going from 5 groups to 3 refills tabs 0 to 2 and hides 3 and 4,
    // and going back to 5 creates none.
    while (m_tabs.size() < groups.size()) {
        addTab();
    }
    int rowWidth = 0;
    for (int i = 0; i < m_tabs.size(); ++i) {
        QAbstractButton* tab = m_tabs[i];
        if (i >= groups.size()) {
            // Kept for a later refresh, unnamed so that no key finds it.
            tab->hide();
            tab->setObjectName(QString());
            continue;
        }
        const Group& group = groups[i];
        const bool selected = group.tournamentId == selectedId;
        tab->setObjectName(QStringLiteral("group-selector-") + group.tournamentId);
        tab->setText(group.name);
        // Only a name too long for its tab needs the tooltip; an empty one clears what an earlier
        // group left on this tab.
        tab->setToolTip(kit::textWidth(tabFont(), group.name) > GroupTabMaxTextWidth ? kit::plainToolTip(group.name)
                                                                                      : QString());
        tab->setAccessibleName(group.name);
        tab->setChecked(selected);
        tab->setAccessibleDescription(selected ? QStringLiteral("Selected") : QString());
        tab->updateGeometry();
        tab->show();
        // Tabs of 100, 120 and 80 px with a spacing of 2 add up to 306, one spacing more than the
        // gaps between them need. Hidden tabs are not counted.
        rowWidth += tab->sizeHint().width() + m_row->spacing();
    }
    // The row is as wide as its tabs: the layout would otherwise squeeze them.
    m_scroll->widget()->setMinimumWidth(rowWidth);
    m_allGroups->setVisible(groupTabsOfferAllGroupsMenu(static_cast<int>(groups.size())));
    fillMenu();
    // Centring only on a new selection keeps a refresh of the same one from undoing the user's own
    // scrolling.
    if (selectedId != m_centredId) {
        m_centredId = selectedId;
        // After the next frame, when the row is laid out with the new tabs.
        QTimer::singleShot(0, this, [this] { centreSelectedTab(); });
    }
}

void GroupTabStrip::fillMenu()
{
    const QList<QAction*> actions = m_menu->actions();
    // Ids and names are compared place by place, so a renamed group or a changed order also
    // rebuilds the menu.
    bool same = actions.size() == m_groups.size();
    for (int i = 0; same && i < m_groups.size(); ++i) {
        same = actions[i]->data().toString() == m_groups[i].tournamentId
               && actions[i]->text() == menuText(m_groups[i].name);
    }
    if (same) {
        // Only the tick moves, and the action being chosen right now stays alive.
        for (int i = 0; i < m_groups.size(); ++i) {
            actions[i]->setChecked(m_groups[i].tournamentId == m_selectedId);
        }
        return;
    }
    m_menu->clear();
    for (const Group& group : std::as_const(m_groups)) {
        QAction* action = m_menu->addAction(menuText(group.name));
        action->setData(group.tournamentId);
        action->setCheckable(true);
        action->setChecked(group.tournamentId == m_selectedId);
        // The id serves twice: as the action's data for the comparison at the next fill, and in
        // the slot for the signal.
        const QString id = group.tournamentId;
        connect(action, &QAction::triggered, this, [this, id] { emit groupRequested(id); });
    }
}

void GroupTabStrip::centreSelectedTab()
{
    // This runs from a timer, and the strip may have been hidden since it was started.
    if (!isVisible()) {
        return;
    }
    // There can be more tabs than groups, the surplus being hidden ones, so the loop stops at the
    // shorter list.
    for (int i = 0; i < m_tabs.size() && i < m_groups.size(); ++i) {
        if (m_groups[i].tournamentId == m_centredId) {
            QAbstractButton* tab = m_tabs[i];
            QScrollBar* bar = m_scroll->horizontalScrollBar();
            // The tab's x counts from the start of the row, not from the visible edge, so it does
            // not depend on how far the row is scrolled now.
            bar->setValue(centredScrollValue(tab->x(), tab->width(), m_scroll->viewport()->width(), bar->maximum()));
            return;
        }
    }
}

void GroupTabStrip::relayout()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const int side = qRound(kit::contentSidePadding(width()));
    // The 1 px at the bottom keeps the contents off the line that paintEvent draws there.
    m_bar->setContentsMargins(side, 0, side, 1);
    setMinimumHeight(groupTabsMinHeight(t.metrics.compactControls));
    const bool compact = groupTabsCompact(width(), theme::DisplaySettings::instance().textScale());
    m_compact = compact;
    m_manage->setToolButtonStyle(compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

// The label and the icons are handed the theme's font and colours as they stand now, so this must
// run again after a theme change. The tabs need no such step, as they read the theme each time
// they paint.
void GroupTabStrip::restyle()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    m_label->setFont(t.font(theme::TextRole::labelLarge));
    kit::setTextColor(m_label, t.colors.mutedForeground);
    m_allGroups->setIcon(kit::kitIcon(QStringLiteral("unfold_more"), t.colors.foreground, 20));
    m_allGroups->setIconSize(QSize(20, 20));
    m_manage->setIcon(kit::kitIcon(QStringLiteral("tune"), t.colors.foreground, 18));
    m_manage->setIconSize(QSize(18, 18));
    update();
}

void GroupTabStrip::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    QPainter p(this);
    p.fillRect(rect(), t.scheme.surface);
    p.fillRect(QRect(0, height() - 1, width(), 1), t.scheme.outlineVariant);
}

void GroupTabStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both the side padding and the choice between icon and text for the manage button follow the
    // width.
    relayout();
}

void GroupTabStrip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::FontChange) {
        restyle();
        // The compact form's breakpoint counts the text size.
        relayout();
    }
}

} // namespace bv::shell
