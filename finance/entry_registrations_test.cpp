/*
 * Tests entrant lookup, row keys, the creation of registrations and the recording of fees on small
 * tournaments built in memory. Each refusal is tested by calling the function in a try block,
 * failing if it returns, and comparing the exact message. Where a refusal must leave data
 * untouched, the stored value or the number of registrations is checked again afterwards.
 */
#include "finance/entry_registrations.h"

#include "core/errors.h"
#include "finance/testing/finance_fixtures.h"

#include <gtest/gtest.h>

namespace bv::finance {
namespace {

using namespace testing;

TEST(EntryRegistrations, entrantsAreFoundAndKeyedByTheirLibraryIdOnly)
{
    core::Tournament t(QStringLiteral("Open"));
    core::TournamentPlayer first = entrant(QStringLiteral("New A"), 0, 1500);
    core::TournamentPlayer second = entrant(QStringLiteral("New B"), 0, 1400);
    first.directoryId.clear();
    second.directoryId.clear();
    // Ann at index 0 keeps her library id, while the entrants at indexes 1 and 2 have none, so the
    // list exercises both forms of the key.
    t.players = {entrant(QStringLiteral("Ann"), 1, 1800), first, second};

    EXPECT_EQ(findEntrant(t, uuidFor(1)), &t.players[0]);
    // Two unnumbered entrants without library ids: an empty id must name neither of them.
    EXPECT_EQ(findEntrant(t, QString()), nullptr);
    EXPECT_EQ(findEntrant(t, uuidFor(7)), nullptr);
    // Comparing addresses shows that requireEntrant returns the list element itself; a copy would
    // lose the caller's changes.
    EXPECT_EQ(&requireEntrant(t, uuidFor(1)), &t.players[0]);
    try {
        requireEntrant(t, QString());
        ADD_FAILURE() << "no failure";
    } catch (const core::StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("This player is no longer in the tournament."));
    }

    // Both unnumbered entrants get keys of their own, where their pairing number 0 would collide.
    EXPECT_EQ(financeEntrantKey(t, 0), QStringLiteral("finance-player-") + uuidFor(1));
    // The index is zero-based and the key counts from one, so index 1 gives entry-2.
    EXPECT_EQ(financeEntrantKey(t, 1), QStringLiteral("finance-player-entry-2"));
    EXPECT_EQ(financeEntrantKey(t, 2), QStringLiteral("finance-player-entry-3"));
}

TEST(EntryRegistrations, aRegistrationIsCreatedOnceForASavedEntrant)
{
    core::EventOperations operations;
    const core::TournamentPlayer ann = entrant(QStringLiteral("Ann"), 1, 1800);
    core::EntryRegistration& created = ensureEntryRegistration(operations, ann);
    EXPECT_EQ(created, core::EntryRegistration(ann.directoryId));
    // The address marks this record: had the second call made a fresh registration, the email
    // would be back at its default.
    created.email = QStringLiteral("ann@example.com");
    EXPECT_EQ(ensureEntryRegistration(operations, ann).email, QStringLiteral("ann@example.com"));
    EXPECT_EQ(operations.registrations.size(), 1);

    // An empty id, a short number, and a text with the length and dashes of a UUID whose last
    // character, Z, is not a hexadecimal digit.
    for (const char* id : {"", "42", "00000000-0000-4000-8000-00000000000Z"}) {
        core::TournamentPlayer unsaved = ann;
        unsaved.directoryId = QString::fromLatin1(id);
        try {
            ensureEntryRegistration(operations, unsaved);
            ADD_FAILURE() << id;
        } catch (const core::FormatError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Save the player before recording registration details."));
        }
    }
    // Still only Ann's registration, because the id is checked before anything is inserted.
    EXPECT_EQ(operations.registrations.size(), 1);
}

TEST(EntryRegistrations, aQuotedFeeIsRecordedOnce)
{
    core::EntryRegistration registration(uuidFor(1));
    recordQuotedFee(registration, {2500, QStringLiteral("Fixed entry fee")}, testClock());
    EXPECT_EQ(registration.fee, 2500);
    EXPECT_EQ(registration.feeReason, QStringLiteral("Fixed entry fee"));
    EXPECT_EQ(registration.feeRecordedAt, QStringLiteral("2025-05-01T10:00:00.000Z"));
    try {
        // A quote of 0 is refused like any other once a fee is recorded.
        recordQuotedFee(registration, {0, QStringLiteral("Title exemption · GM")}, testClock());
        ADD_FAILURE() << "no failure";
    } catch (const core::StateError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("The entry fee is already recorded. Add a charge or credit to correct it."));
    }
    EXPECT_EQ(registration.fee, 2500);

    core::Tournament t(QStringLiteral("Open"));
    EXPECT_EQ(feeCurrency(t), QStringLiteral("EUR"));
    t.operations = core::EventOperations();
    t.operations->fees.emplace().currency = QStringLiteral("HUF");
    EXPECT_EQ(feeCurrency(t), QStringLiteral("HUF"));
}

} // namespace
} // namespace bv::finance
