// What the overview, standings and reports sections offer for the tournament they show.
#include "core/team_validation.h"
#include "pairing/team/testing/team_fixtures.h"
#include "screens/teams/testing/team_shell_fixture.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace bv::teams {
namespace {

using core::GameResult;
namespace fixtures = bv::pairing::team::fixtures;

// Fixture of the section tests: the base class supplies the shell, controller, dialogs and
// printing used below, and this class adds the return of the application's look and a short way to
// the selected tournament.
class TeamSectionsTest : public testing::TeamShellFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // Asks the controller anew on each call, so it follows stored changes and selectTournament().
    // It dereferences without a check: call it only while a tournament is selected.
    const core::Tournament& shown() const { return *controller->selectedTournament(); }
};

// Reopening from the overview clears the finished flag, writes a log entry and takes the button
// away. The sample is then selected to show that it has no such button although it is finished.
TEST_F(TeamSectionsTest, aFinishedTournamentIsReopenedFromTheOverviewUnlessItIsTheSample)
{
    core::Tournament t = fixtures::makeTeamTournament(4, 2, 1, 2);
    fixtures::addRound(t, {{1, 2, 'W'}, {3, 4, 'D'}});
    t.finished = true;
    // Copied after finished was set, so the two tournaments differ in id and demo flag only. A
    // button missing on the sample therefore comes from the flag, not from an open tournament.
    core::Tournament sample = t.deepCopy();
    sample.id = QStringLiteral("2b1f3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d");
    sample.demo = true;
    start({t, sample});
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-overview")) != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("team-overview-round"))->text(), QString::fromUtf8("Round 1 · Published"));
    click(QStringLiteral("team-reopen-tournament"));
    // The change arrives asynchronously, so the test first waits for the stored flag and then for
    // the workspace to come to rest before it reads the log and looks for the button.
    ASSERT_TRUE(settle([&] { return !shown().finished; }));
    ASSERT_TRUE(idle());
    EXPECT_EQ(shown().audit.last().at("action"), "Reopened team tournament");
    EXPECT_EQ(find(QStringLiteral("team-reopen-tournament")), nullptr);

    controller->selectTournament(sample.id);
    // The button is already gone from the first tournament, so its absence proves something only
    // once the sample is the selected one; hence the wait for the demo flag.
    ASSERT_TRUE(settle([&] { return visibleScreen() != nullptr && shown().demo; }));
    EXPECT_EQ(find(QStringLiteral("team-reopen-tournament")), nullptr);
}

// With no teams the calculator yields no rows: the note stands in for the table, and saving and
// printing are off. Adding a point assignment does not hang on the row count, so its button is
// still there.
TEST_F(TeamSectionsTest, standingsWithoutTeamsOfferOnlyTheAssignmentUntilTeamsExist)
{
    core::Tournament t = fixtures::makeTeamTournament(0, 4, 3);
    start({t}, shell::section::Standings);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-standings-section")) != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("team-section-note"))->text(),
              QStringLiteral("Add teams to see the standings."));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("save-report-pdf"))->isEnabled());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("print-report"))->isEnabled());
    EXPECT_NE(find(QStringLiteral("team-add-point-assignment")), nullptr);
}

