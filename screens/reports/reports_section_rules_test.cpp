/*
 * Checks the widget-free rules with tournaments put together by hand: which PDF tiles exist, where
 * the tile grid changes its columns, and how log entries become History rows. The main history
 * test appends one entry for each special case and reads the rows back in reverse order. The last
 * test runs the same rows through the list model and its roles.
 */
#include "screens/reports/reports_section_rules.h"

#include "core/json.h"
#include "screens/files/export_rules.h"
#include "screens/reports/report_history_model.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace bv::reports {
namespace {

// The default time carries seconds and milliseconds, so the cut to minutes has something to
// remove. Player fields are left out; tests add them where they matter.
core::Json entry(const char* action, const char* detail, const char* at = "2025-03-05T14:07:09.123Z")
{
    return core::Json{{"id", "x"}, {"at", at}, {"action", action}, {"detail", detail}};
}

TEST(ReportsSectionRules, pdfTilesAndTheirGrid)
{
    core::Tournament t(QStringLiteral("Open"));
    // Without rounds the standings tile stands alone.
    ASSERT_EQ(reportPdfTiles(t).size(), 1);
    EXPECT_EQ(reportPdfTiles(t)[0].label, QStringLiteral("Standings"));
    for (int n = 1; n <= 5; ++n) {
        core::Round round;
        round.number = n;
        // Rounds 1 to 4 are published and round 5 is a draft, which must still give the pairings
        // tile its number.
        round.published = n < 5;
        t.rounds.append(round);
    }
    const QList<ReportPdfTile> tiles = reportPdfTiles(t);
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0].label, QString::fromUtf8("Pairings · Round 5"));
    EXPECT_EQ(tiles[0].caption, QStringLiteral("PDF"));

    // 539 and 540 are the two sides of the switch to two columns. At 540 the tiles take 2 x 262 =
    // 524, which leaves 16 for the gap.
    EXPECT_EQ(reportTileGrid(539).columns, 1);
    EXPECT_EQ(reportTileGrid(539).tileWidth, 539);
    EXPECT_EQ(reportTileGrid(540).columns, 2);
    EXPECT_EQ(reportTileGrid(540).tileWidth, 262);
    EXPECT_EQ(ratingReportChecklistSubtitle(3), QStringLiteral("3 items to complete before export"));
}

TEST(ReportsSectionRules, historyShowsTheNewest60WithStableKeysAndFindsThePlayerItConcerns)
{
    // Two players share the name "Twin" and differ in number and federation, so the cases below
    // can show when a name is enough to identify someone.
    core::Tournament t(QStringLiteral("Open"));
    core::TournamentPlayer eva(QString::fromUtf8("Kovács, Éva"), 1);
    eva.federation = QStringLiteral("HUN");
    core::TournamentPlayer twin(QStringLiteral("Twin"), 2);
    twin.federation = QStringLiteral("CZE");
    core::TournamentPlayer twin2(QStringLiteral("Twin"), 3);
    twin2.federation = QStringLiteral("SVK");
    t.players = {eva, twin, twin2};
    // These fill positions 0 to 74. The eight entries after them take 75 to 82, so they come back
    // as rows 7 down to 0, and the 60 rows end at position 23.
    for (int i = 0; i < 75; ++i) {
        t.audit.append(entry("Published round", "Round 1"));
    }
    // Found by name alone, as the entry has neither number nor federation (row 7).
    core::Json added = entry("Added player", "Kovács, Éva");
    t.audit.append(added);
    // No player has this name, so a match proves that the number was used (row 6).
    core::Json numbered = entry("Updated player", "Renamed since", "2025-03-06T08:00:00Z");
    numbered["playerNumber"] = 2;
    numbered["playerFederation"] = "CZE";
    t.audit.append(numbered);
    t.audit.append(entry("Updated player", "Gone player"));
    // The same name as in the entry after it, but with a federation to decide between the two (row
    // 4).
    core::Json ambiguous = entry("Added player", "Twin");
    ambiguous["playerFederation"] = "SVK";
    t.audit.append(ambiguous);
    t.audit.append(entry("Added player", "Twin"));
    t.audit.append(entry("Corrected result", "", "2025-03"));
    // Not an object at all: it must give a blank row and not shift the others (row 1).
    t.audit.append(core::Json("not an object"));
    core::Json mistyped = entry("Updated player", "Kovács, Éva");
    // A number written as text (row 0).
    mistyped["playerNumber"] = "1";
    t.audit.append(mistyped);

    const QList<HistoryRow> rows = reportHistoryRows(t);
    ASSERT_EQ(rows.size(), 60);
    const qsizetype last = t.audit.size() - 1;
    EXPECT_EQ(rows[0].key, QStringLiteral("audit-%1").arg(last));
    EXPECT_EQ(rows[59].key, QStringLiteral("audit-%1").arg(last - 59));

    // A mistyped number reads as absent: the only player of that name.
    EXPECT_EQ(rows[0].playerNumber, 1);
    EXPECT_EQ(rows[0].federation, QStringLiteral("HUN"));
    EXPECT_TRUE(rows[1].action.isEmpty());
    EXPECT_FALSE(rows[1].playerNumber);
    // A short "at" is shown whole.
    EXPECT_EQ(rows[2].time, QStringLiteral("2025-03"));
    EXPECT_FALSE(rows[2].showsFederation);
    // Two players of that name and no federation: no target, no federation.
    EXPECT_FALSE(rows[3].playerNumber);
    EXPECT_TRUE(rows[3].federation.isEmpty());
    // The federation tells the two apart.
    EXPECT_EQ(rows[4].playerNumber, 3);
    EXPECT_EQ(rows[4].federation, QStringLiteral("SVK"));
    // No such player any more: no target and the empty badge.
    EXPECT_FALSE(rows[5].playerNumber);
    EXPECT_TRUE(rows[5].showsFederation);
    EXPECT_TRUE(rows[5].federation.isEmpty());
    // By number, whatever the name says now.
    EXPECT_EQ(rows[6].playerNumber, 2);
    EXPECT_EQ(rows[6].time, QStringLiteral("2025-03-06 08:00"));
    EXPECT_EQ(rows[7].playerNumber, 1);
    EXPECT_EQ(rows[7].time, QStringLiteral("2025-03-05 14:07"));
    // The newest of the 75 filler entries: its action is not about a player, so no player is
    // looked up.
    EXPECT_FALSE(rows[8].showsFederation);
    EXPECT_FALSE(rows[8].playerNumber);
}

TEST(ReportsSectionRules, historyModelServesTheRowsThroughItsRoles)
{
    core::Tournament t(QStringLiteral("Open"));
    t.players = {core::TournamentPlayer(QStringLiteral("Solo"), 4)};
    t.audit = {entry("Created tournament", ""), entry("Added player", "Solo")};
    ReportHistoryModel model;
    // Watches the model during the resets below and aborts the test if its signals or indexes
    // contradict each other.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setTournament(t);
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex first = model.index(0);
    EXPECT_EQ(first.data().toString(), QStringLiteral("Added player"));
    EXPECT_EQ(first.data(ReportHistoryModel::KeyRole).toString(), QStringLiteral("audit-1"));
    EXPECT_EQ(first.data(ReportHistoryModel::PlayerNumberRole).toLongLong(), 4);
    // A row without a player gives an invalid value, not 0, so a view can tell that there is
    // nothing to open.
    EXPECT_FALSE(model.index(1).data(ReportHistoryModel::PlayerNumberRole).isValid());
    // Going back to an empty log must remove the rows already served.
    t.audit.clear();
    model.setTournament(t);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
} // namespace bv::reports
