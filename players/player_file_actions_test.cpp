/*
 * Drives both file imports from the dialog to the stored tournament, with real files in a
 * temporary folder and a fake dialog that hands out queued answers. A test opens a field of
 * generated players, queues a file and runs the action, which yields the count, the refusal or a
 * mark for cancelling as one string. The refusal tests also check that no dialog was opened, or
 * that the database file did not change by a single byte.
 */
#include "players/player_file_actions.h"

#include "core/tournament.h"
#include "platform/fake/fake_file_dialogs.h"
#include "store/testing/workspace_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace bv::players {
namespace {

using store::testing::outcome;
using store::testing::waitFor;

const QString TournamentId = QStringLiteral("40000000-0000-4000-8000-000000000024");

class PlayerFileActionsTest : public store::testing::WorkspaceFixture
{
protected:
    // Player n gets rating 2400 - 10n and FIDE ID 700000 + n, so player 1 has 2390 and 700001. The
    // adjustment comes before storing, which lets a test close the registration or add a round.
    void open(int players, std::function<void(core::Tournament&)> adjust = {})
    {
        core::Tournament t(QStringLiteral("Autumn Open"));
        t.id = TournamentId;
        for (int number = 1; number <= players; ++number) {
            core::TournamentPlayer player(QStringLiteral("Player %1").arg(number), number);
            player.rating = 2400 - 10 * number;
            player.fideId = QString::number(700000 + number);
            t.players.append(player);
        }
        if (adjust) {
            adjust(t);
        }
        store(t);
        load();
        // Both imports begin from the selected tournament, so it has to be selected after loading.
        controller().selectTournament(TournamentId);
    }

    // Writing again under the same name replaces the old content. The file is closed on return, so
    // the bytes are complete when an import opens it.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    const core::Tournament& listed() { return *controller().listedTournament(TournamentId); }

    // The count the action completed with, or its sentence.
    template <typename Start>
    QString run(Start start)
    {
        QFuture<std::optional<int>> action = start();
        const QString result = outcome(action);
        // A failed action has no count, and asking for its result would throw; the sentence is
        // returned first.
        if (result != u"<ok>") {
            return result;
        }
        const std::optional<int> count = action.result();
        return count ? QString::number(*count) : QStringLiteral("<cancelled>");
    }