// Walks through the reports tab in one window: what is offered without a round, the folded rating
// issues, the length of the log, a cancelled export, a refused export and at last a print job. The
// later counts of save requests build on the earlier steps, so their order matters.
TEST_F(TeamSectionsTest, theReportsTabOffersWhatTheTournamentHoldsAndAQuietCancel)
{
    core::Tournament t = fixtures::makeTeamTournament(4, 2, 3, 2);
    // 75 entries are more than the 60 the log shows, so both the limit and the order can be
    // checked.
    for (int i = 0; i < 75; ++i) {
        t.logActivity(QStringLiteral("Entry %1").arg(i + 1));
    }
    start({t}, shell::section::Reports);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-export-standings-csv")) != nullptr; }));
    // Without a team round: the standings only.
    EXPECT_NE(find(QStringLiteral("team-export-standings-pdf")), nullptr);
    EXPECT_EQ(find(QStringLiteral("team-export-pairings-pdf")), nullptr);
    EXPECT_EQ(find(QStringLiteral("team-export-boards-csv")), nullptr);
    // What the rating report misses, folded; the newest 60 log entries, newest first.
    EXPECT_NE(find(QStringLiteral("team-rating-report-data")), nullptr);
    const QList<QLabel*> issues = shell->findChildren<QLabel*>(QStringLiteral("team-rating-issue"));
    // An assertion rather than an expectation, since first() on an empty list is not allowed.
    ASSERT_FALSE(issues.isEmpty());
    EXPECT_EQ(issues.first()->text(), QStringLiteral("Enter the tournament city."));
    const QList<QLabel*> log = shell->findChildren<QLabel*>(QStringLiteral("team-log-action"));
    // Entries 75 down to 16 make 75 - 16 + 1 = 60 lines; the 15 oldest are left out.
    ASSERT_EQ(log.size(), 60);
    EXPECT_EQ(log.first()->text(), QStringLiteral("Entry 75"));
    EXPECT_EQ(log.last()->text(), QStringLiteral("Entry 16"));

    // A cancelled dialog writes nothing and shows nothing; a writer's refusal is shown.
    dialogs->queueSaveAnswer(std::nullopt);
    click(QStringLiteral("team-export-standings-csv"));
    ASSERT_TRUE(idle());
    // The cancelled dialog still counts as a request. This 1 is the base for the next export,
    // after which the count must not have grown.
    EXPECT_EQ(dialogs->saveRequests().size(), 1);
    EXPECT_TRUE(errorLine().isEmpty());
    click(QStringLiteral("team-export-rating-report"));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(errorLine().contains(QStringLiteral("Enter the tournament city."))) << errorLine().toStdString();
    EXPECT_EQ(dialogs->saveRequests().size(), 1) << "no dialog for a report that cannot be written";

    // Printing goes to the printing service under the team job name.
    shell->selectSection(shell::section::Standings);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("print-report")) != nullptr; }));
    // The cancel is queued before the click, as the job asks for its answer while it runs. The
    // request is recorded all the same, so its job name can be read afterwards.
    printing->queueCancel();
    click(QStringLiteral("print-report"));
    ASSERT_TRUE(idle());
    ASSERT_EQ(printing->jobs().size(), 1);
    EXPECT_EQ(printing->jobs().first().request.jobName, QStringLiteral("Team Open-teams"));
}

// Below 700 units the team standings and team pairings tabs fold "Save PDF" and "Print" into the
// report actions menu; the menu runs them as actions of the workspace, whose error line shows a
// failure.
TEST_F(TeamSectionsTest, narrowTeamReportTabsSaveFromTheMenuAndShowAFailureInTheErrorLine)
{
    core::Tournament t = fixtures::makeTeamTournament(4, 2, 3, 2);
    fixtures::addRound(t, {{1, 2, 'W'}, {3, 4, 'D'}});
    // The window itself is wider than 700; what counts is the width left for the header, which is
    // asserted in the loop for each tab.
    start({t}, shell::section::Standings, QSize(720, 900));
    struct Tab
    {
        int section;
        const char* header;
        const char* proposed;
    };
    // The proposed file name is also the name the report is saved under, so one column serves both
    // the answer to the dialog and the check of the proposal.
    const Tab tabs[] = {
        {shell::section::Standings, "team-standings-toolbar", "Team Open-team-standings.pdf"},
        {shell::section::Rounds, "team-rounds-toolbar", "Team Open-team-round-1.pdf"},
    };
    QTemporaryDir out;
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.header);
        shell->selectSection(tab.section);
        ASSERT_TRUE(settle([&] { return find(QString::fromLatin1(tab.header)) != nullptr; }));
        QWidget* header = find(QString::fromLatin1(tab.header));
        ASSERT_LT(header->width(), 700);
        auto* menu = find<QToolButton>(QStringLiteral("report-actions-menu"));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(find(QStringLiteral("save-report-pdf")), nullptr) << "no buttons beside the menu";
        // The entry is looked up inside the menu, because it is a QAction owned there and not a
        // widget of the window.
        QAction* save = menu->menu()->findChild<QAction*>(QStringLiteral("save-report-pdf-entry"));
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->isEnabled());

        const QString path = out.filePath(QString::fromLatin1(tab.proposed));
        dialogs->queueSaveAnswer(path);
        save->trigger();
        ASSERT_TRUE(idle());
        // On the second tab this also shows that the failure provoked on the first one no longer
        // stands in the error line.
        EXPECT_TRUE(errorLine().isEmpty()) << errorLine().toStdString();
        ASSERT_FALSE(dialogs->saveRequests().isEmpty());
        EXPECT_EQ(dialogs->saveRequests().last().proposedName, QString::fromLatin1(tab.proposed));
        EXPECT_TRUE(QFile::exists(path));

        // The folders of this path are never created in the temporary directory, so the writer
        // cannot open the file and the action ends in an error.
        dialogs->queueSaveAnswer(out.filePath(QStringLiteral("missing/folder/report.pdf")));
        save->trigger();
        ASSERT_TRUE(idle());
        EXPECT_FALSE(errorLine().isEmpty()) << "a failed save is shown in the error line";
    }
}

