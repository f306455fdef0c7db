// The series screens in the workspace shell, over a real controller and database.
#include "screens/series/series_screens.h"

#include "core/directory_player.h"
#include "core/testing/tournament_fixtures.h"
#include "core/uuid.h"
#include "platform/fake/fake_file_dialogs.h"
#include "screens/players/players_screens.h"
#include "screens/players/saved_player_picker_page.h"
#include "screens/series/series_dashboard_page.h"
#include "screens/series/series_editor_page.h"
#include "screens/series/series_row_list.h"
#include "screens/series/series_widgets.h"
#include "screens/tournaments/tournament_setup_screens.h"
#include "series/series_actions.h"
#include "shell/testing/shell_window_fixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPromise>
#include <QPushButton>

namespace bv::series {
namespace {

using store::testing::outcome;

// A stage that counts as completed: the fixture's tournament is marked finished by hand, and its
// start and end fall on the same day. The seed varies the generated tournament between stages.
core::Tournament finishedStage(std::uint32_t seed, const QString& name, const QString& date)
{
    core::Tournament t = core::fixtures::makeTournament(6, 3, seed);
    t.name = name;
    t.finished = true;
    t.startDate = date;
    t.endDate = date;
    return t;
}

// A stage in play: it has 2 rounds out of 5 planned and is never marked finished. The dashboard
// therefore treats it as the current stage, and it keeps the series from being completed.
core::Tournament runningStage(std::uint32_t seed, const QString& name, const QString& date)
{
    core::fixtures::FixtureOptions options;
    options.players = 6;
    options.rounds = 2;
    options.plannedRounds = 5;
    options.seed = seed;
    core::Tournament t = core::fixtures::makeTournament(options);
    t.name = name;
    t.startDate = date;
    t.endDate = date;
    return t;
}

// A stage that has not begun: only a name and dates, with no players or rounds. An empty date
// makes an undated stage, which the dashboard sorts behind the dated ones.
core::Tournament plannedStage(const QString& name, const QString& date)
{
    core::Tournament t(name);
    t.startDate = date;
    t.endDate = date;
    return t;
}

// Drives the screens in a real window. Tests write their tournaments and series to m_repository
// first and call start() afterwards, because the controller shows what it read when it loaded. A
// later write straight to the repository stays unseen until loadState() runs again. Most changes
// run through the controller's queue, so tests wait with settle() for the result instead of
// checking right after a click.
class SeriesScreensTest : public shell::testing::ShellWindowFixture
{
protected:
    // The window closes here, in the derived destructor, while the members below still exist. The
    // installed screens hold a pointer to dialogs, so closing later would leave them with a
    // destroyed object.
    ~SeriesScreensTest() override { closeWindow(); }

    void installWindowScreens(shell::ShellScreens& screens) override
    {
        // The players screens are needed as well as the series ones, because adding shared
        // entrants opens the saved player picker.
        screens::installTournamentSetupScreens(screens);
        players::installPlayersScreens(screens);
        SeriesScreensOptions options;
        // The shared pointer gets a deleter that does nothing, since dialogs is a member of the
        // fixture and must not be deleted when the last screen lets go of it. Each call hands out
        // the same fake, so answers queued by a test reach whichever page asks.
        options.dialogs = [this](QWidget*) {
            return std::shared_ptr<platform::FileDialogs>(&dialogs, [](platform::FileDialogs*) {});
        };
        installSeriesScreens(screens, std::move(options));
    }

    void afterLoad(store::WorkspaceController& workspace, const QList<core::Tournament>&) override
    {
        // Every test begins at the series list, as no test selects the section itself before its
        // first step.
        workspace.setSection(shell::section::Series);
    }

