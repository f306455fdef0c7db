#include "shell/workspace_shell.h"

#include "core/errors.h"
#include "core/tournament.h"
#include "core/version.h"
#include "shell/account/account_deletion_page.h"
#include "shell/account/account_page.h"
#include "shell/account/feedback_page.h"
#include "shell/account/feedback_report.h"
#include "shell/appearance_page.h"
#include "shell/eliding_label.h"
#include "shell/fide_mode_badge.h"
#include "shell/kit/page.h"
#include "shell/kit/surfaces.h"
#include "shell/empty_page.h"
#include "shell/page_stack.h"
#include "shell/search/global_search_overlay.h"
#include "shell/shell_actions.h"
#include "shell/shell_refresh.h"
#include "shell/settings_screen.h"
#include "shell/sidebar_nav_item.h"
#include "shell/snackbar.h"
#include "shell/sync_status_button.h"
#include "shell/theme/theme_controller.h"
#include "shell/theme/workspace_theme.h"
#include "shell/tournament_switcher_item.h"
#include "shell/user_manual.h"
#include "shell/user_manual_page.h"
#include "shell/workspace_routes.h"
#include "store/account_client.h"
#include "store/account_services.h"
#include "store/account_session.h"
#include "store/service_client.h"
#include "store/task.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::shell {
namespace {

const QString SignedOutMessage = QStringLiteral("Signed out. Your work remains on this device.");

QString sectionScreenIcon(SectionScreen screen)
{
    switch (screen) {
    case SectionScreen::overview:
        return QStringLiteral("dashboard");
    case SectionScreen::roster:
    case SectionScreen::teamTournament:
        return QStringLiteral("group");
    case SectionScreen::rounds:
        return QStringLiteral("grid_view");
    case SectionScreen::standings:
        return QStringLiteral("leaderboard");
    case SectionScreen::reports:
        return QStringLiteral("description");
    case SectionScreen::settings:
        return QStringLiteral("settings");
    case SectionScreen::tournamentList:
        return QStringLiteral("folder_open");
    case SectionScreen::playerLibrary:
        return QStringLiteral("contacts");
    case SectionScreen::series:
        return QStringLiteral("trophy");
    case SectionScreen::finance:
        return QStringLiteral("payments");
    case SectionScreen::crossTable:
        return QStringLiteral("table_chart");
    case SectionScreen::calendar:
        return QStringLiteral("calendar_month");
    }
    return QStringLiteral("description");
}

QFrame* rule(QWidget* parent, bool vertical = false)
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

QToolButton* headerButton(const QString& key, const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(key);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(20, 20));
    return button;
}

// Sets an icon, or a text glyph when the icon set has none.
void setGlyph(QToolButton* button, const QIcon& icon, const QString& fallback)
{
    if (!icon.isNull()) {
        button->setIcon(icon);
        button->setText(QString());
    } else {
        button->setIcon(QIcon());
        button->setText(fallback);
    }
}

NavigationMetrics navigationMetrics()
{
    const theme::WorkspaceMetrics metrics = theme::metricsOf();
    return NavigationMetrics{metrics.compactControls, qRound(metrics.extraSpacing)};
}

} // namespace

WorkspaceShell::WorkspaceShell(store::WorkspaceController& controller,
                               ShellScreens screens,
                               ShellPlatform platform,
                               QWidget* parent)
    : WorkspaceShell(controller, std::move(screens), std::move(platform), Options{}, parent)
{
}

WorkspaceShell::WorkspaceShell(store::WorkspaceController& controller,
                               ShellScreens screens,
                               ShellPlatform platform,
                               Options options,
                               QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_screens(std::move(screens))
    , m_platform(std::move(platform))
    , m_options(std::move(options))
    , m_built(controller.selectedTournamentId())
{
    setObjectName(QStringLiteral("workspaceShell"));
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    buildSidebar();
    root->addWidget(m_sidebar);
    root->addWidget(rule(this, true));
    static_cast<QFrame*>(root->itemAt(1)->widget())->setFixedSize(1, QWIDGETSIZE_MAX);
    m_sidebar->setProperty("sidebarRule", true);

    auto* main = new QWidget(this);
    main->setObjectName(QStringLiteral("workspaceMainColumn"));
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    root->addWidget(main, 1);

    buildHeader();
    column->addWidget(m_header);
    m_compactTabs = new QWidget(main);
    m_compactTabs->setObjectName(QStringLiteral("compact-tournament-tabs"));
    auto* compactOuter = new QHBoxLayout(m_compactTabs);
    compactOuter->setContentsMargins(8, 6, 8, 2);
    compactOuter->setSpacing(0);
    // The tabs scroll sideways in one row when the window is too narrow for all of them.
    m_compactTabScroll = new QScrollArea(m_compactTabs);
    m_compactTabScroll->setObjectName(QStringLiteral("compact-tournament-tab-scroll"));
    m_compactTabScroll->setFrameShape(QFrame::NoFrame);
    m_compactTabScroll->setWidgetResizable(true);
    m_compactTabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_compactTabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_compactTabScroll->horizontalScrollBar()->setFixedHeight(3);
    m_compactTabScroll->viewport()->setAutoFillBackground(false);
    auto* compactRow = new QWidget;
    compactRow->setAutoFillBackground(false);
    m_compactTabRow = new QHBoxLayout(compactRow);
    m_compactTabRow->setContentsMargins(3, 5, 3, 5);
    m_compactTabRow->setSpacing(0);
    m_compactTabRow->addStretch(1);
    m_compactTabScroll->setWidget(compactRow);
    compactOuter->addWidget(m_compactTabScroll);
    column->addWidget(m_compactTabs);

    m_groupTabs = new QWidget(main);
    m_groupTabs->setObjectName(QStringLiteral("group-tabs"));
    auto* groupRow = new QHBoxLayout(m_groupTabs);
    groupRow->setContentsMargins(20, 4, 20, 0);
    groupRow->setSpacing(2);
    column->addWidget(m_groupTabs);

    m_busyBar = new QProgressBar(main);
    m_busyBar->setObjectName(QStringLiteral("workspace-busy-bar"));
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setFixedHeight(2);
    m_busySpacer = new QWidget(main);
    m_busySpacer->setFixedHeight(2);
    column->addWidget(m_busyBar);
    column->addWidget(m_busySpacer);

    m_sections = new QStackedWidget;
    for (int j = 0; j < section::Count; ++j) {
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("workspaceSection%1").arg(j));
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        m_sections->addWidget(holder);
    }
    m_pages = new PageStack(m_sections, main);
    column->addWidget(m_pages, 1);
    connect(m_pages, &PageStack::routeChanged, this, [this] {
        // Taken after the change has settled, as the stack reports it.
        QTimer::singleShot(0, this, &WorkspaceShell::onRouteChanged);
    });

    buildBottomBar();
    column->addWidget(m_bottomBar);

    m_snackbar = new Snackbar(main);

    if (m_screens.linkedPlayerChecks) {
        m_linkedChecks = m_screens.linkedPlayerChecks(m_controller);
    }
    ShellRefresh::Hooks hooks;
    QPointer<WorkspaceShell> self(this);
    hooks.firstFrame = [self] {
        if (self && self->m_linkedChecks) {
            self->m_linkedChecks->onFirstFrame();
        }
    };
    hooks.foregroundChanged = [self](bool foreground) {
        if (self && self->m_linkedChecks) {
            self->m_linkedChecks->setForeground(foreground);
        }
    };
    hooks.restoreSessionAndSync = [self] {
        if (self) {
            self->restoreSessionAndSync();
        }
    };
    hooks.reportActivity = [self] {
        if (self) {
            self->reportActivity();
        }
    };
    hooks.isForeground = [] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    };
    m_refresh = std::make_unique<ShellRefresh>(hooks, m_options.tickers());
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        m_refresh->onApplicationStateChanged(state);
    });

    connect(&m_controller, &store::WorkspaceController::changed, this, &WorkspaceShell::onControllerChanged);
    connect(&activityTracker(), &store::AccountActivityTracker::changed, this, &WorkspaceShell::refreshHeader);
    qApp->installEventFilter(this);

    m_built.update(m_controller.selectedTournamentId(), m_controller.section());
    applyColours();
    refresh();
}

