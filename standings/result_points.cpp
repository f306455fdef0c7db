#include "standings/result_points.h"

namespace bv::standings {

engine::Outcome engineOutcome(core::GameResult result)
{
    using engine::Outcome;
    switch (result) {
    case core::GameResult::pending:
        return Outcome::Pending;
    case core::GameResult::white:
        return Outcome::White;
    case core::GameResult::draw:
        return Outcome::Draw;
    case core::GameResult::black:
        return Outcome::Black;
    case core::GameResult::whiteForfeit:
        return Outcome::WhiteForfeit;
    case core::GameResult::blackForfeit:
        return Outcome::BlackForfeit;
    case core::GameResult::doubleForfeit:
        return Outcome::DoubleForfeit;
    case core::GameResult::whiteHalf:
        return Outcome::WhiteHalf;
    case core::GameResult::blackHalf:
        return Outcome::BlackHalf;
    case core::GameResult::doubleLoss:
        return Outcome::DoubleLoss;
    case core::GameResult::fullBye:
        return Outcome::FullBye;
    case core::GameResult::bye:
        return Outcome::Bye;
    case core::GameResult::halfBye:
        return Outcome::HalfBye;
    case core::GameResult::zeroBye:
        return Outcome::ZeroBye;
    }
    return Outcome::Pending;
}

qint64 resultTenths(const core::ScoringRules& scoring, core::GameResult result, bool white)
{
    using core::GameResult;
    const auto tenths = core::pointsToTenths;
    switch (result) {
    case GameResult::pending:
        return 0;
    case GameResult::white:
        return tenths(white ? scoring.win : scoring.loss);
    case GameResult::draw:
    case GameResult::halfBye:
        return tenths(scoring.draw);
    case GameResult::black:
        return tenths(white ? scoring.loss : scoring.win);
    case GameResult::whiteForfeit:
        return tenths(white ? scoring.win : scoring.absence);
    case GameResult::blackForfeit:
        return tenths(white ? scoring.absence : scoring.win);
    case GameResult::doubleForfeit:
    case GameResult::zeroBye:
        return tenths(scoring.absence);
    case GameResult::whiteHalf:
        return tenths(white ? scoring.draw : scoring.loss);
    case GameResult::blackHalf:
        return tenths(white ? scoring.loss : scoring.draw);
    case GameResult::doubleLoss:
        return tenths(scoring.loss);
    case GameResult::fullBye:
        return tenths(scoring.win);
    case GameResult::bye:
        return tenths(scoring.bye);
    }
    return 0;
}

} // namespace bv::standings
