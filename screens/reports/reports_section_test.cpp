/*
 * Runs the Reports section inside a real shell window, with fake file dialogs and printing, and
 * drives it by clicks and keys. The fixture installs the section, loads the given tournaments and
 * opens the Reports page of the first one; the tests then wait with settle() until the section
 * exists. They cover saving PDFs, the checklist, opening a player from the History, theme switches
 * and row entrances. The last test needs no window: it paints a bare history list with a clock and
 * frame counter of its own.
 */
#include "screens/reports/reports_section.h"

#include "core/json.h"
#include "core/testing/tournament_fixtures.h"
#include "platform/fake/fake_file_dialogs.h"
#include "platform/fake/fake_printing.h"
#include "screens/files/export_tiles.h"
#include "screens/files/rating_report_checklist.h"
#include "screens/reports/report_history_list.h"
#include "screens/reports/report_history_model.h"
#include "screens/testing/setup_theme_switch.h"
#include "shell/kit/entrance_motion.h"
#include "shell/testing/shell_window_fixture.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "store/testing/event_loop_waits.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

// A test passes its tournaments to openWindow() and must wait for section() to be non-null before
// using it.
class ReportsSectionTest : public shell::testing::ShellWindowFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // Closes the window while the dialogs and the temporary folder still exist; they are members
    // of this class and are gone by the time the base destructor runs.
    ~ReportsSectionTest() override { closeWindow(); }

    void installWindowScreens(shell::ShellScreens& screens) override
    {
        reports::ReportServices services;
        services.assetsFolder = QStringLiteral(BV_ASSETS_DIR);
        // The PDF reports and the file exports share one fake, so its list of requests holds the
        // saves of both in order.
        services.dialogs = dialogs;
        services.printing = std::make_shared<platform::FakePrinting>();
        ReportsSectionOptions options;
        options.reports = services;
        installExportTiles(
            screens, [this](QWidget*) { return dialogs; }, options);
    }

    void afterLoad(store::WorkspaceController& workspace, const QList<core::Tournament>& tournaments) override
    {
        // Opens the page under test directly. first() needs at least one tournament, so
        // openWindow() must not be given an empty list.
        workspace.selectTournament(tournaments.first().id);
        workspace.setSection(shell::section::Reports);
    }

    // Looks the widget up on each call, so a section built afresh is found too.
    ReportsSection* section() const { return find<ReportsSection>(QStringLiteral("reports-section")); }

    // The texts in the order of the tiles, so a comparison also checks their order.
    QStringList tileLabels() const
    {
        QStringList labels;
        for (ExportTile* tile : section()->tiles()->tiles()) {
            labels.append(tile->text());
        }
        return labels;
    }

    // Shared with the installed screens; the test keeps its own hold to queue answers and read
    // requests.
    std::shared_ptr<platform::FakeFileDialogs> dialogs = std::make_shared<platform::FakeFileDialogs>();
    QTemporaryDir out;
};

// Motion on (whatever the desktop says) while a test watches entrances.
struct MotionOn
{
    // The second override is the one for reduce motion: false forces motion on, true turns it off,
    // and no value drops the override again.
    MotionOn() { theme::DisplaySettings::instance().setOverrides(std::nullopt, false); }
    ~MotionOn() { theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt); }
    // A copy would drop the overrides when it ends, while the first object still needs them.
    MotionOn(const MotionOn&) = delete;
    MotionOn& operator=(const MotionOn&) = delete;
};

// Keys from the top row down, so newest first.
QStringList historyKeys(const QAbstractItemModel& model)
{
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row) {
        keys.append(model.index(row, 0).data(reports::ReportHistoryModel::KeyRole).toString());
    }
    return keys;
}

