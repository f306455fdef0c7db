#pragma once

#include <QString>

#include <vector>

namespace bv::publishing {

// The module matrix of a QR code at error-correction level M, without the quiet zone.
struct QrCode
{
    int size = 0;
    // size × size modules, row by row; true is dark.
    std::vector<bool> dark;

    bool isDark(int row, int column) const { return dark[std::size_t(row) * std::size_t(size) + std::size_t(column)]; }
};

// Encodes the text's UTF-8 bytes. Gives an empty code (size 0) for an empty text and for a text
// that does not fit the largest code.
QrCode encodeQrCode(const QString& text);

} // namespace bv::publishing
