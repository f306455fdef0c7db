/*
 * Runs the real settings screen in a shown window against a fake service and finds its labels and
 * buttons by object name, while clicks, theme switches and changes from another device alter what
 * it should show. A Device holds a whole workspace stack over its own database; the fixture holds
 * the service that devices share and the screen under test. Work finishes through the event loop,
 * so steps are awaited with waitFor or spinUntil before later ones depend on them. The two-device
 * test also needs its synchronizations in the written order, since that order decides whose upload
 * is refused.
 */
#include "shell/settings_screen.h"

#include "core/tournament.h"
#include "platform/memory_secure_store.h"
#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/document_db.h"
#include "store/service_storage.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace bv::shell {
namespace {

using store::testing::FakeService;
using store::testing::spinUntil;
using store::testing::waitFor;

const QString Ada = QStringLiteral("ada@example.com");
const QString Password = QStringLiteral("correct horse battery");

// One device: its own workspace database and keychain, signed in to the shared test service.
struct Device
{
    explicit Device(FakeService& service)
        : db(store::DocumentDb::open(dir.filePath(QStringLiteral("brevanto.db"))))
        , repository(*db)
        , controller(repository, secureStore, service.baseUrl())
    {
        // The stored state is loaded before a test can use the device. This is an EXPECT because
        // GoogleTest's fatal ASSERT returns from the function, which a constructor does not allow.
        EXPECT_TRUE(waitFor(controller.loadState()));
    }

    // Returns only after waiting for the session to be idle, so that a run still going after the
    // sign-in does not overlap the test's next step.
    void signIn()
    {
        EXPECT_TRUE(waitFor(controller.accountClient().signInWithPassword(Ada, Password)));
        idle();
    }

    void idle() { EXPECT_TRUE(spinUntil([&] { return !controller.session().syncRunning(); })); }

    // Waits out a run already in progress first, so that the requested one starts from an idle
    // session and covers what was saved before the call.
    void sync()
    {
        idle();
        EXPECT_TRUE(waitFor(controller.synchronize()));
    }

    // Gives the first tournament with exactly this name, or nullptr. The pointer leads into the
    // list the controller returned, so tests copy the tournament before they change and save it.
    const core::Tournament* named(const QString& name) const
    {
        const QList<core::Tournament>& list = controller.tournaments();
        auto it = std::find_if(list.begin(), list.end(), [&](const core::Tournament& t) { return t.name == name; });
        return it == list.end() ? nullptr : &*it;
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The database opens a file inside dir, the repository takes the open database, and
    // the controller takes the repository and the secure store, so the directory is removed last.
    QTemporaryDir dir;
    std::unique_ptr<store::DocumentDb> db;
    store::WorkspaceRepository repository;
    platform::MemorySecureStore secureStore;
    store::WorkspaceController controller;
};

class SettingsScreenTest : public ::testing::Test
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // The account exists before a device signs in, and devices in one test use the same one, which
    // is how they come to share records.
    SettingsScreenTest() { service.addAccount(Ada, Password); }

    // The actions are left empty, so tests using this helper must not click a button that would
    // call one of them.
    void show(Device& device)
    {
        screen = std::make_unique<SettingsScreen>(device.controller, SettingsScreen::Actions{});
        // By settingsTwoColumns this width means two columns at text scale 1 (1100 is at least
        // 820) but one at 1.5, where 1100 / 1.5 is about 733.
        screen->resize(1100, 900);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    }

    // Searches the whole widget tree, hidden widgets included, and gives nullptr when no widget
    // has both the name and the type. Finding a widget therefore does not show that it is visible;
    // tests ask for that separately.
    template <typename T = QWidget>
    T* child(const QString& name) const
    {
        return screen->findChild<T*>(name);
    }

    // Looks the label up and reads it anew at each call, so it can be polled inside spinUntil.
    QString title() const { return child<QLabel>(QStringLiteral("syncStatusTitle"))->text(); }
    QPushButton* syncButton() const { return child<QPushButton>(QStringLiteral("settingsSyncNow")); }

