/*
 * Drives the real search panel with key presses and mouse clicks against a fake service, and
 * checks both what is visible and which requests were sent. The panel tests call start(), then
 * openPanel(), then wait with settle until the first rows have arrived. Their typing pause is a
 * manual timer, so a delayed search is sent when the test fires it and not by the clock. The last
 * suite reaches the same search through the shell's player library instead, to check saved marks
 * and navigation.
 */
#include "screens/fide/fide_search_panel.h"

#include "players/fide/fide_search_controller.h"
#include "players/fide/search_timer.h"
#include "screens/common/federation_flag.h"
#include "screens/common/federation_picker.h"
#include "screens/fide/fide_result_list.h"
#include "screens/fide/find_fide_player_page.h"
#include "screens/fide/testing/fide_shell_fixture.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_routes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bv::players::fide {
namespace {

using store::testing::FakeService;

// start() must come before openPanel(), which takes the directory from the fixture's controller.
// The panel owns the timer, so pause is valid only as long as that panel lives. The IDs handed to
// the choose callback collect in chosen.
class FideSearchPanelTest : public testing::FideShellFixture
{
protected:
    // A panel of its own (outside the shell) with a typing pause fired by hand.
    void openPanel(int width = 1000)
    {
        // The plain pointer is taken before the timer is moved into the panel; afterwards it is
        // the test's only way to fire the pause.
        auto timer = std::make_unique<ManualSearchTimer>();
        pause = timer.get();
        panel = std::make_unique<FideSearchPanel>(
            fideDirectory(*controller),
            [this](const FidePlayerRecord& record) { chosen.append(record.fideId); },
            QString(),
            QSet<QString>{QStringLiteral("100014")},
            std::move(timer));
        panel->resize(width, 900);
        panel->show();
        // label() and rows() go by isVisible, which is false for every child until the window is
        // shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    // A missing label and a hidden one both give "<hidden>", which lets a test wait for a text to
    // appear or check that it has gone.
    QString label(const QString& name) const
    {
        auto* text = panel->findChild<QLabel*>(name);
        return text != nullptr && text->isVisible() ? text->text() : QStringLiteral("<hidden>");
    }
    QPushButton* button(const QString& name) const { return panel->findChild<QPushButton*>(name); }
    // Counts what the user can see: a hidden list gives 0 even if its model still holds rows.
    int rows() const { return panel->resultList()->isVisible() ? panel->resultList()->model()->rowCount() : 0; }
    // Counts every search since the service started, the panel's first one included, so tests
    // compare with a number taken beforehand.
    qsizetype searches() const { return service.requestsTo("GET", QStringLiteral("fide/players")).size(); }

    std::unique_ptr<FideSearchPanel> panel;
    ManualSearchTimer* pause = nullptr;
    QStringList chosen;
};

TEST_F(FideSearchPanelTest, pagesThroughTheListAndHandsBackTheChosenRow)
{
    // 120 players make pages of 50, 50 and 20, which covers a first, a middle and a last page.
    fide.setGeneratedPlayers(120);
    start();
    openPanel();
    // Nothing has been typed: opening the panel is enough to load the first page.
    ASSERT_TRUE(settle([&] { return rows() == 50; }));
    EXPECT_EQ(label(QStringLiteral("fideShowingText")), QString::fromUtf8("Showing 1–50"));
    EXPECT_EQ(label(QStringLiteral("fidePageText")), QStringLiteral("Page 1"));
    EXPECT_FALSE(button(QStringLiteral("fidePreviousPageButton"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("fideNextPageButton"))->isEnabled());
    EXPECT_EQ(label(QStringLiteral("fideSourceText")), QStringLiteral("Source date 2025-03-01"));
    EXPECT_TRUE(
        label(QStringLiteral("fideListStatusText")).startsWith(QStringLiteral("120 FIDE players · Source date")));
    // The saved player's row is marked.
    EXPECT_TRUE(panel->resultList()->resultModel()->isSaved(2));
    // Only the ID given to openPanel is marked, two rows below the top; its neighbour shows that
    // the mark belongs to a single row.
    EXPECT_FALSE(panel->resultList()->resultModel()->isSaved(1));

    click(button(QStringLiteral("fideNextPageButton")));
    // The row count alone would not do, because page 1 also has 50 rows and the wait could end
    // before the new page arrives.
    ASSERT_TRUE(settle([&] { return label(QStringLiteral("fidePageText")) == u"Page 2" && rows() == 50; }));
    EXPECT_EQ(label(QStringLiteral("fideShowingText")), QString::fromUtf8("Showing 51–100"));
    EXPECT_TRUE(button(QStringLiteral("fidePreviousPageButton"))->isEnabled());
    click(button(QStringLiteral("fideNextPageButton")));
    ASSERT_TRUE(settle([&] { return label(QStringLiteral("fidePageText")) == u"Page 3"; }));
    EXPECT_EQ(rows(), 20);
    EXPECT_FALSE(button(QStringLiteral("fideNextPageButton"))->isEnabled());

    // Read before the click to have the expected ID. No wait follows the click, since the choice
    // reaches the callback while the click is being handled.
    const QString third = panel->resultList()->resultModel()->records().at(2).fideId;
    QTest::mouseClick(panel->resultList()->viewport(), Qt::LeftButton, {}, panel->resultList()->rowRect(2).center());
    EXPECT_EQ(chosen, QStringList{third});
}

TEST_F(FideSearchPanelTest, typingSearchesOnceAfterThePauseAndTheFieldStopsAtOneHundredCharacters)
{
    start();
    openPanel();
    ASSERT_TRUE(settle([&] { return rows() == 50; }));
    const qsizetype before = searches();
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fideSearchField"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("Ped"));
    // Every key clears the page and restarts the pause; nothing is sent yet.
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(pause->isActive());
    EXPECT_EQ(pause->delay(), std::chrono::milliseconds(350));
    // Lets pending events run, so a search sent without waiting for the pause would show up in the
    // count below.
    QTest::qWait(20);
    EXPECT_EQ(searches(), before);
    pause->fire();
    ASSERT_TRUE(settle([&] { return rows() == 50; }));
    // Three keys, one request.
    ASSERT_EQ(searches(), before + 1);
    EXPECT_TRUE(
        service.requestsTo("GET", QStringLiteral("fide/players")).last().query.contains(QStringLiteral("query=Ped")));
    EXPECT_TRUE(button(QStringLiteral("clearFideFiltersButton"))->isVisible());
    EXPECT_TRUE(label(QStringLiteral("fideShowingText")).endsWith(QStringLiteral(" · Filtered results")));

    // "Ped" is still in the field, so 120 more characters would make 123; the line edit stops at
    // the limit.
    QTest::keyClicks(field, QString(120, u'a'));
    EXPECT_EQ(field->text().size(), FideSearchController::MaximumQueryLength);

    // The keys above emptied the page, so the rows seen next come from a new search. The pause is
    // not fired here: "Clear filters" searches at once, while the clear button inside the field,
    // tested below, starts the pause.
    click(button(QStringLiteral("clearFideFiltersButton")));
    ASSERT_TRUE(settle([&] { return rows() == 50; }));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(button(QStringLiteral("clearFideFiltersButton"))->isVisible());

    // "Clear search" inside the field empties it and searches again after the pause.
    auto* clear = panel->findChild<QWidget*>(QStringLiteral("fideSearchFieldClear"));
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isVisible());
    QTest::keyClicks(field, QStringLiteral("No"));
    EXPECT_TRUE(clear->isVisible());
    click(clear);
    EXPECT_TRUE(field->text().isEmpty());
    // Asks the controller as well, because emptying the field alone would not prove that the
    // search heard of it.
    EXPECT_TRUE(panel->controller().query().isEmpty());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_TRUE(pause->isActive());
}

TEST_F(FideSearchPanelTest, aFailedSearchShowsItsSentenceAndRetriesTheSameOffset)
{
    start();
    // Set before the panel opens, yet the first page loads normally. It is the second search, for
    // page 2, that gets status 500, and the retry after it succeeds.
    service.addFault(
        FakeService::Fault{"GET", QStringLiteral("fide/players"), FakeService::FaultKind::Status500, 1, 1});
    openPanel();
    ASSERT_TRUE(settle([&] { return rows() == 50; }));
    click(button(QStringLiteral("fideNextPageButton")));
    ASSERT_TRUE(settle([&] { return label(QStringLiteral("fideSearchError")) != u"<hidden>"; }));
    EXPECT_EQ(label(QStringLiteral("fideSearchError")),
              QStringLiteral("The FIDE directory is unavailable. Try again later."));
    // The previous page stays below the error.
    EXPECT_EQ(label(QStringLiteral("fidePageText")), QStringLiteral("Page 1"));
    click(button(QStringLiteral("fideSearchRetryButton")));
    ASSERT_TRUE(settle([&] { return label(QStringLiteral("fidePageText")) == u"Page 2"; }));
    EXPECT_EQ(label(QStringLiteral("fideSearchError")), QStringLiteral("<hidden>"));
    // Offset 50 is page 2, the page that failed; a search for the page still shown would have
    // asked from the start of the list.
    EXPECT_TRUE(
        service.requestsTo("GET", QStringLiteral("fide/players")).last().query.contains(QStringLiteral("offset=50")));
}

TEST_F(FideSearchPanelTest, theFieldsStandSideBySideFromSevenHundredAndStackBelow)
{
    start();
    openPanel(700);
    auto* query = panel->findChild<QLineEdit*>(QStringLiteral("fideSearchField"));
    auto* federation = panel->findChild<QWidget*>(QStringLiteral("fideFederationFilter"));
    // The widgets have different parents, so their positions are compared in window coordinates.
    auto top = [](QWidget* w) {
        return w->mapTo(w->window(), QPoint(0, 0)).y();
    };
    QTest::qWait(10);
    // Allows 2 pixels of difference between the tops of fields that stand in one row.
    EXPECT_LE(std::abs(top(federation) - top(query->parentWidget())), 2);
    panel->resize(699, 900);
    QTest::qWait(10);
    // One pixel narrower, the filter must begin below the bottom edge of the query field.
    EXPECT_GT(top(federation), top(query) + query->height());
}

// The filter is the shared federation picker: the search hears the code once the text names a
// federation, a flag shows it, and "Clear filters" starts the picker afresh.
TEST_F(FideSearchPanelTest, theFederationFilterHandsTheNamedCodeToTheSearch)
{
    start();
    openPanel();
    ASSERT_TRUE(settle([&] { return rows() == 50; }));
    // A widget gets keyboard focus only in an active window, and the picker is used here as if
    // reached with Tab.
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    auto* federation = panel->findChild<QLineEdit*>(QStringLiteral("fideFederationField"));
    ASSERT_NE(federation, nullptr);
    EXPECT_EQ(federation->placeholderText(), QStringLiteral("Country or FIDE code"));
    federation->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(settle([&] { return federation->hasFocus(); }));
    QTest::keyClicks(federation, QStringLiteral("norway"));
    // The code is there as soon as the last key is handled, before the pause ends; only the
    // request waits.
    EXPECT_EQ(panel->controller().federation(), QStringLiteral("NOR"));
    EXPECT_EQ(federation->findChild<screens::FederationFlag*>()->text(), QStringLiteral("Norway (NOR)"));
    pause->fire();
    // The check for an empty list must come first, since last() needs at least one element.
    ASSERT_TRUE(settle([&] {
        return !service.requestsTo("GET", QStringLiteral("fide/players")).isEmpty()
               && service.requestsTo("GET", QStringLiteral("fide/players"))
                      .last()
                      .query.contains(QStringLiteral("federation=NOR"));
    }));
    EXPECT_TRUE(button(QStringLiteral("clearFideFiltersButton"))->isVisible());

    // Enter takes the first offer of a partial name.
    federation->selectAll();
    // The whole text is selected, so the first key replaces "norway".
    QTest::keyClicks(federation, QStringLiteral("swed"));
    QTest::keyClick(federation, Qt::Key_Return);
    EXPECT_EQ(federation->text(), QStringLiteral("Sweden (SWE)"));
    EXPECT_EQ(panel->controller().federation(), QStringLiteral("SWE"));

    click(button(QStringLiteral("clearFideFiltersButton")));
    // No wait is needed: the click clears the controller, whose changed signal restarts the picker
    // before the click returns.
    EXPECT_TRUE(federation->text().isEmpty());
    EXPECT_EQ(panel->controller().federation(), QString());
    auto* picker = panel->findChild<screens::FederationPicker*>(QStringLiteral("fideFederationFilter"));
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->areOptionsOpen());
}

} // namespace
} // namespace bv::players::fide

