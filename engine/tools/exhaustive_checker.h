#pragma once

#include <string>
#include <string_view>

namespace bv::engine::tools {

// The most players present that the exhaustive pairer takes: 14 players already have 135,135 pairings.
constexpr int ExhaustiveMaxPlayers = 14;

// What the Dutch rules give for one round, found by trying every legal pairing of the round and
// ranking them bracket by bracket by the quality criteria in their order. It is written from the
// rules apart from the engine (it shares only the reader of the input), so that the two can check
// each other: any difference is a fault of one of them.
struct ExhaustiveVerdict
{
    std::string reply;       // in the engine's form; "ERROR: ..." when no legal pairing exists
    std::string explanation; // when a different reply was given to compare: where and why it loses
};

// `compareTo`, when not empty, is another reply to the same input (the engine's); the explanation
// then names the first bracket where it departs from the rules' choice and the criterion that
// decides. Throws InputError for an unreadable input, std::invalid_argument for another system or
// more than ExhaustiveMaxPlayers players present.
ExhaustiveVerdict exhaustiveDutchPairing(std::string_view input, std::string_view compareTo = {});

} // namespace bv::engine::tools