// The backup is the whole document: the organizer's record (registrations, payments, expenses) and
// the log of those money matters come back with everything else.
TEST_F(TeamSectionsTest, theTeamBackupReadsBackAsTheWholeTournament)
{
    // The tournament gets a round, a registration with a payment, an expense, a venue and three
    // log entries, is exported through the button, and the file is parsed back and compared.
    core::Tournament t = fixtures::makeTeamTournament(4, 2, 3, 2);
    fixtures::addRound(t, {{1, 2, 'W'}, {3, 4, 'D'}});
    const QString playerId = QStringLiteral("7d5b0a4e-4d5c-4b0d-8d4c-2f2a9c6b1e01");
    // The same id is set on the player and used as the key of the registration, which ties the two
    // records together.
    t.players[0].directoryId = playerId;
    core::EventOperations operations;
    core::EntryRegistration registration(playerId);
    registration.email = QStringLiteral("ann@example.org");
    registration.phone = QStringLiteral("+36 30 123 4567");
    registration.fee = 2500;
    registration.feeReason = QStringLiteral("Standard entry");
    registration.feeRecordedAt = QStringLiteral("2026-03-01T10:00:00.000Z");
    // The payment equals the recorded fee of 2500; it is the single entry counted after reading
    // back.
    registration.addTransaction(core::LedgerTransaction::create(core::LedgerKind::payment,
                                                                2500,
                                                                QStringLiteral("2026-03-01"),
                                                                QStringLiteral("Entry fee"),
                                                                core::PaymentMethod::cash,
                                                                QString()));
    operations.registrations.insert(playerId, registration);
    operations.expenses.append(core::LedgerTransaction::create(core::LedgerKind::expense,
                                                               24000,
                                                               QStringLiteral("2026-03-02"),
                                                               QStringLiteral("Arbiter's hotel"),
                                                               core::PaymentMethod::transfer,
                                                               QString()));
    operations.venue = QStringLiteral("Town hall");
    t.operations = operations;
    t.logActivity(QStringLiteral("Recorded payment"), QStringLiteral("Player 1"));
    t.logActivity(QStringLiteral("Recorded expense"), QStringLiteral("Arbiter's hotel"));
    t.logActivity(QStringLiteral("Published team pairings"));
    start({t}, shell::section::Reports);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("team-export-backup")) != nullptr; }));

    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("backup.json"));
    dialogs->queueSaveAnswer(path);
    click(QStringLiteral("team-export-backup"));
    // The file may be read only after the export has ended, so the test waits here before it opens
    // the path.
    ASSERT_TRUE(idle());
    EXPECT_TRUE(errorLine().isEmpty()) << errorLine().toStdString();
    ASSERT_EQ(dialogs->saveRequests().size(), 1);
    EXPECT_EQ(dialogs->saveRequests()[0].proposedName, QStringLiteral("Team Open-teams.brevanto.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("{\n  \"")) << "indented by two spaces";
    const core::Tournament back = core::Tournament::fromJson(core::Json::parse(text.toStdString()));
    // Compared with the stored tournament rather than with the local t, as the section exports
    // what the workspace holds.
    EXPECT_TRUE(core::tournamentsEqual(back, shown()));
    ASSERT_TRUE(back.operations.has_value());
    // find() gives a pointer into the registrations of back, checked for null before use. The
    // checks from here on name the money records one by one, so a loss among them is reported by
    // itself.
    const core::EntryRegistration* kept = back.operations->registrations.find(playerId);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->email, QStringLiteral("ann@example.org"));
    EXPECT_EQ(kept->entries.size(), 1);
    EXPECT_EQ(back.operations->expenses.size(), 1);
    EXPECT_EQ(back.audit.size(), shown().audit.size());
}

