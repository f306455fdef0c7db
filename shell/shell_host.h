#pragma once

#include "shell/shell_platform.h"

#include <QFuture>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace bv::store {
class AccountActivityTracker;
class WorkspaceController;
} // namespace bv::store

namespace bv::shell {

// What a screen may ask of the workspace it is shown in: the controller, the platform seams, the
// nested page stack, the one snackbar and the reporting of failed actions. The workspace shell
// implements it; a screen's tests can give a small host of their own (shell/testing/).
class ShellHost
{
public:
    virtual ~ShellHost() = default;

    // The single state holder: what a screen reads, listens to and asks to change.
    virtual store::WorkspaceController& controller() const = 0;
    // The browser, the colour preference, reduced motion, icons, flags, clipboard and assets.
    virtual const ShellPlatform& platform() const = 0;
    // Parent of dialogs and context of continuations; it lives exactly as long as the host.
    virtual QWidget* widget() = 0;

    // Puts the page on the nested stack under its route path; completes with the value it closes with.
    virtual QFuture<QVariant> pushPage(const QString& path, QWidget* page) = 0;
    // Pushes the page registered for the path ("/fide/<id>"), or one saying it is not built yet.
    virtual QFuture<QVariant> pushRoute(const QString& path) = 0;
    // Closes a page of the stack with a result (an empty one when none is given).
    virtual void closePage(QWidget* page, const QVariant& result = {}) = 0;
    // Removes focus, closes every page above the sections and shows the section of that index.
    virtual void selectSection(int index) = 0;
    // Shows the text in the snackbar for 4 seconds, replacing the message on screen.
    virtual void showMessage(const QString& text) = 0;
    // The same with an action button ("Retry") that runs the action.
    virtual void showMessage(const QString& text, const QString& actionLabel, std::function<void()> action) = 0;
    // Awaits the action; a failure is shown as a message with its user sentence and goes no further.
    virtual void runReportingErrors(QFuture<void> action) = 0;
    // Opens the page of the selected tournament's player with that number, or its new-player page.
    virtual void openSelectedTournamentPlayer(std::optional<qint64> pairingNumber = std::nullopt) = 0;
    // Opens the settings page of the selected tournament.
    virtual void openTournamentSettingsPage() = 0;
    // Opens the import of tournament files.
    virtual void openTournamentImport() = 0;
    // Opens the groups page of the selected tournament's event.
    virtual void showGroupManagementPage() = 0;
    // Opens the account page, where the organizer signs in; completes when it has closed.
    virtual QFuture<QVariant> openAccount() { return pushRoute(QStringLiteral("/account")); }
    // Opens the account page, where the organizer signs in; a host without one does nothing.
    virtual void showAccountPage() {}
    // The route path of the page on top of the nested stack; none while a section is shown.
    virtual std::optional<QString> currentRoute() const { return std::nullopt; }
    // The signed-in account's activity reports and cached administrator capability, for the screens
    // of the administrator dashboard; none in a host without an account session.
    virtual store::AccountActivityTracker* accountActivity() { return nullptr; }
};

} // namespace bv::shell
