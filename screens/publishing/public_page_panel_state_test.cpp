/*
 * Checks the wording and the button states of the public page panel, the confirmation and the
 * header button as plain values. Each test builds an input, calls one of the state functions and
 * compares the result, so no window, account or service is needed. The shared statuses stand for a
 * private, a live and a failing publication.
 */
#include "screens/publishing/public_page_panel_state.h"

#include <gtest/gtest.h>

namespace bv::publishing {
namespace {

// The fields are given in the order published, warning, text. The failing status below is
// published as well: a failed update leaves the page live.
const PublicationStatus PrivateStatus{false, false, QStringLiteral("Private · only you can see this tournament.")};
const PublicationStatus LiveStatus{true, false, QStringLiteral("Live · last updated 10:07")};
const PublicationStatus FailingStatus{
    true, true, QStringLiteral("The public page could not be updated yet. Connection unavailable; it will retry automatically.")};

TEST(PublicPagePanelView, theSampleTournamentShowsItsSentenceAndADisabledButtonOnly)
{
    // Both sign-in states must give the same sentence, label and disabled button, as an account
    // changes nothing for the sample.
    for (bool signedIn : {false, true}) {
        // The input is filled by position: sample, signed in, status, busy, updating, group size.
        // Two neighbouring flags swapped here would still compile.
        const PublicPagePanelView view = publicPagePanelView({true, signedIn, PrivateStatus, false, false, 1});
        EXPECT_EQ(view.statusText, QStringLiteral("The sample tournament stays on this device and cannot be published."));
        EXPECT_TRUE(view.invitation.isEmpty());
        EXPECT_TRUE(view.ownership.isEmpty());
        EXPECT_TRUE(view.groupNote.isEmpty());
        EXPECT_TRUE(view.showPublish);
        EXPECT_EQ(view.publishLabel, QStringLiteral("Publish to website"));
        EXPECT_FALSE(view.publishEnabled);
        EXPECT_FALSE(view.showLive);
    }
}

TEST(PublicPagePanelView, privateTournamentsInviteToPublishAndSignedOutOnesAskToSignIn)
{
    struct Case
    {
        bool signedIn;
        bool busy;
        bool updating;
        const char* label;
        const char* icon;
        bool enabled;
    };
    // The first row is signed out yet enabled, since the click leads to the sign-in. The last two
    // set busy and updating separately, to show that either one disables the button and shows the
    // progress.
    const Case cases[] = {
        {false, false, false, "Sign in to publish", "login", true},
        {true, false, false, "Publish to website", "public", true},
        {true, true, false, "Publish to website", "public", false},
        {true, false, true, "Publish to website", "public", false},
    };
    for (const Case& c : cases) {
        const PublicPagePanelView view = publicPagePanelView({false, c.signedIn, PrivateStatus, c.busy, c.updating, 1});
        EXPECT_EQ(view.icon, QStringLiteral("lock"));
        EXPECT_EQ(view.statusText, PrivateStatus.text);
        EXPECT_FALSE(view.invitation.isEmpty());
        EXPECT_FALSE(view.ownership.isEmpty());
        EXPECT_EQ(view.publishLabel, QString::fromLatin1(c.label));
        EXPECT_EQ(view.publishIcon, QString::fromLatin1(c.icon));
        EXPECT_EQ(view.publishEnabled, c.enabled);
        EXPECT_EQ(view.showProgress, c.busy || c.updating);
    }
}

TEST(PublicPagePanelView, publishedTournamentsShowTheLiveBlockWithHideDisabledWhileUpdating)
{
    PublicPagePanelView view = publicPagePanelView({false, true, LiveStatus, false, false, 3});
    EXPECT_EQ(view.icon, QStringLiteral("public"));
    EXPECT_TRUE(view.invitation.isEmpty());
    EXPECT_EQ(view.groupNote, QStringLiteral("Publication includes every group of this tournament."));
    EXPECT_FALSE(view.showPublish);
    EXPECT_TRUE(view.showLive);
    EXPECT_TRUE(view.hideEnabled);
    EXPECT_FALSE(view.showProgress);

    // Here the panel's own action is idle and only a background update runs, which is enough to
    // disable hiding. The group size of 1 also drops the note that 3 gave above.
    view = publicPagePanelView({false, true, FailingStatus, false, true, 1});
    EXPECT_TRUE(view.statusWarning);
    EXPECT_TRUE(view.groupNote.isEmpty());
    EXPECT_FALSE(view.hideEnabled);
    EXPECT_TRUE(view.showProgress);
}

TEST(ConfirmPublishText, namesTheGroupsOnlyForAnEventOfSeveral)
{
    const QString single = confirmPublishText(1);
    // The compared start runs on into "It shows", so a group clause slipped in for a single
    // tournament would fail.
    EXPECT_TRUE(single.startsWith(QStringLiteral("This tournament will be listed under Tournaments on the Brevanto "
                                                 "website. Anyone can open it without signing in. It shows")));
    EXPECT_TRUE(single.contains(QStringLiteral("standings.\n\nBirth dates, contact details")));
    EXPECT_TRUE(confirmPublishText(3).contains(QStringLiteral("without signing in, including all 3 groups. It shows")));
}

TEST(PublicationHeaderButtonView, labelIconAndTooltipFollowTheStatus)
{
    PublicationHeaderButtonView view = publicationHeaderButtonView(PrivateStatus);
    EXPECT_EQ(view.label, QStringLiteral("Publish"));
    EXPECT_EQ(view.icon, QStringLiteral("public"));
    EXPECT_EQ(view.tooltip, QStringLiteral("Publish this tournament on the Brevanto website"));
    view = publicationHeaderButtonView(LiveStatus);
    EXPECT_EQ(view.label, QStringLiteral("Live page"));
    EXPECT_EQ(view.tooltip, LiveStatus.text);
    // The label is not compared for this status, only the icon, which is the one part a warning
    // changes.
    view = publicationHeaderButtonView(FailingStatus);
    EXPECT_EQ(view.icon, QStringLiteral("cloud_off"));
}

} // namespace
} // namespace bv::publishing
