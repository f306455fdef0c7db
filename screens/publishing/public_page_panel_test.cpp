/*
 * Drives the real panel by mouse clicks against a fake service, clipboard and browser, and checks
 * both what the panel shows and what reached the service. A test prepares tournaments through the
 * fixture, signs in and synchronizes where it needs to, and then shows the panel. Publishing and
 * hiding finish asynchronously, so tests spin the event loop until a message or a state appears
 * before they compare. The messages are collected in one list that several steps share, so a wait
 * for "not empty" only means something when the list was empty before.
 */
#include "screens/publishing/public_page_panel.h"

#include "core/uuid.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_url_launcher.h"
#include "publishing/testing/publication_fixture.h"
#include "screens/publishing/confirm_publish_dialog.h"
#include "screens/publishing/qr_code_view.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::publishing {
namespace {

using core::Tournament;
using store::testing::FakeService;
using testing::outcome;
using testing::spinUntil;

// Members end in reverse order and before the base class, so the panel is gone before the
// appearance is restored and before the members of the base fixture end.
class PublicPagePanelTest : public testing::PublicationFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // No confirmPublish is given, so the panel falls back to its own dialog, which the tests then
    // find and click. The callbacks capture the fixture and may be called only while it lives.
    PublicPageActions actions()
    {
        PublicPageActions a;
        a.showMessage = [this](const QString& text) { messages.append(text); };
        a.openAccountPage = [this] { ++accountPages; };
        a.copyText = [this](const QString& text) { return clipboard.setText(text); };
        a.openUrl = [this](const QUrl& url) { return browser.openUrl(url); };
        return a;
    }

    // A second call replaces the panel of the first. The check for the exposed window is an EXPECT
    // because an ASSERT cannot leave a function that returns a value.
    PublicPagePanel& showPanel(const QString& id)
    {
        panel = std::make_unique<PublicPagePanel>(workspace, id, actions());
        panel->resize(720, 600);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        return *panel;
    }

    // Looks a widget up by object name and type. A missing one is reported with its key, and the
    // caller still gets null.
    template <typename T = QWidget>
    T* find(const char* key) const
    {
        auto* widget = panel->findChild<T*>(QString::fromLatin1(key));
        EXPECT_NE(widget, nullptr) << key;
        return widget;
    }
    QString text(const char* key) const { return find<QLabel>(key)->text(); }
    // Visibility is asked relative to the panel: a widget inside a hidden block counts as hidden,
    // whatever the state of the panel's own window.
    bool shown(const char* key) const { return find(key)->isVisibleTo(panel.get()); }

    // The dialog is looked for among the top-level windows. The test for visibility skips a dialog
    // that is already closed but not yet deleted.
    static ConfirmPublishDialog* openDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<ConfirmPublishDialog*>(widget); dialog && dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }

    // Clicks "Publish to website" and answers the dialog.
    void publishThroughDialog(bool confirm)
    {
        // The dialog need not be open when the click returns, so its appearance is waited for.
        QTest::mouseClick(find<QPushButton>("publish-to-website"), Qt::LeftButton);
        ASSERT_TRUE(spinUntil([] { return openDialog() != nullptr; }));
        ConfirmPublishDialog* dialog = openDialog();
        auto* answer = dialog->findChild<QPushButton*>(confirm ? QStringLiteral("confirm-publish")
                                                               : QStringLiteral("cancel-publish"));
        ASSERT_NE(answer, nullptr);
        QTest::mouseClick(answer, Qt::LeftButton);
        // This waits for the dialog to close, not for the publication to end; a caller that
        // confirms has to wait for the outcome itself. A failed ASSERT leaves only this helper,
        // and the test goes on.
        ASSERT_TRUE(spinUntil([] { return openDialog() == nullptr; }));
    }

    QString synchronizedTournament()
    {
        Tournament t(QStringLiteral("Spring Open"));
        // The id is copied first, as the next line moves the tournament away.
        const QString id = t.id;
        store(std::move(t));
        synchronize();
        return id;
    }

    std::unique_ptr<PublicPagePanel> panel;
    QStringList messages;
    int accountPages = 0;
    platform::FakeClipboard clipboard;
    platform::FakeUrlLauncher browser;
};

