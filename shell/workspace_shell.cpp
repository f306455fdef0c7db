/*
 * Builds the content of the main window and keeps it in step with the workspace. A change of the
 * controller or of the top page ends in refresh(), which reads everything anew and hands the
 * visible parts a fresh state; a resize runs only the steps that depend on the width, and a change
 * of the account's activity tracker only the header. Little is remembered in between: the route
 * name, the layout flag and a few one-time flags. The parts must all exist before the first
 * refresh, and the destructor takes the connections apart in a fixed order.
 */
#include "shell/workspace_shell.h"

#include "core/group_names.h"
#include "core/setup_rules.h"
#include "core/tournament.h"
#include "shell/account/feedback_report.h"
#include "shell/activity_watch.h"
#include "shell/compact_tab_strip.h"
#include "shell/group_tab_strip.h"
#include "shell/navigation_icon.h"
#include "shell/navigation_parts.h"
#include "shell/page_stack.h"
#include "shell/search_palette_host.h"
#include "shell/shell_refresh.h"
#include "shell/snackbar.h"
#include "shell/theme/theme_controller.h"
#include "shell/theme/workspace_theme.h"
#include "shell/workspace_bottom_bar.h"
#include "shell/workspace_header.h"
#include "shell/workspace_routes.h"
#include "shell/workspace_sidebar.h"
#include "store/account_services.h"
#include "store/account_session.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace bv::shell {

// Without options the shell runs on real timers and starts its first refresh by itself after the
// first show.
WorkspaceShell::WorkspaceShell(store::WorkspaceController& controller,
                               ShellScreens screens,
                               ShellPlatform platform,
                               QWidget* parent)
    : WorkspaceShell(controller, std::move(screens), std::move(platform), Options{}, parent)
{
}

// The controller is held by reference and still used in the destructor, so it must outlive the
// shell.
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
        // A name that has no solid variant comes back unchanged, and then the single icon is
        // enough.
        return solid == name ? icon(name) : navigationIcon(icon(name), icon(solid));
    };
    m_sidebar = new WorkspaceSidebar(iconOf, m_controller.sidebarCollapsed(), this);
    root->addWidget(m_sidebar);
    auto* sidebarRule = dividerLine(this, true);
    // QWIDGETSIZE_MAX lifts the limit on the height, so only the width of one pixel is fixed and
    // the rule stretches with the window.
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
    // The shell passed here is only half built: the page stack, the search, the snackbar and the
    // refresh schedule are still null. The installed action may keep the reference, but must not
    // navigate or show messages while it is being created.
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
    // An empty range makes the progress bar run without showing a share of work done.
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setFixedHeight(2);
    // Takes the place of the busy bar at the same height while nothing runs, so the content below
    // does not jump by two pixels.
    m_busySpacer = new QWidget(main);
    m_busySpacer->setFixedHeight(2);
    column->addWidget(m_busyBar);
    column->addWidget(m_busySpacer);

    m_sections = new QStackedWidget;
    // The holders are added in index order, so a section's number is also its index in the stack.
    // They start empty; their content is filled in later.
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

    // Not part of the column layout: it lies over the content, so resizeEvent has to place it
    // again. Being created after its siblings in the main column, it is stacked above them.
    m_snackbar = new Snackbar(main);

    if (m_screens.linkedPlayerChecks) {
        m_linkedChecks = m_screens.linkedPlayerChecks(m_controller);
    }
    ShellRefresh::Hooks hooks;
    // The hooks may be called from timers or late answers, so they hold a guarded pointer and do
    // nothing once the shell is gone.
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
    // The schedule is only created here. It starts from showEvent, or by a direct call to its
    // start() when refreshAfterFirstFrame is off.
    m_refresh = std::make_unique<ShellRefresh>(hooks, m_options.tickers());
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        m_refresh->onApplicationStateChanged(state);
    });

    // Connected only now, because the handler uses the parts created above without checking them
    // for null.
    connect(&m_controller, &store::WorkspaceController::changed, this, &WorkspaceShell::onControllerChanged);
    // This call also creates the tracker. Its changes touch only the admin flag of the header, so
    // nothing else is refreshed.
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
    // No signal announces the state the shell starts with, so the first refresh is made by hand.
    refresh();
}

WorkspaceShell::~WorkspaceShell()
{
    // The watch goes first, so that no further input is reported as activity while the rest is
    // taken down.
    delete m_activityWatch;
    // Pages still open end now, while the shell their callers continue on is whole.
    disconnect(m_pages, nullptr, this, nullptr);
    // The stack is already disconnected from the shell, so closing the pages queues no further
    // onRouteChanged.
    m_pages->closeToFirst();
    m_refresh->dispose();
    disconnect(qGuiApp, nullptr, this, nullptr);
    disconnect(&m_controller, nullptr, this, nullptr);
    // Released after the schedule is disposed, since the schedule's hooks call into these checks.
    m_linkedChecks.reset();
    if (m_tracker) {
        m_tracker->dispose();
    }
}

QIcon WorkspaceShell::icon(const QString& name) const
{
    return m_platform.icon ? m_platform.icon(name) : QIcon();
}