WorkspaceShell::~WorkspaceShell()
{
    qApp->removeEventFilter(this);
    // Pages still open end now, while the shell their callers continue on is whole.
    disconnect(m_pages, nullptr, this, nullptr);
    m_pages->closeToFirst();
    m_refresh->dispose();
    disconnect(qGuiApp, nullptr, this, nullptr);
    disconnect(&m_controller, nullptr, this, nullptr);
    m_linkedChecks.reset();
    if (m_tracker) {
        m_tracker->dispose();
    }
}

store::AccountActivityTracker& WorkspaceShell::activityTracker()
{
    if (!m_tracker) {
        m_tracker = std::make_unique<store::AccountActivityTracker>(m_controller.session(), m_controller.clock());
    }
    return *m_tracker;
}

account::FeedbackDraftStore& WorkspaceShell::feedbackDrafts()
{
    if (!m_feedbackDrafts) {
        m_feedbackDrafts = std::make_unique<account::FeedbackDraftStore>(m_controller.session());
    }
    return *m_feedbackDrafts;
}

QIcon WorkspaceShell::icon(const QString& name) const
{
    return m_platform.icon ? m_platform.icon(name) : QIcon();
}

// Derived state ------------------------------------------------------------------------------------

bool WorkspaceShell::isWide() const
{
    return isWideLayout(width());
}

int WorkspaceShell::effectiveSection() const
{
    return shell::effectiveSection(m_controller.section(), m_controller.selectedTournament() != nullptr);
}

bool WorkspaceShell::isTournamentSection() const
{
    return shell::isTournamentSection(effectiveSection(), m_controller.selectedTournament() != nullptr);
}

QString WorkspaceShell::sectionTitle() const
{
    return shell::sectionTitle(effectiveSection(), m_controller.selectedTournament());
}

std::optional<QString> WorkspaceShell::currentRouteName() const
{
    return m_routeName;
}

std::optional<QString> WorkspaceShell::currentRoute() const
{
    return m_pages->topRouteName();
}

std::optional<store::WorkspaceEntry> WorkspaceShell::currentEntry() const
{
    std::optional<QString> selected;
    if (const core::Tournament* tournament = m_controller.selectedTournament()) {
        selected = tournament->id;
    }
    return shell::currentEntry(m_routeName, selected);
}

bool WorkspaceShell::showsDarkTheme() const
{
    return theme::brightnessFor(m_controller.themeMode(), m_platform.prefersDark && m_platform.prefersDark())
        == theme::Brightness::dark;
}

// Building -----------------------------------------------------------------------------------------

void WorkspaceShell::buildSidebar()
{
    const NavigationMetrics metrics = navigationMetrics();
    m_sidebar = new QWidget(this);
    m_sidebar->setObjectName(QStringLiteral("workspace-sidebar"));
    m_sidebar->setFixedWidth(sidebarWidth(metrics, m_controller.sidebarCollapsed()));
    m_sidebarAnimation = new QPropertyAnimation(m_sidebar, "minimumWidth", this);
    auto* column = new QVBoxLayout(m_sidebar);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);

    const int e = metrics.rowHeight();
    const int o = metrics.innerMargin();
    auto* brand = new QWidget(m_sidebar);
    brand->setFixedHeight(e);
    auto* brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(o + (e - metrics.brandLogoSize()) / 2, 0, o, 0);
    brandRow->setSpacing((e - metrics.brandLogoSize()) / 2 + 2);
    auto* logo = new QLabel(brand);
    logo->setObjectName(QStringLiteral("sidebarLogo"));
    logo->setFixedSize(metrics.brandLogoSize(), metrics.brandLogoSize());
    const QIcon brandIcon = icon(QStringLiteral("brand"));
    if (!brandIcon.isNull()) {
        logo->setPixmap(brandIcon.pixmap(metrics.brandLogoSize(), metrics.brandLogoSize()));
    }
    m_brandName = new QLabel(QStringLiteral("Brevanto"), brand);
    QFont brandFont(QStringLiteral("Manrope"));
    brandFont.setPixelSize(16);
    brandFont.setWeight(QFont::Bold);
    brandFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.6);
    m_brandName->setFont(brandFont);
    brandRow->addWidget(logo);
    brandRow->addWidget(m_brandName, 1);
    column->addWidget(brand);
    m_collapsibleLabels.append(m_brandName);

    auto* middle = new QWidget(m_sidebar);
    auto* middleColumn = new QVBoxLayout(middle);
    middleColumn->setContentsMargins(o, 4, o, 0);
    middleColumn->setSpacing(4);
    for (const NavigationEntry& entry : fixedNavigationEntries()) {
        auto* item = new SidebarNavItem(entry.key(), entry.label, middle);
        item->setRowHeight(e);
        item->setIcon(icon(entry.icon));
        item->setProperty("navIcon", entry.icon);
        connect(item, &SidebarNavItem::clicked, this, [this, target = entry.section] {
            selectSection(target);
        });
        middleColumn->addWidget(item);
        m_fixedEntries.append(item);
    }

    m_tournamentBlock = new QWidget(middle);
    m_tournamentBlock->setObjectName(QStringLiteral("tournament-navigation"));
    auto* block = new QVBoxLayout(m_tournamentBlock);
    block->setContentsMargins(-5, o, -5, o);
    block->setSpacing(4);
    auto* caption = new QLabel(QStringLiteral("Selected tournament"), m_tournamentBlock);
    caption->setObjectName(QStringLiteral("selectedTournamentCaption"));
    caption->setFixedHeight(metrics.compactControls ? 32 : 36);
    caption->setContentsMargins(5, 0, 5, 0);
    QFont captionFont = caption->font();
    captionFont.setPixelSize(12);
    captionFont.setWeight(QFont::Medium);
    caption->setFont(captionFont);
    caption->setForegroundRole(QPalette::PlaceholderText);
    block->addWidget(caption);
    m_collapsibleLabels.append(caption);

    auto* card = new QFrame(m_tournamentBlock);
    card->setObjectName(QStringLiteral("tournamentNavigationCard"));
    card->setFrameShape(QFrame::StyledPanel);
    m_tabsColumn = new QVBoxLayout(card);
    m_tabsColumn->setContentsMargins(5, 5, 5, 5);
    m_tabsColumn->setSpacing(2);
    m_switcher = new TournamentSwitcherItem(card);
    m_switcher->setIcons(icon(QStringLiteral("trophy")), icon(QStringLiteral("unfold_more")));
    connect(m_switcher, &TournamentSwitcherItem::clicked, this, [this] {
        selectSection(section::Tournaments);
    });
    m_tabsColumn->addWidget(m_switcher);
    m_tabsColumn->addWidget(rule(card));
    // The tabs are inserted here on refresh; the settings entry closes the card.
    m_tabsColumn->addWidget(rule(card));
    m_settingsEntry = new SidebarNavItem(QStringLiteral("nav--1"), QStringLiteral("Tournament settings"), card);
    m_settingsEntry->setRowHeight(e);
    m_settingsEntry->setIcon(icon(QStringLiteral("settings")));
    connect(m_settingsEntry, &SidebarNavItem::clicked, this, &WorkspaceShell::openTournamentSettingsPage);
    m_tabsColumn->addWidget(m_settingsEntry);
    block->addWidget(card);
    middleColumn->addWidget(m_tournamentBlock);
    middleColumn->addStretch(1);

    auto* scroll = new QScrollArea(m_sidebar);
    scroll->setObjectName(QStringLiteral("sidebarScroll"));
    scroll->setWidget(middle);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    middle->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    auto* bottom = new QWidget(m_sidebar);
    auto* bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(o, 0, o, 0);
    bottomColumn->setSpacing(4);
    m_feedbackEntry = new SidebarNavItem(QStringLiteral("sidebar-feedback"), QStringLiteral("Feedback & bugs"), bottom);
    m_feedbackEntry->setRowHeight(e);
    m_feedbackEntry->setIcon(icon(QStringLiteral("feedback")));
    connect(m_feedbackEntry, &SidebarNavItem::clicked, this, &WorkspaceShell::openFeedbackPage);
    m_version = new QLabel(QStringLiteral("v") + QLatin1String(core::ProductVersion), bottom);
    m_version->setObjectName(QStringLiteral("sidebar-version"));
    QFont versionFont = m_version->font();
    versionFont.setPixelSize(11);
    m_version->setFont(versionFont);
    m_version->setForegroundRole(QPalette::PlaceholderText);
    m_version->setContentsMargins((e - 16) / 2, 0, 0, 0);
    bottomColumn->addWidget(m_feedbackEntry);
    bottomColumn->addWidget(m_version);
    column->addWidget(bottom);
}