TEST_F(ReportsSectionTest, pdfTilesFollowTheFileExportsAndTheStandingsTileSavesTheReport)
{
    core::fixtures::FixtureOptions options;
    options.players = 12;
    options.rounds = 5;
    // The unpublished last round shows up below as "-draft" in the proposed name of the pairings
    // file.
    options.lastRoundDraft = true;
    const core::Tournament t = core::fixtures::makeTournament(options);
    ASSERT_NO_FATAL_FAILURE(openWindow({t}, QSize(1280, 800)));
    ASSERT_TRUE(settle([&] { return section() != nullptr; }));
    EXPECT_EQ(tileLabels(),
              (QStringList{QStringLiteral("Backup"),
                           QStringLiteral("TRF26"),
                           QStringLiteral("TRF16"),
                           QStringLiteral("FIDE rating report"),
                           QString::fromUtf8("Pairings · Round 5"),
                           QStringLiteral("Standings")}));

    const QString path = out.filePath(QStringLiteral("standings.pdf"));
    // Queued before the click, because the save asks for its path while it runs.
    dialogs->queueSaveAnswer(path);
    click(QStringLiteral("export-standings-pdf"));
    // Waits for the file itself, since the click may return before the report is written.
    ASSERT_TRUE(settle([&] { return QFile::exists(path); }));
    EXPECT_EQ(dialogs->saveRequests().last().title, QStringLiteral("Save PDF"));
    EXPECT_EQ(dialogs->saveRequests().last().proposedName, QStringLiteral("Generated Open 1-standings-round-5.pdf"));
    QFile file(path);
    // A file that merely exists proves little; the "%PDF-" at its start shows that a PDF was
    // written.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));

    // No path stands for a cancelled dialog. The request is still recorded, which is enough to
    // check the proposed name; it is the second one after the standings.
    dialogs->queueSaveAnswer(std::nullopt);
    click(QStringLiteral("export-pairings-pdf"));
    ASSERT_TRUE(settle([&] { return dialogs->saveRequests().size() == 2; }));
    EXPECT_EQ(dialogs->saveRequests().last().proposedName,
              QStringLiteral("Generated Open 1-pairings-round-5-draft.pdf"));
}

TEST_F(ReportsSectionTest, tilesStandInTwoColumnsFrom540AndTheChecklistCountsWhatIsMissing)
{
    core::Tournament t(QStringLiteral("Bare Open"));
    // Gives the checklist something to report, whatever a new tournament starts with.
    t.city.clear();
    t.arbiter.clear();
    ASSERT_NO_FATAL_FAILURE(openWindow({t}, QSize(1280, 800)));
    ASSERT_TRUE(settle([&] { return section() != nullptr; }));
    // No rounds: no pairings tile.
    EXPECT_FALSE(tileLabels().contains(QString::fromUtf8("Pairings · Round 1")));
    // The four file exports and the standings.
    EXPECT_EQ(tileLabels().size(), 5);
    ExportTiles* tiles = section()->tiles();
    // Resizes the tile block itself, so the limit is tested apart from the page's margins. At 540
    // two tiles of 262 and a gap of 16 fit; one pixel less gives a single full-width column.
    tiles->resize(540, tiles->height());
    EXPECT_EQ(tiles->tiles().first()->width(), 262);
    tiles->resize(539, tiles->height());
    EXPECT_EQ(tiles->tiles().first()->width(), 539);

    RatingReportChecklist* checklist = section()->checklist();
    ASSERT_TRUE(checklist->isVisible());
    EXPECT_FALSE(checklist->isExpanded());
    EXPECT_TRUE(checklist->items().contains(QStringLiteral("Enter the tournament city.")));
    auto* header = checklist->findChild<QAbstractButton*>(QStringLiteral("rating-report-checklist-header"));
    ASSERT_NE(header, nullptr);
    // Compared with the length of the list and not a fixed number, so a new rule for the rating
    // report does not break this test.
    EXPECT_EQ(header->accessibleDescription(),
              QStringLiteral("%1 items to complete before export").arg(checklist->items().size()));
    click(header);
    EXPECT_TRUE(checklist->isExpanded());
    // The item widgets are counted after expanding, one for each missing entry.
    EXPECT_EQ(checklist->findChildren<QWidget*>(QStringLiteral("rating-report-item")).size(),
              checklist->items().size());
    EXPECT_NE(find<QWidget>(QStringLiteral("fide-acceptance-note")), nullptr);
}

TEST_F(ReportsSectionTest, historyListsTheNewest60AndARowOfAnAddedPlayerOpensThePlayer)
{
    core::Tournament t = core::fixtures::makeTournament(6, 2, 3);
    // Tops up the entries the fixture already logged, so the log is longer than the 60 rows shown.
    while (t.audit.size() < 75) {
        t.audit.append(
            core::Json{{"id", "x"}, {"at", "2025-03-05T14:07:00.000Z"}, {"action", "Published round"}, {"detail", ""}});
    }
    core::Json added{{"id", "y"}, {"at", "2025-03-06T09:30:00.000Z"}, {"action", "Added player"}};
    // The entry has a name and no number, so the row must find its player by name.
    added["detail"] = core::toStdString(t.players[2].name);
    t.audit.append(added);
    ASSERT_NO_FATAL_FAILURE(openWindow({t}, QSize(1280, 800)));
    ASSERT_TRUE(settle([&] { return section() != nullptr; }));
    ReportHistoryList* history = section()->history();
    QAbstractItemModel* model = history->model();
    ASSERT_EQ(model->rowCount(), 60);
    // The oldest row shown: with 76 entries it is position 16, and positions 0 to 15 are left out.
    EXPECT_EQ(model->index(59, 0).data(reports::ReportHistoryModel::KeyRole).toString(),
              QStringLiteral("audit-%1").arg(t.audit.size() - 60));
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Added player"));
    EXPECT_EQ(model->index(0, 0).data(reports::ReportHistoryModel::TimeRole).toString(),
              QStringLiteral("2025-03-06 09:30"));
    // The list is as high as its rows; the page scrolls.
    EXPECT_GE(history->height(), history->visualRect(model->index(59, 0)).bottom());

    // Return acts on the current row of the focused list, so both are set first. The key leads
    // through playerActivated to the shell, which changes the route.
    history->setCurrentIndex(model->index(0, 0));
    history->setFocus();
    QTest::keyClick(history, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return shell->currentRouteName().has_value(); }));
    EXPECT_EQ(shell->currentRouteName(),
              QStringLiteral("/tournaments/%1/players/%2").arg(t.id).arg(t.players[2].number));
}

