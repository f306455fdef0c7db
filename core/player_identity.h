#pragma once

#include <QString>

#include <optional>

namespace bv::core {

struct TournamentPlayer;

// Whether a tournament entrant and a library player's record are the same person: linked library
// ids decide when both carry one, otherwise an equal FIDE ID does.
bool isSamePlayerIdentity(const TournamentPlayer& entrant, const TournamentPlayer& record);

// The FIDE ratings profile page of a FIDE ID; nothing for text that is not a plausible ID
// (1 to 11 digits without a leading zero).
std::optional<QString> fideProfileUrl(const QString& fideId);

} // namespace bv::core
