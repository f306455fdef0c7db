/*
 * Drives the import page and the export tiles inside a running shell, with file dialogs that
 * return prepared answers. A test starts the shell, queues the paths the dialog is to return,
 * clicks widgets by object name and lets settle() run the event loop until the state is idle; then
 * it compares texts, statuses and stored tournaments. Two tests replace the review step through
 * the seams: one to hold a review open as long as it likes, the other to watch the real one at
 * work. The files are written to a temporary folder or taken from the TRF samples.
 */
#include "screens/files/tournament_import_page.h"

#include "core/testing/tournament_fixtures.h"
#include "files/trf/team_trf_test_fixtures.h"
#include "files/trf/trf_writer.h"
#include "platform/fake/fake_file_dialogs.h"
#include "screens/files/export_tiles.h"
#include "screens/files/import_file_card.h"
#include "screens/files/tournament_import_screens.h"
#include "screens/reports/reports_section.h"
#include "screens/testing/setup_theme_switch.h"
#include "screens/testing/shell_fixture.h"
#include "shell/kit/notes.h"
#include "shell/theme/testing/appearance_restorer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QTimer>

namespace bv::screens {
namespace {

using store::testing::spinUntil;

// A TRF16 report as older programs write it: the header records and the player records, nothing
// else (no planned rounds, no scoring or tie-break records). With a round count it can be read.
QString trf16HeaderAndPlayers(bool withHeader)
{
    core::Tournament t = core::fixtures::makeTournament(6, 3, 5);
    t.name = QStringLiteral("Autumn Rapid");
    QStringList lines;
    for (const QString& line : files::writeTrf(t, {.trf16 = true}).split(QStringLiteral("\r\n"))) {
        // Keeps the player records (001) and, if asked, records whose three-character code starts
        // with 0 and ends with 2: 012 and 022 stay, 132 goes. The test of the third character
        // comes before line[0] because splitting can leave an empty line, on which line[0] would
        // be out of range.
        if (line.startsWith(QLatin1StringView("001 ")) || (withHeader && line.left(3).endsWith(u'2') && line[0] == u'0')) {
            lines.append(line);
        }
    }
    return lines.join(QStringLiteral("\r\n"));
}

// BV_TRF_SAMPLES is a string literal set by the build and joined to the slash at compile time. The
// path is not checked here; the caller does that.
QString sample(const char* name)
{
    return QStringLiteral(BV_TRF_SAMPLES "/") + QLatin1StringView(name);
}

class TournamentImportPageTest : public testing::ShellFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    TournamentImportPageTest()
    {
        installScreens = [this](shell::ShellScreens& screens) {
            // The factory returns the fixture's own fake each time, so answers queued by a test
            // reach the screens, and the requests they make can be read back from the same object.
            const FileDialogsFactory fake = [this](QWidget*) -> std::shared_ptr<platform::FileDialogs> {
                return dialogs;
            };
            installTournamentImportScreens(screens, fake);
            installExportTiles(screens, fake);
        };
    }

    // Writes the bytes under the test's folder and returns the path. The file is closed, and so
    // flushed, when the local QFile goes at the return; a second call with the same name replaces
    // the contents.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // Opens the page as the tournaments list does, with the seams given (the fake dialogs always).
    TournamentImportPage* open(TournamentImportState::Seams seams = {})
    {
        // Replaces whatever dialogs the caller's seams hold, so a test only has to fill in the
        // seams it cares about.
        seams.dialogs = dialogs;
        // The future finishes when the page is closed, which is how the tests notice the closing.
        // Each call replaces the previous future.
        opened = openTournamentImport(*shell, std::move(seams));
        EXPECT_TRUE(settle([&] { return find<TournamentImportPage>(QStringLiteral("tournament-import-page")) != nullptr; }));
        // Null when the page did not appear in time, hence the ASSERT_NE after the calls.
        return find<TournamentImportPage>(QStringLiteral("tournament-import-page"));
    }

    // Looks for a label first and then for a button. A missing widget gives a text that no
    // comparison expects, so the test reports a readable difference instead of reading through a
    // null pointer.
    QString text(const QString& name) const
    {
        if (auto* label = find<QLabel>(name)) {
            return label->text();
        }
        if (auto* button = find<QAbstractButton>(name)) {
            return button->text();
        }
        return QStringLiteral("<missing>");
    }

