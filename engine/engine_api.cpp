/*
 * Turns tournament text into reply text and offers that to C callers. The input is parsed, the
 * pairing function for its system picks the boards, and each becomes a line such as "4 2";
 * failures become "ERROR: " sentences instead.
 */
#include "engine/engine_api.h"

#include "engine/errors.h"
#include "engine/system.h"
#include "engine/trf_reader.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace bv::engine {

PairingFunction pairingFunction(PairingSystem system)
{
    switch (system) {
    case PairingSystem::Dubov:
        return &pairDubov;
    case PairingSystem::Dutch:
        break;
    }
    return &pairDutch;
}

std::string pairText(std::string_view input)
{
    try {
        const Tournament t = readTrf(input);
        const auto boards = pairingFunction(t.system)(t);
        std::string out;
        for (const Board& b : boards) {
            out += std::to_string(b.white);
            out += ' ';
            out += std::to_string(b.black);
            out += '\n';
        }
        return out;
    } catch (const InputError& e) {
        return std::string("ERROR: ") + e.what();
    } catch (const NoPairingError& e) {
        return std::string("ERROR: ") + e.what();
    } catch (const std::bad_alloc&) {
        // This and the next handler must precede std::exception, their base, which would otherwise
        // catch both.
        return "ERROR: The pairing engine ran out of memory.";
    } catch (const std::length_error&) {
        return "ERROR: The tournament is too large to be paired.";
    } catch (const std::exception&) {
        return "ERROR: The pairing engine failed on this tournament.";
    }
}

} // namespace bv::engine

extern "C" char* bv_pair(const char* input)
{
    try {
        const std::string reply = bv::engine::pairText(input != nullptr ? std::string_view(input) : std::string_view{});
        // Allocated with malloc to match the free in bv_free; the extra byte holds the terminator,
        // so "1 2\n" takes five.
        char* out = static_cast<char*>(std::malloc(reply.size() + 1));
        if (out != nullptr) {
            std::memcpy(out, reply.c_str(), reply.size() + 1);
        }
        return out;
    } catch (...) {
        // No exception may cross into C, so callers get null, as when malloc fails.
        return nullptr;
    }
}

extern "C" void bv_free(char* reply)
{
    // Null is accepted and does nothing.
    std::free(reply);
}
