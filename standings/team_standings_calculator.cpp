/*
 * Ranks the teams of an event by primary score and then by the configured tie-breaks, and gives
 * out the single values behind that ranking. Match values go into cached team scores, those into
 * opponent values and Buchholz sums, and computeTeamStandings splits tied groups with the results.
 * Points are whole tenths inside and tie-break values are fractions, so equality tests are exact;
 * doubles appear at the public methods. The caches fill on first use and hold pointers into the
 * settings' rounds, so the rounds must not change once a calculator has been queried.
 */
#include "standings/team_standings_calculator.h"

#include "core/errors.h"
#include "core/scoring.h"
#include "core/team_match_points.h"
#include "core/tie_break_code.h"
#include "core/tournament.h"
#include "standings/fraction.h"
#include "standings/team_match_points.h"

#include <QStringList>

#include <algorithm>
#include <numeric>

namespace bv::standings {

namespace {

// One match's share in a Buchholz or Sonneborn-Berger sum. The opponent's score and the share
// itself are kept apart because the list is ordered by the first and summed over the second.
struct Contribution
{
    qint64 opponent = 0;
    qint64 value = 0;
    // Set by ownUnplayed for a requested bye or, unless forfeits count as played, for a forfeit
    // the team lost.
    bool unplayed = false;
};

// Sort and cut as the Buchholz cut rules want: an own unplayed match is cut first unless a real opponent weighs
// strictly less.
qint64 cutAndSum(std::vector<Contribution> items, int cutCount, bool median)
{
    // Orders by the opponent's score before the share, so the front is the weakest opponent and
    // the back the strongest, even where their shares run the other way.
    std::stable_sort(items.begin(), items.end(), [](const Contribution& a, const Contribution& b) {
        return a.opponent != b.opponent ? a.opponent < b.opponent : a.value < b.value;
    });
    // Removes one item per pass and looks again, so several unplayed matches go one after another.
    // Stopping on an empty list lets a cut count exceed the number of matches.
    for (int cut = 0; cut < cutCount && !items.empty(); ++cut) {
        std::size_t chosen = 0;
        std::optional<std::size_t> flagged;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].unplayed && (!flagged || items[i].value < items[*flagged].value)) {
                flagged = i;
            }
        }
        // In a Buchholz sum share and score are equal, so no share is below the front and an
        // unplayed match goes first. With 30 played and 50 unplayed, the 50 is cut.
        // Sonneborn-Berger shares can differ: a played 200 against an opponent on 20 and an
        // unplayed 0 against one on 30 lose the 200, because 0 is less than 200.
        if (flagged && items[*flagged].value >= items.front().value) {
            chosen = *flagged;
        }
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
    // The median cuts as many again from the strong end, after the weak end has been cut. The
    // unplayed flag plays no part here.
    if (median) {
        for (int cut = 0; cut < cutCount && !items.empty(); ++cut) {
            items.pop_back();
        }
    }
    qint64 sum = 0;
    for (const Contribution& item : items) {
        sum += item.value;
    }
    return sum;
}

// Compares position by position over the shorter list, so a list equals its own longer
// continuation. Keys compared with one another should therefore have equal length, as lists built
// for one code and one board count do.
int compareKeys(const std::vector<Fraction>& a, const std::vector<Fraction>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int order = a[i].compareTo(b[i]);
        if (order != 0) {
            return order;
        }
    }
    return 0;
}

bool isDirectEncounterCode(const QString& code)
{
    return code.startsWith(QStringLiteral("EDE"));
}

} // namespace

TeamStandingsCalculator::TeamStandingsCalculator(const core::TeamSettings& settings,
                                                 const core::ScoringRules& scoring,
                                                 qint64 plannedRounds,
                                                 bool foreMode)
    : m_settings(settings)
    , m_scoring(scoring)
    , m_plannedRounds(plannedRounds)
    , m_fore(foreMode)
{
}

namespace {

// Runs while the delegating constructor prepares its arguments, so a tournament without a team
// event throws before any calculator exists.
const core::TeamSettings& teamSettingsOf(const core::Tournament& tournament)
{
    if (!tournament.teamEvent.has_value()) {
        throw core::StateError(QStringLiteral("This tournament has no team competition."));
    }
    return *tournament.teamEvent;
}

} // namespace

TeamStandingsCalculator::TeamStandingsCalculator(const core::Tournament& tournament, bool foreMode)
    : TeamStandingsCalculator(teamSettingsOf(tournament), tournament.scoring, tournament.plannedRounds, foreMode)
{
}

TeamStandingsCalculator::~TeamStandingsCalculator() = default;

// Whatever is not exactly "GP" counts as match points, the empty text included.
TeamStandingsCalculator::Kind TeamStandingsCalculator::kindOf(const QString& kind)
{
    return kind == QStringLiteral("GP") ? Kind::GP : Kind::MP;
}

TeamStandingsCalculator::Kind TeamStandingsCalculator::primary() const
{
    return kindOf(m_settings.primaryScore);
}

TeamStandingsCalculator::Kind TeamStandingsCalculator::secondary() const
{
    return primary() == Kind::MP ? Kind::GP : Kind::MP;
}

