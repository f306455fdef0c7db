/*
 * Turns an export's text into a file the organizer chooses. saveExportFile refuses an empty text,
 * encodes the rest, cleans the proposed name and opens the dialog; once a path comes back,
 * writeChosenFile writes the bytes there. Names are handled as UTF-32, one element per code point,
 * so that cutting cannot split a surrogate pair, and are measured both in characters and in
 * encoded bytes. Failures reach the caller through the returned future.
 */
#include "files/export_saving.h"

#include "core/errors.h"
#include "platform/file_dialogs.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPromise>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace bv::files {
namespace {

Q_LOGGING_CATEGORY(filesLog, "bv.files")

bool isReplacedCharacter(char32_t c)
{
    switch (c) {
    case U'/':
    case U'\\':
    case U':':
    case U'<':
    case U'>':
    case U'"':
    case U'|':
    case U'?':
    case U'*':
        return true;
    default:
        return false;
    }
}

// Besides the control ranges this takes U+2028 and U+2029, the line and paragraph separators,
// which would also break a name over lines.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

std::u32string trimmedEnds(std::u32string name)
{
    const auto dropped = [](char32_t c) {
        return c == U' ' || c == U'.';
    };
    std::size_t begin = 0;
    while (begin < name.size() && dropped(name[begin])) {
        ++begin;
    }
    std::size_t end = name.size();
    while (end > begin && dropped(name[end - 1])) {
        --end;
    }
    return name.substr(begin, end - begin);
}

// The size in bytes as the file system stores the name, which can be up to four times the number
// of characters in UTF-8.
qsizetype encodedSize(const std::u32string& name)
{
    return QFile::encodeName(QString::fromUcs4(name.data(), static_cast<qsizetype>(name.size()))).size();
}

// A future already finished with the error, so that a caller handles a refusal before the dialog
// just like a failed write after it.
QFuture<void> failed(const core::Error& error)
{
    QPromise<void> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

} // namespace

QString fitFileNameStem(const QString& stem, const QString& suffix)
{
    const qsizetype room = MaxExportFileNameBytes - QFile::encodeName(suffix).size();
    std::u32string kept = stem.toStdU32String();
    if (encodedSize(kept) <= room) {
        return stem;
    }
    // Drops one code point at a time and measures again, because their byte sizes differ. If the
    // suffix alone takes all the room, the loop ends with an empty stem.
    while (!kept.empty() && encodedSize(kept) > room) {
        kept.pop_back();
    }
    kept = trimmedEnds(std::move(kept));
    return QString::fromUcs4(kept.data(), static_cast<qsizetype>(kept.size()));
}

QString sanitizeExportFileName(const QString& proposedName)
{
    std::u32string name;
    for (const char32_t c : proposedName.toUcs4()) {
        if (isControl(c)) {
            continue;
        }
        name.push_back(isReplacedCharacter(c) ? U'-' : c);
    }
    name = trimmedEnds(std::move(name));
    // The extension is what follows the last dot, when that is short and not the whole name.
    const std::size_t dot = name.rfind(U'.');
    // The 16 includes the dot. Only the last dot counts: in "Open.brevanto.json" the extension is
    // ".json", and ".brevanto" stays in the stem, where it can be kept as the tag.
    const bool hasExtension = dot != std::u32string::npos && dot > 0 && name.size() - dot <= 16;
    std::u32string stem = hasExtension ? name.substr(0, dot) : name;
    const std::u32string extension = hasExtension ? name.substr(dot) : std::u32string();
    // The extension has at most 16 characters, so at least 104 remain for the stem and the
    // unsigned subtraction cannot wrap.
    const auto room = static_cast<std::size_t>(MaxExportFileNameLength) - std::min<std::size_t>(extension.size(), 16);
    if (stem.size() > room || encodedSize(stem + extension) > MaxExportFileNameBytes) {
        // The export's tag ("-trf16", "-rating", "-groups.brevanto", ...) tells one export of a
        // tournament from another: it stays, and the tournament's text before it is cut.
        std::size_t start = stem.size() - std::min<std::size_t>(stem.size(), MaxExportTagLength);
        // Starts the search after the last blank, so that in "-U18 Open" the "-U18" is not taken
        // for a tag.
        if (const std::size_t blank = stem.rfind(U' '); blank != std::u32string::npos) {
            start = std::max(start, blank + 1);
        }
        const std::size_t mark = stem.find_first_of(U"-.", start);
        const std::u32string tag = mark != std::u32string::npos && mark > 0 ? stem.substr(mark) : std::u32string();
        // For 200 letters, "-crosstable" and ".csv", room is 116 and the tag 11, so 105 letters
        // stay and the name has 120 characters. When only the byte limit was passed, min picks the
        // stem's own size and this removes just the tag, which is added back below.
        stem = trimmedEnds(stem.substr(0, std::min(stem.size(), room) - tag.size()));
        const std::u32string suffix = tag + extension;
        stem = fitFileNameStem(QString::fromUcs4(stem.data(), static_cast<qsizetype>(stem.size())),
                               QString::fromUcs4(suffix.data(), static_cast<qsizetype>(suffix.size())))
                   .toStdU32String()
               + tag;
    }
    if (stem.empty()) {
        stem = U"export";
    }
    return QString::fromUcs4(stem.data(), static_cast<qsizetype>(stem.size()))
           + QString::fromUcs4(extension.data(), static_cast<qsizetype>(extension.size()));
}

QByteArray exportFileBytes(const QString& text, ExportEncoding encoding)
{
    QByteArray bytes;
    if (encoding == ExportEncoding::utf8WithByteOrderMark) {
        bytes = QByteArray("\xEF\xBB\xBF");
    }
    bytes += text.toUtf8();
    return bytes;
}

QFuture<void> saveExportFile(platform::FileDialogs& dialogs,
                             const QString& proposedName,
                             const QString& text,
                             ExportEncoding encoding,
                             const QString& nameFilter,
                             const QString& title)
{
    // An empty export would leave the organizer with nothing after a confirmed save.
    if (text.isEmpty()) {
        // The text is tested rather than the bytes, since a byte-order mark alone would make those
        // non-empty.
        return failed(core::StateError(QStringLiteral("This export is empty. Nothing was saved.")));
    }
    const QByteArray bytes = exportFileBytes(text, encoding);
    const QString name = sanitizeExportFileName(proposedName);
    QFuture<std::optional<QString>> chosen = nameFilter.isEmpty()
                                                 ? dialogs.chooseSaveFile(title, name)
                                                 : dialogs.chooseSaveFileOfType(title, name, nameFilter);
    // Runs after this function has returned, so it holds its own copy of the bytes. An exception
    // thrown here ends up in the returned future; a cancelled dialog gives no path and the future
    // completes normally.
    return chosen.then([bytes](const std::optional<QString>& path) {
        if (path) {
            writeChosenFile(
                *path, bytes, QStringLiteral("The export could not be saved. Choose another folder and try again."));
        }
    });
}

void writeChosenFile(const QString& path, const QByteArray& bytes, const QString& failureSentence)
{
    QSaveFile file(path);
    // Cleared so that a value left by an earlier call is not read below as this save's failure.
    errno = 0;
    // The target changes only at commit. If a step before it fails, the later ones are skipped and
    // QSaveFile discards its temporary file when it goes out of scope.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) {
        return;
    }
    // The safe save reports a refused temporary name only through errno, with no text of its own.
    const bool tooLong = errno == ENAMETOOLONG || file.errorString() == qt_error_string(ENAMETOOLONG);
    // The log gets the system's own reason, while the exception carries a sentence meant for the
    // organizer.
    qCWarning(filesLog) << "File not saved:" << (tooLong ? qt_error_string(ENAMETOOLONG) : file.errorString());
    if (tooLong) {
        // Otherwise the organizer would look for a fault in a folder that is fine.
        throw core::StateError(QStringLiteral("This file name is too long. Choose a shorter name and try again."));
    }
    throw core::StateError(failureSentence);
}

} // namespace bv::files
