/*
 * Drives the player screens through a running shell: a test prepares tournaments, saved players
 * and hooks, calls start, then clicks and types by object name and checks both the widgets and the
 * stored data. Options and saved players are set before start, so the screens open with them.
 * Saving and navigation finish later than the click, so their results are awaited with settle;
 * where nothing is supposed to happen, a short fixed wait comes before the check. Entrants are
 * found again by FIDE ID, because numbers can change and the stored tournament is replaced or
 * altered under the test.
 */
#include "screens/players/players_screens.h"

#include "core/testing/tournament_fixtures.h"
#include "screens/common/progress_chart.h"
#include "screens/common/progress_line_chart.h"
#include "screens/common/testing/theme_looks.h"
#include "screens/players/player_library_screen.h"
#include "screens/players/player_page.h"
#include "screens/players/roster_list.h"
#include "screens/players/saved_player_picker_page.h"
#include "screens/players/testing/players_shell_fixture.h"
#include "shell/kit/date_field.h"
#include "shell/kit/fields.h"
#include "shell/kit/list_row.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace bv::players {
namespace {

// Seven rounds are planned however many are already made, so field(8, 3) is a tournament in
// progress, and field(3) one that has yet to start.
core::Tournament field(int players, int rounds = 0)
{
    core::fixtures::FixtureOptions options;
    options.players = players;
    options.rounds = rounds;
    options.plannedRounds = 7;
    core::Tournament t = core::fixtures::makeTournament(options);
    t.name = QStringLiteral("Spring Open");
    return t;
}

QString savedId(int n)
{
    // Pads the number with zeros to twelve decimal digits, so savedId(1) ends in 000000000001 and
    // savedId(10) in 000000000010. Equal numbers give equal ids, which lets a test link an entrant
    // to a saved player.
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// Adds lookups and input helpers to the shell fixture. An ASSERT inside a helper leaves just that
// helper; the failure is recorded, but the calling test runs on.
class PlayersScreensTest : public testing::PlayersShellFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // Looked up at each call instead of being kept, as the list disappears when a search matches
    // nobody. The row count is then -1, which sets a missing list apart from one with no rows.
    RosterListView* roster() const { return find<RosterListView>(QStringLiteral("roster-list")); }
    int rosterRows() const { return roster() ? roster()->model()->rowCount() : -1; }
    QString text(const QString& name) const
    {
        auto* label = find<QLabel>(name);
        // A missing label gives a readable mismatch in the comparison instead of a crash on a null
        // pointer.
        return label ? label->text() : QStringLiteral("<none>");
    }
    void setField(const QString& name, const QString& value)
    {
        auto* edit = find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        // Replaces the whole text in one step. QLineEdit reports this through textChanged but not
        // textEdited, unlike the keyClicks used in some tests below.
        edit->setText(value);
    }
    void clickRow(QListView* list, int row)
    {
        ASSERT_NE(list, nullptr);
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // Aims a quarter of the width left of the centre: in a row 400 wide starting at 0 the
        // centre is 199 and the click lands at 99, away from controls at the right end.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center() - QPoint(rect.width() / 4, 0));
        QTest::qWait(5);
    }
    // Needs at least one audit entry, so it is called after an action that records one.
    std::string lastAction() const { return listed().audit.last().at("action").get<std::string>(); }
    // Gives the first entrant with this ID, or null. The pointer leads into the stored tournament,
    // so callers ask again after a change and inside settle instead of keeping it.
    const core::TournamentPlayer* byFideId(const QString& fideId) const
    {
        for (const core::TournamentPlayer& player : listed().players) {
            if (player.fideId == fideId) {
                return &player;
            }
        }
        return nullptr;
    }
};

// The section lists the entrants; the search matches name, FIDE ID and club as one lower-cased
// piece, the heading counts what is shown, and a search that hides everybody says "No matches".
TEST_F(PlayersScreensTest, theRosterListsSearchesAndCountsTheEntrants)
{
    core::Tournament t = field(6);
    // An accented capital at the start of the name checks that the search lowers it too: "ábel
    // kov" has to find "Ábel Kovács" across the space between the names.
    t.players[1].name = QStringLiteral("Ábel Kovács");
    start({t});
    ASSERT_NE(roster(), nullptr);
    EXPECT_EQ(rosterRows(), 6);
    // The rows stay a sound model while the search narrows them.
    QAbstractItemModelTester rosterModel(roster()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(text(QStringLiteral("rosterHeadingLine")), QStringLiteral("6 registered · Standard"));

    setField(QStringLiteral("rosterSearchField"), QStringLiteral("ábel kov"));
    EXPECT_EQ(rosterRows(), 1);
    EXPECT_EQ(text(QStringLiteral("rosterHeadingLine")), QStringLiteral("1 / 6 registered · Standard"));
    // Four leading characters of a FIDE ID may be shared by several entrants, so the count has a
    // lower bound and no exact value.
    setField(QStringLiteral("rosterSearchField"), t.players[3].fideId.left(4));
    EXPECT_GE(rosterRows(), 1);
    setField(QStringLiteral("rosterSearchField"), QStringLiteral("nobody at all"));
    EXPECT_EQ(find(QStringLiteral("rosterEmptyState"))->findChild<QLabel*>()->text(), QStringLiteral("No matches"));
    // With no match the empty state takes the place of the list, so the list itself can no longer
    // be found.
    EXPECT_EQ(find(QStringLiteral("roster-list")), nullptr);
}

// In the wide rows the payment status button and the invoice button are reached by the keyboard:
// Right walks from the row to each, Return runs the one reached.
TEST_F(PlayersScreensTest, theRowsPaymentAndInvoiceButtonsAreReachedByTheKeyboard)
{
    QStringList invoices;
    screenOptions.newInvoice = [&invoices](shell::ShellHost&, const core::TournamentPlayer& entrant) {
        invoices.append(entrant.directoryId);
    };
    screenOptions.payments = [](const store::WorkspaceController&, const core::Tournament& tournament) {
        // One status for each entrant, so the list is as long as the field.
        return QList<EntryPaymentStatus>(tournament.players.size(), EntryPaymentStatus::unpaid);
    };
    core::Tournament t = field(3);
    for (int i = 0; i < t.players.size(); ++i) {
        // The row's actions name the entrant by directory id: the invoice hook records it and the
        // payment route ends in it. Distinct ids show which row was acted on.
        t.players[i].directoryId = savedId(i + 1);
    }
    start({t}, shell::section::Players, QSize(1500, 800));
    RosterListView* list = roster();
    ASSERT_NE(list, nullptr);
    // The buttons exist in the wide layout, hence the window of 1500 pixels. If this row layout
    // had none, the key presses below would have nothing to reach.
    ASSERT_TRUE(list->rowLayout().financeActions);
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(1, 0));
    // Read from the model's row 1 and not from the tournament's second entrant, so the test does
    // not depend on how the list is sorted.
    const QString id = list->rosterModel()->rows()[1].player.directoryId;

    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(list->focusedPart(), QStringLiteral("payment"));
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(list->focusedPart(), QStringLiteral("invoice"));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(invoices, QStringList{id});

    // Going back from the invoice button reaches the payment button, which shows that the walk
    // works in both directions.
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(list->focusedPart(), QStringLiteral("payment"));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(settle([&] { return shell->currentRouteName() == QStringLiteral("/payment/") + id; }));
}

// The field is made with two entrants and then emptied, so the rest of the tournament is an
// ordinary one. No hook of the FIDE screens is set here, which is why that one button is expected
// to be missing while the other adding actions are there.
TEST_F(PlayersScreensTest, aTournamentWithoutEntrantsSaysNoPlayersAndOffersTheAddingActions)
{
    core::Tournament t = field(2);
    t.players.clear();
    start({t});
    EXPECT_EQ(find(QStringLiteral("rosterEmptyState"))->findChild<QLabel*>()->text(), QStringLiteral("No players"));
    EXPECT_NE(find(QStringLiteral("rosterAddPlayerButton")), nullptr);
    EXPECT_NE(find(QStringLiteral("add-my-players")), nullptr);
    EXPECT_NE(find(QStringLiteral("rosterPaymentFilter")), nullptr);
    // Without the FIDE screens the section offers no FIDE search.
    EXPECT_EQ(find(QStringLiteral("rosterAddFromFideButton")), nullptr);
}

// The demo flag alone makes the difference: the entrants are still listed, but the buttons that
// would change or bill them are absent, and so is the row menu. The name in the failure message
// tells which button of the loop appeared.
TEST_F(PlayersScreensTest, aSampleTournamentOffersNoAddingActionsAndNoPaymentFilter)
{
    core::Tournament t = field(4);
    t.demo = true;
    start({t});
    EXPECT_EQ(rosterRows(), 4);
    for (const char* name : {"rosterAddPlayerButton",
                             "add-my-players",
                             "rosterAddFromFideButton",
                             "rosterPaymentFilter",
                             "rosterPaymentMenuButton"}) {
        EXPECT_EQ(find(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_FALSE(roster()->rowLayout().menu);
}

// Three rounds are already in the tournament, so the first one a late entrant can play is 3 + 1 =
// 4. The add button has to stay, since the note informs and does not forbid.
TEST_F(PlayersScreensTest, aSwissTournamentWithPublishedRoundsNamesTheLateEntrantsRound)
{
    start({field(8, 3)});
    EXPECT_EQ(find<kit::InfoNote>(QStringLiteral("rosterLateEntrantNote"))->text(),
              QStringLiteral("Late entrants start in round 4; earlier rounds are recorded as absences."));
    EXPECT_NE(find(QStringLiteral("rosterAddPlayerButton")), nullptr);
}

// The panel is absent until the button is pressed, so its later presence comes from the click. The
// first figure is the number of entrants, 5 for this field.
TEST_F(PlayersScreensTest, theStatisticsSwitchShowsTheEntrantsFigures)
{
    start({field(5)});
    EXPECT_EQ(find(QStringLiteral("rosterStatisticsPanel")), nullptr);
    click(QStringLiteral("rosterStatisticsButton"));
    ASSERT_NE(find(QStringLiteral("rosterStatisticsPanel")), nullptr);
    EXPECT_EQ(text(QStringLiteral("rosterStatisticValue-0")), QStringLiteral("5"));
}

// Registering by hand: the new-player page refuses an empty name, then registers the entrant and
// closes.
TEST_F(PlayersScreensTest, anEntrantIsRegisteredFromTheNewPlayerPage)
{
    start({field(3)});
    click(QStringLiteral("rosterAddPlayerButton"));
    ASSERT_NE(find(QStringLiteral("player-edit")), nullptr);
    click(QStringLiteral("savePlayerButton"));
    // A refused save leaves no event to wait for. The pause gives a wrongly accepted one time to
    // reach the store before the count is checked.
    QTest::qWait(20);
    EXPECT_EQ(listed().players.size(), 3);
    ASSERT_NE(find<QLabel>(QStringLiteral("fieldError")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("fieldError"))->text(), QStringLiteral("Required"));

    setField(QStringLiteral("playerNameField"), QStringLiteral("Őry, Zsófia"));
    setField(QStringLiteral("playerClubField"), QStringLiteral("Pécsi SE"));
    setField(QStringLiteral("playerStandardRatingField"), QStringLiteral("1875"));
    click(QStringLiteral("savePlayerButton"));
    // Two separate waits: the entrant first has to appear in the stored tournament, 3 + 1 = 4, and
    // the page closes in its own time after that.
    ASSERT_TRUE(settle([&] { return listed().players.size() == 4; }));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("playerPage")) == nullptr; }));
    const auto added = std::find_if(listed().players.begin(), listed().players.end(), [](const auto& p) {
        return p.name == QStringLiteral("Őry, Zsófia");
    });
    ASSERT_NE(added, listed().players.end());
    EXPECT_EQ(added->club, QStringLiteral("Pécsi SE"));
    EXPECT_EQ(added->rating, 1875);
    EXPECT_EQ(lastAction(), std::string("Added player"));
    EXPECT_EQ(rosterRows(), 4);
}

