/*
 * Times the validation, rebuilding, JSON round trip and history check of large tournament records
 * held in memory. Two builders make the data: a team league, and an open event with registrations,
 * ledger entries and expenses. Each benchmark calls one of them before its loop, so the building
 * is not timed, and it shares no state with the other benchmarks. The builders use fixed numbers
 * and no random values, so the shape and size of the data stay the same between runs.
 */
#include "core/event_operations.h"
#include "core/event_operations_validation.h"
#include "core/team_validation.h"
#include "core/tournament.h"

#include <benchmark/benchmark.h>

using namespace bv::core;

namespace {

// 100 teams of 12 players (10 boards, 2 reserves), 11 team rounds all published and decided.
Tournament largeTeamTournament()
{
    // The team count must be even, since home teams come from the lower half and away teams from
    // the upper. The roster must hold at least as many players as there are boards, or a board
    // would name a player of the next team.
    constexpr qint64 teams = 100;
    constexpr qint64 boards = 10;
    constexpr qint64 rosterSize = 12;
    Tournament tournament(QStringLiteral("Team League"));
    tournament.system = QStringLiteral("teamSwiss");
    tournament.plannedRounds = 11;
    TeamSettings settings(boards);
    for (qint64 t = 1; t <= teams; ++t) {
        Team team(t, QStringLiteral("Team %1").arg(t));
        for (qint64 seat = 1; seat <= rosterSize; ++seat) {
            // Player numbers run on from team to team: team 1 has 1 to 12, team 2 starts at (2 -
            // 1) * 12 + 1 = 13. The boards below find their players by the same formula.
            const qint64 number = (t - 1) * rosterSize + seat;
            tournament.players.append(TournamentPlayer(QStringLiteral("Player %1").arg(number), number));
            team.roster.append(number);
        }
        settings.teams.append(team);
    }
    for (qint64 r = 1; r <= 11; ++r) {
        TeamRound round = createTeamRound(r, {}, true);
        for (qint64 pair = 0; pair < teams / 2; ++pair) {
            // Rotate the pairing by round so that opponents change.
            const qint64 home = pair + 1;
            // In round 1, pair 0 meets team 50 + 1 + 1 = 52 and pair 49 wraps round to team 51.
            // The shift is the same for the whole round, so no team is paired twice in it, and 11
            // rounds are fewer than the 50 possible shifts, so no pairing repeats.
            const qint64 away = teams / 2 + (pair + r) % (teams / 2) + 1;
            TeamMatch match(home, away);
            for (qint64 b = 1; b <= boards; ++b) {
                // Boards 1, 4, 7 and 10 get white, 2, 5 and 8 black, and 3, 6 and 9 a draw, so
                // each match has all three results.
                const GameResult result =
                    b % 3 == 0 ? GameResult::draw : (b % 3 == 1 ? GameResult::white : GameResult::black);
                match.boards.append(MatchBoard(b, (home - 1) * rosterSize + b, (away - 1) * rosterSize + b, result));
            }
            round.matches.append(match);
        }
        settings.rounds.append(round);
    }
    tournament.teamEvent = settings;
    // This has to follow the assignment above, because the function is given only the tournament
    // and the team rounds must already be in it.
    rebuildIndividualRounds(tournament);
    return tournament;
}

// 2000 registered entrants, each with a recorded fee and four ledger entries, and 1000 expenses.
Tournament largeOrganizerRecord()
{
    Tournament tournament(QStringLiteral("Open"));
    tournament.plannedRounds = 9;
    EventOperations operations;
    for (qint64 n = 1; n <= 2000; ++n) {
        TournamentPlayer player(QStringLiteral("Player %1").arg(n), n);
        // The number is padded with zeros to 12 digits, so entrant 7 ends in 000000000007 and no
        // two entrants share an id.
        player.directoryId = QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
        tournament.players.append(player);
        EntryRegistration registration(player.directoryId);
        registration.fee = 5000;
        registration.feeReason = QStringLiteral("Fixed entry fee");
        registration.feeRecordedAt = QStringLiteral("2025-04-01T10:00:00.000Z");
        // The amounts balance: the fee of 5000 plus the charge of 500 less the credit of 200 is
        // 5300, the sum of the two payments.
        for (const auto& [kind, amount] : {std::pair{LedgerKind::payment, 3000},
                                           std::pair{LedgerKind::charge, 500},
                                           std::pair{LedgerKind::credit, 200},
                                           std::pair{LedgerKind::payment, 2300}}) {
            registration.addTransaction(LedgerTransaction::create(
                kind, amount, QStringLiteral("2025-04-02"), QStringLiteral("Entry"), PaymentMethod::cash, QString()));
        }
        operations.registrations.insert(registration.playerId, registration);
    }
    for (int i = 0; i < 1000; ++i) {
        operations.expenses.append(LedgerTransaction::create(LedgerKind::expense,
                                                             1000,
                                                             QStringLiteral("2025-04-03"),
                                                             QStringLiteral("Hall"),
                                                             PaymentMethod::transfer,
                                                             QString()));
    }
    tournament.operations = operations;
    return tournament;
}

void validateTeams(benchmark::State& state)
{
    const Tournament tournament = largeTeamTournament();
    for (auto _ : state) {
        validateTeamCompetition(tournament);
    }
}
BENCHMARK(validateTeams)->Unit(benchmark::kMillisecond);

void rebuildRounds(benchmark::State& state)
{
    // Not const, because the rebuild changes it in place. The builder has already rebuilt once, so
    // even the first timed pass starts from filled rounds.
    Tournament tournament = largeTeamTournament();
    for (auto _ : state) {
        rebuildIndividualRounds(tournament);
        benchmark::DoNotOptimize(tournament.rounds.size());
    }
}
BENCHMARK(rebuildRounds)->Unit(benchmark::kMillisecond);

void teamSettingsRoundTrip(benchmark::State& state)
{
    // The first conversion to JSON happens here, untimed; a pass covers one parse and one write.
    const Json json = largeTeamTournament().teamEvent->toJson();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TeamSettings::fromJson(json).toJson());
    }
}
BENCHMARK(teamSettingsRoundTrip)->Unit(benchmark::kMillisecond);

void validateOrganizerRecord(benchmark::State& state)
{
    const Tournament tournament = largeOrganizerRecord();
    for (auto _ : state) {
        tournament.operations->validate(tournament);
    }
}
BENCHMARK(validateOrganizerRecord)->Unit(benchmark::kMillisecond);

void organizerRecordRoundTrip(benchmark::State& state)
{
    const Json json = largeOrganizerRecord().operations->toJson();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EventOperations::fromJson(json).toJson());
    }
}
BENCHMARK(organizerRecordRoundTrip)->Unit(benchmark::kMillisecond);

void historyGuard(benchmark::State& state)
{
    const EventOperations stored = *largeOrganizerRecord().operations;
    // The update equals the stored record, so the time is that of checking a save that changes
    // nothing.
    const EventOperations updated = stored;
    for (auto _ : state) {
        EventOperations::checkUpdateKeepsHistory(&stored, &updated);
    }
}
BENCHMARK(historyGuard)->Unit(benchmark::kMillisecond);

} // namespace