    // Saves the window when BV_SCREENSHOT_DIR names a folder (to look at the page by hand).
    void shot(const QString& name) const
    {
        const QString folder = qEnvironmentVariable("BV_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            // Lets the event loop run for a moment, so that pending layout and paint work is done
            // before the picture is taken.
            QTest::qWait(50);
            shell->grab().save(QDir(folder).filePath(name));
        }
    }

    std::shared_ptr<platform::FakeFileDialogs> dialogs = std::make_shared<platform::FakeFileDialogs>();
    QFuture<void> opened;
};

// Takes seven files through one visit: choosing, refusals, correcting two of them by hand,
// importing, and opening one of the results. The steps build on each other, so the counts expected
// later depend on the corrections made before.
TEST_F(TournamentImportPageTest, aMixOfGoodRepeatedAndRefusedFilesImportsWhatCanBeKept)
{
    const QString gros = sample("open-gros-2010-before-round-5.trf");
    // The sample comes from outside the test, so its absence skips the test instead of failing it.
    if (!QFile::exists(gros)) {
        GTEST_SKIP() << "the TRF samples are not beside this checkout";
    }
    start({});
    TournamentImportPage* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(find(QStringLiteral("import-landing")), nullptr);
    // The bar and the add button exist from the page's constructor on but are hidden; null here
    // means not shown.
    EXPECT_EQ(find(QStringLiteral("import-bottom-bar")), nullptr);
    EXPECT_EQ(find(QStringLiteral("import-add-files")), nullptr);
    shot(QStringLiteral("import-landing.png"));

    const QString team = file(QStringLiteral("league-013.trf"), files::testing::legacyTeamCup().toUtf8());
    const QString rapid = file(QStringLiteral("rapid-trf16.trf"), trf16HeaderAndPlayers(true).toUtf8());
    const QString players = file(QStringLiteral("players-only.trf"), trf16HeaderAndPlayers(false).toUtf8());
    const QString empty = file(QStringLiteral("empty.txt"), QByteArray());
    const QString json = file(QStringLiteral("notes.json"), QByteArrayLiteral("{\"hello\": 1}"));
    // This order fixes the indexes used below: 0 and 1 are the same open, 2 the team file, 3 the
    // rapid, 4 the players alone, 5 the empty file and 6 the foreign JSON.
    dialogs->queueOpenAnswer({gros, gros, team, rapid, players, empty, json});
    click(QStringLiteral("import-choose-files"));
    // Waiting for idle alone would not do, as the state may still be idle right after the click;
    // the number of files shows that the choice has been worked through.
    ASSERT_TRUE(settle([&] { return !page->state().isBusy() && page->state().files().size() == 7; }));
    ASSERT_EQ(dialogs->openRequests().size(), 1);
    EXPECT_EQ(find(QStringLiteral("import-landing")), nullptr);
    ASSERT_NE(find(QStringLiteral("import-add-files")), nullptr);

    const QList<ImportFileEntry>& entries = page->state().files();
    QStringList statuses;
    for (const ImportFileEntry& e : entries) {
        statuses.append(importStatusWord(e));
    }
    EXPECT_EQ(statuses,
              (QStringList{"Ready", "Repeated file", "Needs attention", "Ready", "Needs attention",
                           "Needs attention", "Needs attention"}));
    // Object names of the card's widgets end in the file's id, not in its place in the list.
    const auto idOf = [&](int index) { return entries[index].id; };

    // The other program's open reads as its arbiter kept it.
    EXPECT_EQ(text(QStringLiteral("import-title-%1").arg(idOf(0))), QStringLiteral("XX Open Internacional de Gros"));
    EXPECT_EQ(text(QStringLiteral("import-facts-%1").arg(idOf(0))),
              QString::fromUtf16(u"52 players · 4 rounds · 2010-09-24"));
    EXPECT_TRUE(text(QStringLiteral("import-status-%1").arg(idOf(0))).startsWith(QString::fromUtf16(u"Ready · In progress")));
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("import-select-%1").arg(idOf(0)))->isChecked());
    // The copy is neither selected nor can it be selected by hand, so the same file cannot be
    // stored twice from one choice.
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("import-select-%1").arg(idOf(1)))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("import-select-%1").arg(idOf(1)))->isEnabled());
    // The two selected are the ones that read at once, the open and the rapid; the total counts
    // the refused files as well.
    EXPECT_EQ(text(QStringLiteral("import-summary")), QString::fromUtf16(u"2 selected · 7 files"));
    EXPECT_EQ(text(QStringLiteral("import-selected")), QStringLiteral("Import selected (2)"));

    // The refusals each name what the organizer can do.
    const QStringList refusals{
        QStringLiteral("Review the boards per match and confirm the missing team rules below."),
        QString(),
        QStringLiteral("No tournament and player records found. Export a TRF from your previous software."),
        QStringLiteral("This file is empty."),
        QStringLiteral("Choose a Brevanto tournament backup."),
    };
    // Starts at the team file, so file i belongs to refusals[i - 2]. The empty entry is the rapid
    // at index 3, which was read without an error.
    for (int i = 2; i < 7; ++i) {
        EXPECT_EQ(entries[i].review()->error.value_or(QString()), refusals[i - 2]) << i;
    }

    // The details of the repeated copy say it is skipped.
    click(QStringLiteral("import-expand-%1").arg(idOf(1)));
    EXPECT_EQ(text(QStringLiteral("import-duplicate-%1").arg(idOf(1))),
              QStringLiteral("Repeated file. This file will be skipped."));
    // The team file asks for its boards and the team defaults, then reads.
    click(QStringLiteral("import-expand-%1").arg(idOf(2)));
    EXPECT_EQ(find<kit::ErrorNote>(QStringLiteral("import-error-%1").arg(idOf(2)))->text(), refusals[0]);
    auto* boards = find<QLineEdit>(QStringLiteral("import-boards-%1").arg(idOf(2)));
    ASSERT_NE(boards, nullptr);
    shot(QStringLiteral("import-review.png"));
    boards->setFocus();
    QTest::keyClicks(boards, QStringLiteral("2"));
    // Typing only marks the settings as changed; it is the press on the team defaults that leads
    // to the file being read.
    EXPECT_TRUE(page->state().files()[2].settingsChanged);
    click(QStringLiteral("import-team-defaults-%1").arg(idOf(2)));
    ASSERT_TRUE(settle([&] { return !page->state().isBusy() && page->state().files()[2].wasRead(); }));
    EXPECT_EQ(text(QStringLiteral("import-title-%1").arg(idOf(2))), QStringLiteral("Team Cup"));
    EXPECT_TRUE(text(QStringLiteral("import-facts-%1").arg(idOf(2))).contains(QString::fromUtf16(u" · Teams")));

    // The header and player records read; the organizer confirms the planned rounds.
    EXPECT_TRUE(entries[3].review()->notices.contains(QStringLiteral(
        "The file does not declare its planned rounds. Confirm the round count and whether this event is complete.")));
    click(QStringLiteral("import-expand-%1").arg(idOf(3)));
    auto* planned = find<QLineEdit>(QStringLiteral("import-planned-%1").arg(idOf(3)));
    ASSERT_NE(planned, nullptr);
    EXPECT_TRUE(planned->isEnabled());
    EXPECT_EQ(text(QStringLiteral("import-planned-support-%1").arg(idOf(3))),
              QString::fromUtf16(u"Confirm the total rounds for this event (1–99)."));
    // The field may already hold a number, so its text is selected first and the typed 5 replaces
    // it instead of being added to it.
    planned->setFocus();
    planned->selectAll();
    QTest::keyClicks(planned, QStringLiteral("5"));
    // A changed setting makes the earlier reading out of date: the file loses its ready status and
    // its tick until it is checked again.
    EXPECT_EQ(importStatusWord(page->state().files()[3]), QStringLiteral("Check settings"));
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("import-select-%1").arg(idOf(3)))->isChecked());
    click(QStringLiteral("import-check-%1").arg(idOf(3)));
    ASSERT_TRUE(settle([&] { return !page->state().isBusy(); }));
    ASSERT_TRUE(page->state().files()[3].wasRead())
        << page->state().files()[3].review()->error.value_or(QString()).toStdString();
    EXPECT_EQ(text(QStringLiteral("import-title-%1").arg(idOf(3))), QStringLiteral("Autumn Rapid"));
    EXPECT_EQ(page->state().files()[3].firstTournament()->plannedRounds, 5);
    // The team file has joined the two from the start, and the rapid is selected again after its
    // new check.
    EXPECT_EQ(text(QStringLiteral("import-summary")), QString::fromUtf16(u"3 selected · 7 files"));

    click(QStringLiteral("import-selected"));
    ASSERT_TRUE(settle([&] { return !page->state().isBusy(); }));
    // One tournament each from the open, the team file and the rapid; the repeated copy and the
    // three refused files add none.
    EXPECT_EQ(controller->tournaments().size(), 3);
    EXPECT_EQ(text(QStringLiteral("import-summary")), QString::fromUtf16(u"3 imported · 0 selected"));
    EXPECT_EQ(text(QStringLiteral("import-selected")), QStringLiteral("Done"));
    // The copy's status follows its twin: a repeated file while both wait, already imported once
    // the first is stored.
    EXPECT_EQ(importStatusWord(page->state().files()[1]), QStringLiteral("Already imported"));
    shot(QStringLiteral("import-imported.png"));

    // "Open tournament" closes the page and shows the tournament's Overview.
    click(QStringLiteral("import-expand-%1").arg(idOf(0)));
    // Copied before the click, because opening the tournament closes the page, and the state with
    // its list goes with it.
    const QString gros2010 = *page->state().files()[0].importedTournamentId;
    click(QStringLiteral("import-open-%1").arg(idOf(0)));
    ASSERT_TRUE(settle([&] { return opened.isFinished(); }));
    ASSERT_NE(controller->selectedTournament(), nullptr);
    EXPECT_EQ(controller->selectedTournament()->id, gros2010);
    EXPECT_EQ(controller->selectedTournament()->name, QStringLiteral("XX Open Internacional de Gros"));
    EXPECT_EQ(controller->selectedTournament()->players.size(), 52);
    EXPECT_EQ(controller->section(), shell::section::Overview);
    EXPECT_EQ(find(QStringLiteral("tournament-import-page")), nullptr);
}

