#include "screens/rounds/rounds_section.h"

#include "screens/common/choice_chip.h"
#include "screens/rounds/board_correction_page.h"
#include "screens/rounds/board_layout.h"
#include "screens/rounds/board_list_view.h"
#include "screens/rounds/result_picker.h"
#include "screens/testing/shell_fixture.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>

namespace bv::screens {
namespace {

using core::GameResult;
using pairing::testing::addRound;
using pairing::testing::game;
using pairing::testing::tournamentOf;

core::Tournament field(int players, int planned)
{
    core::Tournament t = tournamentOf(std::min(players, 40));
    for (int n = 41; n <= players; ++n) {
        t.players.append(core::TournamentPlayer(QStringLiteral("Player %1").arg(n), n));
    }
    t.plannedRounds = planned;
    return t;
}

class RoundsSectionTest : public testing::ShellFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    RoundsSection* section() const { return shell->findChild<RoundsSection*>(QStringLiteral("pairings-section")); }
    BoardListView* list() const { return section()->boardList(); }
    QString subtitle() const { return find<QLabel>(QStringLiteral("roundsSubtitle"))->text(); }
    QString buttonText(qint64 round, qint64 board) const
    {
        auto* button = find<QAbstractButton>(QStringLiteral("game-result-%1-%2").arg(round).arg(board));
        return button ? button->text() : QStringLiteral("<no button>");
    }
    GameResult stored(int round, int board) const { return listed().rounds[round - 1].games[board - 1].result; }
    // Opens the board's picker and chooses a result from it.
    void enter(qint64 round, qint64 board, GameResult result)
    {
        click(QStringLiteral("game-result-%1-%2").arg(round).arg(board));
        click(QStringLiteral("result-choice-%1-%2-%3").arg(round).arg(board).arg(core::gameResultName(result)));
    }
};

TEST_F(RoundsSectionTest, withFewerThanTwoPlayersItAsksForPlayers)
{
    start({field(1, 5)});
    EXPECT_EQ(find<QLabel>(QStringLiteral("emptyStateTitle"))->text(),
              QStringLiteral("Add at least two players to pair the first round"));
    EXPECT_EQ(find(QStringLiteral("startFirstRoundButton")), nullptr);
    click(QStringLiteral("addPlayersButton"));
    EXPECT_EQ(controller->section(), shell::section::Players);
}

// The organizer's road: pair, publish, enter every result (with the pending filter), pair the next
// round and complete the tournament, all from the section.
TEST_F(RoundsSectionTest, pairsPublishesEntersResultsAndCompletesTheTournament)
{
    start({field(4, 2)});
    // Round 2 of the folding engine would repeat round 1: this field meets in a cycle.
    // The board rows stay a sound model through pairing, publishing, results and the filter.
    QAbstractItemModelTester boardRows(list()->boardModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    engine.setSchedule({{{1, 2}, {3, 4}}, {{1, 3}, {2, 4}}});
    EXPECT_EQ(find<QLabel>(QStringLiteral("emptyStateTitle"))->text(), QStringLiteral("No rounds"));
    click(QStringLiteral("startFirstRoundButton"));
    ASSERT_TRUE(settle([&] { return listed().rounds.size() == 1; }));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("publishPairingsButton")) != nullptr; }));
    EXPECT_EQ(subtitle(), QString::fromUtf16(u"Round 1 · Draft"));
    EXPECT_NE(find(QStringLiteral("discardDraftButton")), nullptr);
    // A draft's boards take no results.
    EXPECT_EQ(buttonText(1, 1), QStringLiteral("<no button>"));

    click(QStringLiteral("publishPairingsButton"));
    ASSERT_TRUE(settle([&] { return listed().rounds[0].published; }));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("pendingFilterChip")) != nullptr; }));
    EXPECT_EQ(subtitle(), QString::fromUtf16(u"Round 1 · Published"));
    EXPECT_EQ(find<ChoiceChip>(QStringLiteral("pendingFilterChip"))->text(), QStringLiteral("Pending (2)"));
    EXPECT_EQ(buttonText(1, 1), QStringLiteral("Enter result"));
    EXPECT_EQ(find(QStringLiteral("pairNextRoundButton")), nullptr);

    enter(1, 1, GameResult::white);
    ASSERT_TRUE(settle([&] { return stored(1, 1) == GameResult::white; }));
    ASSERT_TRUE(settle([&] { return buttonText(1, 1) == QString::fromUtf16(u"1–0"); }));
    EXPECT_EQ(find(QStringLiteral("result-picker-1-1")), nullptr);

    // Only the open board is listed while the filter is on; its last result ends the filter.
    click(QStringLiteral("pendingFilterChip"));
    ASSERT_TRUE(settle([&] { return list()->boardModel()->rowCount() == 1; }));
    EXPECT_EQ(list()->boardModel()->rows()[0].board, 2);
    enter(1, 2, GameResult::draw);
    ASSERT_TRUE(settle([&] { return stored(1, 2) == GameResult::draw; }));
    ASSERT_TRUE(settle([&] { return list()->boardModel()->rowCount() == 2; }));
    EXPECT_FALSE(section()->viewState().pendingFilterRound.has_value());
    EXPECT_EQ(find(QStringLiteral("pendingFilterChip")), nullptr);

    auto* pair = find<QPushButton>(QStringLiteral("pairNextRoundButton"));
    ASSERT_NE(pair, nullptr);
    EXPECT_TRUE(pair->isEnabled());
    click(pair);
    ASSERT_TRUE(settle([&] { return listed().rounds.size() == 2; }));
    ASSERT_TRUE(settle([&] { return subtitle() == QString::fromUtf16(u"Round 2 · Draft"); }));
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("results-round-2"))->isChecked());

    click(QStringLiteral("publishPairingsButton"));
    ASSERT_TRUE(settle([&] { return listed().rounds[1].published; }));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("game-result-2-1")) != nullptr; }));
    enter(2, 1, GameResult::black);
    ASSERT_TRUE(settle([&] { return stored(2, 1) == GameResult::black; }));
    enter(2, 2, GameResult::whiteForfeit);
    ASSERT_TRUE(settle([&] { return stored(2, 2) == GameResult::whiteForfeit; }));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("completeTournamentButton")) != nullptr; }));
    EXPECT_EQ(find(QStringLiteral("pairNextRoundButton")), nullptr);
    click(QStringLiteral("completeTournamentButton"));
    ASSERT_TRUE(settle([&] { return listed().finished; }));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("completeTournamentButton")) == nullptr; }));
}

