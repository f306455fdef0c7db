/*
 * Encodes text with libqrencode and copies the library's byte-per-module matrix into a plain
 * vector of booleans, so callers never hold the library's object.
 */
#include "publishing/qr_code.h"

#include <qrencode.h>

namespace bv::publishing {

QrCode encodeQrCode(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QrCode result;
    // Version 0 lets the library choose the smallest symbol that fits.
    QRcode* code = utf8.isEmpty() ? nullptr : QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
    if (!code) {
        return result;
    }
    result.size = code->width;
    result.dark.resize(std::size_t(code->width) * std::size_t(code->width));
    for (std::size_t i = 0; i < result.dark.size(); ++i) {
        // Bit 0 of each byte is the module's colour (1 = dark).
        result.dark[i] = (code->data[i] & 1) != 0;
    }
    QRcode_free(code);
    return result;
}

} // namespace bv::publishing