// Ctrl+S is the form's Save from any of its fields; the profile, which saves nothing, ignores it.
TEST_F(PlayersScreensTest, ctrlSSavesThePlayerFormButNotTheProfile)
{
    const core::Tournament t = field(3);
    start({t});
    // Taken before the shortcut is sent. An unchanged audit length afterwards shows that the
    // profile stored nothing, which the page still being open would not prove.
    const auto recorded = listed().audit.size();
    clickRow(roster(), 1);
    ASSERT_NE(find(QStringLiteral("player-profile")), nullptr);
    QTest::keyClick(shell.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(5);
    EXPECT_NE(find(QStringLiteral("player-profile")), nullptr);
    EXPECT_EQ(listed().audit.size(), recorded);

    click(QStringLiteral("edit-player"));
    ASSERT_NE(find(QStringLiteral("player-edit")), nullptr);
    auto* club = find<QLineEdit>(QStringLiteral("playerClubField"));
    ASSERT_NE(club, nullptr);
    club->setFocus(Qt::TabFocusReason);
    // Selecting the old club makes the typed text replace it; otherwise the letters would be
    // inserted into the existing name. The shortcut is then sent to the field itself, to check
    // that it works with the focus there.
    club->selectAll();
    QTest::keyClicks(club, QStringLiteral("Szegedi SE"));
    QTest::keyClick(club, Qt::Key_S, Qt::ControlModifier);
    // The copy t still holds the entrant as made by the fixture, so it supplies the ID while the
    // club is read from the store.
    ASSERT_TRUE(settle([&] { return byFideId(t.players[1].fideId)->club == QStringLiteral("Szegedi SE"); }));
    EXPECT_EQ(lastAction(), std::string("Updated player"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("playerPage")) == nullptr; }));
}

