/*
 * Admits new entrants to a tournament and applies corrections to registered ones, working directly
 * on the Tournament passed in. Admission runs in a fixed order: the state of the tournament, then
 * the identities of the whole list, and only then the first change. From there a team event
 * appends its entrants and derives the player rounds again, while an individual event gives late
 * entrants byes for the rounds they missed and ranks them into the field. Players picked from the
 * library are first turned into entrants and then take the same route.
 */
#include "core/entrant_registration.h"

#include "core/baku_acceleration.h"
#include "core/directory_player.h"
#include "core/errors.h"
#include "core/pairing_numbers.h"
#include "core/player_identity.h"
#include "core/team_validation.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace bv::core {

namespace {

// Below this many rounds a correction of the ranking data still renumbers the field; from round 4 on
// the numbers stay, because too many pairings already depend on them.
constexpr qsizetype RenumberingRoundLimit = 4;

bool lastRoundIsDraft(const Tournament& tournament)
{
    return !tournament.rounds.isEmpty() && !tournament.rounds.constLast().published;
}

// The empty check must come first, since constLast needs at least one round. Once round 1 exists,
// a system other than Swiss fails here even when its last round is published.
bool noRoundOrSwissBetweenRounds(const Tournament& tournament)
{
    return tournament.rounds.isEmpty() || (isSwissSystem(tournament) && tournament.rounds.constLast().published);
}

// Both sets hold only non-empty ids: entrants without a FIDE ID or library link never collide.
void requireNewIdentities(const Tournament& tournament, const QList<TournamentPlayer>& entrants)
{
    QSet<QString> fideIds;
    QSet<QString> directoryIds;
    for (const TournamentPlayer& player : tournament.players) {
        if (!player.fideId.isEmpty()) {
            fideIds.insert(player.fideId);
        }
        if (!player.directoryId.isEmpty()) {
            directoryIds.insert(player.directoryId);
        }
    }
    // Checks and inserts in one step, so an id that repeats inside the list is caught like one
    // already registered: of two entrants with 720011 the first claims it and the second throws.
    const auto claim = [](QSet<QString>& taken, const QString& id) {
        if (id.isEmpty()) {
            return;
        }
        if (taken.contains(id)) {
            throw StateError(QStringLiteral("This player is already registered."));
        }
        taken.insert(id);
    };
    for (const TournamentPlayer& entrant : entrants) {
        claim(fideIds, entrant.fideId);
        claim(directoryIds, entrant.directoryId);
    }
}

void logAddedPlayer(Tournament& tournament, const TournamentPlayer& player, qsizetype existingRounds)
{
    tournament.logActivity(QStringLiteral("Added player"), player.name);
    // The entry just logged is the last one, and the keys below are added to it in place. With 3
    // existing rounds firstEligibleRound is 4; before round 1 the key is left out.
    Json& entry = tournament.audit.back();
    entry["playerNumber"] = player.number;
    entry["playerFederation"] = toStdString(player.federation);
    if (existingRounds > 0) {
        entry["firstEligibleRound"] = existingRounds + 1;
    }
}

void registerTeamEntrants(Tournament& tournament, const QList<TournamentPlayer>& entrants)
{
    // Read once and counted on from there: with players 1 to 4, two entrants get 5 and 6. The
    // player rounds are derived once, when the whole list is in.
    qint64 next = maxNumberFold(tournament.players);
    for (TournamentPlayer entrant : entrants) {
        entrant.number = ++next;
        tournament.players.append(entrant);
        tournament.logActivity(QStringLiteral("Added player"), entrant.name);
    }
    rebuildIndividualRounds(tournament);
}

// Entrants first get provisional numbers behind the highest one, and their byes are booked under
// these. If rounds exist, the whole field is then renumbered together, and the log entries follow
// last because they need the final numbers.
void registerIndividualEntrants(Tournament& tournament, const QList<TournamentPlayer>& entrants)
{
    // Groups of rounds already paired must not move when numbers do.
    fillBakuGroups(tournament);

    // Taken before the entrants are appended, so it holds only the players registered so far, in
    // number order.
    QList<TournamentPlayer> field = tournament.players;
    std::sort(field.begin(), field.end(), compareByNumber);

    QList<TournamentPlayer> added;
    for (TournamentPlayer entrant : entrants) {
        entrant.number = maxNumberFold(tournament.players) + 1;
        tournament.players.append(entrant);
        added.append(entrant);
        // A late entrant missed the rounds already played: an unrated zero-point bye in each.
        for (Round& round : tournament.rounds) {
            Game bye;
            // A round with boards 1 and 2 gets the bye on board 3, and a second entrant's bye on
            // board 4.
            bye.board = maxNumberFold(round.games) + 1;
            bye.white = entrant.number;
            bye.black = 0;
            bye.result = GameResult::zeroBye;
            bye.rated = false;
            round.games.append(bye);
        }
    }

    const qsizetype existingRounds = tournament.rounds.size();
    QHash<qint64, qint64> finalNumber;
    if (existingRounds > 0) {
        // The field keeps its order; each late entrant goes in front of the first player he outranks.
        QList<TournamentPlayer> ranked = added;
        // Best first, so that each is placed in a field that already holds the better newcomers.
        // Equals keep the order of the list.
        std::stable_sort(ranked.begin(), ranked.end(), [](const TournamentPlayer& a, const TournamentPlayer& b) {
            return compareInitialRanking(a, b) < 0;
        });
        for (const TournamentPlayer& entrant : ranked) {
            // An entrant who outranks nobody gets the end position and is appended. With 2400,
            // 2390, 2380 and 2370 in the field, 2385 goes in at index 2 and becomes number 3.
            const auto at = std::find_if(field.begin(), field.end(), ranksAheadOf(entrant));
            field.insert(at, entrant);
        }
        for (qsizetype i = 0; i < field.size(); ++i) {
            // The records in field still carry their old or provisional numbers here. In the
            // example above provisional 5 maps to 3 and old 3 to 4.
            finalNumber.insert(field.at(i).number, i + 1);
        }
        reassignPairingNumbers(tournament, field);
    }

    for (TournamentPlayer& entrant : added) {
        // The copies in added still have provisional numbers, hence the lookup. Before round 1 the
        // map is empty and the default keeps the number.
        entrant.number = finalNumber.value(entrant.number, entrant.number);
        logAddedPlayer(tournament, entrant, existingRounds);
    }
}

} // namespace

