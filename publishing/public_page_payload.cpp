/*
 * Turns a tournament into the JSON that its public page is drawn from. The builder takes a deep
 * copy and cuts its rounds at the first unpublished one before anything is computed, so the
 * standings rest on the remaining rounds alone. It then writes the heading and the player list,
 * which both kinds of tournament share, and hands the copy to either the individual or the team
 * writer. Free texts such as names go through the text cleaner with a limit per member, and dates
 * through the date check. Members keep the order in which they are assigned, so moving an
 * assignment changes the output.
 */
#include "publishing/public_page_payload.h"

#include "core/rating_category.h"
#include "core/scoring.h"
#include "core/team_match_points.h"
#include "core/team_validation.h"
#include "core/tournament.h"
#include "standings/standings_calculator.h"
#include "standings/team_standings_calculator.h"

#include <QSet>

namespace bv::publishing {

namespace {

using core::Json;
using core::toStdString;

Json text(const QString& value)
{
    return Json(toStdString(value));
}

Json clean(const QString& value, qsizetype limit)
{
    return text(cleanPublicText(value, limit));
}

Json numbers(const QList<qint64>& values)
{
    // Starting from an array makes an empty list come out as [], where a default Json value would
    // come out as null.
    Json list = Json::array();
    for (qint64 value : values) {
        list.push_back(value);
    }
    return list;
}

Json texts(const QStringList& values)
{
    Json list = Json::array();
    for (const QString& value : values) {
        list.push_back(text(value));
    }
    return list;
}

bool isControl(QChar c)
{
    return c.unicode() <= 0x1F || c.unicode() == 0x7F;
}

bool isLeapYear(int year)
{
    // The century rule matters for 1900, which divides by 100 but not by 400 and has no 29
    // February, while 2000 has one.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The date of round n: entry n of the round dates, checked, or "" when the list is shorter.
Json roundDate(const core::Tournament& tournament, qint64 number)
{
    // Round numbers count from 1 and list positions from 0. With two dates stored, round 2 reads
    // position 1, and rounds 0 and 3 get "".
    if (number >= 1 && number <= tournament.roundDates.size()) {
        return text(checkPublicDate(tournament.roundDates[number - 1]));
    }
    return text(QString());
}

// The longest leading run of published rounds: a draft round hides itself and every round after it.
template <typename R>
void keepLeadingPublished(QList<R>& rounds)
{
    // With the flags true, true, false, true the loop stops at 2, so the fourth round is dropped
    // although it is published itself. A draft in first place empties the list.
    qsizetype kept = 0;
    while (kept < rounds.size() && rounds[kept].published) {
        ++kept;
    }
    rounds.resize(kept);
}

Json playerEntries(const core::Tournament& tournament)
{
    Json players = Json::array();
    for (const core::TournamentPlayer& player : tournament.players) {
        Json entry = Json::object();
        entry["n"] = player.number;
        entry["name"] = clean(player.name, 100);
        // Presence looks at the stored text: a title of blanks still yields the member.
        if (!player.title.isEmpty()) {
            entry["title"] = clean(player.title, 8);
        }
        // An unrated player, stored with a rating of 0, gets no rating member instead of a zero.
        if (player.rating > 0) {
            entry["rating"] = player.rating;
        }
        if (!player.federation.isEmpty()) {
            entry["fed"] = clean(player.federation, 8);
        }
        if (!player.club.isEmpty()) {
            entry["club"] = clean(player.club, 100);
        }
        // The member is written just for a withdrawn player, so a reader must take its absence as
        // still taking part.
        if (!player.active) {
            entry["out"] = true;
        }
        players.push_back(std::move(entry));
    }
    return players;
}

// Expects a tournament already cut to its published rounds, since the calculator is given the
// whole of it. Codes the calculator leaves out are listed in excludedTieBreaks but stay in
// tieBreaks, so that position i of a row's tb belongs to position i of tieBreaks.
void writeIndividualPart(Json& payload, const core::Tournament& tournament)
{
    standings::StandingsCalculator calculator(tournament);
    const QStringList omitted = calculator.omittedRatingTieBreaks();
    const QList<standings::StandingRow> rows = calculator.computeStandings();

    payload["tieBreaks"] = texts(tournament.tieBreaks);
    if (!omitted.isEmpty()) {
        payload["excludedTieBreaks"] = texts(omitted);
    }

    Json rounds = Json::array();
    for (const core::Round& round : tournament.rounds) {
        Json entry = Json::object();
        entry["n"] = round.number;
        entry["date"] = roundDate(tournament, round.number);
        // A published round may still have pending games, so being shown and being done are
        // separate facts.
        entry["done"] = standings::roundHasAllResults(round);
        Json games = Json::array();
        for (const core::Game& game : round.games) {
            games.push_back(publicGameEntry(game.board, game.white, game.black, game.result, tournament.scoring));
        }
        entry["games"] = std::move(games);
        rounds.push_back(std::move(entry));
    }
    payload["rounds"] = std::move(rounds);

    const QSet<QString> excluded(omitted.cbegin(), omitted.cend());
    Json standingsRows = Json::array();
    for (const standings::StandingRow& row : rows) {
        Json entry = Json::object();
        entry["rank"] = row.rank;
        entry["n"] = row.player.number;
        entry["pts"] = row.points;
        Json values = Json::array();
        for (const QString& code : tournament.tieBreaks) {
            const double* value = row.values.find(code);
            // A null holds the place of a value that is missing or excluded. Skipping it would
            // shift the later values: with BH/C1, ARO, SB and ARO excluded, the row must read
            // value, null, value.
            if (excluded.contains(code) || value == nullptr) {
                values.push_back(nullptr);
            } else {
                values.push_back(*value);
            }
        }
        entry["tb"] = std::move(values);
        standingsRows.push_back(std::move(entry));
    }
    payload["standings"] = std::move(standingsRows);

    // The member is absent when there are no assignments, unlike the team part, which writes its
    // list even when it is empty.
    if (!tournament.pointAdjustments.isEmpty()) {
        Json adjustments = Json::array();
        for (const core::PointAdjustment& adjustment : tournament.pointAdjustments) {
            Json entry = Json::object();
            entry["points"] = adjustment.points;
            entry["round"] = adjustment.round;
            entry["players"] = numbers(adjustment.players);
            adjustments.push_back(std::move(entry));
        }
        payload["adjustments"] = std::move(adjustments);
    }
}

// A side's match and game points: a typed team point assignment for the match's outcome replaces
// the computed values.
std::pair<double, double> sidePoints(const core::Tournament& tournament, const core::TeamMatch& match, qint64 team)
{
    // An assignment supplies both numbers at once; a typed value is not mixed with a computed one.
    // One that gives 3 match points and 2 game points yields {3, 2}, whatever the boards add up
    // to.
    if (const auto assignment = core::latestTeamPointAdjustment(tournament, match, team)) {
        return {assignment->matchPoints, assignment->gamePoints};
    }
    return {core::computeTeamMatchPoints(tournament, match, team), core::computeTeamGamePoints(tournament, match, team)};
}

Json matchEntry(const core::Tournament& tournament, const core::TeamMatch& match)
{
    Json entry = Json::object();
    entry["home"] = match.home;
    entry["away"] = match.away;
    entry["done"] = core::isTeamMatchComplete(match);
    // Away team 0 marks a bye. A bye without a stored type is written as "U".
    if (match.away == 0) {
        entry["bye"] = text(match.byeType.value_or(QStringLiteral("U")));
    }
    if (match.forfeited) {
        entry["forfeit"] = text(*match.forfeited);
    }
    const auto [homeMatch, homeGame] = sidePoints(tournament, match, match.home);
    entry["hmp"] = homeMatch;
    entry["hgp"] = homeGame;
    // A bye has no opponent, so its entry ends here, without away points and without a boards
    // member.
    if (match.away == 0) {
        return entry;
    }
    const auto [awayMatch, awayGame] = sidePoints(tournament, match, match.away);
    entry["amp"] = awayMatch;
    entry["agp"] = awayGame;
    Json boards = Json::array();
    for (const core::MatchBoard& board : match.boards) {
        // Boards store their players by side, while the payload names them by colour. With home
        // player 4, away player 6 and homeWhite false, White is 6 and Black is 4.
        const qint64 white = board.homeWhite ? board.homePlayer : board.awayPlayer;
        const qint64 black = board.homeWhite ? board.awayPlayer : board.homePlayer;
        core::GameResult result = board.result;
        if (match.forfeited) {
            // A forfeited match overrides the boards: the forfeiting side loses every board.
            const bool homeForfeits = *match.forfeited == u"home";
            if (*match.forfeited == u"both") {
                result = core::GameResult::doubleForfeit;
            } else if (homeForfeits == board.homeWhite) {
                // The forfeit results are named after the winner: whiteForfeit gives White the
                // point. If the home side forfeits, a board where it has White compares true with
                // true and becomes blackForfeit, and a board where it has Black becomes
                // whiteForfeit. A stored side other than "home" or "both" is treated as the away
                // side.
                result = core::GameResult::blackForfeit;
            } else {
                result = core::GameResult::whiteForfeit;
            }
        }
        Json game = publicGameEntry(board.board, white, black, result, tournament.scoring);
        // Tells the reader which colour the home team had, as the shared game entry knows colours
        // but no teams.
        game["hw"] = board.homeWhite;
        boards.push_back(std::move(game));
    }
    entry["boards"] = std::move(boards);
    return entry;
}

// Requires teamEvent to be set, as it is dereferenced without a check. The top-level rounds carry
// just numbers and dates, and the top-level standings and tie-breaks stay empty, so those members
// exist for both kinds of tournament while the team data sits under "team".
void writeTeamPart(Json& payload, core::Tournament& tournament)
{
    const core::TeamSettings& settings = *tournament.teamEvent;

    Json rounds = Json::array();
    for (const core::TeamRound& round : settings.rounds) {
        Json entry = Json::object();
        entry["n"] = round.number;
        entry["date"] = roundDate(tournament, round.number);
        entry["games"] = Json::array();
        rounds.push_back(std::move(entry));
    }
    payload["rounds"] = std::move(rounds);
    payload["standings"] = Json::array();
    payload["tieBreaks"] = Json::array();

    Json team = Json::object();
    team["boards"] = settings.boardCount;
    team["primary"] = text(settings.primaryScore);
    team["tieBreaks"] = texts(settings.tieBreaks);

    Json teams = Json::array();
    for (const core::Team& entrant : settings.teams) {
        Json entry = Json::object();
        entry["n"] = entrant.number;
        entry["name"] = clean(entrant.name, 100);
        entry["roster"] = numbers(entrant.roster);
        if (!entrant.active) {
            entry["out"] = true;
        }
        teams.push_back(std::move(entry));
    }
    team["teams"] = std::move(teams);

    Json teamRounds = Json::array();
    for (const core::TeamRound& round : settings.rounds) {
        Json entry = Json::object();
        entry["n"] = round.number;
        entry["date"] = roundDate(tournament, round.number);
        entry["done"] = core::isTeamRoundComplete(round);
        Json matches = Json::array();
        for (const core::TeamMatch& match : round.matches) {
            matches.push_back(matchEntry(tournament, match));
        }
        entry["matches"] = std::move(matches);
        teamRounds.push_back(std::move(entry));
    }
    team["rounds"] = std::move(teamRounds);

    standings::TeamStandingsCalculator calculator(tournament);
    Json standingsRows = Json::array();
    for (const standings::TeamStandingRow& row : calculator.computeTeamStandings()) {
        Json entry = Json::object();
        entry["rank"] = row.rank;
        entry["n"] = row.team.number;
        entry["mp"] = row.matchPoints;
        entry["gp"] = row.gamePoints;
        Json values = Json::array();
        // Team tie-breaks go out as formatted text, in the order of settings.tieBreaks, whereas
        // the individual standings hold numbers or null.
        for (const QString& code : settings.tieBreaks) {
            values.push_back(text(calculator.teamTieBreakText(row.team.number, code)));
        }
        entry["tb"] = std::move(values);
        standingsRows.push_back(std::move(entry));
    }
    team["standings"] = std::move(standingsRows);

    Json adjustments = Json::array();
    for (const core::TeamPointAdjustment& adjustment : settings.adjustments) {
        Json entry = Json::object();
        entry["type"] = text(adjustment.type);
        entry["round"] = adjustment.round;
        entry["teams"] = numbers(adjustment.teams);
        entry["mp"] = adjustment.matchPoints;
        entry["gp"] = adjustment.gamePoints;
        adjustments.push_back(std::move(entry));
    }
    team["adjustments"] = std::move(adjustments);
    payload["team"] = std::move(team);
}

} // namespace

QString cleanPublicText(const QString& value, qsizetype limit)
{
    QString cleaned;
    cleaned.reserve(value.size());
    bool inControlRun = false;
    for (QChar c : value) {
        if (isControl(c)) {
            // Just the first character of a control run writes a blank, so "Club\t\t\nName"
            // becomes "Club Name". Ordinary blanks are copied as they are and end the run, so a
            // tab, a blank and a tab give three blanks.
            if (!inControlRun) {
                cleaned.append(u' ');
            }
            inControlRun = true;
        } else {
            cleaned.append(c);
            inControlRun = false;
        }
    }
    // Trimming has to follow the folding: a leading U+0001 is not whitespace and goes away here
    // because it has already become a blank.
    cleaned = cleaned.trimmed();
    if (cleaned.size() > limit) {
        // A negative limit counts as 0, because left() with a negative count returns the whole
        // string.
        qsizetype kept = std::max<qsizetype>(limit, 0);
        // Half a surrogate pair is no character: it would reach the page as a replacement mark.
        if (kept > 0 && cleaned[kept - 1].isHighSurrogate()) {
            // For "ab" plus one emoji and a limit of 3, the third unit is the high half of the
            // pair, so kept drops to 2 and "ab" remains.
            --kept;
        }
        cleaned = cleaned.left(kept).trimmed();
    }
    return cleaned;
}

QString checkPublicDate(const QString& value)
{
    // The length is tested first, which keeps the fixed positions read here and in the loop below
    // inside the string.
    if (value.size() != 10 || value[4] != u'-' || value[7] != u'-') {
        return {};
    }
    // Year, month and day start at positions 0, 5 and 8, so "2024-02-29" fills the fields with
    // 2024, 2 and 29.
    int fields[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f) {
        for (int i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            // The range is compared directly because QChar::isDigit also accepts the digits of
            // other scripts.
            const char16_t c = value[i].unicode();
            if (c < u'0' || c > u'9') {
                return {};
            }
            fields[f] = fields[f] * 10 + (c - u'0');
        }
    }
    const int year = fields[0];
    const int month = fields[1];
    const int day = fields[2];
    static constexpr int DaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This check must come before the table lookup: month 0 or 13 would index outside DaysInMonth.
    if (month < 1 || month > 12 || day < 1) {
        return {};
    }
    // February 2024 gets 28 + 1 = 29 days and accepts the 29th; February 2023 keeps 28 and turns
    // it into "".
    const int last = DaysInMonth[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
    return day <= last ? value : QString();
}

// Shared by individual games and team boards. Points are left out while the result is pending, so
// a reader can tell an undecided game from a scoreless one, and Black's points are also left out
// when black is 0, the mark of a bye. The scoring rules affect both the label and the points: with
// 1 point for a draw, each side gets 1.
Json publicGameEntry(qint64 board, qint64 white, qint64 black, core::GameResult result, const core::ScoringRules& scoring)
{
    Json entry = Json::object();
    entry["b"] = board;
    entry["w"] = white;
    entry["k"] = black;
    entry["r"] = text(core::gameResultName(result));
    entry["res"] = text(core::gameResultLabel(result, scoring));
    if (result != core::GameResult::pending) {
        entry["ws"] = core::pointsForResult(result, true, scoring);
        if (black != 0) {
            entry["bs"] = core::pointsForResult(result, false, scoring);
        }
    }
    return entry;
}

Json buildPublicPagePayload(const core::Tournament& tournament)
{
    // The cuts below shorten lists, and the writers compute from the shortened data, so they need
    // a copy of their own.
    core::Tournament copy = tournament.deepCopy();
    if (copy.teamEvent) {
        keepLeadingPublished(copy.teamEvent->rounds);
        // The rebuild has to follow the cut, so that the individual rounds are made from the team
        // rounds that were kept.
        core::rebuildIndividualRounds(copy);
    } else {
        keepLeadingPublished(copy.rounds);
    }

    Json payload = Json::object();
    payload["v"] = PublicPayloadVersion;
    payload["id"] = text(copy.id);
    payload["name"] = clean(copy.name, 160);
    // The group name is shown just for a tournament that belongs to an event; without an event id
    // the member is "", even if a name is stored.
    payload["group"] = copy.eventId.isEmpty() ? text(QString()) : clean(copy.groupName, 60);
    payload["eventId"] = text(copy.eventId);
    payload["city"] = clean(copy.city, 160);
    payload["federation"] = clean(copy.federation, 8);
    // A stored date that fails the check goes out as "", not in its raw form.
    payload["startDate"] = text(checkPublicDate(copy.startDate));
    payload["endDate"] = text(checkPublicDate(copy.endDate));
    payload["arbiter"] = clean(copy.arbiter, 160);
    payload["timeControl"] = clean(copy.timeControl, 60);
    payload["system"] = text(copy.system);
    payload["ratingCategory"] = text(core::ratingCategoryName(copy.ratingCategory));
    payload["plannedRounds"] = copy.plannedRounds;
    payload["finished"] = copy.finished;
    payload["players"] = playerEntries(copy);

    if (copy.teamEvent) {
        writeTeamPart(payload, copy);
    } else {
        writeIndividualPart(payload, copy);
    }
    return payload;
}

} // namespace bv::publishing
