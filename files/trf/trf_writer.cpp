/*
 * Turns a tournament into TRF text, either a report in TRF26 or TRF16 form or the input of a
 * pairing engine. writeTrf hands team events to the team writer; otherwise it validates, swaps in
 * a prepared copy for a rating report, refuses what the chosen form cannot carry, and appends
 * records to one list that is joined at the end. Header records come first, then the player lines,
 * then requested byes. Games are looked up through an index built once from the same tournament
 * the lines describe, while points and ranks are taken from the tournament passed in. The exported
 * helpers for result letters, scoring and time control keep no state.
 */
#include "files/trf/trf_writer.h"

#include "core/baku_acceleration.h"
#include "core/errors.h"
#include "core/tie_break_code.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "core/version.h"
#include "files/trf/rating_report.h"
#include "files/trf/team_trf_writer.h"
#include "files/trf/trf_fields.h"
#include "files/trf/trf_points.h"
#include "files/trf/white_space.h"
#include "standings/standings_calculator.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <span>
#include <vector>

namespace bv::files {
namespace {

using core::GameResult;
using core::Tournament;

// The engine named in record 182 for the systems the native engine pairs; round robin is paired by the
// application's own circle method.
constexpr auto CircleLabel = "Circle schedule";

// Record 001 up to the rank, then one ten-column cell per round from column 92.
constexpr qsizetype PlayerLinePrefix = 91;
constexpr qsizetype RoundCellWidth = 10;

// An empty value still gives a line with the code and a space, so the record is present even when
// the tournament has nothing to put in it.
QString headerLine(const char* code, const QString& value)
{
    return QLatin1String(code) + u' ' + value;
}

// Works on a copy because QString::replace changes the string in place. 2025-04-05 becomes
// 2025/04/05, and an empty date stays empty.
QString slashedDate(const QString& isoDate)
{
    QString text = isoDate;
    return text.replace(u'-', u'/');
}

bool isBaku(const Tournament& tournament)
{
    return tournament.acceleration == QLatin1String("baku");
}

// Dubov is tested ahead of the general Swiss check so that it keeps its own name; the other Swiss
// systems share the plain text.
QString systemTypeText(const Tournament& tournament)
{
    if (tournament.system == QLatin1String("dubov")) {
        return QStringLiteral("Individual Swiss - Dubov");
    }
    if (core::isSwissSystem(tournament)) {
        return QStringLiteral("Individual Swiss");
    }
    return QStringLiteral("Individual Round Robin");
}

QString engineLabel(const Tournament& tournament)
{
    const bool native = tournament.system == QLatin1String("dubov") || tournament.system == QLatin1String("dutch");
    return native ? QStringLiteral("Brevanto Pairing ") + QLatin1String(core::ProductVersion)
                  : QLatin1String(CircleLabel);
}

QString systemCode(const Tournament& tournament, bool engineInput)
{
    // The engine input names the plain system: group A's virtual points travel in the XXA records.
    const QString baku = isBaku(tournament) && !engineInput ? QStringLiteral("_BAKU") : QString();
    if (tournament.system == QLatin1String("dutch")) {
        return QStringLiteral("FIDE_DUTCH") + baku;
    }
    if (tournament.system == QLatin1String("dubov")) {
        return QStringLiteral("FIDE_DUBOV") + baku;
    }
    // Whatever is neither Dutch nor Dubov ends up here, and the Baku suffix is not added to it.
    return QStringLiteral("CUSTOM_ROUNDROBIN");
}

// Decides whether the report gets the remark about historical ranking corrections: a stored result
// correction is enough, and so is a single audit entry that records such a change.
bool needsRankingHistoryMarker(const Tournament& tournament)
{
    if (!tournament.resultCorrections.isEmpty()) {
        return true;
    }
    return std::any_of(tournament.audit.cbegin(), tournament.audit.cend(), [](const core::Json& entry) {
        if (!entry.is_object()) {
            return false;
        }
        // Audit entries are free-form JSON, so the type is checked before the value is read; a
        // flag that is missing or not a boolean counts as false. The previousRating and
        // previousStrength keys below count by being present, whatever they hold.
        const auto isTrue = [&entry](const char* key) {
            const auto it = entry.find(key);
            return it != entry.end() && it->is_boolean() && it->get<bool>();
        };
        const auto action = entry.find("action");
        return entry.contains("previousRating") || isTrue("historicalPairingDataChanged")
               || entry.contains("previousStrength") || isTrue("pairingNumberChanged")
               || (action != entry.end() && action->is_string()
                   && action->get<std::string>() == "Historical ranking corrections");
    });
}

// The index of each player's first game in every round, by pairing number.
class GameIndex
{
public:
    // Builds one flat table with a row per round and a column per pairing number from 0 to the
    // highest, -1 meaning no game. With 5 as the highest number a row has 6 slots, so player 4 in
    // round index 1 is at 1 * 6 + 4 = 10. This saves a search through the round's games for each
    // cell of each player line.
    explicit GameIndex(const Tournament& tournament)
    {
        qint64 highest = 0;
        for (const core::TournamentPlayer& player : tournament.players) {
            highest = std::max(highest, player.number);
        }
        m_stride = static_cast<std::size_t>(highest) + 1;
        m_slots.assign(m_stride * static_cast<std::size_t>(tournament.rounds.size()), -1);
        for (qsizetype r = 0; r < tournament.rounds.size(); ++r) {
            const QList<core::Game>& games = tournament.rounds[r].games;
            for (qsizetype g = games.size() - 1; g >= 0; --g) {
                mark(r, games[g].white, g);
                mark(r, games[g].black, g);
            }
        }
    }

