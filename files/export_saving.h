#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace bv::platform {
class FileDialogs;
}

namespace bv::files {

// The longest file name an export proposes, in characters (a long name in a deep folder would pass
// the path limit of older Windows programs).
inline constexpr qsizetype MaxExportFileNameLength = 120;

// The longest file name an export proposes, in bytes of the file system's encoding: Linux and macOS
// file systems take names of 255 bytes, and a safe save that replaces a file writes it first under
// the name followed by a dot and six more characters. A name of characters that take three or four
// bytes each reaches it long before MaxExportFileNameLength.
inline constexpr qsizetype MaxExportFileNameBytes = 255 - 7;

// The stem cut at the end, by whole characters (never inside a surrogate pair), and trimmed of blanks
// and dots there, so that the stem followed by the suffix takes at most MaxExportFileNameBytes bytes
// in the file system's encoding. A stem that fits is returned as it is.
QString fitFileNameStem(const QString& stem, const QString& suffix);

// The longest tag of an export kept when a long name is cut ("-groups.brevanto" of a group backup).
inline constexpr qsizetype MaxExportTagLength = 16;

// A file name built from tournament or series data made safe to propose in a save dialog: path
// separators (/, \ and the drive colon) and the other characters Windows refuses in names (< > " | ?
// *) become "-", control characters are removed, blanks and dots at either end are dropped (a leading
// dot would hide the file, a trailing one Windows drops), and a name longer than
// MaxExportFileNameLength characters or MaxExportFileNameBytes bytes is cut before its extension and
// its tag (from the first "-" or "." among the stem's last MaxExportTagLength characters that no
// blank follows), so that the exports of one long-named tournament still propose different names.
// A name left empty becomes "export" with the extension.
QString sanitizeExportFileName(const QString& proposedName);

// How an export's text becomes bytes: UTF-8, by itself or preceded by the byte-order mark EF BB BF
// (which spreadsheet programs need to read a CSV file as UTF-8 rather than in the system's code page).
enum class ExportEncoding
{
    utf8,
    utf8WithByteOrderMark,
};
QByteArray exportFileBytes(const QString& text, ExportEncoding encoding);

// Writes the bytes to the chosen path aside and renames them over it, so that a failure never leaves
// half a file and an existing file stays as it was. Throws core::StateError "This file name is too
// long. Choose a shorter name and try again." when the system refuses the name or the path as too
// long, else core::StateError with failureSentence.
void writeChosenFile(const QString& path, const QByteArray& bytes, const QString& failureSentence);

// Offers the text as a file in the platform's save dialog, titled "Save export" unless another title
// is given, under the sanitised proposed name (offering only the file type of nameFilter, as Qt
// writes it, when one is given), and writes it there in the encoding (by default UTF-8 without a byte-order mark) when the organizer
// confirms; cancelling writes nothing. The future completes once the dialog has closed and the file
// is written.
// It fails with core::StateError "This export is empty. Nothing was saved." for an empty text (before
// any dialog opens), and with core::StateError "The export could not be saved. Choose another
// folder and try again." when the file cannot be written, or the sentence of writeChosenFile for a
// name that is too long (an existing file is then left as it was).
QFuture<void> saveExportFile(platform::FileDialogs& dialogs,
                             const QString& proposedName,
                             const QString& text,
                             ExportEncoding encoding = ExportEncoding::utf8,
                             const QString& nameFilter = {},
                             const QString& title = QStringLiteral("Save export"));

} // namespace bv::files
