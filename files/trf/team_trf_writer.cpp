/*
 * Builds the TRF26 text of a team tournament in two stages. The individual writer first runs on a
 * neutral copy, and from its text the header records and the leading columns of the player lines
 * are kept; the team records are then appended in a fixed order. Per round, a hash from player to
 * match and board feeds the round cells of the player lines. The records describe the working
 * tournament, which in a rating report is a prepared one, but the team totals and ranks are
 * computed from the tournament passed in. Columns count from 1, and the tournament must carry team
 * settings, since they are dereferenced unchecked.
 */
#include "files/trf/team_trf_writer.h"

#include "core/baku_acceleration.h"
#include "core/errors.h"
#include "core/scoring.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "core/version.h"
#include "files/trf/rating_report.h"
#include "files/trf/trf_writer.h"
#include "files/trf/white_space.h"
#include "standings/team_standings_calculator.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <map>
#include <set>
#include <utility>

namespace bv::files {
namespace {

using core::GameResult;
using core::MatchBoard;
using core::TeamMatch;
using core::TeamRound;
using core::TeamSettings;
using core::Tournament;

// Columns 1 to 91 of a player line are taken over from the individual text; the round cells
// follow, so round 1 starts in column 92 and round 2 in column 102.
constexpr qsizetype PlayerLinePrefix = 91;
constexpr qsizetype RoundCellWidth = 10;

// Records of the individual text that the team records replace.
const QSet<QString>& replacedIndividualRecords()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. A code that both writers emit has to stand here, or the file would carry the record
    // twice.
    static const QSet<QString> codes = {QStringLiteral("001"),
                                        QStringLiteral("082"),
                                        QStringLiteral("092"),
                                        QStringLiteral("162"),
                                        QStringLiteral("182"),
                                        QStringLiteral("192"),
                                        QStringLiteral("202"),
                                        QStringLiteral("240"),
                                        QStringLiteral("250")};
    return codes;
}

// The tournament as an individual event: its header records and player columns are what the
// individual writer makes of it, with neutral pairing settings so that none of the team's own
// settings leak into records the team writer does not replace.
Tournament individualPart(const Tournament& working)
{
    // The fields are changed below while the caller goes on reading the working tournament, so the
    // edits have to land in a separate copy.
    Tournament copy = working.deepCopy();
    copy.resultCorrections.clear();
    // With team settings still present, writeTrf would answer with the team text instead of the
    // individual one that is needed here.
    copy.teamEvent.reset();
    copy.system = QStringLiteral("dutch");
    copy.acceleration = QStringLiteral("none");
    copy.bakuBoundary.reset();
    copy.tieBreaks = {QStringLiteral("TPN")};
    copy.scoring = core::ScoringRules{};
    for (core::Round& round : copy.rounds) {
        // Goes together with the cleared corrections, so that no round of the copy still carries a
        // revision when the list of corrections is empty.
        round.correctionRevision.reset();
    }
    return copy;
}

// The first column is 1-based. An overlong value ends in one of two ways, as the tests show: a
// left-aligned team name is cut to the width, a right-aligned number is refused with an error.
void place(TrfLineBuffer& line, qsizetype first, qsizetype width, const QString& value, bool rightAligned = false)
{
    placeTeamTrfField(line, first, width, value, rightAligned);
}

QString decimal(double value)
{
    return formatTrfDecimal(value);
}

QString number(qint64 value)
{
    return QString::number(value);
}

// The codes stand in columns 5, 14 and 23, each value in the four columns after its code; a value
// wider than that would push the next code out of its column, so it is refused like every other
// number too wide for its field.
QString matchScoringLine(const TeamSettings& settings)
{
    // The third value starts in column 7 + 9 * 2 = 25 and is four wide, so the line needs 28
    // columns.
    TrfLineBuffer line = newTrfLineBuffer(28);
    place(line, 1, 3, QStringLiteral("362"));
    const std::pair<const char*, double> items[] = {
        {"TW", settings.matchWin}, {"TD", settings.matchDraw}, {"TL", settings.matchLoss}};
    for (qsizetype i = 0; i < 3; ++i) {
        place(line, 5 + 9 * i, 2, QString::fromLatin1(items[i].first));
        place(line, 7 + 9 * i, 4, decimal(items[i].second), true);
    }
    return line.text();
}

// Team i takes four columns from 24 + 5 * i, so the line grows with the list. An adjustment of
// -0.5 game points in round 2 for team 2 gives "299     0.0  -0.5    2    2", with the type column
// left blank when the type is empty.
QString teamAdjustmentLine(const core::TeamPointAdjustment& adjustment)
{
    TrfLineBuffer line = newTrfLineBuffer(23 + 5 * adjustment.teams.size());
    place(line, 1, 3, QStringLiteral("299"));
    place(line, 5, 1, adjustment.type);
    place(line, 8, 4, decimal(adjustment.matchPoints), true);
    place(line, 14, 4, decimal(adjustment.gamePoints), true);
    place(line, 20, 3, number(adjustment.round), true);
    for (qsizetype i = 0; i < adjustment.teams.size(); ++i) {
        place(line, 24 + 5 * i, 4, number(adjustment.teams[i]), true);
    }
    return line.text();
}

// Where each player sat in one team round: the first match, in list order, with a board that seats
// the player, and the first such board in it.
struct Seat
{
    // seatsOfRound sets both pointers in each entry it stores, and playerLine relies on that and
    // follows them without a check.
    const TeamMatch* match = nullptr;
    const MatchBoard* board = nullptr;
};

// The stored pointers lead into the round's own match and board lists, so the round must outlive
// the result and its lists must not change meanwhile.
QHash<qint64, Seat> seatsOfRound(const TeamRound& round)
{
    QHash<qint64, Seat> seats;
    for (const TeamMatch& match : round.matches) {
        for (const MatchBoard& board : match.boards) {
            for (const qint64 player : {board.homePlayer, board.awayPlayer}) {
                // Number 0 marks an empty seat and must not become a key. The second test keeps
                // the first seat found, because insert would replace an earlier entry.
                if (player != 0 && !seats.contains(player)) {
                    seats.insert(player, Seat{&match, &board});
                }
            }
        }
    }
    return seats;
}

// A whole-match forfeit overrides what the boards say.
GameResult boardResult(const TeamMatch& match, const MatchBoard& board)
{
    if (!match.forfeited) {
        return board.result;
    }
    if (*match.forfeited == QLatin1String("both")) {
        return GameResult::doubleForfeit;
    }
    // The forfeit names the losing side, whereas the result names the colour that wins. If "home"
    // forfeits and home has White, true == true gives blackForfeit; on a board where home has
    // Black, false == true gives whiteForfeit. A value other than "both" or "home" is treated as a
    // forfeit by the away team.
    return board.homeWhite == (*match.forfeited == QLatin1String("home")) ? GameResult::blackForfeit
                                                                          : GameResult::whiteForfeit;
}

QString
playerLine(qint64 playerNumber, const QString& individualColumns, const QList<QHash<qint64, Seat>>& seatsByRound)
{
    const qsizetype rounds = seatsByRound.size();
    TrfLineBuffer line = newTrfLineBuffer(PlayerLinePrefix + RoundCellWidth * rounds);
    // This has to come first: the total placed at the end overwrites columns 81 to 84 of the
    // copied part with the sum over the team boards.
    place(line, 1, PlayerLinePrefix, individualColumns);
    // Summing whole tenths keeps binary rounding errors from building up over the rounds.
    qint64 tenths = 0;
    for (qsizetype r = 0; r < rounds; ++r) {
        // A player without a seat in the round keeps these defaults and gets the cell "0000 - Z".
        QString opponent = QStringLiteral("0000");
        QString colour = QStringLiteral("-");
        QChar letter = u'Z';
        const auto it = seatsByRound[r].constFind(playerNumber);
        if (it != seatsByRound[r].cend()) {
            const TeamMatch& match = *it->match;
            const MatchBoard& board = *it->board;
            const bool home = board.homePlayer == playerNumber;
            // An away player has White when home does not: false == false is true.
            const bool white = board.homeWhite == home;
            // An empty opposite seat also gives "0000", but here the colour and the result letter
            // are still written, as in "0000 w +".
            opponent = trfDigits(home ? board.awayPlayer : board.homePlayer, 4);
            colour = white ? QStringLiteral("w") : QStringLiteral("b");
            const GameResult result = boardResult(match, board);
            letter = trfResultLetter(result, white, board.rated);
            tenths += core::pointsToTenths(core::pointsForResult(result, white));
        }
        // For the second round (r = 1) the cell starts in column 102, with the opponent in 102 to
        // 105, the colour in 107 and the letter in 109.
        const qsizetype column = PlayerLinePrefix + 1 + RoundCellWidth * r;
        place(line, column, 4, opponent);
        place(line, column + 5, 1, colour);
        place(line, column + 7, 1, QString(letter));
    }
    place(line, 81, 4, decimal(core::tenthsToPoints(tenths)), true);
    return line.text();
}

// A null row means that the standings hold no entry for the team; its points are then written as
// 0.0 and its rank as 0. Roster numbers start in column 74 and repeat every five columns, so an
// empty roster ends the line with the rank.
QString teamLine(const core::Team& team, const standings::TeamStandingRow* row)
{
    TrfLineBuffer line = newTrfLineBuffer(73 + 5 * team.roster.size());
    place(line, 1, 3, QStringLiteral("310"));
    place(line, 5, 3, number(team.number), true);
    place(line, 9, 32, team.name);
    place(line, 42, 5, team.nickname);
    place(line, 48, 6, number(team.strength), true);
    place(line, 55, 6, decimal(row ? row->matchPoints : 0.0), true);
    place(line, 62, 6, decimal(row ? row->gamePoints : 0.0), true);
    place(line, 69, 3, number(row ? row->rank : 0), true);
    for (qsizetype i = 0; i < team.roster.size(); ++i) {
        place(line, 74 + 5 * i, 4, number(team.roster[i]), true);
    }
    return line.text();
}

// Round r (from 0) has its team number in three columns from 15 + 4 * r, and 0 stands for a round
// without such a bye. A bye for team 3 in the first of two rounds gives "320  1.0  1.0   3   0".
QString byeLine(const TeamSettings& settings)
{
    TrfLineBuffer line = newTrfLineBuffer(14 + 4 * settings.rounds.size());
    place(line, 1, 3, QStringLiteral("320"));
    place(line, 5, 4, decimal(settings.byeMatchPoints), true);
    place(line, 10, 4, decimal(settings.byeGamePoints), true);
    for (qsizetype r = 0; r < settings.rounds.size(); ++r) {
        qint64 team = 0;
        for (const TeamMatch& match : settings.rounds[r].matches) {
            // Other bye types are left to appendRequestedByes, which in turn skips "U", so a bye
            // is not reported in both records.
            if (match.byeType == QStringLiteral("U")) {
                team = match.home;
                break;
            }
        }
        place(line, 15 + 4 * r, 3, number(team), true);
    }
    return line.text();
}

QString forfeitLine(qint64 round, const TeamMatch& match)
{
    // The caller must have checked that the match is forfeited. The signs stand in the order home,
    // away, so "home" gives "-+".
    const QString& side = *match.forfeited;
    const QString code = side == QLatin1String("home")   ? QStringLiteral("-+")
                         : side == QLatin1String("away") ? QStringLiteral("+-")
                                                         : QStringLiteral("--");
    return QStringLiteral("330 ") + code + u' ' + trfDigits(round, 3) + u' ' + trfDigits(match.home, 3) + u' '
           + trfDigits(match.away, 3);
}

QString lineupLine(qint64 round, const TeamMatch& match, bool home)
{
    QString line = QStringLiteral("300 ") + trfDigits(round, 3) + u' ' + trfDigits(home ? match.home : match.away, 3)
                   + u' ' + trfDigits(home ? match.away : match.home, 3);
    // An empty seat is written as "0000" and not left out, because the position in the line tells
    // the board.
    for (const MatchBoard& board : match.boards) {
        line += u' ';
        line += trfDigits(home ? board.homePlayer : board.awayPlayer, 4);
    }
    return line;
}

// Collects byes from two sources: the matches of the rounds already held, and the teams' requests
// for later rounds. Both go into one map, so teams with the same round and type share a line; the
// set sorts their numbers and drops duplicates.
void appendRequestedByes(QStringList& lines, const Tournament& working)
{
    const TeamSettings& settings = *working.teamEvent;
    const qint64 held = settings.rounds.size();
    // Sorted by round, then by type.
    std::map<std::pair<qint64, QString>, std::set<qint64>> byes;
    for (const TeamRound& round : settings.rounds) {
        for (const TeamMatch& match : round.matches) {
            if (match.away == 0 && match.byeType && *match.byeType != QLatin1String("U")) {
                byes[{round.number, *match.byeType}].insert(match.home);
            }
        }
    }
    for (const core::Team& team : settings.teams) {
        // A copy, because the entry added below for a withdrawn team must not reach the settings.
        core::OrderedMap<qint64, QString> requested = team.byes;
        // A withdrawn team sits out the next round; the file has no other way to say it.
        if (!team.active && held + 1 <= working.plannedRounds && !requested.find(held + 1)) {
            // After two held rounds of three planned, an inactive team 2 yields "240 Z 003 0002".
            // A request of its own for that round takes precedence, and nothing is added once the
            // planned rounds are used up.
            requested.insert(held + 1, QStringLiteral("Z"));
        }
        for (const auto& [round, type] : requested) {
            // For a held round the matches decide, so a request that is still stored for it is
            // ignored.
            if (round > held) {
                byes[{round, type}].insert(team.number);
            }
        }
    }
    for (const auto& [key, teams] : byes) {
        QStringList numbers;
        for (const qint64 team : teams) {
            numbers.append(trfDigits(team, 4));
        }
        lines.append(QStringLiteral("240 ") + key.second + u' ' + trfDigits(key.first, 3) + u' ' + numbers.join(u' '));
    }
}

// Runs over the planned rounds, not the held ones, so the lines exist even before round 1 is
// paired. Round and team are each written twice, so a line covers one team in one round.
void appendAcceleration(QStringList& lines, const Tournament& working)
{
    for (qint64 round = 1; round <= working.plannedRounds; ++round) {
        for (const qint64 team : core::teamBakuGroupForRound(working, round)) {
            const double points = core::teamBakuVirtualPoints(working, team, round);
            if (points == 0.0) {
                continue;
            }
            TrfLineBuffer line = newTrfLineBuffer(31);
            place(line, 1, 3, QStringLiteral("250"));
            place(line, 5, 4, decimal(points), true);
            place(line, 10, 4, decimal(0.0), true);
            place(line, 15, 3, trfDigits(round, 3));
            place(line, 19, 3, trfDigits(round, 3));
            place(line, 23, 4, trfDigits(team, 4));
            place(line, 28, 4, trfDigits(team, 4));
            lines.append(line.text());
        }
    }
}

} // namespace

