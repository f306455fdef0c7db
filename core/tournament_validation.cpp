/*
 * Checks a tournament document rule by rule and throws at the first one broken. validateTournament
 * goes from event fields, corrections and operations through the settings to the players, whose
 * pass fills the set of registered pairing numbers. Point adjustments and individual rounds look
 * numbers up in that set, so the player pass has to come before them. Team events take another
 * path: their player rounds are rebuilt from the team rounds and compared with the stored ones.
 * Small text readers for dates and time controls, and flag tables for fast duplicate checks,
 * support these passes.
 */
#include "core/tournament_validation.h"

#include "core/errors.h"
#include "core/event_operations.h"
#include "core/result_corrections.h"
#include "core/team_validation.h"
#include "core/tie_break_code.h"
#include "core/tournament.h"
#include "core/uuid.h"

#include <QSet>

#include <cmath>
#include <unordered_set>
#include <vector>

namespace bv::core {

namespace {

constexpr qsizetype MaxTimeControlLength = 200;

// Compares with '0' to '9' directly, so digits of other scripts are refused; digitsValue relies on
// this when it subtracts '0'.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads a run of ASCII digits starting at pos; gives its length.
qsizetype digitRun(const QString& text, qsizetype pos)
{
    // Stops at the end of the text or at the first other character, so the result is 0 when no
    // digit stands at pos; callers treat that as a missing number.
    qsizetype end = pos;
    while (end < text.size() && isAsciiDigit(text.at(end))) {
        ++end;
    }
    return end - pos;
}

// period: [moves "/"] seconds ["+" increment]; moves is a positive number without a leading zero.
bool readPeriod(const QString& text, qsizetype& pos)
{
    // The first run may be moves or seconds; the character after it decides. For "40/5400+30" the
    // run is 2, the slash moves pos to 3, the seconds end at 7 and the increment at 10.
    qsizetype run = digitRun(text, pos);
    if (run == 0) {
        return false;
    }
    if (pos + run < text.size() && text.at(pos + run) == QLatin1Char('/')) {
        // The leading-zero rule applies once the run has proved to be a move count; as seconds,
        // "0" alone is accepted.
        if (text.at(pos) == QLatin1Char('0')) {
            return false;
        }
        pos += run + 1;
        run = digitRun(text, pos);
        if (run == 0) {
            return false;
        }
    }
    pos += run;
    if (pos < text.size() && text.at(pos) == QLatin1Char('+')) {
        ++pos;
        // A plus sign commits to an increment, so "5400+" fails instead of ending before the plus.
        run = digitRun(text, pos);
        if (run == 0) {
            return false;
        }
        pos += run;
    }
    return true;
}

// Reads one or more periods joined by colons and leaves pos at the first character that doesn't
// belong to them. Text left over is no failure here; the caller decides what may follow. After a
// colon another period is required, so "5400+30:" fails.
bool readControl(const QString& text, qsizetype& pos)
{
    if (!readPeriod(text, pos)) {
        return false;
    }
    while (pos < text.size() && text.at(pos) == QLatin1Char(':')) {
        ++pos;
        if (!readPeriod(text, pos)) {
            return false;
        }
    }
    return true;
}

// Needs ASCII digits throughout the range, which isIsoCalendarDate checks first. It builds the
// number from the left: "2024" gives 2, 20, 202, 2024. At most four digits are passed, so int
// can't overflow.
int digitsValue(const QString& text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        value = value * 10 + (text.at(i).unicode() - u'0');
    }
    return value;
}

// Also true for empty text, so one test refuses both a missing name and one made of white space.
bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace()) {
            return false;
        }
    }
    return true;
}

// Messages are decoded as UTF-8 because one of them contains a dash outside ASCII.
[[noreturn]] void fail(const char* message)
{
    throw FormatError(QString::fromUtf8(message));
}

