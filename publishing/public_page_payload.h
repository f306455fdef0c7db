#pragma once

#include "core/game_result.h"
#include "core/json.h"

#include <QString>

namespace bv::core {
struct ScoringRules;
struct Tournament;
} // namespace bv::core

namespace bv::publishing {

// The format version of the public page payload.
inline constexpr int PublicPayloadVersion = 1;

// The public page of one tournament (one group of an event) as the web service renders it: the
// heading data, the entrants' names, titles, ratings, federations and clubs, the published rounds
// with their results, the standings and the point assignments. Members are written in the format's
// fixed order. Only what the page shows goes in: birth dates, sex, FIDE IDs, library links, rating
// histories, requested byes, the organizer record, corrections and the activity log never do.
// Rounds stop at the first unpublished round, so a draft pairing stays private, and the standings
// count only the rounds that are shown. Reads its argument only. Throws the standings' errors for
// a tie-break that cannot be computed.
core::Json buildPublicPagePayload(const core::Tournament& tournament);

// One game of the payload: board, White, Black (0 for a bye), the result's name and label, and the
// points of each side once the result is known.
core::Json publicGameEntry(qint64 board,
                           qint64 white,
                           qint64 black,
                           core::GameResult result,
                           const core::ScoringRules& scoring);

// A text as the public page may show it: every run of control characters (U+0000 to U+001F and
// U+007F) becomes one blank, the ends are trimmed, and a text longer than limit UTF-16 code units
// is cut to them (never inside a surrogate pair) and trimmed again.
QString cleanPublicText(const QString& text, qsizetype limit);

// The text when it is a real calendar date written "YYYY-MM-DD" in ASCII digits, else "".
QString checkPublicDate(const QString& text);

} // namespace bv::publishing
