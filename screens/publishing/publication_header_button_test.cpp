/*
 * Takes one button through publishing, a click and signing out on the publication fixture. The
 * button is never told to refresh: label and tooltip have to follow from the workspace's own
 * signals, and the click has to report the id of the selected tournament.
 */
#include "screens/publishing/publication_header_button.h"

#include "publishing/testing/publication_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace bv::publishing {
namespace {

using core::Tournament;
using testing::outcome;

class PublicationHeaderButtonTest : public testing::PublicationFixture
{
};

TEST_F(PublicationHeaderButtonTest, followsThePublicationAndOpensThePage)
{
    signIn();
    Tournament t(QStringLiteral("Spring Open"));
    const QString id = t.id;
    store(t);
    synchronize();
    // Selected before the button exists, so the refresh in its constructor already finds a
    // tournament.
    workspace.selectTournament(id);
    QStringList opened;
    PublicationHeaderButton button(workspace, [&](const QString& tournamentId) { opened.append(tournamentId); });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    EXPECT_EQ(button.text(), QStringLiteral("Publish"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Publish this tournament on the Brevanto website"));

    publish(id);
    EXPECT_EQ(button.text(), QStringLiteral("Live page"));
    EXPECT_TRUE(button.toolTip().startsWith(QStringLiteral("Live · last updated ")));
    // A lower bound, since the exact width depends on font and style.
    EXPECT_GE(button.sizeHint().width(), button.fontMetrics().horizontalAdvance(button.text()));

    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{id});

    ASSERT_EQ(outcome(workspace.accountClient().signOut()), QStringLiteral("<ok>"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Sign in to keep the public page up to date."));
}

} // namespace
} // namespace bv::publishing
