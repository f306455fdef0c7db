/*
 * Works out what an entrant owes for a tournament. A fee recorded in the registration settles it;
 * otherwise a quote is made from the fee policy, the number of paid members of the entrant's club
 * and the number of earlier series stages the entrant played. The free functions scan the records
 * anew for one entrant, while EntryFeeStandings gathers both counts for the whole field once and
 * then looks them up. Both paths quote through quoteFeePolicy and must count by the same rules.
 * Failed quotes travel as exceptions and become the standing's error text.
 */
#include "finance/entry_fees.h"

#include "core/errors.h"
#include "core/series.h"
#include "core/tournament.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace bv::finance {
namespace {

const QString NoOrganizerRecord = QStringLiteral("Set the tournament entry fees before recording a payment.");

// The series a tournament is a stage of: the first of the list holding its id.
const core::Series* seriesOf(const core::Tournament& tournament, const QList<core::Series>& seriesList)
{
    // Returns an address inside the caller's list, so that list must stay unchanged while the
    // result is used. Null means that no series holds the tournament, and then no loyalty stage
    // counts.
    for (const core::Series& series : seriesList) {
        if (series.tournamentIds.contains(tournament.id)) {
            return &series;
        }
    }
    return nullptr;
}

// A club as the club count compares it: trimmed, without regard to letter case. Qt's
// case-insensitive comparison folds each character on its own; toCaseFolded does the same, so two
// clubs compare equal exactly when their keys are equal.
QString clubKey(const QString& club)
{
    return club.trimmed().toCaseFolded();
}

bool paidInFull(const core::EntryRegistration& registration)
{
    if (registration.status == core::EntryStatus::cancelled || !registration.fee || *registration.fee <= 0) {
        return false;
    }
    // Without the test for a positive charge, 0 paid against 0 charged would pass as paid in full.
    // An overpayment still counts: 2500 paid against 2000 charged is enough.
    const qint64 charged = registration.totalCharged();
    return charged > 0 && registration.netPaid() >= charged;
}

// The stages that can count for the tournament's loyalty: other tournaments of the series that are
// finished and ended before it started, in stage order.
QList<const core::Tournament*> earlierFinishedStages(const core::Series& series,
                                                     const QList<core::Tournament>& tournaments,
                                                     const core::Tournament& tournament)
{
    QList<const core::Tournament*> stages;
    // The outer loop runs over the series' ids, so the result follows stage order whatever the
    // order of the tournament list.
    for (const QString& id : series.tournamentIds) {
        for (const core::Tournament& stage : tournaments) {
            if (stage.id != id || stage.demo) {
                continue;
            }
            // Dates are compared as text, which gives calendar order for the form 2025-05-31. An
            // empty end date would sort before any start date, hence the explicit checks. A stage
            // that ends on the start day does not count.
            if (stage.id != tournament.id && stage.finished && !stage.endDate.isEmpty()
                && !tournament.startDate.isEmpty() && stage.endDate < tournament.startDate) {
                stages.append(&stage);
            }
        }
    }
    return stages;
}

// The pairing numbers that took part in some published round of the stage, by the rule of
// hasPlayedPublishedRound, gathered in one walk over the games.
class NumbersThatPlayed
{
public:
    explicit NumbersThatPlayed(const core::Tournament& stage)
    {
        std::vector<qint64> numbers;
        for (const core::Round& round : stage.rounds) {
            if (!round.published) {
                continue;
            }
            for (const core::Game& game : round.games) {
                // A bye is recorded on the white side with 0 as the black number; the test for 0
                // below keeps that absent opponent out of the list.
                const bool played = core::isPlayedGameResult(game.result) || game.result == core::GameResult::bye;
                if (played || game.result == core::GameResult::whiteForfeit) {
                    numbers.push_back(game.white);
                }
                if (game.black != 0 && (played || game.result == core::GameResult::blackForfeit)) {
                    numbers.push_back(game.black);
                }
            }
        }
        // Pairing numbers run from 1 to the size of the field: marked in a table by number. Numbers
        // of another range (a record no check has bounded) are sorted and searched instead.
        const qint64 limit = 4 * qint64(stage.players.size()) + 1024;
        // A field of 10 gives a limit of 1064, and one number outside 0 to 1063 sends the whole
        // stage to the sorted list. With no numbers at all the condition holds and the table is
        // all false.
        const bool dense =
            std::all_of(numbers.cbegin(), numbers.cend(), [limit](qint64 n) { return n >= 0 && n < limit; });
        if (dense) {
            m_marked.assign(std::size_t(limit), false);
            for (const qint64 n : numbers) {
                m_marked[std::size_t(n)] = true;
            }
        } else {
            std::sort(numbers.begin(), numbers.end());
            m_sorted = std::move(numbers);
        }
    }