    // The Grand Prix of a finished, a running and a planned stage, with a free tournament beside it.
    QString storeGrandPrix()
    {
        // The dates run in stage order, so the expected calendar order is the order of this list.
        // Club Blitz has no date and stays outside the series, to be offered by the link picker.
        QList<core::Tournament> stages{finishedStage(11, QStringLiteral("Winter Open"), QStringLiteral("2025-01-18")),
                                       runningStage(12, QStringLiteral("Spring Rapid"), QStringLiteral("2025-04-05")),
                                       plannedStage(QStringLiteral("Summer Classic"), QStringLiteral("2025-07-12")),
                                       plannedStage(QStringLiteral("Club Blitz"), QString())};
        m_repository.saveTournaments(stages);
        core::Series series = core::createSeries(QStringLiteral("Grand Prix"));
        series.tournamentIds = {stages[0].id, stages[1].id, stages[2].id};
        // Five planned against three linked stages gives the dashboard two different numbers:
        // progress counts against 5, and 5 - 3 = 2 stages remain to be scheduled.
        series.plannedEvents = 5;
        saveSeriesAndStages(m_repository, series);
        // Tests refer to the stages by these ids: stageIds[0] is finished, stageIds[1] running and
        // stageIds[2] planned, while freeId is the unlinked one.
        freeId = stages[3].id;
        stageIds = {stages[0].id, stages[1].id, stages[2].id};
        return series.id;
    }

    // The default size is wide enough for the dashboard to put its cards side by side, which one
    // test checks. A smaller default would break that test.
    void start(QSize size = QSize(1280, 900)) { ASSERT_NO_FATAL_FAILURE(openWindow({}, size)); }

    // Null when the page is not there, which the tests use as the sign that the dashboard has
    // closed.
    SeriesDashboardPage* dashboard() const { return find<SeriesDashboardPage>(QStringLiteral("series-dashboard")); }

    void openDashboard(const QString& id)
    {
        // Through the route the screens installed, so the page has the test's file dialogs.
        shell->pushRoute(QStringLiteral("/series/") + id);
        // The route may show its page later, so this waits for the page and then lets the event
        // loop run a moment longer before the test clicks in it.
        ASSERT_TRUE(settle([&] { return dashboard() != nullptr; }));
        QTest::qWait(10);
    }

    SeriesRowList* list(const QString& name) const { return find<SeriesRowList>(name); }

    // The row titles from top to bottom. A missing list gives an empty result just as a list
    // without rows does, so a test that cares about the difference has to check list() too.
    QStringList titles(const QString& name) const
    {
        QStringList texts;
        if (SeriesRowList* rows = list(name)) {
            for (const SeriesRow& row : rows->rowModel()->rows()) {
                texts.append(row.title);
            }
        }
        return texts;
    }

    QString text(const QString& name) const
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }

    // False for a missing widget as well as for a disabled one. Where a test must tell them apart,
    // it looks for the widget with find() first.
    bool enabled(const QString& name) const
    {
        auto* widget = find(name);
        return widget != nullptr && widget->isEnabled();
    }

    // Looks the series up afresh at each call, so a condition inside settle() sees the latest
    // state. It gives null for an id that is not listed; callers that dereference the result at
    // once rely on the series still being there.
    const core::Series* listedSeries(const QString& id) const
    {
        for (const core::Series& s : controller->series()) {
            if (s.id == id) {
                return &s;
            }
        }
        return nullptr;
    }

    // Clears the old text and then sends real key events, so the field goes through its input
    // handling as it would for a user. A missing field ends only this helper, with its name in the
    // failure message.
    void typeInto(const QString& name, const QString& value)
    {
        auto* edit = find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->clear();
        QTest::keyClicks(edit, value);
    }