    // The game of the player in round index r, or none.
    const core::Game* find(const Tournament& tournament, qsizetype r, qint64 number) const
    {
        // Without the upper bound a number that is too high would land in the next row: with 6
        // slots per row, number 7 would read player 1 of the following round.
        if (number <= 0 || static_cast<std::size_t>(number) >= m_stride) {
            return nullptr;
        }
        // The slot is a position in the games list, so the tournament must be the one the index
        // was built from, with its games unchanged since, and r must be one of its rounds. The
        // returned pointer refers into that tournament.
        const int slot = m_slots[static_cast<std::size_t>(r) * m_stride + static_cast<std::size_t>(number)];
        return slot < 0 ? nullptr : &tournament.rounds[r].games[slot];
    }

private:
    void mark(qsizetype r, qint64 number, qsizetype game)
    {
        // Games are walked from the last board up, so the first game of the round is what stays.
        if (number > 0 && static_cast<std::size_t>(number) < m_stride) {
            m_slots[static_cast<std::size_t>(r) * m_stride + static_cast<std::size_t>(number)] = static_cast<int>(game);
        }
    }

    std::size_t m_stride = 1;
    std::vector<int> m_slots;
};

// Group A of every planned round, and the virtual points it carries (Baku acceleration).
class VirtualPoints
{
public:
    // Asks for the group of each planned round once and keeps it as a set, so that lookups for
    // each player and round stay cheap. Round r is stored at index r - 1, which relies on the loop
    // appending in round order.
    explicit VirtualPoints(const Tournament& tournament)
        : m_planned(tournament.plannedRounds)
        , m_fullRounds(core::bakuFullVirtualPointRounds(tournament.plannedRounds))
        , m_win(tournament.scoring.win)
        , m_draw(tournament.scoring.draw)
    {
        for (qint64 r = 1; r <= m_planned; ++r) {
            const QList<qint64> group = core::bakuGroupForRound(tournament, r);
            m_groups.append(QSet<qint64>(group.cbegin(), group.cend()));
        }
    }

