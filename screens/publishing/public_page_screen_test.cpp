/*
 * Shows the page for a stored tournament and deletes that tournament while the page is open,
 * checking that the panel and the subtitle give way to the notice.
 */
#include "screens/publishing/public_page_screen.h"

#include "core/uuid.h"
#include "publishing/testing/publication_fixture.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::publishing {
namespace {

using core::Tournament;
using testing::outcome;

class PublicPageScreenTest : public testing::PublicationFixture
{
};

TEST_F(PublicPageScreenTest, showsThePanelUnderTheDisplayNameUntilTheTournamentIsDeleted)
{
    Tournament t(QStringLiteral("Championship"));
    // With an event id and a group name the display name has two parts: "Championship" and "Open"
    // give "Championship · Open".
    t.eventId = core::newUuidV4();
    t.groupName = QStringLiteral("Open");
    const QString id = t.id;
    store(t);
    // Empty actions are enough, as no button is clicked here.
    PublicPageScreen page(workspace, id, {});
    page.resize(800, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.header()->title(), QStringLiteral("Live on the website"));
    ASSERT_NE(page.header()->subtitleLabel(), nullptr);
    EXPECT_EQ(page.header()->subtitleLabel()->text(), QStringLiteral("Championship · Open"));
    auto* gone = page.findChild<QLabel*>(QStringLiteral("public-page-gone"));
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(gone->isVisible());
    EXPECT_TRUE(page.panel()->isVisible());

    // The page stays visible throughout, so it is the workspace's change signal, not a new
    // showing, that has to switch it.
    ASSERT_EQ(outcome(workspace.queueTournamentDeletion(id)), QStringLiteral("<ok>"));
    EXPECT_TRUE(gone->isVisible());
    EXPECT_EQ(gone->text(), QStringLiteral("This tournament is no longer available."));
    EXPECT_FALSE(page.panel()->isVisible());
    EXPECT_FALSE(page.header()->subtitleLabel()->isVisible());
}

} // namespace
} // namespace bv::publishing
