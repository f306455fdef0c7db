/*
 * Tests the cross table from its pure functions up to the finished screen. The lower tests call
 * the layout and text functions directly, or fill a CrossTableData through recompute(), which has
 * to come before a query is set, a row is read or the data is handed to a CrossTableModel. The
 * screen tests start a shell on stored tournaments, find widgets by object name, act on them with
 * clicks and text, and read back labels, model cells, routes and messages. Sheets, exports and
 * stored changes complete in the event loop, so those tests poll with settle() before they check
 * the outcome.
 */
#include "screens/standings/cross_table_screen.h"

#include "core/errors.h"
#include "core/testing/tournament_fixtures.h"
#include "files/cross_table_csv.h"
#include "files/export_saving.h"
#include "screens/standings/cross_table_layout.h"
#include "screens/testing/standings_fixture.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace bv::screens {
namespace {

using core::GameResult;
using testing::smallTournament;

// Rows, round columns and the minimum height grow in proportion to the text scale, while the
// pinned column grows by a small amount. At 1.5 a row goes from 72 to 108 and a round from 98 to
// 147, but the pinned column goes from 260 to 280, or from 166 to 186 when compact. The compact
// form changes the pinned width and the minimum height and leaves the other two measures alone.
TEST(CrossTableLayout, measuresFollowTheTextScaleAndTheWidth)
{
    struct Case
    {
        qreal scale;
        bool compact;
        qreal row;
        qreal round;
        qreal pinned;
        qreal minimumHeight;
    };
    const QList<Case> cases{
        {1, false, 72, 98, 260, 360},
        {1, true, 72, 98, 166, 440},
        {1.5, false, 108, 147, 280, 540},
        {1.5, true, 108, 147, 186, 660},
        // Smaller text keeps the base measures.
        {0.8, false, 72, 98, 260, 360},
    };
    for (const Case& c : cases) {
        const CrossTableMetrics m = crossTableMetrics(c.scale, c.compact);
        EXPECT_DOUBLE_EQ(m.rowHeight, c.row) << c.scale << c.compact;
        EXPECT_DOUBLE_EQ(m.roundWidth, c.round) << c.scale << c.compact;
        EXPECT_DOUBLE_EQ(m.pinnedWidth, c.pinned) << c.scale << c.compact;
        EXPECT_DOUBLE_EQ(m.minimumContentHeight, c.minimumHeight) << c.scale << c.compact;
    }
    const CrossTableMetrics m = crossTableMetrics(1, false);
    // The columns need 68 + 490 + 184 = 742 pixels. In a space of 500 that need wins and the table
    // scrolls; in a space of 900 the space wins, so the table fills it.
    EXPECT_DOUBLE_EQ(crossTableScrollingWidth(m, 500, 5, 2), 68 + 5 * 98 + 2 * 92);
    EXPECT_DOUBLE_EQ(crossTableScrollingWidth(m, 900, 5, 2), 900);
    // Both breakpoints belong to the wider form: 600 is the first width that is not compact, and
    // 850 the first with the exports beside the title.
    EXPECT_TRUE(isCompactCrossTable(599));
    EXPECT_FALSE(isCompactCrossTable(600));
    EXPECT_FALSE(crossTableExportsBesideTitle(849));
    EXPECT_TRUE(crossTableExportsBesideTitle(850));
}

TEST(CrossTableLayout, texts)
{
    EXPECT_EQ(crossTableSearchHint(true), QStringLiteral("Find player"));
    EXPECT_EQ(crossTableSearchHint(false), QStringLiteral("Find player, starting no. or FIDE ID"));
    // The "of" form depends on the last argument, not on the two numbers being different.
    EXPECT_EQ(crossTablePlayerCount(0, 5, true), QStringLiteral("0 of 5 players"));
    EXPECT_EQ(crossTablePlayerCount(1, 1, false), QStringLiteral("1 players"));
    EXPECT_EQ(crossTableLegend(false), QStringLiteral("Round columns appear after pairing."));
    EXPECT_EQ(crossTablePlayerDetails(7, QStringLiteral("FM"), 2301), QString::fromUtf16(u"#7 · FM · 2301"));
    // An empty title drops out together with its separator, and a rating of 0 reads as unrated
    // instead of being printed as a number.
    EXPECT_EQ(crossTablePlayerDetails(12, QString(), 0), QString::fromUtf16(u"#12 · Unrated"));

    // Values show at most two decimals, without trailing zeros or a bare point: 10.004 becomes 10,
    // not 10.00. 7.125 is exact in binary, so it is a true tie and fixes that halves round up to
    // 7.13.
    const QList<std::pair<double, const char*>> values{
        {12.5, "12.5"}, {3, "3"}, {0.25, "0.25"}, {0, "0"}, {-1.5, "-1.5"}, {10.004, "10"}, {7.125, "7.13"}};
    for (const auto& [value, text] : values) {
        EXPECT_EQ(crossTableTieBreakText(value), QString::fromUtf8(text)) << value;
    }

    // A loss and a missing result share the neutral tone, so the tone alone cannot tell whether a
    // game has been scored.
    EXPECT_EQ(crossTableTone(1.0), CrossTableTone::win);
    EXPECT_EQ(crossTableTone(0.5), CrossTableTone::half);
    EXPECT_EQ(crossTableTone(0.0), CrossTableTone::other);
    EXPECT_EQ(crossTableTone(std::nullopt), CrossTableTone::other);
    const QColor primary(Qt::blue);
    const QColor muted(Qt::gray);
    // A win brings its own fixed colour, which changes with the flag. The half and neutral tones
    // hand back the colours passed in, so they follow the theme of the caller.
    EXPECT_EQ(crossTableToneColor(CrossTableTone::win, false, primary, muted), QColor(24, 117, 90));
    EXPECT_EQ(crossTableToneColor(CrossTableTone::win, true, primary, muted), QColor(128, 214, 186));
    EXPECT_EQ(crossTableToneColor(CrossTableTone::half, true, primary, muted), primary);
    EXPECT_EQ(crossTableToneColor(CrossTableTone::other, false, primary, muted), muted);
    EXPECT_DOUBLE_EQ(crossTableCellFillOpacity(false), 0.025);
    EXPECT_DOUBLE_EQ(crossTableCellFillOpacity(true), 0.08);
}

TEST(CrossTableData, indexesEveryGameUnderBothPlayersAndAByeUnderItsPlayerOnly)
{
    CrossTableData data;
    data.recompute(smallTournament());
    // The first argument is the position of the round in the list, counted from 0; the second is a
    // pairing number. Board 1 of the first round must come back for both of its players.
    EXPECT_EQ(data.gameOf(0, 1)->board, 1);
    EXPECT_EQ(data.gameOf(0, 2)->board, 1);
    // A bye is stored as a game whose black side is 0. An index that added both sides blindly
    // would file it under a player 0 as well.
    EXPECT_EQ(data.gameOf(0, 5)->black, 0);
    // No player 0 stands for the bye's empty side.
    EXPECT_FALSE(data.gameOf(0, 0).has_value());
    // Player 5 is not paired in the draft round.
    EXPECT_FALSE(data.gameOf(2, 5).has_value());
    // A round position past the end yields no game instead of reading outside the list, so callers
    // need not check the range first.
    EXPECT_FALSE(data.gameOf(7, 1).has_value());
    EXPECT_EQ(data.rows().first().player.number, 1);
    EXPECT_TRUE(data.isOmitted(QStringLiteral("ARO")));
    EXPECT_FALSE(data.isOmitted(QStringLiteral("BH")));
}

// The padded, upper-case name shows that spaces around the query and letter case do not matter. A
// number is compared whole, with or without "#".
TEST(CrossTableData, searchFindsANameAPairingNumberOrAWholeFideId)
{
    CrossTableData data;
    data.recompute(smallTournament());
    const QList<std::pair<const char*, QList<qint64>>> cases{
        {"", {1, 3, 5, 2, 4}},
        {"  KOVÁCS ", {1}},
        {"#3", {3}},
        {"3", {3}},
        {"700002", {2}},
        // A FIDE ID is matched in full only.
        {"70000", {}},
        {"zzz", {}},
    };
    for (const auto& [query, numbers] : cases) {
        data.setQuery(QString::fromUtf8(query));
        QList<qint64> shown;
        // shownRow() takes a position within the filtered rows, not within the full standings, so
        // the loop is bounded by shownRows().
        for (int j = 0; j < int(data.shownRows().size()); ++j) {
            shown.append(data.shownRow(j).player.number);
        }
        if (QString::fromUtf8(query).isEmpty()) {
            // The standings order; ties are split by the engine, so only the set is fixed here.
            EXPECT_EQ(shown.first(), 1);
            EXPECT_EQ(QSet<qint64>(shown.begin(), shown.end()), QSet<qint64>(numbers.begin(), numbers.end()));
        } else {
            EXPECT_EQ(shown, numbers) << query;
        }
    }
}

TEST(CrossTableModel, servesHeadersCellsAndKeys)
{
    CrossTableData data;
    data.recompute(smallTournament());
    CrossTableModel model;
    // Attached while the model is still empty, so the change made by setCrossTable() is checked
    // too. In fatal mode a broken model rule ends the run at once.
    QAbstractItemModelTester sound(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setCrossTable(data);
    // Player and points come first, then three rounds in columns 2 to 4, then two tie-breaks in
    // columns 5 and 6. The fixed column numbers below rely on this order.
    ASSERT_EQ(model.columnCount(), 2 + 3 + 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Points"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Round 1"));
    // A published round has no second header line; the draft in column 4 is marked there.
    EXPECT_TRUE(model.headerData(3, Qt::Horizontal, CrossTableModel::HeaderSubtextRole).isNull());
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, CrossTableModel::HeaderSubtextRole).toString(), QStringLiteral("Draft"));
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("BH"));
    EXPECT_EQ(model.headerData(6, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QString::fromUtf16(u"ARO · Not applied: unrated participant"));

    // Keys are built from the pairing number, not from the row, so they find a player wherever the
    // ranking places them.
    const QModelIndex player = model.indexOfKey(QStringLiteral("cross-player-1"));
    ASSERT_TRUE(player.isValid());
    EXPECT_EQ(player.data().toString(), QString::fromUtf16(u"Anna Kovács"));
    EXPECT_EQ(player.data(CrossTableModel::SubtextRole).toString(), QString::fromUtf16(u"#1 · WFM · 2100"));
    EXPECT_EQ(player.data(Qt::ToolTipRole).toString(), QString::fromUtf16(u"Anna Kovács · Open player profile"));
    EXPECT_EQ(model.index(player.row(), 1).data(Qt::AccessibleTextRole).toString(),
              QString::fromUtf16(u"Anna Kovács, 2 points"));

    // Won with Black against #4 in round 2.
    const QModelIndex won = model.indexOfKey(QStringLiteral("cross-result-1-2"));
    EXPECT_EQ(won.data().toString(), QStringLiteral("1"));
    EXPECT_EQ(won.data(CrossTableModel::SubtextRole).toString(), QString::fromUtf16(u"B · #4"));
    EXPECT_EQ(CrossTableTone(won.data(CrossTableModel::ToneRole).toInt()), CrossTableTone::win);
    EXPECT_TRUE(won.data(CrossTableModel::HasGameRole).toBool());
    EXPECT_TRUE(won.data(Qt::ToolTipRole).toString().startsWith(QString::fromUtf16(u"Anna Kovács · Round 2 · Black vs Dóra Szabó")));

    const QModelIndex bye = model.indexOfKey(QStringLiteral("cross-result-5-1"));
    EXPECT_EQ(bye.data(CrossTableModel::SubtextRole).toString(), QStringLiteral("Bye"));
    const QModelIndex notPaired = model.indexOfKey(QStringLiteral("cross-result-5-3"));
    EXPECT_EQ(notPaired.data(CrossTableModel::SubtextRole).toString(), QStringLiteral("Not paired"));
    // A player without a pairing still has a cell, with a dash and a reason. HasGameRole is what
    // separates it from a cell with a game behind it.
    EXPECT_EQ(notPaired.data().toString(), QString::fromUtf16(u"—"));
    EXPECT_FALSE(notPaired.data(CrossTableModel::HasGameRole).toBool());
    const QModelIndex pending = model.indexOfKey(QStringLiteral("cross-result-1-3"));
    EXPECT_EQ(CrossTableTone(pending.data(CrossTableModel::ToneRole).toInt()), CrossTableTone::other);

    // A tie-break that was not applied shows a dash in the player's row, and its tooltip gives the
    // reason where an applied one names the player and the tie-break.
    const QModelIndex aro = model.index(player.row(), 6);
    EXPECT_EQ(aro.data().toString(), QString::fromUtf16(u"—"));
    EXPECT_EQ(aro.data(Qt::ToolTipRole).toString(), QStringLiteral("Not applied: unrated participant"));
    EXPECT_EQ(model.index(player.row(), 5).data(Qt::ToolTipRole).toString(), QString::fromUtf16(u"Anna Kovács · BH"));
    // An unknown round or player gives an invalid index, which callers have to test before using
    // it.
    EXPECT_FALSE(model.indexOfKey(QStringLiteral("cross-result-1-9")).isValid());
    EXPECT_FALSE(model.indexOfKey(QStringLiteral("cross-player-42")).isValid());
}

