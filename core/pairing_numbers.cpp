/*
 * Ranks entrants by rating, title, name and number, and renumbers a tournament's players from 1 in
 * list order, sorted by that ranking or in a given order. Both reassignPairingNumbers forms go
 * through renumber, which checks its input, reorders the players, builds a map from old to new
 * numbers and then rewrites the references held by rounds, the Baku boundary, point adjustments
 * and audit entries.
 */
#include "core/pairing_numbers.h"

#include "core/baku_acceleration.h"
#include "core/errors.h"
#include "core/tournament.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace bv::core {

namespace {

// The index is the rank, so the order of the entries matters: GM gives 0, WCM 7, and any other
// text 8.
constexpr std::array<const char*, 8> TitleOrder = {"GM", "IM", "WGM", "FM", "WIM", "CM", "WFM", "WCM"};

int compareNames(const QString& a, const QString& b)
{
    // Plain UTF-16 code units: the order must not depend on the organizer's locale.
    return a.compare(b, Qt::CaseSensitive);
}

template <typename Number>
int sign(Number value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

int titleRank(const QString& title)
{
    for (std::size_t i = 0; i < TitleOrder.size(); ++i) {
        if (title == QLatin1String(TitleOrder[i])) {
            return static_cast<int>(i);
        }
    }
    // Untitled, and any title the player editor does not offer.
    return static_cast<int>(TitleOrder.size());
}

// Negative when a goes first. With equal ratings, an FM (3) against an IM (1) gives 1, so the IM
// goes first.
int compareInitialRanking(const TournamentPlayer& a, const TournamentPlayer& b)
{
    if (a.rating != b.rating) {
        return a.rating > b.rating ? -1 : 1;
    }
    const int titleA = titleRank(a.title);
    const int titleB = titleRank(b.title);
    if (titleA != titleB) {
        return titleA < titleB ? -1 : 1;
    }
    if (const int byName = compareNames(a.name, b.name); byName != 0) {
        return sign(byName);
    }
    // Taking the sign of the 64-bit difference avoids narrowing it to int.
    return sign(a.number - b.number);
}

// True for the entrants that the captured player goes ahead of. The player is captured by value,
// so the predicate may outlive the argument.
std::function<bool(const TournamentPlayer&)> ranksAheadOf(const TournamentPlayer& player)
{
    return [player](const TournamentPlayer& other) {
        return compareInitialRanking(player, other) < 0;
    };
}

namespace {

void renumber(Tournament& tournament, const QList<TournamentPlayer>* order)
{
    // This check and the one on order come before the first change, so their errors leave the
    // tournament as it was.
    if (tournament.teamEvent) {
        throw StateError(
            QStringLiteral("Team roster player identifiers cannot be renumbered as individual participants."));
    }
    if (order) {
        // The given sequence must be a permutation of the entrants, or references would be lost.
        QList<qint64> given;
        QList<qint64> current;
        for (const TournamentPlayer& player : *order) {
            given.append(player.number);
        }
        for (const TournamentPlayer& player : tournament.players) {
            current.append(player.number);
        }
        // Sorting both lists makes the comparison ignore order but not duplicates: 3, 1, 2 matches
        // entrants 1, 2, 3, while 1, 1, 2 throws.
        std::sort(given.begin(), given.end());
        std::sort(current.begin(), current.end());
        if (given != current) {
            throw InvalidArgumentError(QStringLiteral("The new order must hold every entrant exactly once."));
        }
    }

    // Groups of rounds already paired are kept in the old numbers before anything moves.
    fillBakuGroups(tournament);

    if (order) {
        tournament.players = *order;
    } else {
        std::stable_sort(
            tournament.players.begin(),
            tournament.players.end(),
            [](const TournamentPlayer& a, const TournamentPlayer& b) { return compareInitialRanking(a, b) < 0; });
    }

    QHash<qint64, qint64> newNumber;
    Json numberMap = Json::object();
    bool moved = false;
    for (qsizetype i = 0; i < tournament.players.size(); ++i) {
        TournamentPlayer& player = tournament.players[i];
        const qint64 position = i + 1;
        // The old number must be recorded before it is overwritten below. Player 7 at index 0 adds
        // 7 -> 1 to both maps and becomes number 1.
        newNumber.insert(player.number, position);
        numberMap[QString::number(player.number).toStdString()] = position;
        moved = moved || player.number != position;
        player.number = position;
    }
    // A number that belongs to no entrant maps to itself.
    const auto mapped = [&](qint64 number) {
        return newNumber.value(number, number);
    };

    // Each reference must be mapped just once: if 1 and 2 swap, a second pass would turn them
    // back.
    for (Round& round : tournament.rounds) {
        for (Game& game : round.games) {
            game.white = mapped(game.white);
            // A black of 0 stays 0 and is not looked up.
            game.black = game.black == 0 ? 0 : mapped(game.black);
        }
        if (round.acceleratedPlayers) {
            for (qint64& number : *round.acceleratedPlayers) {
                number = mapped(number);
            }
        }
    }
    if (tournament.bakuBoundary) {
        // Unlike the other references, a boundary whose number no entrant holds is cleared rather
        // than kept.
        const auto it = newNumber.constFind(*tournament.bakuBoundary);
        tournament.bakuBoundary = it == newNumber.cend() ? std::nullopt : std::optional<qint64>(*it);
    }
    for (PointAdjustment& adjustment : tournament.pointAdjustments) {
        for (qint64& number : adjustment.players) {
            number = mapped(number);
        }
    }
    // Entries without an integer playerNumber, or with one that no entrant held, stay unchanged.
    for (Json& entry : tournament.audit) {
        const auto it = entry.find("playerNumber");
        if (it != entry.end() && it->is_number_integer()) {
            const qint64 old = it->get<qint64>();
            if (newNumber.contains(old)) {
                *it = newNumber.value(old);
            }
        }
    }

    // Logged only when rounds exist and some number changed; with three rounds the text reads
    // "Before round 4".
    if (!tournament.rounds.isEmpty() && moved) {
        tournament.logActivity(QStringLiteral("Reassigned pairing numbers"),
                               QStringLiteral("Before round %1").arg(tournament.rounds.size() + 1));
        // Relies on logActivity having just appended its entry at the end of the audit list. The
        // map stored there also holds the entrants whose number stayed the same.
        Json& entry = tournament.audit.back();
        entry["pairingNumberChanged"] = true;
        entry["pairingNumberMap"] = std::move(numberMap);
    }
}

} // namespace

void reassignPairingNumbers(Tournament& tournament)
{
    renumber(tournament, nullptr);
}

void reassignPairingNumbers(Tournament& tournament, const QList<TournamentPlayer>& order)
{
    renumber(tournament, &order);
}

} // namespace bv::core
