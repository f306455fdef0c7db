#pragma once

// Completes a PDF that Qt's PDF writer made: Qt 6.4 writes no author and no subject into the
// document information and has no API for link annotations, so they are added as an incremental
// update (new objects, a new cross-reference section and a trailer pointing back to the original
// one). The original bytes stay as they are; every PDF reader applies the update.

#include <QByteArray>
#include <QList>
#include <QRectF>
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
};

// The PDF with the completion appended. The information dictionary is replaced by one with the
// title, author, subject and creator, keeping the writer's producer and creation date. Throws
// core::FormatError "The PDF could not be completed." when the bytes are not a PDF of the plain
// form Qt writes (a classic cross-reference table, one page tree).
QByteArray completePdf(const QByteArray& pdf, const PdfCompletion& completion);

} // namespace bv::reports::layout