    bool contains(qint64 number) const
    {
        // A table in use has at least 1024 slots, so an empty one means that the sorted list holds
        // the numbers. The number asked for comes from a player record and may lie outside the
        // table, hence the range check.
        if (!m_marked.empty()) {
            return number >= 0 && number < qint64(m_marked.size()) && m_marked[std::size_t(number)];
        }
        return std::binary_search(m_sorted.cbegin(), m_sorted.cend(), number);
    }

private:
    std::vector<bool> m_marked;
    std::vector<qint64> m_sorted;
};

QString errorText(const std::exception& error)
{
    // A domain error carries its sentence as a QString; for other exceptions the text of what() is
    // read as UTF-8.
    if (const auto* domain = dynamic_cast<const core::Error*>(&error)) {
        return domain->message();
    }
    return QString::fromUtf8(error.what());
}

// The shape of a standing, given the registration and a way to quote.
template <typename Quote>
core::EntryFeeStanding standingOf(const core::EntryRegistration* registration, Quote&& quote)
{
    core::EntryFeeStanding standing;
    if (registration) {
        standing.registration = *registration;
        // A recorded fee is final: quote is not called, so a policy that no longer fits the player
        // cannot put an error on the standing. A registration without a fee is kept and gets a
        // quote beside it.
        if (registration->fee) {
            return standing;
        }
    }
    try {
        standing.quote = quote();
    } catch (const std::exception& error) {
        standing.error = errorText(error);
    }
    return standing;
}

} // namespace

core::EntryFeeQuote quoteEntryFee(const core::Tournament& tournament,
                                  const core::TournamentPlayer& player,
                                  const QList<core::Series>& seriesList,
                                  const QList<core::Tournament>& tournaments)
{
    // A record made for a registration or an expense has no policy yet: nothing to quote.
    if (!tournament.operations || !tournament.operations->fees) {
        throw core::StateError(NoOrganizerRecord);
    }
    const core::Series* series = seriesOf(tournament, seriesList);
    const qint64 loyaltyStages = series ? countLoyaltyStages(*series, tournaments, tournament, player.directoryId) : 0;
    const qint64 paidClubMembers = countPaidClubMembers(*tournament.operations, tournament, player);
    return quoteFeePolicy(*tournament.operations->fees, player, paidClubMembers, loyaltyStages);
}

// Each step works on the fee left by the step before, so their order decides the amount. With a
// band fee of 3000, a discount of 500 and a club fee of 2000, loyalty gives 2500 and the club fee
// then replaces it with 2000; the discount is not taken off again.
core::EntryFeeQuote quoteFeePolicy(const core::EntryFeePolicy& policy,
                                   const core::TournamentPlayer& player,
                                   qint64 paidClubMembers,
                                   qint64 loyaltyStages)
{
    const qint64 rating = player.rating;
    const QString ratingText = QString::number(rating);
    // Only the player's title is upper-cased, so the policy's set must hold upper-case titles to
    // match. The check stands before the bands so that an exempt player needs no fitting band.
    if (policy.exemptTitles.contains(player.title.toUpper())) {
        return {0, QStringLiteral("Title exemption · ") + player.title};
    }

    // Stays null under a fixed fee, which is how the club step below knows that there is no club
    // fee to apply.
    const core::FeeBand* band = nullptr;
    qint64 fee = policy.fixed;
    QString reason = QStringLiteral("Fixed entry fee");
    if (!policy.bands.isEmpty()) {
        const auto found = std::find_if(policy.bands.cbegin(), policy.bands.cend(), [rating](const core::FeeBand& b) {
            return b.containsRating(rating);
        });
        if (found == policy.bands.cend()) {
            throw core::StateError(QStringLiteral("No fee band for ") + ratingText
                                   + QStringLiteral(" Elo. Review the fee policy."));
        }
        band = &*found;
        fee = band->amount;
        reason = QStringLiteral("Elo ") + ratingText + QStringLiteral(" · ") + QString::number(band->minimum)
                 + QStringLiteral("–") + QString::number(band->maximum);
    }

    if (policy.loyaltyAfter > 0 && loyaltyStages >= policy.loyaltyAfter) {
        // Clamped to 0..fee; computed without overflow even for amounts no check has bounded.
        qint64 discounted = 0;
        // The difference can leave the range downwards only with a positive discount and upwards
        // only with a negative one, so the fallback is 0 or the undiscounted fee.
        if (__builtin_sub_overflow(fee, policy.loyaltyDiscount, &discounted)) {
            discounted = policy.loyaltyDiscount > 0 ? 0 : fee;
        }
        // A discount of 4000 on 2500 gives -1500, which is raised to 0. A negative discount would
        // increase the fee and is capped at the fee itself.
        fee = std::max<qint64>(0, std::min(discounted, fee));
        reason +=
            QStringLiteral(" · loyalty (") + QString::number(loyaltyStages) + QStringLiteral(" completed events)");
    }

    if (policy.clubMinimum > 0 && paidClubMembers >= policy.clubMinimum && band && band->clubAmount
        && *band->clubAmount < fee) {
        fee = *band->clubAmount;
        reason = QStringLiteral("Elo ") + ratingText + QStringLiteral(" · club (") + QString::number(paidClubMembers)
                 + QStringLiteral(" paid members)");
    }
    return {fee, reason};
}