void WorkspaceShell::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("workspace-header"));
    m_header->setMinimumHeight(navigationMetrics().headerMinimumHeight());
    auto* outer = new QVBoxLayout(m_header);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(4);
    outer->addLayout(row, 1);
    outer->addWidget(rule(m_header));

    m_toggleSidebar = headerButton(QStringLiteral("toggle-sidebar"), QStringLiteral("Collapse sidebar"), m_header);
    m_toggleSidebar->setFixedSize(28, 28);
    connect(m_toggleSidebar, &QToolButton::clicked, this, &WorkspaceShell::toggleSidebar);
    row->addWidget(m_toggleSidebar);
    m_headerDivider = rule(m_header, true);
    row->addSpacing(6);
    row->addWidget(m_headerDivider);
    row->addSpacing(6);

    m_brandMark = new QLabel(m_header);
    m_brandMark->setObjectName(QStringLiteral("headerBrandMark"));
    m_brandMark->setFixedSize(24, 24);
    const QIcon brandIcon = icon(QStringLiteral("brand"));
    if (!brandIcon.isNull()) {
        m_brandMark->setPixmap(brandIcon.pixmap(24, 24));
    }
    row->addWidget(m_brandMark);

    auto* headingBlock = new QWidget(m_header);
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

    m_searchTrigger = new kit::GlobalSearchTrigger(false, [this] { openSearch(); }, m_header);
    m_searchTrigger->setObjectName(QStringLiteral("global-search"));
    row->addWidget(m_searchTrigger);
    row->addSpacing(8);

    if (m_screens.tournamentHeaderAction) {
        m_tournamentAction = m_screens.tournamentHeaderAction(*this);
        if (m_tournamentAction) {
            m_tournamentAction->setParent(m_header);
            row->addWidget(m_tournamentAction);
        }
    }

    SyncStatusButton::Actions syncActions;
    syncActions.signIn = [this] {
        openAccountPage();
    };
    syncActions.sync = [this] {
        runSyncAndReport();
    };
    syncActions.review = [this] {
        selectSection(section::Settings);
    };
    m_syncButton = new SyncStatusButton(m_controller, m_platform, syncActions, m_header);
    row->addWidget(m_syncButton);

    m_themeButton = headerButton(QStringLiteral("theme-switch"), QStringLiteral("Switch to dark theme"), m_header);
    connect(m_themeButton, &QToolButton::clicked, this, &WorkspaceShell::toggleThemeMode);
    row->addWidget(m_themeButton);

    m_adminButton = headerButton(QStringLiteral("admin-action"), QStringLiteral("Admin dashboard"), m_header);
    connect(m_adminButton, &QToolButton::clicked, this, &WorkspaceShell::openAdminDashboard);
    row->addWidget(m_adminButton);

    m_accountButton = headerButton(QStringLiteral("account-menu"), QStringLiteral("Profile menu"), m_header);
    m_accountButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_accountButton, &QToolButton::clicked, this, &WorkspaceShell::showProfileMenu);
    row->addWidget(m_accountButton);
}

void WorkspaceShell::buildBottomBar()
{
    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("workspace-bottom-bar"));
    auto* outer = new QVBoxLayout(m_bottomBar);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(rule(m_bottomBar));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    outer->addLayout(row);
    const QList<NavigationEntry> entries = bottomBarEntries();
    for (int i = 0; i < entries.size(); ++i) {
        auto* tile = new SidebarNavItem(entries[i].key(), entries[i].label, m_bottomBar);
        tile->setTileForm(true);
        tile->setIcon(icon(entries[i].icon));
        tile->setProperty("navIcon", entries[i].icon);
        connect(tile, &SidebarNavItem::clicked, this, [this, target = entries[i].section] {
            selectSection(target);
        });
        row->addWidget(tile, i == 0 ? 5 : 4);
        m_bottomTiles.append(tile);
    }
}

// Refreshing ---------------------------------------------------------------------------------------

void WorkspaceShell::onControllerChanged()
{
    const bool switched = m_built.update(m_controller.selectedTournamentId(), m_controller.section());
    if (switched) {
        // Sections 0-11 start afresh for the new tournament; the calendar keeps its state.
        for (int j = 0; j < section::Count; ++j) {
            if (j != section::Calendar) {
                m_sectionKeys.remove(j);
            }
        }
    }
    refresh();
    if (m_searchOverlay) {
        // The open palette follows the workspace, keeping its query, scope and highlight.
        QPointer<WorkspaceShell> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_searchOverlay) {
                self->m_searchIndex = std::make_shared<const search::SearchIndex>(
                    search::buildSearchIndex(self->m_controller.tournaments(),
                                             self->m_controller.selectedTournamentId(),
                                             self->m_controller.isBusy()));
                self->m_searchOverlay->setIndex(self->m_searchIndex);
            }
        });
    }
}

void WorkspaceShell::onRouteChanged()
{
    const std::optional<QString> name = m_pages->topRouteName();
    if (name != m_routeName) {
        m_routeName = name;
        refresh();
    }
}

void WorkspaceShell::refresh()
{
    refreshLayout();
    refreshHeader();
    refreshSidebar();
    refreshCompactTabs();
    refreshGroupTabs();
    refreshSections();
    const bool busy = m_controller.isBusy();
    m_busyBar->setVisible(busy);
    m_busySpacer->setVisible(!busy);
}

