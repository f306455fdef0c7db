/*
 * Builds players, ledger entries, registrations, fee bands and rounds from short argument lists. A
 * registration is tied to its player by directoryId alone, which entrant derives from a number, so
 * equal numbers mean the same directory entry. Ledger entries are created against one fixed clock,
 * which keeps them independent of the day the tests run.
 */
#pragma once

// Test seam: small finance records built by hand for the finance tests.

#include "core/event_operations.h"
#include "core/series.h"
#include "core/tournament.h"

#include <QString>

#include <optional>

namespace bv::finance::testing {

// A fixed, valid UUID per number.
inline QString uuidFor(int n)
{
    // Zero-padded to twelve digits: 7 gives a last group of 000000000007. Numbers must not be
    // negative.
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

inline core::TournamentPlayer entrant(const QString& name,
                                      qint64 number,
                                      qint64 rating,
                                      const QString& club = {},
                                      const QString& title = {},
                                      std::optional<int> libraryNumber = std::nullopt)
{
    core::TournamentPlayer player(name, number);
    player.rating = rating;
    player.club = club;
    player.title = title;
    // Falls back to the player's own number, which must then fit an int. Pass libraryNumber when
    // the two have to differ, such as one person entered under different numbers in two
    // tournaments.
    player.directoryId = uuidFor(libraryNumber.value_or(int(number)));
    return player;
}

// Created on the first call and kept until the program ends, so the reference stays valid.
inline const core::FixedClock& testClock()
{
    static const core::FixedClock clock(core::UtcTime::fromMilliseconds(1746093600000)); // 2025-05-01T10:00Z
    return clock;
}

inline core::LedgerTransaction transaction(core::LedgerKind kind,
                                           qint64 amount,
                                           const QString& description = QStringLiteral("Entry"),
                                           const QString& reference = {})
{
    // The booking date is the same day as testClock's; keep the two together when changing either.
    return core::LedgerTransaction::create(
        kind, amount, QStringLiteral("2025-05-01"), description, core::PaymentMethod::cash, reference, testClock());
}

// A registration of the entrant with a recorded fee (none: unset) and its entries.
inline core::EntryRegistration registration(const core::TournamentPlayer& player,
                                            std::optional<qint64> fee,
                                            const QList<core::LedgerTransaction>& entries = {},
                                            core::EntryStatus status = core::EntryStatus::registered)
{
    core::EntryRegistration r(player.directoryId);
    r.status = status;
    r.fee = fee;
    // Tests whether a fee is present, not its value: a fee of 0 still gets a reason and a time.
    if (fee) {
        r.feeReason = QStringLiteral("Fixed entry fee");
        r.feeRecordedAt = QStringLiteral("2025-04-30T09:00:00.000Z");
    }
    r.entries = entries;
    return r;
}

// Without clubAmount the band has no club price at all, which is not the same as a price of 0.
inline core::FeeBand band(qint64 minimum, qint64 maximum, qint64 amount, std::optional<qint64> clubAmount = {})
{
    core::FeeBand b;
    b.minimum = minimum;
    b.maximum = maximum;
    b.amount = amount;
    b.clubAmount = clubAmount;
    return b;
}

// A published round of the given games (white, black, result).
inline core::Round publishedRound(qint64 number, const QList<core::Game>& games)
{
    core::Round round;
    round.number = number;
    round.games = games;
    round.published = true;
    return round;
}

// Board, white and black share one type, so swapped arguments compile without a warning.
inline core::Game game(qint64 board, qint64 white, qint64 black, core::GameResult result)
{
    return core::Game{board, white, black, result, true};
}

} // namespace bv::finance::testing