// Two quick choices on one board queue two entries; the second meets the stored first result and is
// refused, so the board holds the first choice.
// The chooser and its actions are kept across refreshes: the keyboard stays on the filter chip that
// switched the filter, and a result leaves the round chips and the chip as they were.
TEST_F(RoundsSectionTest, theChooserKeepsItsControlsAndTheFocusAcrossRefreshes)
{
    start({field(4, 2)});
    click(QStringLiteral("startFirstRoundButton"));
    ASSERT_TRUE(settle([&] { return listed().rounds.size() == 1; }));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("publishPairingsButton")) != nullptr; }));
    click(QStringLiteral("publishPairingsButton"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("pendingFilterChip")) != nullptr; }));
    QPointer<ChoiceChip> chip = find<ChoiceChip>(QStringLiteral("pendingFilterChip"));
    QPointer<QAbstractButton> roundChip = find<QAbstractButton>(QStringLiteral("results-round-1"));
    ASSERT_NE(roundChip, nullptr);
    chip->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(settle([&] { return chip->hasFocus(); }));

    QTest::keyClick(chip, Qt::Key_Space);
    ASSERT_TRUE(
        settle([&] { return list()->boardModel()->rowCount() == 2 && section()->viewState().pendingFilterRound; }));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(find<ChoiceChip>(QStringLiteral("pendingFilterChip")), chip.data());
    EXPECT_TRUE(chip->isChecked());
    EXPECT_TRUE(chip->hasFocus());

    enter(1, 1, GameResult::white);
    ASSERT_TRUE(settle([&] { return chip && chip->text() == QStringLiteral("Pending (1)"); }));
    EXPECT_EQ(find<ChoiceChip>(QStringLiteral("pendingFilterChip")), chip.data());
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("results-round-1")), roundChip.data());
    EXPECT_TRUE(roundChip->isChecked());
}