void WorkspaceShell::refreshLayout()
{
    m_wideLayout = isWide();
    m_sidebar->setVisible(m_wideLayout);
    if (auto* line = qobject_cast<QFrame*>(layout()->itemAt(1)->widget())) {
        line->setVisible(m_wideLayout);
    }
    m_bottomBar->setVisible(!m_wideLayout);
}

void WorkspaceShell::refreshHeader()
{
    const bool wide = m_wideLayout;
    const bool collapsed = m_controller.sidebarCollapsed();
    m_toggleSidebar->setVisible(wide);
    m_headerDivider->setVisible(wide);
    m_toggleSidebar->setToolTip(collapsed ? QStringLiteral("Expand sidebar") : QStringLiteral("Collapse sidebar"));
    m_toggleSidebar->setAccessibleName(m_toggleSidebar->toolTip());
    setGlyph(m_toggleSidebar, icon(QStringLiteral("left_panel_close")), QString::fromUtf16(u"◧"));
    // The compact title carries the brand mark when there is room for it.
    m_brandMark->setVisible(!wide && width() >= 90 + 50 + 160);

    const QString title = sectionTitle();
    QFont headingFont = m_heading->font();
    headingFont.setPixelSize(wide ? 16 : 13);
    headingFont.setWeight(QFont::Medium);
    m_heading->setFont(headingFont);
    m_heading->setFullText(title);
    // Framed after the title in the desktop header; below it, unframed, in the compact one, in two
    // lines on narrow windows.
    m_fideBadge->setForm(wide, !wide && width() < NarrowPageWidth);
    // Wide: the badge follows the heading on its line; compact: it stands below the heading.
    if (auto* headingRow = qobject_cast<QBoxLayout*>(m_heading->parentWidget()->layout())) {
        headingRow->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        headingRow->setSpacing(wide ? 10 : 0);
    }

    m_searchTrigger->setWide(wide && width() >= WideSearchBoxWidth);
    if (m_tournamentAction) {
        m_tournamentAction->setVisible(isTournamentSection());
    }

    const store::AccountSession& session = m_controller.session();
    m_syncButton->setVisible(session.isSignedIn() || session.sessionExpired());
    m_syncButton->refresh();

    const bool dark = showsDarkTheme();
    m_themeButton->setToolTip(dark ? QStringLiteral("Switch to light theme") : QStringLiteral("Switch to dark theme"));
    m_themeButton->setAccessibleName(m_themeButton->toolTip());
    setGlyph(m_themeButton,
             icon(dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode")),
             dark ? QString::fromUtf16(u"☀") : QString::fromUtf16(u"☾"));

    const bool admin = m_tracker && m_tracker->isAdmin();
    m_adminButton->setVisible(admin);
    setGlyph(m_adminButton,
             icon(currentEntry() == store::WorkspaceEntry::admin ? QStringLiteral("shield-fill") : QStringLiteral("shield")),
             QString::fromUtf16(u"⛨"));

    const bool signedIn = session.isSignedIn();
    m_accountButton->setIcon(icon(signedIn ? QStringLiteral("account_circle-fill") : QStringLiteral("account_circle")));
    m_accountButton->setText(wide ? (signedIn ? QStringLiteral("Profile") : QStringLiteral("Sign in")) + QString::fromUtf16(u"  ▾")
                                  : QString::fromUtf16(u"▾"));
    m_accountButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void WorkspaceShell::refreshSidebar()
{
    const core::Tournament* selected = m_controller.selectedTournament();
    const bool hasSelection = selected != nullptr;
    const int effective = effectiveSection();
    const int navigation = navigationSection(effective, hasSelection);
    const bool collapsed = m_controller.sidebarCollapsed();
    const std::optional<store::WorkspaceEntry> entry = currentEntry();
    const bool settingsCurrent = entry == store::WorkspaceEntry::tournamentSettings;
    // A page on the stack leaves the navigation as it is; only the settings page takes the tabs'
    // selection.

    for (SidebarNavItem* item : m_fixedEntries) {
        const int target = item->objectName().mid(4).toInt();
        item->setSelected(fixedEntrySelected(target, navigation));
        item->setCurrent(fixedEntryCurrent(target, navigation));
        item->setCollapsed(collapsed);
    }
    for (SidebarNavItem* tile : m_bottomTiles) {
        const int target = tile->objectName().mid(4).toInt();
        tile->setSelected(fixedEntrySelected(target, navigation));
    }

    m_tournamentBlock->setVisible(hasSelection);
    if (hasSelection) {
        const bool team = selected->teamEvent.has_value();
        const QList<NavigationEntry> tabs = tournamentSectionTabs(team);
        // Rebuild the tabs when their set changed (a team tournament has six).
        bool same = tabs.size() == m_sidebarTabs.size();
        for (int i = 0; same && i < tabs.size(); ++i) {
            same = m_sidebarTabs[i]->objectName() == tabs[i].key() && m_sidebarTabs[i]->text() == tabs[i].label;
        }
        if (!same) {
            for (SidebarNavItem* old : m_sidebarTabs) {
                old->hide();
                old->deleteLater();
            }
            m_sidebarTabs.clear();
            const NavigationMetrics metrics = navigationMetrics();
            for (int i = 0; i < tabs.size(); ++i) {
                auto* item = new SidebarNavItem(tabs[i].key(), tabs[i].label, m_switcher->parentWidget());
                item->setRowHeight(metrics.rowHeight());
                item->setIcon(icon(tabs[i].icon));
                connect(item, &SidebarNavItem::clicked, this, [this, target = tabs[i].section] {
                    selectSection(target);
                });
                m_tabsColumn->insertWidget(2 + i, item);
                m_sidebarTabs.append(item);
            }
        }
        for (SidebarNavItem* item : m_sidebarTabs) {
            const int target = item->objectName().mid(4).toInt();
            const bool on = tournamentTabSelected(target, effective, settingsCurrent);
            item->setSelected(on);
            item->setCurrent(on);
            item->setCollapsed(collapsed);
        }
        const QString name = selected->displayName();
        m_switcher->setName(name);
        m_switcher->setCollapsed(collapsed);
        m_settingsEntry->setSelected(settingsCurrent);
        m_settingsEntry->setCurrent(settingsCurrent);
        m_settingsEntry->setCollapsed(collapsed);
    }
    m_feedbackEntry->setSelected(entry == store::WorkspaceEntry::feedback);
    m_feedbackEntry->setCollapsed(collapsed);
    m_version->setAlignment(collapsed ? Qt::AlignHCenter : Qt::AlignLeft);
    m_version->setContentsMargins(collapsed ? 0 : (navigationMetrics().rowHeight() - 16) / 2, 0, 0, 0);
    for (QLabel* label : m_collapsibleLabels) {
        label->setVisible(!collapsed);
    }
}

void WorkspaceShell::refreshCompactTabs()
{
    const core::Tournament* selected = m_controller.selectedTournament();
    const bool show = !m_wideLayout && isTournamentSection() && selected;
    m_compactTabs->setVisible(show);
    if (!show) {
        return;
    }
    QList<NavigationEntry> tabs = tournamentSectionTabs(selected->teamEvent.has_value());
    tabs.append({QStringLiteral("Settings"), section::TournamentSettingsTab, QStringLiteral("settings")});
    bool same = tabs.size() == m_compactTabButtons.size();
    for (int i = 0; same && i < tabs.size(); ++i) {
        same = m_compactTabButtons[i]->objectName() == tabs[i].key() && m_compactTabButtons[i]->text() == tabs[i].label;
    }
    if (!same) {
        for (QToolButton* old : m_compactTabButtons) {
            old->hide();
            old->deleteLater();
        }
        m_compactTabButtons.clear();
        for (const NavigationEntry& tab : tabs) {
            auto* button = new QToolButton(m_compactTabScroll->widget());
            button->setObjectName(tab.key());
            button->setText(tab.label);
            button->setIcon(icon(tab.icon));
            button->setIconSize(QSize(16, 16));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setCheckable(true);
            button->setAutoRaise(true);
            button->setCursor(Qt::PointingHandCursor);
            // Each tab keeps its full label (an explicit minimum width would win over it); the
            // row scrolls instead.
            button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            button->setMinimumHeight(40);
            connect(button, &QToolButton::clicked, this, [this, target = tab.section] {
                if (target == section::TournamentSettingsTab) {
                    openTournamentSettingsPage();
                } else {
                    selectSection(target);
                }
            });
            m_compactTabRow->insertWidget(m_compactTabRow->count() - 1, button);
            m_compactTabButtons.append(button);
        }
    }
    const bool settingsCurrent = currentEntry() == store::WorkspaceEntry::tournamentSettings;
    for (QToolButton* button : m_compactTabButtons) {
        const int target = button->objectName().mid(4).toInt();
        button->setChecked(target == section::TournamentSettingsTab
                               ? settingsCurrent
                               : tournamentTabSelected(target, effectiveSection(), settingsCurrent));
        button->setAccessibleDescription(button->isChecked() ? QStringLiteral("Selected") : QString());
    }
    // The row is as wide as its tabs at their full size: the theme's minimum button width would
    // otherwise let the layout squeeze their labels.
    int rowWidth = m_compactTabRow->contentsMargins().left() + m_compactTabRow->contentsMargins().right();
    for (QToolButton* button : m_compactTabButtons) {
        rowWidth += button->sizeHint().width();
    }
    m_compactTabScroll->widget()->setMinimumWidth(rowWidth);
    // A new selected tab or a new width: the selected tab is centred in the row after the next
    // frame, when the row is laid out.
    const int selectedTab = settingsCurrent ? section::TournamentSettingsTab : effectiveSection();
    if (selectedTab != m_compactTabsSection || width() != m_compactTabsWidth) {
        m_compactTabsSection = selectedTab;
        m_compactTabsWidth = width();
        QTimer::singleShot(0, this, [this] { centreSelectedCompactTab(); });
    }
}

void WorkspaceShell::centreSelectedCompactTab()
{
    if (!m_compactTabs->isVisible()) {
        return;
    }
    for (QToolButton* button : m_compactTabButtons) {
        if (button->isChecked()) {
            QScrollBar* bar = m_compactTabScroll->horizontalScrollBar();
            bar->setValue(centredScrollValue(button->x(), button->width(), m_compactTabScroll->viewport()->width(),
                                             bar->maximum()));
            return;
        }
    }
}

void WorkspaceShell::refreshGroupTabs()
{
    const core::Tournament* selected = m_controller.selectedTournament();
    const bool show = selected && !selected->eventId.isEmpty() && isTournamentSection() && !m_routeName;
    m_groupTabs->setVisible(show);
    if (!show) {
        return;
    }
    // The groups of the selected tournament's event, in the controller's order.
    QStringList ids;
    QStringList names;
    for (const core::Tournament& tournament : m_controller.tournaments()) {
        if (tournament.eventId == selected->eventId) {
            ids.append(tournament.id);
            names.append(tournament.groupName.isEmpty() ? tournament.name : tournament.groupName);
        }
    }
    auto* row = static_cast<QHBoxLayout*>(m_groupTabs->layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        // Later: the clicked tab may be the one whose click led here.
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < ids.size(); ++i) {
        auto* tab = new QToolButton(m_groupTabs);
        tab->setObjectName(QStringLiteral("group-tab-") + ids[i]);
        tab->setText(QString(names[i]).replace(u'&', QStringLiteral("&&")));
        tab->setCheckable(true);
        tab->setChecked(ids[i] == selected->id);
        tab->setAutoRaise(true);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setMinimumHeight(36);
        connect(tab, &QToolButton::clicked, this, [this, id = ids[i]] {
            // Another group of the event keeps the section the organizer is looking at.
            const int section = m_controller.section();
            m_controller.selectTournament(id);
            m_controller.setSection(section);
        });
        row->addWidget(tab);
    }
    row->addStretch(1);
    auto* manage = new QToolButton(m_groupTabs);
    manage->setObjectName(QStringLiteral("manage-groups"));
    manage->setText(QStringLiteral("Manage groups"));
    manage->setAutoRaise(true);
    manage->setCursor(Qt::PointingHandCursor);
    connect(manage, &QToolButton::clicked, this, &WorkspaceShell::showGroupManagementPage);
    row->addWidget(manage);
}

void WorkspaceShell::refreshSections()
{
    const int effective = effectiveSection();
    for (int j = 0; j < section::Count; ++j) {
        QWidget* holder = m_sections->widget(j);
        const bool wanted = m_built.isBuilt(j) || j == effective;
        const QString key = sectionChildKey(j, m_built.keyPrefix());
        const QString builtKey = m_sectionKeys.value(j);
        if (!wanted || builtKey == key) {
            continue;
        }
        // A new key (first showing, or another tournament): the section is built afresh.
        QLayoutItem* old = holder->layout()->takeAt(0);
        if (old) {
            delete old->widget();
            delete old;
        }
        QWidget* content = buildSectionContent(j);
        content->setProperty("sectionKey", key);
        holder->layout()->addWidget(content);
        m_sectionKeys.insert(j, key);
    }
    m_sections->setCurrentIndex(effective);
}

QWidget* WorkspaceShell::buildSectionContent(int index)
{
    const core::Tournament* selected = m_controller.selectedTournament();
    const SectionContent content = shell::sectionContent(index, selected != nullptr, selected && selected->teamEvent);
    if (content.screen == SectionScreen::settings) {
        return buildSettingsSection();
    }
    if (const ShellScreens::SectionFactory* factory = m_screens.section(content.screen)) {
        if (QWidget* widget = (*factory)(*this, content)) {
            return widget;
        }
    }
    return new EmptyPage(sectionScreenName(content.screen),
                         QStringLiteral("This section is not part of this version yet."),
                         sectionScreenIcon(content.screen));
}

QWidget* WorkspaceShell::buildSettingsSection()
{
    SettingsScreen::Actions actions;
    QPointer<WorkspaceShell> self(this);
    auto call = [self](void (WorkspaceShell::*action)()) {
        return [self, action] {
            if (self) {
                (self.data()->*action)();
            }
        };
    };
    actions.openAccount = [self] {
        if (self) {
            self->openAccountPage();
        }
    };
    actions.openFeedback = call(&WorkspaceShell::openFeedbackPage);
    actions.openManual = call(&WorkspaceShell::openHelp);
    actions.openLicenses = call(&WorkspaceShell::openLicenses);
    actions.openVideoTutorials = call(&WorkspaceShell::openVideoTutorials);
    actions.openAppearance = call(&WorkspaceShell::openAppearancePage);
    actions.reportErrors = [self](QFuture<void> action) {
        if (self) {
            self->runReportingErrors(action);
        }
    };
    auto* screen = new SettingsScreen(m_controller, actions);
    screen->setObjectName(QStringLiteral("null-settings"));
    return screen;
}

void WorkspaceShell::showProfileMenu()
{
    delete m_profileMenu;
    m_profileMenu = new QMenu(this);
    m_profileMenu->setObjectName(QStringLiteral("profileMenu"));
    m_profileMenu->setMinimumWidth(224);
    const bool signedIn = m_controller.session().isSignedIn();
    const std::optional<store::WorkspaceEntry> entry = currentEntry();
    auto add = [this](const QString& key, const QString& iconName, const QString& label, bool checked,
                      std::function<void()> action) {
        // "&" would mark a shortcut letter.
        QAction* item = m_profileMenu->addAction(icon(iconName), QString(label).replace(u'&', QStringLiteral("&&")));
        item->setObjectName(key);
        item->setCheckable(checked);
        item->setChecked(checked);
        // The action runs after the menu has closed.
        connect(item, &QAction::triggered, this, [this, action = std::move(action)] {
            QTimer::singleShot(0, this, action);
        });
    };
    add(QStringLiteral("profile-account"), signedIn ? QStringLiteral("account_circle") : QStringLiteral("login"),
        signedIn ? QStringLiteral("Profile") : QStringLiteral("Sign in"), false, [this] { openAccountPage(); });
    m_profileMenu->addSeparator();
    add(QStringLiteral("nav-5"), QStringLiteral("tune"), QStringLiteral("Settings"),
        !entry && effectiveSection() == section::Settings && !m_routeName, [this] { selectSection(section::Settings); });
    add(QStringLiteral("profileVideoTutorials"), QStringLiteral("play_arrow"), QStringLiteral("Video tutorials"), false,
        [this] { openVideoTutorials(); });
    add(QStringLiteral("profileHelp"), QStringLiteral("help"), QString::fromUtf16(u"Help · User manual"),
        entry == store::WorkspaceEntry::help, [this] { openHelp(); });
    if (!isWide()) {
        add(QStringLiteral("profileFeedback"), QStringLiteral("feedback"), QStringLiteral("Feedback & bugs"),
            entry == store::WorkspaceEntry::feedback, [this] { openFeedbackPage(); });
    }
    if (signedIn) {
        m_profileMenu->addSeparator();
        add(QStringLiteral("profileSignOut"), QStringLiteral("logout"), QStringLiteral("Sign out"), false,
            [this] { signOut(); });
    }
    m_profileMenu->popup(m_accountButton->mapToGlobal(QPoint(m_accountButton->width() - 224, m_accountButton->height() + 4)));
}

void WorkspaceShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = isWide();
    refreshLayout();
    refreshHeader();
    if (wide != m_wideLayout || true) {
        refreshCompactTabs();
    }
    if (m_searchOverlay) {
        m_searchOverlay->setGeometry(rect());
    }
    if (m_snackbar->isVisible()) {
        m_snackbar->place();
    }
}

void WorkspaceShell::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        applyColours();
        applyColoursLater();
    }
}

