// libFuzzer entry point: any byte string given to bv_pair must yield a reply (never a crash or a hang).
#include "engine/engine_api.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 20000) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    char* reply = bv_pair(text.c_str());
    bv_free(reply);
    return 0;
}
