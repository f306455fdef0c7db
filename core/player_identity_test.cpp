/*
 * Tests which texts yield a profile link and which of the two ids decides when player records are
 * compared.
 */
#include "core/player_identity.h"

#include "core/tournament.h"

#include <gtest/gtest.h>

using namespace bv::core;

TEST(FideProfileUrl, linksOnlyPlausibleIds)
{
    EXPECT_EQ(fideProfileUrl(QStringLiteral("1503014")), QStringLiteral("https://ratings.fide.com/profile/1503014"));
    EXPECT_EQ(fideProfileUrl(QStringLiteral("12345678901")),
              QStringLiteral("https://ratings.fide.com/profile/12345678901"));
    // Each text breaks one rule: empty, zero alone, a leading zero, 12 digits, a letter, a space,
    // full-width digits and a sign. The 11-digit number above is the longest one accepted.
    for (const char* text : {"", "0", "0123", "123456789012", "12a4", " 123", "１２３", "-5"}) {
        EXPECT_FALSE(fideProfileUrl(QString::fromUtf8(text)).has_value()) << text;
    }
}

TEST(PlayerIdentity, libraryIdsDecideBeforeFideIds)
{
    struct Case
    {
        const char* entrantDirectory;
        const char* entrantFide;
        const char* recordDirectory;
        const char* recordFide;
        bool same;
    };
    // The columns are entrant library id, entrant FIDE ID, record library id, record FIDE ID and
    // the expected answer.
    const Case cases[] = {
        {"a", "1", "a", "2", true},  // linked to the same record even though the FIDE ids differ
        {"a", "1", "b", "1", false}, // linked to another record: the FIDE id does not override the link
        {"", "1", "b", "1", true},
        {"a", "1", "", "1", true},
        {"", "", "", "", false}, // two empty ids are not an identity
        {"", "", "b", "", false},
        {"", "7", "", "8", false},
    };
    for (const Case& c : cases) {
        TournamentPlayer entrant(QStringLiteral("Entrant"), 1);
        entrant.directoryId = QString::fromUtf8(c.entrantDirectory);
        entrant.fideId = QString::fromUtf8(c.entrantFide);
        // Both players carry number 1 but different names, so neither can explain the expected
        // answers.
        TournamentPlayer record(QStringLiteral("Record"), 1);
        record.directoryId = QString::fromUtf8(c.recordDirectory);
        record.fideId = QString::fromUtf8(c.recordFide);
        EXPECT_EQ(isSamePlayerIdentity(entrant, record), c.same)
            << c.entrantDirectory << "/" << c.entrantFide << " vs " << c.recordDirectory << "/" << c.recordFide;
    }
}
