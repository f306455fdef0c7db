/*
 * Rebuilds the played rounds of a team tournament from the lines of a TRF file. A History object
 * first collects the records into maps keyed by player or round, then checks that the teams and
 * rounds they name exist, and only then joins them into matches, boards and byes. Round cells,
 * lineups and forfeits describe the same match from different sides, so buildRound compares them
 * and refuses contradictions with a FormatError. The steps share the maps, the history length and
 * the tournament's settings, and must run in the order reconstructTeamHistory gives. Acceleration
 * comes last because it reads and marks the rounds already built.
 */
#include "files/trf/team_history.h"

#include "core/baku_acceleration.h"
#include "core/errors.h"
#include "core/team_settings.h"
#include "core/tournament.h"
#include "files/trf/team_trf_reader.h"
#include "files/trf/trf_import_tables.h"
#include "files/trf/trf_reader.h"
#include "files/trf/white_space.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace bv::files {
namespace {

using core::GameResult;
using core::MatchBoard;
using core::Team;
using core::TeamMatch;
using core::TeamRound;
using core::TeamSettings;
using core::Tournament;

[[noreturn]] void fail(const char* message)
{
    throw core::FormatError(QString::fromUtf8(message));
}

const char* const UnknownTeam = "Unknown team or invalid round in team history.";
// A line with this text, apart from surrounding white space, stops readLineups from judging the
// board order by the lineups themselves.
const QLatin1StringView FixedBoardOrder("### Brevanto team board order: fixed");

using Cell = TrfRoundCell;

// One 300 record. Index i of players is board i + 1, and the number 0 there stands for an empty
// seat.
struct Lineup
{
    qint64 opposing = 0;
    QList<qint64> players;
    // The order of the record in the file, which keeps the matches of a round in their order.
    qsizetype order = 0;
};

// Tells which team of a 330 record lost by forfeit. Here home and away mean the first and second
// team written in the record, not the sides of the match; buildRound translates them once it knows
// who was at home.
enum class ForfeitKind
{
    home,
    away,
    both,
};

struct Forfeit
{
    qint64 first = 0;
    qint64 second = 0;
    ForfeitKind kind = ForfeitKind::both;

    bool names(qint64 team) const { return first == team || second == team; }
    // Needs names(team) to hold; for a team outside the record it would return the first one.
    qint64 other(qint64 team) const { return first == team ? second : first; }
    // The team that did not come: the first for "-+", the second for "+-", both for "--".
    bool forfeitedBy(qint64 team) const
    {
        return kind == ForfeitKind::both || (kind == ForfeitKind::home && team == first)
               || (kind == ForfeitKind::away && team == second);
    }
};

bool isCode(const TrfLine& line, const char* code)
{
    return readTrfField(line, 1, 3) == QLatin1StringView(code);
}

// Half of a non-negative count, rounded up: 9 gives 5, and 5 gives 3. readAcceleration applies it
// twice to find its two phases.
qint64 ceilHalf(qint64 n)
{
    return (n + 1) / 2;
}

class History
{
public:
    // The tournament must already hold a team event with its teams and rosters. The object keeps
    // references, so tournament and lines must outlive it, and the readers write some settings
    // straight into the tournament.
    History(Tournament& tournament, const QList<TrfLine>& lines)
        : m_t(tournament)
        , m_settings(*tournament.teamEvent)
        , m_lines(lines)
    {
        for (const Team& team : m_settings.teams) {
            // The size before the insertion is the position of this team in the list, which holds
            // as long as team numbers are distinct.
            m_teamIndex.insert(team.number, m_teamIndex.size());
            for (const qint64 player : team.roster) {
                m_teamOfPlayer.insert(player, team.number);
            }
        }
    }

