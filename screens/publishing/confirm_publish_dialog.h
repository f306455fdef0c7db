#pragma once

#include <QDialog>
#include <QFuture>

class QWidget;

namespace bv::publishing {

// "Publish this tournament?": what the public page shows and what it never shows, before anything
// leaves the device. Closes with true only through "Publish"; "Cancel", Escape and the window's
// close button count as not confirmed.
class ConfirmPublishDialog final : public QDialog
{
    Q_OBJECT

public:
    ConfirmPublishDialog(int groupSize, QWidget* parent = nullptr);

    // Opens the dialog window-modal over the parent's window without blocking the event loop;
    // completes with the answer once it has closed. The dialog deletes itself.
    static QFuture<bool> ask(QWidget* parent, int groupSize);
};

} // namespace bv::publishing