TEST_F(RoundsSectionTest, aFastSecondChoiceIsRefusedByTheStoredGame)
{
    core::Tournament t = field(4, 3);
    addRound(t, {game(1, 1, 2, GameResult::pending), game(2, 3, 4, GameResult::pending)});
    start({t});
    click(QStringLiteral("game-result-1-1"));
    auto* white = find<QAbstractButton>(QStringLiteral("result-choice-1-1-white"));
    auto* black = find<QAbstractButton>(QStringLiteral("result-choice-1-1-black"));
    ASSERT_NE(white, nullptr);
    ASSERT_NE(black, nullptr);
    QTest::mouseClick(white, Qt::LeftButton);
    QTest::mouseClick(black, Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return !shell->currentMessage().isEmpty(); }));
    EXPECT_EQ(shell->currentMessage(),
              QStringLiteral("This game changed. Review the current board before entering a result."));
    EXPECT_EQ(stored(1, 1), GameResult::white);
    ASSERT_TRUE(settle([&] { return buttonText(1, 1) == QString::fromUtf16(u"1–0"); }));
}

TEST_F(RoundsSectionTest, tapsOpenThePickerTheCorrectionPageOrNothing)
{
    core::Tournament t = field(5, 4);
    addRound(t, {game(1, 1, 2, GameResult::draw), game(2, 3, 4, GameResult::black), game(3, 5, 0, GameResult::bye)});
    addRound(t, {game(1, 2, 3, GameResult::white), game(2, 4, 5, GameResult::pending), game(3, 1, 0, GameResult::bye)});
    t.scoring.bye = 0.5;
    start({t});
    // The bye board is plain text with the bye's points under the tournament's scoring.
    EXPECT_EQ(find(QStringLiteral("game-result-2-3")), nullptr);
    const BoardRow& bye = list()->boardModel()->rows()[2];
    EXPECT_EQ(bye.resultLabel, QString::fromUtf16(u"½ bye"));
    EXPECT_FALSE(bye.black.present);

    auto* chipBefore = find<ChoiceChip>(QStringLiteral("pendingFilterChip"));
    ASSERT_NE(chipBefore, nullptr);
    const QRect chipPlace = chipBefore->geometry();
    click(QStringLiteral("game-result-2-2"));
    EXPECT_NE(find<ResultPicker>(QStringLiteral("result-picker-2-2")), nullptr);
    EXPECT_EQ(section()->viewState().openResultBoard, 2);
    // The rebuilt chooser places its new controls where the old ones stood.
    auto* chipAfter = find<ChoiceChip>(QStringLiteral("pendingFilterChip"));
    ASSERT_NE(chipAfter, nullptr);
    EXPECT_EQ(chipAfter->geometry(), chipPlace);
    // Choosing the current result again closes the picker and changes nothing.
    click(QStringLiteral("result-choice-2-2-pending"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("result-picker-2-2")) == nullptr; }));
    EXPECT_EQ(stored(2, 2), GameResult::pending);

    // An entered result of the current round is corrected, not overwritten.
    click(QStringLiteral("game-result-2-1"));
    ASSERT_TRUE(settle([&] { return shell->currentRouteName() == QStringLiteral("/rounds/2/boards/1/correction"); }));
    EXPECT_NE(find<BoardCorrectionPage>(QStringLiteral("boardCorrectionPage")), nullptr);
    EXPECT_EQ(find(QStringLiteral("result-picker-2-1")), nullptr);
    click(QStringLiteral("pageBackButton"));
    ASSERT_TRUE(settle([&] { return !shell->currentRouteName().has_value(); }));

    // Every board of an earlier round goes to the correction page.
    click(QStringLiteral("results-round-1"));
    ASSERT_TRUE(settle([&] { return subtitle() == QString::fromUtf16(u"Round 1 · Published"); }));
    click(QStringLiteral("game-result-1-2"));
    ASSERT_TRUE(settle([&] { return shell->currentRouteName() == QStringLiteral("/rounds/1/boards/2/correction"); }));
}

TEST_F(RoundsSectionTest, aSampleTournamentChangesAndClearsItsCurrentResultsDirectly)
{
    core::Tournament t = field(4, 3);
    t.demo = true;
    addRound(t, {game(1, 1, 2, GameResult::draw), game(2, 3, 4, GameResult::black)});
    addRound(t, {game(1, 1, 3, GameResult::white), game(2, 2, 4, GameResult::pending)});
    start({t});
    click(QStringLiteral("game-result-2-1"));
    ASSERT_NE(find(QStringLiteral("result-picker-2-1")), nullptr);
    click(QStringLiteral("result-choice-2-1-pending"));
    ASSERT_TRUE(settle([&] { return stored(2, 1) == GameResult::pending; }));
    ASSERT_TRUE(settle([&] { return buttonText(2, 1) == QStringLiteral("Enter result"); }));

    // The sample's earlier rounds cannot be corrected.
    click(QStringLiteral("results-round-1"));
    ASSERT_TRUE(settle([&] { return subtitle() == QString::fromUtf16(u"Round 1 · Published"); }));
    EXPECT_EQ(find(QStringLiteral("game-result-1-1")), nullptr);
}

