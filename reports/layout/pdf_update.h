#pragma once

// Completes a PDF that Qt's PDF writer made: Qt 6.4 writes no author and no subject into the
// document information, has no API for link annotations and rounds every page to whole points (A4
// becomes 595 × 842 instead of 595.28 × 841.89), so they are added as an incremental update (new
// objects, a new cross-reference section and a trailer pointing back to the original one). The
// original bytes stay as they are; every PDF reader applies the update.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

namespace bv::reports::layout {

struct PdfLink
{
    // In points from the page's top-left corner.
    QRectF area;
    QUrl address;
};

struct PdfCompletion
{
    QString title;
    QString author;
    QString subject;
    QString creator;
    // Per page, from the first; pages beyond the list have no links.
    QList<QList<PdfLink>> links;
    // Per page, from the first, the size in points the page was laid out in; a page beyond the list
    // keeps the size the writer gave it.
    QList<QSizeF> pageSizes;
};

// The PDF with the completion appended. The information dictionary is replaced by one with the
// title, author, subject and creator that are not empty (an empty text is left out rather than
// written as an empty entry), keeping the writer's producer and creation date. A page whose
// laid-out size differs from the writer's whole points gets that size, its drawing kept at the
// top-left corner, where the layout placed it. Throws
// core::FormatError "The PDF could not be completed." when the bytes are not a PDF of the plain
// form Qt writes (a classic cross-reference table, one page tree).
QByteArray completePdf(const QByteArray& pdf, const PdfCompletion& completion);

} // namespace bv::reports::layout
