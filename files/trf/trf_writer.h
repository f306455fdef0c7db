#pragma once

#include "core/game_result.h"

#include <QChar>
#include <QString>

#include <optional>

namespace bv::core {
struct ScoringRules;
struct Tournament;
} // namespace bv::core

namespace bv::files {

// Which text writeTrf produces; every option is off by default, which writes TRF26.
struct TrfWriteOptions
{
    // TRF16 instead of TRF26.
    bool trf16 = false;
    // The FIDE rating report: TRF26 of the tournament with its rating-only corrections applied, refused
    // while report data is missing.
    bool ratingReport = false;
    // The input of the native pairing engine: TRF26 with the engine records (XXR, XXC, BBW, BBD, BBL,
    // BBZ, BBF, BBU, XXA) and without the records only a report needs.
    bool engineInput = false;
};

// The FIDE tournament report text of a tournament: CR LF after every line, the last one included. A
// team tournament is written by writeTeamTrf with the ratingReport option and TRF16 or TRF26
// (engineInput has no effect on it). Pure; changes nothing. Throws core::FormatError with the
// validator's sentence for a tournament that breaks a document rule, or with the sentence of the
// first export check that fails ("Individual point assignments require TRF26.", "Enter an encoded
// time control before exporting TRF26.", the rating-report issues joined by one blank, "TRF numeric
// field overflows: " and the value).
QString writeTrf(const core::Tournament& tournament, const TrfWriteOptions& options = {});

// The engine input for pairing the round after the last one held: writeTrf with engineInput set.
QString writeEngineInput(const core::Tournament& tournament);

// The file name an export of writeTrf proposes, before saveExportFile makes it safe: the display name
// followed by ".trf", by "-trf16.trf" for TRF16 and by "-rating.trf" for the rating report; a team
// tournament's name followed by "-teams.trf", or "-team-rating.trf" for its rating report.
QString proposedTrfFileName(const core::Tournament& tournament, const TrfWriteOptions& options = {});

// The encoded time control of record 222: encodedTimeControl when it is set and valid; otherwise the
// time-control text "90+30" as 5400+30 (minutes and an optional increment in seconds); otherwise none.
std::optional<QString> parseEncodedTimeControl(const core::Tournament& tournament);

// The letter of one side of a result in a round cell of record 001 ("1", "=", "0", "+", "-", the bye
// letters, blank for pending); an unrated game writes "W", "D" and "L" for "1", "=" and "0".
QChar trfResultLetter(core::GameResult result, bool white, bool rated);

// Record 162: "162  ", then the letter and the value (right-aligned in four characters) of win, draw,
// loss, absence and, when withPairingBye, the pairing-allocated bye ("P"), separated by four blanks.
QString trfScoringLine(const core::ScoringRules& scoring, bool withPairingBye);

} // namespace bv::files