TEST_F(RoundsSectionTest, theDiscardConfirmationComesAndGoesAndDiscardsTheDraft)
{
    core::Tournament t = field(4, 3);
    addRound(t, {game(1, 1, 2, GameResult::draw), game(2, 3, 4, GameResult::black)});
    addRound(t, {game(1, 1, 3, GameResult::pending), game(2, 2, 4, GameResult::pending)}, false);
    start({t});
    auto confirmation = [this] {
        return find(QStringLiteral("discardConfirmation"));
    };
    EXPECT_EQ(confirmation(), nullptr);
    click(QStringLiteral("discardDraftButton"));
    ASSERT_TRUE(settle([&] { return confirmation() != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("discardConfirmationText"))->text(), QStringLiteral("Discard round 2?"));
    click(QStringLiteral("discardDraftButton"));
    ASSERT_TRUE(settle([&] { return confirmation() == nullptr; }));
    click(QStringLiteral("discardDraftButton"));
    ASSERT_TRUE(settle([&] { return confirmation() != nullptr; }));
    click(QStringLiteral("keepDraftButton"));
    ASSERT_TRUE(settle([&] { return confirmation() == nullptr; }));
    click(QStringLiteral("discardDraftButton"));
    ASSERT_TRUE(settle([&] { return confirmation() != nullptr; }));
    click(QStringLiteral("results-round-1"));
    ASSERT_TRUE(settle([&] { return confirmation() == nullptr; }));
    EXPECT_EQ(section()->viewState().shownRound, 1);

    click(QStringLiteral("results-round-2"));
    click(QStringLiteral("discardDraftButton"));
    ASSERT_TRUE(settle([&] { return confirmation() != nullptr; }));
    click(QStringLiteral("confirmDiscardButton"));
    ASSERT_TRUE(settle([&] { return listed().rounds.size() == 1; }));
    ASSERT_TRUE(settle([&] { return !section()->viewState().shownRound.has_value(); }));
    EXPECT_EQ(subtitle(), QString::fromUtf16(u"Round 1 · Published"));
}

// Two writers: a synchronization stores another version of the tournament between "Discard draft"
// and "Discard". The discard is refused, the draft stays, and the section shows the stored state.
TEST_F(RoundsSectionTest, aDiscardAfterASynchronizationChangedTheTournamentIsRefused)
{
    core::Tournament t = field(4, 3);
    addRound(t, {game(1, 1, 2, GameResult::draw), game(2, 3, 4, GameResult::black)});
    addRound(t, {game(1, 1, 3, GameResult::pending), game(2, 2, 4, GameResult::pending)}, false);
    start({t});
    click(QStringLiteral("discardDraftButton"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("discardConfirmation")) != nullptr; }));

    // What a synchronization does to a changed server copy: stored without the screen's knowledge.
    core::Tournament server = listed().deepCopy();
    server.city = QStringLiteral("Szeged");
    QList<core::Tournament> batch{server};
    m_repository.saveTournaments(batch);

    click(QStringLiteral("confirmDiscardButton"));
    ASSERT_TRUE(settle([&] { return !shell->currentMessage().isEmpty(); }));
    EXPECT_EQ(shell->currentMessage(),
              QStringLiteral("The tournament changed. Review the current round before continuing."));
    ASSERT_TRUE(settle([&] { return listed().city == QStringLiteral("Szeged"); }));
    EXPECT_EQ(listed().rounds.size(), 2);
    EXPECT_FALSE(listed().rounds[1].published);
    EXPECT_EQ(subtitle(), QString::fromUtf16(u"Round 2 · Draft"));
    EXPECT_EQ(find(QStringLiteral("discardConfirmation")), nullptr);
}