// A switch of theme and text size while the section is shown: its texts take the new sizes, and
// the checklist's header, the tiles and the history's rows are as high as the new text needs.
TEST_F(ReportsSectionTest, textsAndRowHeightsFollowASwitchOfThemeAndTextSizeWhileShown)
{
    core::Tournament t = core::fixtures::makeTournament(6, 2, 3);
    // A missing city keeps the checklist on the page, so its header has a height to measure.
    t.city.clear();
    ASSERT_NO_FATAL_FAILURE(openWindow({t}, QSize(1280, 800)));
    ASSERT_TRUE(settle([&] { return section() != nullptr; }));
    ReportHistoryList* history = section()->history();
    QAbstractItemModel* model = history->model();
    ASSERT_GT(model->rowCount(), 0);
    auto* header = section()->checklist()->findChild<QAbstractButton*>(QStringLiteral("rating-report-checklist-header"));
    ASSERT_NE(header, nullptr);
    screens::testing::ThemeSwitch themes;
    using theme::Brightness;
    // First larger and dark, then back to normal and light: heights must shrink again as well as
    // grow.
    for (const auto& [brightness, scale] : {std::pair{Brightness::dark, 1.5}, std::pair{Brightness::light, 1.0}}) {
        // The expected sizes come from the theme just installed, so no pixel values are fixed
        // here.
        const theme::WorkspaceTheme installed = themes.to(brightness, scale);
        SCOPED_TRACE(scale);
        EXPECT_EQ(find<QLabel>(QStringLiteral("fide-acceptance-note"))->font().pixelSize(),
                  installed.font(theme::TextRole::bodySmall).pixelSize());
        EXPECT_EQ(find<QLabel>(QStringLiteral("reports-history-title"))->font().pixelSize(),
                  installed.font(theme::TextRole::titleMedium).pixelSize());
        // Compares the real height with the one the new text asks for; a size kept from the old
        // theme would differ.
        EXPECT_EQ(header->height(), header->sizeHint().height());
        for (ExportTile* tile : section()->tiles()->tiles()) {
            EXPECT_EQ(tile->height(), tile->sizeHint().height()) << tile->text().toStdString();
        }
        EXPECT_EQ(history->visualRect(model->index(0, 0)).height(), history->sizeHintForRow(0));
        EXPECT_EQ(history->height(), history->sizeHint().height());
    }
}

