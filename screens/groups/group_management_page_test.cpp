/*
 * Drives the groups page in a real shell window by clicks and keys, and compares what the widgets
 * show with what the controller and the store hold. A test calls start(), which loads a list of
 * tournaments, selects the first and reaches the page through the tab bar; the helpers then look
 * widgets up by object name at the moment of use. Some tests write straight to the store, so the
 * controller's copy lags until a reload, or until a save or move meets the newer record. Saves,
 * moves and reloads finish later, so their effects are awaited with settle or waitFor before they
 * are compared.
 */
#include "screens/groups/group_management_page.h"

#include "core/event_operations.h"
#include "core/setup_rules.h"
#include "screens/common/testing/theme_looks.h"
#include "screens/groups/group_screens.h"
#include "screens/tournaments/tournament_setup_screens.h"
#include "shell/kit/fields.h"
#include "shell/kit/notes.h"
#include "shell/testing/shell_window_fixture.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

using core::Tournament;
using core::TournamentPlayer;

// Fixed ids let the tests spell out widget names such as "group-card-" + WomenId and the expected
// routes. The groups of one test share EventId, which start() expects in the route of the page.
const QString EventId = QStringLiteral("e0000000-0000-4000-8000-00000000000e");
const QString OpenId = QStringLiteral("10000000-0000-4000-8000-000000000001");
const QString WomenId = QStringLiteral("20000000-0000-4000-8000-000000000002");
const QString TeamsId = QStringLiteral("30000000-0000-4000-8000-000000000003");

// Sets no directoryId: a test that needs it reads it from the controller's loaded tournament.
TournamentPlayer entrant(const QString& name, qint64 number, qint64 rating)
{
    TournamentPlayer player(name, number);
    player.rating = rating;
    return player;
}

// Festival: Open with Ada, Bob and Cleo; Women with Dora and Eve.
QList<Tournament> festival()
{
    Tournament open(QStringLiteral("Festival"));
    open.id = OpenId;
    open.eventId = EventId;
    open.groupName = QStringLiteral("Open");
    open.players = {entrant(QStringLiteral("Ada"), 1, 2100),
                    entrant(QStringLiteral("Bob"), 2, 1900),
                    entrant(QStringLiteral("Cleo"), 3, 1700)};
    // The sibling gets its event and settings from Open, so both cards show the same system,
    // rounds and time control; only its id and players are replaced here.
    Tournament women = core::newSiblingGroup(open, QStringLiteral("Women"));
    women.id = WomenId;
    women.players = {entrant(QStringLiteral("Dora"), 1, 2000), entrant(QStringLiteral("Eve"), 2, 1600)};
    // Open comes first because afterLoad() selects the first tournament, which makes Open the
    // source of a move.
    return {open, women};
}