    FakeService service;
    std::unique_ptr<SettingsScreen> screen;
};

// A theme installed while the settings are shown (the desktop turning dark under "System", a new
// text size) reaches the card titles and the sync status icon, though the account did not change.
TEST_F(SettingsScreenTest, cardTitlesAndTheStatusIconFollowAThemeSwitchWhileShown)
{
    kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    const theme::WorkspaceTheme before = theme::themeOf();
    // Starting from light makes the first switch below, to dark, a real change of colours.
    theme::applyTheme(*application, theme::buildWorkspaceTheme(theme::Brightness::light));
    Device device(service);
    show(device);
    auto* icon = child<QLabel>(QStringLiteral("syncStatusIcon"));
    ASSERT_NE(icon, nullptr);
    const QList<QLabel*> titles = screen->findChildren<QLabel*>(QStringLiteral("iconTitledCardTitle"));
    // One title for each of the four cards. The labels and the icon are fetched once, before the
    // switches, so the test also requires the screen to restyle these widgets in place and not
    // replace them.
    ASSERT_EQ(titles.size(), 4);
    // Brightness and scale both change at each step, so a colour or font size left over from the
    // step before does not match.
    const std::pair<theme::Brightness, qreal> switches[] = {{theme::Brightness::dark, 1.5},
                                                            {theme::Brightness::light, 1.0}};
    for (const auto& [brightness, scale] : switches) {
        // The scale is overridden before the theme is built, so the fonts compared below come from
        // a theme made with that scale in force.
        theme::DisplaySettings::instance().setOverrides(scale, true);
        const theme::WorkspaceTheme installed = theme::buildWorkspaceTheme(brightness);
        theme::applyTheme(*application, installed);
        // Lets the event loop run for a moment, so that changes the widgets put off to a later
        // event are done before they are checked.
        QTest::qWait(20);
        for (const QLabel* title : titles) {
            EXPECT_EQ(title->palette().color(QPalette::WindowText), installed.colors.foreground)
                << title->text().toStdString() << " at " << scale;
            EXPECT_EQ(title->font().pixelSize(), installed.font(theme::TextRole::titleMedium).pixelSize())
                << title->text().toStdString() << " at " << scale;
        }
        const QImage glyph = icon->pixmap().toImage();
        // One sufficiently opaque pixel near the foreground's lightness is enough, and both loops
        // stop at it. The alpha limit passes over the background and faint edges; with a
        // foreground lightness of 230, pixels from 201 up match. An empty pixmap gives an image
        // without pixels, so inked stays false and the check fails.
        bool inked = false;
        for (int y = 0; y < glyph.height() && !inked; ++y) {
            for (int x = 0; x < glyph.width() && !inked; ++x) {
                const QColor c = glyph.pixelColor(x, y);
                inked = c.alpha() > 150 && std::abs(c.lightness() - installed.colors.foreground.lightness()) < 30;
            }
        }
        EXPECT_TRUE(inked) << "the status icon is drawn in the foreground colour at " << scale;
    }
    theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
    theme::applyTheme(*application, before);
    kit::setAssetsFolder(QString());
}

TEST_F(SettingsScreenTest, syncNowAndRetryFollowTheSession)
{
    Device device(service);
    show(device);
    EXPECT_EQ(title(), QStringLiteral("Saved on this device"));
    // Signed out, the synchronization button is hidden and a separate sign-in button takes its
    // place.
    EXPECT_FALSE(syncButton()->isVisible());
    EXPECT_TRUE(child(QStringLiteral("settingsSignIn"))->isVisible());

    device.signIn();
    ASSERT_TRUE(waitFor(device.controller.saveTournament(core::Tournament(QStringLiteral("Spring Open")))));
    // Either title is right here: the saved tournament may still be pending or may already have
    // been uploaded, depending on timing.
    ASSERT_TRUE(spinUntil([&] { return title() == u"Ready to sync" || title() == u"All changes saved"; }));
    ASSERT_TRUE(syncButton()->isVisible());

    // The service fails: the card pauses and offers a retry, which succeeds once it answers again.
    service.addFault({"", QString(), FakeService::FaultKind::Status500, 0, -1});
    QTest::mouseClick(syncButton(), Qt::LeftButton);
    // The click returns before the request has failed, so the new title is waited for, not read at
    // once.
    ASSERT_TRUE(spinUntil([&] { return title() == u"Sync paused"; }));
    EXPECT_EQ(syncButton()->text(), QStringLiteral("Retry sync"));
    EXPECT_TRUE(syncButton()->isEnabled());
    EXPECT_FALSE(child<QLabel>(QStringLiteral("syncStatusDetail"))->text().isEmpty());

    service.clearFaults();
    QTest::mouseClick(syncButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return title() == u"All changes saved"; }));
    EXPECT_EQ(syncButton()->text(), QStringLiteral("Sync now"));
    // The failed attempt and the retry together leave a single record on the service, not a
    // duplicate.
    EXPECT_EQ(service.recordCount(QStringLiteral("tournaments")), 1);
}

