/*
 * Loads an icon from a module's resources and copies its colour bitmap into an array of 32-bit
 * pixels that the caller owns. A missing icon, an icon without a colour bitmap and an incomplete
 * copy end as an empty optional, with the GDI objects released on the way.
 */
#include "win32/program_icon.h"

#include <windows.h>

namespace bv::win32 {

std::optional<IconImage> loadIconImage(void* module, int resource, int size)
{
    const HMODULE source = module != nullptr ? static_cast<HMODULE>(module) : GetModuleHandleW(nullptr);
    const auto icon =
        static_cast<HICON>(LoadImageW(source, MAKEINTRESOURCEW(resource), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (icon == nullptr) {
        return std::nullopt;
    }
    ICONINFO info{};
    std::optional<IconImage> image;
    if (GetIconInfo(icon, &info)) {
        if (info.hbmColor != nullptr) {
            BITMAPINFO format{};
            format.bmiHeader.biSize = sizeof(format.bmiHeader);
            format.bmiHeader.biWidth = size;
            format.bmiHeader.biHeight = -size; // rows from the top
            format.bmiHeader.biPlanes = 1;
            format.bmiHeader.biBitCount = 32;
            format.bmiHeader.biCompression = BI_RGB;
            IconImage pixels{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
            const HDC screen = GetDC(nullptr);
            // 32-bit DIB pixels are B, G, R, A in memory: 0xAARRGGBB read as one little-endian word.
            if (GetDIBits(
                    screen, info.hbmColor, 0, static_cast<UINT>(size), pixels.argb.data(), &format, DIB_RGB_COLORS)
                == size) {
                image = std::move(pixels);
            }
            ReleaseDC(nullptr, screen);
            DeleteObject(info.hbmColor);
        }
        // GetIconInfo creates both bitmaps for the caller, so they are deleted here besides the
        // icon itself; otherwise each call would leak GDI objects.
        DeleteObject(info.hbmMask);
    }
    DestroyIcon(icon);
    return image;
}

} // namespace bv::win32
