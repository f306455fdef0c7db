#pragma once

#include <cstdint>
#include <string_view>

namespace bv::store {

// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320); crc continues an earlier run (0 to
// start one). Uses carry-less multiplication where the processor has it.
std::uint32_t computeCrc32(std::string_view bytes, std::uint32_t crc = 0);
// The same by table look-ups alone, which is what processors without carry-less multiplication get.
std::uint32_t computeCrc32ByTables(std::string_view bytes, std::uint32_t crc = 0);

} // namespace bv::store
