#pragma once

#include <QString>

namespace bv::core {
struct Tournament;
}

namespace bv::files {

// A name from tournament data (a tournament's name, a backup's event) made safe to propose in a save
// dialog: path separators, the characters Windows forbids in file names (\ / : * ? " < > |) and
// control characters become blanks, runs of white space one blank, leading and trailing dots and
// blanks go, and it keeps at most 80 characters; "Brevanto" when nothing remains. So the proposal
// never names another folder, a hidden file or a device path.
QString safeFileNameStem(const QString& name);

// The TRF exports of a tournament and the file names proposed for them.
enum class TrfExportKind
{
    // "<name>.trf"
    trf26,
    // "<name>-trf16.trf"
    trf16,
    // "<name>-rating.trf"
    ratingReport,
};

// The proposed file name of a TRF export: the safe stem of the display name and the export's ending.
QString proposedTrfFileName(const core::Tournament& tournament, TrfExportKind kind);

} // namespace bv::files