// A second device changes the same tournament: this one's upload is refused, the card lists the
// conflict, and "Keep both versions" takes the other device's version and keeps this one's as a
// local copy.
TEST_F(SettingsScreenTest, aTournamentChangedOnAnotherDeviceIsResolvedByKeepingBoth)
{
    Device here(service);
    Device other(service);
    here.signIn();
    other.signIn();
    core::Tournament open(QStringLiteral("Autumn Rapid"));
    ASSERT_TRUE(waitFor(here.controller.saveTournament(open)));
    // This device uploads first and the other then downloads, so both start from the same version
    // of the tournament.
    here.sync();
    other.sync();
    const core::Tournament* theirs = other.named(QStringLiteral("Autumn Rapid"));
    ASSERT_NE(theirs, nullptr);
    core::Tournament renamed = *theirs;
    renamed.name = QStringLiteral("Autumn Rapid (final)");
    ASSERT_TRUE(waitFor(other.controller.saveTournament(renamed)));
    // The other device's rename reaches the service first. The edit made below on this device
    // still builds on the older version, which is why its upload is refused.
    other.sync();

    show(here);
    core::Tournament mine = *here.named(QStringLiteral("Autumn Rapid"));
    mine.name = QStringLiteral("Autumn Rapid 2025");
    ASSERT_TRUE(waitFor(here.controller.saveTournament(mine)));
    // The button is disabled while a synchronization runs, and Qt ignores a click on a disabled
    // button, so the session must be idle first.
    here.idle();
    QTest::mouseClick(syncButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !here.controller.conflicts().isEmpty(); }));
    // accountSyncCard ranks a running synchronization and an error above conflicts, so this title
    // also shows that the run has ended and that the refused upload was not reported as an error.
    ASSERT_TRUE(spinUntil([&] { return title() == u"Review conflicting changes"; }));
    auto* keepBoth = child<QPushButton>(QStringLiteral("conflict-keep-both"));
    ASSERT_NE(keepBoth, nullptr);
    // A tournament's key has no slash, so isRecordConflict is false for it and the single-record
    // choices are not offered.
    EXPECT_EQ(child(QStringLiteral("conflict-keep-local")), nullptr);

    QTest::mouseClick(keepBoth, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return here.controller.conflicts().isEmpty(); }));
    ASSERT_TRUE(spinUntil([&] { return here.named(QStringLiteral("Autumn Rapid (final)")) != nullptr; }));
    EXPECT_NE(here.named(QStringLiteral("Autumn Rapid 2025 · local copy")), nullptr);
    // The local edit lives on only under its suffixed name; the original entry now carries the
    // other device's name.
    EXPECT_EQ(here.named(QStringLiteral("Autumn Rapid 2025")), nullptr);
    // The button is looked up again at each poll, because the earlier pointer may no longer be
    // valid once the list is rebuilt. Being gone and being hidden both count.
    ASSERT_TRUE(spinUntil([&] {
        auto* button = child(QStringLiteral("conflict-keep-both"));
        return !button || !button->isVisible();
    }));

    // The next synchronization brings the copy to the other device.
    here.sync();
    other.sync();
    EXPECT_NE(other.named(QStringLiteral("Autumn Rapid 2025 · local copy")), nullptr);
}

// A player conflict offers both single-record choices; "Use server version" stores the service's.
TEST_F(SettingsScreenTest, aPlayerConflictOffersKeepLocalAndUseServer)
{
    Device here(service);
    here.signIn();
    core::TournamentPlayer entrant(QStringLiteral("Erdős Pál"), 1);
    ASSERT_TRUE(waitFor(here.controller.addToMyPlayers(entrant)));
    here.sync();
    ASSERT_EQ(here.controller.libraryPlayers().size(), 1);
    const QString id = here.controller.libraryPlayers().first().id();
    std::optional<FakeService::Record> record = service.record(QStringLiteral("players"), id);
    ASSERT_TRUE(record.has_value());
    // The service's record moves ahead of the version this device received. The conflict below
    // repeats the same version and document, so both tell the same story.
    record->version += 2;
    record->document["name"] = "Erdős Pál (other device)";
    service.putRecord(QStringLiteral("players"), id, *record);
    // The conflict as a refused upload leaves it: the service's version and document.
    const core::Json conflict = {{"kind", "player"}, {"id", id.toStdString()}, {"version", record->version},
                                 {"document", record->document}, {"deleted", false}};
    // The conflict is written straight into the device's storage, with no refused upload needed.
    // Its key, "player/" and the id, has the form that isRecordConflict and conflictTitle
    // recognize.
    ASSERT_TRUE(waitFor(here.controller.session().storage().transact([&](store::ServiceTransaction& transaction) {
        transaction.write(QStringLiteral("conflicts"), QStringLiteral("player/") + id, conflict);
    })));
    // The write went past the controller, so its state is loaded again to make it list the
    // conflict.
    ASSERT_TRUE(waitFor(here.controller.loadState()));

    show(here);
    ASSERT_TRUE(spinUntil([&] { return child(QStringLiteral("conflict-use-server")) != nullptr; }));
    EXPECT_NE(child(QStringLiteral("conflict-keep-local")), nullptr);
    EXPECT_EQ(child(QStringLiteral("conflict-keep-both")), nullptr);
    QTest::mouseClick(child(QStringLiteral("conflict-use-server")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return here.controller.conflicts().isEmpty(); }));
    std::optional<core::Json> left;
    // An empty list in the controller is not enough: the stored conflict must be gone too, or a
    // later load could bring it back. The lambda fills a local variable by reference, which is
    // read only after waitFor returns.
    ASSERT_TRUE(waitFor(here.controller.session().storage().transact([&](store::ServiceTransaction& transaction) {
        left = transaction.read(QStringLiteral("conflicts"), QStringLiteral("player/") + id);
    })));
    EXPECT_FALSE(left.has_value());
    // The service's version is the one kept.
    std::optional<core::Json> kept;
    // This reads the device's own stored copy, not the service's record, so it shows that the
    // choice was carried over locally.
    ASSERT_TRUE(waitFor(here.controller.session().storage().transact([&](store::ServiceTransaction& transaction) {
        kept = transaction.read(QStringLiteral("players"), id);
    })));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ((*kept)["name"], "Erdős Pál (other device)");
}

} // namespace
} // namespace bv::shell
