#pragma once

#include <QString>

#include <array>

namespace bv::core {

// The outcome of one board or bye, in White and Black terms. Stored by name; the declared order is
// the order of the FIDE result codes that the screens list.
enum class GameResult
{
    pending,
    white,
    draw,
    black,
    whiteForfeit,
    blackForfeit,
    doubleForfeit,
    whiteHalf,
    blackHalf,
    doubleLoss,
    fullBye,
    bye,
    halfBye,
    zeroBye,
};

inline constexpr std::array<GameResult, 14> AllGameResults = {
    GameResult::pending,
    GameResult::white,
    GameResult::draw,
    GameResult::black,
    GameResult::whiteForfeit,
    GameResult::blackForfeit,
    GameResult::doubleForfeit,
    GameResult::whiteHalf,
    GameResult::blackHalf,
    GameResult::doubleLoss,
    GameResult::fullBye,
    GameResult::bye,
    GameResult::halfBye,
    GameResult::zeroBye,
};

// The stored name of a result ("whiteForfeit").
QString gameResultName(GameResult result);
// The result stored under a name. Throws InvalidArgumentError when no value has that name.
GameResult gameResultFromName(const QString& name);

} // namespace bv::core
