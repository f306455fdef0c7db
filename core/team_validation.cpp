/*
 * Checks the data of a team event and derives the player rounds that belong to it.
 * validateTeamCompetition looks at the settings first, then walks teams, point adjustments and
 * rounds. The walk over the teams fills a set of registered team numbers, and the later steps test
 * every team reference against that set, so the order of the steps matters. Every check ends in a
 * FormatError on failure, so the position of a check also decides which sentence is reported for
 * data with several faults. rebuildIndividualRounds is separate: it validates nothing and replaces
 * the tournament's rounds with games computed from the team matches.
 */
#include "core/team_validation.h"

#include "core/errors.h"
#include "core/scoring.h"
#include "core/tie_break_code.h"
#include "core/tournament.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace bv::core {
namespace {

// The condition is evaluated before the call, so each call site must order its own operands so
// that an optional is tested before it is read.
void require(bool condition, const char* message)
{
    if (!condition) {
        throw FormatError(QString::fromUtf8(message));
    }
}

// Decides from the match alone whether more input is expected. Byes and forfeits count as decided
// without a look at the boards, so a forfeited match may still hold pending boards.
bool isDecidedMatch(const TeamMatch& match)
{
    if (match.away == 0 || match.forfeited) {
        return true;
    }
    return std::all_of(match.boards.cbegin(), match.boards.cend(), [](const MatchBoard& board) {
        return board.result != GameResult::pending;
    });
}

// A match forfeit overrides the boards: the forfeiting side loses every board by forfeit.
GameResult effectiveBoardResult(const TeamMatch& match, const MatchBoard& board)
{
    // Without a forfeit the recorded result stands, including pending.
    if (!match.forfeited) {
        return board.result;
    }
    if (*match.forfeited == QLatin1String("both")) {
        return GameResult::doubleForfeit;
    }
    // Any side other than "both" and "home" is handled as an away forfeit; validateMatch admits no
    // further values.
    const bool homeForfeited = *match.forfeited == QLatin1String("home");
    // The two flags agree exactly when the forfeiting side has White. Home forfeits with White:
    // true == true, so Black wins by forfeit. Away forfeits while home has White: false == true is
    // false, so White wins by forfeit.
    const bool forfeiterHasWhite = homeForfeited == board.homeWhite;
    return forfeiterHasWhite ? GameResult::blackForfeit : GameResult::whiteForfeit;
}

// Returns 0 when the side that has White left the board empty; callers rely on that to detect a
// missing player.
qint64 whitePlayer(const MatchBoard& board)
{
    return board.homeWhite ? board.homePlayer : board.awayPlayer;
}

qint64 blackPlayer(const MatchBoard& board)
{
    return board.homeWhite ? board.awayPlayer : board.homePlayer;
}

bool isFinite(double value)
{
    return std::isfinite(value);
}

// One decimal within the tolerance of point assignments.
bool hasOneDecimal(double value)
{
    // Multiplying by ten leaves small binary errors, hence the tolerance. 2.25 gives 22.5, which
    // is 0.5 away from a whole number and is refused; 1.5 gives 15 and passes. NaN and infinity
    // fail too, because the difference is then NaN and the comparison is false.
    const double tenths = value * 10.0;
    return std::fabs(tenths - std::round(tenths)) < 0.000001;
}

// What the report file's match and bye point fields hold: tenths, at most four characters wide.
bool isReportablePointValue(double value)
{
    // There is no lower bound here, so callers must have refused negative values first, as
    // validateTeamCompetition does.
    return value <= 99.9 && hasOneDecimal(value);
}

bool isAssignedTeamPointValue(double value)
{
    // Unlike the match and bye values, assigned points may be negative, down to -9.9, which is
    // also four characters wide.
    return isFinite(value) && value >= -9.9 && value <= 99.9 && hasOneDecimal(value);
}

// The factor that weighs the secondary score in SSSC when the code carries none: rounds times the
// primary maximum over the secondary maximum, truncated. A secondary maximum that rounds to zero
// tenths (game points as primary with a match win below 0.05) leaves no usable factor.
bool hasPositiveDefaultSsscFactor(const Tournament& tournament, const TeamSettings& settings)
{
    // The game point maximum of one match: every board won. It takes the role of primary or
    // secondary maximum depending on which score ranks first.
    const double boardMaximum = static_cast<double>(settings.boardCount) * tournament.scoring.win;
    const bool matchPointsFirst = settings.primaryScore == QLatin1String("MP");
    // Both maxima are turned into whole tenths so that the division below is done on integers and
    // truncates exactly.
    const qint64 primary = pointsToTenths(matchPointsFirst ? settings.matchWin : boardMaximum);
    const qint64 secondary = pointsToTenths(matchPointsFirst ? boardMaximum : settings.matchWin);
    if (secondary <= 0) {
        return false;
    }
    qint64 product = 0;
    // The builtin reports overflow instead of running into undefined behaviour, and in that case
    // the stored product must not be used.
    if (__builtin_mul_overflow(tournament.plannedRounds, primary, &product)) {
        // Beyond any secondary maximum: the factor is at least 1 exactly when the product is positive.
        return (tournament.plannedRounds > 0) == (primary > 0);
    }
    // With 5 rounds, a match win of 2 and 4 boards worth 1 point each, this is 5 * 20 / 40 = 2,
    // which is usable. With 1 round it is 20 / 40 = 0, and the caller then demands an explicit
    // factor.
    return product / secondary >= 1;
}

// Two typed assignments conflict when they have the same type and the same kind of scope, overlap,
// and give different points. Exact repeats are therefore accepted, and assignments without a type
// are left out altogether.
bool assignmentsConflict(const TeamPointAdjustment& a, const TeamPointAdjustment& b)
{
    if (a.type.isEmpty() || a.type != b.type) {
        return false;
    }
    // Round 0 means no particular round and an empty list means no particular teams. A narrow and
    // a general assignment of one type may stand side by side, so only scopes of the same shape
    // are compared further.
    const bool aRound = a.round != 0;
    const bool bRound = b.round != 0;
    const bool aTeams = !a.teams.isEmpty();
    const bool bTeams = !b.teams.isEmpty();
    if (aRound != bRound || aTeams != bTeams) {
        return false;
    }
    if (aRound && a.round != b.round) {
        return false;
    }
    if (aTeams) {
        // One common team is enough: {1, 2} and {2, 3} overlap through team 2.
        const bool shared =
            std::any_of(a.teams.cbegin(), a.teams.cend(), [&](qint64 team) { return b.teams.contains(team); });
        if (!shared) {
            return false;
        }
    }
    return a.matchPoints != b.matchPoints || a.gamePoints != b.gamePoints;
}

// Checks each team and adds its number to registered, which the caller passes in empty and hands
// to the later steps.
void validateTeams(const Tournament& tournament, const TeamSettings& settings, QSet<qint64>& registered)
{
    QSet<qint64> playerNumbers;
    for (const TournamentPlayer& player : tournament.players) {
        playerNumbers.insert(player.number);
    }
    // Shared by all teams, so a player listed twice is caught both within one roster and across
    // two.
    QSet<qint64> placed;
    for (const Team& team : settings.teams) {
        require(team.number >= 1 && team.number <= 999 && !registered.contains(team.number),
                "Team numbers must be unique and between 1 and 999.");
        registered.insert(team.number);
        // Blanks alone do not make a name, but the length limit counts the name as stored,
        // surrounding blanks included.
        require(!team.name.trimmed().isEmpty() && team.name.size() <= 160, "A team name is required.");
        require(team.strength >= 0 && team.strength <= 999999, "Invalid team strength factor.");
        // Tested before the loop over the players, and it shares the sentence used there.
        require(team.roster.size() <= 100, "Every roster player must exist and belong to exactly one team.");
        for (const qint64 player : team.roster) {
            require(playerNumbers.contains(player) && !placed.contains(player),
                    "Every roster player must exist and belong to exactly one team.");
            placed.insert(player);
        }
        // Only the requestable kinds are allowed here. "U", the bye given by the pairing, is valid
        // in a round's matches but not as a request.
        for (const auto& [round, kind] : team.byes) {
            require(round >= 1 && round <= tournament.plannedRounds
                        && (kind == QLatin1String("H") || kind == QLatin1String("Z") || kind == QLatin1String("F")),
                    "Invalid requested team bye.");
        }
    }
}

// Works in two passes: each assignment is first checked on its own, then typed assignments are
// compared in pairs. It needs the complete set of registered teams.
void validateAdjustments(const Tournament& tournament, const TeamSettings& settings, const QSet<qint64>& registered)
{
    // The empty string is a member on purpose: it marks a plain assignment, which the conflict
    // check skips.
    static const QSet<QString> types = {QString(),
                                        QStringLiteral("W"),
                                        QStringLiteral("D"),
                                        QStringLiteral("L"),
                                        QStringLiteral("F"),
                                        QStringLiteral("H"),
                                        QStringLiteral("Z"),
                                        QStringLiteral("+"),
                                        QStringLiteral("-")};
    // The cap also bounds the pair comparison below, whose cost grows with the square of the
    // number of assignments of one type.
    require(settings.adjustments.size() <= 10000, "Too many team point adjustments.");
    for (const TeamPointAdjustment& adjustment : settings.adjustments) {
        require(types.contains(adjustment.type), "Invalid team point assignment type.");
        require(isAssignedTeamPointValue(adjustment.matchPoints) && isAssignedTeamPointValue(adjustment.gamePoints),
                "Invalid assigned team points.");
        QSet<qint64> listed;
        bool scopeOk = adjustment.round >= 0 && adjustment.round <= tournament.plannedRounds;
        for (const qint64 team : adjustment.teams) {
            // Once false, the flag stays false, so one bad round, repeated team or unknown team
            // spoils the whole scope and gives one common sentence.
            scopeOk = scopeOk && !listed.contains(team) && registered.contains(team);
            listed.insert(team);
        }
        require(scopeOk, "Invalid team point assignment scope.");
    }
    // Only assignments of the same type can conflict, so pairs are compared within each type.
    QHash<QString, QList<qsizetype>> byType;
    // Indices are appended in ascending order, and the early break in the comparison depends on
    // that.
    for (qsizetype i = 0; i < settings.adjustments.size(); ++i) {
        if (!settings.adjustments[i].type.isEmpty()) {
            byType[settings.adjustments[i].type].append(i);
        }
    }
    // Each assignment is compared only with earlier ones of its type, so a pair is looked at once.
    // With "+" at 0 and 2 and a plain one at 1, only the pair (0, 2) is compared.
    for (qsizetype b = 0; b < settings.adjustments.size(); ++b) {
        const TeamPointAdjustment& later = settings.adjustments[b];
        if (later.type.isEmpty()) {
            continue;
        }
        for (const qsizetype a : byType.value(later.type)) {
            // The list is ascending, so every following index is the assignment itself or a later
            // one.
            if (a >= b) {
                break;
            }
            require(!assignmentsConflict(settings.adjustments[a], later), "Conflicting team point assignments.");
        }
    }
}

// Relies on validateMatch having matched the number of boards to boardCount, and on
// validateTeamCompetition having matched the colour sequence to it; otherwise the lookup by index
// could run past the sequence.
void validateBoards(const TeamSettings& settings, const TeamMatch& match)
{
    for (qsizetype j = 0; j < match.boards.size(); ++j) {
        const MatchBoard& board = match.boards[j];
        require(board.board == j + 1, "Board numbers must be sequential.");
        // The sequence is written from the home side: with "WBWB" the home team has White on
        // boards 1 and 3.
        require(board.homeWhite == (settings.colorSequence.at(j) == QLatin1Char('W')),
                "Board colours disagree with the declared sequence.");
        // A forfeit win needs a present winner. The losing slot may be empty, and so may both
        // slots of a double forfeit.
        require(!(board.result == GameResult::whiteForfeit && whitePlayer(board) == 0)
                    && !(board.result == GameResult::blackForfeit && blackPlayer(board) == 0),
                "A missing player cannot win by forfeit.");
        // The results are listed without a default so that a compiler can warn when a new result
        // is added and not placed in a group.
        switch (board.result) {
        case GameResult::bye:
        case GameResult::fullBye:
        case GameResult::halfBye:
        case GameResult::zeroBye:
            require(false, "Individual byes cannot be used as team board results.");
            break;
        case GameResult::white:
        case GameResult::draw:
        case GameResult::black:
        case GameResult::whiteHalf:
        case GameResult::blackHalf:
        case GameResult::doubleLoss:
            // These results come from a game at the board, so neither slot may be 0.
            require(boardHasHomePlayer(board) && boardHasAwayPlayer(board),
                    "Played results require both board players.");
            break;
        // Empty slots are fine here: a pending board may still be filled, and a forfeit may be due
        // to an absent player.
        case GameResult::pending:
        case GameResult::whiteForfeit:
        case GameResult::blackForfeit:
        case GameResult::doubleForfeit:
            break;
        }
    }
}

// Checks one pairing or bye and records its teams in seen, which is shared by all matches of the
// round. allocatedByes is counted up here and judged by the caller once the round has been read.
void validateMatch(const TeamSettings& settings,
                   const TeamMatch& match,
                   const QSet<qint64>& registered,
                   QSet<qint64>& seen,
                   int& allocatedByes)
{
    require(registered.contains(match.home) && !seen.contains(match.home), "Unknown or duplicate team in a round.");
    seen.insert(match.home);
    // An opponent number of 0 marks a bye. It must name its kind and carry neither boards nor a
    // forfeit.
    if (match.away == 0) {
        static const QSet<QString> byeTypes = {
            QStringLiteral("U"), QStringLiteral("H"), QStringLiteral("Z"), QStringLiteral("F")};
        require(match.byeType && byeTypes.contains(*match.byeType) && match.boards.isEmpty() && !match.forfeited,
                "Invalid team bye.");
        // Only this kind is limited per round; the other three may occur any number of times.
        if (*match.byeType == QLatin1String("U")) {
            ++allocatedByes;
        }
        return;
    }
    // The home team is already in seen, so this also refuses a team paired with itself.
    require(registered.contains(match.away) && !seen.contains(match.away) && !match.byeType,
            "Unknown or duplicate opposing team.");
    seen.insert(match.away);
    if (match.forfeited) {
        const QString& side = *match.forfeited;
        require(side == QLatin1String("home") || side == QLatin1String("away") || side == QLatin1String("both"),
                "Invalid team forfeit.");
    }
    // Must come before validateBoards, which uses the board index to read the colour sequence.
    require(match.boards.size() == settings.boardCount, "Every match must contain the configured number of boards.");
    QList<qint64> homeSlots;
    QList<qint64> awaySlots;
    for (const MatchBoard& board : match.boards) {
        homeSlots.append(board.homePlayer);
        awaySlots.append(board.awayPlayer);
    }
    // Both numbers were found among the registered teams above, so the lookup has a team to find.
    validateTeamLineup(settings, findTeamByNumber(settings, match.home), homeSlots);
    validateTeamLineup(settings, findTeamByNumber(settings, match.away), awaySlots);
    const bool allResults = std::all_of(match.boards.cbegin(), match.boards.cend(), [](const MatchBoard& board) {
        return board.result != GameResult::pending;
    });
    // A side without players is tolerated while results are outstanding, because the lineup may
    // still be entered. It is also tolerated in a forfeited match, which is the required way to
    // record such a side.
    if (!match.forfeited && allResults) {
        const bool anyHome = std::any_of(match.boards.cbegin(), match.boards.cend(), boardHasHomePlayer);
        const bool anyAway = std::any_of(match.boards.cbegin(), match.boards.cend(), boardHasAwayPlayer);
        require(anyHome && anyAway, "A team with no present players must be recorded as a whole-match forfeit.");
    }
    // Runs for forfeited matches as well, so their stored boards must be consistent even though
    // the forfeit overrides them.
    validateBoards(settings, match);
}

void validateRounds(const Tournament& tournament, const TeamSettings& settings, const QSet<qint64>& registered)
{
    require(settings.rounds.size() <= tournament.plannedRounds, "Too many team rounds.");
    for (qsizetype i = 0; i < settings.rounds.size(); ++i) {
        const TeamRound& round = settings.rounds[i];
        require(round.number == i + 1, "Team rounds must be sequential.");
        // Only the last round may be a draft or have open results. An earlier one must be
        // finished, since later pairings build on it.
        if (i + 1 < settings.rounds.size()) {
            require(!isTeamRoundIncomplete(round),
                    "Publish and complete previous team rounds before pairing later rounds.");
        }
        // The list is optional; when it is present, even an empty one is accepted.
        if (round.acceleratedTeams) {
            QSet<qint64> listed;
            for (const qint64 team : *round.acceleratedTeams) {
                require(!listed.contains(team) && registered.contains(team), "Invalid accelerated team history.");
                listed.insert(team);
            }
        }
        QSet<qint64> seen;
        int allocatedByes = 0;
        for (const TeamMatch& match : round.matches) {
            validateMatch(settings, match, registered, seen, allocatedByes);
        }
        require(allocatedByes <= 1, "Only one team can receive the pairing-allocated bye per round.");
        // validateMatch lets in only registered teams and each only once, so the sets can differ
        // only when a team is missing.
        require(seen == registered, "Every registered team must appear once per round.");
    }
}

} // namespace

