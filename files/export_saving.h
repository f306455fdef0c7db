#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace bv::platform {
class FileDialogs;
}

namespace bv::files {

// The longest file name an export proposes, in characters.
inline constexpr qsizetype MaxExportFileNameLength = 120;

// The longest tag of an export kept when a long name is cut ("-groups.brevanto" of a group backup).
inline constexpr qsizetype MaxExportTagLength = 16;

// A file name built from tournament or series data made safe to propose in a save dialog: path
// separators (/, \ and the drive colon) and the other characters Windows refuses in names (< > " | ?
// *) become "-", control characters are removed, blanks and dots at either end are dropped (a leading
// dot would hide the file, a trailing one Windows drops), and a name longer than
// MaxExportFileNameLength is cut before its extension and its tag (from the first "-" or "." among
// the stem's last MaxExportTagLength characters that no blank follows), so that the exports
// of one long-named tournament still propose different names. A name left empty becomes "export"
// with the extension.
QString sanitizeExportFileName(const QString& proposedName);

// How an export's text becomes bytes: UTF-8, by itself or preceded by the byte-order mark EF BB BF
// (which spreadsheet programs need to read a CSV file as UTF-8 rather than in the system's code page).
enum class ExportEncoding
{
    utf8,
    utf8WithByteOrderMark,
};
QByteArray exportFileBytes(const QString& text, ExportEncoding encoding);

// Offers the text as a file in the platform's save dialog, titled "Save export" unless another title
// is given, under the sanitised proposed name (offering only the file type of nameFilter, as Qt
// writes it, when one is given), and writes it there in the encoding (by default UTF-8 without a byte-order mark) when the organizer
// confirms; cancelling writes nothing. The future completes once the dialog has closed and the file
// is written.
// It fails with core::StateError "This export is empty. Nothing was saved." for an empty text (before
// any dialog opens), and with core::StateError "The export could not be saved. Choose another
// folder and try again." when the file cannot be written (an existing file is then left as it was).
QFuture<void> saveExportFile(platform::FileDialogs& dialogs,
                             const QString& proposedName,
                             const QString& text,
                             ExportEncoding encoding = ExportEncoding::utf8,
                             const QString& nameFilter = {},
                             const QString& title = QStringLiteral("Save export"));

} // namespace bv::files
