// A real report file of another pairing program, continued here: reviewed and imported through the
// controller, its next round paired by the real engine, then exported again. The file is an open after
// round 4 whose round 5 column holds the byes requested for round 5; the program that wrote it paired
// round 5 as the neighbouring pairing file says.
#include "core/errors.h"
#include "core/json.h"
#include "core/tournament.h"
#include "files/import/import_review.h"
#include "files/import/import_storing.h"
#include "files/trf/trf_fields.h"
#include "files/trf/trf_reader.h"
#include "files/trf/trf_writer.h"
#include "pairing/pair_and_store.h"
#include "pairing/pairing_engines.h"
#include "pairing/testing/engine_environment.h"
#include "platform/memory_secure_store.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace bv::pairing {
namespace {

using core::GameResult;
using core::Tournament;
using store::testing::outcome;

QByteArray sample(const char* name)
{
    QFile file(QStringLiteral(BV_TRF_SAMPLES "/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The 001 lines of a report by pairing number.
QHash<qint64, QString> playerLines(const QString& text)
{
    QHash<qint64, QString> lines;
    for (const QStringView line : files::splitTrfLines(text)) {
        if (line.startsWith(u"001 ")) {
            lines.insert(files::readTrfInt(line, 5, 4), line.toString());
        }
    }
    return lines;
}

// Columns first..last of a line (1-based), blanks beyond its end.
QString columns(const QString& line, qsizetype first, qsizetype last)
{
    return line.leftJustified(last, u' ').mid(first - 1, last - first + 1);
}

// Round r of a player line as read: the opponent's number (written with zeros or blanks before it),
// the colour and the result letter.
QString cell(const QString& line, qsizetype r)
{
    const qsizetype column = 92 + 10 * (r - 1);
    const QString opponent = columns(line, column, column + 3).trimmed();
    return QString::number(opponent.isEmpty() ? 0 : opponent.toLongLong()) + u' ' + columns(line, column + 5, column + 5)
           + u' ' + columns(line, column + 7, column + 7);
}

// A player as the report carries it: without the link to the organizer's player library.
core::Json reported(core::TournamentPlayer player)
{
    player.directoryId.clear();
    return player.toJson();
}

class ImportedFileEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_db = store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db")));
        m_repository = std::make_unique<store::WorkspaceRepository>(*m_db);
        m_controller = std::make_unique<store::WorkspaceController>(
            *m_repository, m_secureStore, QStringLiteral("https://service.example"));
        installPairingEngines(*m_controller);
        ASSERT_EQ(outcome(m_controller->loadState()), QStringLiteral("<ok>"));
    }

    testing::EngineVariable m_engine{testing::realEngine()};
    QTemporaryDir m_dir;
    platform::MemorySecureStore m_secureStore;
    std::unique_ptr<store::DocumentDb> m_db;
    std::unique_ptr<store::WorkspaceRepository> m_repository;
    std::unique_ptr<store::WorkspaceController> m_controller;
};

TEST_F(ImportedFileEndToEndTest, anOpenOfAnotherProgramIsContinuedAndExportedAsItsArbiterKeptIt)
{
    const QByteArray bytes = sample("open-gros-2010-before-round-5.trf");
    const QByteArray otherPairing = sample("gros-bbp-r5.txt");
    if (bytes.isEmpty() || otherPairing.isEmpty()) {
        GTEST_SKIP() << "the TRF samples are not beside this checkout";
    }
    const QString original = QString::fromUtf8(bytes);

    // Reviewed and imported as the import page does it.
    files::ImportReviewRequest request;
    request.bytes = bytes;
    const files::ImportReview review = files::reviewTournamentFile(request);
    ASSERT_FALSE(review.error) << review.error->toStdString();
    ASSERT_EQ(review.tournaments.size(), 1);
    EXPECT_FALSE(review.tournaments[0].finished);
    const QList<Tournament> built =
        files::buildImportedTournaments(review, QStringLiteral("open-gros-2010-before-round-5.trf"));
    ASSERT_EQ(outcome(files::storeImportedTournaments(*m_controller, built, review.fingerprint)),
              QStringLiteral("<ok>"));
    const QString id = built[0].id;
    const Tournament imported = *m_controller->listedTournament(id);
    ASSERT_EQ(imported.rounds.size(), 4);
    EXPECT_EQ(imported.players[42].byes.find(5) ? *imported.players[42].byes.find(5) : -1.0, 0.5);

    // Exported at once, the report reads back to the same tournament.
    const Tournament again = files::importTrf(files::writeTrf(imported, {.trf16 = true}));
    EXPECT_EQ(again.players.size(), 52);
    ASSERT_EQ(again.rounds.size(), 4);
    for (qsizetype r = 0; r < 4; ++r) {
        EXPECT_EQ(again.rounds[r].games, imported.rounds[r].games) << "round " << r + 1;
    }
    for (qsizetype p = 0; p < imported.players.size(); ++p) {
        EXPECT_EQ(reported(again.players[p]), reported(imported.players[p])) << imported.players[p].number;
    }

    // Round 5 paired by the real engine: the pairing the other program made, the requested byes beside it.
    m_controller->selectTournament(id);
    ASSERT_EQ(outcome(pairAndStoreRound(*m_controller)), QStringLiteral("<ok>"));
    const Tournament paired = *m_controller->listedTournament(id);
    ASSERT_EQ(paired.rounds.size(), 5);
    const core::Round& round = paired.rounds[4];
    EXPECT_FALSE(round.published);
    QList<QPair<qint64, qint64>> boards;
    QHash<qint64, GameResult> byes;
    for (const core::Game& game : round.games) {
        if (game.result == GameResult::pending || game.result == GameResult::bye) {
            boards.append({game.white, game.black});
        } else {
            byes.insert(game.white, game.result);
        }
    }
    QList<QPair<qint64, qint64>> expected;
    const QStringList reply = QString::fromUtf8(otherPairing).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < reply.size(); ++i) {
        const QStringList pair = reply[i].split(u' ', Qt::SkipEmptyParts);
        expected.append({pair[0].toLongLong(), pair[1].toLongLong()});
    }
    ASSERT_EQ(expected.size(), reply[0].trimmed().toLongLong());
    EXPECT_EQ(boards, expected);
    EXPECT_EQ(byes,
              (QHash<qint64, GameResult>{
                  {22, GameResult::zeroBye}, {28, GameResult::zeroBye}, {43, GameResult::halfBye}}));

    // Exported again in both editions: every player line holds what the file held, in its columns
    // (title codes, birth years, points with the requested half point, the four rounds and the byes of
    // round 5), and round 5 holds the new pairing. The ranks are this program's own standings. TRF26
    // also needs the encoded time control, which the file's "moves/time, increment" does not give: the
    // organizer enters it in the settings.
    const QHash<qint64, QString> before = playerLines(original);
    for (const bool trf16 : {true, false}) {
        SCOPED_TRACE(trf16 ? "TRF16" : "TRF26");
        Tournament exported = paired;
        if (!trf16) {
            EXPECT_THROW(files::writeTrf(exported), core::FormatError);
            exported.encodedTimeControl = QStringLiteral("5400+30");
        }
        const QString text = files::writeTrf(exported, {.trf16 = trf16});
        const QHash<qint64, QString> after = playerLines(text);
        ASSERT_EQ(after.size(), 52);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            SCOPED_TRACE(it.key());
            const QString& line = after.value(it.key());
            EXPECT_EQ(columns(line, 1, 80), columns(*it, 1, 80));
            // The pairing-allocated bye of the draft already counts its point.
            const double allocated = expected.contains({it.key(), 0}) ? 1.0 : 0.0;
            EXPECT_EQ(columns(line, 81, 84).toDouble(), columns(*it, 81, 84).toDouble() + allocated);
            for (qsizetype r = 1; r <= 4; ++r) {
                EXPECT_EQ(cell(line, r), cell(*it, r)) << "round " << r;
            }
            if (byes.contains(it.key())) {
                EXPECT_EQ(cell(line, 5), cell(*it, 5));
            }
        }
        for (const auto& [white, black] : expected) {
            EXPECT_EQ(cell(after.value(white), 5),
                      black == 0 ? QStringLiteral("0 - U") : QString::number(black) + QStringLiteral(" w  "));
            if (black != 0) {
                EXPECT_EQ(cell(after.value(black), 5), QString::number(white) + QStringLiteral(" b  "));
            }
        }
        EXPECT_FALSE(text.contains(QStringLiteral("\r\n240 ")));
        const Tournament read = files::importTrf(text);
        ASSERT_EQ(read.rounds.size(), 5);
        for (qsizetype r = 0; r < 5; ++r) {
            EXPECT_EQ(read.rounds[r].games.size(), paired.rounds[r].games.size()) << "round " << r + 1;
        }
    }
}

} // namespace
} // namespace bv::pairing