    // Shared with the pages through the factory in installWindowScreens(), so it has to outlive
    // the window.
    platform::FakeFileDialogs dialogs;
    // Empty until storeGrandPrix() has run.
    QString freeId;
    QStringList stageIds;
};

// Follows a new series all the way round: from the empty list to the editor, on to the dashboard
// that opens after saving, and back to the list, which now has one row.
TEST_F(SeriesScreensTest, aNewSeriesIsSavedFromTheEditorAndOpensItsDashboard)
{
    start();
    EXPECT_NE(find(QStringLiteral("series-list-empty")), nullptr) << "\"No series yet\"";
    click(QStringLiteral("series-new"));
    auto* editor = find<SeriesEditorPage>(QStringLiteral("series-editor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->header()->title(), QStringLiteral("New series"));
    EXPECT_EQ(find(QStringLiteral("Points by place · 1st, 2nd, 3rd…")), nullptr) << "tournament points by default";

    // The spaces around the name check that the editor trims it: the saved name below is "Spring
    // Cup".
    typeInto(QStringLiteral("Series name"), QStringLiteral("  Spring Cup  "));
    click(QStringLiteral("series-save"));
    // The dashboard appears only after the series is stored, so waiting for it also waits for the
    // save.
    ASSERT_TRUE(settle([&] { return dashboard() != nullptr; }));
    ASSERT_EQ(controller->series().size(), 1);
    const core::Series& saved = controller->series()[0];
    EXPECT_EQ(saved.name, QStringLiteral("Spring Cup"));
    // The default points are stored even though the points field was never shown, so switching to
    // points by place later starts from a usable list.
    EXPECT_EQ(saved.placementPoints, (QList<double>{10, 8, 6, 5, 4, 3, 2, 1}));
    EXPECT_TRUE(saved.scoringConfirmed);
    EXPECT_EQ(dashboard()->header()->title(), QStringLiteral("Spring Cup"));
    // With no planned and no linked stages the total is 0, and the text still has to read
    // sensibly.
    EXPECT_EQ(text(QStringLiteral("series-progress-count")), QStringLiteral("0 of 0 stages completed"));
    EXPECT_NE(find(QStringLiteral("series-no-stages")), nullptr);

    shell->closePage(dashboard());
    ASSERT_TRUE(settle([&] { return list(QStringLiteral("series-list")) != nullptr; }));
    // value(0) returns an empty row when the list has none, so a missing series shows up as a
    // wrong title and not as an index out of range.
    const SeriesRow row = list(QStringLiteral("series-list"))->rowModel()->rows().value(0);
    EXPECT_EQ(row.title, QStringLiteral("Spring Cup"));
    EXPECT_EQ(row.subtitle, QStringLiteral("0 stages · 0 entrants"));
    EXPECT_EQ(row.badge, QStringLiteral("Open"));
    EXPECT_EQ(find(QStringLiteral("series-list-empty")), nullptr);
}

// Runs the editor through one wrong value after another, then checks that a hidden field neither
// blocks the save nor reaches the stored series.
TEST_F(SeriesScreensTest, theEditorStopsAtTheFirstWrongFieldAndKeepsTheStoredPointsBehindTheOtherScoring)
{
    core::Series league = core::createSeries(QStringLiteral("League"));
    // Points by place must be the scoring here, because the editor shows the points field only for
    // it.
    league.scoring = core::SeriesScoring::placement;
    league.placementPoints = {10, 7.5, 5};
    saveSeriesAndStages(m_repository, league);
    start();
    // Opened directly with default options instead of the fixture's dialogs. Nothing in this test
    // exports, so no file dialog is ever asked for.
    showSeriesEditorPage(*shell, controller->series()[0], std::make_shared<const SeriesScreensOptions>());
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("series-editor")) != nullptr; }));
    auto* editor = find<SeriesEditorPage>(QStringLiteral("series-editor"));
    EXPECT_EQ(editor->header()->title(), QStringLiteral("Edit series"));
    const QString points = QStringLiteral("Points by place · 1st, 2nd, 3rd…");
    ASSERT_NE(find<QLineEdit>(points), nullptr);
    // Fractions survive the trip from number to text: 7.5 stays 7.5 and whole numbers get no
    // decimals.
    EXPECT_EQ(find<QLineEdit>(points)->text(), QStringLiteral("10, 7.5, 5"));

    struct Case
    {
        QString field;
        QString typed;
        QString message;
    };
    // Each case breaks one rule: a name of spaces counts as empty, 12 after 10 rises, ",," leaves
    // an entry blank, and 1000 is one past the highest allowed count.
    const Case cases[] = {
        {QStringLiteral("Series name"), QStringLiteral("   "), QStringLiteral("Required")},
        {points, QStringLiteral("10, 12"), QStringLiteral("Keep points in descending order.")},
        {points, QStringLiteral("10,,8"), QStringLiteral("Enter up to 100 points, separated by commas.")},
        {QStringLiteral("Planned stages · 0 = unspecified"),
         QStringLiteral("1000"),
         QStringLiteral("Enter a whole number from 0 to 999.")},
    };
    // The whole series as text, taken before the first attempt. Comparing it after each refused
    // save catches a change in any field that is written out, not only in the one being typed.
    const QByteArray stored = QByteArray::fromStdString(controller->series()[0].toJson().dump());
    // Every round has to start from a valid form. A name left blank by the first case, for
    // example, would take the focus in the points cases, since the editor stops at the first wrong
    // field.
    for (const Case& c : cases) {
        typeInto(c.field, c.typed);
        click(QStringLiteral("series-save"));
        auto* field = find<QLineEdit>(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->hasFocus()) << c.field.toStdString() << ": the first wrong field takes the focus";
        // The message belongs to the field's own container, so searching only there proves that it
        // appears beside the right field.
        auto* labelled = field->parentWidget();
        bool shown = false;
        for (QLabel* label : labelled->findChildren<QLabel*>()) {
            // Visibility counts too, because a label may hold the text while it is hidden.
            shown = shown || (label->isVisible() && label->text() == c.message);
        }
        EXPECT_TRUE(shown) << c.field.toStdString() << " shows " << c.message.toStdString();
        EXPECT_EQ(QByteArray::fromStdString(controller->series()[0].toJson().dump()), stored);
        // Put right again for the next case.
        typeInto(c.field,
                 c.field == points                          ? QStringLiteral("10, 7.5, 5")
                 : c.field == QStringLiteral("Series name") ? QStringLiteral("League")
                                                            : QStringLiteral("0"));
    }

    // A half-typed list behind "Tournament points" neither blocks the save nor replaces the points.
    typeInto(points, QStringLiteral("9, 12"));
    auto* scoring = find<QComboBox>(QStringLiteral("Scoring"));
    ASSERT_NE(scoring, nullptr);
    // Index 0 is "Tournament points", as the saved scoring confirms below. Choosing it takes the
    // points field away while the text "9, 12" is still invalid.
    scoring->setCurrentIndex(0);
    EXPECT_EQ(find(points), nullptr);
    click(QStringLiteral("series-save"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("series-editor")) == nullptr; }));
    EXPECT_EQ(controller->series()[0].scoring, core::SeriesScoring::gamePoints);
    // The points are those loaded with the series, not 9 and 12, so switching the scoring back
    // later brings the old list up again.
    EXPECT_EQ(controller->series()[0].placementPoints, (QList<double>{10, 7.5, 5}));
    EXPECT_EQ(dashboard(), nullptr) << "saving an existing series only closes the editor";
}

