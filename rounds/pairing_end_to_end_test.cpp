// Whole tournaments played through the controller with the real engine: every round is paired,
// checked against the engine's absolute rules, published and scored, with the workspace file closed
// and opened again before each round.
#include "core/tournament.h"
#include "engine/tools/round_checker.h"
#include "files/trf/trf_writer.h"
#include "pairing/pair_and_store.h"
#include "pairing/pairing_engines.h"
#include "pairing/testing/engine_environment.h"
#include "pairing/testing/small_tournaments.h"
#include "platform/memory_secure_store.h"
#include "rounds/result_entry.h"
#include "rounds/round_lifecycle.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

namespace bv::rounds {

namespace testing = pairing::testing;
using pairing::installPairingEngines;
using pairing::pairAndStoreRound;

namespace {

using core::GameResult;
using core::Tournament;
using store::testing::outcome;

// Seeded results: the higher-ranked player wins more often, some draws, now and then a forfeit.
class Results
{
public:
    explicit Results(std::uint32_t seed)
        : m_state(seed)
    {
    }
    GameResult next(const core::Game& game)
    {
        const std::uint32_t roll = draw() % 100;
        const bool whiteStronger = game.white < game.black;
        if (roll < 3) {
            return roll == 0 ? GameResult::doubleForfeit
                             : (roll == 1 ? GameResult::whiteForfeit : GameResult::blackForfeit);
        }
        if (roll < 33) {
            return GameResult::draw;
        }
        const bool strongerWins = roll < 80;
        return strongerWins == whiteStronger ? GameResult::white : GameResult::black;
    }

private:
    std::uint32_t draw()
    {
        m_state = m_state * 1664525U + 1013904223U;
        return m_state >> 8;
    }
    std::uint32_t m_state;
};

// The boards the engine gave, as its reply text: absent players' boards are the system's own.
std::string engineReply(const core::Round& round)
{
    std::string reply;
    for (const core::Game& game : round.games) {
        if (game.result == GameResult::fullBye || game.result == GameResult::halfBye
            || game.result == GameResult::zeroBye) {
            continue;
        }
        reply += std::to_string(game.white) + " " + std::to_string(game.black) + "\n";
    }
    return reply;
}

class PairingEndToEndTest : public ::testing::Test
{
protected:
    void reopen()
    {
        m_controller.reset();
        m_repository.reset();
        m_db.reset();
        m_db = store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db")));
        m_repository = std::make_unique<store::WorkspaceRepository>(*m_db);
        m_controller = std::make_unique<store::WorkspaceController>(
            *m_repository, m_secureStore, QStringLiteral("https://service.example"));
        installPairingEngines(*m_controller);
        ASSERT_EQ(outcome(m_controller->loadState()), QStringLiteral("<ok>"));
    }

    const Tournament& listed(const QString& id) const { return *m_controller->listedTournament(id); }