bool WorkspaceShell::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A new theme arrives as a new application palette, which does not reach changeEvent; the
    // sidebar, header and bottom bar hold palettes of their own that must follow it.
    if (event->type() == QEvent::ApplicationPaletteChange) {
        applyColours();
        applyColoursLater();
    }
    return handled;
}

// A theme is installed in steps (palette, font, then the style sheet, whose repolish walks every
// widget): the colours are applied once more after the last step, when the new look is complete.
void WorkspaceShell::applyColoursLater()
{
    if (m_coloursPending) {
        return;
    }
    m_coloursPending = true;
    QTimer::singleShot(0, this, [this] {
        m_coloursPending = false;
        applyColours();
    });
}

void WorkspaceShell::applyColours()
{
    const theme::WorkspaceColors colours = theme::colorsOf();
    QPalette sidebar = m_sidebar->palette();
    sidebar.setColor(QPalette::Window, colours.sidebar);
    sidebar.setColor(QPalette::WindowText, colours.sidebarForeground);
    m_sidebar->setPalette(sidebar);
    m_sidebar->setAutoFillBackground(true);
    for (QWidget* widget : {static_cast<QWidget*>(m_header), m_bottomBar}) {
        QPalette bar = widget->palette();
        bar.setColor(QPalette::Window, colours.background);
        widget->setPalette(bar);
        widget->setAutoFillBackground(true);
    }
    update();
}