// Reads the settings without validating them and needs them to be present. With preference "B",
// primary score "GP", the secondary score deciding colours and Baku acceleration, the parts add up
// to "FIDE_TEAM_TYPEB_GP_MP_BAKU".
QString teamSystemCode(const Tournament& tournament)
{
    const TeamSettings& settings = *tournament.teamEvent;
    QString code = QStringLiteral("FIDE_TEAM");
    if (settings.colorPreference != QLatin1String("none")) {
        code += QStringLiteral("_TYPE") + settings.colorPreference;
    }
    code += u'_' + settings.primaryScore;
    if (settings.useSecondaryForColor) {
        code += settings.primaryScore == QLatin1String("MP") ? QStringLiteral("_GP") : QStringLiteral("_MP");
    }
    if (tournament.acceleration == QLatin1String("baku")) {
        code += QStringLiteral("_BAKU");
    }
    return code;
}

QString writeTeamTrf(const Tournament& tournament, bool ratingReport, TrfVersion version)
{
    // The order of the checks decides which message the caller sees: document faults, then the
    // edition, then the rating-report issues, and last what the individual writer refuses.
    core::validateTournament(tournament);
    if (version != TrfVersion::trf26) {
        throw core::FormatError(QStringLiteral("Team configuration, board lineups and match points require TRF26."));
    }
    std::optional<Tournament> prepared;
    if (ratingReport) {
        const QStringList issues = collectRatingReportIssues(tournament);
        if (!issues.isEmpty()) {
            throw core::FormatError(issues.join(u' '));
        }
        prepared = ratingReportTournament(tournament);
    }
    // Refers to the prepared tournament or to the argument without copying, so prepared must stay
    // untouched while working, settings and the seat pointers are in use.
    const Tournament& working = prepared ? *prepared : tournament;
    const TeamSettings& settings = *working.teamEvent;

    // Kept in a named variable because the loop below works on views into this text.
    const QString individual = writeTrf(individualPart(working));
    QStringList lines;
    QHash<qint64, QString> playerColumns;
    for (const QStringView raw : splitTrfLines(individual)) {
        if (trimWhiteSpace(raw).isEmpty()) {
            continue;
        }
        const TrfLine line(raw.toString());
        const QString code = readTrfField(line, 1, 3);
        if (code == QLatin1String("001")) {
            // Keyed by the player number in columns 5 to 8. The round cells of the individual line
            // are dropped here and rebuilt from the team boards by playerLine.
            playerColumns.insert(readTrfInt(line, 5, 4), line.columns(1, PlayerLinePrefix).toString());
            continue;
        }
        // The Baku boundary comment has no code of its own, since "###" also opens comments that
        // are to be kept, so it is recognised by its text.
        if (replacedIndividualRecords().contains(code) || raw.startsWith(u"### Brevanto BakuBoundary")) {
            continue;
        }
        lines.append(line.text());
    }

    // Asks the argument, because the corrections were cleared in the individual copy.
    if (!tournament.resultCorrections.isEmpty()) {
        lines.append(QStringLiteral("### Brevanto: historical-ranking-corrections"));
    }
    lines.append(QStringLiteral("082 ") + number(settings.teams.size()));
    lines.append(QStringLiteral("092 Team Swiss"));
    lines.append(QStringLiteral("182 Brevanto ") + QLatin1String(core::ProductVersion));
    lines.append(QStringLiteral("192 ") + teamSystemCode(working));
    lines.append(QStringLiteral("202 ") + QStringList(settings.tieBreaks).join(u','));
    lines.append(QStringLiteral("352 ") + settings.colorSequence);
    // The individual text was made with default scoring and its 162 record was dropped, so the
    // tournament's own rules enter the file here.
    lines.append(trfScoringLine(working.scoring, false));
    lines.append(matchScoringLine(settings));
    lines.append(QStringLiteral("### Brevanto team board order: ")
                 + (settings.fixedBoardOrder ? QStringLiteral("fixed") : QStringLiteral("free")));
    if (settings.bakuBoundary) {
        lines.append(QStringLiteral("### Brevanto team BakuBoundary: ") + number(*settings.bakuBoundary));
    }
    for (const core::TeamPointAdjustment& adjustment : settings.adjustments) {
        lines.append(teamAdjustmentLine(adjustment));
    }

    QList<QHash<qint64, Seat>> seatsByRound;
    seatsByRound.reserve(settings.rounds.size());
    for (const TeamRound& round : settings.rounds) {
        seatsByRound.append(seatsOfRound(round));
    }
    for (const core::TournamentPlayer& player : working.players) {
        lines.append(playerLine(player.number, playerColumns.value(player.number), seatsByRound));
    }

    // Team totals and ranks describe the tournament as it stands, also in a rating report whose
    // boards carry rating-only corrections.
    standings::TeamStandingsCalculator calculator(tournament);
    const QList<standings::TeamStandingRow> standings = calculator.computeTeamStandings();
    // The 310 lines follow the order of the settings, not that of the standings, hence the lookup
    // by team number.
    QHash<qint64, qsizetype> rowOfTeam;
    for (qsizetype i = 0; i < standings.size(); ++i) {
        rowOfTeam.insert(standings[i].team.number, i);
    }
    for (const core::Team& team : settings.teams) {
        const auto it = rowOfTeam.constFind(team.number);
        lines.append(teamLine(team, it == rowOfTeam.cend() ? nullptr : &standings[*it]));
    }
    lines.append(byeLine(settings));
    for (const TeamRound& round : settings.rounds) {
        for (const TeamMatch& match : round.matches) {
            // A match without an away team is a bye, which byeLine or appendRequestedByes reports;
            // it has no lineups.
            if (match.away == 0) {
                continue;
            }
            // The forfeit line is an addition: the two lineup lines of the match still follow it.
            if (match.forfeited) {
                lines.append(forfeitLine(round.number, match));
            }
            lines.append(lineupLine(round.number, match, true));
            lines.append(lineupLine(round.number, match, false));
        }
    }
    appendRequestedByes(lines, working);
    if (working.acceleration == QLatin1String("baku")) {
        appendAcceleration(lines, working);
    }
    return joinTrfLines(lines);
}

} // namespace bv::files
