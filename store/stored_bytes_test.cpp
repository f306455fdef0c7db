// The bytes the workspace database file holds after the saves and edits of a session: they are what
// older and newer versions of the program and the synchronization service read back, so a writer
// that produces them differently (faster, or in parts) must still produce exactly these.
#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"
#include "core/utc_time.h"
#include "store/workspace_repository.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace bv::store {
namespace {

using bv::core::GameResult;
using bv::core::Tournament;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Random (version 4) UUIDs become "uuid-<n>", numbered by first appearance, so that a repeated id
// stays recognisable; checksums, which cover those ids, become "<crc>".
QString masked(const QString& text)
{
    static const QRegularExpression randomId(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    static const QRegularExpression checksum(QStringLiteral("\"crc32\":[0-9]+"));
    QHash<QString, int> numbers;
    QString out;
    qsizetype last = 0;
    auto it = randomId.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += text.mid(last, match.capturedStart() - last);
        const QString id = match.captured();
        if (!numbers.contains(id)) {
            numbers.insert(id, static_cast<int>(numbers.size()) + 1);
        }
        out += QStringLiteral("uuid-%1").arg(numbers.value(id));
        last = match.capturedEnd();
    }
    out += text.mid(last);
    out.replace(checksum, QStringLiteral("\"crc32\":<crc>"));
    return out;
}

// A session: two tournaments saved (one a group of an event with every optional field, their
// entrants entering the library), a result entered and a rename saved, each its own commit.
QByteArray sessionBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brevanto.db"));
    {
        auto db = DocumentDb::open(path);
        WorkspaceRepository repository(*db);
        bv::core::fixtures::FixtureOptions options;
        options.players = 7;
        options.rounds = 3;
        options.plannedRounds = 4;
        Tournament small = bv::core::fixtures::makeTournament(options);
        for (bv::core::Game& game : small.rounds.last().games) {
            if (game.black != 0) {
                game.result = GameResult::pending;
            }
        }
        Tournament rich = bv::core::fixtures::makeFeatureRichTournament(2);
        rich.scoring.draw = 1.5; // Baku pairing wants a win worth two draws
        // A correction is only ever recorded through its own guarded path, not by a first save.
        rich.resultCorrections.clear();
        rich.rounds[0].games[0].result = GameResult::white;
        rich.rounds[2].correctionRevision = 0;
        QList<Tournament> batch{small, rich};
        repository.saveTournaments(batch);

        const bv::core::FixedClock clock(bv::core::UtcTime::fromMilliseconds(1741600000000));
        db->transaction([&](Transaction& t) {
            repository.updateStoredTournament(
                t,
                small.id,
                [&](Tournament& stored) {
                    stored.rounds.last().games.first().result = GameResult::draw;
                    stored.logActivity(QStringLiteral("Recorded result"), QStringLiteral("Round 3, board 1"), clock);
                    return true;
                },
                QStringLiteral("conflict"));
        });
        db->transaction([&](Transaction& t) {
            Tournament renamed = *repository.readTournament(t, small.id);
            renamed.name = QStringLiteral("Őszi \"Kupa\" \\ \u00BD\tfinal");
            repository.saveTournament(t, renamed);
        });
    }
    return fileBytes(path);
}

TEST(StoredBytesTest, sessionWritesThePinnedFile)
{
    const QString expectedPath = QStringLiteral(BV_SOURCE_DIR "/store/stored_bytes_test_session.expected");
    const QString actual = masked(QString::fromUtf8(sessionBytes()));
    const QString expected = QString::fromUtf8(fileBytes(expectedPath));
    if (actual != expected) {
        // Left beside the temporary files, to be compared by hand.
        QFile out(QDir::temp().filePath(QStringLiteral("stored_bytes_test_session.actual")));
        if (out.open(QIODevice::WriteOnly)) {
            out.write(actual.toUtf8());
        }
    }
    ASSERT_FALSE(expected.isEmpty()) << "missing " << expectedPath.toStdString();
    EXPECT_TRUE(actual == expected) << "the file differs from " << expectedPath.toStdString()
                                    << "; see stored_bytes_test_session.actual in the temporary folder";
}

// The pinned file masks the checksums; the opening checks them: every commit is whole and kept.
TEST(StoredBytesTest, everyCommitOfTheSessionReadsBackIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brevanto.db"));
    const QByteArray bytes = sessionBytes();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    auto db = DocumentDb::open(path);
    // A repair would have kept the file as it was beside it.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.damaged-*")}).isEmpty());
    WorkspaceRepository repository(*db);
    const QList<Tournament> listed = repository.listTournaments();
    ASSERT_EQ(listed.size(), 2);
    const auto renamed = std::find_if(listed.cbegin(), listed.cend(), [](const Tournament& t) { return t.eventId.isEmpty(); });
    ASSERT_NE(renamed, listed.cend());
    EXPECT_EQ(renamed->name, QStringLiteral("Őszi \"Kupa\" \\ \u00BD\tfinal"));
    EXPECT_EQ(renamed->rounds.last().games.first().result, GameResult::draw);
    EXPECT_EQ(renamed->audit.last().value("detail", std::string()), "Round 3, board 1");
}

} // namespace
} // namespace bv::store
