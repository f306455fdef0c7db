// The workspace shell's page stack: the pages it pushes above the sections, the snackbar's
// messages and the reporting of failed actions, and the pages and switches it offers the screens.

#include "shell/workspace_shell.h"

#include "core/errors.h"
#include "core/tournament.h"
#include "shell/appearance_page.h"
#include "shell/empty_page.h"
#include "shell/kit/page.h"
#include "shell/page_stack.h"
#include "shell/snackbar.h"
#include "shell/user_manual.h"
#include "shell/user_manual_page.h"
#include "shell/workspace_routes.h"
#include "shell/workspace_sidebar.h"
#include "store/service_client.h"
#include "store/task.h"

#include <QPointer>
#include <QUrl>

namespace bv::shell {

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

// The screens' factory for the path is tried first. A path without a factory, or a factory that
// returns null, falls through to a placeholder page, so there is something to show for every path.
// The placeholder takes its title from the route table, or shows the raw path when findRoute does
// not know it.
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

// The result belongs to the future that pushPage returned for this page, so whoever pushed the
// page can wait for it.
void WorkspaceShell::closePage(QWidget* page, const QVariant& result)
{
    m_pages->close(page, result);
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

// Returns at once; the outcome is handled in a continuation on the shell's thread. That
// continuation takes the finished future rather than its value, because Qt then runs it for a
// failed action too. A cancelled action skips it and ends in onCanceled, so cancelling shows no
// message.
void WorkspaceShell::runReportingErrors(QFuture<void> action)
{
    QPointer<WorkspaceShell> self(this);
    action
        .then(this,
              [self](QFuture<void> done) {
                  try {
                      // The action has already finished here, so this does not block; it rethrows
                      // the stored exception for the catch below.
                      done.waitForFinished();
                  } catch (...) {
                      if (self) {
                          self->showMessage(store::userErrorMessage(std::current_exception()));
                      }
                  }
              })
        .onCanceled(this, [] {});
}

// The close and message signals are connected before the push, so neither can be missed once the
// page is on the stack.
void WorkspaceShell::openAppearancePage()
{
    auto* page = new AppearancePage(m_controller, m_platform.copyText);
    // The pointer turns null when the page is deleted, so a late close request cannot pass a
    // dangling widget to closePage.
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
    // The empty address needs its own test, since "/en/..." alone still parses as a valid relative
    // URL.
    if (!address.isEmpty() && url.isValid() && m_platform.openUrl) {
        // An opener that throws counts as one that returned false, so both end in the same
        // message.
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

// The route is built from the event id, not the tournament id, so a tournament without one opens
// nothing.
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

// The page is pushed with the future, before the manual has been read. Without an asset reader it
// gets a future that has already failed, so it is the page that deals with both cases.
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

// Retry calls this method again, so a second failure shows the message and its button once more. A
// platform without an opener counts as a failed attempt.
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
    // The platform is asked at each toggle, and a missing hook counts as light.
    const bool platformDark = m_platform.prefersDark && m_platform.prefersDark();
    runReportingErrors(m_controller.setThemeMode(toggledThemeMode(m_controller.themeMode(), platformDark)));
}

void WorkspaceShell::toggleSidebar()
{
    const bool collapsed = !m_controller.sidebarCollapsed();
    // The sidebar moves before the setting is stored, so a slow write does not delay it. Without a
    // reduce-motion hook the change is animated.
    m_sidebar->resizeTo(collapsed, m_platform.reduceMotion && m_platform.reduceMotion());
    runReportingErrors(m_controller.setSidebarCollapsed(collapsed));
}

} // namespace bv::shell