// The condition is evaluated before the call, so its parts must guard themselves by their order
// within &&. The message stays a plain pointer until a rule fails, which spares building a QString
// for each check that passes.
void require(bool condition, const char* message)
{
    if (!condition) {
        fail(message);
    }
}

// Text lengths are compared with QString::size(), which counts UTF-16 units, so a character
// outside the basic plane takes two of them.
constexpr qint64 MaxPlannedRounds = 99;
constexpr qsizetype MaxPlayers = 2000;
constexpr qsizetype MaxDeputyArbiters = 100;
constexpr qsizetype MaxNameLength = 160;
constexpr qsizetype MaxPlayerNameLength = 100;
constexpr qint64 MaxPairingNumber = 9999;
// Bounds the main rating, the category ratings and the values in the rating history alike.
constexpr qint64 MaxRating = 4000;
constexpr qsizetype MaxRatingHistory = 1200;
constexpr qsizetype MaxFideIdLength = 11;
constexpr qsizetype MaxPointAdjustments = 10000;
constexpr qsizetype MaxGroupNameLength = 60;
constexpr double MaxScoringValue = 99.9;
// Both tolerances apply to ten times the value. 1.00004 becomes 10.0004, which is 0.0004 from a
// whole number: within this tolerance, but outside the stricter one for adjustments.
constexpr double ScoringTolerance = 0.001;
constexpr double AdjustmentTolerance = 0.000001;

const char* const BoardOrByeMessage = "Invalid board number or bye result on a paired game.";
const char* const PlayerTwiceMessage = "A player is missing or paired twice.";

// These results belong to a game without a second player; validateIndividualRounds requires them
// exactly when black is 0.
bool isByeResult(GameResult result)
{
    return result == GameResult::bye || result == GameResult::halfBye || result == GameResult::zeroBye
           || result == GameResult::fullBye;
}

// Expects a filled-in ID and refuses empty text, so validatePlayers skips players without one.
bool isFideIdText(const QString& text)
{
    if (text.isEmpty() || text.size() > MaxFideIdLength) {
        return false;
    }
    for (const QChar c : text) {
        if (!isAsciiDigit(c)) {
            return false;
        }
    }
    return true;
}

// Finiteness is tested first, so NaN and infinity never reach the decimal check.
bool isValidScoringValue(double value)
{
    return std::isfinite(value) && value >= 0 && value <= MaxScoringValue && hasOneDecimal(value, ScoringTolerance);
}

// Pairing numbers are 1..9999, so sets of them are flag tables; a number outside that range is never
// registered.
class NumberSet
{
public:
    // One slot more than the largest number, so that a pairing number is its own index; slot 0
    // stays unused.
    NumberSet()
        : m_flags(MaxPairingNumber + 1, 0)
    {
    }
    // The range test comes first and keeps the index inside the table. It also makes 0, which
    // marks a missing opponent, count as unregistered.
    bool contains(qint64 number) const { return number >= 1 && number <= MaxPairingNumber && m_flags[number] != 0; }
    void insert(qint64 number)
    {
        if (number >= 1 && number <= MaxPairingNumber) {
            m_flags[number] = 1;
        }
    }

private:
    std::vector<char> m_flags;
};

// A set cleared cheaply for every round: an entry counts only when it carries the current round's stamp.
class RoundStamps
{
public:
    // Stamps and the current round both start at 0, so nextRound() must run before the first
    // mark(); otherwise every value within the table would look already marked.
    explicit RoundStamps(std::size_t size)
        : m_stamps(size, 0)
    {
    }
    void nextRound()
    {
        // Raising the stamp outdates the whole table at once without touching its entries; just
        // the overflow set needs real clearing.
        ++m_stamp;
        m_overflow.clear();
    }
    // Marks the value; gives false when it was already marked in this round.
    bool mark(qint64 value)
    {
        // Values outside the table, negative ones included, go to the hash set, so duplicates
        // among them are still found.
        if (value >= 0 && static_cast<std::size_t>(value) < m_stamps.size()) {
            if (m_stamps[static_cast<std::size_t>(value)] == m_stamp) {
                return false;
            }
            m_stamps[static_cast<std::size_t>(value)] = m_stamp;
            return true;
        }
        return m_overflow.insert(value).second;
    }

private:
    std::vector<int> m_stamps;
    std::unordered_set<qint64> m_overflow;
    int m_stamp = 0;
};

