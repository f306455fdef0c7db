#include "shell/workspace_shell.h"

#include "core/errors.h"
#include "core/group_names.h"
#include "core/setup_rules.h"
#include "core/tournament.h"
#include "shell/account/account_deletion_page.h"
#include "shell/account/account_page.h"
#include "shell/account/feedback_page.h"
#include "shell/account/feedback_report.h"
#include "shell/activity_watch.h"
#include "shell/appearance_page.h"
#include "shell/compact_tab_strip.h"
#include "shell/empty_page.h"
#include "shell/group_tab_strip.h"
#include "shell/kit/page.h"
#include "shell/navigation_parts.h"
#include "shell/page_stack.h"
#include "shell/search_palette_host.h"
#include "shell/settings_screen.h"
#include "shell/shell_actions.h"
#include "shell/shell_refresh.h"
#include "shell/snackbar.h"
#include "shell/theme/theme_controller.h"
#include "shell/theme/workspace_theme.h"
#include "shell/user_manual.h"
#include "shell/user_manual_page.h"
#include "shell/workspace_bottom_bar.h"
#include "shell/workspace_header.h"
#include "shell/workspace_routes.h"
#include "shell/workspace_sidebar.h"
#include "store/account_client.h"
#include "store/account_services.h"
#include "store/account_session.h"
#include "store/service_client.h"
#include "store/task.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace bv::shell {
namespace {

// Paints the outlined or the filled icon, whichever the appearance of the moment asks for, so a
// change of the icons option reaches the navigation without building it again.
class NavigationIconEngine final : public QIconEngine
{
public:
    NavigationIconEngine(QIcon outlined, QIcon solid)
        : m_outlined(std::move(outlined))
        , m_solid(std::move(solid))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        shown().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return shown().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return shown().actualSize(size, mode, state);
    }
    QIconEngine* clone() const override { return new NavigationIconEngine(m_outlined, m_solid); }
    QString key() const override { return QStringLiteral("bv-navigation"); }

private:
    const QIcon& shown() const { return theme::metricsOf().solidIcons && !m_solid.isNull() ? m_solid : m_outlined; }

    QIcon m_outlined;
    QIcon m_solid;
};

QIcon navigationIcon(const QIcon& outlined, const QIcon& solid)
{
    if (outlined.isNull() || solid.isNull()) {
        return outlined;
    }
    return QIcon(new NavigationIconEngine(outlined, solid));
}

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

    // The navigation's icons take their filled variant while the appearance asks for solid icons.
    const IconLookup iconOf = [this](const QString& name) {
        const QString solid = solidNavigationIcon(name);
        return solid == name ? icon(name) : navigationIcon(icon(name), icon(solid));
    };
    m_sidebar = new WorkspaceSidebar(iconOf, m_controller.sidebarCollapsed(), this);
    root->addWidget(m_sidebar);
    auto* sidebarRule = dividerLine(this, true);
    sidebarRule->setFixedSize(1, QWIDGETSIZE_MAX);
    m_sidebarRule = sidebarRule;
    root->addWidget(m_sidebarRule);

    auto* main = new QWidget(this);
    main->setObjectName(QStringLiteral("workspaceMainColumn"));
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    root->addWidget(main, 1);

    m_header = new WorkspaceHeader(m_controller, m_platform, main);
    if (m_screens.tournamentHeaderAction) {
        m_header->setTournamentAction(m_screens.tournamentHeaderAction(*this));
    }
    column->addWidget(m_header);
    m_compactTabs = new CompactTabStrip(iconOf, main);
    column->addWidget(m_compactTabs);
    m_groupTabs = new GroupTabStrip(main);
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

    m_bottomBar = new WorkspaceBottomBar(iconOf, main);
    column->addWidget(m_bottomBar);

    m_search = new SearchPaletteHost(m_controller, m_platform, this);
    connect(m_search, &SearchPaletteHost::resultChosen, this, &WorkspaceShell::openSearchResult);
    connectNavigation();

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
    // Presses, wheel turns and typing anywhere in the window count as activity of the account.
    m_activityWatch = new ActivityWatch(this, [self] {
        if (self) {
            self->reportActivity();
        }
    });
    addKeyboardCommands();

    m_built.update(m_controller.selectedTournamentId(), m_controller.section());
    applyColours();
    refresh();
}