void WorkspaceShell::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_firstFrameDone) {
        m_firstFrameDone = true;
        if (m_options.refreshAfterFirstFrame) {
            QPointer<WorkspaceShell> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self) {
                    self->m_refresh->start();
                }
            });
        }
    }
}

// Navigation -----------------------------------------------------------------------------------------

QFuture<QVariant> WorkspaceShell::pushPage(const QString& path, QWidget* page)
{
    // A kit page's back button asks to close it; the stack closes it without a result.
    if (auto* kitPage = qobject_cast<kit::KitPage*>(page)) {
        QPointer<QWidget> guard(page);
        connect(kitPage, &kit::KitPage::closeRequested, this, [this, guard] {
            if (guard) {
                closePage(guard);
            }
        });
    }
    return m_pages->push(path, page);
}

QFuture<QVariant> WorkspaceShell::pushRoute(const QString& path)
{
    if (const ShellScreens::PageFactory* factory = m_screens.page(path)) {
        if (QWidget* page = (*factory)(*this, path)) {
            return pushPage(path, page);
        }
    }
    const std::optional<RouteDefinition> route = findRoute(path);
    const QString name = route ? route->pageName : path;
    kit::KitPage::Options options;
    options.title = name;
    // The page brings its own back button.
    options.body = new EmptyPage(name, QStringLiteral("This page is not part of this version yet."));
    options.key = path;
    return pushPage(path, new kit::KitPage(options));
}

void WorkspaceShell::closePage(QWidget* page, const QVariant& result)
{
    m_pages->close(page, result);
}

void WorkspaceShell::selectSection(int index)
{
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    m_pages->closeToFirst();
    m_controller.setSection(index);
}

void WorkspaceShell::showMessage(const QString& text)
{
    showMessage(text, {}, {});
}

void WorkspaceShell::showMessage(const QString& text, const QString& actionLabel, std::function<void()> action)
{
    m_snackbar->showMessage(text, actionLabel, std::move(action));
}

QString WorkspaceShell::currentMessage() const
{
    return m_snackbar->text();
}

void WorkspaceShell::runReportingErrors(QFuture<void> action)
{
    QPointer<WorkspaceShell> self(this);
    action
        .then(this,
              [self](QFuture<void> done) {
                  try {
                      done.waitForFinished();
                  } catch (...) {
                      if (self) {
                          self->showMessage(store::userErrorMessage(std::current_exception()));
                      }
                  }
              })
        .onCanceled(this, [] {});
}

// Search ---------------------------------------------------------------------------------------------

bool WorkspaceShell::isSearchOpen() const
{
    return m_searchOverlay != nullptr;
}