// An option without its own score qualifier follows the event's primary score, so changing the
// primary score also changes what such options measure.
TeamStandingsCalculator::Kind TeamStandingsCalculator::optionKind(const core::TeamTieBreakSpec& spec) const
{
    return spec.scoreQualifier().isEmpty() ? primary() : kindOf(spec.scoreQualifier());
}

// Gives the most, the draw and the least that one match can bring, in tenths. Game points scale
// with the board count: 4 boards at 1, 0.5 and 0 points give 40, 20 and 0.
TeamStandingsCalculator::Reference TeamStandingsCalculator::reference(Kind kind) const
{
    if (kind == Kind::MP) {
        return {core::pointsToTenths(m_settings.matchWin),
                core::pointsToTenths(m_settings.matchDraw),
                core::pointsToTenths(m_settings.matchLoss)};
    }
    const qint64 boards = m_settings.boardCount;
    return {boards * core::pointsToTenths(m_scoring.win),
            boards * core::pointsToTenths(m_scoring.draw),
            boards * core::pointsToTenths(m_scoring.loss)};
}

// Lists the team's matches in round order, which the PS loop and the backward walk in
// adjustedScoreTenths depend on. Callers hold the returned reference while asking for other teams,
// so m_matches must be a container that leaves its elements in place on insertion, as std::map
// does. Filling the cache in a const method also means that concurrent calls need a lock outside.
const std::vector<TeamStandingsCalculator::MatchRef>& TeamStandingsCalculator::matchesOf(qint64 team) const
{
    const auto found = m_matches.find(team);
    if (found != m_matches.end()) {
        return found->second;
    }
    std::vector<MatchRef>& refs = m_matches[team];
    for (qsizetype r = 0; r < m_settings.rounds.size(); ++r) {
        for (const core::TeamMatch& match : m_settings.rounds[r].matches) {
            if (match.home == team || match.away == team) {
                refs.push_back({static_cast<int>(r), &match});
            }
        }
    }
    return refs;
}

// Finds the round index that fore mode and the result awards need when a caller passes a bare
// match. Returns -1 when no round holds it. For a copy with equals in two rounds the earlier round
// wins, so passing the settings' own match object is the more exact way.
int TeamStandingsCalculator::roundOf(const core::TeamMatch& match) const
{
    // A match of the settings' own rounds is found by its address, through an index built once.
    if (m_roundIndex.empty()) {
        for (qsizetype r = 0; r < m_settings.rounds.size(); ++r) {
            for (const core::TeamMatch& candidate : m_settings.rounds[r].matches) {
                m_roundIndex.emplace(&candidate, static_cast<int>(r));
            }
        }
    }
    const auto indexed = m_roundIndex.find(&match);
    if (indexed != m_roundIndex.end()) {
        return indexed->second;
    }
    // A copy of a match: the first round holding an equal one.
    for (qsizetype r = 0; r < m_settings.rounds.size(); ++r) {
        if (m_settings.rounds[r].matches.contains(match)) {
            return static_cast<int>(r);
        }
    }
    return -1;
}

// A result award replaces the points computed from the boards instead of adding to them. A team
// that is not in the match gets 0, and a match with no known round is looked up with round number
// 0.
qint64 TeamStandingsCalculator::pointsInMatchTenths(const MatchRef& ref, qint64 team, Kind kind) const
{
    const core::TeamMatch& match = *ref.match;
    if (match.home != team && match.away != team) {
        return 0;
    }
    // The match's own round decides which result awards apply; equal matches of other rounds do not.
    const qint64 roundNumber = ref.round >= 0 ? m_settings.rounds[ref.round].number : 0;
    const auto award = core::latestTeamPointAdjustment(m_settings, m_scoring, match, team, roundNumber);
    if (award) {
        return core::pointsToTenths(kind == Kind::MP ? award->matchPoints : award->gamePoints);
    }
    return core::pointsToTenths(kind == Kind::MP ? core::computeTeamMatchPoints(m_settings, m_scoring, match, team)
                                                 : core::computeTeamGamePoints(m_settings, m_scoring, match, team));
}

// In fore mode a last-round pairing with an opponent is worth a draw whatever its boards, forfeit
// or award say. Last-round byes keep their real points. Scores and tie-breaks read matches through
// here, which is how the mode reaches them.
qint64 TeamStandingsCalculator::matchValueTenths(const MatchRef& ref, qint64 team, Kind kind) const
{
    if (m_fore && ref.round == static_cast<int>(m_settings.rounds.size()) - 1 && ref.match->away != 0) {
        return reference(kind).draw;
    }
    return pointsInMatchTenths(ref, team, kind);
}

// Matches the rule in matchValueTenths: in fore mode a last-round pairing already counts as played
// before a board is decided, while a bye does not.
bool TeamStandingsCalculator::countsAsPlayed(const MatchRef& ref) const
{
    if (m_fore && ref.round == static_cast<int>(m_settings.rounds.size()) - 1) {
        return ref.match->away != 0;
    }
    return isPlayedTeamMatch(*ref.match);
}

// A bye of type H or Z is unplayed whatever forfeitsAsPlayed says; that flag lifts only the
// forfeit case. A forfeit win is not the team's own unplayed match, and neither is a type U bye.
bool TeamStandingsCalculator::ownUnplayed(const MatchRef& ref, qint64 team, bool forfeitsAsPlayed) const
{
    const QString type = ref.match->byeType.value_or(QString());
    if (type == QStringLiteral("H") || type == QStringLiteral("Z")) {
        return true;
    }
    return !forfeitsAsPlayed && isMatchForfeitedBy(*ref.match, team);
}