// Tapping a row opens the profile; "Edit player" opens the editor, where the entrant is withdrawn
// and the club corrected.
TEST_F(PlayersScreensTest, anEntrantIsEditedAndWithdrawnFromItsPlayerPage)
{
    // Imported from a report file that gives the birth year alone: saving keeps it.
    core::Tournament t = field(4);
    t.players[2].birthDate = QStringLiteral("1956");
    start({t});
    clickRow(roster(), 2);
    ASSERT_NE(find(QStringLiteral("player-profile")), nullptr);
    EXPECT_EQ(find<kit::KitPage>(QStringLiteral("player-profile"))->header()->titleLabel()->text(), t.players[2].name);
    click(QStringLiteral("edit-player"));
    ASSERT_NE(find(QStringLiteral("player-edit")), nullptr);
    setField(QStringLiteral("playerClubField"), QStringLiteral("Debreceni SC"));
    auto* active = find<QCheckBox>(QStringLiteral("playerActiveSwitch"));
    ASSERT_NE(active, nullptr);
    // Withdrawing clears the active flag and keeps the entrant in the field, so it can still be
    // found by its FIDE ID below.
    active->setChecked(false);
    click(QStringLiteral("savePlayerButton"));
    ASSERT_TRUE(settle([&] { return !byFideId(t.players[2].fideId)->active; }));
    EXPECT_EQ(byFideId(t.players[2].fideId)->club, QStringLiteral("Debreceni SC"));
    // The year alone must survive a save that changed other fields; it must not be emptied or
    // completed to a full date.
    EXPECT_EQ(byFideId(t.players[2].fideId)->birthDate, QStringLiteral("1956"));
    EXPECT_EQ(lastAction(), std::string("Updated player"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("playerPage")) == nullptr; }));
}