TEST_F(PublicPagePanelTest, theSampleTournamentShowsItsSentenceAndCannotBePublished)
{
    Tournament sample(QStringLiteral("Sample"));
    // The demo flag is what makes a tournament the sample for the panel; its name plays no part.
    sample.demo = true;
    const QString id = sample.id;
    store(sample);
    showPanel(id);
    EXPECT_EQ(text("public-page-status"), QStringLiteral("The sample tournament stays on this device and cannot be published."));
    EXPECT_FALSE(shown("public-page-invitation"));
    EXPECT_FALSE(shown("public-page-ownership"));
    EXPECT_FALSE(find<QPushButton>("publish-to-website")->isEnabled());
    EXPECT_EQ(find<QPushButton>("publish-to-website")->text(), QStringLiteral("Publish to website"));
}

TEST_F(PublicPagePanelTest, signedOutThePublishButtonAsksToSignInWithoutADialog)
{
    Tournament t(QStringLiteral("Spring Open"));
    const QString id = t.id;
    store(t);
    showPanel(id);
    auto* publish = find<QPushButton>("publish-to-website");
    EXPECT_EQ(publish->text(), QStringLiteral("Sign in to publish"));
    ASSERT_TRUE(publish->isEnabled());
    EXPECT_EQ(text("public-page-status"), QStringLiteral("Private · only you can see this tournament."));
    EXPECT_TRUE(shown("public-page-invitation"));
    EXPECT_FALSE(shown("public-page-groups"));
    QTest::mouseClick(publish, Qt::LeftButton);
    // Checked without any wait: the message and the account page have to come within the click
    // itself.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Sign in to change the public page.")});
    EXPECT_EQ(accountPages, 1);
    EXPECT_EQ(openDialog(), nullptr);
}