    void growPlannedRounds();
    void read();
    void check();
    void build();
    void storeLaterByes();
    void readAcceleration();

private:
    bool isTeam(qint64 number) const { return m_teamIndex.contains(number); }
    // An unknown number would silently yield index 0, the first team, so callers must have made
    // sure of isTeam beforehand.
    const Team& team(qint64 number) const { return m_settings.teams[m_teamIndex.value(number)]; }
    const Cell& cellOf(qint64 player, qint64 round) const;
    std::optional<qint64> requestedBye(qint64 team, qint64 round, QString* type = nullptr) const;
    const Forfeit* forfeitOf(qint64 team, qint64 round) const;
    const Lineup* lineupOf(qint64 team, qint64 round) const;
    QList<qint64> deriveLineup(qint64 team, qint64 round, const Forfeit* forfeit) const;
    void buildRound(qint64 round);
    qint64 historyLength() const;

    void readPlayers();
    void readAllocatedByes();
    void readRequestedByes();
    void readLineups();
    void readForfeits();

    Tournament& m_t;
    TeamSettings& m_settings;
    const QList<TrfLine>& m_lines;
    QHash<qint64, qsizetype> m_teamIndex;
    QHash<qint64, qint64> m_teamOfPlayer;

    // Player number to round cells, with round r at index r - 1.
    QHash<qint64, std::vector<Cell>> m_cells;
    std::map<qint64, qint64> m_allocatedByes;
    std::map<qint64, std::map<qint64, QString>> m_requestedByes;
    std::map<qint64, QHash<qint64, Lineup>> m_lineups;
    std::map<qint64, QList<Forfeit>> m_forfeits;
    // The last round that a player cell, allocated bye, lineup or forfeit reaches. Requested byes
    // do not extend it, since they may concern rounds still to be played.
    qint64 m_length = 0;
};

// Gives the shared "no game" cell for an empty seat, an unknown player or a round past the end of
// the player's line, so callers need no special case. Rounds count from 1; a round of 0 would
// index before the first cell.
const Cell& History::cellOf(qint64 player, qint64 round) const
{
    // No game: opponent 0, colour "-", result "Z".
    static const Cell none{QStringLiteral("-"), 0, QStringLiteral("Z")};
    if (player == 0) {
        return none;
    }
    const auto it = m_cells.constFind(player);
    if (it == m_cells.cend() || static_cast<qint64>(it->size()) < round) {
        return none;
    }
    return (*it)[static_cast<std::size_t>(round - 1)];
}

// Reports whether the team asked for a bye in this round. The type is written only when one is
// found, so a caller can preset a default, as buildRound does with "Z".
std::optional<qint64> History::requestedBye(qint64 team, qint64 round, QString* type) const
{
    const auto byRound = m_requestedByes.find(round);
    if (byRound == m_requestedByes.end()) {
        return std::nullopt;
    }
    const auto it = byRound->second.find(team);
    if (it == byRound->second.end()) {
        return std::nullopt;
    }
    if (type) {
        *type = it->second;
    }
    return round;
}

// Returns the first forfeit record of the round that names the team, on either side, or null. The
// pointer leads into m_forfeits and holds only while that map is unchanged.
const Forfeit* History::forfeitOf(qint64 team, qint64 round) const
{
    const auto it = m_forfeits.find(round);
    if (it == m_forfeits.end()) {
        return nullptr;
    }
    for (const Forfeit& forfeit : it->second) {
        if (forfeit.names(team)) {
            return &forfeit;
        }
    }
    return nullptr;
}

const Lineup* History::lineupOf(qint64 team, qint64 round) const
{
    const auto it = m_lineups.find(round);
    if (it == m_lineups.end()) {
        return nullptr;
    }
    const auto lineup = it->second.constFind(team);
    return lineup == it->second.cend() ? nullptr : &*lineup;
}

// Only what the records name can lengthen the history; these first readings ignore what does not
// parse, which the reading proper refuses in its own order.
void History::growPlannedRounds()
{
    qint64 planned = m_t.plannedRounds;
    // A number that does not parse counts as 0, which can never raise the maximum.
    const auto integer = [](const TrfLine& line, qsizetype first, qsizetype width) -> qint64 {
        try {
            return readTrfInt(line, first, width);
        } catch (const core::FormatError&) {
            return 0;
        }
    };
    for (const TrfLine& line : m_lines) {
        if (line.startsWith(QLatin1StringView("001 "))) {
            qint64 cells = 0;
            // A cell counts as soon as the line reaches its first column: 111 characters reach
            // columns 92 and 102 but not 112, so they give two cells.
            for (qint64 r = 1; 92 + 10 * (r - 1) <= line.length(); ++r) {
                cells = r;
            }
            planned = std::max(planned, cells);
        } else if (isCode(line, "320")) {
            for (qint64 r = 1; 15 + 4 * (r - 1) <= line.length(); ++r) {
                // Zero means no allocated bye, so trailing zeros do not lengthen the history.
                if (integer(line, 15 + 4 * (r - 1), 3) != 0) {
                    planned = std::max(planned, r);
                }
            }
        } else if (isCode(line, "300") || isCode(line, "330")) {
            // The round stands at column 5 in a 300 record but at column 8 in a 330 record, where
            // the forfeit code comes first.
            planned = std::max(planned, isCode(line, "300") ? integer(line, 5, 3) : integer(line, 8, 3));
        } else if (isCode(line, "240")) {
            planned = std::max(planned, integer(line, 7, 3));
        }
    }
    // The document allows 99 rounds; the validation refuses a longer history with its own sentence.
    m_t.plannedRounds = std::min<qint64>(planned, 99);
}

void History::readPlayers()
{
    for (const TrfLine& line : m_lines) {
        // Each cell is ten columns wide: opponent at offset 0, colour at 5, result at 7. For round
        // 2 these are columns 102, 107 and 109.
        if (!line.startsWith(QLatin1StringView("001 "))) {
            continue;
        }
        const qint64 number = readTrfInt(line, 5, 4);
        std::vector<Cell> cells;
        for (qint64 r = 1; 92 + 10 * (r - 1) <= line.length(); ++r) {
            const qsizetype column = 92 + 10 * (r - 1);
            Cell cell;
            cell.opponent = readTrfInt(line, column, 4);
            cell.colour = readTrfField(line, column + 5, 1).toLower();
            cell.result = readTrfField(line, column + 7, 1).toUpper();
            // An empty colour is let through here; buildRound accepts it only for an empty seat or
            // within a forfeited match.
            if (!cell.colour.isEmpty() && cell.colour != u"w" && cell.colour != u"b" && cell.colour != u"-") {
                fail("Invalid team player colour.");
            }
            cells.push_back(cell);
        }
        // The longest player line counts, even if its last cells hold no game.
        m_length = std::max(m_length, static_cast<qint64>(cells.size()));
        m_cells.insert(number, std::move(cells));
    }
}

void History::readAllocatedByes()
{
    for (const TrfLine& line : m_lines) {
        if (!isCode(line, "320")) {
            continue;
        }
        m_settings.byeMatchPoints = readTeamTrfDecimal(line, 5, 4);
        m_settings.byeGamePoints = readTeamTrfDecimal(line, 10, 4);
        for (qint64 r = 1; 15 + 4 * (r - 1) <= line.length(); ++r) {
            const qint64 team = readTrfInt(line, 15 + 4 * (r - 1), 3);
            if (team != 0) {
                // One team per round: if several 320 records name a team for the same round, the
                // last one stays.
                m_allocatedByes[r] = team;
                m_length = std::max(m_length, r);
            }
        }
    }
}

void History::readRequestedByes()
{
    for (const TrfLine& line : m_lines) {
        if (!isCode(line, "240")) {
            continue;
        }
        const QString type = readTrfField(line, 5, 1).toUpper();
        const qint64 round = readTrfInt(line, 7, 3);
        // The round is compared with the planned rounds, so growPlannedRounds must have run before
        // this when their number was only guessed.
        if ((type != u"F" && type != u"H" && type != u"Z") || round < 1 || round > m_t.plannedRounds) {
            fail("Invalid requested team bye.");
        }
        for (qsizetype column = 11; column <= line.length(); column += 5) {
            const qint64 team = readTrfInt(line, column, 4);
            if (team == 0) {
                continue;
            }
            auto& byes = m_requestedByes[round];
            const auto present = byes.find(team);
            // Naming a team twice with the same bye type is harmless; two different types for one
            // round are refused.
            if (present != byes.end() && present->second != type) {
                fail("Conflicting team byes.");
            }
            byes[team] = type;
        }
    }
}

void History::readLineups()
{
    const bool fixedDeclared = std::any_of(m_lines.cbegin(), m_lines.cend(), [](const TrfLine& line) {
        return trimWhiteSpace(line.text()) == FixedBoardOrder;
    });
    qsizetype order = 0;
    for (const TrfLine& line : m_lines) {
        if (!isCode(line, "300")) {
            continue;
        }
        const qint64 round = readTrfInt(line, 5, 3);
        const qint64 team = readTrfInt(line, 9, 3);
        Lineup lineup;
        lineup.opposing = readTrfInt(line, 13, 3);
        // Counts across the whole file, not per round. That is enough, because buildRound only
        // compares the numbers within a round.
        lineup.order = order++;
        for (qsizetype column = 17; column <= line.length(); column += 5) {
            lineup.players.append(readTrfInt(line, column, 4));
        }
        QHash<qint64, Lineup>& ofRound = m_lineups[round];
        // Empty seats must be written as 0, so a record with fewer entries than boards is refused
        // rather than filled up.
        if (lineup.players.size() != m_settings.boardCount || ofRound.contains(team)) {
            fail("Invalid or duplicate team lineup.");
        }
        // Has to come before the roster lookup below, since team() would answer with the first
        // team for an unknown number.
        if (!isTeam(team)) {
            fail(UnknownTeam);
        }
        // Without the declaration, fixed order survives only while the seated players follow the
        // roster. With the roster 11, 12, 13, 14, the lineup 11, 0, 13, 14 has positions 0, 2, 3
        // and passes; 11, 13, 12, 14 has 0, 2, 1 and clears the flag. Once cleared, it is not
        // tested again.
        if (!fixedDeclared && m_settings.fixedBoardOrder) {
            qsizetype last = -1;
            for (const qint64 player : lineup.players) {
                if (player == 0) {
                    continue;
                }
                const qsizetype position = this->team(team).roster.indexOf(player);
                if (position <= last) {
                    m_settings.fixedBoardOrder = false;
                    break;
                }
                last = position;
            }
        }
        m_length = std::max(m_length, round);
        ofRound.insert(team, lineup);
    }
}

void History::readForfeits()
{
    for (const TrfLine& line : m_lines) {
        if (!isCode(line, "330")) {
            continue;
        }
        const QString code = readTrfField(line, 5, 2);
        const qint64 round = readTrfInt(line, 8, 3);
        Forfeit forfeit;
        forfeit.first = readTrfInt(line, 12, 3);
        forfeit.second = readTrfInt(line, 16, 3);
        if (code == u"--") {
            forfeit.kind = ForfeitKind::both;
        } else if (code == u"+-") {
            // "+-" means that the first team came and the second did not, so the second is the one
            // that forfeited.
            forfeit.kind = ForfeitKind::away;
        } else if (code == u"-+") {
            forfeit.kind = ForfeitKind::home;
        } else {
            fail("Invalid forfeited match.");
        }
        m_length = std::max(m_length, round);
        m_forfeits[round].append(forfeit);
    }
}

void History::read()
{
    readPlayers();
    readAllocatedByes();
    readRequestedByes();
    readLineups();
    readForfeits();
}

// Runs after all records are read and before build, which looks up teams without testing most
// numbers again. The unknown-team refusals come before the one about length.
void History::check()
{
    const qint64 planned = m_t.plannedRounds;
    for (const auto& [round, team] : m_allocatedByes) {
        if (!isTeam(team)) {
            fail(UnknownTeam);
        }
    }
    for (const auto& [round, byes] : m_requestedByes) {
        for (const auto& [team, type] : byes) {
            if (!isTeam(team)) {
                fail(UnknownTeam);
            }
        }
    }
    for (const auto& [round, lineups] : m_lineups) {
        for (auto it = lineups.cbegin(); it != lineups.cend(); ++it) {
            if (round < 1 || round > planned || !isTeam(it.key()) || !isTeam(it->opposing)) {
                fail(UnknownTeam);
            }
        }
    }
    for (const auto& [round, forfeits] : m_forfeits) {
        for (const Forfeit& forfeit : forfeits) {
            if (round < 1 || round > planned || !isTeam(forfeit.first) || !isTeam(forfeit.second)) {
                fail(UnknownTeam);
            }
        }
    }
    // Catches player lines and allocated byes that run past the planned rounds, for which the
    // loops above test no round.
    if (m_length > planned) {
        fail("Team history exceeds planned rounds.");
    }
}

// Works out who sat at the boards when the team has no lineup record, taking the players in roster
// order. This works only if exactly as many players as boards show a game.
QList<qint64> History::deriveLineup(qint64 teamNumber, qint64 round, const Forfeit* forfeit) const
{
    const Team& t = team(teamNumber);
    if (forfeit && forfeit->forfeitedBy(teamNumber)) {
        // A team that forfeited and whose whole roster shows neither an opponent nor a played
        // result gets empty seats on all boards.
        const bool nobodyCame = std::all_of(t.roster.cbegin(), t.roster.cend(), [&](qint64 player) {
            const Cell& cell = cellOf(player, round);
            return cell.opponent == 0 && (cell.result == u"Z" || cell.result == u"-" || cell.result.isEmpty());
        });
        if (nobodyCame) {
            return QList<qint64>(m_settings.boardCount, 0);
        }
    }
    QList<qint64> lineup;
    for (const qint64 player : t.roster) {
        const Cell& cell = cellOf(player, round);
        // A forfeit win or loss without an opponent still means that the player was named for a
        // board.
        if (cell.opponent != 0 || cell.result == u"+" || cell.result == u"-") {
            lineup.append(player);
        }
    }
    // With four boards and three players found, nothing tells which board was empty, so the lineup
    // cannot be guessed.
    if (lineup.size() != m_settings.boardCount) {
        fail("Board holes and unresolved matches require explicit TRF26 lineup records.");
    }
    return lineup;
}

// Turns the result letters of one board into a game result. An empty seat is told by the flags,
// not by its letter, and the side that is present then decides alone.
GameResult decodeTeamBoardResult(const QString& white, const QString& black, bool whiteEmpty, bool blackEmpty)
{
    if (whiteEmpty && blackEmpty) {
        return GameResult::doubleForfeit;
    }
    if (whiteEmpty || blackEmpty) {
        const QString& present = whiteEmpty ? black : white;
        if (present == u"+") {
            return whiteEmpty ? GameResult::blackForfeit : GameResult::whiteForfeit;
        }
        if (present.isEmpty()) {
            return GameResult::pending;
        }
        // A named player who lost by forfeit against an empty seat: nobody played, both sides lose.
        // The writer writes this board so; without it the file would not read back.
        if (present == u"-") {
            return GameResult::doubleForfeit;
        }
        fail("An empty board must lose by forfeit.");
    }
    // The two letters must form a valid pair, such as a win and a loss. They are reduced to their
    // rated form first; buildRound records separately whether the game was unrated.
    const std::optional<GameResult> result = gameResultFromTrfLetters(ratedTrfLetter(white), ratedTrfLetter(black));
    if (!result) {
        fail("Non-reciprocal team board results.");
    }
    return *result;
}

// Builds one round by walking the teams in list order. A team without an opponent gets a bye
// entry; otherwise the match is built from both sides and both teams are marked as placed, so it
// is not built again from the other side.
void History::buildRound(qint64 round)
{
    const qint64 boards = m_settings.boardCount;
    const QString& sequence = m_settings.colorSequence;
    TeamRound built = core::createTeamRound(round, {}, true);
    // Matches with lineup records keep the order of their records; the others follow.
    QList<std::pair<qsizetype, TeamMatch>> matches;
    QSet<qint64> placed;
    const auto allocated = m_allocatedByes.find(round);
    const qint64 allocatedTeam = allocated == m_allocatedByes.end() ? 0 : allocated->second;

    for (const Team& s : m_settings.teams) {
        const qint64 self = s.number;
        if (placed.contains(self)) {
            continue;
        }
        const Lineup* own = lineupOf(self, round);
        const Forfeit* forfeit = forfeitOf(self, round);

        QSet<qint64> faced;
        bool unknownOpponent = false;
        for (const qint64 player : s.roster) {
            const Cell& cell = cellOf(player, round);
            if (cell.opponent == 0) {
                continue;
            }
            const auto opposing = m_teamOfPlayer.constFind(cell.opponent);
            if (opposing == m_teamOfPlayer.cend()) {
                unknownOpponent = true;
            } else {
                faced.insert(*opposing);
            }
        }
        // All games of a team in one round must be against the same team. A player number that
        // belongs to no roster is refused as well.
        if (unknownOpponent || faced.size() > 1) {
            fail("Team members face inconsistent opposing teams.");
        }

        // The opponent comes from the lineup record if there is one, then from the forfeit record,
        // then from the cells. The order matters because a forfeited match may leave no opponents
        // in the cells.
        qint64 away = 0;
        if (own) {
            away = own->opposing;
        } else if (forfeit) {
            away = forfeit->other(self);
        } else if (!faced.isEmpty()) {
            away = *faced.cbegin();
        }

        if (away == 0) {
            // "Z" remains when the team has neither an allocated nor a requested bye. An allocated
            // bye goes before a requested one.
            QString type = QStringLiteral("Z");
            if (allocatedTeam == self) {
                type = QStringLiteral("U");
            } else {
                requestedBye(self, round, &type);
            }
            // The largest order number puts byes behind the matches that have lineup records.
            matches.append({std::numeric_limits<qsizetype>::max(), TeamMatch(self, 0, {}, type)});
            placed.insert(self);
            continue;
        }
        // An opponent already placed has been paired with another team or given a bye, so using it
        // again would put it into the round twice.
        if (!isTeam(away) || away == self || placed.contains(away) || allocatedTeam == self
            || requestedBye(self, round)) {
            fail("Conflicting team match or bye.");
        }
        const Lineup* theirs = lineupOf(away, round);
        // A lineup on the other side must name this team in return; if it is absent, the lineup is
        // derived from the cells.
        if (theirs && theirs->opposing != self) {
            fail("Non-reciprocal team lineup.");
        }
        const QList<qint64> selfLineup = own ? own->players : deriveLineup(self, round, forfeit);
        const QList<qint64> awayLineup = theirs ? theirs->players : deriveLineup(away, round, forfeit);

        // Finds the home side from the first board with a known colour, trying this team's player
        // before the opponent's. "W" in the sequence means that the home player has White there.
        // If board 1 is "W" and this team's player had Black, this team is the guest. Boards where
        // neither player has a colour are passed over.
        std::optional<bool> selfHome;
        for (qint64 i = 0; i < boards && !selfHome; ++i) {
            const bool homeWhite = sequence.at(i) == u'W';
            const QString& ownColour = cellOf(selfLineup[i], round).colour;
            if (ownColour == u"w" || ownColour == u"b") {
                selfHome = (ownColour == u"w") == homeWhite;
                break;
            }
            const QString& theirColour = cellOf(awayLineup[i], round).colour;
            if (theirColour == u"w" || theirColour == u"b") {
                selfHome = (theirColour != u"w") == homeWhite;
            }
        }
        // Only a forfeited match may lack all colours; the team written first in its record then
        // counts as home.
        if (!selfHome) {
            if (!forfeit) {
                fail("The first-board team colour is missing.");
            }
            selfHome = forfeit->first == self;
        }
        const qint64 home = *selfHome ? self : away;
        const qint64 guest = *selfHome ? away : self;
        const QList<qint64>& homeLineup = *selfHome ? selfLineup : awayLineup;
        const QList<qint64>& guestLineup = *selfHome ? awayLineup : selfLineup;

        TeamMatch match(home, guest);
        for (qint64 i = 0; i < boards; ++i) {
            const bool homeWhite = sequence.at(i) == u'W';
            const qint64 white = homeWhite ? homeLineup[i] : guestLineup[i];
            const qint64 black = homeWhite ? guestLineup[i] : homeLineup[i];
            const Cell& cw = cellOf(white, round);
            const Cell& cb = cellOf(black, round);
            // An empty seat passes by itself, and a player facing one must show opponent 0. In a
            // forfeited match 0 is also accepted against a named player, because no game took
            // place.
            const auto reciprocal = [&](qint64 player, const Cell& cell, qint64 other) {
                return player == 0 || cell.opponent == other || (forfeit && cell.opponent == 0);
            };
            if (!reciprocal(white, cw, black) || !reciprocal(black, cb, white)) {
                fail("Team board opponent records are not reciprocal.");
            }
            // Colours are compared with the side just settled, so a later board that contradicts
            // the first one is caught here. A forfeited match may leave them blank or "-".
            const auto coloured = [&](qint64 player, const Cell& cell, const char* colour) {
                return player == 0 || cell.colour == QLatin1StringView(colour)
                       || (forfeit && (cell.colour == u"-" || cell.colour.isEmpty()));
            };
            if (!coloured(white, cw, "w") || !coloured(black, cb, "b")) {
                fail("Team board colours disagree with the lineup.");
            }
            // The game counts as rated only if neither of the two letters is an unrated one.
            MatchBoard board(i + 1,
                             homeLineup[i],
                             guestLineup[i],
                             decodeTeamBoardResult(cw.result, cb.result, white == 0, black == 0),
                             !isUnratedTrfLetter(cw.result) && !isUnratedTrfLetter(cb.result),
                             homeWhite);
            match.boards.append(board);
        }
        if (forfeit) {
            if (forfeit->kind == ForfeitKind::both) {
                match.forfeited = QStringLiteral("both");
            } else {
                // The record's sides may be swapped against the match. For "+-" with teams 3 and 5
                // the forfeiter is 5; if the colours made 5 the home team, the match is stored as
                // forfeited by "home".
                const qint64 forfeiter = forfeit->kind == ForfeitKind::home ? forfeit->first : forfeit->second;
                match.forfeited = forfeiter == home ? QStringLiteral("home") : QStringLiteral("away");
            }
        }
        // The earlier of the two lineup records places the match. With no record on either side it
        // gets the largest value and follows the recorded ones.
        const qsizetype order = std::min(own ? own->order : std::numeric_limits<qsizetype>::max(),
                                         theirs ? theirs->order : std::numeric_limits<qsizetype>::max());
        matches.append({order, match});
        placed.insert(self);
        placed.insert(away);
    }
    // The sort must be stable: byes and matches without records share the same order value and
    // have to stay in the order of the team list.
    std::stable_sort(matches.begin(), matches.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, match] : matches) {
        built.matches.append(match);
    }
    m_settings.rounds.append(built);
}