// With no rounds the tie-breaks move up to start at column 2. Code that needs to know what a
// column holds must therefore ask columnKind() and not assume a position.
TEST(CrossTableModel, aTournamentWithoutRoundsHasOnlyPointsAndTieBreaks)
{
    core::Tournament t = smallTournament();
    t.rounds.clear();
    CrossTableData data;
    data.recompute(t);
    CrossTableModel model;
    model.setCrossTable(data);
    EXPECT_EQ(model.columnCount(), 2 + 2);
    EXPECT_EQ(model.columnKind(2), CrossTableModel::ColumnKind::tieBreak);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("BH"));
}

class CrossTableScreenTest : public testing::StandingsFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // Looked up on every call and never stored, because a test may replace the shell and with it
    // the screen.
    CrossTableScreen* screen() const { return find<CrossTableScreen>(QStringLiteral("cross-table")); }
    QString text(const QString& name) const
    {
        // A missing label gives a text that matches no expectation, so the comparison fails with a
        // readable message instead of a null access.
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Scrolls the cell into view and clicks it.
    void clickCell(const QString& key)
    {
        CrossTableGrid* grid = screen()->grid();
        // A failed assertion here leaves this helper but not the calling test, so callers still
        // check what the click should have opened.
        ASSERT_TRUE(grid->scrollToKey(key)) << key.toStdString();
        // One model feeds two views: column 0 is drawn by the pinned view and the others by the
        // results view. visualRect() has to be asked of the view that shows the cell. It is read
        // after the scrolling, since it is relative to the viewport's current position.
        const QModelIndex index = screen()->model().indexOfKey(key);
        CrossTableView* view = index.column() == 0 ? grid->players() : grid->results();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QTest::qWait(5);
    }
    void search(const QString& text)
    {
        auto* field = find<QLineEdit>(QStringLiteral("cross-table-search"));
        ASSERT_NE(field, nullptr);
        field->setText(text);
    }
    // An entry is null when its button cannot be found. PDF and print are offered only when their
    // actions are given, so tests that use all three set reportAction before start().
    QList<QPushButton*> exportButtons() const
    {
        return {find<QPushButton>(QStringLiteral("save-cross-table-pdf")),
                find<QPushButton>(QStringLiteral("print-cross-table")),
                find<QPushButton>(QStringLiteral("save-cross-table-csv"))};
    }
};

