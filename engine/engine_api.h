#pragma once

#include <string>
#include <string_view>

namespace bv::engine {

// The whole engine as one call: the reply text for an engine-input text, either the boards
// ("white black" per line, black 0 for the bye) or "ERROR: " and a sentence. Never throws.
std::string pairText(std::string_view input);

} // namespace bv::engine

extern "C" {
// Exported C interface of libpairing: the reply is allocated here and released by bv_free.
__attribute__((visibility("default"))) char* bv_pair(const char* input);
__attribute__((visibility("default"))) void bv_free(char* reply);
}