// An entrant imported with a federation code outside the table keeps it; no other unknown code can
// be entered. The birth date is the kit's date field: a stored year alone passes as it is, anything
// else typed must be a date up to today, and a day picked in the calendar is taken.
TEST_F(PlayersScreensTest, theEditorKeepsAnUnlistedFederationAndTakesAPickedBirthDate)
{
    core::Tournament t = field(4);
    // A code outside the table, present before the editor opens. It is the only unlisted code the
    // form may accept later in the test.
    t.players[1].federation = QStringLiteral("XYZ");
    t.players[1].birthDate = QStringLiteral("1956");
    const QString fideId = t.players[1].fideId;
    start({t});
    clickRow(roster(), 1);
    click(QStringLiteral("edit-player"));
    auto* federation = find<QLineEdit>(QStringLiteral("playerFederationField"));
    auto* birth = find<kit::DateField>(QStringLiteral("playerBirthDateField-field"));
    ASSERT_NE(federation, nullptr);
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ(federation->text(), QStringLiteral("XYZ"));
    EXPECT_EQ(birth->input()->objectName(), QStringLiteral("playerBirthDateField"));
    EXPECT_EQ(birth->input()->text(), QStringLiteral("1956"));

    // Read once, so that the accepted day, the refused day after it and the expected message refer
    // to the same date.
    const QDate today = QDate::currentDate();
    // The cases sit on the edges of the rule. "1956" passes because it is the stored year, with or
    // without spaces around it, while "1957" is a bare year that was not stored. 2023 is no leap
    // year, so it has no 29 February. 1799-12-31 is one day before the earliest date allowed, and
    // tomorrow one day after the latest.
    const struct
    {
        QString text;
        kit::Validation error;
    } cases[] = {
        {QStringLiteral("1956"), std::nullopt},
        {QStringLiteral(" 1956 "), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("1956-03-04"), std::nullopt},
        {kit::isoDateText(today), std::nullopt},
        {QStringLiteral("1957"), QStringLiteral("Enter a valid date: YYYY-MM-DD.")},
        {QStringLiteral("2023-02-29"), QStringLiteral("Enter a valid date: YYYY-MM-DD.")},
        {QStringLiteral("1799-12-31"), QStringLiteral("Choose 1800-01-01 or later.")},
        {kit::isoDateText(today.addDays(1)), QStringLiteral("Choose %1 or earlier.").arg(kit::isoDateText(today))},
    };
    for (const auto& c : cases) {
        birth->input()->setText(c.text);
        EXPECT_EQ(birth->validate(), c.error) << c.text.toStdString();
    }

    // The calendar of a year alone opens on its first day; the day picked there is taken.
    birth->input()->setText(QStringLiteral("1956"));
    QTest::mouseClick(birth->calendarButton(), Qt::LeftButton);
    ASSERT_TRUE(birth->isCalendarOpen());
    EXPECT_EQ(birth->calendar()->selectedDate(), QDate(1956, 1, 1));
    // Selecting a day does not yet change the field; the button pressed next takes it over and
    // closes the calendar.
    birth->calendar()->setSelectedDate(QDate(1956, 3, 4));
    auto* set = birth->findChild<QPushButton*>(QStringLiteral("set-date"));
    ASSERT_NE(set, nullptr);
    QTest::mouseClick(set, Qt::LeftButton);
    EXPECT_EQ(birth->input()->text(), QStringLiteral("1956-03-04"));
    EXPECT_FALSE(birth->isCalendarOpen());

    federation->setFocus();
    federation->selectAll();
    QTest::keyClicks(federation, QStringLiteral("QQQ"));
    click(QStringLiteral("savePlayerButton"));
    QTest::qWait(20);
    // The page stays open with the message at the field, because an unknown code that was not the
    // entrant's own stops the save.
    EXPECT_NE(find(QStringLiteral("playerPage")), nullptr);
    // The input is a direct child of its labelled field, which holds the error text.
    auto* labeled = qobject_cast<kit::LabeledField*>(federation->parentWidget());
    ASSERT_NE(labeled, nullptr);
    EXPECT_EQ(labeled->error(), QStringLiteral("Select a country or enter a FIDE code"));

    federation->selectAll();
    // Typed in lower case and expected as "XYZ" in the store, so the entrant's own code is
    // recognised whatever its case.
    QTest::keyClicks(federation, QStringLiteral("xyz"));
    click(QStringLiteral("savePlayerButton"));
    // Waits on the birth date, which this save changes. The federation is the same before and
    // after, so waiting on it would end at once and prove nothing.
    ASSERT_TRUE(settle([&] { return byFideId(fideId)->birthDate == QStringLiteral("1956-03-04"); }));
    EXPECT_EQ(byFideId(fideId)->federation, QStringLiteral("XYZ"));
    EXPECT_EQ(lastAction(), std::string("Updated player"));
}