// Checks the players in list order and records each accepted number in registered, raising
// registeredCount with it. Both start empty in the caller and are complete when this returns,
// ready for the adjustment and round checks.
void validatePlayers(const Tournament& tournament, NumberSet& registered, qsizetype& registeredCount)
{
    QSet<QString> directoryIds;
    QSet<QString> fideIds;
    QSet<QString> historyKeys;
    for (const TournamentPlayer& player : tournament.players) {
        // An empty directory ID means none, so many players may lack one; the same holds for FIDE
        // IDs below.
        if (!player.directoryId.isEmpty()) {
            require(isUuidText(player.directoryId) && !directoryIds.contains(player.directoryId),
                    "Player directory identities must be valid and unique.");
            directoryIds.insert(player.directoryId);
        }
        for (const auto& [round, points] : player.byes) {
            // With seven planned rounds, a bye for round 8 is refused, as is one of 0.7 points.
            // Comparing exactly is fine, since 0, 0.5 and 1 have exact binary forms.
            require(round >= 1 && round <= tournament.plannedRounds && (points == 0 || points == 0.5 || points == 1),
                    "Requested byes must be zero, half or imported full-point byes within the tournament.");
        }
        require(!isBlank(player.name) && player.name.size() <= MaxPlayerNameLength && player.number >= 1
                    && player.number <= MaxPairingNumber && !registered.contains(player.number),
                "Player names and unique pairing numbers are required.");
        // Inserted after the check above, so the number is in range and new, and the count equals
        // the size of the set.
        registered.insert(player.number);
        ++registeredCount;

        const char* const historyMessage = "Invalid player rating history.";
        for (const auto& [category, value] : player.ratings) {
            Q_UNUSED(category)
            require(value >= 0 && value <= MaxRating, historyMessage);
        }
        require(player.ratingHistory.size() <= MaxRatingHistory, historyMessage);
        // Emptied for each player, because history entries have to be unique within one player and
        // not across the tournament.
        historyKeys.clear();
        for (const RatingHistoryEntry& entry : player.ratingHistory) {
            // Category and date together form the key: two entries on one day are fine if their
            // categories differ.
            const QString key = ratingCategoryName(entry.category) + QLatin1Char(':') + entry.date;
            require(entry.value >= 0 && entry.value <= MaxRating && isIsoCalendarDate(entry.date)
                        && !historyKeys.contains(key)
                        && (entry.source == QLatin1String("manual") || entry.source == QLatin1String("csv")
                            || entry.source == QLatin1String("fide-list")),
                    historyMessage);
            historyKeys.insert(key);
        }
        require(player.rating >= 0 && player.rating <= MaxRating, "Ratings must be between 0 and 4000.");
        if (!player.fideId.isEmpty()) {
            require(isFideIdText(player.fideId) && !fideIds.contains(player.fideId),
                    "FIDE IDs must be numeric and unique.");
            fideIds.insert(player.fideId);
        }
    }
}