// A switch of theme and text size while a file's card is open: its texts take the new sizes and
// colours, its buttons' icons the new colours, and its switch rows the height of the new text.
TEST_F(TournamentImportPageTest, anOpenCardFollowsASwitchOfThemeAndTextSizeWhileShown)
{
    start({});
    TournamentImportPage* page = open();
    ASSERT_NE(page, nullptr);
    const QByteArray trf = files::writeTrf(core::fixtures::makeTournament(6, 2, 3)).toUtf8();
    dialogs->queueOpenAnswer({file(QStringLiteral("spring.trf"), trf)});
    click(QStringLiteral("import-choose-files"));
    ASSERT_TRUE(settle([&] { return !page->state().isBusy() && page->state().files().size() == 1; }));
    const int id = page->state().files().first().id;
    // Opened through the state instead of a click; the wait below ends when the card shows its
    // remove button.
    page->state().setExpanded(id, true);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("import-remove-%1").arg(id)) != nullptr; }));
    screens::testing::ThemeSwitch themes;
    using theme::Brightness;
    // Both brightness and scale differ between the rounds, and the second goes back to the smaller
    // text, so sizes have to shrink as well as grow.
    for (const auto& [brightness, scale] : {std::pair{Brightness::dark, 1.5}, std::pair{Brightness::light, 1.0}}) {
        const theme::WorkspaceTheme installed = themes.to(brightness, scale);
        SCOPED_TRACE(scale);
        // Looked up in each round, so the checks do not depend on the card keeping the same labels
        // through a switch.
        auto* title = find<QLabel>(QStringLiteral("import-title-%1").arg(id));
        auto* facts = find<QLabel>(QStringLiteral("import-facts-%1").arg(id));
        ASSERT_NE(title, nullptr);
        ASSERT_NE(facts, nullptr);
        EXPECT_EQ(title->font().pixelSize(), installed.font(theme::TextRole::titleMedium).pixelSize());
        EXPECT_EQ(facts->font().pixelSize(), installed.font(theme::TextRole::bodySmall).pixelSize());
        EXPECT_EQ(facts->palette().color(QPalette::WindowText), installed.colors.mutedForeground);
        EXPECT_TRUE(screens::testing::iconInkedIn(find<QAbstractButton>(QStringLiteral("import-remove-%1").arg(id)),
                                                  installed.colors.foreground));
        const QList<ImportSwitchRow*> rows = page->findChildren<ImportSwitchRow*>();
        for (const ImportSwitchRow* row : rows) {
            // Rows that are not shown are passed over, as a hidden widget need not have been given
            // its height.
            if (row->isVisible()) {
                // The rows are laid out again once the layout request of the switch is handled.
                EXPECT_TRUE(settle([row] { return row->height() == row->heightForWidth(row->width()); }))
                    << row->text().toStdString() << ": " << row->height() << " high, needs "
                    << row->heightForWidth(row->width());
            }
        }
    }
}