void WorkspaceShell::openSearch()
{
    if (m_searchOverlay) {
        return;
    }
    m_focusBeforeSearch = QApplication::focusWidget();
    m_searchIndex = std::make_shared<const search::SearchIndex>(search::buildSearchIndex(
        m_controller.tournaments(), m_controller.selectedTournamentId(), m_controller.isBusy()));
    search::SearchRowArt art;
    art.icon = m_platform.icon;
    art.flag = m_platform.flag;
    m_searchOverlay = new search::GlobalSearchOverlay(m_searchIndex, art, this);
    m_searchOverlay->setGeometry(rect());
    connect(m_searchOverlay, &search::GlobalSearchOverlay::closeRequested, this, [this] {
        closeSearch(true);
    });
    connect(m_searchOverlay, &search::GlobalSearchOverlay::openRequested, this, &WorkspaceShell::openSearchResult);
    m_searchOverlay->show();
    m_searchOverlay->raise();
    m_searchOverlay->focusQuery();
}

void WorkspaceShell::closeSearch(bool restoreFocus)
{
    if (!m_searchOverlay) {
        return;
    }
    QPointer<QWidget> focus = m_focusBeforeSearch;
    m_focusBeforeSearch.clear();
    delete m_searchOverlay.data();
    m_searchIndex.reset();
    if (restoreFocus) {
        QPointer<WorkspaceShell> self(this);
        QTimer::singleShot(0, this, [self, focus] {
            if (self && focus) {
                focus->setFocus(Qt::OtherFocusReason);
            }
        });
    }
}

void WorkspaceShell::openSearchResult(const QString& key)
{
    if (!m_searchOverlay) {
        return;
    }
    // The key is checked against the workspace as it stands now.
    const search::SearchIndex current = search::buildSearchIndex(
        m_controller.tournaments(), m_controller.selectedTournamentId(), m_controller.isBusy());
    const search::SearchEntry* entry = current.find(key);
    if (!entry) {
        return;
    }
    const std::optional<SearchResultAction> action = searchResultAction(*entry, m_controller.session().isSignedIn());
    if (!action) {
        return;
    }
    closeSearch(false);
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    using Kind = SearchResultAction::Kind;
    switch (action->kind) {
    case Kind::selectSection:
        selectSection(action->section);
        break;
    case Kind::openTournament:
    case Kind::openPlayer:
        selectSection(section::Overview);
        m_controller.selectTournament(action->tournamentId);
        if (action->kind == Kind::openPlayer) {
            selectSection(section::Players);
            openSelectedTournamentPlayer(action->playerNumber);
        }
        break;
    case Kind::newTournament:
    case Kind::newTeamTournament:
        if (m_screens.newTournamentWizard) {
            m_screens.newTournamentWizard(*this, action->kind == Kind::newTeamTournament);
        } else {
            pushRoute(route::newTournament());
        }
        break;
    case Kind::addPlayer:
        openSelectedTournamentPlayer(std::nullopt);
        break;
    case Kind::tournamentSettings:
        openTournamentSettingsPage();
        break;
    case Kind::importPlayers:
        if (m_screens.importPlayers) {
            runReportingErrors(m_screens.importPlayers(*this));
        } else {
            showMessage(QStringLiteral("Importing players from CSV is not part of this version yet."));
        }
        break;
    case Kind::importRatings:
        if (m_screens.importRatings) {
            runReportingErrors(m_screens.importRatings(*this));
        } else {
            showMessage(QStringLiteral("Importing a FIDE rating list is not part of this version yet."));
        }
        break;
    case Kind::importTournament:
        openTournamentImport();
        break;
    case Kind::account:
        openAccountPage();
        break;
    case Kind::synchronize:
        runSyncAndReport();
        break;
    case Kind::toggleTheme:
        toggleThemeMode();
        break;
    case Kind::crossTable:
        if (const core::Tournament* selected = m_controller.selectedTournament(); selected && !selected->teamEvent) {
            selectSection(section::CrossTable);
        }
        break;
    case Kind::invoices:
        pushRoute(route::invoices());
        break;
    case Kind::billingDetails:
        pushRoute(route::billingProfile());
        break;
    case Kind::feedback:
        openFeedbackPage();
        break;
    case Kind::help:
        openHelp();
        break;
    case Kind::videoTutorials:
        openVideoTutorials();
        break;
    }
}

// Actions --------------------------------------------------------------------------------------------

QFuture<QVariant> WorkspaceShell::openAccountPage(bool returnAfterSignIn)
{
    if (m_accountOpen) {
        return QtFuture::makeReadyFuture(QVariant());
    }
    m_accountOpen = true;
    account::AccountPageState::Options options;
    options.returnAfterSignIn = returnAfterSignIn;
    QPointer<WorkspaceShell> self(this);
    options.startSynchronization = [self] {
        if (self) {
            self->m_controller.synchronize().then(self.data(), [](QFuture<QString>) {}).onFailed([] {});
        }
    };
    account::AccountPage::Hooks hooks;
    hooks.openWebsitePage = [self](const QString& path) {
        if (self) {
            self->openWebsitePage(path);
        }
    };
    hooks.openDeletion = [self](const store::AccountProfile& profile) {
        return self ? self->openAccountDeletion(profile) : QtFuture::makeReadyFuture(false);
    };
    auto* page = new account::AccountPage(m_controller.accountClient(), options, hooks);
    QPointer<QWidget> guard(page);
    connect(page, &account::AccountPage::closeRequested, this, [this, guard](const QVariant& result) {
        if (guard) {
            closePage(guard, result);
        }
    });
    connect(page, &account::AccountPage::message, this, [this](const QString& text) {
        showMessage(text);
    });
    QFuture<QVariant> result = pushPage(route::account(), page);
    return result.then(this, [self](QFuture<QVariant> closed) {
        if (self) {
            self->m_accountOpen = false;
        }
        return closed.resultCount() > 0 ? closed.result() : QVariant();
    });
}

QFuture<bool> WorkspaceShell::openAccountDeletion(const store::AccountProfile& profile)
{
    auto* page = new account::AccountDeletionPage(m_controller, profile);
    QPointer<QWidget> guard(page);
    connect(page, &account::AccountDeletionPage::closeRequested, this, [this, guard](const QVariant& result) {
        if (guard) {
            closePage(guard, result);
        }
    });
    return pushPage(route::accountDeletion(), page).then([](QFuture<QVariant> closed) {
        return closed.resultCount() > 0 && closed.result().toBool();
    });
}

void WorkspaceShell::openFeedbackPage()
{
    if (m_feedbackOpen) {
        return;
    }
    m_feedbackOpen = true;
    QPointer<WorkspaceShell> self(this);
    auto* page = new account::FeedbackPage(feedbackDrafts(), [self](const QString& path) {
        if (self) {
            self->openWebsitePage(path);
        }
    });
    QPointer<QWidget> guard(page);
    connect(page, &account::FeedbackPage::closeRequested, this, [this, guard](const QVariant& result) {
        if (guard) {
            closePage(guard, result);
        }
    });
    pushPage(route::feedback(), page).then(this, [self](QFuture<QVariant>) {
        if (self) {
            self->m_feedbackOpen = false;
        }
    });
}

void WorkspaceShell::openAppearancePage()
{
    auto* page = new AppearancePage(m_controller, m_platform.copyText);
    QPointer<QWidget> guard(page);
    connect(page, &kit::PageFrame::closeRequested, this, [this, guard] {
        if (guard) {
            closePage(guard);
        }
    });
    connect(page, &AppearancePage::message, this, [this](const QString& text) {
        showMessage(text);
    });
    pushPage(route::appearance(), page);
}

void WorkspaceShell::openLicenses()
{
    pushRoute(route::licenses());
}

