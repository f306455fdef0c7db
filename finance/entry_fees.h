#pragma once

// The entry fee of an entrant: the tournament's fee policy applied to the entrant (title exemption,
// Elo bands or the fixed fee, a loyalty discount for earlier stages of the same series, a club fee
// once enough club members have paid), and the entrant's fee standing with its payment status.
// Pure computation over the records; nothing here stores anything.

#include "core/event_operations.h"

#include <QHash>
#include <QList>
#include <QString>

namespace bv::core {
struct Series;
struct Tournament;
struct TournamentPlayer;
} // namespace bv::core

namespace bv::finance {

// The quote of the tournament's policy for one of its entrants. seriesList and tournaments are the
// workspace's lists. Throws core::StateError "Set the tournament entry fees before recording a
// payment." without an organizer record, and the policy's refusal below.
core::EntryFeeQuote quoteEntryFee(const core::Tournament& tournament,
                                  const core::TournamentPlayer& player,
                                  const QList<core::Series>& seriesList,
                                  const QList<core::Tournament>& tournaments);

// The policy applied to the player, in this order: an exempt title pays 0 ("Title exemption · GM");
// else the first band in list order that holds the rating ("Elo 1650 · 1600–1999"), or the fixed fee
// without bands ("Fixed entry fee"); then the loyalty discount once loyaltyStages reaches
// loyaltyAfter (never below 0); then a band's club fee when strictly lower and clubMinimum paid club
// members are reached, replacing the whole reason. Throws core::StateError "No fee band for 2200 Elo.
// Review the fee policy." when bands exist and none holds the rating.
core::EntryFeeQuote quoteFeePolicy(const core::EntryFeePolicy& policy,
                                   const core::TournamentPlayer& player,
                                   qint64 paidClubMembers,
                                   qint64 loyaltyStages);

// The entrants of the player's club (trimmed, in any letter case; the player included) whose
// registration is not cancelled, has a recorded fee above 0, a positive total charged and is paid in
// full. 0 for a player without a club.
qint64 countPaidClubMembers(const core::EventOperations& operations,
                            const core::Tournament& tournament,
                            const core::TournamentPlayer& player);

// The stages of the series, other than the tournament, that are finished, ended before the
// tournament's start (both dates known) and in which the library player playerId played a published
// round. An empty playerId identifies nobody and counts nothing.
qint64 countLoyaltyStages(const core::Series& series,
                          const QList<core::Tournament>& tournaments,
                          const core::Tournament& tournament,
                          const QString& playerId);

// Whether the player took part in a published round of the stage: a game played over the board, the
// pairing-allocated bye or a forfeit the player won (not a forfeit loss or a requested bye).
bool hasPlayedPublishedRound(const core::Tournament& stage, const core::TournamentPlayer& player);

// The registration stored under the player's library id; none without an organizer record, without a
// library id or without such a registration.
const core::EntryRegistration* findEntryRegistration(const core::Tournament& tournament,
                                                     const core::TournamentPlayer& player);

// The entrant's fee situation now: the registration with its recorded fee, else the quote, else the
// quote's failure as the standing's error. Never throws.
core::EntryFeeStanding computeEntryFeeStanding(const core::Tournament& tournament,
                                               const core::TournamentPlayer& player,
                                               const QList<core::Series>& seriesList,
                                               const QList<core::Tournament>& tournaments);

// The fee standings of many entrants of one tournament, equal to computeEntryFeeStanding for each:
// what the entrants share (the registrations by id, the paid members of each club, the earlier
// stages of the series each library player played) is worked out once, so a screen of thousands of
// entrants stays linear. Holds pointers into the tournament and the lists, which must outlive it.
class EntryFeeStandings final
{
public:
    EntryFeeStandings(const core::Tournament& tournament,
                      const QList<core::Series>& seriesList,
                      const QList<core::Tournament>& tournaments);

    // Never throws.
    core::EntryFeeStanding standing(const core::TournamentPlayer& player) const;
    // One standing per entrant, in the order of the player list.
    QList<core::EntryFeeStanding> all() const;

    // The payment status of each entrant, in the order of the player list.
    QList<core::EntryPaymentStatus> paymentStatuses() const;

private:
    const core::EntryRegistration* registrationOf(const core::TournamentPlayer& player) const;

    const core::Tournament& m_tournament;
    QHash<QString, const core::EntryRegistration*> m_registrations;
    QHash<QString, qint64> m_paidMembersByClub; // by club key, see the source
    QHash<QString, qint64> m_loyaltyStages;     // by library id
};

} // namespace bv::finance
