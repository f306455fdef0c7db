/*
 * Checks the team list from its model up to keyboard use. Two helpers build rows with predictable
 * keys, and the tests hand those rows to a model or a view and then look controls up by key. What
 * counts is which keys have a widget at a given scroll position, what clicks, choices and keys
 * report back, and where the focus goes. Most view tests show a real window first and wait for it,
 * while the geometry test needs none.
 */
#include "screens/teams/team_list_view.h"

#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace bv::teams {
namespace {

// With an empty control key the row carries no menu at all. The menu's items fix the indexes used
// further down: 0 is "pending", the value it starts at, and 1 is "white".
TeamListRow boardRow(int match, int board, const QString& control = {})
{
    TeamListRow row;
    row.kind = TeamListRow::Kind::board;
    row.key = QStringLiteral("board-%1-%2").arg(match).arg(board);
    row.title = QStringLiteral("Board %1").arg(board);
    row.primary = QStringLiteral("White %1").arg(board);
    row.secondary = QStringLiteral("Black %1").arg(board);
    row.trailing = QStringLiteral("–");
    row.card = CardPart::middle;
    if (!control.isEmpty()) {
        TeamListControl menu;
        menu.kind = TeamListControl::Kind::menu;
        menu.key = control;
        menu.label = QStringLiteral("Board result");
        menu.items = {{QStringLiteral("pending"), QStringLiteral("Not entered"), false},
                      {QStringLiteral("white"), QStringLiteral("1–0"), true}};
        menu.value = QStringLiteral("pending");
        row.controls.append(menu);
    }
    return row;
}

// Each match gives one summary row followed by its boards, so the list has count * (boards + 1)
// rows. For matches(3, 2) that is 9, with the summaries at 0, 3 and 6.
QList<TeamListRow> matches(int count, int boards)
{
    QList<TeamListRow> rows;
    for (int m = 1; m <= count; ++m) {
        TeamListRow head;
        head.kind = TeamListRow::Kind::summary;
        head.key = QStringLiteral("match-%1").arg(m);
        head.card = CardPart::top;
        head.spaceAbove = 10;
        head.summary = {
            QStringLiteral("Home %1").arg(m), QStringLiteral("Away %1").arg(m), false, QStringLiteral("0 – 0"), {}};
        rows.append(head);
        for (int b = 1; b <= boards; ++b) {
            rows.append(boardRow(m, b, QStringLiteral("result-%1-%2").arg(m).arg(b)));
        }
        // The last row closes the card. With no boards that row would be the summary itself, which
        // then changes from top to bottom.
        rows.last().card = CardPart::bottom;
    }
    return rows;
}

class TeamListTest : public ::testing::Test
{
protected:
    TeamListTest()
    {
        // Both settings are process-wide and nothing here restores them, so they also hold for
        // tests that run later.
        kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
        theme::DisplaySettings::instance().setReduceMotion(true);
    }
};

TEST_F(TeamListTest, theModelUpdatesRowsInPlaceAndResetsForOtherRows)
{
    TeamListModel model;
    // Fatal mode aborts the run as soon as the model breaks a rule of the item model contract,
    // even where no expectation looks.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(matches(3, 2));
    ASSERT_EQ(model.rowCount(), 9);
    // Match 1 fills rows 0 to 2 and the summary of match 2 is row 3, so its first board is row 4.
    EXPECT_EQ(model.rowOfKey(QStringLiteral("board-2-1")), 4);
    EXPECT_EQ(model.index(0).data().toString(), QString::fromUtf8("Home 1 – Away 1"));
    EXPECT_EQ(model.index(1).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Board 1, White 1, Black 1, –"));

    // The spies start after the first setRows, so that the initial fill is not counted.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The keys and their order are the same as before and only row 4 differs, so one dataChanged
    // for that row is expected and no reset, which would drop selection and scroll state in an
    // attached view.
    QList<TeamListRow> next = matches(3, 2);
    next[4].trailing = QStringLiteral("1–0");
    model.setRows(next);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 4);
    EXPECT_EQ(reset.size(), 0);
    model.setRows(matches(2, 2));
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(model.rowCount(), 6);
}

TEST_F(TeamListTest, onlyTheRowsOnScreenCarryRealControls)
{
    TeamListView view;
    view.resize(800, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setRows(matches(50, 6));
    // Controls are direct children of the viewport. The rows hold 300 menus in total, so a count
    // below 40 shows that widgets are made for visible rows only.
    const int shown = view.viewport()->findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly).size();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 40) << "a control per visible board, not per board";
    ASSERT_NE(view.control(QStringLiteral("result-1-1")), nullptr);
    EXPECT_EQ(view.control(QStringLiteral("result-50-6")), nullptr);

    // This is the key of a control, not of its row, which is "board-50-6".
    view.scrollToKey(QStringLiteral("result-50-6"));
    QWidget* last = view.control(QStringLiteral("result-50-6"));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isVisible());
    EXPECT_TRUE(view.viewport()->rect().contains(last->geometry()));
    EXPECT_EQ(view.control(QStringLiteral("result-1-1")), nullptr);
}