void WorkspaceShell::openWebsitePage(const QString& path)
{
    QString address = m_platform.websiteAddress;
    while (address.endsWith(u'/')) {
        address.chop(1);
    }
    const QUrl url(address + QStringLiteral("/en/") + path);
    bool opened = false;
    if (!address.isEmpty() && url.isValid() && m_platform.openUrl) {
        try {
            opened = m_platform.openUrl(url);
        } catch (...) {
            opened = false;
        }
    }
    if (!opened) {
        showMessage(QStringLiteral("Could not open the privacy information. Please try again."));
    }
}

void WorkspaceShell::openTournamentSettingsPage()
{
    if (const core::Tournament* selected = m_controller.selectedTournament()) {
        pushRoute(route::tournamentSettings(selected->id));
    }
}

void WorkspaceShell::openTournamentImport()
{
    if (m_screens.importTournament) {
        runReportingErrors(m_screens.importTournament(*this));
    } else {
        pushRoute(QStringLiteral("/tournaments/import"));
    }
}

void WorkspaceShell::showGroupManagementPage()
{
    const core::Tournament* selected = m_controller.selectedTournament();
    if (selected != nullptr && !selected->eventId.isEmpty()) {
        pushRoute(QStringLiteral("/tournaments/%1/groups").arg(selected->eventId));
    }
}

void WorkspaceShell::openSelectedTournamentPlayer(std::optional<qint64> pairingNumber)
{
    if (const core::Tournament* selected = m_controller.selectedTournament()) {
        pushRoute(route::tournamentPlayer(selected->id, pairingNumber));
    }
}

void WorkspaceShell::openHelp()
{
    const QString key = QString::fromUtf16(UserManualAsset);
    QFuture<QByteArray> manual = m_platform.readAsset
        ? m_platform.readAsset(key)
        : store::failedFuture<QByteArray>(core::LoadError(QStringLiteral("No assets are available.")));
    auto* page = new UserManualPage(manual);
    QPointer<QWidget> guard(page);
    connect(page, &UserManualPage::closeRequested, this, [this, guard] {
        if (guard) {
            closePage(guard);
        }
    });
    pushPage(route::help(), page);
}

void WorkspaceShell::openVideoTutorials()
{
    const QUrl url(m_platform.websiteAddress + QStringLiteral("/en/tutorials/"));
    const bool opened = m_platform.openUrl && m_platform.openUrl(url);
    if (!opened) {
        showMessage(QStringLiteral("Could not open the video tutorials. Please try again."),
                    QStringLiteral("Retry"),
                    [this] { openVideoTutorials(); });
    }
}

void WorkspaceShell::openAdminDashboard()
{
    // Only the page is offered here; every administrator request is authorized by the service.
    pushRoute(route::admin());
}

void WorkspaceShell::toggleThemeMode()
{
    const bool platformDark = m_platform.prefersDark && m_platform.prefersDark();
    runReportingErrors(m_controller.setThemeMode(toggledThemeMode(m_controller.themeMode(), platformDark)));
}

void WorkspaceShell::toggleSidebar()
{
    const bool collapsed = !m_controller.sidebarCollapsed();
    const NavigationMetrics metrics = navigationMetrics();
    const int target = sidebarWidth(metrics, collapsed);
    const bool reduce = m_platform.reduceMotion && m_platform.reduceMotion();
    m_sidebarAnimation->stop();
    if (reduce) {
        m_sidebar->setFixedWidth(target);
    } else {
        m_sidebarAnimation->setTargetObject(m_sidebar);
        m_sidebarAnimation->setPropertyName("minimumWidth");
        m_sidebarAnimation->setDuration(220);
        // The cubic (0.215, 0.61, 0.355, 1.0) is the ease-out cubic curve.
        m_sidebarAnimation->setEasingCurve(QEasingCurve::OutCubic);
        m_sidebarAnimation->setStartValue(m_sidebar->width());
        m_sidebarAnimation->setEndValue(target);
        m_sidebar->setMaximumWidth(std::max(m_sidebar->width(), target));
        QPointer<QWidget> sidebar(m_sidebar);
        connect(m_sidebarAnimation, &QPropertyAnimation::finished, m_sidebar, [sidebar, target] {
            if (sidebar) {
                sidebar->setFixedWidth(target);
            }
        }, Qt::SingleShotConnection);
        connect(m_sidebarAnimation, &QPropertyAnimation::valueChanged, m_sidebar, [sidebar](const QVariant& value) {
            if (sidebar) {
                sidebar->setMaximumWidth(value.toInt());
            }
        });
        m_sidebarAnimation->start();
    }
    runReportingErrors(m_controller.setSidebarCollapsed(collapsed));
}

void WorkspaceShell::signOut()
{
    if (!m_controller.session().isSignedIn()) {
        return;
    }
    m_pages->closeToFirst();
    QPointer<WorkspaceShell> self(this);
    QFuture<void> done = m_controller.accountClient().signOut().then(this, [self] {
        if (self && !self->m_controller.session().isSignedIn()) {
            self->showMessage(SignedOutMessage);
        }
    });
    runReportingErrors(done);
}

void WorkspaceShell::runSyncAndReport()
{
    QPointer<WorkspaceShell> self(this);
    QFuture<void> done = m_controller.synchronize().then(this, [self](const QString& summary) {
        if (self) {
            self->showMessage(summary);
        }
    });
    runReportingErrors(done);
}

void WorkspaceShell::restoreSessionAndSync()
{
    // One restore at a time: a second caller would only wait for the same answer.
    if (m_restoring) {
        return;
    }
    m_restoring = true;
    QPointer<WorkspaceShell> self(this);
    m_controller.session()
        .ensureSessionRestored()
        .then(this,
              [self](QFuture<bool> done) {
                  self->m_restoring = false;
                  bool restored = false;
                  try {
                      restored = done.result();
                  } catch (...) {
                      // A failed restore leaves the workspace signed out; nothing is reported.
                  }
                  if (restored && self->isVisible()) {
                      self->m_controller.synchronize().onFailed([] { return QString(); });
                  }
              })
        .onCanceled(this, [self] {
            self->m_restoring = false;
        });
}

void WorkspaceShell::reportActivity()
{
    activityTracker().reportActivity().onFailed([] {});
}

// Keys and pointer -----------------------------------------------------------------------------------

bool WorkspaceShell::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // Every press or wheel turn in the window counts; the tracker reports at most every 5 minutes.
        reportActivity();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        const bool commandHeld = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
        const bool otherHeld = modifiers & (Qt::AltModifier | Qt::ShiftModifier);
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat() && widget == QApplication::focusWidget()) {
            reportActivity();
        }
        if (key->key() == Qt::Key_K && commandHeld && !otherHeld) {
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
                if (isSearchOpen()) {
                    closeSearch(true);
                } else {
                    openSearch();
                }
            }
            return true;
        }
        // Meta+N (the meta modifier alone) opens the tournament wizard while the palette is closed.
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_N
            && (modifiers & ~Qt::KeypadModifier) == Qt::MetaModifier && !key->isAutoRepeat()) {
            if (!isSearchOpen()) {
                if (m_screens.newTournamentWizard) {
                    m_screens.newTournamentWizard(*this, false);
                } else {
                    pushRoute(route::newTournament());
                }
            }
            return true;
        }
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Back) {
            if (isSearchOpen()) {
                closeSearch(true);
            } else {
                m_pages->closeTop();
            }
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace bv::shell
