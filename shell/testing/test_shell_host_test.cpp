/*
 * Drives the test host over a stored and selected tournament, with a real event loop. One test
 * follows pages from push to close and then checks the recorded routes and the section; the other
 * sends a failing and a succeeding action through the error reporting and reads the messages.
 */
#include "shell/testing/test_shell_host.h"

#include "core/errors.h"
#include "core/testing/tournament_fixtures.h"
#include "shell/workspace_layout.h"
#include "store/task.h"
#include "store/testing/workspace_fixture.h"

#include <QLabel>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::shell::testing {
namespace {

class TestShellHostTest : public store::testing::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        // The order matters: the tournament is stored before load() so that the controller can
        // find it, and selected last, because openSelectedTournamentPlayer pushes nothing without
        // a selection.
        const core::Tournament t = core::fixtures::makeTournament(4, 0);
        m_id = t.id;
        store(t);
        load();
        controller().selectTournament(m_id);
    }

    QString m_id;
};

TEST_F(TestShellHostTest, pagesOpenAboveTheScreenAndCompleteWithTheirResult)
{
    ShellScreens screens;
    screens.setPage(QStringLiteral("/help"), [](ShellHost&, const QString&) -> QWidget* {
        auto* page = new QLabel(QStringLiteral("Manual"));
        page->setObjectName(QStringLiteral("manualPage"));
        return page;
    });
    TestShellHost host(controller(), {}, screens);
    host.setScreen(new QLabel(QStringLiteral("Screen")));
    host.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));

    auto* page = new QLabel(QStringLiteral("Page"));
    QFuture<QVariant> closed = host.pushPage(QStringLiteral("/points"), page);
    EXPECT_EQ(host.currentRouteName(), QStringLiteral("/points"));
    EXPECT_EQ(host.topPage(), page);
    // The bool becomes the QVariant result that completes the future returned by pushPage.
    host.closePage(page, true);
    ASSERT_TRUE(store::testing::spinUntil([&] { return closed.isFinished(); }, 2000));
    EXPECT_TRUE(closed.result().toBool());
    EXPECT_EQ(host.currentRouteName(), std::nullopt);

    host.pushRoute(QStringLiteral("/help"));
    EXPECT_NE(host.window()->findChild<QLabel*>(QStringLiteral("manualPage")), nullptr);
    host.openSelectedTournamentPlayer(4);
    EXPECT_EQ(host.currentRouteName(), QStringLiteral("/tournaments/%1/players/4").arg(m_id));
    // Selecting a section closes every page and tells the controller.
    host.selectSection(section::Rounds);
    EXPECT_EQ(host.currentRouteName(), std::nullopt);
    EXPECT_EQ(controller().section(), section::Rounds);
    EXPECT_EQ(host.selectedSections(), QList<int>{section::Rounds});
    // Closing pages does not shorten this list: all three are closed by now, and their paths
    // remain in the order of pushing.
    EXPECT_EQ(host.pushedRoutes(),
              (QStringList{QStringLiteral("/points"),
                           QStringLiteral("/help"),
                           QStringLiteral("/tournaments/%1/players/4").arg(m_id)}));
}

TEST_F(TestShellHostTest, aFailedActionIsShownAsItsSentenceOnce)
{
    TestShellHost host(controller());
    // Started but unfinished, so the failure comes after the continuation is attached. The ready
    // future passed next succeeds and must add no message.
    QPromise<void> action;
    action.start();
    host.runReportingErrors(action.future());
    host.runReportingErrors(QtFuture::makeReadyFuture());
    action.setException(std::make_exception_ptr(core::StateError(QStringLiteral("The tournament changed."))));
    action.finish();
    ASSERT_TRUE(store::testing::spinUntil([&] { return !host.messages().isEmpty(); }, 2000));
    // Comparing the whole list, not just the last message, is what proves that the failure was
    // reported once.
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("The tournament changed.")});
    host.showMessage(QStringLiteral("Saved."));
    EXPECT_EQ(host.currentMessage(), QStringLiteral("Saved."));
}

} // namespace
} // namespace bv::shell::testing