// The fault: a page opened on an entrant must save into that entrant even when the field was
// renumbered while the page was open (here two entrants swap numbers under an open editor).
TEST_F(PlayersScreensTest, anOpenEditorSavesIntoItsOwnPlayerAfterTheFieldWasRenumbered)
{
    // Stays as it was before the swap, so its numbers, names and clubs serve as the expected
    // values further down.
    const core::Tournament t = field(4);
    start({t});
    const QString mine = t.players[1].fideId;
    const QString other = t.players[2].fideId;
    shell->openSelectedTournamentPlayer(t.players[1].number);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("player-profile")) != nullptr; }));
    click(QStringLiteral("edit-player"));
    setField(QStringLiteral("playerClubField"), QStringLiteral("Mine"));
    // The numbers are swapped while the editor holds an unsaved club. From here on the number the
    // page was opened with belongs to the other entrant, so saving by number would hit the wrong
    // one.
    ASSERT_TRUE(store::testing::waitFor(controller->updateTournament(
        [](core::Tournament& stored) { std::swap(stored.players[1].number, stored.players[2].number); }, t.id, false)));
    // Confirms that the swap really reached the store; without it the checks below would pass for
    // a page that saves by number.
    ASSERT_EQ(byFideId(mine)->number, t.players[2].number);
    click(QStringLiteral("savePlayerButton"));
    ASSERT_TRUE(settle([&] { return byFideId(mine)->club == QStringLiteral("Mine"); }));
    // The entrant that now has the old number must keep its club and name. Checking the name of
    // both also catches a save that copied the whole form into the wrong entrant.
    EXPECT_EQ(byFideId(other)->club, t.players[2].club);
    EXPECT_EQ(byFideId(other)->name, t.players[2].name);
    EXPECT_EQ(byFideId(mine)->name, t.players[1].name);
}

// A change of the tournament elsewhere refills the open profile in place: the page, its controls,
// the keyboard focus and the scroll position stay, and the stored player shows.
TEST_F(PlayersScreensTest, anOpenProfileFollowsAChangeElsewhereKeepingItsFocusAndScroll)
{
    core::Tournament t = field(12, 6);
    // A low window, together with the games of six rounds, makes the profile longer than its view,
    // as the scroll test needs.
    start({t}, shell::section::Players, QSize(1000, 560));
    const QString fideId = t.players[4].fideId;
    shell->openSelectedTournamentPlayer(t.players[4].number);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("player-profile")) != nullptr; }));
    // QPointer turns null when its widget is deleted, so the checks after the change can tell a
    // page filled again from one that was built anew under the same name.
    QPointer<kit::KitPage> page = find<kit::KitPage>(QStringLiteral("player-profile"));
    auto* body = page->findChild<QScrollArea*>(QStringLiteral("pageBody"));
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(settle([&] { return body->verticalScrollBar()->maximum() > 100; }));
    // value(3) gives null when there are fewer than four rows, which the assertion reports, where
    // at(3) would be out of range.
    QPointer<QWidget> row = page->findChildren<kit::KitListRow*>().value(3);
    ASSERT_NE(row, nullptr);
    row->setFocus(Qt::TabFocusReason);
    body->ensureWidgetVisible(row);
    const int scrolled = body->verticalScrollBar()->value();
    // The position has to differ from the top. At 0 the final comparison would also pass for a
    // page that had jumped back to its start.
    ASSERT_GT(scrolled, 0);
    ASSERT_TRUE(row->hasFocus());

    ASSERT_TRUE(store::testing::waitFor(controller->updateTournament(
        [&](core::Tournament& stored) {
            // Changes the club in the store and not through the page, so the open profile has to
            // notice it by itself.
            for (core::TournamentPlayer& player : stored.players) {
                if (player.fideId == fideId) {
                    player.club = QStringLiteral("Szegedi SE");
                }
            }
        },
        t.id,
        false)));
    // The new club on show marks the moment the refill has happened; looking at focus and scroll
    // before that would test the old state.
    ASSERT_TRUE(settle([&] { return text(QStringLiteral("profileClub-value")) == QStringLiteral("Szegedi SE"); }));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->hasFocus());
    EXPECT_EQ(body->verticalScrollBar()->value(), scrolled);
}