// Walks the entrants rather than the registrations, because the club is read from the entrant; a
// registration whose id no entrant carries is not counted.
qint64 countPaidClubMembers(const core::EventOperations& operations,
                            const core::Tournament& tournament,
                            const core::TournamentPlayer& player)
{
    const QString club = player.club.trimmed();
    if (club.isEmpty()) {
        return 0;
    }
    qint64 count = 0;
    for (const core::TournamentPlayer& member : tournament.players) {
        if (member.directoryId.isEmpty() || QString::compare(member.club.trimmed(), club, Qt::CaseInsensitive) != 0) {
            continue;
        }
        const core::EntryRegistration* registration = operations.registrations.find(member.directoryId);
        if (registration && paidInFull(*registration)) {
            ++count;
        }
    }
    return count;
}

qint64 countLoyaltyStages(const core::Series& series,
                          const QList<core::Tournament>& tournaments,
                          const core::Tournament& tournament,
                          const QString& playerId)
{
    // Entrants without a library id hold an empty one, so an empty playerId would match them as if
    // they were one person.
    if (playerId.isEmpty()) {
        return 0;
    }
    qint64 count = 0;
    for (const core::Tournament& stage : core::listSeriesStageTournaments(series, tournaments)) {
        // The finish and date rule of earlierFinishedStages with its conditions reversed; the two
        // must change together.
        if (stage.id == tournament.id || !stage.finished || stage.endDate.isEmpty() || tournament.startDate.isEmpty()
            || !(stage.endDate < tournament.startDate)) {
            continue;
        }
        // Asks whether some entrant with this id played, so a stage adds at most 1 even when two
        // of its entrants share the id.
        const bool played = std::any_of(stage.players.cbegin(), stage.players.cend(), [&](const auto& stagePlayer) {
            return stagePlayer.directoryId == playerId && hasPlayedPublishedRound(stage, stagePlayer);
        });
        if (played) {
            ++count;
        }
    }
    return count;
}

bool hasPlayedPublishedRound(const core::Tournament& stage, const core::TournamentPlayer& player)
{
    // One counting round is enough. NumbersThatPlayed applies the same rule by pairing number and
    // must follow any change to it.
    return std::any_of(stage.rounds.cbegin(), stage.rounds.cend(), [&player](const core::Round& round) {
        return core::roundCountsForPlayer(player, round);
    });
}

const core::EntryRegistration* findEntryRegistration(const core::Tournament& tournament,
                                                     const core::TournamentPlayer& player)
{
    // An empty id must not reach the lookup, or a registration stored under an empty key would be
    // given to every unlinked entrant.
    if (!tournament.operations || player.directoryId.isEmpty()) {
        return nullptr;
    }
    return tournament.operations->registrations.find(player.directoryId);
}

core::EntryFeeStanding computeEntryFeeStanding(const core::Tournament& tournament,
                                               const core::TournamentPlayer& player,
                                               const QList<core::Series>& seriesList,
                                               const QList<core::Tournament>& tournaments)
{
    // The quote is passed as a function, so the walks over players and stages happen only when no
    // fee is recorded.
    return standingOf(findEntryRegistration(tournament, player),
                      [&] { return quoteEntryFee(tournament, player, seriesList, tournaments); });
}

