#pragma once

// Test seam: what poppler-utils and zbar-tools read from a PDF or an image. Each call writes the
// bytes to a temporary file and runs the tool; a tool that is missing or fails gives an empty
// answer (scripts/setup.sh installs both packages).

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace bv::reports::testing {

// `pdfinfo`: "Title", "Author", "Subject", "Creator", "Pages", "Page size" ... by key.
QMap<QString, QString> pdfInfo(const QByteArray& pdf);
// The first page's size in points as pdfinfo reads it ("Page size: 595.276 x 841.89 pts (A4)").
QSizeF pdfPageSize(const QByteArray& pdf);
// `pdffonts`: one entry per font, the name without its subset prefix followed by " emb" when embedded.
QStringList pdfFonts(const QByteArray& pdf);
// `pdfinfo -url`: the link addresses, one per annotation, "<page> <url>".
QStringList pdfLinks(const QByteArray& pdf);
// `pdftotext -layout` of one page (from 1), or of all pages for 0.
QString pdfText(const QByteArray& pdf, int page = 0);
// One word of a page as `pdftotext -bbox` places it: points from the page's top-left corner.
struct PdfWord
{
    QString text;
    QRectF box;
};
struct PdfPageWords
{
    QSizeF pageSize;
    QList<PdfWord> words;

    // The first word with exactly this text, or none.
    std::optional<PdfWord> find(const QString& text) const;
};
// `pdftotext -bbox` of one page (from 1): its size and its words in reading order.
PdfPageWords pdfWords(const QByteArray& pdf, int page = 1);
// `pdftoppm -png` of one page (from 1) at the resolution.
QImage pdfPage(const QByteArray& pdf, int page, int dpi = 100);
// `zbarimg`: the QR code texts found in the image.
QStringList qrCodesIn(const QImage& image);

} // namespace bv::reports::testing
