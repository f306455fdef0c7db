#pragma once

#include <stdexcept>
#include <string>

namespace bv::engine {

// Every failure of the engine reaches the caller as "ERROR: " and the message of one of these.
// InputError: the text is not a tournament the engine can read (thrown by the reader, naming the line).
class InputError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// NoPairingError: the tournament is readable but the round cannot be paired under the absolute rules.
class NoPairingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace bv::engine