    platform::FakeFileDialogs m_dialogs;
};

// For csvOf(1, 12) the rows run from "Neu 1;1500;800000" to "Neu 12;1511;800011". The ids begin at
// 800000 and so stay apart from those of the generated field.
QByteArray csvOf(int first, int count)
{
    QByteArray csv = "name;rating;fideId\n";
    for (int i = 0; i < count; ++i) {
        csv += QStringLiteral("Neu %1;%2;%3\n").arg(first + i).arg(1500 + i).arg(800000 + i).toUtf8();
    }
    return csv;
}

TEST_F(PlayerFileActionsTest, aCsvListAddsItsPlayersBehindTheField)
{
    open(30);
    m_dialogs.queueOpenAnswer({file(QStringLiteral("new.csv"), csvOf(1, 12))});
    EXPECT_EQ(run([&] { return importPlayersFromCsv(controller(), m_dialogs); }), QStringLiteral("12"));
    EXPECT_EQ(playersAddedMessage(12), QStringLiteral("12 players added."));
    // The 30 players of the field and the 12 new ones.
    EXPECT_EQ(listed().players.size(), 42);
    EXPECT_EQ(QString::fromStdString(listed().audit.back()["action"].get<std::string>()), QStringLiteral("Imported players"));
    EXPECT_EQ(QString::fromStdString(listed().audit.back()["detail"].get<std::string>()), QStringLiteral("12 CSV entries"));
    ASSERT_EQ(m_dialogs.openRequests().size(), 1);
    EXPECT_EQ(m_dialogs.openRequests()[0].nameFilters, QStringList{QStringLiteral("CSV files (*.csv)")});
    EXPECT_FALSE(m_dialogs.openRequests()[0].multiple);
}

TEST_F(PlayerFileActionsTest, csvRefusalsStoreNothing)
{
    // No dialog answer is queued, as the closed registration has to end the import before one is
    // needed.
    open(4, [](core::Tournament& t) { t.registrationClosed = true; });
    EXPECT_EQ(run([&] { return importPlayersFromCsv(controller(), m_dialogs); }),
              QStringLiteral("Player import is closed for this tournament."));
    EXPECT_TRUE(m_dialogs.openRequests().isEmpty()) << "refused before any dialog opens";
}

TEST_F(PlayerFileActionsTest, csvFilesThatCannotBeReadAreRefusedAndCancellingSaysNothing)
{
    open(4);
    const QByteArray before = fileBytes();
    // The lone byte E1 followed by a plain letter is not valid UTF-8. Its literal is split because
    // the c after it would otherwise be read as another hex digit. The second case is one byte
    // above 4 MB.
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray("name\nKov\xE1" "cs\n"), QStringLiteral("Save the CSV file as UTF-8 and choose it again.")},
        {QByteArray(4'000'001, 'a'), QStringLiteral("CSV exceeds 4 MB.")},
        {QByteArray(), QStringLiteral("The CSV file is empty.")},
    };
    for (const auto& [bytes, sentence] : cases) {
        // Each round overwrites list.csv, so the cases differ only in content.
        m_dialogs.queueOpenAnswer({file(QStringLiteral("list.csv"), bytes)});
        EXPECT_EQ(run([&] { return importPlayersFromCsv(controller(), m_dialogs); }), sentence);
    }
    // With the queue used up, the dialog answers like one that was cancelled.
    EXPECT_EQ(run([&] { return importPlayersFromCsv(controller(), m_dialogs); }), QStringLiteral("<cancelled>"));
    EXPECT_EQ(fileBytes(), before);
}

// Builds a list in fixed columns, where a value is found by its position: id at 0, name at 15,
// federation at 76, rating at 113, games at 119. Header and rows go through the same helper, so
// they line up.
QByteArray ratingList(const QByteArray& ratingHeader, QList<std::pair<QByteArray, QByteArray>> rows)
{
    auto at = [](QByteArray& line, int column, const QByteArray& text) {
        // Pads up to the wanted column: a line that ends at 79 after the federation gets 34 spaces
        // before the rating at 113. A line already past the column gets none, since a negative
        // count is cut to zero.
        line.append(QByteArray(std::max<qsizetype>(0, column - line.size()), ' '));
        line.append(text);
    };
    QByteArray header;
    at(header, 0, "ID Number");
    at(header, 15, "Name");
    at(header, 76, "Fed");
    at(header, 113, ratingHeader);
    at(header, 119, "Gms");
    QByteArray list = header + "\n";
    for (const auto& [id, rating] : rows) {
        QByteArray line;
        at(line, 0, id);
        at(line, 15, "Somebody, Else");
        at(line, 76, "ISL");
        at(line, 113, rating);
        at(line, 119, "9");
        list += line + "\n";
    }
    return list;
}

TEST_F(PlayerFileActionsTest, aRatingListUpdatesTheEntrantsInOneLoggedChange)
{
    open(3);
    // Id 700002 is player 2; id 123 belongs to nobody in the field, so the count is 1 and not 2.
    m_dialogs.queueOpenAnswer({file(QStringLiteral("standard_mar26frl.txt"),
                                    ratingList("MAR26", {{"700002", "2345"}, {"123", "1000"}}))});
    // The date is given, so the outcome does not depend on the day the test runs.
    EXPECT_EQ(run([&] { return updateRatingsFromTxtFile(controller(), m_dialogs, QDate(2026, 4, 1)); }),
              QStringLiteral("1"));
    EXPECT_EQ(playersUpdatedMessage(1), QStringLiteral("1 players updated."));
    // Index 1 is player 2, who started with 2380.
    EXPECT_EQ(listed().players[1].rating, 2345);
    EXPECT_EQ(listed().players[1].federation, QStringLiteral("ISL"));
    EXPECT_EQ(QString::fromStdString(listed().audit.back()["action"].get<std::string>()),
              QStringLiteral("Updated FIDE ratings"));
    EXPECT_EQ(QString::fromStdString(listed().audit.back()["detail"].get<std::string>()),
              QStringLiteral("1 matching FIDE IDs"));
    EXPECT_EQ(m_dialogs.openRequests()[0].nameFilters, QStringList{QStringLiteral("Text files (*.txt)")});
}

