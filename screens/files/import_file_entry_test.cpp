/*
 * Checks the entry rules and texts on entries built in memory, without a page or real files. Small
 * helpers make a review that succeeded or failed and wrap it in an entry; each test then changes
 * single fields and compares the exact texts or flags. Several tests change one entry step by
 * step, so their later checks depend on the earlier assignments and cannot be reordered freely.
 */
#include "screens/files/import_file_entry.h"

#include "core/team_settings.h"
#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"
#include "standings/standings_calculator.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace bv::screens {
namespace {

// Leaves the error unset, so an empty tournament list gives a review that succeeded but read
// nothing, a state the status table uses.
files::ImportReview readReview(QList<core::Tournament> tournaments, QStringList notes = {})
{
    files::ImportReview review;
    review.tournaments = std::move(tournaments);
    review.fingerprint = QStringLiteral("ab12");
    review.notices = std::move(notes);
    return review;
}

// The tournament list stays empty beside the error, so firstTournament() is null for such an
// entry.
files::ImportReview failedReview(const char* error)
{
    files::ImportReview review;
    review.fingerprint = QStringLiteral("ab12");
    review.error = QString::fromUtf8(error);
    return review;
}

// The tick keeps its default here. Cases that expect a ready entry rely on that default being
// ticked.
ImportFileEntry entryWith(std::optional<files::ImportReview> review)
{
    ImportFileEntry entry;
    entry.id = 1;
    entry.item.fileName = QStringLiteral("open.trf");
    entry.item.review = std::move(review);
    return entry;
}

// The date is cleared so that a facts line ends without one unless a test sets it, and the name is
// fixed so that title checks do not depend on the fixture.
core::Tournament fourPlayers(int rounds)
{
    core::Tournament t = core::fixtures::makeTournament(4, rounds);
    t.name = QStringLiteral("Spring Open");
    t.startDate.clear();
    return t;
}

// One row per state an entry passes through on the page: its status word, the error colour,
// whether it is ticked for import and whether the organizer may change the tick.
TEST(ImportFileEntry, statusTickAndEditabilityFollowTheEntrysState)
{
    // setUp receives an entry that already holds a good review, so a row states only how it
    // differs from the ready state. busy reaches canChangeTick() alone; the other three results do
    // not depend on it.
    struct Case
    {
        const char* name;
        std::function<void(ImportFileEntry&)> setUp;
        bool busy;
        const char* status;
        bool error;
        bool ready;
        bool tickable;
    };
    const std::optional<files::ImportReview> read = readReview({fourPlayers(2)});
    // Two rows are easy to misread. An import error shows "Needs attention" but leaves the file
    // ready, so it can be tried again. A review without tournaments shows "Ready" but can be
    // neither imported nor ticked.
    const QList<Case> cases{
        {"not yet reviewed", [](ImportFileEntry& e) { e.item.review.reset(); }, false, "Check settings", false, false, false},
        {"reviewed and read", [](ImportFileEntry&) {}, false, "Ready", false, true, true},
        {"busy page", [](ImportFileEntry&) {}, true, "Ready", false, true, false},
        {"unticked", [](ImportFileEntry& e) { e.item.selected = false; }, false, "Ready", false, false, true},
        {"settings typed since", [](ImportFileEntry& e) { e.settingsChanged = true; }, false, "Check settings", false, false, false},
        {"review error",
         [](ImportFileEntry& e) { e.item.review = failedReview("This file is empty."); },
         false, "Needs attention", true, false, false},
        {"import error keeps the tick",
         [](ImportFileEntry& e) { e.item.importError = QStringLiteral("Connection unavailable. Please try again."); },
         false, "Needs attention", true, true, true},
        {"repeated file",
         [](ImportFileEntry& e) { e.item.duplicateLabel = QStringLiteral("Repeated file"); },
         false, "Repeated file", false, false, false},
        {"already imported",
         [](ImportFileEntry& e) { e.item.duplicateLabel = QStringLiteral("Already imported"); },
         false, "Already imported", false, false, false},
        {"imported", [](ImportFileEntry& e) { e.item.imported = true; }, false, "Imported", false, false, false},
        {"read without tournaments", [](ImportFileEntry& e) { e.item.review = readReview({}); }, false, "Ready", false, false, false},
    };
    for (const Case& c : cases) {
        // A new entry for each row keeps one row's change out of the next.
        ImportFileEntry entry = entryWith(read);
        c.setUp(entry);
        EXPECT_EQ(importStatusWord(entry), QString::fromUtf8(c.status)) << c.name;
        EXPECT_EQ(importStatusIsError(entry), c.error) << c.name;
        EXPECT_EQ(isReadyToImport(entry), c.ready) << c.name;
        EXPECT_EQ(canChangeTick(entry, c.busy), c.tickable) << c.name;
    }
}

TEST(ImportFileEntry, cardLinesDescribeTheFirstTournament)
{
    ImportFileEntry entry = entryWith(std::nullopt);
    EXPECT_EQ(importFileTitle(entry), QStringLiteral("open.trf"));
    EXPECT_EQ(importFileFacts(entry), QString());
    EXPECT_EQ(importFileStatusLine(entry), QStringLiteral("Check settings"));

    // One round and one note exercise the singular words, while four players exercise the plural
    // in the same line.
    core::Tournament one = fourPlayers(1);
    entry.item.review = readReview({one}, {QStringLiteral("Tie-break rules are missing.")});
    EXPECT_EQ(importFileTitle(entry), QStringLiteral("Spring Open"));
    EXPECT_EQ(importFileFacts(entry), QString::fromUtf16(u"4 players · 1 round"));
    EXPECT_EQ(importFileStatusLine(entry), QString::fromUtf16(u"Ready · In progress · 1 note"));

    core::Tournament a = fourPlayers(3);
    a.startDate = QStringLiteral("2025-03-01");
    a.finished = true;
    // The copy makes two groups, yet the line still says 4 players and 3 rounds, because only the
    // first tournament is described.
    core::Tournament b = a;
    entry.item.review = readReview({a, b}, {QStringLiteral("one"), QStringLiteral("two")});
    EXPECT_EQ(importFileFacts(entry), QString::fromUtf16(u"4 players · 3 rounds · 2 groups · 2025-03-01"));
    EXPECT_EQ(importFileStatusLine(entry), QString::fromUtf16(u"Ready · Completed · 2 notes"));

    core::Tournament team = fourPlayers(0);
    // Default team settings are enough for " · Teams". The rounds are then counted from them,
    // which gives 0 and the plural word.
    team.teamEvent = core::TeamSettings();
    entry.item.review = readReview({team});
    EXPECT_EQ(importFileFacts(entry), QString::fromUtf16(u"4 players · 0 rounds · Teams"));

    // Once stored, the card keeps only its status.
    entry.item.imported = true;
    EXPECT_EQ(importFileStatusLine(entry), QStringLiteral("Imported"));
}

TEST(ImportFileEntry, settingsShowWhatWasTypedElseWhatTheFileSays)
{
    // Each stronger source is added while the weaker ones stay in place, so each step proves the
    // priority: 9 from the tournament, then 7 declared by the file, then 5 typed.
    ImportFileEntry entry = entryWith(std::nullopt);
    EXPECT_EQ(shownPlannedRounds(entry), std::nullopt);
    EXPECT_TRUE(shownCompleted(entry));

    core::Tournament t = fourPlayers(2);
    t.plannedRounds = 9;
    entry.item.review = readReview({t});
    EXPECT_EQ(shownPlannedRounds(entry), 9);
    // The fixture's tournament is unfinished, so its flag now replaces the default of completed
    // that held before the review.
    EXPECT_FALSE(shownCompleted(entry));
    entry.item.review->declaredPlannedRounds = 7;
    EXPECT_EQ(shownPlannedRounds(entry), 7);
    entry.item.request.plannedRounds = 5;
    EXPECT_EQ(shownPlannedRounds(entry), 5);
    entry.item.request.completed = true;
    EXPECT_TRUE(shownCompleted(entry));

    // The inputs cover each way to end at 0: no digits, a negative number, a fraction and a number
    // too large for qint64. Spaces around a number are accepted.
    for (const auto& [typed, value] : QList<QPair<const char*, qint64>>{
             {"7", 7}, {" 12 ", 12}, {"", 0}, {"abc", 0}, {"-3", 0}, {"2.5", 0}, {"99999999999999999999", 0}}) {
        EXPECT_EQ(typedWholeNumber(QString::fromUtf8(typed)), value) << typed;
    }

    EXPECT_FALSE(offersTeamSettings(entry));
    entry.item.review->teamRulesMissing = true;
    EXPECT_TRUE(offersTeamSettings(entry));
    // The flag is cleared before the board count is set, so the last check rests on the count
    // alone.
    entry.item.review->teamRulesMissing = false;
    entry.item.request.boardCount = 4;
    EXPECT_TRUE(offersTeamSettings(entry));
}

TEST(ImportFileEntry, playerPreviewListsFiveWithTheirPointsAsDecimals)
{
    // Eight players make the cut to five visible.
    core::Tournament t = core::fixtures::makeTournament(8, 3);
    ImportFileEntry entry = entryWith(readReview({t}));
    const QList<QPair<QString, QString>> preview = importPlayerPreview(entry);
    // Stops the test on a wrong size, because the loop reads indexes 0 to 4.
    ASSERT_EQ(preview.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(preview[i].first, t.players[i].name);
        // The expected points come from the same calculator, so this checks order, pairing and
        // format, not the scoring itself.
        EXPECT_EQ(preview[i].second,
                  QString::number(standings::playerPointsThroughRound(t, t.players[i].number), 'f', 1));
        EXPECT_TRUE(preview[i].second.contains(u'.')) << preview[i].second.toStdString();
    }
}

TEST(ImportFileEntry, limitsCountTheListedFilesWithTheChosenOnes)
{
    QList<ImportFileEntry> listed;
    EXPECT_FALSE(exceedsImportLimits(listed, QList<qint64>(50, 10)));
    // 51 files of 10 bytes are only 510 bytes, so the count alone refuses them.
    EXPECT_TRUE(exceedsImportLimits(listed, QList<qint64>(51, 10)));
    // The sum is 32,000,001, one byte too many; the next line meets the limit exactly and passes.
    EXPECT_TRUE(exceedsImportLimits(listed, {20'000'000, 12'000'001}));
    EXPECT_FALSE(exceedsImportLimits(listed, {20'000'000, 12'000'000}));
    // A single file above the review's 4 MB is the review's to refuse.
    EXPECT_FALSE(exceedsImportLimits(listed, {5'000'000}));
    // Sizes of any magnitude never wrap the total.
    EXPECT_TRUE(exceedsImportLimits(listed, {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()}));

    // 49 listed files leave room for one more: one chosen file makes 50 and passes, two make 51
    // and are refused.
    for (int i = 0; i < 49; ++i) {
        ImportFileEntry e;
        e.size = 1000;
        listed.append(e);
    }
    EXPECT_FALSE(exceedsImportLimits(listed, {1000}));
    EXPECT_TRUE(exceedsImportLimits(listed, {1000, 1000}));
    // 31,951,000 + 48 × 1000 bytes listed: exactly 32,000,000 with one more kilobyte.
    listed.first().size = 31'951'000;
    EXPECT_FALSE(exceedsImportLimits(listed, {1000}));
    // The count is again 50, so only the bytes decide: 31,999,000 listed plus 1,001 is 32,000,001.
    EXPECT_TRUE(exceedsImportLimits(listed, {1001}));
}

TEST(ImportFileEntry, bottomBarCountsSelectedAndImportedFiles)
{
    const files::ImportReview read = readReview({fourPlayers(1)});
    // The third file failed its review, so it counts among the 3 files but not among the 2
    // selected.
    QList<ImportFileEntry> entries{entryWith(read), entryWith(read), entryWith(failedReview("This file is empty."))};
    EXPECT_EQ(importBarSummary(entries), QString::fromUtf16(u"2 selected · 3 files"));
    EXPECT_EQ(importButtonText(entries), QStringLiteral("Import selected (2)"));
    // Only the imported flag changes; the tick is not touched, yet the file leaves the selected
    // count and the summary changes its form.
    entries[0].item.imported = true;
    EXPECT_EQ(importBarSummary(entries), QString::fromUtf16(u"1 imported · 1 selected"));
    entries[1].item.imported = true;
    EXPECT_EQ(importBarSummary(entries), QString::fromUtf16(u"2 imported · 0 selected"));
    EXPECT_EQ(importButtonText(entries), QStringLiteral("Done"));
    EXPECT_EQ(importBarSummary({entryWith(read)}), QString::fromUtf16(u"1 selected · 1 file"));
}

} // namespace
} // namespace bv::screens