TEST_F(CrossTableScreenTest, showsTheStageTheCountTheLegendAndTheExports)
{
    // Set before start(), because the screen receives its actions when it is made. The future is
    // already finished, as this test looks at the buttons without pressing them.
    reportAction = [](const core::Tournament&) {
        return QtFuture::makeReadyFuture();
    };
    start({smallTournament()}, shell::section::CrossTable);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(text(QStringLiteral("cross-table-stage")), QStringLiteral("ROUND 3 / DRAFT"));
    EXPECT_EQ(text(QStringLiteral("cross-table-count")), QStringLiteral("5 players"));
    EXPECT_EQ(text(QStringLiteral("cross-table-legend")),
              QString::fromUtf16(u"W / B = colour · # = starting no. · + / − = forfeit. Tap a result for details."));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("cross-table-search"))->placeholderText(),
              QStringLiteral("Find player, starting no. or FIDE ID"));
    for (QPushButton* button : exportButtons()) {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    }
    EXPECT_EQ(screen()->model().rowCount(), 5);
}

TEST_F(CrossTableScreenTest, aSearchFiltersTheRowsAndNobodyFoundKeepsTheExports)
{
    start({smallTournament()}, shell::section::CrossTable);
    search(QStringLiteral("#3"));
    EXPECT_EQ(screen()->model().rowCount(), 1);
    EXPECT_EQ(text(QStringLiteral("cross-table-count")), QStringLiteral("1 of 5 players"));

    // Finding nobody differs from having no players: the grid gives way to a notice, but saving
    // stays possible because the save action does not take the search into account.
    search(QStringLiteral("nobody"));
    EXPECT_EQ(text(QStringLiteral("cross-table-count")), QStringLiteral("0 of 5 players"));
    EXPECT_NE(find(QStringLiteral("cross-table-no-matches")), nullptr);
    EXPECT_EQ(find(QStringLiteral("cross-table-grid")), nullptr);
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("save-cross-table-csv"))->isEnabled());

    // Clearing restores all five rows and also removes the clear button, which has no use with an
    // empty field.
    click(QStringLiteral("cross-table-clear-search"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("cross-table-search"))->text(), QString());
    EXPECT_EQ(screen()->model().rowCount(), 5);
    EXPECT_EQ(find(QStringLiteral("cross-table-clear-search")), nullptr);
}