// Checks the dashboard's figures for a mixed series, then links the free tournament and unlinks it
// again, which leaves the series with its three stages.
TEST_F(SeriesScreensTest, theDashboardOfAFinishedARunningAndAPlannedStageLinksAndUnlinksStages)
{
    const QString id = storeGrandPrix();
    start();
    openDashboard(id);
    EXPECT_EQ(dashboard()->header()->title(), QStringLiteral("Grand Prix"));
    // The total is the 5 planned stages and not the 3 linked ones; only Winter Open is finished.
    EXPECT_EQ(text(QStringLiteral("series-progress-count")), QStringLiteral("1 of 5 stages completed"));
    EXPECT_EQ(find<SeriesBadge>(QStringLiteral("series-progress-badge"))->label(), QStringLiteral("In progress"));
    EXPECT_EQ(text(QStringLiteral("series-current-caption")), QStringLiteral("Now playing"));
    EXPECT_EQ(titles(QStringLiteral("series-stages")), (QStringList{"Winter Open", "Spring Rapid", "Summer Classic"}));
    EXPECT_EQ(text(QStringLiteral("series-calendar-count")), QStringLiteral("3 linked · 5 planned"));
    EXPECT_EQ(text(QStringLiteral("series-schedule-notice-title")), QStringLiteral("2 stages still to schedule"));
    // Both stages that have players come from six-player fixtures, and the standings hold six rows
    // in all, not twelve.
    EXPECT_EQ(list(QStringLiteral("series-standings"))->rowModel()->rowCount(), 6);
    // The running and the planned stage both stand in the way of completing, and the hint explains
    // the disabled button.
    EXPECT_FALSE(enabled(QStringLiteral("series-complete")));
    EXPECT_NE(find(QStringLiteral("series-complete-hint")), nullptr);
    EXPECT_TRUE(dashboard()->cardsSideBySide());
    // Watches the stage model while rows are added and removed below. In fatal mode a wrong change
    // signal stops the run at the spot where it happens.
    QAbstractItemModelTester stages(list(QStringLiteral("series-stages"))->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Link the free tournament from the picker: it becomes the fourth stage and the picker closes.
    click(QStringLiteral("series-link-toggle"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("series-link-toggle"))->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(titles(QStringLiteral("series-link-choices")), QStringList{QStringLiteral("Club Blitz")});
    list(QStringLiteral("series-link-choices"))->tapRow(0);
    // Two waits are needed: the controller can list the fourth stage before the page has finished
    // its action, and the picker's state is only checked once the page is no longer busy.
    ASSERT_TRUE(settle([&] { return listedSeries(id)->tournamentIds.size() == 4; }));
    ASSERT_TRUE(settle([&] { return !dashboard()->state().busy; }));
    EXPECT_FALSE(dashboard()->state().linkPickerOpen);
    EXPECT_EQ(find(QStringLiteral("series-link-choices")), nullptr);
    EXPECT_EQ(titles(QStringLiteral("series-stages")).last(), QStringLiteral("Club Blitz"))
        << "an undated stage comes last";

    // Unlink it again through its stage menu.
    SeriesRowList* rows = list(QStringLiteral("series-stages"));
    // The row is looked up by tournament id, so the step does not depend on where the undated
    // stage is sorted.
    rows->triggerAction(rows->rowModel()->rowOf(freeId));
    QMenu* menu = nullptr;
    // The menu is kept from inside the condition, so the pointer used below is the one that ended
    // the wait.
    ASSERT_TRUE(settle([&] { return (menu = find<QMenu>(QStringLiteral("series-stage-menu"))) != nullptr; }));
    QAction* unlink = menu->findChild<QAction*>(QStringLiteral("unlink"));
    ASSERT_NE(unlink, nullptr);
    EXPECT_EQ(unlink->text(), QStringLiteral("Unlink stage"));
    unlink->trigger();
    // Triggering an action from code does not close its menu as a click would, so the menu is
    // closed by hand.
    menu->close();
    ASSERT_TRUE(settle([&] { return listedSeries(id)->tournamentIds.size() == 3; }));
    EXPECT_NE(controller->listedTournament(freeId), nullptr) << "the tournament itself stays";
}

// Blocks the controller's queue to look at the page in the middle of an action, then makes an
// action fail by removing the series underneath the page.
TEST_F(SeriesScreensTest, whileAnActionRunsTheChangesWaitAndAFailureIsShownAboveTheCards)
{
    const QString id = storeGrandPrix();
    start();
    openDashboard(id);
    click(QStringLiteral("series-link-toggle"));
    // Hold the queue: the link waits behind a running step.
    QPromise<void> hold;
    // Started but not finished, so its future stays open and the queue cannot go past this step
    // until hold.finish().
    hold.start();
    controller->queueStep([&] { return hold.future(); });
    list(QStringLiteral("series-link-choices"))->tapRow(0);
    // Checked without waiting: the page must be busy as soon as the row is tapped, even though its
    // step has not begun.
    ASSERT_TRUE(dashboard()->state().busy);
    for (const char* name :
         {"series-edit", "series-delete", "series-new-stage", "series-link-toggle", "series-add-entrants"}) {
        EXPECT_FALSE(enabled(QString::fromLatin1(name))) << name;
    }
    // Only the row's menu button is blocked. Opening a stage changes nothing in the series, so the
    // row itself can still be tapped.
    EXPECT_FALSE(list(QStringLiteral("series-stages"))->rowModel()->rows()[0].actionEnabled);
    EXPECT_TRUE(enabled(QStringLiteral("series-details-toggle"))) << "what opens or folds stays available";
    EXPECT_TRUE(list(QStringLiteral("series-stages"))->rowModel()->rows()[0].tappable);
    // Releases the queue; the waiting link now runs and the page becomes available again.
    hold.finish();
    ASSERT_TRUE(settle([&] { return !dashboard()->state().busy; }));
    EXPECT_TRUE(enabled(QStringLiteral("series-edit")));

    // The series is deleted behind the page's back: the next change is refused and says why.
    m_repository.runSeriesDeletion(id);
    // The page still shows the stages, because the controller has not reloaded since the deletion.
    // That is what lets the test ask for a change to a series that no longer exists.
    list(QStringLiteral("series-stages"))->triggerAction(0);
    QMenu* menu = nullptr;
    ASSERT_TRUE(settle([&] { return (menu = find<QMenu>(QStringLiteral("series-stage-menu"))) != nullptr; }));
    menu->findChild<QAction*>(QStringLiteral("unlink"))->trigger();
    menu->close();
    // Waits for the error as well as the end of the action, so the optional is known to hold a
    // text when it is read next.
    ASSERT_TRUE(settle([&] { return !dashboard()->state().busy && dashboard()->state().errorText.has_value(); }));
    EXPECT_EQ(*dashboard()->state().errorText, QStringLiteral("This series has been deleted."));
    EXPECT_NE(find(QStringLiteral("series-error")), nullptr);

    // Once the workspace reloads, the page says the series is gone and offers nothing else.
    ASSERT_EQ(outcome(controller->loadState()), QStringLiteral("<ok>"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("series-deleted")) != nullptr; }));
    // The name went with the series, so the header falls back to a general title.
    EXPECT_EQ(dashboard()->header()->title(), QStringLiteral("Series"));
    EXPECT_EQ(find(QStringLiteral("series-progress-card")), nullptr);
    EXPECT_EQ(find(QStringLiteral("series-delete")), nullptr);
}