bool isTeamRoundIncomplete(const TeamRound& round)
{
    // A published round without matches counts as complete, because all_of is true for an empty
    // range.
    return !round.published || !std::all_of(round.matches.cbegin(), round.matches.cend(), isDecidedMatch);
}

void validateTeamLineup(const TeamSettings& settings, const Team& team, const QList<qint64>& lineup)
{
    require(lineup.size() == settings.boardCount, "Choose one player or an empty slot for every board.");
    // Collects the roster position of each chosen player; the board order rule is then tested on
    // positions, not on player numbers.
    QSet<qint64> used;
    QList<qsizetype> positions;
    for (const qint64 player : lineup) {
        // Empty slots may repeat and leave no position, so a gap does not disturb the order of the
        // players around it.
        if (!isOccupiedSlot(player)) {
            continue;
        }
        const qsizetype position = team.roster.indexOf(player);
        require(!used.contains(player) && position >= 0, "Lineups must contain distinct registered team members.");
        used.insert(player);
        positions.append(position);
    }
    if (settings.fixedBoardOrder) {
        // Searches for a neighbour pair that does not increase. With roster 12, 13, 14, 15 the
        // lineup 14, 12, 0, 15 gives positions 2, 0, 3 and fails at 2, 0; the lineup 12, 0, 14, 15
        // gives 0, 2, 3 and passes.
        require(std::adjacent_find(positions.cbegin(), positions.cend(), std::greater_equal<>()) == positions.cend(),
                "The lineup must preserve registered board order.");
    }
}

