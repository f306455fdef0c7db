/*
 * Builds a made-up event in memory and, on request, puts it into the workspace. openDemoSteps
 * looks for a sample in the controller's list and either selects it or hands a copy to
 * completeSampleSteps, which builds what is lacking, saves both groups in one call and selects the
 * main one. Each round is paired from the tournament as it stands, so a round needs its results
 * and its place in the list before the next pairing is asked for. An error while the sample is
 * completed stops in openDemoSteps, which clears the busy flag before passing it on.
 */
#include "rounds/sample_tournament.h"

#include "core/setup_rules.h"
#include "core/tournament.h"
#include "core/uuid.h"
#include "pairing/next_round.h"
#include "store/task.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <utility>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::rounds {

namespace {

using core::GameResult;
using core::Tournament;
using core::TournamentPlayer;
using store::Task;

// Index passed to setSection. The test file holds its own copy, which must match.
constexpr int OverviewSection = 0;

// Fictional people: first and family names put together for the sample, naming nobody.
constexpr std::array<const char*, 12> OpenNames = {
    "Réka Vághegyi",
    "Lorenz Falkenrath",
    "Matteo Brunacci",
    "Dóra Szentpály",
    "Bence Kőrösvári",
    "Manon Lestrade",
    "Gergő Halmosi",
    "Petra Ormándy",
    "Jonas Weidenbach",
    "Lilla Dombrády",
    "Ondřej Vrbický",
    "Zsófia Tarnócz",
};
// Matched with OpenNames by index, so an insertion or a new order must be made in both arrays.
constexpr std::array<const char*, 12> OpenFederations = {
    "HUN", "GER", "ITA", "HUN", "HUN", "FRA", "HUN", "HUN", "GER", "HUN", "CZE", "HUN"};

constexpr std::array<const char*, 6> WomenNames = {
    "Anna Berkesi",
    "Greta Hollmann",
    "Chiara Vendrami",
    "Eszter Lánczos",
    "Camille Orvault",
    "Tereza Mlynářová",
};
constexpr std::array<const char*, 6> WomenFederations = {"HUN", "GER", "ITA", "HUN", "FRA", "CZE"};

QList<TournamentPlayer> openPlayers()
{
    QList<TournamentPlayer> players;
    for (int i = 0; i < 12; ++i) {
        TournamentPlayer player(QString::fromUtf8(OpenNames.at(static_cast<std::size_t>(i))), i + 1);
        player.federation = QString::fromLatin1(OpenFederations.at(static_cast<std::size_t>(i)));
        // True for indexes 0, 3, 5, 7, 9 and 11, to fit the first names in OpenNames; a new order
        // of names needs a new rule here.
        const bool woman = i == 0 || (i >= 3 && i % 2 == 1);
        player.sex = woman ? QStringLiteral("F") : QStringLiteral("M");
        player.title = i < 2 ? QStringLiteral("FM") : QString();
        player.birthDate = QStringLiteral("%1-04-12").arg(1990 + i);
        // Falls from 2260 at index 0 to 2260 - 67 * 11 = 1523 at index 11, so the list is in
        // rating order as it is built.
        player.rating = 2260 - 67 * i;
        players.append(player);
    }
    return players;
}

QList<TournamentPlayer> womenPlayers()
{
    QList<TournamentPlayer> players;
    for (int i = 0; i < 6; ++i) {
        TournamentPlayer player(QString::fromUtf8(WomenNames.at(static_cast<std::size_t>(i))), i + 1);
        player.federation = QString::fromLatin1(WomenFederations.at(static_cast<std::size_t>(i)));
        player.sex = QStringLiteral("F");
        player.birthDate = QStringLiteral("%1-06-18").arg(1994 + i);
        player.rating = 2040 - 70 * i;
        players.append(player);
    }
    return players;
}

// The result of the board at index m of round index k of the main group.
GameResult sampleResult(int round, int board)
{
    // Depends on the two zero-based indexes alone, not on who plays: a sum of 3 is a draw, 4 a win
    // for White, 5 a win for Black.
    const int sum = round + board;
    if (sum % 3 == 0) {
        return GameResult::draw;
    }
    return sum % 2 == 1 ? GameResult::black : GameResult::white;
}

// Takes the pairing by value, so the coroutine frame owns the callable across every co_await.
Task<Tournament> buildSampleSteps(SamplePairing pairing)
{
    Tournament sample(QStringLiteral("Prague Open"));
    sample.city = QStringLiteral("Prague");
    sample.federation = QStringLiteral("CZE");
    sample.arbiter = QStringLiteral("Sample arbiter");
    sample.startDate = QStringLiteral("2026-11-12");
    sample.endDate = QStringLiteral("2026-11-15");
    sample.demo = true;
    sample.players = openPlayers();
    for (int k = 0; k < 3; ++k) {
        QFuture<core::Round> paired = pairing(sample);
        core::Round round = co_await paired;
        round.published = true;
        for (int m = 0; m < round.games.size(); ++m) {
            core::Game& game = round.games[m];
            // A bye keeps its own result; the last round stays open after its first two boards.
            if (game.black != 0 && (k < 2 || m < 2)) {
                game.result = sampleResult(k, m);
            }
        }
        sample.rounds.append(std::move(round));
    }
    sample.logActivity(QStringLiteral("Created sample tournament"),
                       QStringLiteral("Fictional players. This tournament stays on this device."));
    co_return sample;
}

// The result points into the controller's own list, so it must not be used after that list may
// have changed. Null when no sample is listed.
const Tournament* primaryDemo(const store::WorkspaceController& controller)
{
    const auto& listed = controller.tournaments();
    const auto it = std::find_if(listed.cbegin(), listed.cend(), core::isPrimaryDemoTournament);
    return it == listed.cend() ? nullptr : &*it;
}

Task<void> completeSampleSteps(store::WorkspaceController& controller, std::optional<Tournament> existing)
{
    const SamplePairing pairing = controller.individualPairing();
    std::optional<Tournament> mainGroup = std::move(existing);
    if (!mainGroup) {
        QFuture<Tournament> built = buildSampleTournament(pairing);
        mainGroup = co_await built;
    }
    Tournament& main = *mainGroup;
    // An event id already present is kept, so a sample that lacks only its second group gains it
    // within the same event. This comes before newSiblingGroup, which starts from main.
    if (main.eventId.isEmpty()) {
        main.eventId = core::newUuidV4();
    }
    main.groupName = QStringLiteral("Open");

    Tournament women = core::newSiblingGroup(main, QStringLiteral("Women"));
    women.demo = true;
    women.players = womenPlayers();
    // Keeps the paired rounds within the group's plan: with plannedRounds at 1 only one round
    // would be built.
    const qint64 rounds = std::min<qint64>(2, women.plannedRounds);
    for (qint64 k = 0; k < rounds; ++k) {
        QFuture<core::Round> paired = pairing(women);
        core::Round round = co_await paired;
        round.published = true;
        for (core::Game& game : round.games) {
            if (game.black != 0) {
                game.result = k == 0 ? GameResult::draw : GameResult::white;
            }
        }
        women.rounds.append(std::move(round));
    }
    women.logActivity(QStringLiteral("Created sample group"),
                      QStringLiteral("Fictional players. This group stays on this device."));

    QList<Tournament> groups{main, women};
    // Saved behind every queued change, like any other write of the workspace.
    QFuture<void> saved = controller.runAction([&controller, groups]() mutable {
        // The action owns a copy of both groups but refers to the controller, which must outlive
        // the queued action.
        return store::runImmediately([&] { controller.repository().saveTournaments(groups); });
    });
    co_await saved;
    // Reached only after the awaited save has succeeded, so a failed save does not get as far as
    // changing the selection.
    controller.selectTournament(main.id);
}

Task<void> openDemoSteps(store::WorkspaceController& controller)
{
    if (controller.isBusy()) {
        co_return;
    }
    const Tournament* found = primaryDemo(controller);
    // A sample without an event id, or alone in its event, does not pass this test and goes on to
    // be completed.
    if (found && !found->eventId.isEmpty() && core::eventGroupsSorted(controller.tournaments(), *found).size() >= 2) {
        controller.selectTournament(found->id);
        co_return;
    }
    std::optional<Tournament> existing;
    if (found) {
        // Copied before the first co_await because found points into the controller's list, and so
        // that the new event id and group name do not show in the listed tournament ahead of the
        // save.
        existing = found->deepCopy();
    }
    controller.setBusy(true);
    std::exception_ptr failure;
    try {
        QFuture<void> completed = completeSampleSteps(controller, std::move(existing));
        co_await completed;
        controller.setSection(OverviewSection);
    } catch (...) {
        // Held instead of rethrown here, so that one setBusy(false) serves success and failure
        // alike and runs before the caller sees the error.
        failure = std::current_exception();
    }
    controller.setBusy(false);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace

QFuture<Tournament> buildSampleTournament(SamplePairing pairing)
{
    return buildSampleSteps(std::move(pairing));
}

QFuture<Tournament> buildSampleTournament()
{
    return buildSampleTournament([](Tournament& tournament) { return pairing::pairNextRound(tournament); });
}

QFuture<void> openDemoTournament(store::WorkspaceController& controller)
{
    return openDemoSteps(controller);
}

} // namespace bv::rounds
