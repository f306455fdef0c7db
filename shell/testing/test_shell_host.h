#pragma once

#include "shell/shell_host.h"
#include "shell/shell_screens.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace bv::shell {
class PageStack;
}

namespace bv::shell::testing {

// Test seam: a small host for the tests of one screen, without the workspace shell. It shows the
// screen under test as the first page of a window of its own, keeps a real page stack above it, and
// records what the screen asked for: the routes and pages pushed, the sections selected (which it
// also passes on to the controller, as the shell does) and the messages shown, failures of
// runReportingErrors included. Pages of routes come from the screens given, else a blank page
// named by its path.
class TestShellHost final : public ShellHost
{
public:
    explicit TestShellHost(store::WorkspaceController& controller,
                           ShellPlatform platform = {},
                           ShellScreens screens = {});
    ~TestShellHost() override;
    TestShellHost(const TestShellHost&) = delete;
    TestShellHost& operator=(const TestShellHost&) = delete;

    // Puts the screen on the first page; the host owns it.
    void setScreen(QWidget* screen);
    // The host's window: show it (and wait until it is exposed) before driving the screen.
    QWidget* window() const { return m_window.get(); }

    // The route paths of every page pushed, in order (closed ones included).
    const QStringList& pushedRoutes() const { return m_pushedRoutes; }
    // The path of the top page while a page is open above the screen, else none.
    std::optional<QString> currentRouteName() const;
    QWidget* topPage() const;
    const QList<int>& selectedSections() const { return m_sections; }
    // Every message shown, oldest first, and the last one (empty when none was shown).
    const QStringList& messages() const { return m_messages; }
    QString currentMessage() const { return m_messages.isEmpty() ? QString() : m_messages.last(); }

    store::WorkspaceController& controller() const override { return m_controller; }
    const ShellPlatform& platform() const override { return m_platform; }
    QWidget* widget() override { return m_window.get(); }
    QFuture<QVariant> pushPage(const QString& path, QWidget* page) override;
    QFuture<QVariant> pushRoute(const QString& path) override;
    void closePage(QWidget* page, const QVariant& result = {}) override;
    void selectSection(int index) override;
    void showMessage(const QString& text) override;
    void showMessage(const QString& text, const QString& actionLabel, std::function<void()> action) override;
    void runReportingErrors(QFuture<void> action) override;
    void openSelectedTournamentPlayer(std::optional<qint64> pairingNumber = std::nullopt) override;
    void openTournamentSettingsPage() override;
    void openTournamentImport() override;
    void showGroupManagementPage() override;

private:
    store::WorkspaceController& m_controller;
    ShellPlatform m_platform;
    ShellScreens m_screens;
    std::unique_ptr<QWidget> m_window;
    QWidget* m_first = nullptr;
    PageStack* m_pages = nullptr;
    QStringList m_pushedRoutes;
    QList<int> m_sections;
    QStringList m_messages;
};

} // namespace bv::shell::testing