TEST_F(CrossTableScreenTest, aTournamentWithoutPlayersOrRoundsSaysSo)
{
    // A new tournament has neither players nor rounds, so both empty states are met at once. With
    // no players there is nothing to export and the button is disabled.
    core::Tournament empty(QStringLiteral("Empty Cup"));
    start({empty}, shell::section::CrossTable);
    EXPECT_NE(find(QStringLiteral("cross-table-no-players")), nullptr);
    EXPECT_EQ(text(QStringLiteral("cross-table-legend")), QStringLiteral("Round columns appear after pairing."));
    EXPECT_EQ(text(QStringLiteral("cross-table-stage")), QStringLiteral("BEFORE ROUND 1"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("save-cross-table-csv"))->isEnabled());
}

TEST_F(CrossTableScreenTest, theTwoListsScrollTogetherAndASearchGoesBackToTheTop)
{
    // Sixty rows of 72 pixels make 4320 pixels, far more than the window shows, so the positions
    // used below lie within the range of the scroll bars.
    start({core::fixtures::makeTournament(60, 5)}, shell::section::CrossTable);
    QScrollBar* players = screen()->grid()->players()->verticalScrollBar();
    QScrollBar* results = screen()->grid()->results()->verticalScrollBar();
    ASSERT_GT(results->maximum(), 1000);
    // Equal ranges are what allow the same value to be copied from one list to the other. With a
    // shorter range one list would stop early and its rows would no longer line up.
    EXPECT_EQ(players->maximum(), results->maximum());
    results->setValue(700);
    EXPECT_EQ(players->value(), 700);
    players->setValue(1300);
    EXPECT_EQ(results->value(), 1300);
    // The wheel over the pinned column moves both.
    QWheelEvent wheel(QPointF(50, 50),
                      screen()->grid()->players()->viewport()->mapToGlobal(QPointF(50, 50)),
                      QPoint(),
                      QPoint(0, -120),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    // Sent to the viewport, where a scroll area receives its wheel events. The angle of -120 is
    // one notch downwards, so the value must rise above 1300.
    QApplication::sendEvent(screen()->grid()->players()->viewport(), &wheel);
    EXPECT_GT(results->value(), 1300);
    EXPECT_EQ(players->value(), results->value());

    // A new search starts from the first match, so both lists have to return to 0 and not keep an
    // offset from the longer list.
    search(QStringLiteral("a"));
    EXPECT_EQ(results->value(), 0);
    EXPECT_EQ(players->value(), 0);
}

TEST_F(CrossTableScreenTest, aPublishedGameOffersItsCorrectionPage)
{
    start({smallTournament()}, shell::section::CrossTable);
    clickCell(QStringLiteral("cross-result-1-2"));
    RoundEntryDetailsSheet* sheet = screen()->detailsSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(settle([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Round 2"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("pageSubtitle"))->text(), QStringLiteral("Published"));
    EXPECT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("round-entry-description"))
                    ->text()
                    .startsWith(QString::fromUtf16(u"Anna Kovács · Round 2 · Black vs Dóra Szabó (#4) · Board 1")));
    auto* correct = sheet->findChild<QPushButton*>(QStringLiteral("round-entry-correct-result"));
    ASSERT_NE(correct, nullptr);
    // The route must carry the round and board of the clicked cell: round 2 and board 1, as in the
    // description above.
    click(correct);
    EXPECT_TRUE(settle([&] { return shell->currentRouteName() == QStringLiteral("/rounds/2/boards/1/correction"); }));
}

TEST_F(CrossTableScreenTest, aByeADraftAndADemoOfferNoCorrection)
{
    struct Case
    {
        const char* name;
        bool demo;
        const char* key;
        const char* subtitle;
    };
    // The first three cases lack a published game with an opponent. The last uses the very cell
    // that offers a correction in the test above, so the demo flag alone makes the difference.
    const QList<Case> cases{
        {"a bye", false, "cross-result-5-1", "Published"},
        {"a draft round", false, "cross-result-1-3", "Draft pairing"},
        {"a player not paired", false, "cross-result-5-3", "Draft pairing"},
        {"a demo tournament", true, "cross-result-1-2", "Published"},
    };
    for (const Case& c : cases) {
        core::Tournament t = smallTournament();
        t.demo = c.demo;
        // Each case starts afresh. The shell goes before the controller because the screen holds a
        // plain reference to the controller.
        shell.reset();
        controller.reset();
        start({t}, shell::section::CrossTable);
        ASSERT_NE(screen(), nullptr) << c.name;
        clickCell(QString::fromUtf8(c.key));
        RoundEntryDetailsSheet* sheet = screen()->detailsSheet();
        ASSERT_NE(sheet, nullptr) << c.name;
        EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("pageSubtitle"))->text(), QString::fromUtf8(c.subtitle))
            << c.name;
        EXPECT_EQ(sheet->findChild<QPushButton*>(QStringLiteral("round-entry-correct-result")), nullptr) << c.name;
        click(sheet->findChild<QPushButton*>(QStringLiteral("round-entry-details-close")));
        // The screen keeps the sheet in a QPointer, which turns null when the dialog is destroyed.
        // That can happen after the click has returned, hence the wait.
        EXPECT_TRUE(settle([&] { return screen()->detailsSheet() == nullptr; })) << c.name;
    }
}