TEST_F(PublicPagePanelTest, publishingAfterConfirmationShowsTheLinkAndItsCodeAndHidingMakesItPrivate)
{
    signIn();
    const QString id = synchronizedTournament();
    showPanel(id);

    // Cancelling changes nothing and says nothing.
    publishThroughDialog(false);
    // Cancelling is checked on both sides, in the controller and in the service, since either
    // could have changed alone.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(publications->isPublished(id));
    EXPECT_FALSE(service.publication(id).has_value());

    publishThroughDialog(true);
    // The cancelled attempt left the list empty, so the first message marks the end of this
    // publication.
    ASSERT_TRUE(spinUntil([this] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages.last(), QStringLiteral("The tournament is public. Changes appear on its page automatically."));
    EXPECT_TRUE(service.publication(id).has_value());
    // The expected link is put together here from the service's address and the id rather than
    // read from the panel. Label, QR code, clipboard and browser are all compared with it.
    const QString link = service.baseUrl() + QStringLiteral("/t/?id=") + id;
    EXPECT_TRUE(shown("public-page-live"));
    EXPECT_FALSE(shown("publish-to-website"));
    EXPECT_FALSE(shown("public-page-invitation"));
    EXPECT_EQ(text("public-page-link"), link);
    EXPECT_EQ(find<PublicPageQrTile>("public-page-qr")->text(), link);
    EXPECT_TRUE(text("public-page-status").startsWith(QStringLiteral("Live · last updated ")));

    QTest::mouseClick(find<QPushButton>("copy-public-link"), Qt::LeftButton);
    EXPECT_EQ(clipboard.text(), link);
    EXPECT_EQ(messages.last(), QStringLiteral("Link copied."));
    // From here the fake clipboard refuses, so the same button has to report the failure instead
    // of a copied link.
    clipboard.setFailing(true);
    QTest::mouseClick(find<QPushButton>("copy-public-link"), Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("The link could not be copied."));

    // The count is kept because a successful opening adds no message, which a look at the last
    // entry could not show.
    const qsizetype before = messages.size();
    QTest::mouseClick(find<QPushButton>("open-public-page"), Qt::LeftButton);
    EXPECT_EQ(browser.requested(), QList<QUrl>{QUrl(link)});
    EXPECT_EQ(messages.size(), before); // an opened page needs no message
    browser.setFailing(true);
    QTest::mouseClick(find<QPushButton>("open-public-page"), Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("The public page could not be opened."));

    // Without clearing, the wait below would end at once on the messages of the earlier steps.
    messages.clear();
    QTest::mouseClick(find<QPushButton>("hide-from-website"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages.last(), QStringLiteral("The tournament is private again."));
    EXPECT_FALSE(service.publication(id).has_value());
    EXPECT_FALSE(shown("public-page-live"));
    EXPECT_TRUE(shown("publish-to-website"));
}

// A switch of theme and text size while the live page is shown: the link goes under its code
// where the larger text leaves no room beside it, as on a fresh start, and the status line takes
// the new size; and back again.
TEST_F(PublicPagePanelTest, theLinkRowFollowsASwitchOfThemeAndTextSizeWhileShown)
{
    signIn();
    const QString id = synchronizedTournament();
    showPanel(id);
    publishThroughDialog(true);
    ASSERT_TRUE(spinUntil([this] { return shown("public-page-live"); }));
    // The panel is made narrow enough for the text size to decide whether the link fits beside its
    // code.
    panel->resize(520, 1000);
    QTest::qWait(10);
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    const theme::WorkspaceTheme before = theme::themeOf();
    // The larger text comes first and the normal size second, so the second pass proves that the
    // row also returns to its first form on the same panel.
    for (const auto& [brightness, scale] :
         {std::pair{theme::Brightness::dark, 1.5}, std::pair{theme::Brightness::light, 1.0}}) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        const theme::WorkspaceTheme installed = theme::buildWorkspaceTheme(brightness);
        theme::applyTheme(application, installed);
        // Gives the posted style and layout events time to run, as the positions below are read
        // from the finished layout.
        QTest::qWait(20);
        SCOPED_TRACE(scale);
        auto* code = find<PublicPageQrTile>("public-page-qr");
        auto* link = find<QLabel>("public-page-link");
        // Both points are mapped to the panel so that they compare whatever the parents are. The
        // link counts as under when its top is at or below the code's lower edge: with a code from
        // 200 to 360, a link at 368 is under it and one at 240 is beside it.
        const bool under =
            link->mapTo(panel.get(), QPoint(0, 0)).y() >= code->mapTo(panel.get(), QPoint(0, code->height())).y();
        EXPECT_EQ(under, scale >= 1.5);
        EXPECT_EQ(find<QLabel>("public-page-status")->font().pixelSize(),
                  installed.font(theme::TextRole::bodyMedium).pixelSize());
    }
    // The display settings are a shared instance that outlives this test, so the overrides are
    // cleared before the earlier theme is put back.
    theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
    theme::applyTheme(application, before);
}

TEST_F(PublicPagePanelTest, aRefusedPublicationShowsTheControllersSentence)
{
    signIn();
    const QString id = synchronizedTournament();
    // Makes the service answer 409 to the PUT of this one publication. Synchronization has already
    // run by now, so the refusal hits the publish step.
    FakeService::Fault conflict;
    conflict.method = "PUT";
    conflict.pathPrefix = QStringLiteral("tournaments/%1/publication").arg(id);
    conflict.kind = FakeService::FaultKind::Status;
    conflict.status = 409;
    service.addFault(conflict);
    showPanel(id);
    publishThroughDialog(true);
    ASSERT_TRUE(spinUntil([this] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages.last(), QStringLiteral("Synchronize, then publish this tournament again."));
    // A refusal must end the busy state as well, or the button would stay disabled and the user
    // could not try again.
    EXPECT_FALSE(panel->isBusy());
    EXPECT_TRUE(find<QPushButton>("publish-to-website")->isEnabled());
}

TEST_F(PublicPagePanelTest, aGroupOfThreeIsPublishedTogetherAndSaysSo)
{
    signIn();
    Tournament first(QStringLiteral("Championship"));
    // The shared event id makes the three tournaments one group. The copies below take it over
    // from the first and get only a new id and group name of their own.
    first.eventId = core::newUuidV4();
    first.groupName = QStringLiteral("A");
    QList<Tournament> batch{first};
    for (const char* name : {"B", "C"}) {
        Tournament group = first.deepCopy();
        group.id = core::newUuidV4();
        group.groupName = QString::fromLatin1(name);
        batch.append(group);
    }
    // The batch goes straight into the repository, so the workspace has to load it before it can
    // be synchronized.
    repository.saveTournaments(batch);
    load();
    synchronize();
    showPanel(first.id);
    EXPECT_EQ(text("public-page-groups"), QStringLiteral("Publication includes every group of this tournament."));

    QTest::mouseClick(find<QPushButton>("publish-to-website"), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([] { return openDialog() != nullptr; }));
    auto* dialogText = openDialog()->findChild<QLabel*>(QStringLiteral("confirm-publish-text"));
    ASSERT_NE(dialogText, nullptr);
    // The number comes from the size of the group found for the panel's one tournament, 3 here, as
    // the panel was given only the first id.
    EXPECT_TRUE(dialogText->text().contains(QStringLiteral("without signing in, including all 3 groups.")));
    QTest::mouseClick(openDialog()->findChild<QPushButton*>(QStringLiteral("confirm-publish")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return !messages.isEmpty(); }));
    // One confirmation must have published each member, not only the tournament whose panel was
    // clicked.
    for (const Tournament& group : batch) {
        EXPECT_TRUE(service.publication(group.id).has_value()) << group.groupName.toStdString();
    }
}

TEST_F(PublicPagePanelTest, aBackgroundUpdateShowsProgressAndDisablesHiding)
{
    signIn();
    const QString id = synchronizedTournament();
    // Published through the fixture, without the panel, so the panel opens on a page that is
    // already live.
    publish(id);
    showPanel(id);
    EXPECT_FALSE(shown("public-page-progress"));
    EXPECT_TRUE(find<QPushButton>("hide-from-website")->isEnabled());

    // The delay of 300 ms keeps the request under way long enough for the state during the update
    // to be seen.
    FakeService::Fault slow;
    slow.method = "PUT";
    slow.pathPrefix = QStringLiteral("tournaments/%1/publication").arg(id);
    slow.kind = FakeService::FaultKind::Delay;
    slow.delayMs = 300;
    service.addFault(slow);
    edit(id, [](Tournament& t) { t.city = QStringLiteral("Pécs"); });
    // The edit gives the update something to send, and firing the timer by hand replaces the wait
    // for its period.
    timer->fire();
    ASSERT_TRUE(spinUntil([this] { return publications->isUpdating(); }));
    // The panel's own action is not running here; progress and the disabled button come from the
    // controller's update alone.
    EXPECT_TRUE(shown("public-page-progress"));
    EXPECT_FALSE(find<QPushButton>("hide-from-website")->isEnabled());
    EXPECT_EQ(text("public-page-status"), QStringLiteral("Updating the public page…"));
    // Lets the delayed update finish; the panel must then return to its idle state without being
    // shown again.
    settle();
    EXPECT_FALSE(shown("public-page-progress"));
    EXPECT_TRUE(find<QPushButton>("hide-from-website")->isEnabled());
}

} // namespace
} // namespace bv::publishing
