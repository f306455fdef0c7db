// Speed of the import: the review of report files up to the 4 MB limit (target under 0.5 s): the
// largest individual report the rules allow and a team report of nearly 4 MB, with the validation and
// the team scores of that team tournament on their own; and the storing of a reviewed event of 50
// groups in one transaction (target under 0.5 s, the reload of the workspace after it included).
#include "core/testing/tournament_fixtures.h"
#include "core/tournament_validation.h"
#include "core/uuid.h"
#include "files/backups.h"
#include "files/import/import_review.h"
#include "files/import/import_storing.h"
#include "files/trf/team_trf_test_fixtures.h"
#include "files/trf/trf_writer.h"
#include "platform/memory_secure_store.h"
#include "standings/team_standings_calculator.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

using bv::core::Tournament;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_import";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void settle(QFuture<void> future)
{
    if (!bv::store::testing::waitFor(future, 120000)) {
        throw std::runtime_error("the import did not finish");
    }
    future.waitForFinished(); // rethrows a refusal
}

// 2000 players over 99 rounds, the most a document holds: a 2.2 MB report.
const QByteArray& largeReport()
{
    static const QByteArray bytes = bv::files::writeTrf(bv::core::fixtures::makeTournament(2000, 99, 21)).toUtf8();
    return bytes;
}

// 500 teams of 4 players on 4 boards, 96 of 99 rounds played: 2000 player lines and 48 000 lineups.
const Tournament& largeTeamTournament()
{
    static const Tournament tournament = [] {
        Tournament t(QStringLiteral("Team League"));
        t.system = QStringLiteral("teamSwiss");
        t.plannedRounds = 99;
        bv::core::TeamSettings settings(4);
        for (qint64 team = 1; team <= 500; ++team) {
            bv::core::Team entry(team, QStringLiteral("Team %1").arg(team));
            for (qint64 seat = 1; seat <= 4; ++seat) {
                const qint64 number = (team - 1) * 4 + seat;
                t.players.append(bv::core::TournamentPlayer(QStringLiteral("Player %1").arg(number), number));
                entry.roster.append(number);
            }
            settings.teams.append(entry);
        }
        for (qint64 r = 1; r <= 96; ++r) {
            bv::core::TeamRound round = bv::core::createTeamRound(r, {}, true);
            for (qint64 pair = 0; pair < 250; ++pair) {
                const qint64 home = pair + 1;
                const qint64 away = 250 + (pair + r) % 250 + 1;
                bv::core::TeamMatch match(home, away);
                for (qint64 b = 1; b <= 4; ++b) {
                    const auto result = b % 3 == 0
                                            ? bv::core::GameResult::draw
                                            : (b % 3 == 1 ? bv::core::GameResult::white : bv::core::GameResult::black);
                    match.boards.append(bv::core::MatchBoard(b, (home - 1) * 4 + b, (away - 1) * 4 + b, result));
                }
                round.matches.append(match);
            }
            settings.rounds.append(round);
        }
        t.teamEvent = settings;
        bv::core::rebuildIndividualRounds(t);
        return t;
    }();
    return tournament;
}

// The report of that tournament: nearly 4 MB.
const QByteArray& largeTeamReport()
{
    static const QByteArray bytes = bv::files::writeTrf(largeTeamTournament()).toUtf8();
    return bytes;
}

void reviewEachRun(benchmark::State& state, const QByteArray& bytes)
{
    bv::files::ImportReviewRequest request;
    request.bytes = bytes;
    for (auto _ : state) {
        const bv::files::ImportReview review = bv::files::reviewTournamentFile(request);
        if (review.error) {
            throw std::runtime_error(review.error->toStdString());
        }
        benchmark::DoNotOptimize(review);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void reviewLargestReport(benchmark::State& state)
{
    reviewEachRun(state, largeReport());
}
BENCHMARK(reviewLargestReport)->Unit(benchmark::kMillisecond);

// The largest report, filled up to nearly 4 MB with comment lines (which a reader skips but decoding
// and the fingerprint read like every other line).
void reviewFourMegabyteReport(benchmark::State& state)
{
    QByteArray bytes = largeReport();
    const QByteArray comment = "### " + QByteArray(86, 'x') + "\r\n";
    while (bytes.size() + comment.size() <= 4'000'000) {
        bytes += comment;
    }
    reviewEachRun(state, bytes);
}
BENCHMARK(reviewFourMegabyteReport)->Unit(benchmark::kMillisecond);

void reviewNearlyFourMegabyteTeamReport(benchmark::State& state)
{
    if (largeTeamReport().size() > 4'000'000) {
        throw std::runtime_error("the team report is above the import limit");
    }
    reviewEachRun(state, largeTeamReport());
}
BENCHMARK(reviewNearlyFourMegabyteTeamReport)->Unit(benchmark::kMillisecond);

// What every save of that tournament checks before it is stored.
void validateLargeTeamTournament(benchmark::State& state)
{
    const Tournament& tournament = largeTeamTournament();
    for (auto _ : state) {
        bv::core::validateTournament(tournament);
    }
}
BENCHMARK(validateLargeTeamTournament)->Unit(benchmark::kMillisecond);

// The team scores that a team report's declared totals are checked against, one per team.
void teamScoresOfLargeTeamTournament(benchmark::State& state)
{
    const Tournament& tournament = largeTeamTournament();
    for (auto _ : state) {
        bv::standings::TeamStandingsCalculator calculator(tournament);
        double sum = 0;
        for (const bv::core::Team& team : tournament.teamEvent->teams) {
            sum += calculator.teamScoreThroughRound(team.number);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(teamScoresOfLargeTeamTournament)->Unit(benchmark::kMillisecond);

// An event of 50 groups of 20 players and 5 rounds, reviewed once; every run stores it into a fresh
// workspace.
void storeFiftyGroups(benchmark::State& state)
{
    application();
    const QString eventId = bv::core::newUuidV4();
    QList<Tournament> groups;
    for (int g = 0; g < 50; ++g) {
        Tournament group = bv::core::fixtures::makeTournament(20, 5, static_cast<std::uint32_t>(100 + g));
        group.eventId = eventId;
        group.groupName = QStringLiteral("Group %1").arg(g + 1, 2, 10, QLatin1Char('0'));
        groups.append(group);
    }
    bv::files::ImportReviewRequest request;
    request.bytes = bv::files::encodeGroupBackup(groups).toUtf8();
    const bv::files::ImportReview review = bv::files::reviewTournamentFile(request);
    if (review.error) {
        throw std::runtime_error(review.error->toStdString());
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = bv::store::DocumentDb::open(dir.filePath(QStringLiteral("brevanto.db")));
        bv::store::WorkspaceRepository repository(*db);
        bv::platform::MemorySecureStore secure;
        bv::store::WorkspaceController controller(repository, secure, QStringLiteral("https://service.example"));
        settle(controller.loadState());
        state.ResumeTiming();
        const QList<Tournament> built = bv::files::buildImportedTournaments(review, QStringLiteral("event.json"));
        settle(bv::files::storeImportedTournaments(controller, built, review.fingerprint));
        if (controller.tournaments().size() != 50) {
            throw std::runtime_error("the event was not stored");
        }
    }
}
// The store runs on worker threads: the CPU column counts the whole process.
BENCHMARK(storeFiftyGroups)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
