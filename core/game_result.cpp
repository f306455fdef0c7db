/*
 * Turns game results into their stored names and back. The switch is the single place that spells
 * the names, and reading searches all results for the one whose name matches, so the two
 * directions cannot drift apart.
 */
#include "core/game_result.h"

#include "core/errors.h"
#include "core/reader_errors.h"

namespace bv::core {

QString gameResultName(GameResult result)
{
    // Has no default, so that a compiler can warn when a new result is left without a name.
    switch (result) {
    case GameResult::pending:
        return QStringLiteral("pending");
    case GameResult::white:
        return QStringLiteral("white");
    case GameResult::draw:
        return QStringLiteral("draw");
    case GameResult::black:
        return QStringLiteral("black");
    case GameResult::whiteForfeit:
        return QStringLiteral("whiteForfeit");
    case GameResult::blackForfeit:
        return QStringLiteral("blackForfeit");
    case GameResult::doubleForfeit:
        return QStringLiteral("doubleForfeit");
    case GameResult::whiteHalf:
        return QStringLiteral("whiteHalf");
    case GameResult::blackHalf:
        return QStringLiteral("blackHalf");
    case GameResult::doubleLoss:
        return QStringLiteral("doubleLoss");
    case GameResult::fullBye:
        return QStringLiteral("fullBye");
    case GameResult::bye:
        return QStringLiteral("bye");
    case GameResult::halfBye:
        return QStringLiteral("halfBye");
    case GameResult::zeroBye:
        return QStringLiteral("zeroBye");
    }
    // Reached for a number outside the declared results, which gives an empty name.
    return {};
}

GameResult gameResultFromName(const QString& name)
{
    // A result left out of AllGameResults could be written but not read back. The comparison is
    // exact, letter case included.
    for (const GameResult result : AllGameResults) {
        if (gameResultName(result) == name) {
            return result;
        }
    }
    throw unknownNameError(name);
}

} // namespace bv::core