TEST_F(CrossTableScreenTest, thePinnedLineOpensThePlayersPage)
{
    // Kept in a variable because the expected route contains the tournament's id.
    const core::Tournament t = smallTournament();
    start({t}, shell::section::CrossTable);
    clickCell(QStringLiteral("cross-player-3"));
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/tournaments/%1/players/3").arg(t.id));
}

TEST_F(CrossTableScreenTest, theCsvIsSavedUnderASafeFileName)
{
    core::Tournament t = smallTournament();
    // The slash, colon and question mark cannot all be used in file names on every platform, and a
    // slash would also split the name into folders.
    t.name = QStringLiteral("Open 1/2: Final?");
    start({t}, shell::section::CrossTable);
    const QString path = m_dir.filePath(QStringLiteral("cross.csv"));
    // The answer must be queued before the click, since the save dialog is asked for during the
    // export.
    dialogs->queueSaveAnswer(path);
    click(QStringLiteral("save-cross-table-csv"));
    // Waits for the file and for the end of the export: the file can exist while the screen is
    // still busy, and a second click would then be ignored.
    ASSERT_TRUE(settle([&] { return QFile::exists(path) && !screen()->isExporting(); }));
    ASSERT_EQ(dialogs->saveRequests().size(), 1);
    const QString proposed = dialogs->saveRequests().first().proposedName;
    // The ending is added before the name is cleaned, so the cleaning must leave "-crosstable.csv"
    // intact.
    EXPECT_EQ(proposed, files::sanitizeExportFileName(QStringLiteral("Open 1/2: Final?-crosstable.csv")));
    EXPECT_FALSE(proposed.contains(u'/'));
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("-crosstable.csv")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), files::buildCrossTableCsv(listed()));

    // A cancelled dialog is no error.
    click(QStringLiteral("save-cross-table-csv"));
    ASSERT_TRUE(settle([&] { return !screen()->isExporting(); }));
    EXPECT_EQ(shell->currentMessage(), QString());
}