    // Creates the tournament through the controller, then pairs, checks, publishes and scores every
    // round until the tournament is complete. The hook runs before each pairing.
    void play(Tournament created, std::uint32_t seed, const std::function<void(Tournament&, qint64)>& beforeRound = {})
    {
        reopen();
        ASSERT_EQ(outcome(m_controller->saveTournament(created)), QStringLiteral("<ok>"));
        const QString id = created.id;
        Results results(seed);
        std::set<std::pair<qint64, qint64>> metOverTheBoard;
        qint64 round = 0;
        do {
            ++round;
            SCOPED_TRACE(round);
            reopen();
            m_controller->selectTournament(id);
            if (beforeRound) {
                ASSERT_EQ(outcome(m_controller->updateTournament([&](Tournament& t) { beforeRound(t, round); }, id)),
                          QStringLiteral("<ok>"));
            }
            ASSERT_EQ(outcome(pairAndStoreRound(*m_controller)), QStringLiteral("<ok>"));
            const Tournament paired = listed(id);
            ASSERT_EQ(paired.rounds.size(), round);

            Tournament before = paired;
            before.rounds.removeLast();
            const bool roundRobin = before.system == QLatin1String("roundRobin");
            if (roundRobin) {
                // The checker reads Swiss inputs. Its rules hold for a round robin too, except the
                // Swiss colour rules: the circle's colours are the schedule's, as in a Berger table.
                before.system = QStringLiteral("dutch");
            }
            const std::string input = files::writeEngineInput(before).toStdString();
            const std::vector<std::string> issues = engine::tools::checkRound(input, engineReply(paired.rounds.last()));
            for (const std::string& issue : issues) {
                if (!roundRobin || issue.find("colour") == std::string::npos) {
                    ADD_FAILURE() << issue;
                }
            }
            for (const core::Game& game : paired.rounds.last().games) {
                if (game.black != 0) {
                    EXPECT_TRUE(paired.system != QLatin1String("roundRobin")
                                || m_pairings.insert(std::minmax(game.white, game.black)).second);
                }
            }

            ASSERT_EQ(outcome(applyRoundAction(*m_controller, paired, round, RoundAction::publish)),
                      QStringLiteral("<ok>"));
            const Tournament published = listed(id);
            QList<QFuture<void>> entries;
            for (const core::Game& game : published.rounds.last().games) {
                if (game.black != 0) {
                    const GameResult result = results.next(game);
                    if (core::isPlayedGameResult(result)) {
                        EXPECT_TRUE(metOverTheBoard.insert(std::minmax(game.white, game.black)).second)
                            << game.white << " and " << game.black << " played twice";
                    }
                    entries.append(enterGameResult(*m_controller, published, {round, game.board}, result));
                }
            }
            for (const QFuture<void>& entry : entries) {
                ASSERT_EQ(outcome(entry), QStringLiteral("<ok>"));
            }
        } while (round < listed(id).plannedRounds);

        reopen();
        ASSERT_EQ(outcome(applyRoundAction(*m_controller, listed(id), round, RoundAction::completeTournament)),
                  QStringLiteral("<ok>"));
        reopen();
        const Tournament finished = listed(id);
        EXPECT_TRUE(finished.finished);
        EXPECT_EQ(finished.rounds.size(), finished.plannedRounds);
    }

    testing::EngineVariable m_engine{testing::realEngine()};
    QTemporaryDir m_dir;
    platform::MemorySecureStore m_secureStore;
    std::unique_ptr<store::DocumentDb> m_db;
    std::unique_ptr<store::WorkspaceRepository> m_repository;
    std::unique_ptr<store::WorkspaceController> m_controller;
    // Every pairing of a round robin, whatever its result.
    std::set<std::pair<qint64, qint64>> m_pairings;
};

// Requests and a withdrawal along the way: players absent from the engine's field.
void absences(Tournament& t, qint64 round)
{
    if (round == 3) {
        t.players[6].byes.insert(3, 0.5);
        t.players[20].byes.insert(3, 0.0);
    }
    if (round == 5) {
        t.players[28].active = false;
    }
    if (round == 7) {
        t.players[28].active = true;
        t.players[1].byes.insert(7, 1.0);
    }
}

TEST_F(PairingEndToEndTest, aThirtyPlayerDutchTournament)
{
    Tournament t = testing::tournamentOf(30);
    t.plannedRounds = 9;
    play(t, 7, absences);
}

TEST_F(PairingEndToEndTest, aThirtyPlayerDubovTournament)
{
    Tournament t = testing::tournamentOf(30, QStringLiteral("dubov"));
    t.plannedRounds = 9;
    play(t, 11, absences);
}

TEST_F(PairingEndToEndTest, aTenPlayerRoundRobin)
{
    Tournament t = testing::tournamentOf(10, QStringLiteral("roundRobin"));
    t.plannedRounds = 3;
    play(t, 5);
    // A full cycle: everybody was paired with everybody else once.
    EXPECT_EQ(listed(t.id).plannedRounds, 9);
    EXPECT_EQ(m_pairings.size(), 45U);
}

} // namespace
} // namespace bv::rounds