// Adds the adjustments that belong to no match: those with a type are skipped, and result awards
// enter through pointsInMatchTenths. An empty team list means every team, and round 0 applies from
// the start whatever lastRound is.
qint64 TeamStandingsCalculator::adjustmentTenths(qint64 team, Kind kind, qint64 lastRound) const
{
    qint64 total = 0;
    for (const core::TeamPointAdjustment& adjustment : m_settings.adjustments) {
        if (!adjustment.type.isEmpty()) {
            continue;
        }
        if (!adjustment.teams.isEmpty() && !adjustment.teams.contains(team)) {
            continue;
        }
        if (adjustment.round != 0 && adjustment.round > lastRound) {
            continue;
        }
        total += core::pointsToTenths(kind == Kind::MP ? adjustment.matchPoints : adjustment.gamePoints);
    }
    return total;
}

// The key leaves out fore mode, because a calculator keeps one mode for life and its counterpart
// from withFore has caches of its own.
qint64 TeamStandingsCalculator::scoreTenths(qint64 team, Kind kind)
{
    const auto key = std::make_pair(team, static_cast<int>(kind));
    const auto found = m_scores.find(key);
    if (found != m_scores.end()) {
        return found->second;
    }
    qint64 total = adjustmentTenths(team, kind, m_settings.rounds.size());
    for (const MatchRef& ref : matchesOf(team)) {
        total += matchValueTenths(ref, team, kind);
    }
    m_scores.emplace(key, total);
    return total;
}

// Gives the score a team has when it serves as somebody's opponent. With a draw worth 10, a win
// for 20 followed by two Z byes at 0 becomes 20 + 10 + 10 = 40.
qint64 TeamStandingsCalculator::adjustedScoreTenths(qint64 team, Kind kind, bool forfeitsAsPlayed)
{
    const auto key = std::make_tuple(team, static_cast<int>(kind), forfeitsAsPlayed);
    const auto found = m_adjusted.find(key);
    if (found != m_adjusted.end()) {
        return found->second;
    }
    qint64 total = scoreTenths(team, kind);
    const std::vector<MatchRef>& refs = matchesOf(team);
    const qint64 draw = reference(kind).draw;
    bool restUnplayed = true;
    // A requested bye followed only by further absences counts as a draw for the opponents.
    for (std::size_t i = refs.size(); i-- > 0;) {
        const QString type = refs[i].match->byeType.value_or(QString());
        if (restUnplayed && (type == QStringLiteral("H") || type == QStringLiteral("Z"))) {
            total += draw - matchValueTenths(refs[i], team, kind);
        }
        // Walking from the last match back, the first one that is not unplayed ends the run, and
        // earlier byes keep their real points. A lost forfeit can keep the run going, but is not
        // itself raised to a draw.
        restUnplayed = restUnplayed && ownUnplayed(refs[i], team, forfeitsAsPlayed);
    }
    m_adjusted.emplace(key, total);
    return total;
}

// What a match's opponent adds to the team's tie-break. A played opponent adds its adjusted score,
// and with forfeitsAsPlayed a forfeited one does too. Otherwise a virtual opponent stands in.
qint64 TeamStandingsCalculator::opponentValueTenths(const MatchRef& ref, qint64 team, Kind kind, bool forfeitsAsPlayed)
{
    const core::TeamMatch& match = *ref.match;
    const qint64 opponent = match.home == team ? match.away : match.home;
    if (opponent != 0 && (countsAsPlayed(ref) || (forfeitsAsPlayed && match.forfeited.has_value()))) {
        return adjustedScoreTenths(opponent, kind, forfeitsAsPlayed);
    }
    // The virtual score is the paired opponent's own, or a draw per round for a bye, and is capped
    // at the team's own score so that an unplayed match cannot lift it further. With 5 rounds and
    // a draw worth 10 the bye gives 50, and a team on 40 gets 40.
    const qint64 virtualScore = opponent != 0 ? adjustedScoreTenths(opponent, kind, forfeitsAsPlayed)
                                              : static_cast<qint64>(m_settings.rounds.size()) * reference(kind).draw;
    return std::min(scoreTenths(team, kind), virtualScore);
}

