#include "store/crc32.h"

#include <array>
#include <cstddef>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BV_CRC32_CARRYLESS 1
#endif

namespace bv::store {
namespace {

constexpr std::uint32_t Reflected = 0xEDB88320u;

// Slicing by eight: table k gives the CRC of a byte followed by k zero bytes, so eight bytes are
// folded in per step. state is the register between the inversions at the start and the end.
std::uint32_t updateByTables(std::uint32_t state, std::string_view bytes)
{
    using Tables = std::array<std::array<std::uint32_t, 256>, 8>;
    static const Tables tables = [] {
        Tables t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1) != 0 ? Reflected ^ (c >> 1) : c >> 1;
            }
            t[0][i] = c;
        }
        for (std::size_t k = 1; k < t.size(); ++k) {
            for (std::size_t i = 0; i < 256; ++i) {
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
            }
        }
        return t;
    }();
    const auto byteAt = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    std::uint32_t c = state;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        const std::uint32_t low =
            c ^ (byteAt(i) | (byteAt(i + 1) << 8) | (byteAt(i + 2) << 16) | (byteAt(i + 3) << 24));
        const std::uint32_t high = byteAt(i + 4) | (byteAt(i + 5) << 8) | (byteAt(i + 6) << 16) | (byteAt(i + 7) << 24);
        c = tables[7][low & 0xFFu] ^ tables[6][(low >> 8) & 0xFFu] ^ tables[5][(low >> 16) & 0xFFu]
            ^ tables[4][low >> 24] ^ tables[3][high & 0xFFu] ^ tables[2][(high >> 8) & 0xFFu]
            ^ tables[1][(high >> 16) & 0xFFu] ^ tables[0][high >> 24];
    }
    for (; i < bytes.size(); ++i) {
        c = tables[0][(c ^ byteAt(i)) & 0xFFu] ^ (c >> 8);
    }
    return c;
}

#ifdef BV_CRC32_CARRYLESS

__m128i load(const unsigned char* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// A lane moved across as many bytes as k stands for, with the next bytes added.
__attribute__((target("pclmul"))) inline __m128i fold(__m128i lane, __m128i k, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(lane, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// Folding with carry-less multiplication: four 128-bit lanes take 64 bytes per step and are then
// folded into one, which takes 16 bytes per step; the 128 bits left are brought down to 64 and
// reduced to the 32 of the CRC (Barrett reduction). The constants are bit-reflected powers of x
// modulo the polynomial that move a lane across 64 bytes, across 16 bytes and from 64 bits to 32,
// and the polynomial itself with its Barrett factor. length is a multiple of 16, at least 64.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t
updateByFolding(std::uint32_t state, const unsigned char* p, std::size_t length)
{
    alignas(16) static constexpr std::uint64_t AcrossFour[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static constexpr std::uint64_t AcrossOne[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static constexpr std::uint64_t To32[] = {0x0163cd6124, 0};
    alignas(16) static constexpr std::uint64_t Barrett[] = {0x01db710641, 0x01f7011641};

    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    length -= 64;

    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(AcrossFour));
    for (; length >= 64; p += 64, length -= 64) {
        x1 = fold(x1, k, load(p));
        x2 = fold(x2, k, load(p + 16));
        x3 = fold(x3, k, load(p + 32));
        x4 = fold(x4, k, load(p + 48));
    }

    k = _mm_load_si128(reinterpret_cast<const __m128i*>(AcrossOne));
    x1 = fold(x1, k, x2);
    x1 = fold(x1, k, x3);
    x1 = fold(x1, k, x4);
    for (; length >= 16; p += 16, length -= 16) {
        x1 = fold(x1, k, load(p));
    }

    // 128 bits to 64.
    const __m128i mask = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(To32));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask), k, 0x00), x2);

    // 64 bits to 32.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(Barrett));
    x2 = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask), k, 0x10), mask);
    x2 = _mm_clmulepi64_si128(x2, k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool canFold()
{
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}

#endif

} // namespace

std::uint32_t computeCrc32(std::string_view bytes, std::uint32_t crc)
{
    std::uint32_t state = crc ^ 0xFFFFFFFFu;
#ifdef BV_CRC32_CARRYLESS
    if (bytes.size() >= 64 && canFold()) {
        const std::size_t folded = bytes.size() & ~std::size_t{15};
        state = updateByFolding(state, reinterpret_cast<const unsigned char*>(bytes.data()), folded);
        bytes.remove_prefix(folded);
    }
#endif
    return updateByTables(state, bytes) ^ 0xFFFFFFFFu;
}

std::uint32_t computeCrc32ByTables(std::string_view bytes, std::uint32_t crc)
{
    return updateByTables(crc ^ 0xFFFFFFFFu, bytes) ^ 0xFFFFFFFFu;
}

} // namespace bv::store
