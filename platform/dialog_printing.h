#pragma once

#include "platform/printing.h"

#include <QPointer>

class QWidget;

namespace bv::platform {

// Printing through Qt's print dialog, shown window-modal over the parent (without one, over the
// active window) without blocking the event loop. Once the user accepts, the document is laid out
// for the chosen paper and painted onto the printer on a worker thread (Qt paints onto a QPrinter
// from any thread), so the window stays responsive while a long report is made.
class DialogPrinting final : public Printing
{
public:
    explicit DialogPrinting(QWidget* parent = nullptr);

    QFuture<bool> print(PrintRequest request) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace bv::platform