bool canAdmitPlayers(const Tournament& tournament)
{
    return !tournament.demo && !tournament.finished && !tournament.registrationClosed
           && tournament.rounds.size() < tournament.plannedRounds && noRoundOrSwissBetweenRounds(tournament);
}

// A finished tournament, closed registration or a full set of rounds does not stand in the way
// here, unlike in canAdmitPlayers.
bool allowsRankingCorrections(const Tournament& tournament)
{
    return !tournament.demo && noRoundOrSwissBetweenRounds(tournament);
}

void registerEntrants(Tournament& tournament, const QList<TournamentPlayer>& entrants)
{
    // Runs before the empty check, so even an empty list is refused when nobody may join. A draft
    // as last round decides the sentence, whatever else also blocks admission.
    if (!canAdmitPlayers(tournament)) {
        if (lastRoundIsDraft(tournament)) {
            throw StateError(QStringLiteral("Discard or publish the draft pairing before admitting a player."));
        }
        throw StateError(QStringLiteral("Registration is closed for this tournament."));
    }
    if (entrants.isEmpty()) {
        return;
    }
    requireNewIdentities(tournament, entrants);
    if (tournament.teamEvent) {
        registerTeamEntrants(tournament, entrants);
    } else {
        registerIndividualEntrants(tournament, entrants);
    }
}

