/*
 * Answers the host calls of a screen with a bare window and one page stack. The calls for a
 * tournament's pages build a path and go through pushRoute, which finds or makes a page and hands
 * it to pushPage, where the path is recorded and the stack takes over. Section changes and
 * messages land in lists that a test reads back later. The stack hangs below the window, so it is
 * usable only while the window lives.
 */
#include "shell/testing/test_shell_host.h"

#include "core/tournament.h"
#include "shell/page_stack.h"
#include "shell/workspace_routes.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QVBoxLayout>

namespace bv::shell::testing {

TestShellHost::TestShellHost(store::WorkspaceController& controller, ShellPlatform platform, ShellScreens screens)
    : m_controller(controller)
    , m_platform(std::move(platform))
    , m_screens(std::move(screens))
    , m_window(std::make_unique<QWidget>())
{
    m_window->setObjectName(QStringLiteral("testShellHost"));
    auto* column = new QVBoxLayout(m_window.get());
    column->setContentsMargins(0, 0, 0, 0);
    m_first = new QWidget;
    m_first->setObjectName(QStringLiteral("testShellHostScreen"));
    auto* holder = new QVBoxLayout(m_first);
    holder->setContentsMargins(0, 0, 0, 0);
    m_pages = new PageStack(m_first, m_window.get());
    column->addWidget(m_pages);
}

TestShellHost::~TestShellHost()
{
    // Pages still open end first, while the host their callers continue on is whole.
    m_pages->closeToFirst();
    // Members are destroyed in reverse order of declaration, so without this line the recorded
    // lists would be gone before the window and its widgets.
    m_window.reset();
}

void TestShellHost::setScreen(QWidget* screen)
{
    // takeAt only detaches the item, so the widget and its layout item are both deleted here. A
    // second call destroys the earlier screen, and pointers kept to it dangle.
    while (QLayoutItem* item = m_first->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_first->layout()->addWidget(screen);
}

std::optional<QString> TestShellHost::currentRouteName() const
{
    return m_pages->topRouteName();
}

QWidget* TestShellHost::topPage() const
{
    return m_pages->topPage();
}

QFuture<QVariant> TestShellHost::pushPage(const QString& path, QWidget* page)
{
    // pushRoute ends here too, so a route is recorded once, at this line.
    m_pushedRoutes.append(path);
    return m_pages->push(path, page);
}

QFuture<QVariant> TestShellHost::pushRoute(const QString& path)
{
    QWidget* page = nullptr;
    if (const ShellScreens::PageFactory* factory = m_screens.page(path)) {
        page = (*factory)(*this, path);
    }
    // Reached when no factory exists for the path and also when the factory returned null.
    if (page == nullptr) {
        page = new QWidget;
        page->setObjectName(path);
    }
    return pushPage(path, page);
}

void TestShellHost::closePage(QWidget* page, const QVariant& result)
{
    m_pages->close(page, result);
}

void TestShellHost::selectSection(int index)
{
    m_sections.append(index);
    m_pages->closeToFirst();
    m_controller.setSection(index);
}

void TestShellHost::showMessage(const QString& text)
{
    m_messages.append(text);
}

void TestShellHost::showMessage(const QString& text, const QString&, std::function<void()>)
{
    // The label and the action are dropped: the action never runs here.
    m_messages.append(text);
}

void TestShellHost::runReportingErrors(QFuture<void> action)
{
    QPointer<QWidget> guard(m_window.get());
    // Taking the future itself, not its value, lets the continuation run for a failed action too.
    // waitForFinished then rethrows the stored exception.
    action
        .then(m_window.get(),
              [this, guard](QFuture<void> done) {
                  try {
                      done.waitForFinished();
                  } catch (...) {
                      if (guard) {
                          showMessage(store::userErrorMessage(std::current_exception()));
                      }
                  }
              })
        .onCanceled(m_window.get(), [] {});
}

void TestShellHost::openSelectedTournamentPlayer(std::optional<qint64> pairingNumber)
{
    if (const core::Tournament* selected = m_controller.selectedTournament()) {
        pushRoute(route::tournamentPlayer(selected->id, pairingNumber));
    }
}

void TestShellHost::openTournamentSettingsPage()
{
    if (const core::Tournament* selected = m_controller.selectedTournament()) {
        pushRoute(route::tournamentSettings(selected->id));
    }
}

void TestShellHost::openTournamentImport()
{
    pushRoute(QStringLiteral("/tournaments/import"));
}

void TestShellHost::showGroupManagementPage()
{
    const core::Tournament* selected = m_controller.selectedTournament();
    // The path is built from the event id, not the tournament id, so a tournament without one
    // opens nothing.
    if (selected != nullptr && !selected->eventId.isEmpty()) {
        pushRoute(QStringLiteral("/tournaments/%1/groups").arg(selected->eventId));
    }
}

} // namespace bv::shell::testing
