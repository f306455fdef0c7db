/*
 * Turns one player's part in one round into the texts and values of a cross table cell.
 * PlayerRoundEntry::of() looks up the game, and the other methods derive everything from it: no
 * game means not paired, and an opponent number of 0 means a game without an opponent. Points
 * follow the tournament's scoring, except where the default rules are needed to tell a win from a
 * loss. The filter at the end works on standings rows and is independent of the entries.
 */
#include "standings/cross_table.h"

#include "core/scoring.h"
#include "core/tournament.h"
#include "standings/standings_calculator.h"

#include <QStringList>

namespace bv::standings {

namespace {

const QString Separator = QStringLiteral(" \u00b7 ");

bool isForfeit(core::GameResult result)
{
    return result == core::GameResult::whiteForfeit || result == core::GameResult::blackForfeit
           || result == core::GameResult::doubleForfeit;
}

} // namespace

PlayerRoundEntry::PlayerRoundEntry(const core::Tournament& tournament,
                                   core::TournamentPlayer player,
                                   core::Round round,
                                   std::optional<core::Game> game)
    : m_tournament(tournament)
    , m_player(std::move(player))
    , m_round(std::move(round))
    , m_game(std::move(game))
{
}

// Takes the first game in which the player has either colour; finding none is a normal outcome.
// Since 0 marks an empty side, a player numbered 0 would match another player's bye.
PlayerRoundEntry PlayerRoundEntry::of(const core::Tournament& tournament,
                                      const core::TournamentPlayer& player,
                                      const core::Round& round)
{
    std::optional<core::Game> found;
    for (const core::Game& game : round.games) {
        if (game.white == player.number || game.black == player.number) {
            found = game;
            break;
        }
    }
    return PlayerRoundEntry(tournament, player, round, found);
}

// Also false without a game, so false means Black only once a game is known to exist.
bool PlayerRoundEntry::isWhite() const
{
    return m_game && m_game->white == m_player.number;
}

// Gives 0 both for no game and for a missing opponent; isRoundEntryBye() tells the two apart.
qint64 PlayerRoundEntry::opponentNumber() const
{
    if (!m_game) {
        return 0;
    }
    return isWhite() ? m_game->black : m_game->white;
}

// Requires a game, as m_game is read unchecked. The callers below return early when there is none.
double PlayerRoundEntry::points() const
{
    return core::pointsForResult(m_game->result, isWhite(), m_tournament.scoring);
}

// A pending game without an opponent counts too, although its pairing text says "Pending".
bool PlayerRoundEntry::isRoundEntryBye() const
{
    return m_game.has_value() && opponentNumber() == 0;
}

bool PlayerRoundEntry::isRoundEntryForfeit() const
{
    return m_game.has_value() && isForfeit(m_game->result);
}

// Uses default rules in place of the tournament's, so the value can be compared between
// tournaments. A missing or pending result gives no value, which differs from 0 points.
std::optional<double> PlayerRoundEntry::roundEntryStandardPoints() const
{
    if (!m_game || m_game->result == core::GameResult::pending) {
        return std::nullopt;
    }
    return core::pointsForResult(m_game->result, isWhite(), core::ScoringRules{});
}

// White against number 7 reads "W · #7", Black against number 12 reads "B · #12".
QString PlayerRoundEntry::roundEntryPairingText() const
{
    if (!m_game) {
        return QStringLiteral("Not paired");
    }
    if (opponentNumber() == 0) {
        return m_game->result == core::GameResult::pending ? QStringLiteral("Pending") : QStringLiteral("Bye");
    }
    return (isWhite() ? QStringLiteral("W") : QStringLiteral("B")) + Separator + QStringLiteral("#")
           + QString::number(opponentNumber());
}

QString PlayerRoundEntry::roundEntryResultText() const
{
    if (!m_game || m_game->result == core::GameResult::pending) {
        return QStringLiteral("\u2014");
    }
    QString text = core::formatPoints(points());
    if (isForfeit(m_game->result)) {
        // The sign cannot depend on points(): a tournament may give 3 for a win, which would fail
        // a comparison with 1. Both players of a double forfeit are judged separately here.
        text += roundEntryStandardPoints() == 1.0 ? QStringLiteral("+") : QStringLiteral("\u2212");
    }
    return text;
}

// A pending game gives, for example, "Ada · Round 3 · White vs Bo (#7) · Board 2 · Result
// pending".
QString PlayerRoundEntry::describeRoundEntry() const
{
    const QString first = m_player.name + QStringLiteral(" \u00b7 Round ") + QString::number(m_round.number);
    if (!m_game) {
        return first + QStringLiteral(" \u00b7 Not paired");
    }
    if (opponentNumber() == 0) {
        return first + Separator + core::gameResultLabel(m_game->result, m_tournament.scoring);
    }
    const qint64 opponent = opponentNumber();
    // Stays empty when no player has that number; the number itself still appears in the text.
    QString opponentName;
    for (const core::TournamentPlayer& candidate : m_tournament.players) {
        if (candidate.number == opponent) {
            opponentName = candidate.name;
            break;
        }
    }
    QStringList parts = {first};
    parts << (isWhite() ? QStringLiteral("White") : QStringLiteral("Black")) + QStringLiteral(" vs ") + opponentName
                 + QStringLiteral(" (#") + QString::number(opponent) + QStringLiteral(")");
    parts << QStringLiteral("Board ") + QString::number(m_game->board);
    if (m_game->result == core::GameResult::pending) {
        parts << QStringLiteral("Result pending");
    } else {
        parts << core::formatPoints(points()) + QStringLiteral(" points");
        if (isForfeit(m_game->result)) {
            parts << QStringLiteral("Forfeit");
        }
        // The fixed short label: scoring-independent for every result with an opponent.
        parts << QStringLiteral("White\u2013Black: ") + core::gameResultLabel(m_game->result);
    }
    return parts.join(Separator);
}

// Names match on any part, but player numbers and FIDE IDs only as a whole: "12" finds player 12
// and not player 112. A blank query keeps every row.
bool matchesStandingsFilter(const QString& query, const StandingRow& row)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty()) {
        return true;
    }
    if (row.player.name.toLower().contains(needle)) {
        return true;
    }
    // Drops the first "#", so "#12" and "12" find the same player. Only this copy changes; the
    // FIDE ID is compared with the query as typed, trimmed and in lower case.
    QString number = needle;
    const qsizetype hash = number.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        number.remove(hash, 1);
    }
    if (QString::number(row.player.number) == number) {
        return true;
    }
    return row.player.fideId == needle;
}

} // namespace bv::standings