// Two writers: a change of the same tournament is queued before "Publish pairings" runs. The
// publish is refused with the round's sentence; the queued change is kept; the draft stays a draft.
TEST_F(RoundsSectionTest, aPublishBehindAQueuedChangeOfTheTournamentIsRefusedAndNothingIsLost)
{
    core::Tournament t = field(4, 3);
    addRound(t, {game(1, 1, 2, GameResult::pending), game(2, 3, 4, GameResult::pending)}, false);
    start({t});
    const QString id = t.id;
    const QFuture<void> rename = controller->updateTournament(
        [](core::Tournament& stored) { stored.arbiter = QStringLiteral("Kovács Anna IA"); }, id);
    click(QStringLiteral("publishPairingsButton"));
    ASSERT_TRUE(settle([&] { return !shell->currentMessage().isEmpty(); }));
    EXPECT_EQ(store::testing::outcome(rename), QStringLiteral("<ok>"));
    EXPECT_EQ(shell->currentMessage(),
              QStringLiteral("The tournament changed. Review the current round before continuing."));
    EXPECT_EQ(listed().arbiter, QStringLiteral("Kovács Anna IA"));
    EXPECT_FALSE(listed().rounds[0].published);
    EXPECT_EQ(subtitle(), QString::fromUtf16(u"Round 1 · Draft"));

    // Pressed again on the state now shown, it publishes.
    click(QStringLiteral("publishPairingsButton"));
    ASSERT_TRUE(settle([&] { return listed().rounds[0].published; }));
    EXPECT_EQ(listed().arbiter, QStringLiteral("Kovács Anna IA"));
}

// A round of 500 boards keeps buttons only for the rows on screen; scrolling brings the buttons of
// the rows that come into view.
TEST_F(RoundsSectionTest, aLongRoundHasButtonsOnlyForTheRowsOnScreen)
{
    core::Tournament t = field(1000, 9);
    QList<core::Game> games;
    for (int b = 1; b <= 500; ++b) {
        games.append(game(b, 2 * b - 1, 2 * b, GameResult::pending));
    }
    addRound(t, games);
    start({t});
    ASSERT_EQ(list()->boardModel()->rowCount(), 500);
    const auto buttons = [this] {
        int visible = 0;
        for (auto* button : list()->findChildren<ResultCellButton*>()) {
            visible += button->isVisible() ? 1 : 0;
        }
        return visible;
    };
    EXPECT_GT(buttons(), 3);
    EXPECT_LT(buttons(), 30);
    EXPECT_NE(find(QStringLiteral("game-result-1-1")), nullptr);
    EXPECT_EQ(find(QStringLiteral("game-result-1-400")), nullptr);
    list()->scrollToBoard(400);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("game-result-1-400")) != nullptr; }));
    EXPECT_EQ(find(QStringLiteral("game-result-1-1")), nullptr);
    EXPECT_LT(buttons(), 30);
    auto* button = find<QAbstractButton>(QStringLiteral("game-result-1-400"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Enter result, board 400"));
    click(button);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("result-picker-1-400")) != nullptr; }));
}