// Adds to the shell window fixture the group screens, a route to the groups page and helpers that
// act as a keyboard user would or look past the controller into the store.
class GroupManagementPageTest : public shell::testing::ShellWindowFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // The window is closed in the destructor's body because members are destroyed only after it:
    // m_appearance then restores the look with no window of the test left open.
    ~GroupManagementPageTest() override { closeWindow(); }

    void installWindowScreens(shell::ShellScreens& screens) override
    {
        installTournamentSetupScreens(screens);
        installGroupScreens(screens);
    }

    // The order of the test's list decides which group is selected. An empty list selects nothing
    // and only sets the section, from whose tab bar start() goes on to the groups page.
    void afterLoad(store::WorkspaceController& workspace, const QList<Tournament>& tournaments) override
    {
        if (!tournaments.isEmpty()) {
            workspace.selectTournament(tournaments.first().id);
        }
        workspace.setSection(shell::section::Players);
    }

    // Opens the workspace on the first tournament's players and the groups page from its tab bar.
    void start(QList<Tournament> tournaments = festival(), QSize size = QSize(1280, 900))
    {
        // A fatal assertion in a called function leaves only that function, so the wrapper is
        // needed to end start() as well when the window fails to open.
        ASSERT_NO_FATAL_FAILURE(openWindow(std::move(tournaments), size));
        shell->activateWindow();
        // Later checks of hasFocus() and QApplication::focusWidget() hold only in an active
        // window, so activation is awaited before anything is clicked.
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
        click(QStringLiteral("manage-groups"));
        ASSERT_TRUE(settle([&] { return find(QStringLiteral("group-management")) != nullptr; }));
        EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/tournaments/") + EventId + QStringLiteral("/groups"));
    }

    // Replaces the field's text by key events, so the page sees the edits as a user's. The old
    // text has to go first: a rename opens with "Women" filled in, and "Girls" would otherwise be
    // added to it.
    void type(const QString& name, const QString& text) const
    {
        auto* edit = find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Null while the page is not shown, which the tests use to wait for it to appear or to be
    // left.
    GroupManagementPage* page() const { return find<GroupManagementPage>(QStringLiteral("group-management")); }
    // Call it only while the name editor is shown, since the field is dereferenced at once.
    QString nameError() const { return find<kit::LabeledField>(QStringLiteral("group-name-field"))->error(); }
    // Searches inside the group's own card because the summary label's name carries no id and is
    // the same in every card. Without such a card the result is empty.
    QString summary(const QString& id) const
    {
        QWidget* card = find(QStringLiteral("group-card-") + id);
        return card ? card->findChild<QLabel*>(QStringLiteral("group-card-summary"))->text() : QString();
    }
    // Reads the saved document itself, so a test can tell what was written from what the
    // controller lists. A missing record or key gives an empty string.
    QString stored(const QString& id, const char* key) const
    {
        const auto document = m_db->get("tournaments", store::RecordKey(id));
        return document ? QString::fromStdString(document->value(key, std::string())) : QString();
    }
    // A change that reaches the store behind the controller's back (as a synchronization would).
    void storeBehindTheWorkspace(const QString& id, const std::function<void(Tournament&)>& change)
    {
        // Reading, changing and saving share one transaction. The id must name a stored
        // tournament, as the result of the read is dereferenced at once.
        m_db->transaction([&](store::Transaction& t) {
            Tournament tournament = *m_repository.readTournament(t, id);
            change(tournament);
            m_repository.saveTournament(t, tournament);
        });
    }
    // Ticks the player's row of the move panel by keyboard.
    void tick(int row) const
    {
        // Space toggles the current row, so a second call with the same row takes the tick away
        // again. The move panel must be open, or the list is not found.
        auto* list = find<QListView>(QStringLiteral("move-player-list"));
        ASSERT_NE(list, nullptr);
        list->setFocus();
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Space);
    }
};

TEST_F(GroupManagementPageTest, addingAGroupSelectsItAndTheMoveAreaFollowsIt)
{
    start();
    // The fixture sets neither planned rounds nor time control, so 7 and 90+30 are the defaults of
    // a new tournament; 3 counts Ada, Bob and Cleo.
    EXPECT_EQ(summary(OpenId), QString::fromUtf16(u"3 players · Swiss · Dutch · 0/7 rounds · 90+30"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("move-source")), nullptr);
    click(QStringLiteral("add-group"));
    auto* name = find<QLineEdit>(QStringLiteral("group-name"));
    ASSERT_NE(name, nullptr);
    // The editor takes the focus only after the click has been handled, and the next keys are
    // meant for a field that has it.
    ASSERT_TRUE(settle([&] { return name->hasFocus(); }));
    EXPECT_EQ(find<kit::LabeledField>(QStringLiteral("group-name-field"))->label()->text(),
              QStringLiteral("New group name"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("save-group-name"))->text(), QStringLiteral("Create group"));
    // The spaces around the name check that it is trimmed before saving: the group is expected as
    // "U12". Return has to submit just as the save button does.
    QTest::keyClicks(name, QStringLiteral(" U12 "));
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return controller->tournaments().size() == 3; }));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("group-name-editor")) == nullptr; }));
    // The id is made during the save, so it is read from the listed tournament, which has to be
    // the new group by now and no longer Open.
    const Tournament& added = listed();
    EXPECT_EQ(added.groupName, QStringLiteral("U12"));
    EXPECT_NE(find(QStringLiteral("group-card-") + added.id), nullptr);
    // The new group is the page's source now.
    click(QStringLiteral("move-players"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("move-source"))->text(),
              QString::fromUtf16(u"From U12 · before pairing only"));
    // Three groups less the source U12 leave Open and Women.
    EXPECT_EQ(find<QComboBox>(QStringLiteral("move-destination"))->count(), 2);

    // A name that only differs in letter case is refused under the field, which keeps the text.
    click(QStringLiteral("add-group"));
    type(QStringLiteral("group-name"), QStringLiteral("open"));
    click(QStringLiteral("save-group-name"));
    ASSERT_TRUE(settle([&] { return !nameError().isEmpty(); }));
    // One message covers both a taken name and too many groups. With three groups the limit is far
    // away, so the clash of "open" with "Open" is what causes it here.
    EXPECT_EQ(nameError(), QStringLiteral("Choose a unique group name; at most 64 groups are supported."));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("group-name"))->text(), QStringLiteral("open"));
    EXPECT_EQ(controller->tournaments().size(), 3);
}

