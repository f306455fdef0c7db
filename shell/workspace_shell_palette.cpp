// The workspace shell's search palette and keyboard commands: what a chosen search result
// opens, and the window shortcuts that open the palette, start a tournament and go back.

#include "shell/workspace_shell.h"

#include "core/tournament.h"
#include "shell/kit/page.h"
#include "shell/page_stack.h"
#include "shell/search_palette_host.h"
#include "shell/shell_actions.h"
#include "shell/workspace_routes.h"
#include "store/account_session.h"

#include <QAction>
#include <QApplication>

namespace bv::shell {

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

// Callers that merely dismiss the palette pass true, so that focus goes back; openSearchResult
// passes false because the chosen result leads somewhere else.
void WorkspaceShell::closeSearch(bool restoreFocus)
{
    m_search->close(restoreFocus);
}

// Does nothing when the palette is closed, when the key is no longer in the index, or when the
// entry has no action for the present sign-in state. In the last two cases the palette stays open.
// Otherwise it closes before the action runs, so pages and messages appear without it.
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
    // Focus is dropped only when it lies inside this shell; a widget in another window keeps it.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    using Kind = SearchResultAction::Kind;
    switch (action->kind) {
    case Kind::selectSection:
        selectSection(action->section);
        break;
    case Kind::openTournament:
    // A player result runs through both steps. The tournament is selected first because
    // openSelectedTournamentPlayer reads the selection, and the player page is pushed last so that
    // it lies above the Players section.
    case Kind::openPlayer:
        selectSection(section::Overview);
        m_controller.selectTournament(action->tournamentId);
        if (action->kind == Kind::openPlayer) {
            selectSection(section::Players);
            openSelectedTournamentPlayer(action->playerNumber);
        }
        break;
    case Kind::newTournament:
    // Both kinds share one wizard hook, and the flag tells them apart: true for a team tournament,
    // false for an individual one. Without the hook both go to the same route.
    case Kind::newTeamTournament:
        if (m_screens.newTournamentWizard) {
            m_screens.newTournamentWizard(*this, action->kind == Kind::newTeamTournament);
        } else {
            pushRoute(route::newTournament());
        }
        break;
    case Kind::addPlayer:
        // No pairing number means no existing player, which is how the same route serves for
        // adding one.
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
        // Team events have no cross table to go to here, so for them, or with nothing selected,
        // the palette has closed and the section stays as it was.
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

// Each command is a QAction owned by the shell and also added to it as a widget action, which its
// shortcut needs in order to fire. The object name lets a command be looked up.
void WorkspaceShell::addKeyboardCommands()
{
    auto command = [this](const QString& key, const QList<QKeySequence>& keys, void (WorkspaceShell::*run)()) {
        auto* action = new QAction(this);
        action->setObjectName(key);
        action->setShortcuts(keys);
        // The shortcut works wherever focus is in the shell's window, not just on the shell
        // itself.
        action->setShortcutContext(Qt::WindowShortcut);
        // Without this, holding Control+K would open and close the palette over and over.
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

// Leads to the same wizard as the palette's result, always with the flag for an individual
// tournament.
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

// One press undoes one layer: an open palette takes it first, and the page below stays even if it
// could be closed.
void WorkspaceShell::goBack()
{
    if (isSearchOpen()) {
        closeSearch(true);
        return;
    }
    // The cast gives null for an empty stack and for a top page that is not a PageFrame; neither
    // can hold the key, so both go on to closeTop.
    if (const auto* frame = qobject_cast<const kit::PageFrame*>(m_pages->topPage()); frame && frame->isBackHeld()) {
        return;
    }
    m_pages->closeTop();
}

} // namespace bv::shell