// Points per board over the event, with board 1 at index 0. They come from board results, U byes
// and forfeits alone; awards, adjustments and fore mode do not touch them.
std::vector<qint64> TeamStandingsCalculator::boardTotalsTenths(qint64 team) const
{
    // A negative board count would turn into a huge size in the cast below, so it is raised to 0
    // and gives an empty list.
    const qint64 boards = std::max<qint64>(m_settings.boardCount, 0);
    std::vector<qint64> totals(static_cast<std::size_t>(boards), 0);
    const qint64 win = core::pointsToTenths(m_scoring.win);
    for (const MatchRef& ref : matchesOf(team)) {
        const core::TeamMatch& match = *ref.match;
        if (match.byeType == QStringLiteral("U")) {
            for (qint64& total : totals) {
                total += win;
            }
            continue;
        }
        if (match.away == 0) {
            continue;
        }
        const bool home = match.home == team;
        for (const core::MatchBoard& board : match.boards) {
            // Board numbers start at 1, and one outside the configured count has no slot in
            // totals.
            if (board.board < 1 || board.board > boards) {
                continue;
            }
            qint64 points = 0;
            if (!match.forfeited.has_value()) {
                // The team has White when it is home and the home player has White, or when
                // neither holds, so comparing the two flags gives the colour for both sides.
                points = core::pointsToTenths(core::pointsForResult(board.result, home == board.homeWhite, m_scoring));
            } else if (!isMatchForfeitedBy(match, team)) {
                // The side that did not forfeit wins the boards where it named a player; an empty
                // seat earns nothing. The forfeiting side keeps 0.
                points = (home ? board.homePlayer : board.awayPlayer) != 0 ? win : 0;
            }
            totals[static_cast<std::size_t>(board.board - 1)] += points;
        }
    }
    return totals;
}

// Turns the board totals into a list where greater is better, position by position, for
// splitByBoardList.
std::vector<qint64> TeamStandingsCalculator::boardListTenths(qint64 team, const QString& code) const
{
    const std::vector<qint64> totals = boardTotalsTenths(team);
    if (code == QStringLiteral("BC")) {
        qint64 weighted = 0;
        for (std::size_t i = 0; i < totals.size(); ++i) {
            weighted += static_cast<qint64>(i + 1) * totals[i];
        }
        // A low weighted sum means the points came on the top boards. Totals of 30 and 20 give 1 *
        // 30 + 2 * 20 = 70, returned as -70 so that the smaller sum ranks higher.
        return {-weighted};
    }
    if (code == QStringLiteral("TBR")) {
        return totals;
    }
    std::vector<qint64> sums;
    // Drops the bottom board, then the bottom two, down to board 1 alone: totals 30, 20, 10, 5
    // give 60, 50, 30. The sum of the whole row is left out, and with fewer than two boards the
    // list is empty.
    for (std::size_t n = totals.size(); n-- > 1;) {
        sums.push_back(std::accumulate(totals.begin(), totals.begin() + static_cast<std::ptrdiff_t>(n), qint64(0)));
    }
    return sums;
}

qint64 TeamStandingsCalculator::buchholzTenths(qint64 team, Kind kind, const core::TeamTieBreakSpec& spec)
{
    std::vector<Contribution> items;
    for (const MatchRef& ref : matchesOf(team)) {
        const qint64 value = opponentValueTenths(ref, team, kind, spec.forfeitsAsPlayed());
        // The opponent's value serves as sort key and as share, which makes cutAndSum cut by the
        // very number it sums.
        items.push_back({value, value, ownUnplayed(ref, team, spec.forfeitsAsPlayed())});
    }
    return cutAndSum(std::move(items), spec.cutCount(), spec.isMedian());
}

// Switches between the two modes with at most one extra calculator. The counterpart hands back its
// parent instead of creating a third, so both sets of caches are reused. It holds a plain pointer
// to this object, which must therefore stay at its address once m_other exists.
TeamStandingsCalculator& TeamStandingsCalculator::withFore(bool fore)
{
    if (fore == m_fore) {
        return *this;
    }
    if (m_parent != nullptr) {
        return *m_parent;
    }
    if (!m_other) {
        m_other = std::make_unique<TeamStandingsCalculator>(m_settings, m_scoring, m_plannedRounds, fore);
        m_other->m_parent = this;
    }
    return *m_other;
}

