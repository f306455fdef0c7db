#pragma once

#include "core/tournament.h"

#include <cstdint>

namespace bv::core::fixtures {

// Test seam: realistic generated tournaments for tests and benchmarks, reproducible from a seed.
struct FixtureOptions
{
    int players = 16;
    // Paired rounds; every pairing is free of repeated opponents as long as rounds < players.
    int rounds = 5;
    // 0 plans exactly the paired rounds.
    int plannedRounds = 0;
    std::uint32_t seed = 1;
    // The last round stays an unpublished draft with pending results.
    bool lastRoundDraft = false;
    // Every player also gets a rapid rating and a small rating history.
    bool ratingHistories = false;
    // An "Added player" activity-log entry per player, with the keys registration writes.
    bool registrationLog = true;
};

// A Swiss tournament of rated entrants sorted by rating, paired round by round without repeated
// opponents (an odd field gives one pairing-allocated bye per round), with results drawn by rating
// difference and an activity log of pairings and publications. Ids are derived from the seed, so the
// same options give the same document.
Tournament makeTournament(const FixtureOptions& options);
Tournament makeTournament(int players, int rounds, std::uint32_t seed = 1);

// A tournament that uses every optional field of the document and its records: requested byes,
// ratings by category with history, Baku data, an event group, point assignments, a result
// correction, an organizer record and unknown activity-log keys. It writes schema version 9.
Tournament makeFeatureRichTournament(std::uint32_t seed = 1);

} // namespace bv::core::fixtures