TEST_F(GroupManagementPageTest, aRenameMadeElsewhereIsReportedAndTheSecondSaveApplies)
{
    start();
    click(QStringLiteral("rename-group-") + WomenId);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("group-name"))->text(), QStringLiteral("Women"));
    EXPECT_EQ(find<kit::LabeledField>(QStringLiteral("group-name-field"))->label()->text(),
              QStringLiteral("Group name"));
    // Rename, Cancel, Add group: an empty field for a new group.
    click(QStringLiteral("cancel-group-name"));
    click(QStringLiteral("add-group"));
    // Cancelling a rename leaves "Women" in the state's text; opening the editor for a new group
    // is what clears it.
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("group-name"))->text().isEmpty());
    EXPECT_EQ(find<kit::LabeledField>(QStringLiteral("group-name-field"))->label()->text(),
              QStringLiteral("New group name"));
    click(QStringLiteral("cancel-group-name"));

    click(QStringLiteral("rename-group-") + WomenId);
    // The store has to change between opening the editor and saving: the editor then still expects
    // "Women" while the record says "Ladies", which is the conflict to be reported.
    storeBehindTheWorkspace(WomenId, [](Tournament& t) { t.groupName = QStringLiteral("Ladies"); });
    type(QStringLiteral("group-name"), QStringLiteral("Girls"));
    click(QStringLiteral("save-group-name"));
    ASSERT_TRUE(settle([&] { return !nameError().isEmpty(); }));
    EXPECT_EQ(nameError(),
              QString::fromUtf16(
                  u"This group is now named \u201cLadies\u201d. Choose Save group again to use the name you entered."));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("group-name"))->text(), QStringLiteral("Girls"));
    // The first save must write nothing; the entered name stays only in the field.
    EXPECT_EQ(stored(WomenId, "groupName"), QStringLiteral("Ladies"));
    // The conflict made "Ladies" the expected name, so the same click now matches the stored
    // record and "Girls" is written.
    click(QStringLiteral("save-group-name"));
    ASSERT_TRUE(settle([&] { return stored(WomenId, "groupName") == QStringLiteral("Girls"); }));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("group-name-editor")) == nullptr; }));
    EXPECT_EQ(controller->listedTournament(WomenId)->groupName, QStringLiteral("Girls"));
}

// A keyboard user reaches Save group by Tab and presses it; the save button is disabled while the
// rename runs, which takes the focus away from it. After the refusal the name field has the focus,
// so the corrected name is typed at once.
TEST_F(GroupManagementPageTest, aRefusedRenameLeavesTheFocusInTheGroupName)
{
    start();
    click(QStringLiteral("rename-group-") + WomenId);
    storeBehindTheWorkspace(WomenId, [](Tournament& t) { t.groupName = QStringLiteral("Ladies"); });
    type(QStringLiteral("group-name"), QStringLiteral("Girls"));
    auto* save = find<QPushButton>(QStringLiteral("save-group-name"));
    save->setFocus(Qt::TabFocusReason);
    // The key press proves something only if the button really holds the focus, because disabling
    // it during the save is what would lose the focus.
    ASSERT_EQ(QApplication::focusWidget(), save);
    QTest::keyClick(save, Qt::Key_Space);
    ASSERT_TRUE(settle([&] { return !nameError().isEmpty(); }));
    EXPECT_TRUE(settle([&] { return QApplication::focusWidget() == find(QStringLiteral("group-name")); }));
    // The expected "Girlss" shows that the field has the focus and that its text is not selected:
    // with a selection the key would leave just "s".
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("s"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("group-name"))->text(), QStringLiteral("Girlss"));
}