// Result entry by keyboard alone: Enter on a board's button opens its picker with the focus on
// the current result, Enter on a chip records it and the focus moves on to the next pending board;
// the arrows and Tab reach every board, scrolling the list, and Tab leaves the list after the last.
TEST_F(RoundsSectionTest, resultsAreEnteredBoardAfterBoardByKeyboardAlone)
{
    core::Tournament t = field(40, 5);
    QList<core::Game> games;
    for (int b = 1; b <= 20; ++b) {
        games.append(game(b, 2 * b - 1, 2 * b, GameResult::pending));
    }
    addRound(t, games);
    start({t}, QSize(1280, 600));
    shell->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    const auto button = [this](qint64 board) {
        return find<QAbstractButton>(QStringLiteral("game-result-1-%1").arg(board));
    };
    const auto focusedBoard = [this]() -> qint64 {
        const auto* focused = qobject_cast<ResultCellButton*>(QApplication::focusWidget());
        return focused != nullptr && list()->isAncestorOf(focused) ? focused->board() : 0;
    };
    ASSERT_NE(button(1), nullptr);
    button(1)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(settle([&] { return focusedBoard() == 1; }));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("result-picker-1-1")) != nullptr; }));
    ASSERT_TRUE(settle([&] {
        const QWidget* focused = QApplication::focusWidget();
        return focused != nullptr && focused->objectName().startsWith(QStringLiteral("result-choice-1-1-"));
    }));
    // The chips of the picker, by Tab, to the draw.
    const QString draw = QStringLiteral("result-choice-1-1-%1").arg(core::gameResultName(GameResult::draw));
    for (int n = 0; n < 12 && QApplication::focusWidget()->objectName() != draw; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget()->objectName(), draw);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return stored(1, 1) == GameResult::draw; }));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("result-picker-1-1")) == nullptr; }));
    EXPECT_EQ(focusedBoard(), 2);

    // Down to the last board, far below the visible rows; Up comes back.
    const int firstOnShow = list()->verticalScrollBar()->value();
    for (int board = 3; board <= 20; ++board) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_EQ(focusedBoard(), board);
    }
    EXPECT_GT(list()->verticalScrollBar()->value(), firstOnShow);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(focusedBoard(), 19);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedBoard(), 20);
    // Enter opens board 20 too, and a choice there goes back to the first board still pending.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("result-picker-1-20")) != nullptr; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return stored(1, 20) != GameResult::pending; }));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("result-picker-1-20")) == nullptr; }));
    EXPECT_EQ(focusedBoard(), 2);
    // Shift+Tab from the first board leaves the list, Tab after the last board too.
    list()->scrollToBoard(1);
    ASSERT_NE(button(1), nullptr);
    button(1)->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(focusedBoard(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(list()->isAncestorOf(QApplication::focusWidget()));
    list()->scrollToBoard(20);
    ASSERT_NE(button(20), nullptr);
    button(20)->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(focusedBoard(), 20);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(list()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_NE(QApplication::focusWidget(), list());
}

// Between the toolbar and the boards, Tab stops once at the round chooser, on the round shown; the
// arrow keys there show the other rounds.
// Each round action hides or disables the button it was pressed on; the keyboard then goes on to
// the step the round waits for, not to the sidebar.
TEST_F(RoundsSectionTest, aRoundIsPairedPublishedAndItsResultsReachedByKeyboardAlone)
{
    engine.setSchedule({{{1, 2}, {3, 4}}, {{1, 3}, {2, 4}}});
    start({field(4, 2)});
    const auto press = [&](const QString& name) {
        ASSERT_TRUE(settle([&] { return find<QAbstractButton>(name) != nullptr; })) << name.toStdString();
        auto* button = find<QAbstractButton>(name);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(settle([&] { return button->hasFocus(); }));
        QTest::keyClick(button, Qt::Key_Space);
    };
    const auto focusedName = [] {
        const QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    };
    press(QStringLiteral("startFirstRoundButton"));
    ASSERT_TRUE(settle([&] { return listed().rounds.size() == 1; }));
    EXPECT_TRUE(settle([&] { return focusedName() == QStringLiteral("publishPairingsButton"); }))
        << focusedName().toStdString();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(settle([&] { return listed().rounds[0].published; }));
    EXPECT_TRUE(settle([&] { return focusedName() == QStringLiteral("game-result-1-1"); }))
        << focusedName().toStdString();

    // Discarding a draft leaves the focus on pairing again.
    enter(1, 1, GameResult::white);
    enter(1, 2, GameResult::draw);
    ASSERT_TRUE(settle([&] { return stored(1, 2) == GameResult::draw; }));
    press(QStringLiteral("pairNextRoundButton"));
    ASSERT_TRUE(settle([&] { return listed().rounds.size() == 2; }));
    ASSERT_TRUE(settle([&] { return focusedName() == QStringLiteral("publishPairingsButton"); }))
        << focusedName().toStdString();
    press(QStringLiteral("discardDraftButton"));
    press(QStringLiteral("confirmDiscardButton"));
    ASSERT_TRUE(settle([&] { return listed().rounds.size() == 1; }));
    EXPECT_TRUE(settle([&] { return focusedName() == QStringLiteral("pairNextRoundButton"); }))
        << focusedName().toStdString();
}

TEST_F(RoundsSectionTest, theRoundChooserIsReachedByKeyboardBeforeTheBoards)
{
    core::Tournament t = field(6, 5);
    addRound(t, {game(1, 1, 2, GameResult::white), game(2, 3, 4, GameResult::draw), game(3, 5, 6, GameResult::black)});
    addRound(t, {game(1, 2, 3, GameResult::white), game(2, 4, 5, GameResult::draw), game(3, 6, 1, GameResult::black)});
    addRound(
        t, {game(1, 1, 4, GameResult::white), game(2, 2, 6, GameResult::pending), game(3, 3, 5, GameResult::pending)});
    start({t});
    shell->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    const auto focused = [] {
        const QWidget* w = QApplication::focusWidget();
        return w != nullptr ? w->objectName() : QStringLiteral("<none>");
    };
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        QTest::qWait(5);
        return focused();
    };
    auto* first = find<QAbstractButton>(QStringLiteral("game-result-3-1"));
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(settle([&] { return first->hasFocus(); }));

    EXPECT_EQ(key(Qt::Key_Tab, Qt::ShiftModifier), QStringLiteral("pendingFilterChip"));
    EXPECT_EQ(key(Qt::Key_Tab, Qt::ShiftModifier), QStringLiteral("results-round-3"));
    EXPECT_EQ(key(Qt::Key_Tab), QStringLiteral("pendingFilterChip"));
    EXPECT_EQ(key(Qt::Key_Tab), QStringLiteral("game-result-3-2"));

    find<QWidget>(QStringLiteral("results-round-3"))->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Left);
    ASSERT_TRUE(settle([&] { return subtitle() == QString::fromUtf16(u"Round 2 · Published"); }));
    EXPECT_EQ(focused(), QStringLiteral("results-round-2"));
    // Round 2 has no board awaiting a result: on to its first board.
    EXPECT_EQ(key(Qt::Key_Tab), QStringLiteral("game-result-2-1"));
    EXPECT_EQ(key(Qt::Key_Tab, Qt::ShiftModifier), QStringLiteral("results-round-2"));
}

