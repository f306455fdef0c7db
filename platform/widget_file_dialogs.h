#pragma once

#include "platform/file_dialogs.h"

#include <QPointer>

class QWidget;

namespace bv::platform {

// The parent of a dialog: the given window, or without one the active window at the time the
// dialog opens (the application's report actions are made before any window exists).
QWidget* dialogParent(QWidget* parent);

// The file dialogs of the desktop (Qt's, native where the platform has them), shown window-modal
// over the parent (without one, over the active window) without blocking the event loop.
class WidgetFileDialogs final : public FileDialogs
{
public:
    explicit WidgetFileDialogs(QWidget* parent = nullptr);

    QFuture<std::optional<QString>> chooseSaveFile(const QString& title, const QString& proposedName) override;
    QFuture<std::optional<QString>>
    chooseSaveFileOfType(const QString& title, const QString& proposedName, const QString& nameFilter) override;
    QFuture<QStringList> chooseOpenFiles(const QString& title, const QStringList& nameFilters, bool multiple) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace bv::platform