TEST_F(GroupManagementPageTest, movedPlayersLeaveTheGroupAndAFailedMoveKeepsThemTicked)
{
    start();
    click(QStringLiteral("move-players"));
    auto* destination = find<QComboBox>(QStringLiteral("move-destination"));
    ASSERT_NE(destination, nullptr);
    // No destination is chosen in advance, even with a single candidate, so the move button stays
    // disabled until the user picks one and ticks a player.
    EXPECT_EQ(destination->currentIndex(), -1);
    EXPECT_FALSE(find(QStringLiteral("move-selected-players"))->isEnabled());
    destination->setFocus();
    QTest::keyClick(destination, Qt::Key_Down);
    EXPECT_EQ(destination->currentText(), QStringLiteral("Women"));
    tick(0);
    tick(2);
    EXPECT_EQ(page()->state().selection().size(), 2);

    // A registration recorded meanwhile keeps the players in their group.
    const QString ada = controller->listedTournament(OpenId)->players[0].directoryId;
    // Written after the ticks, so the controller's copy knows no registration and the page still
    // offers the move; the refusal comes when the move is carried out. Registrations are keyed by
    // the player's directoryId, hence the lookup above.
    storeBehindTheWorkspace(OpenId, [&](Tournament& t) {
        t.operations = core::EventOperations();
        core::EntryRegistration registration;
        registration.playerId = ada;
        t.operations->registrations.insert(ada, registration);
    });
    click(QStringLiteral("move-selected-players"));
    auto* error = find<kit::ErrorNote>(QStringLiteral("move-error"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("move-error")) != nullptr; }));
    error = find<kit::ErrorNote>(QStringLiteral("move-error"));
    EXPECT_EQ(error->text(),
              QStringLiteral("Players with registration or point-assignment records must stay in their group."));
    EXPECT_NE(find(QStringLiteral("move-panel")), nullptr);
    // The whole move is refused, not just Ada's part. Both ticked players are still in Open, so
    // both ticks survive and the user can correct the choice.
    EXPECT_EQ(page()->state().selection().size(), 2);
    EXPECT_EQ(controller->listedTournament(OpenId)->players.size(), 3);

    // Without the registered player the others move.
    tick(0);
    EXPECT_EQ(page()->state().selection().size(), 1);
    click(QStringLiteral("move-selected-players"));
    // One player moves: Women goes from 2 to 3 and Open from 3 to 2, as the summaries below
    // confirm.
    ASSERT_TRUE(settle([&] { return controller->listedTournament(WomenId)->players.size() == 3; }));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("move-panel")) == nullptr; }));
    EXPECT_EQ(find(QStringLiteral("move-error")), nullptr);
    EXPECT_EQ(summary(OpenId), QString::fromUtf16(u"2 players · Swiss · Dutch · 0/7 rounds · 90+30"));
    EXPECT_EQ(summary(WomenId), QString::fromUtf16(u"3 players · Swiss · Dutch · 0/7 rounds · 90+30"));
    // Opened again: nothing ticked.
    click(QStringLiteral("move-players"));
    EXPECT_TRUE(page()->state().selection().isEmpty());
}

TEST_F(GroupManagementPageTest, noMoveAreaWithoutAnOpenDestinationOrOnceTheGroupIsPaired)
{
    QList<Tournament> groups = festival();
    Tournament teams = core::newSiblingGroup(groups[0], QStringLiteral("Teams"));
    teams.id = TeamsId;
    // A team event in the same festival must not count as a destination. With Women closed as
    // well, Open is left with nowhere to send players, so the move area is missing although Open
    // itself is not paired.
    teams.teamEvent = core::TeamSettings();
    teams.system = QStringLiteral("teamSwiss");
    groups[1].registrationClosed = true;
    groups.append(teams);
    start(groups);
    EXPECT_EQ(find(QStringLiteral("move-players")), nullptr);

    // Now Women is the source and Open the only possible destination, so the area depends on
    // whether Women's own registration is open.
    controller->selectExistingTournament(WomenId);
    ASSERT_TRUE(settle([&] { return page() != nullptr; }));
    storeBehindTheWorkspace(WomenId, [](Tournament& t) { t.registrationClosed = false; });
    // Writing to the store does not touch the controller's list; the page can follow only after
    // this reload.
    ASSERT_TRUE(store::testing::waitFor(controller->loadState()));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("move-players")) != nullptr; }));
    // Registration closed elsewhere: the move area goes with the next reload.
    storeBehindTheWorkspace(WomenId, [](Tournament& t) { t.registrationClosed = true; });
    ASSERT_TRUE(store::testing::waitFor(controller->loadState()));
    EXPECT_TRUE(settle([&] { return find(QStringLiteral("move-players")) == nullptr; }));
}

