#pragma once

#include "engine/tournament.h"

#include <vector>

namespace bv::engine {

// A pairing system is a pure function: the tournament in, the boards of the next round out (in
// board order, the pairing-allocated bye last). Throws NoPairingError or InputError.
using PairingFunction = std::vector<Board> (*)(const Tournament&);

std::vector<Board> pairDutch(const Tournament& t);
std::vector<Board> pairDubov(const Tournament& t);

PairingFunction pairingFunction(PairingSystem system);

} // namespace bv::engine
