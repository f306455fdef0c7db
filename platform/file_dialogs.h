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

    // The save dialog offering one file type, nameFilter as Qt writes it ("PDF files (*.pdf)"), whose
    // extension is added to a chosen name that has none. A dialog that cannot filter offers the plain
    // save dialog.
    virtual QFuture<std::optional<QString>>
    chooseSaveFileOfType(const QString& title, const QString& proposedName, const QString& nameFilter)
    {
        static_cast<void>(nameFilter);
        return chooseSaveFile(title, proposedName);
    }

    // The open dialog for one file or, when multiple, several; nameFilters as Qt writes them ("CSV
    // files (*.csv)"). Completes with the chosen paths, empty when the user cancelled.
    virtual QFuture<QStringList>
    chooseOpenFiles(const QString& title, const QStringList& nameFilters, bool multiple) = 0;
};

} // namespace bv::platform
