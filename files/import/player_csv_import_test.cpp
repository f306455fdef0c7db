/*
 * Runs the CSV import against a loaded workspace, where tournaments are stored before load() so
 * that the controller lists them. An accepted file must show up as players, a log entry and a
 * count, a refused one as a message and no players.
 */
#include "files/import/player_csv_import.h"

#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"
#include "store/testing/workspace_fixture.h"

#include <gtest/gtest.h>

namespace bv::files {
namespace {

using store::testing::outcome;
using store::testing::waitFor;

class PlayerCsvImport : public store::testing::WorkspaceFixture
{
};

TEST_F(PlayerCsvImport, registersTheListInOneChange)
{
    core::Tournament open(QStringLiteral("Spring Open"));
    open.ratingCategory = core::RatingCategory::rapid;
    store(open);
    load();
    // Covers a UTF-8 mark, semicolons, CRLF line ends, a comma inside quotes and an empty last
    // field. The literal is split after \xA1 because the following "c" would be read as another
    // hex digit.
    const QByteArray csv = "\xEF\xBB\xBFName;Rating;Club\r\n\"Kov\xC3\xA1"
                           "cs, Anna\";1850;SK\r\nSzab\xC3\xB3 Bence;1700;\r\n";
    QFuture<qsizetype> added = importPlayerCsvFile(controller(), open.id, csv, QDate(2025, 3, 8));
    ASSERT_TRUE(waitFor(added));
    EXPECT_EQ(added.result(), 2);
    const core::Tournament* listed = controller().listedTournament(open.id);
    ASSERT_NE(listed, nullptr);
    ASSERT_EQ(listed->players.size(), 2);
    EXPECT_EQ(listed->players[0].name, QStringLiteral("Kovács, Anna"));
    EXPECT_EQ(*listed->players[0].ratings.find(core::RatingCategory::rapid), 1850);
    EXPECT_EQ(listed->audit.back()["action"], "Imported players");
    EXPECT_EQ(listed->audit.back()["detail"], "2 CSV entries");
}

TEST_F(PlayerCsvImport, refusalsRegisterNothing)
{
    core::Tournament finished = core::fixtures::makeTournament(6, 3);
    finished.plannedRounds = 3;
    finished.finished = true;
    core::Tournament open(QStringLiteral("Open"));
    store(finished);
    store(open);
    load();
    EXPECT_EQ(outcome(importPlayerCsvFile(controller(), finished.id, "name\nAnna\n")),
              QStringLiteral("Player import is closed for this tournament."));
    // One byte over the limit of 4,000,000.
    EXPECT_EQ(outcome(importPlayerCsvFile(controller(), open.id, QByteArray(4'000'001, 'a'))),
              QStringLiteral("CSV exceeds 4 MB."));
    // One bad rating refuses the file as a whole.
    EXPECT_EQ(outcome(importPlayerCsvFile(controller(), open.id, "name,rating\nAnna,5000\n")),
              QStringLiteral("Invalid rating for Anna."));
    EXPECT_EQ(outcome(importPlayerCsvFile(controller(), QStringLiteral("missing"), "name\nAnna\n")),
              QStringLiteral("This tournament has been deleted."));
    // Checked last, so it covers both files refused for the open tournament.
    EXPECT_TRUE(controller().listedTournament(open.id)->players.isEmpty());
}

} // namespace
} // namespace bv::files