// Computes one tie-break as an exact fraction, higher being better except for TPN and BC. For TBR
// and BBE it gives just the first entry of the list, so ranking by those codes goes through
// splitByBoardList instead.
Fraction TeamStandingsCalculator::value(qint64 team, const core::TeamTieBreakSpec& spec)
{
    const QString& code = spec.code();
    const Kind kind = optionKind(spec);
    const Reference ref = reference(kind);
    if (code == QStringLiteral("TPN")) {
        return Fraction(team, 1);
    }
    if (code == QStringLiteral("MPVGP")) {
        return fractionOfTenths(scoreTenths(team, secondary()));
    }
    if (code == QStringLiteral("WIN") || code == QStringLiteral("WON")) {
        const qint64 win = core::pointsToTenths(m_settings.matchWin);
        qint64 count = 0;
        for (const MatchRef& match : matchesOf(team)) {
            // WIN counts whatever brought a win's worth of match points, such as a bye, a forfeit
            // or an award, while WON also asks that the match was played. Comparing tenths avoids
            // rounding trouble.
            if ((code == QStringLiteral("WIN") || countsAsPlayed(match)) && matchValueTenths(match, team, Kind::MP) == win) {
                ++count;
            }
        }
        return Fraction(count, 1);
    }
    if (code == QStringLiteral("PS")) {
        qint64 total = 0;
        qint64 cumulative = 0;
        const std::vector<MatchRef>& refs = matchesOf(team);
        std::size_t next = 0;
        for (int i = 0; i < static_cast<int>(m_settings.rounds.size()); ++i) {
            // Both indexes move forward only, which works because matchesOf is in round order. A
            // round without a match still adds the running score below.
            while (next < refs.size() && refs[next].round == i) {
                cumulative += matchValueTenths(refs[next], team, kind);
                ++next;
            }
            // A cut round is left out of the total, yet its points stay in the running score.
            // Round values 20, 0, 10 run up as 20, 20, 30, so a cut of 1 gives 50 instead of 70.
            if (i >= spec.cutCount()) {
                total += cumulative + adjustmentTenths(team, kind, i + 1);
            }
        }
        return fractionOfTenths(total);
    }
    if (code == QStringLiteral("KS")) {
        qint64 total = 0;
        for (const MatchRef& match : matchesOf(team)) {
            if (match.match->away == 0) {
                continue;
            }
            const qint64 opponent = match.match->home == team ? match.match->away : match.match->home;
            // Both sides are doubled to keep the half-way mark whole. With 9 planned rounds and 20
            // tenths for a win the right side is 180, so an opponent needs 90, half of the
            // maximum. Each unit of the limit moves the bar by 5 tenths, or half a point.
            if (2 * scoreTenths(opponent, kind) >= m_plannedRounds * ref.maximum + 10 * qint64(spec.koyaLimit())) {
                total += matchValueTenths(match, team, kind);
            }
        }
        return fractionOfTenths(total);
    }
    if (code == QStringLiteral("BH")) {
        return fractionOfTenths(buchholzTenths(team, kind, spec));
    }
    if (code == QStringLiteral("FB")) {
        return fractionOfTenths(withFore(true).buchholzTenths(team, kind, spec));
    }
    if (code == QStringLiteral("AOB")) {
        TeamStandingsCalculator& opponents = withFore(spec.useForeBuchholz());
        // The opponents' sums use neither cuts nor the forfeit option, whatever the team's own
        // option says; just the kind of score carries over.
        const core::TeamTieBreakSpec plain =
            core::parseTeamTieBreakOption(QStringLiteral("BH:") + (kind == Kind::MP ? QStringLiteral("MP") : QStringLiteral("GP")));
        qint64 sum = 0;
        qint64 count = 0;
        for (const MatchRef& match : matchesOf(team)) {
            if (!countsAsPlayed(match)) {
                continue;
            }
            const qint64 opponent = match.match->home == team ? match.match->away : match.match->home;
            sum += opponents.buchholzTenths(opponent, kind, plain);
            ++count;
        }
        // The sum is in tenths, so the divisor carries a 10 beside the count: 300 and 250 over two
        // matches give 550 / 20 = 27.5. A team without a played match gets zero and no division.
        return count == 0 ? Fraction() : Fraction(sum, count * 10);
    }
    if (code == QStringLiteral("EMMSB") || code == QStringLiteral("EMGSB") || code == QStringLiteral("EGMSB")
        || code == QStringLiteral("EGGSB")) {
        // The second letter picks the opponent's score and the third the team's own result, so
        // EMGSB multiplies opponents' match points by own game points.
        const Kind opponentKind = code[1] == QLatin1Char('M') ? Kind::MP : Kind::GP;
        const Kind ownKind = code[2] == QLatin1Char('M') ? Kind::MP : Kind::GP;
        std::vector<Contribution> items;
        for (const MatchRef& match : matchesOf(team)) {
            const qint64 opponentValue = opponentValueTenths(match, team, opponentKind, spec.forfeitsAsPlayed());
            items.push_back({opponentValue,
                             opponentValue * matchValueTenths(match, team, ownKind),
                             ownUnplayed(match, team, spec.forfeitsAsPlayed())});
        }
        // Tenths times tenths are hundredths: an opponent on 80 and an own result of 20 give 1600,
        // which is 16 points.
        return Fraction(cutAndSum(std::move(items), spec.cutCount(), false), 100);
    }
    if (code == QStringLiteral("SSSC")) {
        const qint64 primaryMaximum = reference(primary()).maximum;
        const qint64 secondaryMaximum = reference(secondary()).maximum;
        // Without a given factor, it is the primary maximum over the planned rounds divided by one
        // match's secondary maximum, rounded down: 9 * 20 / 40 gives 4. A zero secondary maximum
        // leads to factor 0 and the error below, not to a division by zero.
        const qint64 factor = spec.ssscFactor().has_value()
                                  ? qint64(*spec.ssscFactor())
                                  : (secondaryMaximum == 0 ? 0 : m_plannedRounds * primaryMaximum / secondaryMaximum);
        if (factor < 1) {
            throw core::FormatError(
                QStringLiteral("SSSC requires a positive /K factor for this number of rounds and boards."));
        }
        QString bhText = QStringLiteral("BH:") + (primary() == Kind::MP ? QStringLiteral("MP") : QStringLiteral("GP"));
        if (spec.forfeitsAsPlayed()) {
            bhText += QStringLiteral("/P");
        }
        const qint64 buchholz =
            withFore(spec.useForeBuchholz()).buchholzTenths(team, primary(), core::parseTeamTieBreakOption(bhText));
        // This is the secondary score plus the Buchholz divided by the factor, over one
        // denominator. With factor 4, 200 and 900 tenths give (800 + 900) / 40 = 42.5, the same as
        // 20 + 90 / 4.
        return Fraction(factor * scoreTenths(team, secondary()) + buchholz, factor * 10);
    }
    if (code == QStringLiteral("BC")) {
        // Takes back the sign that boardListTenths adds for sorting, so the shown value is
        // positive. The BC list has one entry even without boards, so front() is valid.
        return fractionOfTenths(-boardListTenths(team, code).front());
    }
    if (code == QStringLiteral("TBR")) {
        const std::vector<qint64> totals = boardTotalsTenths(team);
        return fractionOfTenths(totals.empty() ? 0 : totals.front());
    }
    if (code == QStringLiteral("BBE")) {
        const std::vector<qint64> list = boardListTenths(team, code);
        return fractionOfTenths(list.empty() ? 0 : list.front());
    }
    // The direct-encounter family has no value of its own.
    return Fraction();
}

