/*
 * Converts a core tournament and parsed tie-break options into the plain structures that the
 * standings engine takes. Both functions only read their argument and return a new value, so
 * neither depends on the other having run. Lists keep the tournament's order, while tie-break
 * codes, game results and system names become engine enums.
 */
#include "standings/tournament_input.h"

#include "core/errors.h"
#include "core/scoring.h"
#include "standings/result_points.h"
#include "core/tie_break_code.h"
#include "core/tournament.h"

#include <QHash>

namespace bv::standings {

// A new tie-break needs an entry in this table as well as support in the parser, because a code
// that is not listed throws InvalidArgumentError.
engine::Option engineOption(const core::TieBreakSpec& spec)
{
    static const QHash<QString, engine::Code> codes = {
        {QStringLiteral("DE"), engine::Code::DE},     {QStringLiteral("BPG"), engine::Code::BPG},
        {QStringLiteral("BWG"), engine::Code::BWG},   {QStringLiteral("REP"), engine::Code::REP},
        {QStringLiteral("STD"), engine::Code::STD},   {QStringLiteral("SB"), engine::Code::SB},
        {QStringLiteral("ARO"), engine::Code::ARO},   {QStringLiteral("TPR"), engine::Code::TPR},
        {QStringLiteral("PTP"), engine::Code::PTP},   {QStringLiteral("APRO"), engine::Code::APRO},
        {QStringLiteral("APPO"), engine::Code::APPO}, {QStringLiteral("RTNG"), engine::Code::RTNG},
        {QStringLiteral("WIN"), engine::Code::WIN},   {QStringLiteral("WON"), engine::Code::WON},
        {QStringLiteral("PS"), engine::Code::PS},     {QStringLiteral("TPN"), engine::Code::TPN},
        {QStringLiteral("BH"), engine::Code::BH},     {QStringLiteral("FB"), engine::Code::FB},
        {QStringLiteral("AOB"), engine::Code::AOB},   {QStringLiteral("KS"), engine::Code::KS},
    };
    // Searching with an explicit end check keeps an unknown code from silently turning into a
    // default enum value, as value() would allow.
    const auto it = codes.constFind(spec.code());
    if (it == codes.constEnd()) {
        throw core::InvalidArgumentError(QStringLiteral("Unsupported tie-break: ") + spec.code());
    }
    engine::Option option;
    option.code = *it;
    option.cutCount = spec.cutCount();
    option.median = spec.isMedian();
    option.forfeitsAsPlayed = spec.forfeitsAsPlayed();
    option.useForeBuchholz = spec.useForeBuchholz();
    option.reversed = spec.isReversed();
    option.koyaLimit = spec.koyaLimit();
    return option;
}

engine::Input engineInput(const core::Tournament& tournament)
{
    engine::Input input;
    input.numbers.reserve(static_cast<std::size_t>(tournament.players.size()));
    input.ratings.reserve(static_cast<std::size_t>(tournament.players.size()));
    // The two lists run in parallel: index i in both belongs to the same player, so both pushes
    // must stay together.
    for (const core::TournamentPlayer& player : tournament.players) {
        input.numbers.push_back(static_cast<int>(player.number));
        input.ratings.push_back(static_cast<int>(player.rating));
    }
    input.rounds.reserve(static_cast<std::size_t>(tournament.rounds.size()));
    // The round's own number and published flag are not passed on. The engine gets drafts too and
    // can tell rounds apart only by their position.
    for (const core::Round& round : tournament.rounds) {
        std::vector<engine::GameInput> games;
        games.reserve(static_cast<std::size_t>(round.games.size()));
        for (const core::Game& game : round.games) {
            // Filled by position, so the order here must follow the field order of GameInput.
            games.push_back({static_cast<int>(game.board),
                             static_cast<int>(game.white),
                             static_cast<int>(game.black),
                             engineOutcome(game.result)});
        }
        input.rounds.push_back(std::move(games));
    }
    for (const core::PointAdjustment& adjustment : tournament.pointAdjustments) {
        engine::AdjustmentInput converted;
        converted.points = adjustment.points;
        converted.round = static_cast<int>(adjustment.round);
        // An adjustment for several players stays one entry, with its points and round stored
        // once.
        for (qint64 number : adjustment.players) {
            converted.players.push_back(static_cast<int>(number));
        }
        input.adjustments.push_back(std::move(converted));
    }
    const core::ScoringRules& scoring = tournament.scoring;
    // Also filled by position: win, draw, loss, absence, bye. Swapping two of them could still
    // compile and give wrong points.
    input.scoring = {scoring.win, scoring.draw, scoring.loss, scoring.absence, scoring.bye};
    // Three system names share the Swiss kind, and a name not listed here becomes Other instead of
    // raising an error.
    if (tournament.system == QStringLiteral("roundRobin")) {
        input.system = engine::SystemKind::RoundRobin;
    } else if (tournament.system == QStringLiteral("dutch") || tournament.system == QStringLiteral("dubov")
               || tournament.system == QStringLiteral("teamSwiss")) {
        input.system = engine::SystemKind::Swiss;
    } else {
        input.system = engine::SystemKind::Other;
    }
    input.plannedRounds = static_cast<int>(tournament.plannedRounds);
    return input;
}

} // namespace bv::standings