void validateTeamCompetition(const Tournament& tournament)
{
    require(tournament.teamEvent.has_value(), "Missing team competition data.");
    const TeamSettings& settings = *tournament.teamEvent;
    require(tournament.system == QLatin1String("teamSwiss"), "Team competitions require the team Swiss system.");
    // The home team must have White on board 1. \z matches only at the very end, whereas $ would
    // also accept a trailing line break.
    static const QRegularExpression sequencePattern(QStringLiteral("^W[WB]*\\z"));
    // Comes before the range check on the board count. A count of 0 is already refused here, since
    // the pattern needs at least one letter.
    require(settings.colorSequence.size() == settings.boardCount
                && sequencePattern.match(settings.colorSequence).hasMatch(),
            "Invalid board colour sequence.");
    require(settings.boardCount >= 1 && settings.boardCount <= 100, "Choose between 1 and 100 boards.");
    require(settings.primaryScore == QLatin1String("MP") || settings.primaryScore == QLatin1String("GP"),
            "Invalid team primary score.");
    require(settings.colorPreference == QLatin1String("A") || settings.colorPreference == QLatin1String("B")
                || settings.colorPreference == QLatin1String("none"),
            "Invalid team colour preference.");
    // Any name other than "none" and "baku" fails here too, with the same sentence.
    if (tournament.acceleration != QLatin1String("none")) {
        require(tournament.acceleration == QLatin1String("baku") && settings.primaryScore == QLatin1String("MP"),
                "Baku team acceleration requires match points as the primary score.");
    }
    // The strict order win > draw > loss together with loss >= 0 rules out negative values for all
    // three, which the next check takes for granted.
    require(isFinite(settings.matchWin) && isFinite(settings.matchDraw) && isFinite(settings.matchLoss)
                && settings.matchWin > settings.matchDraw && settings.matchDraw > settings.matchLoss
                && settings.matchLoss >= 0,
            "Invalid match scoring.");
    require(isReportablePointValue(settings.matchWin) && isReportablePointValue(settings.matchDraw)
                && isReportablePointValue(settings.matchLoss),
            "Enter match points in steps of 0.1, at most 99.9.");
    // Computed from whole tenths so that the limit is not a hair too low: 3 boards at 0.7 give 21
    // / 10 = 2.1, while 3 * 0.7 in doubles falls just short and would refuse a bye of 2.1.
    const double maximumGamePoints =
        static_cast<double>(settings.boardCount) * static_cast<double>(pointsToTenths(tournament.scoring.win)) / 10.0;
    require(isFinite(settings.byeMatchPoints) && settings.byeMatchPoints >= 0 && isFinite(settings.byeGamePoints)
                && settings.byeGamePoints >= 0 && settings.byeGamePoints <= maximumGamePoints,
            "Invalid team bye points.");
    // Match points for a bye have no other upper limit. Game points are capped here as well when
    // the boards allow more, as 100 boards at 1 point do.
    require(isReportablePointValue(settings.byeMatchPoints) && isReportablePointValue(settings.byeGamePoints),
            "Enter bye points in steps of 0.1, at most 99.9.");
    require(settings.teams.size() <= 999, "TRF26 supports at most 999 teams.");
    require(!settings.tieBreaks.isEmpty()
                && std::all_of(settings.tieBreaks.cbegin(), settings.tieBreaks.cend(), isValidTeamTieBreakOption),
            "Unsupported team tie-break.");
    // The options are known to be valid at this point, so parsing is expected to succeed. An
    // option with its own factor, such as SSSC/K4, needs no default.
    for (const QString& option : settings.tieBreaks) {
        const TeamTieBreakSpec spec = parseTeamTieBreakOption(option);
        if (spec.code() == QLatin1String("SSSC") && !spec.ssscFactor()) {
            require(hasPositiveDefaultSsscFactor(tournament, settings),
                    "SSSC needs a positive /K factor for this tournament.");
        }
    }
    // Filled by validateTeams and read by everything after it; moving a later step up would make
    // every team look unknown.
    QSet<qint64> registered;
    validateTeams(tournament, settings, registered);
    validateAdjustments(tournament, settings, registered);
    require(!settings.bakuBoundary || registered.contains(*settings.bakuBoundary), "Unknown Baku boundary team.");
    validateRounds(tournament, settings, registered);
}