double TeamStandingsCalculator::teamTieBreakValue(qint64 team, const QString& option)
{
    return value(team, core::parseTeamTieBreakOption(option)).toDouble();
}

QString TeamStandingsCalculator::teamTieBreakText(qint64 team, const QString& option)
{
    const core::TeamTieBreakSpec spec = core::parseTeamTieBreakOption(option);
    if (isDirectEncounterCode(spec.code())) {
        return QStringLiteral("\u2014");
    }
    // These two codes are decided by the whole list, so the text shows every entry and not just
    // the first one that value returns.
    if (spec.code() == QStringLiteral("TBR") || spec.code() == QStringLiteral("BBE")) {
        QStringList parts;
        for (qint64 tenths : boardListTenths(team, spec.code())) {
            parts << core::formatPoints(core::tenthsToPoints(tenths));
        }
        return parts.join(QStringLiteral(" / "));
    }
    return core::formatPoints(value(team, spec).toDouble());
}

double TeamStandingsCalculator::teamScore(qint64 team, const QString& kind)
{
    return core::tenthsToPoints(scoreTenths(team, kindOf(kind)));
}

QList<core::TeamMatch> TeamStandingsCalculator::teamMatchesOf(qint64 team) const
{
    QList<core::TeamMatch> matches;
    for (const MatchRef& ref : matchesOf(team)) {
        matches.append(*ref.match);
    }
    return matches;
}

double TeamStandingsCalculator::teamMatchValue(const core::TeamMatch& match, qint64 team, const QString& kind) const
{
    // The round has to be looked up first, because both fore mode and the result awards depend on
    // it.
    return core::tenthsToPoints(matchValueTenths({roundOf(match), &match}, team, kindOf(kind)));
}

bool TeamStandingsCalculator::teamMatchCountsAsPlayed(const core::TeamMatch& match) const
{
    return countsAsPlayed({roundOf(match), &match});
}

QList<double> TeamStandingsCalculator::teamBoardTotals(qint64 team) const
{
    QList<double> totals;
    for (qint64 tenths : boardTotalsTenths(team)) {
        totals.append(core::tenthsToPoints(tenths));
    }
    return totals;
}

QList<double> TeamStandingsCalculator::teamBoardList(qint64 team, const QString& code) const
{
    QList<double> list;
    for (qint64 tenths : boardListTenths(team, code)) {
        list.append(core::tenthsToPoints(tenths));
    }
    return list;
}

double TeamStandingsCalculator::teamMatchPointsInMatch(const core::TeamMatch& match, qint64 team) const
{
    return core::tenthsToPoints(pointsInMatchTenths({roundOf(match), &match}, team, Kind::MP));
}

double TeamStandingsCalculator::teamGamePointsInMatch(const core::TeamMatch& match, qint64 team) const
{
    return core::tenthsToPoints(pointsInMatchTenths({roundOf(match), &match}, team, Kind::GP));
}

double TeamStandingsCalculator::teamAdjustmentPoints(qint64 team, const QString& kind, std::optional<qint64> lastRound) const
{
    return core::tenthsToPoints(adjustmentTenths(team, kindOf(kind), lastRound.value_or(m_settings.rounds.size())));
}

// Uses the real points of each match even in fore mode, so the result can differ from teamScore.
double TeamStandingsCalculator::teamScoreThroughRound(qint64 team,
                                                     std::optional<qint64> throughRound,
                                                     std::optional<QString> kind) const
{
    const QString scoreKind = kind.value_or(m_settings.primaryScore);
    const qint64 last = throughRound.value_or(m_settings.rounds.size());
    const bool matchPoints = scoreKind == QLatin1String("MP");
    std::vector<double> addends{teamAdjustmentPoints(team, scoreKind, last)};
    // The match loop is held to the existing rounds, and a negative limit gives none. The
    // adjustments above use the unclamped limit, so a limit past the last round also takes in
    // adjustments dated later.
    const qint64 roundCount = std::clamp<qint64>(last, 0, m_settings.rounds.size());
    for (qint64 i = 0; i < roundCount; ++i) {
        for (const core::TeamMatch& match : m_settings.rounds.at(i).matches) {
            if (match.home == team || match.away == team) {
                addends.push_back(matchPoints ? teamMatchPointsInMatch(match, team) : teamGamePointsInMatch(match, team));
            }
        }
    }
    return core::sumInTenths(addends);
}

