// The workspace shell's sections: the navigation that selects them and the building of each
// section's content for the selected tournament, kept until another tournament is selected.

#include "shell/workspace_shell.h"

#include "core/tournament.h"
#include "shell/compact_tab_strip.h"
#include "shell/empty_page.h"
#include "shell/group_tab_strip.h"
#include "shell/page_stack.h"
#include "shell/settings_screen.h"
#include "shell/workspace_bottom_bar.h"
#include "shell/workspace_header.h"
#include "shell/workspace_sidebar.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QStackedWidget>

namespace bv::shell {
namespace {

// Gives the icon name for the empty page of a section that has no screen. The switch has no
// default, so a compiler that warns about unhandled enumerators can point out a new screen; the
// return after it serves values outside the enumerators.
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

// Joins the signals of the navigation widgets and the header to the shell's methods. The widgets
// must exist before it is called, and it must run once, because a second run would add a second
// set of connections and each request would then be handled twice.
void WorkspaceShell::connectNavigation()
{
    connect(m_sidebar, &WorkspaceSidebar::sectionRequested, this, &WorkspaceShell::selectSection);
    // The request carries no section index, so a lambda supplies it; passing this as context ends
    // the connection together with the shell.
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

// Clears the focus before pages close and the section changes, so that a field being edited gets
// its focus-out, and with it a line edit its editingFinished, while its page is still open. Focus
// outside the shell is left alone.
void WorkspaceShell::selectSection(int index)
{
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    m_pages->closeToFirst();
    m_controller.setSection(index);
}

// Brings the section holders in line with the selection. A section is built when it is first
// shown, and one built earlier is rebuilt as soon as its key differs from the recorded one, even
// while hidden. Going from rounds to calendar and back leaves the rounds key unchanged, so that
// widget stays; selecting another tournament changes the key and replaces it.
void WorkspaceShell::refreshSections()
{
    const int effective = effectiveSection();
    for (int j = 0; j < section::Count; ++j) {
        QWidget* holder = m_sections->widget(j);
        const bool wanted = m_built.isBuilt(j) || j == effective;
        const QString key = sectionChildKey(j, m_built.keyPrefix());
        // A section without a record yields an empty string here, so sectionChildKey() must not
        // return an empty key, or the section would be skipped as up to date.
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
        // Adding the widget to the layout makes the holder its parent and thereby its owner.
        holder->layout()->addWidget(content);
        m_sectionKeys.insert(j, key);
    }
    // Comes after the loop, so the holder is already filled when it becomes visible.
    m_sections->setCurrentIndex(effective);
}

// Never returns null: a screen without a factory and a factory that declines by returning null
// both end in the empty page. Without a selected tournament the section is resolved with both
// flags false, and teamEvent is not read. The caller puts the widget into a layout, which gives it
// its parent.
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
    // The closures are handed to the settings screen and may run later, so they hold a QPointer,
    // which turns null when the shell is destroyed; a call after that does nothing.
    QPointer<WorkspaceShell> self(this);
    // Wraps a member function without parameters in such a guarded closure, so the check is
    // written once for the plain page actions.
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

} // namespace bv::shell