EntryFeeStandings::EntryFeeStandings(const core::Tournament& tournament,
                                     const QList<core::Series>& seriesList,
                                     const QList<core::Tournament>& tournaments)
    : m_tournament(tournament)
{
    // The tables stay empty here, and standing() reports the missing entry fees as its error.
    if (!tournament.operations) {
        return;
    }
    const core::EventOperations& operations = *tournament.operations;
    m_registrations.reserve(operations.registrations.size());
    for (const auto& [key, registration] : operations.registrations) {
        m_registrations.insert(key, &registration);
    }
    // registrationOf reads m_registrations, so that table must be complete before this loop.
    for (const core::TournamentPlayer& member : tournament.players) {
        const core::EntryRegistration* registration = registrationOf(member);
        const QString club = clubKey(member.club);
        if (!club.isEmpty() && registration && paidInFull(*registration)) {
            ++m_paidMembersByClub[club];
        }
    }
    if (const core::Series* series = seriesOf(tournament, seriesList)) {
        // A stage counts once for a library player, however many of its entrants carry the id.
        struct StageCount
        {
            qint64 count = 0;
            // Lies before every stage index, so a first hit in stage 0 is counted.
            qsizetype lastStage = -1;
        };
        QHash<QString, StageCount> counts;
        const QList<const core::Tournament*> stages = earlierFinishedStages(*series, tournaments, tournament);
        for (qsizetype s = 0; s < stages.size(); ++s) {
            const core::Tournament& stage = *stages[s];
            // Built once for the stage, so each entrant costs a lookup instead of a walk over all
            // the games.
            const NumbersThatPlayed numbers(stage);
            counts.reserve(counts.size() + stage.players.size());
            for (const core::TournamentPlayer& stagePlayer : stage.players) {
                if (stagePlayer.directoryId.isEmpty() || !numbers.contains(stagePlayer.number)) {
                    continue;
                }
                StageCount& count = counts[stagePlayer.directoryId];
                // When two entrants of stage 0 share an id, the first sets lastStage to 0 and
                // count to 1; the second finds lastStage equal to s and adds nothing.
                if (count.lastStage != s) {
                    count.lastStage = s;
                    ++count.count;
                }
            }
        }
        m_loyaltyStages.reserve(counts.size());
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            m_loyaltyStages.insert(it.key(), it->count);
        }
    }
}

const core::EntryRegistration* EntryFeeStandings::registrationOf(const core::TournamentPlayer& player) const
{
    return player.directoryId.isEmpty() ? nullptr : m_registrations.value(player.directoryId, nullptr);
}

core::EntryFeeStanding EntryFeeStandings::standing(const core::TournamentPlayer& player) const
{
    return standingOf(registrationOf(player), [&] {
        if (!m_tournament.operations || !m_tournament.operations->fees) {
            throw core::StateError(NoOrganizerRecord);
        }
        const QString club = clubKey(player.club);
        // The key must come from clubKey, as in the constructor. A club or library id missing from
        // its table counts as 0.
        const qint64 paidMembers = club.isEmpty() ? 0 : m_paidMembersByClub.value(club, 0);
        const qint64 loyalty = player.directoryId.isEmpty() ? 0 : m_loyaltyStages.value(player.directoryId, 0);
        return quoteFeePolicy(*m_tournament.operations->fees, player, paidMembers, loyalty);
    });
}

QList<core::EntryFeeStanding> EntryFeeStandings::all() const
{
    QList<core::EntryFeeStanding> standings;
    standings.reserve(m_tournament.players.size());
    for (const core::TournamentPlayer& player : m_tournament.players) {
        // A failed quote lands in that entrant's own standing, so the list stays complete and
        // index i belongs to player i.
        standings.append(standing(player));
    }
    return standings;
}

QList<core::EntryPaymentStatus> EntryFeeStandings::paymentStatuses() const
{
    QList<core::EntryPaymentStatus> statuses;
    statuses.reserve(m_tournament.players.size());
    for (const core::TournamentPlayer& player : m_tournament.players) {
        statuses.append(standing(player).paymentStatus());
    }
    return statuses;
}

} // namespace bv::finance
