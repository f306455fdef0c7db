#pragma once

// The printing seam: a job name, the page format the print preview opens with, and a layout
// callback that lays the document out for the paper shown, again whenever the user picks other
// paper or turns it. Tests use fake/fake_printing.h; the application the preview dialog of
// dialog_printing.h.

#include <QFuture>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace bv::platform {

// A document laid out for one page format, painted page by page.
class PrintableDocument
{
public:
    virtual ~PrintableDocument() = default;
    virtual int pageCount() const = 0;
    // The page's paper size in points, as the page is seen (wider than high when landscape).
    virtual QSizeF pageSize(int page) const = 0;
    // Paints the page (0-based) through a painter on a device whose origin is the top-left corner
    // of the paper; the document scales from the device's resolution itself.
    virtual void paintPage(QPainter& painter, int page) const = 0;
};

struct PrintRequest
{
    // The name of the print job (the report's file name).
    QString jobName;
    // The paper, orientation and margins the print preview shows first.
    QPageLayout initialFormat;
    // Lays the document out for the format shown in the preview: first the initial one, then every
    // other paper or orientation the user picks. It runs after the action that asked for printing
    // has returned (the first time possibly on a worker thread), so it works on copies of its data
    // only. It throws core::Error with the sentence to show when the document cannot be made for
    // that format (paper too small, a missing asset); the preview shows the sentence in place of
    // pages.
    std::function<std::shared_ptr<const PrintableDocument>(const QPageLayout& format)> layout;
};

class Printing
{
public:
    virtual ~Printing() = default;
    // Shows the print preview with the document laid out for the paper shown, and prints the
    // document laid out for the paper printed on. Completes with true once the job has gone to the
    // printer, false when the user cancelled; fails with the layout's error when the user printed
    // on paper the document cannot be laid out for (nothing is printed then), or core::StateError
    // when the printer refused the job.
    virtual QFuture<bool> print(PrintRequest request) = 0;
};

} // namespace bv::platform