    double of(qint64 number, qint64 round) const
    {
        // The range tests come first so that the group list is not indexed outside the planned
        // rounds. A player outside the round's group has no virtual points.
        if (round < 1 || round > m_planned || !m_groups[round - 1].contains(number)) {
            return 0.0;
        }
        // A group member carries the value of a win in the first m_fullRounds rounds and that of a
        // draw in later rounds whose group still contains the player.
        return round <= m_fullRounds ? m_win : m_draw;
    }

private:
    qint64 m_planned = 0;
    qint64 m_fullRounds = 0;
    double m_win = 0.0;
    double m_draw = 0.0;
    QList<QSet<qint64>> m_groups;
};

QString roundDateLine(const QStringList& roundDates)
{
    // Each date takes 8 characters and the gap 2, the same 10 columns as a round cell, so a date
    // stands above the cells of its round. The third date starts at column 91 + 20 + 1 = 112, just
    // as the third cell does.
    QString line = QStringLiteral("132").leftJustified(PlayerLinePrefix, u' ');
    for (qsizetype i = 0; i < roundDates.size(); ++i) {
        if (i > 0) {
            line += QStringLiteral("  ");
        }
        const QString& date = roundDates[i];
        // Dropping the first two characters turns 2025-04-05 into 25/04/05. A round without a date
        // is filled with 8 blanks, since leaving it out would move the later dates to the wrong
        // rounds.
        line += date.isEmpty() ? QString(8, u' ') : slashedDate(date.mid(2));
    }
    return line;
}

QString pointAssignmentLine(const core::PointAdjustment& adjustment)
{
    QString line = QStringLiteral("299    ");
    // The first of the two point fields is fixed at zero; the adjustment's own value goes into the
    // second.
    line += formatTrfDecimal(0.0, 4);
    line += QStringLiteral("  ");
    line += formatTrfDecimal(adjustment.points, 4);
    line += QStringLiteral("  ");
    line += trfDigits(adjustment.round, 3);
    line += u' ';
    if (adjustment.players.isEmpty()) {
        line += QStringLiteral("0000");
    } else {
        QStringList numbers;
        for (const qint64 number : adjustment.players) {
            numbers.append(trfDigits(number, 4));
        }
        line += numbers.join(u' ');
    }
    return line;
}

// Writes a value for each planned round, zeros included, because the round is known only from the
// position in the line.
QString accelerationLine(qint64 number, const VirtualPoints& virtualPoints, qint64 plannedRounds)
{
    QString line = QStringLiteral("XXA ") + trfRightAligned(number, 4);
    for (qint64 r = 1; r <= plannedRounds; ++r) {
        line += u' ';
        line += formatTrfDecimal(virtualPoints.of(number, r), 4);
    }
    return line;
}

// Joins neighbouring rounds with equal virtual points into one record. Values of 1, 1, 0.5, 0, 0
// over five rounds give one line for rounds 1 to 2 and one for round 3, and nothing for the zeros.
void appendAccelerationRanges(QStringList& lines, qint64 number, const VirtualPoints& virtualPoints, qint64 planned)
{
    qint64 r = 1;
    while (r <= planned) {
        const double points = virtualPoints.of(number, r);
        qint64 last = r;
        // Comparing doubles with == is fine here, because the values are the stored win and draw
        // points or zero, returned without any arithmetic.
        while (last + 1 <= planned && virtualPoints.of(number, last + 1) == points) {
            ++last;
        }
        if (points != 0.0) {
            lines.append(QStringLiteral("250      ") + formatTrfDecimal(points, 4) + u' ' + trfDigits(r, 3) + u' '
                         + trfDigits(last, 3) + u' ' + trfDigits(number, 4) + u' ' + trfDigits(number, 4));
        }
        // Moves on past a run of zeros as well. As last is at least r, the loop always advances.
        r = last + 1;
    }
}

// The requested-bye letter of a player for a round not yet paired, or a blank for none.
QChar requestedByeType(const core::TournamentPlayer& player, qint64 round)
{
    // An explicit request is looked up before the active flag, so a withdrawn player who asked for
    // half a point is listed under H. Values other than 1.0 and 0.5 become Z.
    if (const double* points = player.byes.find(round)) {
        if (*points == 1.0) {
            return u'F';
        }
        if (*points == 0.5) {
            return u'H';
        }
        return u'Z';
    }
    return player.active ? u' ' : u'Z';
}

void appendRequestedByes(QStringList& lines, const Tournament& tournament, bool engineInput)
{
    // The engine input needs only the round about to be paired, while a report lists all the open
    // ones. When the planned rounds are all held, first is one more than last and nothing is
    // written.
    const qint64 first = tournament.rounds.size() + 1;
    const qint64 last = engineInput ? std::min(first, tournament.plannedRounds) : tournament.plannedRounds;
    for (qint64 round = first; round <= last; ++round) {
        // Players are gathered per round and letter, and a letter nobody asked for gets no line.
        // In the Spring Open fixture, with two of three rounds held, round 3 gives an H line for
        // player 4, who requested half a point, and a Z line for player 2, who has withdrawn.
        for (const QChar type : {QChar(u'F'), QChar(u'H'), QChar(u'Z')}) {
            QStringList numbers;
            for (const core::TournamentPlayer& player : tournament.players) {
                if (requestedByeType(player, round) == type) {
                    numbers.append(trfDigits(player.number, 4));
                }
            }
            if (!numbers.isEmpty()) {
                lines.append(QStringLiteral("240 ") + type + u' ' + trfDigits(round, 3) + u' ' + numbers.join(u' '));
            }
        }
    }
}

// Builds record 001 by placing fields at fixed columns counted from 1. Points and rank are passed
// in because they may come from another tournament than working, while games must be the index
// built from working itself.
QString playerLine(
    const core::TournamentPlayer& player, const Tournament& working, const GameIndex& games, double points, int rank)
{
    const qsizetype rounds = working.rounds.size();
    TrfLineBuffer line = newTrfLineBuffer(PlayerLinePrefix + RoundCellWidth * rounds);
    placeTrfField(line, 1, 3, QStringLiteral("001"), false);
    placeTrfField(line, 5, 4, QString::number(player.number), true);
    placeTrfField(line, 10, 1, player.sex, false);
    // A title that has no code is still written, just as it was entered.
    if (const std::optional<QString> code = trfTitleCode(player.title)) {
        placeTrfField(line, 11, 3, *code, true);
    } else {
        placeTrfField(line, 11, 3, player.title, false);
    }
    placeTrfField(line, 15, 33, player.name, false);
    placeTrfField(line, 49, 4, QString::number(player.rating), true);
    placeTrfField(line, 54, 3, player.federation, false);
    placeTrfField(line, 58, 11, player.fideId, true);
    placeTrfField(line, 70, 10, slashedDate(player.birthDate), false);
    placeTrfField(line, 81, 4, formatTrfDecimal(points), true);
    placeTrfField(line, 86, 4, QString::number(rank), true);
    for (qsizetype r = 0; r < rounds; ++r) {
        // For the third round, r is 2 and the column 91 + 1 + 20 = 112: opponent from 112, colour
        // at 117, result at 119.
        const qsizetype column = PlayerLinePrefix + 1 + RoundCellWidth * r;
        // These defaults are what remains when the player has no game in the round: no opponent,
        // no colour and the letter of a zero-point bye. The round-trip test expects missing
        // players back in this form.
        QString opponent = QStringLiteral("0000");
        QString colour = QStringLiteral("-");
        QChar letter = u'Z';
        if (const core::Game* game = games.find(working, r, player.number)) {
            const bool white = game->white == player.number;
            opponent = trfDigits(white ? game->black : game->white, 4);
            colour = game->black == 0 ? QStringLiteral("-") : white ? QStringLiteral("w") : QStringLiteral("b");
            // The same game is written twice, once in each player's line, and the letter depends
            // on which side this player had.
            letter = trfResultLetter(game->result, white, game->rated);
        }
        placeTrfField(line, column, 4, opponent, false);
        placeTrfField(line, column + 5, 1, colour, false);
        placeTrfField(line, column + 7, 1, QString(letter), false);
    }
    return line.text();
}

} // namespace

// Gives the letter of one side of a game, so decisive results come out as a pair: a white win is 1
// in White's line and 0 in Black's. In whiteHalf White gets = and Black 0. A pending game stays
// blank, and so would a result the switch does not list.
QChar trfResultLetter(GameResult result, bool white, bool rated)
{
    QChar letter = u' ';
    switch (result) {
    case GameResult::pending:
        break;
    case GameResult::white:
        letter = white ? u'1' : u'0';
        break;
    case GameResult::draw:
        letter = u'=';
        break;
    case GameResult::black:
        letter = white ? u'0' : u'1';
        break;
    case GameResult::whiteForfeit:
        letter = white ? u'+' : u'-';
        break;
    case GameResult::blackForfeit:
        letter = white ? u'-' : u'+';
        break;
    case GameResult::doubleForfeit:
        letter = u'-';
        break;
    case GameResult::whiteHalf:
        letter = white ? u'=' : u'0';
        break;
    case GameResult::blackHalf:
        letter = white ? u'0' : u'=';
        break;
    case GameResult::doubleLoss:
        letter = u'0';
        break;
    case GameResult::fullBye:
        letter = u'F';
        break;
    case GameResult::bye:
        letter = u'U';
        break;
    case GameResult::halfBye:
        letter = u'H';
        break;
    case GameResult::zeroBye:
        letter = u'Z';
        break;
    }
    if (!rated) {
        // Unrated games keep their outcome under the letters FIDE reserves for them.
        if (letter == u'1') {
            letter = u'W';
        } else if (letter == u'=') {
            letter = u'D';
        } else if (letter == u'0') {
            letter = u'L';
        }
    }
    return letter;
}

QString trfScoringLine(const core::ScoringRules& scoring, bool withPairingBye)
{
    const std::pair<char16_t, double> all[] = {
        {u'W', scoring.win}, {u'D', scoring.draw}, {u'L', scoring.loss}, {u'A', scoring.absence}, {u'P', scoring.bye}};
    // The pairing bye has to stay last in the array, because a span of four items is how it is
    // left out.
    const std::span<const std::pair<char16_t, double>> items(all, withPairingBye ? 5 : 4);
    QString line = QStringLiteral("162  ");
    bool first = true;
    for (const auto& [letter, value] : items) {
        if (!first) {
            line += QStringLiteral("    ");
        }
        first = false;
        line += QChar(letter);
        line += formatTrfDecimal(value, 4);
    }
    return line;
}

// A stored encoded value decides alone: if it is invalid the result is empty, even when the plain
// time control could have been converted. With nothing stored, the value is derived from plain
// text of the form minutes or minutes+increment.
std::optional<QString> parseEncodedTimeControl(const Tournament& tournament)
{
    if (!tournament.encodedTimeControl.isEmpty()) {
        if (core::isValidEncodedTimeControl(tournament.encodedTimeControl)) {
            return tournament.encodedTimeControl;
        }
        return std::nullopt;
    }
    const QStringView text = trimWhiteSpace(tournament.timeControl);
    const qsizetype plus = text.indexOf(u'+');
    const QStringView minutes = plus < 0 ? text : text.first(plus);
    const QStringView increment = plus < 0 ? QStringView() : text.sliced(plus + 1);
    const auto digitsOnly = [](QStringView part) {
        return !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // Seventeen digits keep minutes times 60 within a 64-bit integer.
    const auto fits = [](QStringView part) {
        return part.size() <= 17;
    };
    // A lone plus sign is refused because the increment is empty, and a second one because it
    // stays in the increment as a character that is no digit. Empty text and forms such as 40/90
    // fail in the same way, so nothing is converted in part.
    if (!digitsOnly(minutes) || (plus >= 0 && !digitsOnly(increment)) || !fits(minutes) || !fits(increment)) {
        return std::nullopt;
    }
    // Minutes become seconds and the increment stays in seconds: 90+30 gives 5400+30. Going
    // through numbers also drops leading zeros, so 090+05 gives 5400+5.
    QString encoded = QString::number(minutes.toLongLong() * 60);
    if (plus >= 0) {
        encoded += u'+' + QString::number(increment.toLongLong());
    }
    return encoded;
}

QString writeTrf(const Tournament& tournament, const TrfWriteOptions& options)
{
    // Team events leave before the validation below and before the checks of the individual
    // format.
    if (tournament.teamEvent) {
        // The team format has no engine input: team rounds are paired inside the application.
        return writeTeamTrf(tournament, options.ratingReport, options.trf16 ? TrfVersion::trf16 : TrfVersion::trf26);
    }
    core::validateTournament(tournament);
    // Holds the corrected copy for the whole function, since working refers into it for a rating
    // report and lines are built from that reference until the end. Other exports use the caller's
    // tournament without copying it.
    std::optional<Tournament> prepared;
    if (options.ratingReport) {
        prepared = ratingReportTournament(tournament);
    }
    const Tournament& working = prepared ? *prepared : tournament;
    const bool trf26 = !options.trf16;

    // Refusing is better than writing a TRF16 report whose points could not be explained by its
    // games. Engine input is let through, and the adjustment records are written for it below.
    if (options.trf16 && !options.engineInput && !working.pointAdjustments.isEmpty()) {
        throw core::FormatError(QStringLiteral("Individual point assignments require TRF26."));
    }
    const std::optional<QString> encodedTimeControl = parseEncodedTimeControl(working);
    if (trf26 && !options.engineInput && !encodedTimeControl) {
        throw core::FormatError(QStringLiteral("Enter an encoded time control before exporting TRF26."));
    }
    if (options.ratingReport) {
        // Problems are collected and reported in one message, so the user need not export again to
        // learn of the next one.
        const QStringList issues = collectRatingReportIssues(working);
        if (!issues.isEmpty()) {
            throw core::FormatError(issues.join(u' '));
        }
    }

    const QStringList omitted = standings::StandingsCalculator(working).omittedRatingTieBreaks();
    // Points and ranks always describe the tournament as it stands, also in a rating report whose
    // games carry rating-only corrections.
    QHash<qint64, int> ranks;
    {
        standings::StandingsCalculator calculator(tournament);
        for (const standings::StandingRow& row : calculator.computeStandings()) {
            ranks.insert(row.player.number, row.rank);
        }
    }

    QStringList lines;
    lines.reserve(working.players.size() * 2 + 40);
    lines.append(headerLine("012", cleanTrfValue(working.displayName())));
    lines.append(headerLine("022", cleanTrfValue(working.city)));
    lines.append(headerLine("032", working.federation));
    lines.append(headerLine("042", slashedDate(working.startDate)));
    lines.append(headerLine("052", slashedDate(working.endDate)));
    lines.append(headerLine("062", QString::number(working.players.size())));
    const auto rated = std::count_if(
        working.players.cbegin(), working.players.cend(), [](const auto& player) { return player.rating > 0; });
    lines.append(headerLine("072", QString::number(rated)));
    lines.append(headerLine("092", systemTypeText(working)));
    lines.append(headerLine("102", cleanTrfValue(working.arbiter)));
    for (const QString& deputy : working.deputyArbiters) {
        lines.append(headerLine("112", cleanTrfValue(deputy)));
    }
    lines.append(headerLine("122", cleanTrfValue(working.timeControl)));
    if (!working.roundDates.isEmpty()) {
        lines.append(roundDateLine(working.roundDates));
    }
    if (trf26) {
        lines.append(headerLine("142", QString::number(working.plannedRounds)));
        lines.append(headerLine("152", working.initialWhite ? QStringLiteral("W") : QStringLiteral("B")));
        lines.append(
            QStringLiteral("182 Brevanto %1 / %2").arg(QLatin1String(core::ProductVersion), engineLabel(working)));
        lines.append(headerLine("192", systemCode(working, options.engineInput)));
        QStringList tieBreaks;
        for (const QString& option : working.tieBreaks) {
            if (!omitted.contains(option)) {
                tieBreaks.append(core::formatTieBreakOption(core::parseTieBreakOption(option)));
            }
        }
        lines.append(headerLine("202", tieBreaks.join(u',')));
        // By this point only engine input can lack a time control, because a TRF26 report without
        // one was refused above.
        if (encodedTimeControl) {
            lines.append(headerLine("222", *encodedTimeControl));
        }
    }
    if (!omitted.isEmpty()) {
        lines.append(QStringLiteral("### Omitted rating-based tie-breaks: ") + omitted.join(u',')
                     + QStringLiteral("; unrated participant."));
    }
    // The boundary travels as a remark line, and the round-trip test expects it back in both TRF26
    // and TRF16, so this wording has to stay in step with the reader.
    if (working.bakuBoundary) {
        lines.append(QStringLiteral("### Brevanto BakuBoundary: ") + QString::number(*working.bakuBoundary));
    }
    if (needsRankingHistoryMarker(working)) {
        lines.append(QStringLiteral("### Brevanto: historical-ranking-corrections"));
    }
    // With its default options the engine input is not TRF16, so it carries both the TRF26 header
    // records above and these engine records. A TRF16 report has only the latter, which is how its
    // planned rounds, first colour and scoring survive.
    const bool engineRecords = options.trf16 || options.engineInput;
    if (engineRecords) {
        const core::ScoringRules& scoring = working.scoring;
        lines.append(headerLine("XXR", QString::number(working.plannedRounds)));
        lines.append(headerLine("XXC", working.initialWhite ? QStringLiteral("white1") : QStringLiteral("black1")));
        lines.append(headerLine("BBW", formatTrfDecimal(scoring.win, 4)));
        lines.append(headerLine("BBD", formatTrfDecimal(scoring.draw, 4)));
        lines.append(headerLine("BBL", formatTrfDecimal(scoring.loss, 4)));
        lines.append(headerLine("BBZ", formatTrfDecimal(scoring.absence, 4)));
        lines.append(headerLine("BBF", formatTrfDecimal(scoring.absence, 4)));
        lines.append(headerLine("BBU", formatTrfDecimal(scoring.bye, 4)));
    }
    if (trf26 && !options.engineInput) {
        lines.append(trfScoringLine(working.scoring, true));
    }
    for (const core::PointAdjustment& adjustment : working.pointAdjustments) {
        lines.append(pointAssignmentLine(adjustment));
    }

    // Points come from the tournament as given, but the index and the virtual points from working,
    // because the player lines show the games of working. Mixing up the two would put corrected
    // games beside wrong positions in the index.
    const QHash<qint64, double> points = playerPointsByNumber(tournament);
    const GameIndex games(working);
    const VirtualPoints virtualPoints(working);
    const bool accelerationRecords = engineRecords && isBaku(working);
    for (const core::TournamentPlayer& player : working.players) {
        lines.append(playerLine(player, working, games, points.value(player.number), ranks.value(player.number)));
        // Virtual points go out in one of two forms: here as an XXA line after each player, or as
        // range records after all the players in a TRF26 report. The two conditions exclude each
        // other, so a file does not state the acceleration twice.
        if (accelerationRecords) {
            lines.append(accelerationLine(player.number, virtualPoints, working.plannedRounds));
        }
    }
    if (trf26 && !options.engineInput && isBaku(working)) {
        for (const core::TournamentPlayer& player : working.players) {
            appendAccelerationRanges(lines, player.number, virtualPoints, working.plannedRounds);
        }
    }
    appendRequestedByes(lines, working, options.engineInput);
    return joinTrfLines(lines);
}

// Tests the options in the same order of weight as writeTrf: a team event first, then a rating
// report, and only then the format. A rating report in TRF16 is therefore named like one in TRF26.
QString proposedTrfFileName(const Tournament& tournament, const TrfWriteOptions& options)
{
    if (tournament.teamEvent) {
        return tournament.name
               + (options.ratingReport ? QStringLiteral("-team-rating.trf") : QStringLiteral("-teams.trf"));
    }
    if (options.ratingReport) {
        return tournament.displayName() + QStringLiteral("-rating.trf");
    }
    return tournament.displayName() + (options.trf16 ? QStringLiteral("-trf16.trf") : QStringLiteral(".trf"));
}

// Goes through writeTrf, so the input is validated like a report, but a missing encoded time
// control does not stop it and only the next round's byes are listed.
QString writeEngineInput(const Tournament& tournament)
{
    TrfWriteOptions options;
    options.engineInput = true;
    return writeTrf(tournament, options);
}

} // namespace bv::files