void validatePointAdjustments(const Tournament& tournament, const NumberSet& registered)
{
    const char* const message = "Individual point assignments need one-decimal points from -9.9 to 99.9, valid "
                                "rounds and unique registered players.";
    require(tournament.pointAdjustments.size() <= MaxPointAdjustments, message);
    // Individual adjustments can't be combined with a team event.
    require(!tournament.teamEvent || tournament.pointAdjustments.isEmpty(), message);
    for (const PointAdjustment& adjustment : tournament.pointAdjustments) {
        // Round 0 is accepted as well as the planned rounds.
        require(std::isfinite(adjustment.points) && adjustment.points >= -9.9 && adjustment.points <= 99.9
                    && hasOneDecimal(adjustment.points, AdjustmentTolerance) && adjustment.round >= 0
                    && adjustment.round <= tournament.plannedRounds,
                message);
        // A new set for each adjustment: a player may appear in several adjustments but once in
        // each. An empty player list passes.
        QSet<qint64> seen;
        for (const qint64 number : adjustment.players) {
            require(!seen.contains(number) && registered.contains(number), message);
            seen.insert(number);
        }
    }
}

// Walks the rounds in order, and within a round its games, throwing at the first broken rule. It
// expects registered and registeredCount from validatePlayers. The order of the checks decides
// which message appears when a round has several faults.
void validateIndividualRounds(const Tournament& tournament, const NumberSet& registered, qsizetype registeredCount)
{
    // This path runs when no team data is present, so a team system can't be right here.
    require(tournament.system != QLatin1String("teamSwiss"), "Missing team competition data.");
    const bool baku = tournament.acceleration == QLatin1String("baku");
    const bool absencesScore = tournament.scoring.absence != 0;
    // Covers boards 0 to 7999 by direct lookup; higher board numbers are legal and use the
    // overflow set.
    RoundStamps boards(4 * MaxPlayers);
    RoundStamps seen(MaxPairingNumber + 1);
    RoundStamps accelerated(MaxPairingNumber + 1);
    for (qsizetype i = 0; i < tournament.rounds.size(); ++i) {
        const Round& round = tournament.rounds.at(i);
        if (round.acceleratedPlayers) {
            accelerated.nextRound();
            // Tests the presence of the list, not its contents, so even an empty list needs Baku
            // acceleration.
            require(baku, "Invalid Baku acceleration history.");
            for (const qint64 number : *round.acceleratedPlayers) {
                require(accelerated.mark(number) && registered.contains(number), "Invalid Baku acceleration history.");
            }
        }
        require(round.number == i + 1, "Rounds must be sequential.");
        boards.nextRound();
        seen.nextRound();
        qsizetype present = 0;
        bool pairingByeSeen = false;
        for (const Game& game : round.games) {
            // The last part asks that both sides agree: a bye result without an opponent, or
            // another result with one. A pending game without black is therefore refused too.
            // mark() also records the board, so it has to run once per game.
            require(game.board >= 1 && boards.mark(game.board) && isByeResult(game.result) == (game.black == 0),
                    BoardOrByeMessage);
            // Counts pairing-allocated byes alone; half, zero and full byes may stand beside one
            // in the same round.
            if (game.result == GameResult::bye) {
                require(!pairingByeSeen, "Only one pairing-allocated bye is allowed per round.");
                pairingByeSeen = true;
            }
            require(registered.contains(game.white) && seen.mark(game.white), PlayerTwiceMessage);
            ++present;
            if (game.black != 0) {
                require(registered.contains(game.black) && seen.mark(game.black), PlayerTwiceMessage);
                ++present;
            }
        }
        // With points for absence, an absent player's score depends on the round listing them.
        require(!absencesScore || present == registeredCount, "Record every absence when absence points are non-zero.");
    }
    if (tournament.bakuBoundary) {
        require(baku && registered.contains(*tournament.bakuBoundary), "Invalid Baku boundary player.");
    }
}

void validateTeamTournament(const Tournament& tournament)
{
    // Runs before the rebuild, so broken team data is reported by its own rule and not as a
    // mismatch of rounds.
    validateTeamCompetition(tournament);
    // The player rounds depend only on the team rounds and the player numbers, which a plain copy
    // shares; Round's equality compares every field the stored form holds.
    Tournament derived = tournament;
    // Works on a copy, since rebuilding overwrites the rounds and the original is needed for the
    // comparison.
    rebuildIndividualRounds(derived);
    require(tournament.rounds == derived.rounds, "Team matches and the derived player rounds disagree.");
    if (tournament.finished) {
        require(std::none_of(
                    tournament.teamEvent->rounds.cbegin(), tournament.teamEvent->rounds.cend(), isTeamRoundIncomplete),
                "Complete every team match before finishing.");
    }
}

} // namespace