TEST_F(CrossTableScreenTest, anExportRunsAloneAndItsFailureIsShown)
{
    // Holds the export open until the test ends it, which makes the busy state last long enough to
    // be examined. Both report buttons use the same action, so the counter sees a start from
    // either of them.
    auto promise = std::make_shared<QPromise<void>>();
    int started = 0;
    reportAction = [&](const core::Tournament&) {
        ++started;
        promise->start();
        return promise->future();
    };
    start({smallTournament()}, shell::section::CrossTable);
    click(QStringLiteral("save-cross-table-pdf"));
    EXPECT_TRUE(screen()->isExporting());
    for (QPushButton* button : exportButtons()) {
        EXPECT_FALSE(button->isEnabled());
    }
    click(QStringLiteral("print-cross-table"));
    EXPECT_EQ(started, 1);

    // The exception has to be stored before finish(), because a finished promise accepts no
    // further outcome. finish() is what lets the waiting screen leave its busy state.
    promise->setException(std::make_exception_ptr(core::StateError(QStringLiteral("The printer is offline."))));
    promise->finish();
    ASSERT_TRUE(settle([&] { return !screen()->isExporting(); }));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("The printer is offline."));
    for (QPushButton* button : exportButtons()) {
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(CrossTableScreenTest, aStoredChangeShowsAtOnceAndKeepsTheSearch)
{
    start({smallTournament()}, shell::section::CrossTable);
    search(QStringLiteral("anna"));
    changeStored([](core::Tournament& t) {
        // Position 2 is the third round, still a draft at the start, and its first game is the one
        // of player 1.
        t.rounds[2].published = true;
        t.rounds[2].games[0].result = GameResult::draw;
    });
    // The stage label serves as the signal that the stored change has arrived; the search and the
    // cells are read after it.
    ASSERT_TRUE(settle([&] { return text(QStringLiteral("cross-table-stage")) == QStringLiteral("ROUND 3 / IN PROGRESS"); }));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("cross-table-search"))->text(), QStringLiteral("anna"));
    EXPECT_EQ(screen()->model().rowCount(), 1);
    // Looked up after the change, since a plain model index must not be kept while the model is
    // altered.
    const QModelIndex drawn = screen()->model().indexOfKey(QStringLiteral("cross-result-1-3"));
    EXPECT_EQ(drawn.data().toString(), QString::fromUtf16(u"½"));
    EXPECT_EQ(CrossTableTone(drawn.data(CrossTableModel::ToneRole).toInt()), CrossTableTone::half);
}

