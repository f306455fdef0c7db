/*
 * Tests the FIDE player page, the search page that leads to it and the filter behind the link
 * picker. The page tests start a shell, open pages by route or call, click the real widgets and
 * wait with settle() until the asynchronous work shows on screen. Then they compare the texts with
 * what the controller has stored. They read a null result of find() as "not shown": the player
 * page keeps its primary button for its whole life and merely hides it.
 */
#include "screens/fide/fide_player_page.h"

#include "core/directory_player.h"
#include "players/fide/fide_player_actions.h"
#include "players/fide/testing/fake_fide_service.h"
#include "screens/fide/fide_result_list.h"
#include "screens/fide/find_fide_player_page.h"
#include "screens/fide/link_existing_player_picker.h"
#include "screens/fide/testing/fide_shell_fixture.h"
#include "shell/workspace_routes.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace bv::players::fide {
namespace {

using core::Tournament;

// Opens player pages by FIDE ID and reads their widgets by object name.
class FidePlayerPageTest : public testing::FideShellFixture
{
protected:
    // Waits until the page is there and its lookup has ended, found or not. The outcome of the
    // wait is not returned: if no page turned up the result is null, so a test should assert it
    // before use.
    FidePlayerPage* openPlayer(const QString& fideId)
    {
        shell->pushRoute(QStringLiteral("/fide/") + fideId);
        FidePlayerPage* page = nullptr;
        settle([&] {
            page = find<FidePlayerPage>(QStringLiteral("fidePlayerPage"));
            return page != nullptr && !page->controller().isLoading();
        });
        return page;
    }

    // Gives a hidden label a text of its own, so that it differs from a shown but empty one and
    // can be polled within settle() without a null check.
    QString label(const QString& name) const
    {
        auto* text = find<QLabel>(name);
        return text != nullptr ? text->text() : QStringLiteral("<hidden>");
    }
    QPushButton* primary() const { return find<QPushButton>(QStringLiteral("fidePrimaryActionButton")); }

    // The name of the generated player of that FIDE ID.
    static QString nameOf(qint64 index)
    {
        // The argument is the generated player's index, not the FIDE ID: in these tests the IDs go
        // up by seven, from 100007 for index 1 to 100021 for index 3. The name comes from the same
        // record class the program uses, so the expected text follows its formatting.
        return FidePlayerRecord::fromJson(testing::generatedFidePlayer(index)).displayName();
    }
};

TEST_F(FidePlayerPageTest, savingToMyPlayersLinksThePageAndTheActionBecomesAnUpdate)
{
    start();
    FidePlayerPage* page = openPlayer(QStringLiteral("100021")); // the generated player 3
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->header()->title(), nameOf(3));
    ASSERT_NE(primary(), nullptr);
    EXPECT_EQ(primary()->text(), QStringLiteral("Add to my players"));
    EXPECT_EQ(label(QStringLiteral("fideDetailId")), QStringLiteral("100021"));
    EXPECT_NE(find(QStringLiteral("linkExistingPlayerButton")), nullptr);
    EXPECT_NE(find(QStringLiteral("fideImportNote")), nullptr);

    click(primary());
    // The notice marks the end of the save, so the checks below need no waiting of their own.
    ASSERT_TRUE(settle([&] { return label(QStringLiteral("fidePlayerNotice")) == u"Added to your players."; }));
    ASSERT_EQ(controller->libraryPlayers().size(), 1);
    EXPECT_EQ(controller->libraryPlayers().first().player().fideId, QStringLiteral("100021"));
    EXPECT_EQ(primary()->text(), QStringLiteral("Update saved player"));
    EXPECT_TRUE(primary()->isEnabled());
    EXPECT_EQ(label(QStringLiteral("fideLinkedText")),
              QStringLiteral("Linked to ") + nameOf(3) + QStringLiteral(" in My players."));
    EXPECT_EQ(find(QStringLiteral("linkExistingPlayerButton")), nullptr);

    // "Open saved player" goes to the saved player's page.
    click(find<QPushButton>(QStringLiteral("openSavedPlayerButton")));
    // Waits for any other route and compares the exact one afterwards, so a wrong target shows up
    // as two differing names and not as a timeout.
    ASSERT_TRUE(
        settle([&] { return shell->currentRouteName() != shell::route::fideProfile(QStringLiteral("100021")); }));
    EXPECT_EQ(shell->currentRouteName(), shell::route::savedPlayer(controller->libraryPlayers().first().id()));
}

