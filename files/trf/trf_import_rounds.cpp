/*
 * Turns the per-player cells collected from a TRF file into rounds of games, then fits requested
 * byes, planned rounds, dates and Baku acceleration around them. buildImportedRounds drives the
 * steps and first fixes the number of rounds held; cells up to that round become games or byes,
 * later ones become requests. Later steps read what earlier ones stored in the tournament, so
 * their order matters. The tables are only read, while the tournament is changed in place. A
 * contradiction throws core::FormatError, which can leave the tournament partly built.
 */
#include "core/baku_acceleration.h"
#include "core/errors.h"
#include "core/scoring.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "files/trf/trf_fields.h"
#include "files/trf/trf_import_tables.h"
#include "files/trf/trf_points.h"
#include "files/trf/trf_reader.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace bv::files {
namespace {

using core::Game;
using core::GameResult;
using core::Tournament;

// The noreturn mark lets byeResult end in a call to this without a return value, and lets callers
// dereference what they have just checked.
[[noreturn]] void fail(const QString& message)
{
    throw core::FormatError(message);
}

[[noreturn]] void fail(const char* message)
{
    fail(QString::fromUtf8(message));
}

// Rounds count from 1, so round r is at index r - 1. A player line may be shorter than the
// tournament, so a round past its end gives the shared empty optional, the same answer as an
// absent cell. The static object lets both cases return a reference. The player index is not
// checked and must come from the tournament's player list, which runs parallel to roundCells.
const std::optional<TrfRoundCell>& cellOf(const TrfImportTables& tables, qsizetype player, qint64 round)
{
    static const std::optional<TrfRoundCell> none;
    const auto& cells = tables.roundCells[static_cast<std::size_t>(player)];
    return round >= 1 && static_cast<std::size_t>(round) <= cells.size() ? cells[static_cast<std::size_t>(round - 1)]
                                                                         : none;
}

// Expects letters that have already been through ratedTrfLetter, because the lookup has no entry
// for W, D or L. A pair such as 1 and 1, where both sides claim the win, has no entry either and
// is refused.
GameResult playedResult(const QString& white, const QString& black)
{
    const std::optional<GameResult> result = gameResultFromTrfLetters(white, black);
    if (!result) {
        fail(QStringLiteral("Contradictory results in TRF file: ") + white + u'/' + black);
    }
    return *result;
}

// Accepts more than requestedByeType does: U, + and 1 are byes here but not requests. A blank
// letter counts as a zero-point bye, and any letter not listed is refused.
GameResult byeResult(const QString& letter)
{
    if (letter == u"U" || letter == u"+" || letter == u"1") {
        return GameResult::bye;
    }
    if (letter == u"F") {
        return GameResult::fullBye;
    }
    if (letter == u"H" || letter == u"=") {
        return GameResult::halfBye;
    }
    if (letter == u"Z" || letter.isEmpty() || letter == u"-" || letter == u"0") {
        return GameResult::zeroBye;
    }
    fail(QStringLiteral("Invalid bye result: ") + letter);
}

qint64 highestCellRound(const TrfImportTables& tables)
{
    // Each player's cells are scanned from the back and the scan stops at the first one present,
    // so trailing absent cells do not count. The result stays 0 when no player has a cell.
    qint64 highest = 0;
    for (const auto& cells : tables.roundCells) {
        for (std::size_t r = cells.size(); r > 0; --r) {
            if (cells[r - 1]) {
                highest = std::max(highest, static_cast<qint64>(r));
                break;
            }
        }
    }
    return highest;
}

using RequestedByes = InsertionOrderedMap<qint64, InsertionOrderedMap<qint64, QString>>;

// The type ("F", "H" or "Z") of a cell that a player could have requested: a bye without colour whose
// letter is not the pairing-allocated bye; none for any other cell.
std::optional<QString> requestedByeType(const TrfRoundCell& cell)
{
    if (cell.opponent != 0 || cell.colour == u"w" || cell.colour == u"b") {
        return std::nullopt;
    }
    const QString& letter = cell.result;
    if (letter == u"F") {
        return QStringLiteral("F");
    }
    if (letter == u"H" || letter == u"=") {
        return QStringLiteral("H");
    }
    if (letter == u"Z" || letter.isEmpty() || letter == u"-" || letter == u"0") {
        return QStringLiteral("Z");
    }
    // U, + and 1 end here, and so does an unknown letter. Such a cell makes its round count as
    // held, so buildRounds reaches it and byeResult decides whether to accept or refuse it.
    return std::nullopt;
}

// The rounds held: pairing programs write the byes requested for the round still to be paired into
// that round's cells, so the columns after the last round with a game that hold nothing but such byes
// are requests, not rounds. Returns the number of rounds held, at most the highest cell round.
qint64 heldRoundCount(const TrfImportTables& tables, qint64 highest)
{
    // Per round: whether some cell is a game or a bye no player requests.
    std::vector<bool> held(static_cast<std::size_t>(highest) + 1, false);
    for (const auto& cells : tables.roundCells) {
        for (std::size_t r = 0; r < cells.size(); ++r) {
            if (cells[r] && !requestedByeType(*cells[r])) {
                held[r + 1] = true;
            }
        }
    }
    // Only trailing rounds are dropped. With games in rounds 1 to 5, an H in round 6 and a Z in
    // round 7, the count goes from 7 to 5. A round of nothing but requested byes still counts when
    // a later round has a game. With no held round at all the count is 0 and every cell becomes a
    // request.
    qint64 count = highest;
    while (count > 0 && !held[static_cast<std::size_t>(count)]) {
        --count;
    }
    return count;
}

// The byes of the 240 records, then those of the request columns after the rounds held, round by
// round and player by player; a player named for one round with two types is refused.
RequestedByes requestedByesOf(const Tournament& t, const TrfImportTables& tables, qint64 held)
{
    // Works on a copy, so the 240 records keep their place at the front and the tables stay
    // unchanged.
    RequestedByes byes = tables.requestedByes;
    // The ordered map yields the rounds in ascending order, and the players within each round
    // follow list order because the outer loop below walks the players.
    std::map<qint64, std::vector<qsizetype>> playersByRound;
    for (std::size_t p = 0; p < tables.roundCells.size(); ++p) {
        const auto& cells = tables.roundCells[p];
        for (std::size_t r = static_cast<std::size_t>(held); r < cells.size(); ++r) {
            if (cells[r]) {
                playersByRound[static_cast<qint64>(r) + 1].push_back(static_cast<qsizetype>(p));
            }
        }
    }
    for (const auto& [round, players] : playersByRound) {
        InsertionOrderedMap<qint64, QString>& named = byes.obtain(round);
        for (const qsizetype p : players) {
            // Both dereferences rely on the value of held from heldRoundCount: after that round
            // every cell present has a requested type. A smaller number could bring a game here,
            // which has none.
            const QString type = *requestedByeType(*cellOf(tables, p, round));
            const qint64 number = t.players[p].number;
            // The same request found in both a 240 record and a cell is kept once. Only a
            // different type is a conflict, for example H in the record and Z in the cell.
            if (const QString* present = named.find(number)) {
                if (*present != type) {
                    fail("Conflicting requested-bye records.");
                }
                continue;
            }
            named.obtain(number, type);
        }
    }
    return byes;
}

// Per pairing number, the points of the byes requested in the cells after the rounds held: programs
// that write them there count them in the declared score.
QHash<qint64, double> requestedCellPoints(const Tournament& t, const TrfImportTables& tables, qint64 held)
{
    QHash<qint64, double> points;
    for (std::size_t p = 0; p < tables.roundCells.size(); ++p) {
        const auto& cells = tables.roundCells[p];
        std::vector<double> addends;
        for (std::size_t r = static_cast<std::size_t>(held); r < cells.size(); ++r) {
            if (cells[r]) {
                addends.push_back(core::pointsForResult(byeResult(cells[r]->result), true, t.scoring));
            }
        }
        // Players without a cell after the held rounds get no entry, and compareDeclaredScores
        // reads a missing entry as 0 points.
        if (!addends.empty()) {
            points.insert(t.players[static_cast<qsizetype>(p)].number, core::sumInTenths(addends));
        }
    }
    return points;
}

void buildRounds(Tournament& t, const TrfImportTables& tables, const QHash<qint64, qsizetype>& index, qint64 count)
{
    const char* const notReciprocal = "TRF game requires two reciprocal opponents with opposite colours.";
    // The players with a cell in each round, in list order: the work follows the cells, not rounds
    // times players, so one very long line cannot make the reader walk every round for every player.
    std::vector<std::vector<qsizetype>> playersByRound(static_cast<std::size_t>(count) + 1);
    for (qsizetype p = 0; p < t.players.size(); ++p) {
        const auto& cells = tables.roundCells[static_cast<std::size_t>(p)];
        // Cells beyond count are requests for later rounds and must not become games, so each line
        // is cut off there.
        for (std::size_t r = 0; r < std::min(cells.size(), static_cast<std::size_t>(count)); ++r) {
            if (cells[r]) {
                playersByRound[r + 1].push_back(p);
            }
        }
    }
    // Holds the last round in which each player was placed. Comparing it with the current round
    // makes clearing between rounds unnecessary, and the initial 0 matches no round because rounds
    // start at 1.
    std::vector<qint64> placedInRound(static_cast<std::size_t>(t.players.size()), 0);
    t.rounds.reserve(count);
    for (qint64 r = 1; r <= count; ++r) {
        core::Round round;
        round.number = r;
        round.published = true;
        for (const qsizetype p : playersByRound[static_cast<std::size_t>(r)]) {
            // A game appears in the cells of both players. The first of them in list order builds
            // it and marks both, so the second is skipped here instead of adding the game again.
            if (placedInRound[static_cast<std::size_t>(p)] == r) {
                continue;
            }
            const std::optional<TrfRoundCell>& cell = cellOf(tables, p, r);
            placedInRound[static_cast<std::size_t>(p)] = r;
            const qint64 number = t.players[p].number;
            Game game;
            if (cell->opponent != 0) {
                const auto opponentIndex = index.constFind(cell->opponent);
                if (opponentIndex == index.cend()) {
                    fail(notReciprocal);
                }
                const std::optional<TrfRoundCell>& other = cellOf(tables, *opponentIndex, r);
                // The opponent must have a cell for this round, name this player back and hold the
                // other colour. A player named as their own opponent fails as well, since one cell
                // cannot have both colours.
                const bool colours = (cell->colour == u"w" && other && other->colour == u"b")
                                     || (cell->colour == u"b" && other && other->colour == u"w");
                if (!other || other->opponent != number || !colours
                    || placedInRound[static_cast<std::size_t>(*opponentIndex)] == r) {
                    fail(notReciprocal);
                }
                placedInRound[static_cast<std::size_t>(*opponentIndex)] = r;
                const bool ownWhite = cell->colour == u"w";
                const TrfRoundCell& whiteCell = ownWhite ? *cell : *other;
                const TrfRoundCell& blackCell = ownWhite ? *other : *cell;
                game.white = ownWhite ? number : cell->opponent;
                game.black = ownWhite ? cell->opponent : number;
                // Unrated letters are translated first, so W against L looks up 1/0 and gives a
                // white win. The rated flag is then taken from the untranslated letters: W against
                // 0 passes this lookup but is refused below, because only one side says unrated.
                game.result = playedResult(ratedTrfLetter(whiteCell.result), ratedTrfLetter(blackCell.result));
                if (isUnratedTrfLetter(whiteCell.result) != isUnratedTrfLetter(blackCell.result)) {
                    fail("Conflicting rated/unrated game flags.");
                }
                game.rated = !isUnratedTrfLetter(whiteCell.result);
            } else {
                if (cell->colour == u"w" || cell->colour == u"b") {
                    fail("A bye cannot have a colour.");
                }
                // A bye is stored as a game with the player as white and 0 as black. Later steps
                // test black against 0 to tell byes from games.
                game.white = number;
                game.black = 0;
                game.result = byeResult(cell->result);
                game.rated = true;
            }
            // Boards are numbered from 1 in the order the games are built, which follows the list
            // position of whichever player of each pair comes first.
            game.board = round.games.size() + 1;
            round.games.append(game);
        }
        t.rounds.append(round);
    }
}

void settleInitialColour(Tournament& t, const TrfImportTables& tables)
{
    if (tables.initialColourDeclared || t.rounds.isEmpty()) {
        return;
    }
    // Looks in round 1 for the game holding the lowest pairing number, leaving byes out. If the
    // games are 5 against 1 and 2 against 6, white named first, the first is chosen and
    // initialWhite becomes false, because its lower number has black. A first round of byes alone
    // leaves the setting as it was.
    const Game* first = nullptr;
    for (const Game& game : t.rounds.first().games) {
        if (game.black != 0
            && (first == nullptr || std::min(game.white, game.black) < std::min(first->white, first->black))) {
            first = &game;
        }
    }
    if (first != nullptr) {
        t.initialWhite = first->white < first->black;
    }
}

void settlePlannedRounds(Tournament& t,
                         const TrfImportTables& tables,
                         const RequestedByes& requestedByes,
                         const TrfImportOptions& options,
                         qint64 count)
{
    if (tables.plannedRoundsDeclared && options.plannedRounds && *options.plannedRounds != t.plannedRounds) {
        fail("Supplied planned rounds conflict with the TRF declaration.");
    }
    if (!tables.plannedRoundsDeclared) {
        if (options.plannedRounds) {
            t.plannedRounds = *options.plannedRounds;
        } else {
            // Takes the largest of 1, the rounds held and the latest round named by a requested
            // bye. Five held rounds and a request for round 7 give 7, so placeRequestedByes does
            // not refuse that request as outside the tournament.
            qint64 planned = std::max<qint64>(count, 1);
            for (const auto& [round, byes] : requestedByes.entries()) {
                planned = std::max(planned, round);
            }
            t.plannedRounds = planned;
            t.logActivity(QStringLiteral("Missing planned-round count"),
                          QStringLiteral("Imported as a report of the recorded rounds. Specify the intended round "
                                         "count before continuing the tournament."));
        }
    }
    // Applies to a count from the file as well as one from the options. rebuildAcceleration relies
    // on it when it indexes its groups by the number of a held round.
    if (t.plannedRounds < count) {
        fail("TRF contains more rounds than declared.");
    }
}

void placeRequestedByes(Tournament& t,
                        const RequestedByes& requestedByes,
                        const QHash<qint64, qsizetype>& index,
                        qint64 count)
{
    // The game of each player in the rounds held, found once per round that a bye record names.
    QHash<qint64, QHash<qint64, qsizetype>> gamesByRound;
    const auto gameOf = [&](qint64 round, qint64 number) -> qsizetype {
        auto it = gamesByRound.find(round);
        if (it == gamesByRound.end()) {
            QHash<qint64, qsizetype> games;
            const QList<Game>& list = t.rounds[round - 1].games;
            // Walking backwards lets the earliest game win if a number occurs twice in a round,
            // because each insert replaces the value stored before. The 0 of a bye is not a player
            // and is left out.
            for (qsizetype g = list.size() - 1; g >= 0; --g) {
                games.insert(list[g].white, g);
                if (list[g].black != 0) {
                    games.insert(list[g].black, g);
                }
            }
            it = gamesByRound.insert(round, games);
        }
        return it->value(number, -1);
    };
    for (const auto& [round, byes] : requestedByes.entries()) {
        if (round > t.plannedRounds) {
            fail("A requested bye is outside the tournament.");
        }
        for (const auto& [number, type] : byes.entries()) {
            const auto player = index.constFind(number);
            if (player == index.cend()) {
                fail("A requested bye names an unknown player.");
            }
            // Any type other than F or H is taken as a zero-point bye.
            const GameResult result = type == u"F"   ? GameResult::fullBye
                                      : type == u"H" ? GameResult::halfBye
                                                     : GameResult::zeroBye;
            if (round <= count) {
                QList<Game>& games = t.rounds[round - 1].games;
                const qsizetype game = gameOf(round, number);
                // The player already has a game or bye in this held round, so the record may only
                // confirm it. An F record passes against a full-point bye but fails against a
                // pairing-allocated one, which has a different result.
                if (game >= 0) {
                    if (games[game].result != result) {
                        fail("Requested-bye record contradicts player results.");
                    }
                    continue;
                }
                Game bye;
                bye.board = games.size() + 1;
                bye.white = number;
                bye.black = 0;
                bye.result = result;
                bye.rated = false;
                // The lookup for this round already exists because gameOf has just filled it, so
                // it has to learn about the new bye too. The size before the append is the index
                // the bye is about to take.
                gamesByRound[round].insert(number, games.size());
                games.append(bye);
            } else {
                // The round is not held yet, so there is no game to add. The request is kept on
                // the player as its points: 1 for F, 0.5 for H and 0 for Z.
                t.players[*player].byes.insert(round, type == u"F" ? 1.0 : type == u"H" ? 0.5 : 0.0);
            }
        }
    }
}

void readRoundDates(Tournament& t, const TrfImportTables& tables)
{
    if (tables.roundDateLines.size() > 1) {
        fail("Repeated round-date record.");
    }
    if (tables.roundDateLines.isEmpty()) {
        return;
    }
    static const QRegularExpression slotPattern(QStringLiteral("^\\d{2}/\\d{2}/\\d{2}$"));
    const TrfLine line(tables.roundDateLines.first());
    // Slots are eight columns wide and start every ten columns: 92 for round 1, 102 for round 2,
    // 112 for round 3.
    for (qsizetype column = 92; column <= line.length(); column += 10) {
        const QString slot = readTrfField(line, column, 8);
        // A blank slot still adds an empty entry, otherwise the dates after it would move to
        // earlier rounds.
        if (slot.isEmpty()) {
            t.roundDates.append(QString());
            continue;
        }
        // \d also matches other scripts' digits; the slot must be ASCII to read as a date.
        const bool ascii = std::all_of(slot.cbegin(), slot.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii || !slotPattern.match(slot).hasMatch() || !core::isIsoCalendarDate(t.startDate)) {
            fail("Round dates require YY/MM/DD and a valid tournament start date.");
        }
        const int startYear = t.startDate.left(4).toInt();
        // The two-digit year starts in the century of the start date and moves by 100 when it is
        // more than 50 years away. For a start in 1999, 01 first reads as 1901, is below 1949 and
        // becomes 2001. For a start in 2024, 99 reads as 2099, is above 2074 and becomes 1999.
        int year = startYear / 100 * 100 + slot.left(2).toInt();
        if (year < startYear - 50) {
            year += 100;
        } else if (year > startYear + 50) {
            year -= 100;
        }
        // The sign is written separately so that the zero padding applies to the digits alone. The
        // pattern checks only the shape of a slot, so a month of 13 gets this far and is left to
        // the calendar check.
        const QString date = (year < 0 ? QStringLiteral("-") : QString())
                             + QString::number(std::abs(year)).rightJustified(4, u'0') + u'-' + slot.mid(3, 2) + u'-'
                             + slot.mid(6, 2);
        if (!core::isIsoCalendarDate(date)) {
            fail("Invalid round date.");
        }
        t.roundDates.append(date);
    }
}

bool samePoints(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

void rebuildAcceleration(Tournament& t, const TrfImportTables& tables, qint64 count)
{
    const TrfAccelerationTable& lists = tables.accelerations;
    // Without any list the tournament is not marked as accelerated here; only a boundary read from
    // the file is carried over.
    if (lists.isEmpty()) {
        t.bakuBoundary = tables.bakuBoundary;
        return;
    }
    // The document check refuses such a count anyway; refusing it here keeps a declared count of
    // billions from being walked round by round below.
    if (t.plannedRounds < 1 || t.plannedRounds > 99) {
        fail("Choose between 1 and 99 rounds.");
    }
    const qint64 accelerated = core::bakuAcceleratedRoundCount(t.plannedRounds);
    const qint64 fullRounds = core::bakuFullVirtualPointRounds(t.plannedRounds);
    std::vector<qint64> registered;
    registered.reserve(static_cast<std::size_t>(t.players.size()));
    for (const core::TournamentPlayer& player : t.players) {
        registered.push_back(player.number);
    }
    // onlyNames requires its numbers in ascending order, and the player list need not be in that
    // order.
    std::sort(registered.begin(), registered.end());
    if (!lists.onlyNames(registered)) {
        fail("Acceleration refers to an unknown player.");
    }
    const char* const refusal = "Only Baku virtual-point values and accelerated rounds can be imported.";
    // Index m holds the players with virtual points in round m; index 0 is unused.
    std::vector<QList<qint64>> groups(static_cast<std::size_t>(std::max<qint64>(t.plannedRounds, 0)) + 1);
    for (const core::TournamentPlayer& player : t.players) {
        for (qint64 m = 1; m <= t.plannedRounds; ++m) {
            const double value = lists.value(player.number, m);
            if (!std::isfinite(value)) {
                fail(refusal);
            }
            // Zero means no virtual points in this round, so the player joins no group. This is
            // also what a list shorter than the tournament yields.
            if (value == 0.0) {
                continue;
            }
            // Virtual points equal a win in the full rounds and a draw in the remaining
            // accelerated ones. With three full rounds out of five accelerated, rounds 1 to 3 need
            // the win value, rounds 4 and 5 the draw value, and a non-zero value from round 6 on
            // is refused.
            const double expected = m <= fullRounds ? t.scoring.win : t.scoring.draw;
            if (m > accelerated || !samePoints(value, expected)) {
                fail(refusal);
            }
            groups[static_cast<std::size_t>(m)].append(player.number);
        }
        // The loop above stops at the planned rounds, so a longer list is caught by its length,
        // even if the extra values are all zero.
        if (lists.length(player.number) > t.plannedRounds) {
            fail("Too many acceleration rounds.");
        }
    }
    t.acceleration = QStringLiteral("baku");
    for (core::Round& round : t.rounds) {
        round.acceleratedPlayers = groups[static_cast<std::size_t>(round.number)];
    }
    // A declared boundary comes first. Otherwise, while accelerated rounds are still to be played,
    // the highest number in the last accelerated round's group is used: a group of 1, 2, 3 and 4
    // gives 4. In the remaining cases fixBakuBoundary is called, after the acceleration and the
    // groups of the held rounds have been set.
    if (tables.bakuBoundary) {
        t.bakuBoundary = tables.bakuBoundary;
    } else if (count < accelerated && !groups[static_cast<std::size_t>(accelerated)].isEmpty()) {
        const QList<qint64>& group = groups[static_cast<std::size_t>(accelerated)];
        t.bakuBoundary = *std::max_element(group.cbegin(), group.cend());
    } else {
        core::fixBakuBoundary(t);
    }
    // Held rounds keep the groups read from the file. Rounds still to come must match what the
    // boundary produces, because only the boundary is stored for them. Sets are compared so that
    // the order of the players does not matter.
    for (qint64 m = count + 1; m <= t.plannedRounds; ++m) {
        const QList<qint64> computed = core::bakuGroupForRound(t, m);
        const QList<qint64>& read = groups[static_cast<std::size_t>(m)];
        if (QSet<qint64>(computed.cbegin(), computed.cend()) != QSet<qint64>(read.cbegin(), read.cend())) {
            fail("Future acceleration groups cannot be represented by a stable Baku boundary.");
        }
    }
}

// A declared score is the points of the rounds held, with or without the byes requested in the cells
// after them.
void compareDeclaredScores(const Tournament& t, const TrfImportTables& tables, const QHash<qint64, double>& requested)
{
    const QHash<qint64, double> points = playerPointsByNumber(t);
    for (const auto& [number, declared] : tables.declaredScores.entries()) {
        const double held = points.value(number);
        // With 3 points from held rounds and a half-point bye requested afterwards, a declared 3
        // or 3.5 passes and 4 is refused. Players without a declared score are not compared.
        const double withRequests = core::sumInTenths({held, requested.value(number)});
        if (std::fabs(declared - held) > 0.001 && std::fabs(declared - withRequests) > 0.001) {
            fail(QStringLiteral("Score mismatch for player %1. Supply the correct scoring system; scores are never "
                                "silently changed.")
                     .arg(number));
        }
    }
}

} // namespace

bool isUnratedTrfLetter(const QString& letter)
{
    return letter == u"W" || letter == u"D" || letter == u"L";
}

QString ratedTrfLetter(const QString& letter)
{
    if (letter == u"W") {
        return QStringLiteral("1");
    }
    if (letter == u"D") {
        return QStringLiteral("=");
    }
    if (letter == u"L") {
        return QStringLiteral("0");
    }
    // Every other letter, including a blank, passes through unchanged, so callers can translate
    // without checking first.
    return letter;
}

std::optional<GameResult> gameResultFromTrfLetters(const QString& white, const QString& black)
{
    // The key is white's letter, a slash and black's letter. Two blanks form a lone slash, which
    // means a game still pending. Pairs that mix a played result with a forfeit, such as 1 and -,
    // are not listed and give no result.
    static const QHash<QString, GameResult> results = {
        {QStringLiteral("1/0"), GameResult::white},
        {QStringLiteral("0/1"), GameResult::black},
        {QStringLiteral("=/="), GameResult::draw},
        {QStringLiteral("=/0"), GameResult::whiteHalf},
        {QStringLiteral("0/="), GameResult::blackHalf},
        {QStringLiteral("0/0"), GameResult::doubleLoss},
        {QStringLiteral("+/-"), GameResult::whiteForfeit},
        {QStringLiteral("-/+"), GameResult::blackForfeit},
        {QStringLiteral("-/-"), GameResult::doubleForfeit},
        {QStringLiteral("/"), GameResult::pending},
    };
    const auto it = results.constFind(white + u'/' + black);
    if (it == results.cend()) {
        return std::nullopt;
    }
    return *it;
}

void buildImportedRounds(Tournament& t, const TrfImportTables& tables, const TrfImportOptions& options)
{
    // Maps pairing numbers to positions in the player list. Cells and bye records name players by
    // number, while the round cells are stored by position.
    QHash<qint64, qsizetype> index;
    for (qsizetype i = 0; i < t.players.size(); ++i) {
        index.insert(t.players[i].number, i);
    }
    // This count separates rounds from requests in the steps below. They must all use the same
    // value, or a cell could be read both as a game and as a request, or as neither.
    const qint64 count = heldRoundCount(tables, highestCellRound(tables));
    buildRounds(t, tables, index, count);
    const RequestedByes requestedByes = requestedByesOf(t, tables, count);
    settleInitialColour(t, tables);
    settlePlannedRounds(t, tables, requestedByes, options, count);
    placeRequestedByes(t, requestedByes, index, count);
    readRoundDates(t, tables);
    rebuildAcceleration(t, tables, count);
    core::validateTournament(t);
    // Scores are compared last because they depend on the finished games, including byes that
    // placeRequestedByes added to held rounds.
    compareDeclaredScores(t, tables, requestedCellPoints(t, tables, count));
    t.logActivity(QStringLiteral("Imported TRF"));
    // Looks for full-point byes in both places they can end up: as 1 point on a player for a
    // coming round, or as a result in a held round. Pairing-allocated byes have their own result
    // and do not trigger the warning.
    const bool fullPointByes =
        std::any_of(t.players.cbegin(),
                    t.players.cend(),
                    [](const core::TournamentPlayer& p) {
                        return std::any_of(p.byes.begin(), p.byes.end(), [](const auto& e) { return e.second == 1.0; });
                    })
        || std::any_of(t.rounds.cbegin(), t.rounds.cend(), [](const core::Round& round) {
               return std::any_of(round.games.cbegin(), round.games.cend(), [](const Game& g) {
                   return g.result == GameResult::fullBye;
               });
           });
    if (fullPointByes) {
        t.logActivity(QStringLiteral("Full-point bye warning"),
                      QStringLiteral("Assigning requested full-point byes is deprecated by FIDE."));
    }
}

} // namespace bv::files
