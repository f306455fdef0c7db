#include "pairing/team/team_pairing_worker.h"

#include "core/json.h"
#include "core/tournament.h"
#include "pairing/team/team_pairing_engine.h"
#include "store/task.h"

#include <QtConcurrent/QtConcurrentRun>

namespace bv::pairing::team {

std::string teamPairingWorkerEntry(const std::string& tournamentJson)
{
    core::Tournament tournament = core::Tournament::fromJson(core::parseJson(tournamentJson));
    const core::TeamRound round = pairNextTeamRound(tournament);
    core::Json reply = core::Json::object();
    reply["round"] = round.toJson();
    const std::optional<qint64> boundary = tournament.teamEvent ? tournament.teamEvent->bakuBoundary : std::nullopt;
    reply["bakuBoundary"] = boundary ? core::Json(*boundary) : core::Json(nullptr);
    return reply.dump();
}

QFuture<std::string> runTeamPairingInBackground(std::string tournamentJson)
{
    return store::finishedOnUiThread(
        QtConcurrent::run([text = std::move(tournamentJson)] { return teamPairingWorkerEntry(text); }));
}

QFuture<core::TeamRound> computeTeamPairing(core::Tournament& tournament)
{
    // The worker's answer is handed to the UI thread, so the continuation reads it and sets the
    // boundary there, where the caller waits; the caller does not touch the tournament before the
    // future has finished.
    return runTeamPairingInBackground(tournament.toJson().dump()).then([&tournament](const std::string& text) {
        const core::Json reply = core::parseJson(text);
        core::TeamRound round = core::TeamRound::fromJson(core::readObject(reply, "round"));
        if (tournament.teamEvent) {
            tournament.teamEvent->bakuBoundary = core::readOptionalInt(reply, "bakuBoundary");
        }
        return round;
    });
}

} // namespace bv::pairing::team