// Goes through the confirmation page and checks what is left: the series section, a message, and
// every tournament.
TEST_F(SeriesScreensTest, deletingTheSeriesShowsTheSectionAndSaysSo)
{
    const QString id = storeGrandPrix();
    start();
    openDashboard(id);
    click(QStringLiteral("series-delete"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("delete-confirmation-page")) != nullptr; }));
    QTest::qWait(20); // the new page's layout
    EXPECT_EQ(text(QStringLiteral("delete-item")), QStringLiteral("Grand Prix"));
    EXPECT_FALSE(enabled(QStringLiteral("delete-confirm"))) << "the acknowledgement comes first";
    // The box takes clicks on its indicator and label, at its start.
    auto* box = find<QCheckBox>(QStringLiteral("delete-acknowledge"));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_TRUE(enabled(QStringLiteral("delete-confirm")));
    click(QStringLiteral("delete-confirm"));
    // The page closes only after the deletion has gone through, so the checks below need no
    // further wait.
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("delete-confirmation-page")) == nullptr; }));
    EXPECT_EQ(controller->section(), shell::section::Series);
    EXPECT_EQ(dashboard(), nullptr) << "the section closes the pages above it";
    EXPECT_EQ(text(QStringLiteral("workspaceSnackbarText")), QStringLiteral("Series deleted."));
    EXPECT_TRUE(controller->series().isEmpty());
    // The three stages and the free tournament: deleting a series removes the grouping and not its
    // tournaments.
    EXPECT_EQ(controller->tournaments().size(), 4) << "its tournaments are kept";
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("series-list-empty")) != nullptr; }));
}