TEST_F(PlayerFileActionsTest, aListWithoutMatchesStillLogsAndAFileNamedBlitzRecordsBlitz)
{
    open(2);
    // Id 1 matches none of the entrants, whose ids begin at 700001. Zero matches is a success that
    // is stored and logged, not a refusal.
    m_dialogs.queueOpenAnswer({file(QStringLiteral("other.txt"), ratingList("MAR26", {{"1", "2000"}}))});
    EXPECT_EQ(run([&] { return updateRatingsFromTxtFile(controller(), m_dialogs, QDate(2026, 4, 1)); }),
              QStringLiteral("0"));
    EXPECT_EQ(QString::fromStdString(listed().audit.back()["detail"].get<std::string>()),
              QStringLiteral("0 matching FIDE IDs"));

    // The rows are of the same form as before; only the file name makes this a blitz list.
    m_dialogs.queueOpenAnswer({file(QStringLiteral("Blitz_Mar26frl.txt"), ratingList("MAR26", {{"700001", "2111"}}))});
    EXPECT_EQ(run([&] { return updateRatingsFromTxtFile(controller(), m_dialogs, QDate(2026, 4, 1)); }),
              QStringLiteral("1"));
    EXPECT_EQ(listed().players[0].ratingFor(core::RatingCategory::blitz), 2111);
    EXPECT_EQ(listed().players[0].rating, 2390) << "the standard event rating stays";
}

TEST_F(PlayerFileActionsTest, ratingUpdatesAreRefusedWhileLockedAndForFilesTheyCannotTake)
{
    open(2, [](core::Tournament& t) {
        // One pending game in an unpublished round is enough, as the lock asks only whether there
        // are rounds.
        core::Round draft;
        draft.number = 1;
        draft.games = {core::Game{1, 1, 2, core::GameResult::pending, true}};
        t.rounds.append(draft);
    });
    EXPECT_EQ(run([&] { return updateRatingsFromTxtFile(controller(), m_dialogs); }),
              QStringLiteral("Ratings are locked for this tournament."));
    EXPECT_TRUE(m_dialogs.openRequests().isEmpty()) << "a draft pairing locks the ratings before the dialog";
}

TEST_F(PlayerFileActionsTest, aRatingListAboveTheLimitOrUnreadableStoresNothing)
{
    open(2);
    const QByteArray before = fileBytes();
    const QString big = file(QStringLiteral("huge.txt"), QByteArray());
    // Resizing the empty file gives one byte above the limit without writing 150 MB from the test.
    ASSERT_TRUE(QFile(big).resize(150'000'001));
    m_dialogs.queueOpenAnswer({big});
    EXPECT_EQ(run([&] { return updateRatingsFromTxtFile(controller(), m_dialogs); }),
              QStringLiteral("Rating list exceeds 150 MB."));
    // The row carries player 1's id, so the broken rating stands in a line that concerns the
    // field.
    m_dialogs.queueOpenAnswer({file(QStringLiteral("bad.txt"), ratingList("MAR26", {{"700001", "12a4"}}))});
    EXPECT_EQ(run([&] { return updateRatingsFromTxtFile(controller(), m_dialogs); }),
              QStringLiteral("Invalid rating-list value."));
    EXPECT_EQ(run([&] { return updateRatingsFromTxtFile(controller(), m_dialogs); }), QStringLiteral("<cancelled>"));
    // One comparison covers the oversized, the malformed and the cancelled run.
    EXPECT_EQ(fileBytes(), before);
}

} // namespace
} // namespace bv::players
