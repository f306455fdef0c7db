#pragma once

#include <QByteArray>
#include <QList>

class QImage;

namespace bv::runner {

// The bytes of a Windows icon file (.ico) holding the given square images, in their order: an image of
// 256 pixels as PNG, smaller ones as 32-bit bitmaps with alpha and the mask that older readers use,
// as Windows' own icons hold them.
QByteArray iconFile(const QList<QImage>& images);

} // namespace bv::runner