// Sorts by key, highest first, and starts a new group wherever the key changes. Each team in the
// group needs an entry in keys, since at() throws otherwise. Equal teams keep their incoming
// order.
std::vector<TeamStandingsCalculator::Group>
TeamStandingsCalculator::groupByKeys(const Group& group, const std::map<qint64, KeyList>& keys) const
{
    Group sorted = group;
    std::stable_sort(sorted.begin(), sorted.end(), [&](qint64 a, qint64 b) {
        return compareKeys(keys.at(a), keys.at(b)) > 0;
    });
    std::vector<Group> groups;
    for (qint64 team : sorted) {
        if (groups.empty() || compareKeys(keys.at(groups.back().front()), keys.at(team)) != 0) {
            groups.emplace_back();
        }
        groups.back().push_back(team);
    }
    return groups;
}

std::vector<TeamStandingsCalculator::Group> TeamStandingsCalculator::splitByBoardList(const Group& group,
                                                                                      const QString& code) const
{
    std::map<qint64, KeyList> keys;
    for (qint64 team : group) {
        KeyList list;
        for (qint64 tenths : boardListTenths(team, code)) {
            list.push_back(fractionOfTenths(tenths));
        }
        keys.emplace(team, std::move(list));
    }
    return groupByKeys(group, keys);
}

// A pair can meet more than once, hence a list. The played test is the one opponentValueTenths
// uses, so a forfeit counts as a meeting only with forfeitsAsPlayed.
std::vector<TeamStandingsCalculator::MatchRef>
TeamStandingsCalculator::mutualMatches(qint64 team, qint64 opponent, bool forfeitsAsPlayed) const
{
    std::vector<MatchRef> mutual;
    for (const MatchRef& ref : matchesOf(team)) {
        const qint64 other = ref.match->home == team ? ref.match->away : ref.match->home;
        if (other == opponent && other != 0
            && (countsAsPlayed(ref) || (forfeitsAsPlayed && ref.match->forfeited.has_value()))) {
            mutual.push_back(ref);
        }
    }
    return mutual;
}

// Compares the tied teams by their matches against each other in one kind of score. It returns the
// group whole when nothing can be decided.
std::vector<TeamStandingsCalculator::Group>
TeamStandingsCalculator::directEncounterStep(const Group& group, Kind kind, bool forfeitsAsPlayed)
{
    const Reference ref = reference(kind);
    std::map<qint64, Fraction> score;
    std::map<qint64, qint64> unmet;
    bool anyUnmet = false;
    for (qint64 team : group) {
        Fraction total;
        qint64 missing = 0;
        for (qint64 other : group) {
            if (other == team) {
                continue;
            }
            const std::vector<MatchRef> mutual = mutualMatches(team, other, forfeitsAsPlayed);
            if (mutual.empty()) {
                ++missing;
                continue;
            }
            qint64 tenths = 0;
            for (const MatchRef& match : mutual) {
                tenths += matchValueTenths(match, team, kind);
            }
            // Several meetings with one opponent count as their average: results of 20 and 10
            // tenths give 30 / 20 = 1.5 points. Otherwise a pair that met twice would weigh
            // double.
            total += Fraction(tenths, 10 * static_cast<qint64>(mutual.size()));
        }
        score.emplace(team, total);
        unmet.emplace(team, missing);
        anyUnmet = anyUnmet || missing > 0;
    }
    if (!anyUnmet) {
        std::map<qint64, KeyList> keys;
        for (qint64 team : group) {
            keys.emplace(team, KeyList{score.at(team)});
        }
        return groupByKeys(group, keys);
    }
    for (qint64 team : group) {
        // When some pairs have not met, a team moves ahead only if its worst case beats the best
        // case of every other. With wins worth 2 and losses 0, a team that beat two rivals who
        // have not met has 4, while each rival can reach 2 at most, so it comes first.
        const Fraction least = score.at(team) + fractionOfTenths(unmet.at(team) * ref.loss);
        bool ahead = true;
        for (qint64 other : group) {
            if (other != team && !(least > score.at(other) + fractionOfTenths(unmet.at(other) * ref.maximum))) {
                ahead = false;
                break;
            }
        }
        if (ahead) {
            Group rest;
            for (qint64 other : group) {
                if (other != team) {
                    rest.push_back(other);
                }
            }
            // The others stay tied here, whatever their scores; directEncounter runs them again as
            // a smaller group.
            return {Group{team}, rest};
        }
    }
    return {group};
}

