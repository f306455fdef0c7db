/*
 * Builds the header's controls once and afterwards only adjusts them. The constructor makes every
 * permanent widget, and refresh copies a State and sets texts, icons and visibility from it. That
 * stored copy is what the profile menu, the heading font and the tournament control read later, so
 * they follow the last refresh. User actions leave as signals; the header itself changes no
 * section, theme or account.
 */
#include "shell/workspace_header.h"

#include "shell/eliding_label.h"
#include "shell/fide_mode_badge.h"
#include "shell/kit/global_search_trigger.h"
#include "shell/sync_status_button.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace bv::shell {

// The icon lookup keeps a reference to the platform, so the platform must outlive the header. A
// platform without an icon function yields empty icons, for which the tool buttons set through
// setIconOrGlyph also pass a glyph.
WorkspaceHeader::WorkspaceHeader(store::WorkspaceController& controller, const ShellPlatform& platform, QWidget* parent)
    : QWidget(parent)
    , m_icon([&platform](const QString& name) { return platform.icon ? platform.icon(name) : QIcon(); })
{
    setObjectName(QStringLiteral("workspace-header"));
    setMinimumHeight(themeNavigationMetrics().headerMinimumHeight());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    m_row = row;
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(4);
    outer->addLayout(row, 1);
    outer->addWidget(dividerLine(this));

    m_toggleSidebar = button(QStringLiteral("toggle-sidebar"), QStringLiteral("Collapse sidebar"));
    m_toggleSidebar->setFixedSize(28, 28);
    connect(m_toggleSidebar, &QToolButton::clicked, this, &WorkspaceHeader::toggleSidebarRequested);
    row->addWidget(m_toggleSidebar);
    m_divider = dividerLine(this, true);
    row->addSpacing(6);
    row->addWidget(m_divider);
    row->addSpacing(6);

    m_brandMark = new QLabel(this);
    m_brandMark->setObjectName(QStringLiteral("headerBrandMark"));
    m_brandMark->setFixedSize(24, 24);
    const QIcon brandIcon = m_icon(QStringLiteral("brand"));
    if (!brandIcon.isNull()) {
        m_brandMark->setPixmap(brandIcon.pixmap(24, 24));
    }
    row->addWidget(m_brandMark);

    // The heading block alone has a stretch factor, so it takes the spare width and keeps the
    // controls after it at the right edge.
    auto* headingBlock = new QWidget(this);
    auto* headingRow = new QHBoxLayout(headingBlock);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(10);
    m_heading = new ElidingLabel(headingBlock);
    m_heading->setObjectName(QStringLiteral("workspace-heading"));
    m_fideBadge = new FideModeBadge(true, false, headingBlock);
    headingRow->addWidget(m_heading);
    headingRow->addWidget(m_fideBadge, 0, Qt::AlignLeft | Qt::AlignVCenter);
    headingRow->addStretch(1);
    row->addWidget(headingBlock, 1);

    m_searchTrigger = new kit::GlobalSearchTrigger(
        false, [this] { emit searchRequested(); }, this);
    m_searchTrigger->setObjectName(QStringLiteral("global-search"));
    row->addWidget(m_searchTrigger);
    row->addSpacing(8);

    // The status button gets callbacks instead of signals of its own. They lead to the same
    // requests as the header's other controls: signing in asks for the account page, and review
    // asks for the settings.
    SyncStatusButton::Actions syncActions;
    syncActions.signIn = [this] {
        emit accountRequested();
    };
    syncActions.sync = [this] {
        emit syncRequested();
    };
    syncActions.review = [this] {
        emit settingsRequested();
    };
    m_syncButton = new SyncStatusButton(controller, platform, syncActions, this);
    row->addWidget(m_syncButton);

    // The tooltip is only a starting value; refresh replaces it according to the theme in use.
    m_themeButton = button(QStringLiteral("theme-switch"), QStringLiteral("Switch to dark theme"));
    connect(m_themeButton, &QToolButton::clicked, this, &WorkspaceHeader::themeToggleRequested);
    row->addWidget(m_themeButton);

    m_adminButton = button(QStringLiteral("admin-action"), QStringLiteral("Admin dashboard"));
    connect(m_adminButton, &QToolButton::clicked, this, &WorkspaceHeader::adminRequested);
    row->addWidget(m_adminButton);

    // The button has no menu attached. A click builds one, since its rows depend on the state at
    // that moment.
    m_accountButton = button(QStringLiteral("account-menu"), QStringLiteral("Profile menu"));
    m_accountButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_accountButton, &QToolButton::clicked, this, &WorkspaceHeader::showProfileMenu);
    row->addWidget(m_accountButton);
}

