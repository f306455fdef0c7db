#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace bv::win32 {

// The icon group in the program's resources (the file's icon in Explorer and the windows' icon), and
// the sizes it holds, in pixels.
inline constexpr int ProgramIconResource = 101;
inline constexpr int ProgramIconSizes[] = {256, 128, 64, 48, 32, 16};

// One square image of an icon: rows from the top, each pixel 0xAARRGGBB with straight alpha.
struct IconImage
{
    int size = 0;
    std::vector<std::uint32_t> argb;
};

// The image of a resource icon at a size, as Windows picks and scales it from the icon group; module
// is a module handle (HMODULE), null for the program file. None when there is no such icon.
std::optional<IconImage> loadIconImage(void* module, int resource, int size);

} // namespace bv::win32