bool WorkspaceShell::isWide() const
{
    return isWideLayout(width());
}

// The section stored in the controller is passed through the layout rule together with whether a
// tournament is selected. Use this value for display, not the controller's own section.
int WorkspaceShell::effectiveSection() const
{
    // The member hides the free function of the same name, so the namespace has to be written out;
    // the same holds for the similar calls below.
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

// Asks the stack directly, while currentRouteName() gives the name taken at the last settled
// change. The two can differ until the event loop has run the queued onRouteChanged.
std::optional<QString> WorkspaceShell::currentRoute() const
{
    return m_pages->topRouteName();
}

// With no tournament selected the id stays empty, and then no settings path counts as the current
// entry.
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
    // A platform without prefersDark counts as not preferring dark, which matters when the theme
    // mode leaves the choice to the platform.
    return theme::brightnessFor(m_controller.themeMode(), m_platform.prefersDark && m_platform.prefersDark())
           == theme::Brightness::dark;
}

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
    // Several stack changes in one turn each queue a call. The first one takes the final name, the
    // later ones find it unchanged and skip the refresh.
    if (name != m_routeName) {
        m_routeName = name;
        refresh();
    }
}

// refreshLayout() has to come first: it sets m_wideLayout, which the header, the compact tabs and
// the bottom bar step below read. Each step rebuilds its state from the controller, so running
// refresh() more often than needed changes nothing.
void WorkspaceShell::refresh()
{
    refreshLayout();
    refreshHeader();
    refreshSidebar();
    refreshCompactTabs();
    refreshGroupTabs();
    refreshSections();
    if (!m_wideLayout) {
        // Done after the sections, because widgets newly added to a window join the end of its
        // focus chain and would otherwise come after the bar.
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
    // An expired session is no longer signed in, but the status stays visible so that the user can
    // see it and sign in again.
    state.showSyncStatus = session.isSignedIn() || session.sessionExpired();
    state.dark = showsDarkTheme();
    state.admin = m_tracker && m_tracker->isAdmin();
    state.entry = currentEntry();
    // The settings section counts as shown only while no page lies above the sections.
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
    // The bottom bar is served even while the wide layout hides it. resizeEvent does not come
    // through here, so the bar must already hold the right section when the window becomes narrow.
    m_bottomBar->refresh(navigationSection(state.effectiveSection, state.selected != nullptr));
}

void WorkspaceShell::refreshCompactTabs()
{
    const core::Tournament* selected = m_controller.selectedTournament();
    const bool show = !m_wideLayout && isTournamentSection() && selected;
    m_compactTabs->setVisible(show);
    // Returning here also keeps the lines below from using a null tournament.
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
    // A tournament without an event id has no groups to switch between, and a page on top of the
    // sections hides the strip.
    const bool show = selected && !selected->eventId.isEmpty() && isTournamentSection() && !m_routeName;
    m_groupTabs->setVisible(show);
    if (!show) {
        return;
    }
    // The groups of the selected tournament's event in the one order of an event's groups, never
    // the order in which the workspace happens to list its records.
    QList<GroupTabStrip::Group> groups;
    for (const core::Tournament& tournament : core::eventGroupsSorted(m_controller.tournaments(), *selected)) {
        // A group without a name of its own is labelled with the tournament's name.
        groups.append({tournament.id, tournament.groupName.isEmpty() ? tournament.name : tournament.groupName});
    }
    m_groupTabs->refresh(groups, selected->id, core::eventKey(*selected));
}

void WorkspaceShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Must precede the header and the compact tabs, which read the layout flag it sets. The
    // sidebar's state holds no width, so it is left out.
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
    // applyColours() sets palettes on the child widgets and not on the shell, so it does not bring
    // this event back here.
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
    // A burst of change events recolours at once each time but queues a single later run: with
    // three events in one turn there are three immediate passes and one delayed pass.
    if (m_coloursPending) {
        return;
    }
    m_coloursPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the colours are applied, so a change arriving from then on can queue a
        // new pass.
        m_coloursPending = false;
        applyColours();
    });
}

void WorkspaceShell::applyColours()
{
    const theme::WorkspaceColors colours = theme::colorsOf();
    // Starting from the widget's present palette keeps the roles that are not set here.
    QPalette sidebar = m_sidebar->palette();
    sidebar.setColor(QPalette::Window, colours.sidebar);
    sidebar.setColor(QPalette::WindowText, colours.sidebarForeground);
    m_sidebar->setPalette(sidebar);
    // Without this a plain child widget does not fill its area with the Window colour set above.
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
    // A window gets a show event each time it is shown again, and the flag lets only the first one
    // start the schedule.
    if (!m_firstFrameDone) {
        m_firstFrameDone = true;
        if (m_options.refreshAfterFirstFrame) {
            QPointer<WorkspaceShell> self(this);
            // The zero timer lets this show event finish first; the schedule starts when control
            // is back in the event loop.
            QTimer::singleShot(0, this, [self] {
                if (self) {
                    self->m_refresh->start();
                }
            });
        }
    }
}

} // namespace bv::shell