// Two ways to the same place: the card of the current stage by mouse, and a row of the stage list
// by keys.
TEST_F(SeriesScreensTest, aStageOpensItsOverviewByPointerAndByKeyboard)
{
    const QString id = storeGrandPrix();
    start();
    openDashboard(id);
    click(QStringLiteral("series-current-stage"));
    ASSERT_TRUE(settle([&] { return dashboard() == nullptr; }));
    // The current stage is the running Spring Rapid, not the first or the latest one.
    EXPECT_EQ(controller->selectedTournamentId(), stageIds[1]);
    EXPECT_EQ(controller->section(), shell::section::Overview);

    // Opening a stage closed the dashboard, so the second half has to return to the section and
    // open it again.
    controller->setSection(shell::section::Series);
    openDashboard(id);
    SeriesRowList* rows = list(QStringLiteral("series-stages"));
    rows->setFocus();
    // Home makes the start certain whatever row was current; two steps down from row 0 reach row
    // 2, Summer Classic, and Return opens it.
    QTest::keyClick(rows, Qt::Key_Home);
    QTest::keyClick(rows, Qt::Key_Down);
    QTest::keyClick(rows, Qt::Key_Down);
    QTest::keyClick(rows, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return dashboard() == nullptr; }));
    EXPECT_EQ(controller->selectedTournamentId(), stageIds[2]);
}