TEST_F(TeamListTest, aControlReportsItsChoiceAndKeepsItsWidgetWhileItsKeyStays)
{
    TeamListView view;
    view.resize(700, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QStringList chosen;
    int opened = 0;
    QList<TeamListRow> rows{boardRow(1, 1, QStringLiteral("result-1-1"))};
    rows[0].controls[0].onTriggered = [&](const QString& value) {
        chosen.append(value);
    };
    rows[0].controls[0].onOpened = [&] {
        ++opened;
    };
    view.setRows(rows);
    auto* menu = qobject_cast<OverlayComboBox*>(view.control(QStringLiteral("result-1-1")));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->currentText(), QStringLiteral("Not entered"));
    EXPECT_EQ(menu->accessibleName(), QStringLiteral("Board result"));
    menu->showPopup();
    menu->hidePopup();
    EXPECT_EQ(opened, 1);
    // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so the test
    // emits it by hand.
    menu->setCurrentIndex(1);
    emit menu->activated(1);
    EXPECT_EQ(chosen, QStringList{QStringLiteral("white")});
    // Choosing the shown value again reports nothing.
    menu->setCurrentIndex(0);
    emit menu->activated(0);
    EXPECT_EQ(chosen.size(), 1);

    // The same key keeps the widget (and its focus); a new key makes a new one.
    rows[0].controls[0].enabled = false;
    view.setRows(rows);
    EXPECT_EQ(view.control(QStringLiteral("result-1-1")), menu);
    EXPECT_FALSE(menu->isEnabled());
    rows[0].controls[0].key = QStringLiteral("result-1-1-again");
    view.setRows(rows);
    EXPECT_EQ(view.control(QStringLiteral("result-1-1")), nullptr);
    EXPECT_NE(view.control(QStringLiteral("result-1-1-again")), nullptr);
}

TEST_F(TeamListTest, tappableRowsActivateByClickAndByReturn)
{
    TeamListView view;
    view.resize(600, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    TeamListRow panel;
    panel.kind = TeamListRow::Kind::panelHeader;
    panel.key = QStringLiteral("panel");
    panel.title = QStringLiteral("Match options");
    panel.tappable = true;
    panel.expandable = true;
    view.setRows({boardRow(1, 1), panel});
    QSignalSpy activated(&view, &TeamListView::rowActivated);
    // Clicks go to the viewport, and visualRect gives the row in viewport coordinates.
    const QRect first = view.visualRect(view.listModel()->index(0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(activated.size(), 0); // a board row is not tappable
    const QRect second = view.visualRect(view.listModel()->index(1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first().first().toString(), QStringLiteral("panel"));
    view.setFocus();
    // A key press carries no position, so the current index decides which row Return activates.
    // The spy still holds the click, hence 2.
    view.setCurrentIndex(view.listModel()->index(1));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(activated.size(), 2);
}

TEST_F(TeamListTest, tabWalksTheControlsOfEveryRowAndLeavesTheListAtItsEnds)
{
    QWidget window;
    // The buttons surround the list in the focus chain, because widgets join it in the order they
    // enter the window.
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    auto* view = new TeamListView;
    auto* after = new QPushButton(QStringLiteral("After"));
    layout->addWidget(before);
    layout->addWidget(view);
    layout->addWidget(after);
    window.resize(700, 360);
    window.show();
    window.activateWindow();
    // Without an active window no widget holds the application's focus, and every focus check
    // below would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QList<TeamListRow> rows = matches(20, 4);
    rows[2].controls[0].enabled = false; // result-1-2 is skipped
    view->setRows(rows);
    ASSERT_EQ(view->control(QStringLiteral("result-20-4")), nullptr);
    // A control's object name is its key, so the focused widget can be compared by key.
    const auto focusedKey = [] {
        return QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : QString();
    };

    // Into the list, then to its first control, past the disabled one.
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(focusedKey(), QStringLiteral("result-1-1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedKey(), QStringLiteral("result-1-3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(focusedKey(), QStringLiteral("result-1-1"));

    // Every further control is reached in row order, scrolled onto the screen when it is reached.
    QStringList reached;
    // There are 20 * 4 = 80 controls, one of them disabled, and the focus already stands on the
    // first of the 79 others, which leaves 78 steps. The walk begins 1-3, 1-4, 2-1.
    for (int i = 0; i < 78; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(focusedKey());
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(view->viewport()->rect().contains(focused->geometry())) << reached.last().toStdString();
    }
    EXPECT_EQ(reached[0], QStringLiteral("result-1-3"));
    EXPECT_EQ(reached[2], QStringLiteral("result-2-1"));
    EXPECT_EQ(reached.last(), QStringLiteral("result-20-4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);

    // Backward from the first control: the list itself, then what stands before it.
    view->scrollToKey(QStringLiteral("result-1-1"));
    view->control(QStringLiteral("result-1-1"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), view);
    QTest::keyClick(view, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

// The same row is laid out at three widths, each narrower one taller than the last. The side inset
// is 16, so the menu ends at 884 of 900 and at 484 of 500, but starts at 16 when stacked at 280.
TEST_F(TeamListTest, boardRowsStackTheirPartsOnNarrowWidths)
{
    TeamListView view;
    const TeamListRow row = boardRow(1, 1, QStringLiteral("result"));
    const TeamRowGeometry wide = view.geometry(row, 900);
    const TeamRowGeometry middle = view.geometry(row, 500);
    const TeamRowGeometry narrow = view.geometry(row, 280);
    ASSERT_EQ(wide.controls.size(), 1);
    EXPECT_LT(wide.height, middle.height);
    EXPECT_LT(middle.height, narrow.height);
    // On a line and beside the names the control stands at the right; stacked, below the names.
    EXPECT_NEAR(wide.controls[0].right(), 900 - 16, 0.5);
    EXPECT_NEAR(middle.controls[0].right(), 500 - 16, 0.5);
    EXPECT_NEAR(narrow.controls[0].left(), 16, 0.5);
    EXPECT_GT(narrow.controls[0].top(), middle.controls[0].top());
}

} // namespace
} // namespace bv::teams