void validateEventGroupFields(const Tournament& tournament)
{
    // Both empty means stand-alone; with one of them filled in, the full check below applies and
    // the empty one fails it.
    if (tournament.eventId.isEmpty() && tournament.groupName.isEmpty()) {
        return;
    }
    const QString& group = tournament.groupName;
    // Comparing with the trimmed text refuses white space at either end, while the three searches
    // catch breaks and tabs inside the name.
    const bool valid = isUuidText(tournament.eventId) && !group.isEmpty() && group.trimmed() == group
                       && group.size() <= MaxGroupNameLength && !group.contains(QLatin1Char('\r'))
                       && !group.contains(QLatin1Char('\n')) && !group.contains(QLatin1Char('\t'));
    require(valid, "Enter a group name of up to 60 characters.");
}

bool isSwissSystem(const Tournament& tournament)
{
    return tournament.system == QLatin1String("dutch") || tournament.system == QLatin1String("dubov")
           || tournament.system == QLatin1String("teamSwiss");
}

bool isRoundIncomplete(const Round& round)
{
    // A published round without games counts as complete, because any_of is false for an empty
    // list.
    return !round.published || std::any_of(round.games.cbegin(), round.games.cend(), [](const Game& game) {
        return game.result == GameResult::pending;
    });
}

void validateTournament(const Tournament& tournament)
{
    validateEventGroupFields(tournament);
    validateResultCorrectionHistory(tournament);
    if (tournament.operations) {
        tournament.operations->validate(tournament);
    }
    require(!isBlank(tournament.name) && tournament.name.size() <= MaxNameLength,
            "Enter a tournament name of up to 160 characters.");
    // Stored rounds may not outnumber planned ones, which also limits them to 99.
    require(tournament.plannedRounds >= 1 && tournament.plannedRounds <= MaxPlannedRounds
                && tournament.plannedRounds >= tournament.rounds.size(),
            "Choose between 1 and 99 rounds.");
    if (tournament.finished) {
        // The rule above allows fewer rounds than planned; a finished tournament needs exactly
        // that many. Team matches get their own completeness check later.
        require(tournament.rounds.size() == tournament.plannedRounds
                    && std::none_of(tournament.rounds.cbegin(), tournament.rounds.cend(), isRoundIncomplete),
                "Complete and publish every planned round before finishing the tournament.");
    }
    const ScoringRules& scoring = tournament.scoring;
    require(isValidScoringValue(scoring.win) && isValidScoringValue(scoring.draw) && isValidScoringValue(scoring.loss)
                && isValidScoringValue(scoring.absence) && isValidScoringValue(scoring.bye)
                && scoring.win > scoring.draw && scoring.draw > scoring.loss && scoring.absence <= scoring.loss,
            "Scoring requires win > draw > loss, non-negative one-decimal values, and absence <= loss.");
    const bool baku = tournament.acceleration == QLatin1String("baku");
    if (baku) {
        // For example, 1 and 0.5 or 2 and 1 pass with a loss of 0, while 3 and 1 fail although
        // they satisfy the general scoring rule.
        require(scoring.loss == 0 && scoring.win == 2 * scoring.draw,
                "Baku requires a win to equal two draws and a zero-point loss.");
    }
    require(isSwissSystem(tournament) || tournament.system == QLatin1String("roundRobin"),
            "Unsupported pairing system.");
    require(baku || tournament.acceleration == QLatin1String("none"), "Unsupported acceleration.");
    require(!baku || isSwissSystem(tournament), "Baku acceleration requires a Swiss system.");
    // Goes through the whole list before the round-robin check parses any option, so parsing there
    // sees accepted options alone.
    for (const QString& option : tournament.tieBreaks) {
        require(isValidTieBreakOption(option), "Unsupported tie-break.");
    }
    if (tournament.system == QLatin1String("roundRobin")) {
        for (const QString& option : tournament.tieBreaks) {
            // Compares the code taken from the parsed option, so that a variant such as "BH/C1" is
            // refused like plain "BH".
            const QString code = parseTieBreakOption(option).code();
            require(code != QLatin1String("BH") && code != QLatin1String("FB") && code != QLatin1String("AOB"),
                    "Use Sonneborn\u2013Berger or Koya for round-robin tournaments.");
        }
    }
    require(tournament.players.size() <= MaxPlayers, "This version supports up to 2000 players.");
    // An empty entry stands for a round without a date and is accepted.
    require(tournament.roundDates.size() <= tournament.plannedRounds
                && std::all_of(tournament.roundDates.cbegin(),
                               tournament.roundDates.cend(),
                               [](const QString& date) { return date.isEmpty() || isIsoCalendarDate(date); }),
            "Round dates must be valid dates within the planned round count.");
    require(tournament.deputyArbiters.size() <= MaxDeputyArbiters
                && std::all_of(tournament.deputyArbiters.cbegin(),
                               tournament.deputyArbiters.cend(),
                               [](const QString& name) { return name.size() <= MaxNameLength; }),
            "Invalid deputy-arbiter metadata.");
    require(tournament.encodedTimeControl.isEmpty() || isValidEncodedTimeControl(tournament.encodedTimeControl),
            "Invalid encoded time control.");

    // Filled by validatePlayers and then read by the two passes after it; calling them earlier
    // would make every number look unregistered.
    NumberSet registered;
    qsizetype registeredCount = 0;
    validatePlayers(tournament, registered, registeredCount);
    validatePointAdjustments(tournament, registered);
    if (tournament.teamEvent) {
        validateTeamTournament(tournament);
    } else {
        validateIndividualRounds(tournament, registered, registeredCount);
    }
}