// Twenty players and five rounds with four tie-breaks need more room than a 1280-wide window with
// the sidebar leaves, also with the sidebar collapsed (by 42 pixels): the columns beyond the edge
// are reached by the columns' scroll bar, which shows its track so that it reads as one (a thin
// thumb alone, nearly as wide as the table, looked like a border line over cut columns).
TEST_F(CrossTableScreenTest, columnsBeyondTheEdgeAreReachedByAScrollBarThatShowsItsTrack)
{
    core::Tournament t = core::fixtures::makeTournament(20, 5);
    // At scale 1 the scrolling part needs 68 + 5 * 98 + 4 * 92 = 926 pixels beside the pinned 260.
    t.tieBreaks = {QStringLiteral("BH/C1"), QStringLiteral("BH"), QStringLiteral("SB"), QStringLiteral("WON")};
    start({t}, shell::section::CrossTable, QSize(1280, 800));
    // The look the program gives its widgets, scroll bars included.
    theme::applyTheme(*qApp, theme::themeOf());
    // The sum of the channel differences: 0 for equal colours and 765 between black and white.
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (const bool collapsed : {false, true}) {
        // The button toggles, so it is pressed only when the sidebar is not yet in the wanted
        // state.
        if (controller->sidebarCollapsed() != collapsed) {
            click(QStringLiteral("toggle-sidebar"));
            ASSERT_TRUE(settle([&] { return controller->sidebarCollapsed() == collapsed; }));
        }
        for (const qreal scale : {1.0, 1.5}) {
            SCOPED_TRACE(::testing::Message() << "collapsed " << collapsed << " at " << scale);
            theme::DisplaySettings::instance().setTextScale(scale);
            QTest::qWait(20);
            CrossTableView* results = screen()->grid()->results();
            QScrollBar* columns = results->horizontalScrollBar();
            // The rest proves nothing unless the columns really overflow, so this is asserted and
            // not merely expected.
            ASSERT_GT(results->horizontalHeader()->length(), results->viewport()->width());

            // Nothing of the grid lies beyond the page, and its scroll bar is on show.
            auto* page = find<QScrollArea>(QStringLiteral("cross-table-page"));
            // The page, the grid and the scroll bar have different parents. Their rectangles are
            // mapped to the shell so that they can be compared.
            const QRect visible(page->viewport()->mapTo(shell.get(), QPoint()), page->viewport()->size());
            const QRect grid(screen()->grid()->mapTo(shell.get(), QPoint()), screen()->grid()->size());
            EXPECT_TRUE(visible.contains(grid));
            ASSERT_TRUE(columns->isVisible());
            const QRect bar(columns->mapTo(shell.get(), QPoint()), columns->size());
            EXPECT_TRUE(visible.contains(bar));

            // Its track stands out from the grid's surface beside the thumb.
            columns->setValue(0);
            QTest::qWait(5);
            // With the value at 0 the thumb lies at the left, so a pixel near the right end at
            // half height belongs to the track.
            const QImage shown = shell->grab(bar).toImage();
            const QColor card = theme::themeOf().colors.card;
            EXPECT_GT(distance(shown.pixelColor(shown.width() - 4, shown.height() / 2), card), 12);

            // Scrolled to its end, the last tie-break column shows whole.
            columns->setValue(columns->maximum());
            QTest::qWait(5);
            const int last = screen()->model().columnCount() - 1;
            // QRect::right() is the last pixel inside the rectangle, so the last visible one is
            // the width less 1.
            EXPECT_LE(results->visualRect(screen()->model().index(0, last)).right(), results->viewport()->width() - 1);
        }
    }
    // The text scale and the style sheet apply to the whole application and would otherwise carry
    // over into later tests.
    theme::DisplaySettings::instance().setTextScale(1);
    qApp->setStyleSheet(QString());
}

TEST_F(CrossTableScreenTest, aNarrowWindowShortensTheHintAndThePinnedColumn)
{
    // A window of 500 lies below the 600 breakpoint whatever the sidebar takes, and 166 is the
    // compact pinned width at scale 1.
    start({smallTournament()}, shell::section::CrossTable, QSize(500, 800));
    ASSERT_NE(screen(), nullptr);
    EXPECT_LT(screen()->width(), 600);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("cross-table-search"))->placeholderText(), QStringLiteral("Find player"));
    EXPECT_EQ(screen()->grid()->players()->width(), 166);
}

} // namespace
} // namespace bv::screens