TEST_F(FidePlayerPageTest, anUnusableIdOffersRetryWithoutProfileAndAMissingOneStillOffersTheProfile)
{
    start();
    // All digits, and still refused as an ID.
    FidePlayerPage* page = openPlayer(QStringLiteral("0123"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(label(QStringLiteral("fidePlayerError")), QStringLiteral("Enter a numeric FIDE ID."));
    EXPECT_NE(find(QStringLiteral("fidePlayerRetryButton")), nullptr);
    // The page shows its profile link widget after either kind of failed lookup, so leaving the
    // button out for an unusable ID is up to that widget.
    EXPECT_EQ(find(QStringLiteral("openFideProfileButton")), nullptr);
    EXPECT_EQ(primary(), nullptr);
    EXPECT_EQ(page->header()->title(), QStringLiteral("FIDE 0123"));

    // An ID the list does not hold: the official profile can still be opened; a browser that
    // refuses it shows the snackbar.
    page = openPlayer(QStringLiteral("99999999"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(label(QStringLiteral("fidePlayerError")),
              QStringLiteral("This FIDE record is not in the synchronized list. You can still open the official "
                             "profile or keep the ID."));
    // Must be set before the click. The attempt is still recorded in opened, which lets the test
    // check the address as well as the message.
    browserWorks = false;
    click(find<QPushButton>(QStringLiteral("openFideProfileButton")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().path(), QStringLiteral("/profile/99999999"));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("Could not open the FIDE profile."));
}

TEST_F(FidePlayerPageTest, linkingASavedPlayerStoresTheFideDataOnItsRecord)
{
    core::TournamentPlayer saved(QStringLiteral("Tanase, Irina"), 1);
    saved.club = QStringLiteral("CS Arad");
    start();
    ASSERT_EQ(store::testing::outcome(controller->addToMyPlayers(saved)), QStringLiteral("<ok>"));
    // Kept for the comparison at the end: the same ID on a list that still has one record shows
    // that linking updated the saved player in place and did not add a second.
    const QString recordId = controller->libraryPlayers().first().id();
    openPlayer(QStringLiteral("100021"));
    click(find<QPushButton>(QStringLiteral("linkExistingPlayerButton")));
    LinkExistingPlayerPicker* picker = nullptr;
    // The picker is a window of its own and not a part of the page, hence window() instead of
    // find(). The assignment within the condition keeps the pointer for the lines below.
    ASSERT_TRUE(settle([&] {
        return (picker = window<LinkExistingPlayerPicker>(QStringLiteral("linkExistingPlayerPicker"))) != nullptr;
    }));
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Link existing player"));
    ASSERT_EQ(picker->list()->model()->rowCount(), 1);
    // An item view takes its mouse events on the viewport, and visualRect() is in the viewport's
    // coordinates. One click on the row is enough to choose it.
    QTest::mouseClick(picker->list()->viewport(),
                      Qt::LeftButton,
                      {},
                      picker->list()->visualRect(picker->list()->model()->index(0, 0)).center());
    ASSERT_TRUE(settle([&] { return label(QStringLiteral("fidePlayerNotice")) == u"Saved player updated."; }));
    ASSERT_EQ(controller->libraryPlayers().size(), 1);
    const core::DirectoryPlayer& record = controller->libraryPlayers().first();
    EXPECT_EQ(record.id(), recordId);
    EXPECT_EQ(record.player().fideId, QStringLiteral("100021"));
    // The club was there before linking and must survive the import, as the note on the page says.
    EXPECT_EQ(record.player().club, QStringLiteral("CS Arad"));
}

// The upper-case query has to match names in both spellings. The records are given with Eva before
// Anna, so a result left in the input order fails.
TEST(LinkCandidatesTest, filtersByTheLowerCasedNameAndSortsInCodeUnitOrder)
{
    const QList<core::DirectoryPlayer> records = {
        core::DirectoryPlayer(QStringLiteral("a"), core::TournamentPlayer(QStringLiteral("nagy, Eva"), 1)),
        core::DirectoryPlayer(QStringLiteral("b"), core::TournamentPlayer(QStringLiteral("Nagy, Anna"), 1)),
        core::DirectoryPlayer(QStringLiteral("c"), core::TournamentPlayer(QStringLiteral("Kovacs, Bela"), 1)),
    };
    QStringList names;
    for (const core::DirectoryPlayer& record : filterLinkCandidates(records, QStringLiteral("NAGY"))) {
        names.append(record.player().name);
    }
    // Upper case sorts before lower case in code-unit order.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Nagy, Anna"), QStringLiteral("nagy, Eva")}));
    // An empty query keeps all the records, including the one the query above left out.
    EXPECT_EQ(filterLinkCandidates(records, QString()).size(), 3);
    EXPECT_TRUE(filterLinkCandidates(records, QStringLiteral("zz")).isEmpty());
}

class FindFidePlayerPageTest : public testing::FideShellFixture
{
protected:
    // Returns nothing because ASSERT_TRUE needs a void function. A failed assertion leaves this
    // helper but not the test that called it.
    void chooseRow(int row)
    {
        FideResultList* list = nullptr;
        ASSERT_TRUE(settle([&] {
            list = find<FideResultList>(QStringLiteral("fideResultList"));
            // Rows count from 0, so row 1 needs at least two rows. The list must also be enabled,
            // as a disabled one would not take the click.
            return list != nullptr && list->model()->rowCount() > row && list->isEnabled();
        }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
    }
    // The page starts with the button hidden, so finding it means the controller has an action to
    // offer. Returns null if that does not happen in time.
    QPushButton* primaryWhenLoaded() const
    {
        QPushButton* button = nullptr;
        settle([&] {
            button = find<QPushButton>(QStringLiteral("fidePrimaryActionButton"));
            return button != nullptr;
        });
        return button;
    }
};

TEST_F(FindFidePlayerPageTest, addFromFideRegistersThePlayerAndClosesBothPages)
{
    Tournament open(QStringLiteral("Open"));
    start({open});
    shell->pushRoute(QStringLiteral("/tournaments/%1/fide/add").arg(open.id));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("findFidePlayerPage")) != nullptr; }));
    EXPECT_NE(find(QStringLiteral("fideSearchPanel")), nullptr);
    chooseRow(1); // the generated player 1, FIDE ID 100007
    QPushButton* add = primaryWhenLoaded();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), QStringLiteral("Add to tournament"));
    EXPECT_NE(find(QStringLiteral("fideTournamentNote")), nullptr);
    // Handing the record back, the page offers no linking.
    EXPECT_EQ(find(QStringLiteral("fideLinkSection")), nullptr);
    click(add);
    // No route name is left once both the player page and the search page under it are closed.
    ASSERT_TRUE(settle([&] { return !shell->currentRouteName().has_value(); }));
    // The local tournament was made before the start and does not change, so the registered player
    // is looked up in the controller's own by ID.
    const Tournament& stored = *controller->listedTournament(open.id);
    ASSERT_EQ(stored.players.size(), 1);
    EXPECT_EQ(stored.players.first().fideId, QStringLiteral("100007"));
}

