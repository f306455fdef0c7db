/*
 * Tests the export tiles by running the save functions against a fake save dialog and comparing
 * proposed file names, written bytes and error texts. The tests go through run(), which queues the
 * dialog's answer, starts the export, waits for its outcome and reads back what landed on disk.
 * The fixture's dialogs object collects the save requests, so a test can also show that no dialog
 * was opened. Expected contents come from the same backup and TRF writers the application uses, so
 * what is tested here is the choice of writer, its options, the name and the encoding.
 */
#include "screens/files/export_tiles.h"

#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"
#include "core/uuid.h"
#include "files/backups.h"
#include "files/trf/team_trf_test_fixtures.h"
#include "files/trf/trf_test_fixtures.h"
#include "files/trf/trf_writer.h"
#include "platform/fake/fake_file_dialogs.h"
#include "store/testing/event_loop_waits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

using store::testing::outcome;

// A finished report with every piece of data FIDE asks for and non-ASCII names, so that the saved
// bytes show their encoding.
core::Tournament hungarianOpen()
{
    core::Tournament t = files::testing::springOpen();
    t.players[2].fideId = QStringLiteral("700003");
    t.roundDates = {QStringLiteral("2025-04-05"), QStringLiteral("2025-04-06"), QStringLiteral("2025-04-07")};
    // Round 3 goes with the third date above; the opponent 0 in the last entry stands for no
    // opponent, as player 4 takes a half-point bye.
    t.rounds.append(core::testing::makeRound(
        3, {{1, 5, core::GameResult::draw}, {3, 2, core::GameResult::white}, {4, 0, core::GameResult::halfBye}}));
    t.players[3].byes = {};
    t.players[1].active = true;
    t.finished = true;
    // TRF16 refuses individual point assignments, so with these left in the TRF16 export of this
    // report would end in an error.
    t.pointAdjustments.clear();
    // Ő lies outside Latin-1, and Ö in the player name takes the two bytes C3 96 in UTF-8 but one
    // in Latin-1, so a wrong encoding changes the bytes.
    t.name = QString::fromUtf16(u"Őszi Kupa");
    t.players[0].name = QString::fromUtf16(u"Kovács Ödön");
    return t;
}

class ExportTilesTest : public ::testing::Test
{
protected:
    // Runs the export against a save dialog that answers with a path in the temporary folder, and
    // returns the outcome; the bytes written are in saved.
    QString run(const std::function<QFuture<void>(platform::FileDialogs&)>& save, bool cancel = false)
    {
        // The counter gives each run its own path, so a file left by an earlier run in the same
        // test cannot be taken for the result of this one.
        const QString path = m_dir.filePath(QStringLiteral("export-%1").arg(++m_count));
        dialogs.queueSaveAnswer(cancel ? std::nullopt : std::optional<QString>(path));
        // An export that ends without an error, a cancelled one included, gives "<ok>"; a refused
        // one gives its error message.
        const QString result = outcome(save(dialogs));
        QFile file(path);
        // When no file was written the open fails and saved becomes empty, which also clears the
        // bytes of the run before.
        saved = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return result;
    }