// The profile's tournament progress counts points: its axis runs in whole steps from 0, never
// through values such as 0.8 that no score can take.
TEST_F(PlayersScreensTest, theProgressChartOfAProfileStepsItsAxisInWholePoints)
{
    core::Tournament t = field(12, 6);
    start({t}, shell::section::Players, QSize(1000, 700));
    shell->openSelectedTournamentPlayer(t.players[4].number);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("profileProgressChart")) != nullptr; }));
    auto* chart = find<screens::ProgressLineChart>(QStringLiteral("profileProgressChart"));
    ASSERT_NE(chart, nullptr);
    const screens::ProgressLineChartPainter painter = chart->painter();
    // The painter points to the points it draws, so the pointer is checked before use. Two or more
    // are required, so that there is a progress to draw.
    ASSERT_NE(painter.points, nullptr);
    ASSERT_GE(painter.points->size(), 2);
    EXPECT_TRUE(painter.wholeNumberScale);
    // The layout is computed for a fixed 400 by 160 area, so the labels do not depend on the size
    // the chart happens to have in the window.
    const std::optional<screens::ProgressChartLayout> layout =
        screens::layoutProgressChart(*painter.points, QSizeF(400, 160), painter.wholeNumberScale);
    ASSERT_TRUE(layout.has_value());
    for (const screens::ProgressChartLayout::GridLine& line : layout->grid) {
        // A decimal point in a label would mean a step that is not a whole number.
        EXPECT_FALSE(line.label.contains(u'.')) << line.label.toStdString();
    }
    // The grid ends with the zero line, so the axis starts from no points at all and not from the
    // entrant's lowest score.
    EXPECT_EQ(layout->grid.last().label, QStringLiteral("0"));
}

// Calls the page factory directly with two paths. Number 99 is not among the four entrants, and
// the unpublished last round closes registration, so "new" is refused as well. Both give null and
// no page.
TEST_F(PlayersScreensTest, aPlayerPageOfAnUnregisteredNumberOrAClosedRegistrationOpensNothing)
{
    core::Tournament t = field(4, 2);
    t.rounds.last().published = false;
    start({t});
    EXPECT_EQ(
        createTournamentPlayerPage(*shell, {}, QStringLiteral("/tournaments/") + t.id + QStringLiteral("/players/99")),
        nullptr);
    EXPECT_EQ(
        createTournamentPlayerPage(*shell, {}, QStringLiteral("/tournaments/") + t.id + QStringLiteral("/players/new")),
        nullptr);
}

// "Add from My players": the saved players already entered are not offered; the chosen ones are
// registered and the picker closes.
TEST_F(PlayersScreensTest, thePickerRegistersTheChosenSavedPlayersAndLeavesOutTheEnteredOnes)
{
    core::Tournament t = field(2);
    core::TournamentPlayer entered(QStringLiteral("Entered, Eve"), 3);
    // The shared directory id ties the entrant to the first saved player. Of the three saved
    // below, that one is left out and the picker offers 3 - 1 = 2.
    entered.directoryId = savedId(1);
    t.players.append(entered);
    savePlayer(savedId(1), entered);
    savePlayer(savedId(2), core::TournamentPlayer(QStringLiteral("Second, Sam"), 1));
    savePlayer(savedId(3), core::TournamentPlayer(QStringLiteral("Third, Tom"), 1));
    start({t});
    click(QStringLiteral("add-my-players"));
    auto* picker = find<SavedPlayerPickerPage>(QStringLiteral("savedPlayerPickerPage"));
    ASSERT_NE(picker, nullptr);
    auto* list = find<QListView>(QStringLiteral("savedPlayerPickerList"));
    ASSERT_EQ(list->model()->rowCount(), 2);
    // With nobody chosen there is nothing to register, so the button starts disabled.
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("savedPlayerPickerAddButton"))->isEnabled());
    clickRow(list, 0);
    // A plain second click adds to the choice and does not replace it, as the count of 2 in the
    // button confirms.
    clickRow(list, 1);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("savedPlayerPickerAddButton"))->text(),
              QStringLiteral("Add selected (2)"));
    // A filter that hides a chosen row keeps it chosen.
    setField(QStringLiteral("savedPlayerPickerSearch"), QStringLiteral("sam"));
    EXPECT_EQ(list->model()->rowCount(), 1);
    click(QStringLiteral("savedPlayerPickerAddButton"));
    // The search shows one row at this point, but both chosen players are registered: 3 entrants +
    // 2 = 5.
    ASSERT_TRUE(settle([&] { return listed().players.size() == 5; }));
    EXPECT_EQ(lastAction(), std::string("Registered directory players"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("savedPlayerPickerPage")) == nullptr; }));
}