TEST_F(ReportsSectionTest, historyRowsEnterOncePerEntryAndANewerEntryLeavesTheOlderKeys)
{
    // Declared before the window opens, so the first paint already runs with motion on.
    MotionOn motion;
    const core::Tournament t = core::fixtures::makeTournament(6, 2, 3);
    const qsizetype logged = t.audit.size();
    ASSERT_GT(logged, 3);
    ASSERT_NO_FATAL_FAILURE(openWindow({t}, QSize(1280, 800)));
    ASSERT_TRUE(settle([&] { return section() != nullptr; }));
    ReportHistoryList* history = section()->history();
    const QStringList keys = historyKeys(*history->model());
    QStringList expected;
    // The whole log is expected here, so the fixture's log must stay within the 60 rows of the
    // History.
    for (qsizetype position = logged - 1; position >= 0; --position) {
        expected.append(QStringLiteral("audit-%1").arg(position));
    }
    EXPECT_EQ(keys, expected);
    // Painting every row plays each row's entrance once.
    history->grab();
    EXPECT_EQ(history->enteredKeys(), keys);

    // A newer entry comes first with the next position; the older rows keep their keys and only
    // the new row enters.
    ASSERT_TRUE(store::testing::waitFor(controller->updateTournamentAndSelect(t.id, [](core::Tournament& changed) {
        changed.logActivity(QStringLiteral("Updated tournament"), QStringLiteral("Rounds"));
        return true;
    })));
    ASSERT_TRUE(settle([&] { return history->model()->rowCount() == logged + 1; }));
    const QStringList newer = historyKeys(*history->model());
    // Positions count from 0, so with logged entries before it the new one has the position
    // logged.
    EXPECT_EQ(newer.first(), QStringLiteral("audit-%1").arg(logged));
    EXPECT_EQ(newer.mid(1), keys);
    history->grab();
    // The new key is added at the end: enteredKeys() lists the rows in the order they entered, not
    // in the order they stand.
    EXPECT_EQ(history->enteredKeys(), keys + QStringList{QStringLiteral("audit-%1").arg(logged)});

    // Refreshes without a new entry (the section shown again) replay nothing.
    ReportsSection* shown = section();
    // Showing the section again calls refresh() and gives the model the same tournament anew. The
    // keys are unchanged, so no row may count as new.
    shown->hide();
    shown->show();
    QCoreApplication::processEvents();
    history->grab();
    EXPECT_EQ(history->enteredKeys().size(), keys.size() + 1);
}

TEST(ReportHistoryEntranceTest, rowsOfOnePaintAreStaggeredAndWithReduceMotionStandInPlace)
{
    const theme::testing::AppearanceRestorer appearance;
    MotionOn motion;
    QWidget page;
    kit::EntranceMotionScope scope;
    quint64 frame = 0;
    // Rows painted under the same frame number belong to one stagger; the test decides when the
    // next frame begins.
    scope.setFrameSource([&frame] { return frame; });
    scope.attachTo(&page);
    reports::ReportHistoryModel model;
    auto* list = new ReportHistoryList(model, &page);
    qint64 now = 1000;
    // A clock set by hand, so the values below depend on no real time.
    list->setClock([&now] { return now; });
    core::Tournament t(QStringLiteral("Log"));
    for (int i = 0; i < 3; ++i) {
        t.logActivity(QStringLiteral("Published round"), QString::number(i + 1));
    }
    model.setTournament(t);
    page.resize(600, 400);
    // As high as all rows together, so that one grab paints all three.
    list->resize(600, list->sizeHint().height());
    list->grab();
    ASSERT_EQ(list->enteredKeys(),
              (QStringList{QStringLiteral("audit-2"), QStringLiteral("audit-1"), QStringLiteral("audit-0")}));
    // 32 ms between the rows of one paint, 280 ms of motion each.
    EXPECT_EQ(list->entranceValue(QStringLiteral("audit-2")), 0);
    // The rows started at 1000, 1032 and 1064. At 1280 the first is done, the second has run for
    // 248 of its 280 ms and the third for 216, so they stand in that order.
    now = 1000 + 280;
    EXPECT_EQ(list->entranceValue(QStringLiteral("audit-2")), 1);
    const qreal second = list->entranceValue(QStringLiteral("audit-1"));
    const qreal third = list->entranceValue(QStringLiteral("audit-0"));
    EXPECT_GT(second, third);
    EXPECT_LT(second, 1);
    EXPECT_GT(third, 0);
    EXPECT_TRUE(list->isEntering());
    // The last row started at 1064 and ends at 1344, the moment the whole list comes to rest.
    now = 1000 + 64 + 280;
    EXPECT_FALSE(list->isEntering());

    // A newer entry in a later frame enters at once; the older rows stay in place.
    ++frame;
    t.logActivity(QStringLiteral("Published round"), QStringLiteral("4"));
    model.setTournament(t);
    list->grab();
    EXPECT_EQ(list->enteredKeys().size(), 4);
    EXPECT_EQ(list->entranceValue(QStringLiteral("audit-3")), 0);
    EXPECT_EQ(list->entranceValue(QStringLiteral("audit-1")), 1);

    // With reduce motion a new row stands in place and nothing runs.
    theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
    ++frame;
    t.logActivity(QStringLiteral("Published round"), QStringLiteral("5"));
    model.setTournament(t);
    list->grab();
    // The fifth row is in the model but not in the list of entered keys, because it never played
    // an entrance.
    EXPECT_EQ(list->enteredKeys().size(), 4);
    EXPECT_EQ(list->entranceValue(QStringLiteral("audit-4")), 1);
    EXPECT_EQ(list->entranceValue(QStringLiteral("audit-3")), 1);
    EXPECT_FALSE(list->isEntering());
}

} // namespace
} // namespace bv::screens