TEST_F(GroupManagementPageTest, aDemoEventOffersOnlyOpeningAGroup)
{
    QList<Tournament> groups = festival();
    for (Tournament& group : groups) {
        // Every group gets the flag because the page reads it in two places: adding depends on the
        // selected group, renaming on the group of the card.
        group.demo = true;
    }
    start(groups);
    EXPECT_FALSE(find(QStringLiteral("add-group"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("rename-group-") + WomenId)->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("delete-group-") + WomenId)->isEnabled());
    // Opening changes no stored data, so it stays available in a demo event; it selects the group
    // and leaves the page for its players.
    click(QStringLiteral("open-group-") + WomenId);
    ASSERT_TRUE(settle([&] { return page() == nullptr; }));
    EXPECT_EQ(controller->selectedTournamentId(), WomenId);
    EXPECT_EQ(controller->section(), shell::section::Players);
}

TEST_F(GroupManagementPageTest, deletingAGroupGoesThroughTheConfirmation)
{
    start();
    click(QStringLiteral("delete-group-") + WomenId);
    // Women is not the selected group, so the route shows that the id comes from the clicked card.
    // The click only opens the confirmation.
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/tournaments/") + WomenId + QStringLiteral("/delete"));
}

// Opened in light at 100 % and switched to dark at 150 % while shown, and back, the page with its
// move panel open shows its texts, icons and the player list's rows as when opened in that theme.
TEST_F(GroupManagementPageTest, thePageFollowsASwitchOfThemeAndTextSizeWhileShown)
{
    const screens::testing::StandardLookAtEnd reset;
    // The short wait runs the event loop, so that updates posted by the change of theme are
    // handled before the look is recorded.
    const auto use = [](theme::Brightness brightness, qreal scale) {
        theme::DisplaySettings::instance().setOverrides(scale, std::nullopt);
        theme::applyTheme(*qApp, theme::buildWorkspaceTheme(brightness));
        QTest::qWait(30);
    };
    // Closing first makes the page be built anew under the theme now in force, which gives the
    // reference for a page that was switched while shown.
    const auto open = [this] {
        closeWindow();
        start();
        click(QStringLiteral("move-players"));
        QTest::qWait(30);
    };
    // The height of the player list is added to the recorded looks under a key of its own, so the
    // comparison below covers it too.
    const auto looks = [this] {
        screens::testing::ThemeLooks shown = screens::testing::themeLooks(page());
        auto* list = find<QListView>(QStringLiteral("move-player-list"));
        shown.insert(QStringLiteral("player list height"), list ? QString::number(list->height()) : QString());
        return shown;
    };
    // Four records in a fixed order: opened in light, that same page switched to dark, a new page
    // opened in dark, and that one switched back to light. Reopening before the second record
    // would leave no switched page to compare.
    use(theme::Brightness::light, 1.0);
    ASSERT_NO_FATAL_FAILURE(open());
    const screens::testing::ThemeLooks freshLight = looks();
    use(theme::Brightness::dark, 1.5);
    const screens::testing::ThemeLooks switchedDark = looks();
    ASSERT_NO_FATAL_FAILURE(open());
    const screens::testing::ThemeLooks freshDark = looks();
    use(theme::Brightness::light, 1.0);
    const screens::testing::ThemeLooks switchedLight = looks();
    // Guards the comparison itself: if the list had the same height at 100 % and 150 %, a page
    // that ignored the text size would pass unnoticed.
    EXPECT_NE(freshLight.value(QStringLiteral("player list height")), freshDark.value(QStringLiteral("player list height")));
    for (const auto& [fresh, switched, mode] :
         {std::tuple{&freshDark, &switchedDark, "dark"}, std::tuple{&freshLight, &switchedLight, "light"}}) {
        // Finds what is missing or different after the switch; a missing entry compares as "<not
        // shown>". The loop after it goes the other way and finds entries that exist only after
        // the switch.
        for (auto it = fresh->cbegin(); it != fresh->cend(); ++it) {
            EXPECT_EQ(switched->value(it.key(), QStringLiteral("<not shown>")).toStdString(), it.value().toStdString())
                << "switched to " << mode << ": " << it.key().toStdString();
        }
        for (auto it = switched->cbegin(); it != switched->cend(); ++it) {
            EXPECT_TRUE(fresh->contains(it.key())) << "switched to " << mode << ", shown only then: " << it.key().toStdString();
        }
    }
}

} // namespace
} // namespace bv::screens
