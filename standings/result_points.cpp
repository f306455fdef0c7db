/*
 * Translates stored game results case by case into the outcomes the standings engine calculates
 * with, relying on the names and not on the numeric values of the two enumerations.
 */
#include "standings/result_points.h"

namespace bv::standings {

engine::Outcome engineOutcome(core::GameResult result)
{
    using engine::Outcome;
    // Without a default label, a compiler that checks enum switches can warn when a new result has
    // no case here.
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
    // Reached only by a value outside the listed results, which then counts as pending.
    return Outcome::Pending;
}

} // namespace bv::standings