TEST_F(FindFidePlayerPageTest, theEditorsSearchReturnsTheUsedRecordAndBackKeepsTheResults)
{
    start();
    // The future stands for the editor's wait for a record. It has to stay unfinished through the
    // way back and finish with the record that is used.
    QFuture<std::optional<FideLookupResult>> picked = openFindFidePlayerPage(*shell, QStringLiteral("Gonz"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("findFidePlayerPage")) != nullptr; }));
    chooseRow(0);
    ASSERT_NE(primaryWhenLoaded(), nullptr);
    // Back on the player page returns to the search with its results.
    click(find(QStringLiteral("pageBackButton")));
    // Waits until the first player page is gone, or the next lookup of the primary button could
    // find the old one.
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("fidePlayerPage")) == nullptr; }));
    EXPECT_FALSE(picked.isFinished());
    // Works without a new search only if the earlier results are still listed. A different row
    // than before makes sure that the returned record is the second choice.
    chooseRow(2); // the generated player 2, FIDE ID 100014
    QPushButton* use = primaryWhenLoaded();
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->text(), QStringLiteral("Use FIDE player"));
    click(use);
    ASSERT_TRUE(store::testing::waitFor(picked));
    ASSERT_TRUE(picked.result().has_value());
    EXPECT_EQ(picked.result()->player.fideId, QStringLiteral("100014"));
    // The future can finish before the pages have closed, so the closing is waited for separately.
    EXPECT_TRUE(settle([&] { return !shell->currentRouteName().has_value(); }));
}

} // namespace
} // namespace bv::players::fide