// The library opens on the FIDE database; "My players" lists, searches and opens the saved players.
TEST_F(PlayersScreensTest, theLibraryListsSearchesAndOpensTheSavedPlayers)
{
    core::TournamentPlayer anna(QStringLiteral("Kovács, Anna"), 1);
    anna.federation = QStringLiteral("HUN");
    anna.fideId = QStringLiteral("700123");
    anna.rating = 2010;
    savePlayer(savedId(10), anna);
    savePlayer(savedId(11), core::TournamentPlayer(QStringLiteral("Berg, Bo"), 1));
    // Starts with no tournament, as the library belongs to the workspace and needs none.
    start({}, shell::section::PlayerLibrary);
    auto* screen = find<PlayerLibraryScreen>(QStringLiteral("player-library"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isFideView());
    // No hook of the FIDE screens is set in this test, so the FIDE view shows its notice of being
    // unavailable.
    EXPECT_NE(find(QStringLiteral("libraryFideUnavailable")), nullptr);
    click(QStringLiteral("libraryMinePlayersChip"));
    EXPECT_EQ(screen->model()->rowCount(), 2);
    QAbstractItemModelTester libraryModel(screen->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(text(QStringLiteral("libraryCount")), QStringLiteral("2 players"));
    // Typed without the accent and with part of the federation code: "kovacs" has to match
    // "Kovács" and "hu" the start of "HUN", so the search ignores accents and looks at more than
    // the name.
    setField(QStringLiteral("librarySearchField"), QStringLiteral("kovacs hu"));
    EXPECT_EQ(screen->model()->rowCount(), 1);
    setField(QStringLiteral("librarySearchField"), QStringLiteral("nobody"));
    EXPECT_EQ(text(QStringLiteral("libraryEmptyTitle")), QStringLiteral("No matching players"));
    // The button of the empty state clears the search, which brings both players back.
    click(QStringLiteral("libraryEmptyButton"));
    EXPECT_EQ(screen->model()->rowCount(), 2);
    // Sorted by name: "Berg, Bo" first.
    clickRow(screen->list(), 1);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("savedPlayerPage")) != nullptr; }));
    // The saved player has entered no tournament here, so the summary counts zeros and does not
    // stay empty.
    EXPECT_EQ(text(QStringLiteral("savedPlayerHistorySummary")),
              QString::fromUtf16(u"0 tournaments · 0 wins · 0 draws · 0 losses"));
    click(QStringLiteral("openFideProfileButton"));
    // The fixture collects the opened addresses in a list, so the test can check that exactly one
    // was asked for and that it contains the player's FIDE ID.
    ASSERT_EQ(openedUrls.size(), 1);
    EXPECT_TRUE(openedUrls.first().toString().contains(QStringLiteral("700123")));
}

// The library starts empty, so one saved player after the click can only be the new one. Name
// letters outside ASCII have to come back from the store unchanged, and the page closes once the
// save is done.
TEST_F(PlayersScreensTest, aNewSavedPlayerIsStoredFromTheLibraryEditor)
{
    start({}, shell::section::PlayerLibrary);
    click(QStringLiteral("newLibraryPlayerButton"));
    ASSERT_NE(find(QStringLiteral("player-edit")), nullptr);
    setField(QStringLiteral("playerNameField"), QStringLiteral("Új, Ödön"));
    click(QStringLiteral("savePlayerButton"));
    ASSERT_TRUE(settle([&] { return controller->libraryPlayers().size() == 1; }));
    EXPECT_EQ(controller->libraryPlayers().first().player().name, QStringLiteral("Új, Ödön"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("playerPage")) == nullptr; }));
}

// The FIDE search plugs in through its hook: the record it returns fills the new entrant's form.
TEST_F(PlayersScreensTest, aRecordFromTheFideSearchFillsTheNewEntrantsForm)
{
    QString asked;
    // Stands in for the search dialog: it notes the query it was given and answers at once with a
    // finished future. The reference to asked is good for the length of the test, which is as long
    // as the hook is used.
    screenOptions.fide.pickFidePlayer = [&asked](shell::ShellHost&, const QString& query) {
        asked = query;
        fide::FideLookupResult result;
        result.player.fideId = QStringLiteral("1503014");
        result.player.name = QStringLiteral("Carlsen, Magnus");
        result.player.federation = QStringLiteral("NOR");
        result.player.title = QStringLiteral("GM");
        result.player.standardRating = 2830;
        return QtFuture::makeReadyFuture(std::optional<fide::FideLookupResult>(result));
    };
    start({field(2)});
    // The button missing from the roster without this hook is offered now that it is set.
    EXPECT_NE(find(QStringLiteral("rosterAddFromFideButton")), nullptr);
    click(QStringLiteral("rosterAddPlayerButton"));
    setField(QStringLiteral("playerNameField"), QStringLiteral("Carlsen"));
    click(QStringLiteral("findFidePlayerButton"));
    ASSERT_TRUE(settle([&] {
        // The field is looked up at each poll and checked for null, so the wait does not rely on
        // the form keeping the same widget while it is filled.
        auto* name = find<QLineEdit>(QStringLiteral("playerNameField"));
        return name && name->text() == QStringLiteral("Carlsen, Magnus");
    }));
    // What was typed into the name field became the query, before the record's full name replaced
    // it.
    EXPECT_EQ(asked, QStringLiteral("Carlsen"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("playerFideIdField"))->text(), QStringLiteral("1503014"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("playerStandardRatingField"))->text(), QStringLiteral("2830"));
    // The record has so far filled the form only; the entrant comes into being with this save. The
    // federation and title checked afterwards were never typed, so they must have come from the
    // record.
    click(QStringLiteral("savePlayerButton"));
    ASSERT_TRUE(settle([&] { return byFideId(QStringLiteral("1503014")) != nullptr; }));
    EXPECT_EQ(byFideId(QStringLiteral("1503014"))->federation, QStringLiteral("NOR"));
    EXPECT_EQ(byFideId(QStringLiteral("1503014"))->title, QStringLiteral("GM"));
}

