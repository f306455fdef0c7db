/*
 * Decides whether two player records mean the same person, and builds a profile link for text that
 * passes a digit check.
 */
#include "core/player_identity.h"

#include "core/tournament.h"

namespace bv::core {

namespace {

constexpr qsizetype MaxFideIdDigits = 11;

bool isProfileId(const QString& text)
{
    if (text.isEmpty() || text.size() > MaxFideIdDigits || text.front() == QLatin1Char('0')) {
        return false;
    }
    // Compares with the ASCII digits because QChar::isDigit also accepts digits of other scripts.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isSamePlayerIdentity(const TournamentPlayer& entrant, const TournamentPlayer& record)
{
    if (!entrant.directoryId.isEmpty() && !record.directoryId.isEmpty()) {
        return entrant.directoryId == record.directoryId;
    }
    // Without the emptiness test, two players lacking a FIDE ID would match.
    return !entrant.fideId.isEmpty() && entrant.fideId == record.fideId;
}

std::optional<QString> fideProfileUrl(const QString& fideId)
{
    if (!isProfileId(fideId)) {
        return std::nullopt;
    }
    return QStringLiteral("https://ratings.fide.com/profile/") + fideId;
}

} // namespace bv::core