qint64 History::historyLength() const
{
    return m_length;
}

// Rounds are built without gaps from 1 on. A round that no record mentions still gets a bye entry
// for each team.
void History::build()
{
    for (qint64 round = 1; round <= historyLength(); ++round) {
        buildRound(round);
    }
}

// Requested byes up to the history length are already part of the built rounds. Later ones go to
// the team itself: with a history of 3 rounds, a bye for round 5 is stored here and one for round
// 2 is not.
void History::storeLaterByes()
{
    for (const auto& [round, byes] : m_requestedByes) {
        if (round <= historyLength()) {
            continue;
        }
        for (const auto& [team, type] : byes) {
            m_settings.teams[m_teamIndex.value(team)].byes.insert(round, type);
        }
    }
}

// Checks the 250 records against the Baku scheme, fills in a missing boundary and marks the
// accelerated teams in the rounds. build must have run, since both the boundary and the marks use
// its rounds.
void History::readAcceleration()
{
    const bool baku = m_t.acceleration == QLatin1String("baku");
    const qint64 planned = m_t.plannedRounds;
    const qint64 half = ceilHalf(planned);
    // Round -> team numbers in the order first recorded.
    std::map<qint64, QList<qint64>> recorded;
    bool any = false;
    for (const TrfLine& line : m_lines) {
        if (!line.startsWith(QLatin1StringView("250 "))) {
            continue;
        }
        if (!baku) {
            fail("Explicit acceleration requires a supported Baku declaration.");
        }
        const double points = readTeamTrfDecimal(line, 5, 4);
        const double second = readTeamTrfDecimal(line, 10, 4);
        const qint64 firstRound = readTrfInt(line, 15, 3);
        const qint64 lastRound = readTrfInt(line, 19, 3);
        const qint64 firstTeam = readTrfInt(line, 23, 4);
        const qint64 lastTeam = readTrfInt(line, 28, 4);
        // Only match points may be added, so the second value has to be 0 and the first above it.
        if (second != 0 || points <= 0 || firstRound < 1 || lastRound > planned || lastRound < firstRound
            || lastTeam < firstTeam) {
            fail("Unsupported team acceleration range.");
        }
        for (qint64 q = firstRound; q <= lastRound; ++q) {
            for (qint64 t = firstTeam; t <= lastTeam; ++t) {
                if (!isTeam(t)) {
                    fail("Acceleration names an unknown team.");
                }
                // With 9 planned rounds half is 5 and its half is 3: rounds 1 to 3 expect a full
                // match win, rounds 4 and 5 half of one, and later rounds nothing. With 2 points
                // for a win this means 2 and then 1, so one record cannot span rounds 3 and 4.
                const double expected = q <= ceilHalf(half) ? m_settings.matchWin : m_settings.matchWin / 2;
                if (q > half || std::fabs(points - expected) > 1e-9) {
                    fail("Acceleration does not match the declared Baku method.");
                }
                QList<qint64>& teams = recorded[q];
                // Overlapping records may name a team more than once for a round; it is listed
                // once.
                if (!teams.contains(t)) {
                    teams.append(t);
                }
                any = true;
            }
        }
    }
    if (!baku) {
        return;
    }
    // A boundary that is already set is kept. Otherwise it is worked out from the teams that took
    // part in round 1.
    if (!m_settings.bakuBoundary && !m_settings.teams.isEmpty()) {
        QList<qint64> participants;
        if (m_settings.rounds.isEmpty()) {
            for (const Team& t : m_settings.teams) {
                participants.append(t.number);
            }
        } else {
            for (const TeamMatch& match : m_settings.rounds.first().matches) {
                // Teams that played or got the allocated bye count as participants; teams with
                // another bye in round 1 do not.
                if (match.away != 0) {
                    participants += {match.home, match.away};
                } else if (match.byeType == QStringLiteral("U")) {
                    participants.append(match.home);
                }
            }
        }
        std::sort(participants.begin(), participants.end());
        if (!participants.isEmpty()) {
            const qint64 position = core::bakuBoundaryPosition(participants.size());
            // The position counts from 1 in the list sorted by team number, and what is stored is
            // the number of the team found there, not the position.
            m_settings.bakuBoundary = participants[position - 1];
        }
    }
    // Once a record exists, the records decide for all rounds, and a round they do not mention
    // gets an empty list. Without records the rounds stay as built.
    if (any) {
        for (TeamRound& round : m_settings.rounds) {
            const auto it = recorded.find(round.number);
            round.acceleratedTeams = it == recorded.end() ? QList<qint64>() : it->second;
        }
    }
}

} // namespace

// Expects the teams and their rosters to be in the tournament already. A refusal may come after
// settings or rounds were written, so the tournament must not be used as a finished import once
// this has thrown.
void reconstructTeamHistory(Tournament& tournament, const QList<TrfLine>& lines, bool plannedRoundsGuessed)
{
    History history(tournament, lines);
    // A guessed number of rounds must grow before the reading, which refuses requested byes beyond
    // it. A number stated by the file stays as it is, and a longer history is an error.
    if (plannedRoundsGuessed) {
        history.growPlannedRounds();
    }
    history.read();
    history.check();
    history.build();
    history.storeLaterByes();
    history.readAcceleration();
}

} // namespace bv::files