// Holds the first review open to look at the busy page, then stops after that file and checks both
// ways of leaving an idle page, the back key and Done.
TEST_F(TournamentImportPageTest, progressNamesTheFileBeingCheckedAndThePageCannotCloseMeanwhile)
{
    QList<std::shared_ptr<QPromise<files::ImportReview>>> pending;
    TournamentImportState::Seams seams;
    // Each request is answered with the future of a promise kept in the list, so a review lasts
    // until the test gives its result, and the length of the list tells how many reviews are
    // waiting.
    seams.review = [&pending](const files::ImportReviewRequest&) {
        auto promise = std::make_shared<QPromise<files::ImportReview>>();
        promise->start();
        pending.append(promise);
        return promise->future();
    };
    start({});
    TournamentImportPage* page = open(seams);
    const core::Tournament t = core::fixtures::makeTournament(6, 2, 3);
    const QByteArray trf = files::writeTrf(t).toUtf8();
    dialogs->queueOpenAnswer({file(QStringLiteral("first.trf"), trf), file(QStringLiteral("second.trf"), trf)});
    click(QStringLiteral("import-choose-files"));
    // Only one of the two files has been asked for, since the second waits for the first to be
    // answered.
    ASSERT_TRUE(settle([&] { return pending.size() == 1; }));
    EXPECT_EQ(text(QStringLiteral("import-progress-text")), QString::fromUtf16(u"Checking 1 of 2 · first.trf"));
    auto* bar = find<QProgressBar>(QStringLiteral("import-progress-bar"));
    ASSERT_NE(bar, nullptr);
    // The first of two files starts at a fraction of 0, so the bar stands at 0.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->accessibleName(), QString::fromUtf16(u"Checking 1 of 2 · first.trf"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("import-selected"))->isEnabled());
    if (auto* back = page->findChild<QWidget*>(QStringLiteral("pageBackButton"))) {
        EXPECT_FALSE(back->isEnabled());
    }
    // Asks for closing in both ways, by the page's own signal and by the back key; neither may end
    // the visit while a file is being checked.
    emit page->finished(QVariant());
    QTest::keyClick(shell.get(), Qt::Key_Back);
    // Gives a wrongly accepted request time to take effect; without it the page could still be
    // there merely because the event loop had not run.
    QTest::qWait(5);
    EXPECT_NE(find(QStringLiteral("tournament-import-page")), nullptr);
    shot(QStringLiteral("import-checking.png"));

    // The request does not break off the current review: the button reports the stopping and is
    // disabled, and the state stays busy until the first file is answered.
    click(QStringLiteral("import-stop"));
    EXPECT_EQ(text(QStringLiteral("import-stop")), QString::fromUtf16(u"Stopping…"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("import-stop"))->isEnabled());
    files::ImportReview empty;
    empty.error = QStringLiteral("This file is empty.");
    pending.takeFirst()->addResult(empty);
    ASSERT_TRUE(settle([&] { return !page->state().isBusy(); }));
    // No review of the second file was asked for after the first ended, and the list holds the
    // first file only.
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_EQ(page->state().files().size(), 1);
    EXPECT_EQ(find(QStringLiteral("import-progress")), nullptr);

    // Once idle, a system back request closes the page; Done does the same without a result and
    // leaves the selection alone.
    QTest::keyClick(shell.get(), Qt::Key_Back);
    ASSERT_TRUE(settle([&] { return opened.isFinished(); }));
    // A new page with its own state, this time with no review seam, so the empty file goes through
    // the ordinary review.
    page = open();
    ASSERT_NE(page, nullptr);
    dialogs->queueOpenAnswer({file(QStringLiteral("empty.trf"), QByteArray())});
    click(QStringLiteral("import-choose-files"));
    ASSERT_TRUE(settle([&] { return !page->state().isBusy() && page->state().files().size() == 1; }));
    // The only file is refused, nothing is ready to import, and the button closes the page
    // instead.
    EXPECT_EQ(text(QStringLiteral("import-selected")), QStringLiteral("Done"));
    click(QStringLiteral("import-selected"));
    ASSERT_TRUE(settle([&] { return opened.isFinished(); }));
    EXPECT_EQ(controller->selectedTournament(), nullptr);
}

