/*
 * Checks the badge alone and then inside a whole workspace shell. The first test builds every pair
 * of flags and compares the words, the descriptions and the relative sizes. The second opens a
 * real window on a temporary database and reads the badge's flags after each change of width.
 */
#include "shell/fide_mode_badge.h"

#include "platform/memory_secure_store.h"
#include "shell/account/ticker.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

TEST(FideModeBadgeTest, tellsTheSameNoticeInEachForm)
{
    struct Case
    {
        bool framed;
        bool stacked;
        QString shown;
    };
    // Every pair of flags is listed; the second row holds the rule that a framed badge stays on
    // one row even when stacked is set.
    const Case cases[] = {
        {true, false, QString::fromUtf16(u"FIDE mode · Inactive")},
        {true, true, QString::fromUtf16(u"FIDE mode · Inactive")},
        {false, false, QString::fromUtf16(u"FIDE mode · Inactive")},
        {false, true, QStringLiteral("FIDE mode\nInactive")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        FideModeBadge badge(c.framed, c.stacked);
        EXPECT_EQ(badge.shownText(), c.shown);
        EXPECT_EQ(badge.toolTip(), QStringLiteral("FIDE mode inactive. FIDE acceptance pending."));
        EXPECT_EQ(badge.accessibleName(), QStringLiteral("FIDE acceptance pending."));
    }
    // The two-line form is taller and narrower than the row.
    FideModeBadge row(false, false);
    // Sizes are compared with each other, not with fixed numbers, as they depend on the fonts of
    // the machine.
    FideModeBadge stacked(false, true);
    EXPECT_GT(stacked.sizeHint().height(), row.sizeHint().height());
    EXPECT_LT(stacked.sizeHint().width(), row.sizeHint().width());
    // The pill adds its padding around the row.
    EXPECT_GT(FideModeBadge(true, false).sizeHint().width(), row.sizeHint().width());
}

// In the compact header the badge stands below the title, in two lines below 600 pixels; the
// desktop header frames it after the title.
TEST(FideModeBadgeTest, theHeaderPicksTheFormByTheWindowWidth)
{
    QTemporaryDir dir;
    auto db = store::DocumentDb::open(dir.filePath(QStringLiteral("brevanto.db")));
    store::WorkspaceRepository repository(*db);
    platform::MemorySecureStore secureStore;
    store::WorkspaceController controller(repository, secureStore, QStringLiteral("https://service.example"));
    // The state is loaded before the shell is built on the controller.
    ASSERT_TRUE(store::testing::waitFor(controller.loadState()));
    WorkspaceShell::Options options;
    options.tickers = [] {
        return std::make_unique<account::ManualTicker>();
    };
    options.refreshAfterFirstFrame = false;
    WorkspaceShell shell(controller, ShellScreens{}, ShellPlatform{}, options);
    shell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    auto* badge = shell.findChild<FideModeBadge*>(QStringLiteral("fideModeBadge"));
    ASSERT_NE(badge, nullptr);
    struct Case
    {
        int width;
        bool framed;
        bool stacked;
    };
    // 599 and 600 are the two sides of the narrow breakpoint, and 1280 gives the desktop header.
    // The badge was looked up once before the loop, so the same widget must change its form in
    // place.
    for (const Case& c : {Case{599, false, true}, Case{600, false, false}, Case{1280, true, false}}) {
        shell.resize(c.width, 700);
        // Runs the event loop for a moment, so that work posted by the resize can be done before
        // the form is read.
        QTest::qWait(1);
        EXPECT_EQ(badge->isFramed(), c.framed) << c.width;
        EXPECT_EQ(badge->isStacked(), c.stacked) << c.width;
    }
}

} // namespace
} // namespace bv::shell