WorkspaceShell::~WorkspaceShell()
{
    delete m_activityWatch;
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

void WorkspaceShell::connectNavigation()
{
    connect(m_sidebar, &WorkspaceSidebar::sectionRequested, this, &WorkspaceShell::selectSection);
    connect(
        m_sidebar, &WorkspaceSidebar::switchTournamentRequested, this, [this] { selectSection(section::Tournaments); });
    connect(
        m_sidebar, &WorkspaceSidebar::tournamentSettingsRequested, this, &WorkspaceShell::openTournamentSettingsPage);
    connect(m_sidebar, &WorkspaceSidebar::feedbackRequested, this, &WorkspaceShell::openFeedbackPage);
    connect(m_bottomBar, &WorkspaceBottomBar::sectionRequested, this, &WorkspaceShell::selectSection);
    connect(m_compactTabs, &CompactTabStrip::sectionRequested, this, &WorkspaceShell::selectSection);
    connect(m_compactTabs,
            &CompactTabStrip::tournamentSettingsRequested,
            this,
            &WorkspaceShell::openTournamentSettingsPage);
    // Another group of the event keeps the section the organizer is looking at.
    connect(m_groupTabs,
            &GroupTabStrip::groupRequested,
            &m_controller,
            &store::WorkspaceController::selectExistingTournament);
    connect(m_groupTabs, &GroupTabStrip::manageGroupsRequested, this, &WorkspaceShell::showGroupManagementPage);

    connect(m_header, &WorkspaceHeader::toggleSidebarRequested, this, &WorkspaceShell::toggleSidebar);
    connect(m_header, &WorkspaceHeader::searchRequested, this, &WorkspaceShell::openSearch);
    connect(m_header, &WorkspaceHeader::syncRequested, this, &WorkspaceShell::runSyncAndReport);
    connect(m_header, &WorkspaceHeader::themeToggleRequested, this, &WorkspaceShell::toggleThemeMode);
    connect(m_header, &WorkspaceHeader::adminRequested, this, &WorkspaceShell::openAdminDashboard);
    connect(m_header, &WorkspaceHeader::accountRequested, this, [this] { openAccountPage(); });
    connect(m_header, &WorkspaceHeader::settingsRequested, this, [this] { selectSection(section::Settings); });
    connect(m_header, &WorkspaceHeader::videoTutorialsRequested, this, &WorkspaceShell::openVideoTutorials);
    connect(m_header, &WorkspaceHeader::helpRequested, this, &WorkspaceShell::openHelp);
    connect(m_header, &WorkspaceHeader::feedbackRequested, this, &WorkspaceShell::openFeedbackPage);
    connect(m_header, &WorkspaceHeader::signOutRequested, this, &WorkspaceShell::signOut);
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
    // The open palette follows the workspace, keeping its query, scope and highlight.
    m_search->followWorkspace();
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
    if (!m_wideLayout) {
        m_bottomBar->placeLastInTabOrder();
    }
    const bool busy = m_controller.isBusy();
    m_busyBar->setVisible(busy);
    m_busySpacer->setVisible(!busy);
}

void WorkspaceShell::refreshLayout()
{
    m_wideLayout = isWide();
    m_sidebar->setVisible(m_wideLayout);
    m_sidebarRule->setVisible(m_wideLayout);
    m_bottomBar->setVisible(!m_wideLayout);
}

void WorkspaceShell::refreshHeader()
{
    const store::AccountSession& session = m_controller.session();
    WorkspaceHeader::State state;
    state.wide = m_wideLayout;
    state.width = width();
    state.sidebarCollapsed = m_controller.sidebarCollapsed();
    state.title = sectionTitle();
    state.signedIn = session.isSignedIn();
    state.showSyncStatus = session.isSignedIn() || session.sessionExpired();
    state.dark = showsDarkTheme();
    state.admin = m_tracker && m_tracker->isAdmin();
    state.entry = currentEntry();
    state.settingsShown = effectiveSection() == section::Settings && !m_routeName;
    state.tournamentSection = isTournamentSection();
    m_header->refresh(state);
}

void WorkspaceShell::refreshSidebar()
{
    WorkspaceSidebar::State state;
    state.selected = m_controller.selectedTournament();
    state.effectiveSection = effectiveSection();
    state.collapsed = m_controller.sidebarCollapsed();
    state.entry = currentEntry();
    m_sidebar->refresh(state);
    m_bottomBar->refresh(navigationSection(state.effectiveSection, state.selected != nullptr));
}

void WorkspaceShell::refreshCompactTabs()
{
    const core::Tournament* selected = m_controller.selectedTournament();
    const bool show = !m_wideLayout && isTournamentSection() && selected;
    m_compactTabs->setVisible(show);
    if (!show) {
        return;
    }
    CompactTabStrip::State state;
    state.teamTournament = selected->teamEvent.has_value();
    state.effectiveSection = effectiveSection();
    state.settingsCurrent = currentEntry() == store::WorkspaceEntry::tournamentSettings;
    state.windowWidth = width();
    m_compactTabs->refresh(state);
}

void WorkspaceShell::refreshGroupTabs()
{
    const core::Tournament* selected = m_controller.selectedTournament();
    const bool show = selected && !selected->eventId.isEmpty() && isTournamentSection() && !m_routeName;
    m_groupTabs->setVisible(show);
    if (!show) {
        return;
    }
    // The groups of the selected tournament's event in the one order of an event's groups, never
    // the order in which the workspace happens to list its records.
    QList<GroupTabStrip::Group> groups;
    for (const core::Tournament& tournament : core::eventGroupsSorted(m_controller.tournaments(), *selected)) {
        groups.append({tournament.id, tournament.groupName.isEmpty() ? tournament.name : tournament.groupName});
    }
    m_groupTabs->refresh(groups, selected->id, core::eventKey(*selected));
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

void WorkspaceShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refreshLayout();
    refreshHeader();
    // The compact tabs follow every new width: the selected one is centred again.
    refreshCompactTabs();
    m_search->fitWorkspace();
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
    for (QWidget* widget : {static_cast<QWidget*>(m_header), static_cast<QWidget*>(m_bottomBar)}) {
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
    return m_search->isOpen();
}

const search::SearchIndex* WorkspaceShell::searchIndex() const
{
    return m_search->index();
}

void WorkspaceShell::openSearch()
{
    m_search->open();
}

void WorkspaceShell::closeSearch(bool restoreFocus)
{
    m_search->close(restoreFocus);
}

void WorkspaceShell::openSearchResult(const QString& key)
{
    if (!m_search->isOpen()) {
        return;
    }
    // The key is checked against the workspace as it stands now.
    const search::SearchIndex current = m_search->currentIndex();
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
    if (m_screens.accountCard) {
        hooks.extraCard = [this](account::AccountPageState& state) {
            return m_screens.accountCard(*this, state);
        };
    }
    auto* page = new account::AccountPage(m_controller.accountClient(), options, hooks);
    QPointer<QWidget> guard(page);
    connect(page, &account::AccountPage::closeRequested, this, [this, guard](const QVariant& result) {
        if (guard) {
            closePage(guard, result);
        }
    });
    connect(page, &account::AccountPage::message, this, [this](const QString& text) { showMessage(text); });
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
    connect(page, &AppearancePage::message, this, [this](const QString& text) { showMessage(text); });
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
    QFuture<QByteArray> manual =
        m_platform.readAsset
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
    m_sidebar->resizeTo(collapsed, m_platform.reduceMotion && m_platform.reduceMotion());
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
        .onCanceled(this, [self] { self->m_restoring = false; });
}

void WorkspaceShell::reportActivity()
{
    activityTracker().reportActivity().onFailed([] {});
}

// Keyboard commands ----------------------------------------------------------------------------------

void WorkspaceShell::addKeyboardCommands()
{
    auto command = [this](const QString& key, const QList<QKeySequence>& keys, void (WorkspaceShell::*run)()) {
        auto* action = new QAction(this);
        action->setObjectName(key);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setAutoRepeat(false);
        connect(action, &QAction::triggered, this, run);
        addAction(action);
    };
    // Control+K (or Meta+K) opens the palette, and closes it again.
    command(QStringLiteral("command-search"),
            {QKeySequence(Qt::CTRL | Qt::Key_K), QKeySequence(Qt::META | Qt::Key_K)},
            &WorkspaceShell::toggleSearch);
    // Meta+N opens the tournament wizard while the palette is closed.
    command(QStringLiteral("command-new-tournament"),
            {QKeySequence(Qt::META | Qt::Key_N)},
            &WorkspaceShell::openNewTournament);
    // The system back key closes the palette, else the top page unless the page holds it.
    command(QStringLiteral("command-back"), {QKeySequence(Qt::Key_Back)}, &WorkspaceShell::goBack);
}

void WorkspaceShell::toggleSearch()
{
    if (isSearchOpen()) {
        closeSearch(true);
    } else {
        openSearch();
    }
}

void WorkspaceShell::openNewTournament()
{
    if (isSearchOpen()) {
        return;
    }
    if (m_screens.newTournamentWizard) {
        m_screens.newTournamentWizard(*this, false);
    } else {
        pushRoute(route::newTournament());
    }
}

void WorkspaceShell::goBack()
{
    if (isSearchOpen()) {
        closeSearch(true);
        return;
    }
    if (const auto* frame = qobject_cast<const kit::PageFrame*>(m_pages->topPage()); frame && frame->isBackHeld()) {
        return;
    }
    m_pages->closeTop();
}

} // namespace bv::shell