// Wraps the real background review with a flag and counts the timer ticks that arrive while the
// flag is set.
TEST_F(TournamentImportPageTest, theWindowRepaintsWhileAFourMegabyteReportIsChecked)
{
    // A large open padded with comment lines, which decoding and the fingerprint read like the rest.
    QByteArray trf = files::writeTrf(core::fixtures::makeTournament(600, 30, 8)).toUtf8();
    // Each line has 92 bytes: 4 for the mark and space, 86 for the filling and 2 for the line end.
    const QByteArray comment = "### " + QByteArray(86, 'x') + "\r\n";
    // The size is tested before adding, so the report never exceeds 4,000,000 bytes and, starting
    // below that, ends less than one comment line short of it.
    while (trf.size() + comment.size() <= 4'000'000) {
        trf += comment;
    }
    bool reviewing = false;
    int ticksWhileReviewing = 0;
    TournamentImportState::Seams seams;
    seams.review = [&reviewing](const files::ImportReviewRequest& request) {
        reviewing = true;
        // The continuation is given qApp as its context and so runs on the thread of the event
        // loop, the same one that sets the flag and runs the timer; the plain bool therefore needs
        // no lock.
        return files::reviewTournamentFileInBackground(request).then(qApp, [&reviewing](files::ImportReview review) {
            reviewing = false;
            return review;
        });
    };
    start({});
    TournamentImportPage* page = open(seams);
    QTimer ticker;
    // If the review kept the event loop's thread busy, no tick could fall between setting and
    // clearing the flag and the count would stay at 0. The update() call asks for a repaint in the
    // same period.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (reviewing) {
            ++ticksWhileReviewing;
            page->update();
        }
    });
    ticker.start(5);
    dialogs->queueOpenAnswer({file(QStringLiteral("large.trf"), trf)});
    click(QStringLiteral("import-choose-files"));
    ASSERT_TRUE(settle([&] { return page->state().files().size() == 1 && !page->state().isBusy(); }));
    const ImportFileEntry& e = page->state().files()[0];
    ASSERT_TRUE(e.wasRead()) << e.review()->error.value_or(QString()).toStdString();
    // The filling changes the size of the file only; the full field of 600 players is still read.
    EXPECT_EQ(e.firstTournament()->players.size(), 600);
    // The event loop ran on while the worker read the file.
    EXPECT_GE(ticksWhileReviewing, 2);
}