// Whether an icon is drawn in about that colour: its most opaque pixel is.
bool inkedIn(const QIcon& icon, int size, const QColor& colour)
{
    const QImage image = icon.pixmap(size, size).toImage();
    QColor inked(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > inked.alpha()) {
                inked = c;
            }
        }
    }
    return inked.alpha() > 128 && std::abs(inked.lightness() - colour.lightness()) < 40;
}

// Switched to dark at 150 % while shown, and back, the section is what it would be built in that
// theme: the title in the theme's foreground, the column headers and the chooser's caption at the
// new size, the action icons in the new colours, and the column headers shown by the new
// breakpoint.
TEST_F(RoundsSectionTest, theTitleColumnHeadersAndIconsFollowASwitchOfThemeAndTextSizeWhileShown)
{
    core::Tournament t = field(4, 3);
    addRound(t, {game(1, 1, 2, GameResult::white), game(2, 3, 4, GameResult::draw)});
    addRound(t, {game(1, 1, 3, GameResult::pending), game(2, 2, 4, GameResult::pending)}, false);
    // The list is wide enough for its column headers at the standard size only.
    start({t}, QSize(1000, 800));
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    const theme::WorkspaceTheme standard = theme::themeOf();
    // Whatever fails, the next test starts at the standard size and theme.
    const auto restore = qScopeGuard([application, standard] {
        theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
        theme::applyTheme(*application, standard);
    });
    auto* header = section()->findChild<QWidget*>(QStringLiteral("boardListHeader"));
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(header->isVisible());
    for (const auto& [brightness, scale] :
         {std::pair{theme::Brightness::dark, 1.5}, std::pair{theme::Brightness::light, 1.0}}) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        const theme::WorkspaceTheme installed = theme::buildWorkspaceTheme(brightness);
        theme::applyTheme(*application, installed);
        EXPECT_TRUE(settle([&] {
            return header->isVisible() == isWideBoardLayout(list()->viewport()->width(), scale);
        })) << scale;
        auto* title = find<QLabel>(QStringLiteral("pageTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("Rounds"));
        EXPECT_EQ(title->palette().color(QPalette::WindowText), installed.colors.foreground) << scale;
        EXPECT_EQ(title->font().pixelSize(), installed.font(theme::TextRole::headlineMedium).pixelSize()) << scale;
        const QList<QLabel*> columns = header->findChildren<QLabel*>();
        ASSERT_EQ(columns.size(), 4);
        for (const QLabel* column : columns) {
            EXPECT_EQ(column->font().pixelSize(), installed.font(theme::TextRole::labelMedium).pixelSize())
                << column->text().toStdString() << " at " << scale;
        }
        auto* caption = find<QLabel>(QStringLiteral("roundChooserLabel"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->font().pixelSize(), installed.font(theme::TextRole::labelLarge).pixelSize()) << scale;
        auto* publish = find<QPushButton>(QStringLiteral("publishPairingsButton"));
        ASSERT_NE(publish, nullptr);
        EXPECT_TRUE(inkedIn(publish->icon(), 18, installed.colors.primaryForeground)) << scale;
    }
    EXPECT_TRUE(header->isVisible());
}

// A newly paired round opens at its first board, whatever the list showed of the round before.
TEST_F(RoundsSectionTest, aNewlyPairedRoundOpensAtItsFirstBoard)
{
    core::Tournament t = field(40, 5);
    QList<core::Game> games;
    for (int b = 1; b <= 20; ++b) {
        games.append(game(b, 2 * b - 1, 2 * b, GameResult::draw));
    }
    addRound(t, games);
    pairing::EnginePairs next;
    for (int b = 1; b <= 20; ++b) {
        next.append({b, b + 20});
    }
    start({t}, QSize(1280, 600));
    engine.setSchedule({pairing::EnginePairs{}, next});
    list()->scrollToBoard(20);
    ASSERT_TRUE(settle([&] { return list()->verticalScrollBar()->value() > 0; }));
    click(QStringLiteral("pairNextRoundButton"));
    ASSERT_TRUE(settle([&] { return listed().rounds.size() == 2; }));
    ASSERT_TRUE(settle([&] { return subtitle() == QString::fromUtf16(u"Round 2 · Draft"); }));
    EXPECT_EQ(list()->verticalScrollBar()->value(), 0);
}

} // namespace
} // namespace bv::screens