std::vector<TeamStandingsCalculator::Group> TeamStandingsCalculator::directEncounter(const Group& group,
                                                                                     const core::TeamTieBreakSpec& spec)
{
    if (group.size() < 2) {
        return {group};
    }
    const bool forfeits = spec.forfeitsAsPlayed();
    // The secondary score is consulted only when the primary one separates nobody.
    std::vector<Group> groups = directEncounterStep(group, primary(), forfeits);
    if (groups.size() == 1) {
        groups = directEncounterStep(group, secondary(), forfeits);
    }
    const QString& code = spec.code();
    if (groups.size() == 1 && group.size() == 2 && code != QStringLiteral("EDE")) {
        const std::vector<MatchRef> mutual = mutualMatches(group[0], group[1], forfeits);
        // The board stages need a pair that met and is level in both kinds of score. Teams that
        // never met have no direct encounter to refine, so they stay tied.
        bool level = !mutual.empty();
        for (Kind kind : {Kind::MP, Kind::GP}) {
            qint64 first = 0;
            qint64 second = 0;
            for (const MatchRef& match : mutual) {
                first += matchValueTenths(match, group[0], kind);
                second += matchValueTenths(match, group[1], kind);
            }
            level = level && first == second;
        }
        if (level) {
            // The stages run in order, each splitting what the one before left tied: EDEBB takes
            // BC and then BBE, EDEBT takes BC and then TBR.
            QStringList stages;
            if (code == QStringLiteral("EDEBB") || code == QStringLiteral("EDEBT")) {
                stages << QStringLiteral("BC");
            }
            if (code.endsWith(QLatin1Char('T'))) {
                stages << QStringLiteral("TBR");
            }
            if (code.endsWith(QLatin1Char('B'))) {
                stages << QStringLiteral("BBE");
            }
            for (const QString& stage : stages) {
                std::vector<Group> next;
                for (const Group& g : groups) {
                    for (Group& split : splitByBoardList(g, stage)) {
                        next.push_back(std::move(split));
                    }
                }
                groups = std::move(next);
            }
        }
    }
    // An undivided group ends the recursion. Past this point each part is smaller than the group,
    // so the calls below must finish.
    if (groups.size() == 1) {
        return groups;
    }
    std::vector<Group> result;
    for (const Group& g : groups) {
        // Each part starts again from the primary score and counts just the matches among its own
        // teams, so results against teams already separated no longer matter.
        for (Group& split : directEncounter(g, spec)) {
            result.push_back(std::move(split));
        }
    }
    return result;
}

// Starts from groups with equal primary score and lets each tie-break split them in place, so a
// later option cannot undo an earlier one.
QList<TeamStandingRow> TeamStandingsCalculator::computeTeamStandings()
{
    Group teams;
    for (const core::Team& team : m_settings.teams) {
        teams.push_back(team.number);
    }
    std::vector<core::TeamTieBreakSpec> specs;
    std::vector<std::map<qint64, Fraction>> values;
    for (const QString& option : m_settings.tieBreaks) {
        specs.push_back(core::parseTeamTieBreakOption(option));
        std::map<qint64, Fraction> perTeam;
        for (qint64 team : teams) {
            // Values are computed for each option up front, even if no tie will need them, so an
            // SSSC option without a usable factor fails the whole standings once there is a team.
            perTeam.emplace(team, value(team, specs.back()));
        }
        // Keeps values in step with specs, since both are read with the same index below.
        // Direct-encounter codes store a zero here that their branch does not read.
        values.push_back(std::move(perTeam));
    }

    std::map<qint64, KeyList> primaryKeys;
    for (qint64 team : teams) {
        primaryKeys[team] = KeyList{fractionOfTenths(scoreTenths(team, primary()))};
    }
    std::vector<Group> groups = groupByKeys(teams, primaryKeys);

    for (std::size_t o = 0; o < specs.size(); ++o) {
        const core::TeamTieBreakSpec& spec = specs[o];
        const QString& code = spec.code();
        std::vector<Group> next;
        for (const Group& group : groups) {
            std::vector<Group> split;
            if (group.size() < 2) {
                split = {group};
            } else if (isDirectEncounterCode(code)) {
                split = directEncounter(group, spec);
            } else if (code == QStringLiteral("BC") || code == QStringLiteral("TBR") || code == QStringLiteral("BBE")) {
                // BC compares where the points were made, which means something only between teams
                // with equal game points. If one team in the group differs, the option leaves the
                // group tied.
                bool sameGamePoints = true;
                if (code == QStringLiteral("BC")) {
                    for (qint64 team : group) {
                        sameGamePoints = sameGamePoints && scoreTenths(team, Kind::GP) == scoreTenths(group.front(), Kind::GP);
                    }
                }
                split = sameGamePoints ? splitByBoardList(group, code) : std::vector<Group>{group};
            } else {
                const bool lowerFirst = code == QStringLiteral("TPN") && !spec.isReversed();
                std::map<qint64, KeyList> keys;
                for (qint64 team : group) {
                    const Fraction& v = values[o].at(team);
                    // groupByKeys puts the highest key first, so team numbers are negated to let
                    // the lower one lead: 3 and 7 become -3 and -7. A reversed TPN keeps its sign.
                    keys[team] = KeyList{lowerFirst ? Fraction(mpz_class(-v.numerator()), v.denominator()) : v};
                }
                split = groupByKeys(group, keys);
            }
            for (Group& g : split) {
                next.push_back(std::move(g));
            }
        }
        groups = std::move(next);
    }

    QList<TeamStandingRow> rows;
    for (Group& group : groups) {
        // Teams that are still tied are listed by number, just to give a fixed order; they share
        // the rank.
        std::sort(group.begin(), group.end());
        // Taken before the group's rows are added, so a shared rank leaves a gap after it: groups
        // of 1, 2 and 1 teams get ranks 1, 2, 2 and 4.
        const int rank = static_cast<int>(rows.size()) + 1;
        for (qint64 number : group) {
            TeamStandingRow row;
            row.team = findTeamByNumber(m_settings, number);
            row.matchPoints = core::tenthsToPoints(scoreTenths(number, Kind::MP));
            row.gamePoints = core::tenthsToPoints(scoreTenths(number, Kind::GP));
            row.rank = rank;
            rows.append(std::move(row));
        }
    }
    return rows;
}

} // namespace bv::standings
