#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace bv::files {

// The text encodings the organizer can choose for a file to import, in the order the import screen
// offers them. Files start under unicode.
enum class TournamentFileEncoding
{
    // UTF-16 when the file begins with a byte-order mark, otherwise UTF-8.
    unicode,
    windows1250,
    windows1252,
    latin1,
};

inline constexpr std::array<TournamentFileEncoding, 4> AllTournamentFileEncodings = {
    TournamentFileEncoding::unicode,
    TournamentFileEncoding::windows1250,
    TournamentFileEncoding::windows1252,
    TournamentFileEncoding::latin1,
};

// "unicode", "windows1250", ...
QString tournamentFileEncodingName(TournamentFileEncoding encoding);
// The choice on the import screen: "UTF-8 / UTF-16", "Windows-1250 · Central Europe", ...
QString tournamentFileEncodingLabel(TournamentFileEncoding encoding);
// The form of messages and logs: "TournamentFileEncoding.unicode".
QString tournamentFileEncodingText(TournamentFileEncoding encoding);

// The largest file the import reads, in bytes.
inline constexpr qsizetype MaxImportFileBytes = 4'000'000;

// The text of a picked file under the chosen encoding. Strict: bytes that do not fit the encoding
// refuse the file with a sentence telling the organizer what to choose, instead of reading it with
// replacement characters. Throws core::FormatError ("This file is empty.", "File exceeds 4 MB. Export
// smaller tournament files.", "The UTF-16 file is truncated.", "The UTF-16 file contains invalid
// characters.", "Choose the original text encoding below, or export this file as UTF-8.", "This file
// has characters outside the selected encoding. Choose its original encoding.").
QString decodeTournamentFileText(const QByteArray& bytes, TournamentFileEncoding encoding);

} // namespace bv::files