namespace bv::screens {
namespace {

// The shell's reporting of a failed action: a refusal's own sentence, or for a failure without one
// (a worker's exception naming a file) the generic sentence; nothing once the shell is gone.
TEST_F(RoundsSectionTest, aFailedActionReportsOneSentenceAndNothingAfterTheShellIsGone)
{
    start({field(4, 3)});
    shell->runReportingErrors(QtFuture::makeExceptionalFuture<void>(
        std::make_exception_ptr(std::runtime_error("/home/ada/.local/share/Brevanto/brevanto.db: I/O error"))));
    ASSERT_TRUE(settle([&] { return !shell->currentMessage().isEmpty(); }));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("Something went wrong. Please try again."));

    shell->runReportingErrors(QtFuture::makeExceptionalFuture<void>(
        std::make_exception_ptr(core::StateError(QStringLiteral("All scheduled rounds have been played.")))));
    ASSERT_TRUE(
        settle([&] { return shell->currentMessage() == QStringLiteral("All scheduled rounds have been played."); }));

    QPromise<void> late;
    late.start();
    shell->runReportingErrors(late.future());
    shell.reset();
    late.setException(std::make_exception_ptr(core::StateError(QStringLiteral("Too late."))));
    late.finish();
    QTest::qWait(10);
    SUCCEED() << "a failure after the shell closed shows nothing and does not crash";
}

// The report toolbar saves and prints the round shown; a failed report is said once and the
// toolbar is usable again.
TEST_F(RoundsSectionTest, theReportToolbarReportsTheRoundShown)
{
    QList<std::pair<QString, qint64>> saved;
    std::shared_ptr<QPromise<void>> printing;
    installScreens = [&](shell::ShellScreens& screens) {
        RoundsSection::Reports reports;
        reports.save = [&](const core::Tournament& t, qint64 round) {
            saved.append({t.id, round});
            return QtFuture::makeReadyFuture();
        };
        reports.print = [&](const core::Tournament&, qint64) {
            printing = std::make_shared<QPromise<void>>();
            printing->start();
            return printing->future();
        };
        installRoundsScreens(screens, reports);
    };
    core::Tournament t = field(4, 3);
    addRound(t, {game(1, 1, 2, GameResult::white), game(2, 3, 4, GameResult::draw)});
    addRound(t, {game(1, 1, 3, GameResult::pending), game(2, 2, 4, GameResult::pending)}, false);
    start({t});
    EXPECT_EQ(subtitle(), QString::fromUtf16(u"Round 2 · Draft"));
    click(QStringLiteral("save-report-pdf"));
    ASSERT_TRUE(settle([&] { return saved.size() == 1; }));
    EXPECT_EQ(saved[0], std::make_pair(t.id, qint64(2)));

    click(QStringLiteral("print-report"));
    ASSERT_TRUE(printing);
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("save-report-pdf"))->isEnabled());
    printing->setException(std::make_exception_ptr(core::StateError(QStringLiteral("The printer is offline."))));
    printing->finish();
    ASSERT_TRUE(settle([&] { return find<QPushButton>(QStringLiteral("save-report-pdf"))->isEnabled(); }));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("The printer is offline."));
}

} // namespace
} // namespace bv::screens