bool isValidEncodedTimeControl(const QString& text)
{
    if (text.size() > MaxTimeControlLength) {
        return false;
    }
    qsizetype pos = 0;
    // In "W5400+30-B3600+30" White's control ends at index 8, "-B" takes two characters and
    // Black's control runs from 10 to the end at 17.
    if (text.startsWith(QLatin1Char('W'))) {
        pos = 1;
        if (!readControl(text, pos) || text.mid(pos, 2) != QLatin1String("-B")) {
            return false;
        }
        pos += 2;
    }
    // The whole text must be used up. Without a leading W, "5400-B3600" stops at the hyphen and is
    // refused here.
    return readControl(text, pos) && pos == text.size();
}

bool isIsoCalendarDate(const QString& text)
{
    // The length is tested first, so that the fixed positions read here and below exist.
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-')) {
        return false;
    }
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!isAsciiDigit(text.at(i))) {
            return false;
        }
    }
    const int year = digitsValue(text, 0, 4);
    const int month = digitsValue(text, 5, 2);
    const int day = digitsValue(text, 8, 2);
    // Month 0 or 13 must be refused before the month is used as an index into the table.
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    static constexpr int DaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Thus 2000 and 2024 are leap years, and 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = DaysInMonth[month - 1] + ((month == 2 && leap) ? 1 : 0);
    return day <= days;
}

bool hasOneDecimal(double value, double tolerance)
{
    const double scaled = value * 10.0;
    // 0.15 becomes 1.5, half a unit from a whole number, and fails. NaN fails as well, because
    // comparing it gives false.
    return std::fabs(scaled - std::round(scaled)) <= tolerance;
}

qint64 sumIntegers(qint64 a, qint64 b)
{
    return a + b;
}

QString trimText(const QString& text)
{
    return text.trimmed();
}

} // namespace bv::core
