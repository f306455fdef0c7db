#pragma once

// Test seam: what poppler-utils and zbar-tools read from a PDF or an image. Each call writes the
// bytes to a temporary file and runs the tool; a tool that is missing or fails gives an empty
// answer (scripts/setup.sh installs both packages).

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

namespace bv::reports::testing {

// `pdfinfo`: "Title", "Author", "Subject", "Creator", "Pages", "Page size" ... by key.
QMap<QString, QString> pdfInfo(const QByteArray& pdf);
// `pdffonts`: one entry per font, the name without its subset prefix followed by " emb" when embedded.
QStringList pdfFonts(const QByteArray& pdf);
// `pdfinfo -url`: the link addresses, one per annotation, "<page> <url>".
QStringList pdfLinks(const QByteArray& pdf);
// `pdftotext -layout` of one page (from 1), or of all pages for 0.
QString pdfText(const QByteArray& pdf, int page = 0);
// `pdftoppm -png` of one page (from 1) at the resolution.
QImage pdfPage(const QByteArray& pdf, int page, int dpi = 100);
// `zbarimg`: the QR code texts found in the image.
QStringList qrCodesIn(const QImage& image);

} // namespace bv::reports::testing