void updateRegisteredPlayer(Tournament& tournament, const TournamentPlayer& edited)
{
    if (tournament.demo) {
        throw StateError(QStringLiteral("Demo tournaments are read-only."));
    }
    const auto it =
        std::find_if(tournament.players.begin(), tournament.players.end(), hasCapturedNumber(edited.number));
    if (it == tournament.players.end()) {
        throw StateError(QStringLiteral("The player is no longer registered."));
    }
    const TournamentPlayer previous = *it;
    const qsizetype index = it - tournament.players.begin();

    const bool rankingChanged = previous.rating != edited.rating || previous.title != edited.title;
    const bool orderMayChange = rankingChanged || previous.name != edited.name;
    const qsizetype roundCount = tournament.rounds.size();
    const bool renumberingRange = roundCount < RenumberingRoundLimit;
    // Rating and title need permission at any time, a name only while fewer than 4 rounds exist:
    // in a round robin a new name is refused after 2 rounds and accepted after 5. Club or
    // federation edits pass even under a draft.
    if ((rankingChanged || (orderMayChange && renumberingRange)) && !allowsRankingCorrections(tournament)) {
        if (lastRoundIsDraft(tournament)) {
            throw StateError(QStringLiteral("Discard or publish the draft pairing before correcting ranking data."));
        }
        throw StateError(QStringLiteral("Ranking corrections are unavailable for this tournament."));
    }

    // A team event keeps its Baku groups on the team rounds; its player rounds are derived and must
    // stay exactly as derived, or the document no longer validates.
    if (!tournament.teamEvent) {
        fillBakuGroups(tournament);
    }
    tournament.players[index] = edited;

    qint64 number = edited.number;
    // Before round 1 the numbers stay as given; with 1 to 3 rounds the field is sorted again.
    // Records in order still carry their old numbers, so the edited player is found by his, and
    // his position plus one is the new number.
    if (!tournament.teamEvent && orderMayChange && roundCount >= 1 && renumberingRange) {
        QList<TournamentPlayer> order = tournament.players;
        std::stable_sort(order.begin(), order.end(), [](const TournamentPlayer& a, const TournamentPlayer& b) {
            return compareInitialRanking(a, b) < 0;
        });
        const auto at = std::find_if(order.cbegin(), order.cend(), hasCapturedNumber(edited.number));
        number = (at - order.cbegin()) + 1;
        reassignPairingNumbers(tournament, order);
    }

    tournament.logActivity(QStringLiteral("Updated player"), edited.name);
    Json& entry = tournament.audit.back();
    entry["playerNumber"] = number;
    entry["playerFederation"] = toStdString(edited.federation);
    if (rankingChanged) {
        entry["previousRating"] = previous.rating;
        entry["previousTitle"] = toStdString(previous.title);
        entry["pairingNumberChanged"] = number != edited.number;
    }
}

QList<TournamentPlayer> buildEntrantsFromDirectory(const Tournament& tournament,
                                                   const QList<DirectoryPlayer>& library,
                                                   const QStringList& selectedIds)
{
    QList<TournamentPlayer> entrants;
    for (const QString& id : selectedIds) {
        const auto record = std::find_if(library.cbegin(), library.cend(), matchesCapturedKey(id));
        if (record == library.cend()) {
            throw StateError(QStringLiteral("A selected player is no longer available."));
        }
        const TournamentPlayer& player = record->player();
        const bool registered =
            std::any_of(tournament.players.cbegin(), tournament.players.cend(), [&](const TournamentPlayer& entrant) {
                return isSamePlayerIdentity(entrant, player);
            });
        if (registered) {
            continue;
        }
        // A copy through the JSON form shares nothing with the listed record.
        TournamentPlayer entrant = TournamentPlayer::fromJson(player.toJson());
        entrant.number = 0;
        entrant.rating = player.ratingFor(tournament.ratingCategory);
        entrants.append(entrant);
    }
    return entrants;
}

qsizetype
registerDirectoryPlayers(Tournament& tournament, const QList<DirectoryPlayer>& library, const QStringList& selectedIds)
{
    // Building throws on a missing id before anyone is registered. If everybody selected is
    // already registered, the list is empty, nobody is added and "0 players" is still logged.
    const QList<TournamentPlayer> entrants = buildEntrantsFromDirectory(tournament, library, selectedIds);
    registerEntrants(tournament, entrants);
    tournament.logActivity(QStringLiteral("Registered directory players"),
                           QStringLiteral("%1 players").arg(entrants.size()));
    return entrants.size();
}

bool isDuplicateLibraryFideId(const TournamentPlayer& entrant, const DirectoryPlayer& record)
{
    return !entrant.fideId.isEmpty() && record.id() != entrant.directoryId && record.player().fideId == entrant.fideId;
}

void requireUniqueLibraryFideId(const TournamentPlayer& entrant, const QList<DirectoryPlayer>& library)
{
    const bool duplicate = std::any_of(library.cbegin(), library.cend(), [&](const DirectoryPlayer& record) {
        return isDuplicateLibraryFideId(entrant, record);
    });
    if (duplicate) {
        throw FormatError(QStringLiteral("This FIDE ID already exists in the player library. Choose that player."));
    }
}

} // namespace bv::core