    QString lastProposedName() const
    {
        // last() needs a non-empty list, so an empty name stands for no request yet.
        return dialogs.saveRequests().isEmpty() ? QString() : dialogs.saveRequests().last().proposedName;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
    platform::FakeFileDialogs dialogs;
    QByteArray saved;
};

TEST_F(ExportTilesTest, tilesOfASingleTournamentAndOfAGroup)
{
    const auto keysAndLabels = [](const core::Tournament& t) {
        QStringList out;
        for (const ExportTileSpec& spec : exportTilesFor(t)) {
            out.append(spec.key + u'=' + spec.label + u'/' + spec.caption);
        }
        return out;
    };
    core::Tournament single = hungarianOpen();
    EXPECT_EQ(keysAndLabels(single),
              (QStringList{"export-backup=Backup/JSON", "export-trf26=TRF26/.trf", "export-trf16=TRF16/.trf",
                           "export-rating-report=FIDE rating report/TRF26"}));
    // With an event and a group name set, the first tile is relabelled and a fifth tile for all
    // groups appears in second place.
    single.eventId = core::newUuidV4();
    single.groupName = QStringLiteral("A");
    EXPECT_EQ(keysAndLabels(single),
              (QStringList{"export-backup=Group backup/JSON", "export-all-groups=All groups backup/JSON",
                           "export-trf26=TRF26/.trf", "export-trf16=TRF16/.trf",
                           "export-rating-report=FIDE rating report/TRF26"}));
}

TEST_F(ExportTilesTest, theFiveExportsSaveTheirTextAsUtf8UnderTheirNames)
{
    core::Tournament a = hungarianOpen();
    a.eventId = core::newUuidV4();
    a.groupName = QStringLiteral("A");
    core::Tournament b = core::fixtures::makeTournament(4, 1, 9);
    b.name = a.name;
    b.eventId = a.eventId;
    b.groupName = QStringLiteral("B");
    const core::Tournament unrelated = core::fixtures::makeTournament(4, 1, 10);
    // B stands before A with a foreign tournament between them, so the expected backup of A and B
    // cannot come from copying the workspace as it is.
    const QList<core::Tournament> workspace{b, unrelated, a};
    const QString display = QString::fromUtf16(u"Őszi Kupa · A");

    struct Case
    {
        const char* key;
        QString name;
        QString text;
    };
    // The cases stand in tile order, because the loop pairs them with the tiles by index. Four
    // names carry the group, as in "Őszi Kupa · A.trf"; the backup of all groups leaves it out.
    const QList<Case> cases{
        {"export-backup", display + QStringLiteral(".brevanto.json"), files::encodeTournamentBackup(a)},
        {"export-all-groups", QString::fromUtf16(u"Őszi Kupa-groups.brevanto.json"), files::encodeGroupBackup({a, b})},
        {"export-trf26", display + QStringLiteral(".trf"), files::writeTrf(a)},
        {"export-trf16", display + QStringLiteral("-trf16.trf"), files::writeTrf(a, {.trf16 = true})},
        {"export-rating-report", display + QStringLiteral("-rating.trf"), files::writeTrf(a, {.ratingReport = true})},
    };
    const QList<ExportTileSpec> tiles = exportTilesFor(a);
    // A fatal check, since the loop would otherwise index past the shorter list.
    ASSERT_EQ(tiles.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        ASSERT_EQ(tiles[i].key, QLatin1StringView(c.key));
        ASSERT_EQ(run([&](platform::FileDialogs& d) { return tiles[i].save(d, a, workspace); }), QStringLiteral("<ok>"))
            << c.key;
        EXPECT_EQ(dialogs.saveRequests().last().title, QStringLiteral("Save export")) << c.key;
        EXPECT_EQ(lastProposedName(), c.name) << c.key;
        EXPECT_FALSE(saved.startsWith("\xEF\xBB\xBF")) << c.key;
        EXPECT_EQ(saved, c.text.toUtf8()) << c.key;
        // The expected text comes from the same writer, so this looks for the name on its own; it
        // would fail if a JSON export wrote the letters as escapes.
        EXPECT_TRUE(saved.contains(QString::fromUtf16(u"Kovács Ödön").toUtf8())) << c.key;
    }
    // The group backup holds the event's groups by group name, nothing else.
    const QList<core::Tournament> groups = files::readGroupBackup(core::parseJson(cases[1].text.toStdString()));
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].groupName, QStringLiteral("A"));
    EXPECT_EQ(groups[1].groupName, QStringLiteral("B"));
}

TEST_F(ExportTilesTest, proposedNamesAreMadeSafeAndACancelSavesNothing)
{
    core::Tournament t = hungarianOpen();
    // The leading dots go, and both slashes and the colon turn into hyphens, while the space at
    // the end stays in front of the extension.
    t.name = QStringLiteral("../Club: Open/2025 ");
    ASSERT_EQ(run([&](platform::FileDialogs& d) { return saveTrf26File(d, t); }), QStringLiteral("<ok>"));
    EXPECT_EQ(lastProposedName(), QStringLiteral("-Club- Open-2025 .trf"));
    EXPECT_FALSE(lastProposedName().contains(u'/'));

    ASSERT_EQ(run([&](platform::FileDialogs& d) { return saveTournamentBackup(d, t); }, /*cancel=*/true),
              QStringLiteral("<ok>"));
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(ExportTilesTest, aWriterRefusalOpensNoDialog)
{
    // TRF16 holds neither point assignments nor team tournaments; a rating report needs an encoded
    // time control.
    EXPECT_EQ(run([&](platform::FileDialogs& d) { return saveTrf16File(d, files::testing::springOpen()); }),
              QStringLiteral("Individual point assignments require TRF26."));
    const core::Tournament cup = files::testing::teamCup();
    EXPECT_EQ(run([&](platform::FileDialogs& d) { return saveTrf16File(d, cup); }),
              QStringLiteral("Team configuration, board lineups and match points require TRF26."));
    // The unchanged report passes the rating export in the test above, so the cleared time control
    // is what causes the refusal.
    core::Tournament untimed = hungarianOpen();
    untimed.timeControl.clear();
    untimed.encodedTimeControl.clear();
    const QString refusal = run([&](platform::FileDialogs& d) { return saveRatingReportTrf(d, untimed); });
    EXPECT_TRUE(refusal.contains(QStringLiteral("encoded time control"))) << refusal.toStdString();
    // The requests add up over the whole test, so this one check covers all three refusals.
    EXPECT_TRUE(dialogs.saveRequests().isEmpty());
}

} // namespace
} // namespace bv::screens
