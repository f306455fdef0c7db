#pragma once

// QR codes (libqrencode): the module matrix of a text and an element that draws it as vectors.

#include "reports/layout/report_element.h"

#include <QColor>
#include <QString>

#include <vector>

namespace bv::reports::layout {

// The dark modules of the QR code of a text at error-correction level M, row by row, without the
// quiet zone. Throws core::InvalidArgumentError "This link is too long for a QR code." when the
// text does not fit the largest code, and for an empty text.
std::vector<std::vector<bool>> qrCodeModules(const QString& content);

// The QR code of the text, size × size points plus a quiet zone of two modules inside that square,
// drawn in the colour on no background. Throws as qrCodeModules.
ElementPtr qrCode(const QString& content, qreal size, const QColor& color);

} // namespace bv::reports::layout
