/*
 * Shows save and open dialogs and hands the user's choice back through a future. Each chooser
 * configures a QFileDialog on the heap and passes it to showDialog with a small function that
 * turns the closed dialog into a result. Dismissing a dialog is a normal answer, no file or an
 * empty list, and differs from the cancelled future of a dialog destroyed early.
 */
#include "platform/widget_file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPromise>
#include <QRegularExpression>

#include <memory>

namespace bv::platform {
namespace {

// Opens the dialog and completes the future with what answer() makes of it once it has closed. A
// dialog destroyed without closing (the window went away) cancels the future.
template <typename T>
QFuture<T> showDialog(QFileDialog* dialog, std::function<T(QFileDialog&, bool)> answer)
{
    // After this function returns, the connection below holds the last reference. Destroying the
    // dialog drops the connection, and QPromise cancels its future when it is destroyed
    // unfinished.
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The answer is taken while the dialog still exists; WA_DeleteOnClose deletes it later, from
    // the event loop.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [promise, dialog, answer = std::move(answer)](int result) {
        promise->addResult(answer(*dialog, result == QDialog::Accepted));
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

} // namespace

QWidget* dialogParent(QWidget* parent)
{
    // The stored parent is a QPointer, so a window destroyed in the meantime arrives here as null
    // and the active window takes its place. With no active window the dialog has no parent.
    return parent ? parent : QApplication::activeWindow();
}

WidgetFileDialogs::WidgetFileDialogs(QWidget* parent)
    : m_parent(parent)
{
}

QFuture<std::optional<QString>> WidgetFileDialogs::chooseSaveFile(const QString& title, const QString& proposedName)
{
    // An empty filter leaves both the name filter and the default suffix unset.
    return chooseSaveFileOfType(title, proposedName, QString());
}

QFuture<std::optional<QString>>
WidgetFileDialogs::chooseSaveFileOfType(const QString& title, const QString& proposedName, const QString& nameFilter)
{
    auto* dialog = new QFileDialog(dialogParent(m_parent), title);
    dialog->setObjectName(QStringLiteral("saveFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!nameFilter.isEmpty()) {
        dialog->setNameFilter(nameFilter);
        // "PDF files (*.pdf)" gives "pdf": a name typed without it gets it.
        static const QRegularExpression extension(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
        // The first pattern decides: "Images (*.png *.jpg)" gives "png", while "All files (*.*)"
        // matches nothing and sets no suffix.
        const QRegularExpressionMatch match = extension.match(nameFilter);
        if (match.hasMatch()) {
            dialog->setDefaultSuffix(match.captured(1));
        }
    }
    dialog->selectFile(proposedName);
    return showDialog<std::optional<QString>>(dialog, [](QFileDialog& d, bool accepted) -> std::optional<QString> {
        const QStringList files = d.selectedFiles();
        // Acceptance is checked as well, since a dismissed dialog can still report a selection.
        if (!accepted || files.isEmpty()) {
            return std::nullopt;
        }
        return files.first();
    });
}

QFuture<QStringList>
WidgetFileDialogs::chooseOpenFiles(const QString& title, const QStringList& nameFilters, bool multiple)
{
    auto* dialog = new QFileDialog(dialogParent(m_parent), title);
    dialog->setObjectName(QStringLiteral("openFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters);
    return showDialog<QStringList>(
        dialog, [](QFileDialog& d, bool accepted) { return accepted ? d.selectedFiles() : QStringList(); });
}

} // namespace bv::platform
