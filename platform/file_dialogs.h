#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>

namespace bv::platform {

// The platform's open and save file dialogs. Each call shows one dialog and completes on the thread
// that asked once it has closed; a dialog never fails, cancelling is an answer of its own.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // The save dialog with a title and a proposed file name (a name only, in the dialog's current
    // folder). Completes with the chosen path, or none when the user cancelled.
    virtual QFuture<std::optional<QString>> chooseSaveFile(const QString& title, const QString& proposedName) = 0;

    // The open dialog for one file or, when multiple, several; nameFilters as Qt writes them ("CSV
    // files (*.csv)"). Completes with the chosen paths, empty when the user cancelled.
    virtual QFuture<QStringList>
    chooseOpenFiles(const QString& title, const QStringList& nameFilters, bool multiple) = 0;
};

} // namespace bv::platform