// Completing needs every stage finished; the completed series reads so, hides its editor and reopens
// whatever its stages.
TEST_F(SeriesScreensTest, aSeriesOfFinishedStagesIsCompletedAndReopenedFromItsDashboard)
{
    // One finished stage and no planned number, so nothing is left open and the button is enabled
    // from the start.
    QList<core::Tournament> stages{finishedStage(21, QStringLiteral("Autumn Open"), QStringLiteral("2025-10-04"))};
    m_repository.saveTournaments(stages);
    core::Series series = core::createSeries(QStringLiteral("Autumn Cup"));
    series.tournamentIds = {stages[0].id};
    saveSeriesAndStages(m_repository, series);
    start();
    openDashboard(series.id);
    // One button serves both directions. The test keeps this pointer through both changes, so the
    // page must relabel the button rather than replace it.
    auto* complete = find<QPushButton>(QStringLiteral("series-complete"));
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->text(), QStringLiteral("Complete series"));
    ASSERT_TRUE(complete->isEnabled());
    EXPECT_EQ(find(QStringLiteral("series-complete-hint")), nullptr);

    click(QStringLiteral("series-complete"));
    ASSERT_TRUE(settle([&] { return listedSeries(series.id)->finished; }));
    // The stored flag can change before the page has settled, so the texts are read only after the
    // action has ended.
    ASSERT_TRUE(settle([&] { return !dashboard()->state().busy; }));
    EXPECT_FALSE(dashboard()->state().errorText.has_value());
    EXPECT_EQ(dashboard()->header()->subtitleLabel()->text(), QStringLiteral("Completed series"));
    EXPECT_EQ(complete->text(), QStringLiteral("Reopen series"));
    EXPECT_EQ(find(QStringLiteral("series-edit")), nullptr);
    EXPECT_NE(find(QStringLiteral("series-delete")), nullptr) << "a completed series can still be deleted";

    // The same button now reopens the series.
    click(QStringLiteral("series-complete"));
    ASSERT_TRUE(settle([&] { return !listedSeries(series.id)->finished; }));
    ASSERT_TRUE(settle([&] { return !dashboard()->state().busy; }));
    EXPECT_EQ(dashboard()->header()->subtitleLabel()->text(), QStringLiteral("Tournament series"));
    EXPECT_EQ(complete->text(), QStringLiteral("Complete series"));
    EXPECT_NE(find(QStringLiteral("series-edit")), nullptr);
}

// By keyboard alone: the toggle keeps the focus while the picker opens, Tab reaches the offered
// tournament and Return links it.
TEST_F(SeriesScreensTest, aTournamentIsLinkedByKeyboardAlone)
{
    const QString id = storeGrandPrix();
    start();
    openDashboard(id);
    auto* toggle = find<QPushButton>(QStringLiteral("series-link-toggle"));
    ASSERT_NE(toggle, nullptr);
    // Focus is set as if by Tab, as it would arrive for someone using only the keyboard.
    toggle->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(settle([&] { return toggle->hasFocus(); }));
    QTest::keyClick(toggle, Qt::Key_Space);
    ASSERT_TRUE(settle([&] { return list(QStringLiteral("series-link-choices")) != nullptr; }));
    EXPECT_TRUE(toggle->hasFocus()) << "focus went to "
                                    << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                    : QStringLiteral("nothing"))
                                           .toStdString();
    SeriesRowList* choices = list(QStringLiteral("series-link-choices"));
    // At most six Tabs, so a broken tab order fails at the assertion below instead of looping for
    // ever. Each key goes to whatever has the focus at that moment.
    for (int i = 0; i < 6 && !choices->hasFocus(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_TRUE(choices->hasFocus());
    // Home selects the first offered row, so Return has a current row to act on.
    QTest::keyClick(choices, Qt::Key_Home);
    QTest::keyClick(choices, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return listedSeries(id)->tournamentIds.size() == 4; }));
    ASSERT_TRUE(settle([&] { return !dashboard()->state().busy; }));
    // A newly linked tournament goes to the end of the stored ids.
    EXPECT_EQ(listedSeries(id)->tournamentIds.last(), freeId);
}

