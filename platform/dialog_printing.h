#pragma once

#include "platform/printing.h"

#include <QPointer>

class QWidget;

namespace bv::platform {

// Printing through Qt's print preview dialog ("printPreviewDialog"), shown window-modal over the
// parent (without one, over the active window) without blocking the event loop. The preview shows
// the document laid out for its paper and lays it out again whenever the user picks other paper
// or orientation there (its page setup, its portrait and landscape buttons, the print dialog
// behind its print button); a layout that fails shows its sentence in the label
// "printPreviewMessage" in place of the pages. A page larger than the sheet (a document that keeps its
// own paper) is scaled down to fit, never cut off.
class DialogPrinting final : public Printing
{
public:
    explicit DialogPrinting(QWidget* parent = nullptr);

    QFuture<bool> print(PrintRequest request) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace bv::platform
