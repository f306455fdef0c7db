#pragma once

#include "core/json.h"
#include "core/utc_time.h"

#include <QString>

#include <functional>
#include <optional>

namespace bv::core {

struct Tournament;
struct ResultCorrection;
enum class CorrectionTiming;

// Once a document holds corrections, its published results change only through audited corrections:
// each records which board (or team match) of which round changed, from what to what, why, by whom
// and how late. The history only grows.

// The longest reason and recorder name the history keeps.
inline constexpr qsizetype MaxCorrectionReasonLength = 1000;
inline constexpr qsizetype MaxCorrectionActorLength = 320;
inline constexpr qsizetype MaxResultCorrections = 10000;

// Records one correction in the tournament and applies it to its rounds (a rating-only correction is
// only recorded). A correction reported within the deadline of a Swiss round that already has an
// unpublished draft pairing after it discards that draft, which was paired from the wrong result.
// `before` must be publishedGameJson of the same board, compared as JSON text. Throws StateError with
// the sentence of the first check that fails and then changes nothing.
void applyResultCorrection(Tournament& tournament,
                           qint64 round,
                           const Json& before,
                           const Json& after,
                           const QString& reason,
                           const QString& actor,
                           UtcTime reportedAt,
                           CorrectionTiming timing,
                           std::optional<UtcTime> recordedAt = std::nullopt);

// The current JSON form of one game (individual tournament, by board) or team match (team tournament,
// by home team) of a round; with the overlay, the latest rating-only correction of that board is laid
// over it. Throws StateError when the round holds no such board.
Json publishedGameJson(const Tournament& tournament, qint64 round, qint64 boardKey, bool overlay = true);

// Writes a corrected game (its result and rated flag) or team match into its round; a team match
// re-derives the individual rounds.
void applyCorrectedGame(Tournament& tournament, qint64 round, const Json& after);

// The consistency check of the stored history. Throws FormatError (or the team validator's
// FormatError while replaying a team correction), or StateError when a correction names no board.
void validateResultCorrectionHistory(const Tournament& tournament);

// The save guard between the stored document and the one about to replace it: the history may only
// grow, and rounds may change only as replaying the new corrections changes them. A document that
// never held a correction is not restricted. Throws StateError.
void guardResultCorrectionChanges(const Tournament& stored, const Tournament& updated);

// The board a correction names: the home team of a match, otherwise the game's board.
qint64 correctionBoardKey(const ResultCorrection& correction);

// Whether a correction of the round and board was for the rating report only.
std::function<bool(const ResultCorrection&)> isRatingOnlyCorrectionOf(qint64 round, qint64 boardKey);

// Whether a correction reported in time must discard the unpublished draft pairing that follows the
// corrected round (Swiss systems only; the draft was paired from the wrong standings).
bool correctionDiscardsDraftRound(const Tournament& tournament, qint64 round, CorrectionTiming timing);

} // namespace bv::core