// Exports through the fake save dialog, and checks both the name it proposes and the file that
// gets written.
TEST_F(SeriesScreensTest, theStandingsAreExportedUnderTheSeriesName)
{
    const QString id = storeGrandPrix();
    start();
    openDashboard(id);
    const QString path = m_dir.filePath(QStringLiteral("gp.csv"));
    // The answer has to be queued before the click, because the page asks for a path as part of
    // the export.
    dialogs.queueSaveAnswer(path);
    click(QStringLiteral("series-export-standings"));
    // The file can exist before the export is over, so the wait covers both.
    ASSERT_TRUE(settle([&] { return QFile::exists(path) && !dashboard()->state().busy; }));
    ASSERT_EQ(dialogs.saveRequests().size(), 1);
    // The proposal comes from the series name, while the file goes to the chosen gp.csv.
    EXPECT_EQ(dialogs.saveRequests()[0].proposedName, QStringLiteral("Grand Prix-standings.csv"));
    EXPECT_FALSE(dashboard()->state().errorText.has_value());
}

// A player saved in the library is added to the series and must also turn up in the stage that has
// not started.
TEST_F(SeriesScreensTest, sharedEntrantsArePickedFromTheLibraryAndJoinTheOpenStages)
{
    const QString id = storeGrandPrix();
    // The id links three places: the library entry, the series' playerIds, and the directoryId of
    // the player entered in a stage.
    const QString guest = core::newUuidV4();
    m_repository.saveDirectoryPlayer(guest, core::TournamentPlayer(QStringLiteral("Zsófia Guest"), 1));
    start();
    openDashboard(id);
    click(QStringLiteral("series-add-entrants"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("savedPlayerPickerPage")) != nullptr; }));
    auto* picker = find<players::SavedPlayerPickerPage>(QStringLiteral("savedPlayerPickerPage"));
    EXPECT_EQ(picker->header()->title(), QStringLiteral("Add series entrants"));
    // Chosen by id, so the test does not depend on the order of the picker's rows.
    picker->setChosen(guest, true);
    click(QStringLiteral("savedPlayerPickerAddButton"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("savedPlayerPickerPage")) == nullptr; }));
    EXPECT_TRUE(listedSeries(id)->playerIds.contains(guest));
    // Summer Classic was stored without any players, so the guest can only have come from the
    // series.
    const core::Tournament* planned = controller->listedTournament(stageIds[2]);
    ASSERT_NE(planned, nullptr);
    EXPECT_TRUE(std::any_of(planned->players.cbegin(), planned->players.cend(), [&](const core::TournamentPlayer& p) {
        return p.directoryId == guest;
    })) << "the unstarted stage takes the shared entrant";
    ASSERT_TRUE(settle([&] { return dashboard() != nullptr; }));
    // The entrants stay folded until this toggle is clicked, so the list is read only after that.
    auto* expander = find<QAbstractButton>(QStringLiteral("series-entrants-list-toggle"));
    ASSERT_NE(expander, nullptr);
    click(expander);
    EXPECT_TRUE(titles(QStringLiteral("series-entrants")).contains(QStringLiteral("Zsófia Guest")));
}

// Replaces the rows with longer, shorter and empty lists while the model tester checks every
// signal on the way.
TEST(SeriesRowModel, keepsItsRowsSoundWhileTheyChange)
{
    SeriesRowModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Keys are the row numbers and repeat from call to call, while the suffix changes the titles.
    // The model thus meets known rows with new contents as well as rows that come and go.
    const auto rows = [](int count, const QString& suffix) {
        QList<SeriesRow> list;
        for (int i = 0; i < count; ++i) {
            SeriesRow row;
            row.key = QString::number(i);
            row.title = QStringLiteral("Row %1%2").arg(i).arg(suffix);
            list.append(row);
        }
        return list;
    };
    model.setRows(rows(5, {}));
    EXPECT_EQ(model.rowCount(), 5);
    // Shrinks from 5 to 3 and renames the remaining rows in one call; the last of them must show
    // its new title.
    model.setRows(rows(3, QStringLiteral("'")));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2), Qt::DisplayRole).toString(), QStringLiteral("Row 2'"));
    model.setRows(rows(7, {}));
    EXPECT_EQ(model.rowOf(QStringLiteral("6")), 6);
    // Emptying a filled model is a case of its own, with every row removed and none added.
    model.setRows({});
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
} // namespace bv::series