namespace bv::players::fide {
namespace {

// Uses the shared fixture unchanged, because the panel under test is the one the shell creates.
class FideDatabaseTabTest : public testing::FideShellFixture
{
};

TEST_F(FideDatabaseTabTest, thePlayerLibraryShowsTheSearchAndMarksPlayersOnceSaved)
{
    start();
    shell->selectSection(shell::section::PlayerLibrary);
    FideResultList* list = nullptr;
    // The list is looked up again on each try, since the section may not have built it yet when
    // the wait begins.
    ASSERT_TRUE(settle([&] {
        list = find<FideResultList>(QStringLiteral("fideResultList"));
        return list != nullptr && list->model()->rowCount() == 50;
    }));
    const QString first = list->resultModel()->records().first().fideId;
    // Checked before saving, so the mark seen later can only come from the save.
    EXPECT_FALSE(list->resultModel()->isSaved(0));
    // Saving the player elsewhere marks its row.
    core::TournamentPlayer saved(QStringLiteral("Saved, Player"), 1);
    // The FIDE ID is what links the saved player to the row; the name plays no part in the mark.
    saved.fideId = first;
    ASSERT_EQ(store::testing::outcome(controller->addToMyPlayers(saved)), QStringLiteral("<ok>"));
    EXPECT_TRUE(settle([&] { return list->resultModel()->isSaved(0); }));
    // A row opens the FIDE player page.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
    EXPECT_TRUE(settle([&] { return shell->currentRouteName() == shell::route::fideProfile(first); }));
}

} // namespace
} // namespace bv::players::fide