void rebuildIndividualRounds(Tournament& tournament)
{
    if (!tournament.teamEvent) {
        return;
    }
    // The old rounds are dropped entirely, so repeated calls give the same result and no manual
    // edit of a player round survives.
    tournament.rounds.clear();
    for (const TeamRound& teamRound : tournament.teamEvent->rounds) {
        Round round;
        round.number = teamRound.number;
        round.published = teamRound.published;
        round.manual = false;
        round.correctionRevision = teamRound.correctionRevision;
        QSet<qint64> seen;
        // Numbers the games by their place in the round, so the boards of the second match
        // continue after those of the first. It refers to the current round and must be used
        // before that round is copied into the tournament.
        auto append = [&round](qint64 white, qint64 black, GameResult result, bool rated) {
            Game game;
            game.board = round.games.size() + 1;
            game.white = white;
            game.black = black;
            game.result = result;
            game.rated = rated;
            round.games.append(game);
        };
        for (const TeamMatch& match : teamRound.matches) {
            // No games come from a bye. The team's players stay out of seen and receive their
            // entries in the last loop.
            if (match.away == 0) {
                continue;
            }
            for (const MatchBoard& board : match.boards) {
                const GameResult result = effectiveBoardResult(match, board);
                const qint64 white = whitePlayer(board);
                const qint64 black = blackPlayer(board);
                // A forfeited board with both players present stays a game between them and keeps
                // its rated flag.
                if (white != 0 && black != 0) {
                    append(white, black, result, board.rated);
                    seen.insert(white);
                    seen.insert(black);
                } else if (white != 0 || black != 0) {
                    const bool presentIsWhite = white != 0;
                    const qint64 present = presentIsWhite ? white : black;
                    // Judged under the standard scoring, whatever the event's own: a won or drawn board
                    // whose opponent is missing counts as a full-point entry, anything else as none.
                    const bool scores = pointsForResult(result, presentIsWhite) > 0;
                    // The present player gets an unrated entry without an opponent. If Black is
                    // missing and White won by forfeit, White receives a full-point bye.
                    append(present, 0, scores ? GameResult::fullBye : GameResult::zeroBye, false);
                    seen.insert(present);
                }
            }
        }
        // Covers reserves, players of teams with a bye and players on no team. These entries
        // follow the boards, in the order of the player list.
        for (const TournamentPlayer& player : tournament.players) {
            if (!seen.contains(player.number)) {
                append(player.number, 0, GameResult::zeroBye, false);
            }
        }
        tournament.rounds.append(round);
    }
}

} // namespace bv::core