// Opened in light at 100 % and switched to dark at 150 % while shown, and switched back, the
// Players section and the player library show every title, label, icon and breakpoint as when
// opened in that theme.
TEST_F(PlayersScreensTest, theRosterAndTheLibraryFollowASwitchOfThemeAndTextSizeWhileShown)
{
    const screens::testing::StandardLookAtEnd reset;
    core::TournamentPlayer anna(QStringLiteral("Kovács, Anna"), 1);
    anna.federation = QStringLiteral("HUN");
    anna.title = QStringLiteral("WFM");
    anna.rating = 2010;
    savePlayer(savedId(10), anna);
    // Sets the text scale first, so the theme applied next is built with it, then lets the event
    // loop run so that widgets on show can restyle before they are read.
    const auto use = [](theme::Brightness brightness, qreal scale) {
        theme::DisplaySettings::instance().setOverrides(scale, std::nullopt);
        theme::applyTheme(*qApp, theme::buildWorkspaceTheme(brightness));
        QTest::qWait(30);
    };
    const auto looks = [this](const QString& root) {
        QWidget* section = find(root);
        // A section that is not found gives an empty set of looks, which the assertion on
        // freshLight turns into a failure.
        return section ? screens::testing::themeLooks(section) : screens::testing::ThemeLooks{};
    };
    struct Case
    {
        int section;
        QString root;
        QSize size;
        // What opens the view once the section shows.
        std::function<void()> show;
    };
    const auto profile = [this] {
        shell->openSelectedTournamentPlayer(3);
        ASSERT_TRUE(settle([&] { return find(QStringLiteral("player-profile")) != nullptr; }));
    };
    const auto myPlayers = [this] { click(QStringLiteral("libraryMinePlayersChip")); };
    // Each view is tried at a wide and a narrow width, because the layout depends on the space.
    // The narrow library case also switches to the saved players, so their list is covered too.
    const Case cases[] = {
        {shell::section::Players, QStringLiteral("players"), QSize(1280, 800), {}},
        {shell::section::Players, QStringLiteral("players"), QSize(430, 800), {}},
        {shell::section::Players, QStringLiteral("player-profile"), QSize(1280, 800), profile},
        {shell::section::Players, QStringLiteral("player-profile"), QSize(430, 800), profile},
        {shell::section::PlayerLibrary, QStringLiteral("player-library"), QSize(1280, 800), {}},
        {shell::section::PlayerLibrary, QStringLiteral("player-library"), QSize(430, 800), myPlayers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root.toStdString() + " at " + std::to_string(c.size.width()));
        // Closes the old window and builds a new one under the theme in force. Its looks are
        // therefore those of a fresh start and can serve as the reference for a window that was
        // switched.
        const auto open = [&] {
            closeWindow();
            start({field(12, 2)}, c.section, c.size);
            if (c.show) {
                c.show();
            }
            QTest::qWait(30);
        };
        // Two windows give four sets of looks. The first opens in light and is switched to dark,
        // the second opens in dark and is switched to light. The order matters: a switched set
        // must be read before open replaces its window.
        use(theme::Brightness::light, 1.0);
        open();
        const screens::testing::ThemeLooks freshLight = looks(c.root);
        ASSERT_FALSE(freshLight.isEmpty());
        use(theme::Brightness::dark, 1.5);
        const screens::testing::ThemeLooks switchedDark = looks(c.root);
        open();
        const screens::testing::ThemeLooks freshDark = looks(c.root);
        use(theme::Brightness::light, 1.0);
        const screens::testing::ThemeLooks switchedLight = looks(c.root);
        // If light and dark looked the same, the comparisons below would pass without showing that
        // anything followed the switch.
        EXPECT_NE(freshLight, freshDark);
        // Pairs the looks of a window opened in a theme with those of one switched to it, by
        // pointer so that the maps are not copied.
        for (const auto& [fresh, switched, mode] :
             {std::tuple{&freshDark, &switchedDark, "dark"}, std::tuple{&freshLight, &switchedLight, "light"}}) {
            // Compares what a fresh window shows. An entry the switched window lacks reads "<not
            // shown>" and so fails with its name.
            for (auto it = fresh->cbegin(); it != fresh->cend(); ++it) {
                EXPECT_EQ(switched->value(it.key(), QStringLiteral("<not shown>")).toStdString(), it.value().toStdString())
                    << "switched to " << mode << ": " << it.key().toStdString();
            }
            // The other direction finds leftovers: something still on show after the switch that a
            // fresh window in the same theme would not have.
            for (auto it = switched->cbegin(); it != switched->cend(); ++it) {
                EXPECT_TRUE(fresh->contains(it.key())) << "switched to " << mode << ", shown only then: " << it.key().toStdString();
            }
        }
    }
}

} // namespace
} // namespace bv::players