// The tooltip doubles as the accessible name, because most of these buttons show no text.
QToolButton* WorkspaceHeader::button(const QString& key, const QString& tooltip)
{
    auto* button = new QToolButton(this);
    button->setObjectName(key);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(20, 20));
    return button;
}

// Replaces the control held so far, which is deleted first, so the caller must pass a different
// widget or null. Null leaves the header without such a control.
void WorkspaceHeader::setTournamentAction(QWidget* action)
{
    delete m_tournamentAction;
    m_tournamentAction = action;
    if (!action) {
        return;
    }
    action->setParent(this);
    // The position is looked up at each call, so the control lands directly before the status
    // button whatever stands to the left.
    m_row->insertWidget(m_row->indexOf(m_syncButton), action);
    // setParent hides a widget, so visibility has to be set again here. Before the first refresh
    // the state says no tournament section, and the control stays hidden.
    action->setVisible(m_state.tournamentSection);
}

void WorkspaceHeader::refresh(const State& state)
{
    // Stored before anything else, because applyHeadingFont below reads the width class from it. A
    // profile menu that is already open keeps the rows it was built with.
    m_state = state;
    const bool wide = state.wide;
    m_toggleSidebar->setVisible(wide);
    m_divider->setVisible(wide);
    m_toggleSidebar->setToolTip(state.sidebarCollapsed ? QStringLiteral("Expand sidebar")
                                                       : QStringLiteral("Collapse sidebar"));
    m_toggleSidebar->setAccessibleName(m_toggleSidebar->toolTip());
    setIconOrGlyph(m_toggleSidebar, m_icon(QStringLiteral("left_panel_close")), QString::fromUtf16(u"◧"));
    // The compact title carries the brand mark when there is room for it.
    m_brandMark->setVisible(!wide && state.width >= 90 + 50 + 160);

    applyHeadingFont();
    m_heading->setFullText(state.title);
    // Framed after the title in the desktop header; below it, unframed, in the compact one, in two
    // lines on narrow windows.
    m_fideBadge->setForm(wide, !wide && state.width < NarrowPageWidth);
    // Wide: the badge follows the heading on its line; compact: it stands below the heading.
    if (auto* headingRow = qobject_cast<QBoxLayout*>(m_heading->parentWidget()->layout())) {
        // Only the direction of the existing layout changes, so the heading and the badge keep
        // their parent and order when the window crosses the width limit.
        headingRow->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        headingRow->setSpacing(wide ? 10 : 0);
    }

    m_searchTrigger->setWide(wide && state.width >= WideSearchBoxWidth);
    // The control is optional and may not have been set yet.
    if (m_tournamentAction) {
        m_tournamentAction->setVisible(state.tournamentSection);
    }

    m_syncButton->setVisible(state.showSyncStatus);
    m_syncButton->refresh();

    // Tooltip and icon name the theme that a click leads to, not the current one: in the dark
    // theme the button shows the sun and offers the light theme.
    const bool dark = state.dark;
    m_themeButton->setToolTip(dark ? QStringLiteral("Switch to light theme") : QStringLiteral("Switch to dark theme"));
    m_themeButton->setAccessibleName(m_themeButton->toolTip());
    setIconOrGlyph(m_themeButton,
                   m_icon(dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode")),
                   dark ? QString::fromUtf16(u"☀") : QString::fromUtf16(u"☾"));

    m_adminButton->setVisible(state.admin);
    // The filled shield marks that the administrator page is the one being shown.
    setIconOrGlyph(
        m_adminButton,
        m_icon(state.entry == store::WorkspaceEntry::admin ? QStringLiteral("shield-fill") : QStringLiteral("shield")),
        QString::fromUtf16(u"⛨"));

    const bool signedIn = state.signedIn;
    m_accountButton->setIcon(
        m_icon(signedIn ? QStringLiteral("account_circle-fill") : QStringLiteral("account_circle")));
    // The parentheses keep the arrow outside the choice of word: wide gives "Profile" or "Sign in"
    // followed by the arrow, compact gives the arrow alone.
    m_accountButton->setText(wide ? (signedIn ? QStringLiteral("Profile") : QStringLiteral("Sign in"))
                                        + QString::fromUtf16(u"  ▾")
                                  : QString::fromUtf16(u"▾"));
    m_accountButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

// Starts from the header's own font, not the heading's, so repeated calls do not scale an already
// scaled size.
void WorkspaceHeader::applyHeadingFont()
{
    QFont headingFont = theme::scaledFont(font(), m_state.wide ? 16 : 13);
    headingFont.setWeight(QFont::Medium);
    m_heading->setFont(headingFont);
}

// The null check covers a change event that arrives before the constructor has made the heading.
void WorkspaceHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new text size arrives with the theme installed again.
    if (m_heading != nullptr && theme::isThemeChange(event)) {
        applyHeadingFont();
    }
}

void WorkspaceHeader::showProfileMenu()
{
    // The previous menu stays alive after it closes, hidden, until the next opening deletes it
    // here. The guarded pointer becomes null by itself if the menu goes first.
    delete m_profileMenu.data();
    m_profileMenu = new QMenu(this);
    m_profileMenu->setObjectName(QStringLiteral("profileMenu"));
    m_profileMenu->setMinimumWidth(224);
    const bool signedIn = m_state.signedIn;
    const std::optional<store::WorkspaceEntry> entry = m_state.entry;
    // Adds one row. The signal to emit is passed as a member pointer, so a single lambda serves
    // every row.
    auto add = [this](const QString& key,
                      const QString& iconName,
                      const QString& label,
                      bool checked,
                      void (WorkspaceHeader::*requested)()) {
        // "&" would mark a shortcut letter.
        QAction* item = m_profileMenu->addAction(m_icon(iconName), QString(label).replace(u'&', QStringLiteral("&&")));
        item->setObjectName(key);
        // Only a checked row is made checkable, so the others show no empty box.
        item->setCheckable(checked);
        item->setChecked(checked);
        // The request goes out after the menu has closed.
        connect(item, &QAction::triggered, this, [this, requested] {
            // The header is the timer's context object, so a pending request is dropped if the
            // header is destroyed before the timer fires.
            QTimer::singleShot(0, this, [this, requested] { emit(this->*requested)(); });
        });
    };
    add(QStringLiteral("profile-account"),
        signedIn ? QStringLiteral("account_circle") : QStringLiteral("login"),
        signedIn ? QStringLiteral("Profile") : QStringLiteral("Sign in"),
        false,
        &WorkspaceHeader::accountRequested);
    m_profileMenu->addSeparator();
    // A page opened above the settings section sets entry, and then this row is not checked even
    // though that section lies below.
    add(QStringLiteral("nav-5"),
        QStringLiteral("tune"),
        QStringLiteral("Settings"),
        !entry && m_state.settingsShown,
        &WorkspaceHeader::settingsRequested);
    add(QStringLiteral("profileVideoTutorials"),
        QStringLiteral("play_arrow"),
        QStringLiteral("Video tutorials"),
        false,
        &WorkspaceHeader::videoTutorialsRequested);
    // An empty entry compares unequal to any value, so no row is checked by it.
    add(QStringLiteral("profileHelp"),
        QStringLiteral("help"),
        QString::fromUtf16(u"Help · User manual"),
        entry == store::WorkspaceEntry::help,
        &WorkspaceHeader::helpRequested);
    // The feedback row appears in the compact layout only.
    if (!m_state.wide) {
        add(QStringLiteral("profileFeedback"),
            QStringLiteral("feedback"),
            QStringLiteral("Feedback & bugs"),
            entry == store::WorkspaceEntry::feedback,
            &WorkspaceHeader::feedbackRequested);
    }
    if (signedIn) {
        m_profileMenu->addSeparator();
        add(QStringLiteral("profileSignOut"),
            QStringLiteral("logout"),
            QStringLiteral("Sign out"),
            false,
            &WorkspaceHeader::signOutRequested);
    }
    // Shifting left by the menu's minimum width lines up the right edges: under a button 100 wide
    // the menu starts at -124 and, at 224 wide, ends at 100. popup returns at once, so the menu is
    // still open when this method ends.
    m_profileMenu->popup(
        m_accountButton->mapToGlobal(QPoint(m_accountButton->width() - 224, m_accountButton->height() + 4)));
}

} // namespace bv::shell