// Checks the export side: a format that cannot hold the tournament is refused with a message,
// while TRF26 accepts the same tournament and saves it.
TEST_F(TournamentImportPageTest, theReportsSectionShowsTheTilesAndARefusalAsAMessage)
{
    // A point assignment, which TRF16 cannot hold.
    core::Tournament open = core::fixtures::makeTournament(6, 2, 6);
    open.name = QStringLiteral("Spring Open");
    open.pointAdjustments.append(core::PointAdjustment{0.5, 2, {5}});
    start({open});
    controller->setSection(shell::section::Reports);
    shell->selectSection(shell::section::Reports);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("export-tiles")) != nullptr; }));
    for (const char* key : {"export-backup", "export-trf26", "export-trf16", "export-rating-report"}) {
        EXPECT_NE(find(QLatin1StringView(key)), nullptr) << key;
    }
    EXPECT_EQ(find(QStringLiteral("export-all-groups")), nullptr);
    shot(QStringLiteral("export-tiles.png"));

    click(QStringLiteral("export-trf16"));
    // The export may answer only after the event loop has run, so the test waits for a message
    // before comparing it.
    ASSERT_TRUE(settle([&] { return !shell->currentMessage().isEmpty(); }));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("Individual point assignments require TRF26."));
    // The refusal comes before the user is asked for a place to save; no dialog was opened.
    EXPECT_TRUE(dialogs->saveRequests().isEmpty());

    const QString path = m_dir.filePath(QStringLiteral("saved.trf"));
    // Queued only now, after the refused export, so that this answer belongs to the TRF26 click.
    dialogs->queueSaveAnswer(path);
    click(QStringLiteral("export-trf26"));
    // The file at the chosen path is the sign that the export went through.
    ASSERT_TRUE(settle([&] { return QFile::exists(path); }));
    ASSERT_EQ(dialogs->saveRequests().size(), 1);
    // The proposed name comes from the tournament's name, while the file goes where the dialog's
    // answer says, here saved.trf.
    EXPECT_EQ(dialogs->saveRequests()[0].proposedName, QStringLiteral("Spring Open.trf"));
}

} // namespace
} // namespace bv::screens