// Sections shown while the theme turns dark and the text 150 % look as they do when the window opens
// so: headings and notes at the new size, icons in the new colours, list rows and standings measured
// again (the standings are built anew: a new text size used to crash them).
TEST_F(TeamSectionsTest, sectionsOnShowDuringASwitchToDarkAt150PercentLookAsIfOpenedSo)
{
    // Takes pictures of four sections after a switch of theme and text size in a running window,
    // then opens a new window under the same settings and compares the pictures pixel by pixel.
    core::Tournament t = fixtures::makeTeamTournament(4, 2, 3, 2);
    fixtures::addRound(t, {{1, 2, 'W'}, {3, 4, 'D'}});
    // The penalty gives the standings an assignment row below the table, so its heading, text and
    // edit icon are part of the comparison too.
    core::TeamPointAdjustment penalty;
    penalty.matchPoints = -1;
    penalty.round = 1;
    penalty.teams = {2};
    t.teamEvent->adjustments.append(penalty);
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // A known start, set before the window opens: text at 1.0 and the light theme, so that the
    // later switch changes both size and colours.
    theme::DisplaySettings::instance().setOverrides(1.0, true);
    theme::applyTheme(*application, theme::buildWorkspaceTheme(theme::Brightness::light));
    struct Restore
    {
        QApplication& application;
        // Runs on a failed ASSERT as well, which leaves the test by a plain return. The scale goes
        // back first, because the theme is built at the scale in force.
        ~Restore()
        {
            theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
            theme::applyTheme(application, theme::buildWorkspaceTheme(theme::Brightness::light));
            theme::setCurrentTheme(std::nullopt);
        }
    } restore{*application};
    start({t}, shell::section::Standings, QSize(1280, 900));
    // Standings comes last, so it is the section on show when the theme switches, after the other
    // three have been visited.
    const QList<int> sections{
        shell::section::Overview, shell::section::Players, shell::section::Reports, shell::section::Standings};
    for (const int section : sections) {
        shell->selectSection(section);
        ASSERT_TRUE(settle([&] { return visibleScreen() != nullptr; }));
    }
    // As the settings do: the text size, then the theme built at it.
    theme::DisplaySettings::instance().setOverrides(1.5, true);
    theme::applyTheme(*application, theme::buildWorkspaceTheme(theme::Brightness::dark));
    // Gives the event loop time for repaints and layouts that the switch has queued; a grab taken
    // at once could catch a half-changed screen.
    QTest::qWait(50);
    QList<QImage> switched;
    for (const int section : sections) {
        shell->selectSection(section);
        ASSERT_TRUE(settle([&] { return visibleScreen() != nullptr; }));
        QTest::qWait(50);
        // Kept in the order of sections, so that picture i belongs to sections[i] in the second
        // pass.
        switched.append(visibleScreen()->grab().toImage());
    }

    // The same workspace opened in the dark theme at 150 %.
    closeWindow();
    // Neither the text size nor the theme is set again: the new window starts under the dark theme
    // at 1.5 that the switch left behind.
    start({t}, shell::section::Standings, QSize(1280, 900));
    for (int i = 0; i < sections.size(); ++i) {
        shell->selectSection(sections[i]);
        ASSERT_TRUE(settle([&] { return visibleScreen() != nullptr; }));
        QTest::qWait(50);
        const QImage fresh = visibleScreen()->grab().toImage();
        // Must hold before the loops, which read both images at the same coordinates; pixel()
        // needs a position inside the image.
        ASSERT_EQ(fresh.size(), switched[i].size()) << "section " << sections[i];
        int differing = 0;
        for (int y = 0; y < fresh.height(); ++y) {
            for (int x = 0; x < fresh.width(); ++x) {
                // Counts the differing pixels instead of stopping at the first, so a failure tells
                // a stray pixel from a wholly different picture.
                differing += fresh.pixel(x, y) != switched[i].pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << "pixels that differ in section " << sections[i];
    }
}

} // namespace
} // namespace bv::teams
