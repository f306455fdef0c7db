/*
 * Turns game results into points, and points into totals and text. pointsForResult picks the field
 * of ScoringRules that one side of a result earns, and the bye labels print those same fields
 * through formatPoints. Totals are kept in whole tenths as integers and become a double again at
 * the end, which keeps rounding errors from adding up. Apart from the JSON reader, which throws on
 * mistyped input, the functions are plain calculations without shared state, so they need no order
 * of calls.
 */
#include "core/scoring.h"

#include "core/point_adjustment.h"
#include "core/round.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace bv::core {
namespace {

// A missing key and a null value read alike.
double readReal(const Json& object, std::string_view key, double fallback)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return fallback;
    }
    // Only a value that is present and not null gets this far. A string, boolean or array ends in
    // a TypeError instead of silently taking the fallback.
    return asNumber(*it);
}

// The value rounded to one decimal, half away from zero on the exact binary value. printf's own
// rounding follows the FPU mode (ties to even), which would print 0.25 as 0.2 while its tenths are 3.
QString oneDecimal(double value)
{
    // Infinity and NaN print without a decimal point, and the digit lookups below rely on finding
    // one.
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    // The sign is set aside so that rounding works on the magnitude, which makes it go away from
    // zero on both sides: -0.25 is handled as 0.25, becomes 0.3 and gets its minus back.
    const bool negative = std::signbit(value);
    // Doubles print exactly with enough digits; 1100 covers the smallest subnormal.
    std::string text(1200, '\0');
    // formatPoints sends only finite values with a fraction here. Those lie below 2^53 and have at
    // most 16 digits before the point, so 16 + 1 + 1100 characters fit the buffer. A caller
    // passing much larger numbers would need a bigger one.
    const int length = std::snprintf(text.data(), text.size(), "%.1100f", std::fabs(value));
    text.resize(static_cast<std::size_t>(length));
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    char tenth = text[point + 1];
    // The digits are exact, so the second decimal alone tells whether the value reaches the half:
    // 0.25 has '5' there and goes up to 0.3.
    const bool roundUp = text[point + 2] >= '5';
    if (roundUp) {
        if (tenth < '9') {
            ++tenth;
        } else {
            // A nine carries into the whole part. For 99.95 the tenth becomes 0, both nines become
            // 0, i ends at -1 and a new leading 1 gives "100.0".
            tenth = '0';
            int i = static_cast<int>(whole.size()) - 1;
            while (i >= 0 && whole[static_cast<std::size_t>(i)] == '9') {
                whole[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i < 0) {
                whole.insert(whole.begin(), '1');
            } else {
                ++whole[static_cast<std::size_t>(i)];
            }
        }
    }
    std::string result = whole + '.' + tenth;
    // A small negative value such as -0.04 rounds to zero and must not be shown as "-0.0".
    if (negative && result != "0.0") {
        result.insert(result.begin(), '-');
    }
    return QString::fromLatin1(result.data(), static_cast<qsizetype>(result.size()));
}

} // namespace

Json ScoringRules::toJson() const
{
    Json json = Json::object();
    json["win"] = win;
    json["draw"] = draw;
    json["loss"] = loss;
    json["absence"] = absence;
    json["bye"] = bye;
    return json;
}

ScoringRules ScoringRules::fromJson(const Json& json)
{
    requireObject(json);
    ScoringRules rules;
    rules.win = readReal(json, "win", 1.0);
    rules.draw = readReal(json, "draw", 0.5);
    rules.loss = readReal(json, "loss", 0.0);
    rules.absence = readReal(json, "absence", 0.0);
    // Has to follow the reading of win, which serves as the fallback: {"win":2,"draw":1} gives a
    // bye worth 2.
    rules.bye = readReal(json, "bye", rules.win);
    return rules;
}

double pointsForResult(GameResult result, bool isWhite, const ScoringRules& scoring)
{
    // The switch names every result and has no default, so a compiler that checks enum switches
    // can point out a newly added one. The return after it covers values outside the enumeration.
    switch (result) {
    case GameResult::pending:
        return 0.0;
    case GameResult::white:
        return isWhite ? scoring.win : scoring.loss;
    case GameResult::draw:
        return scoring.draw;
    case GameResult::black:
        return isWhite ? scoring.loss : scoring.win;
    case GameResult::whiteForfeit:
        return isWhite ? scoring.win : scoring.absence;
    case GameResult::blackForfeit:
        return isWhite ? scoring.absence : scoring.win;
    case GameResult::doubleForfeit:
        return scoring.absence;
    case GameResult::whiteHalf:
        return isWhite ? scoring.draw : scoring.loss;
    case GameResult::blackHalf:
        return isWhite ? scoring.loss : scoring.draw;
    case GameResult::doubleLoss:
        return scoring.loss;
    case GameResult::fullBye:
        return scoring.win;
    case GameResult::bye:
        return scoring.bye;
    case GameResult::halfBye:
        return scoring.draw;
    case GameResult::zeroBye:
        return scoring.absence;
    }
    return 0.0;
}

double gamePointsForPlayer(const Game& game, qint64 playerNumber, const ScoringRules& scoring)
{
    return pointsForResult(game.result, playerNumber == game.white, scoring);
}

bool isPlayedGameResult(GameResult result)
{
    switch (result) {
    case GameResult::white:
    case GameResult::draw:
    case GameResult::black:
    case GameResult::whiteHalf:
    case GameResult::blackHalf:
    case GameResult::doubleLoss:
        return true;
    // A result added later counts as not played until it is listed above.
    default:
        return false;
    }
}

bool gameHasResult(const Game& game)
{
    return game.result != GameResult::pending;
}

bool isRoundPublishedAndComplete(const Round& round)
{
    // Forfeits and byes count as decided; a single pending game is what holds a published round
    // back.
    return round.published && std::all_of(round.games.begin(), round.games.end(), gameHasResult);
}

QString gameResultLabel(GameResult result, const ScoringRules& scoring)
{
    switch (result) {
    case GameResult::pending:
        return QStringLiteral("–");
    case GameResult::white:
        return QStringLiteral("1–0");
    case GameResult::draw:
        return QStringLiteral("½–½");
    case GameResult::black:
        return QStringLiteral("0–1");
    case GameResult::whiteForfeit:
        // Two similar characters are used: the en dash separates the sides, and the minus sign
        // stands for the side that did not play. Code comparing these labels must use the same
        // ones.
        return QStringLiteral("+–−");
    case GameResult::blackForfeit:
        return QStringLiteral("−–+");
    case GameResult::doubleForfeit:
        return QStringLiteral("−–−");
    case GameResult::whiteHalf:
        return QStringLiteral("½–0");
    case GameResult::blackHalf:
        return QStringLiteral("0–½");
    case GameResult::doubleLoss:
        return QStringLiteral("0–0");
    case GameResult::fullBye:
        // Only the bye labels follow the scoring. A white win reads "1–0" even when it is worth 3
        // points, while a bye worth 1.5 reads "1½ bye".
        return formatPoints(scoring.win) + QStringLiteral(" requested bye");
    case GameResult::bye:
        return formatPoints(scoring.bye) + QStringLiteral(" bye");
    case GameResult::halfBye:
        return formatPoints(scoring.draw) + QStringLiteral(" bye");
    case GameResult::zeroBye:
        return formatPoints(scoring.absence) + QStringLiteral(" bye");
    }
    return {};
}

// There is no scoring to consult here, so the half-point texts stay the same even where a draw is
// worth 1.
QString gameResultDescription(GameResult result)
{
    switch (result) {
    case GameResult::pending:
        return QStringLiteral("No result yet");
    case GameResult::white:
        return QStringLiteral("White wins");
    case GameResult::draw:
        return QStringLiteral("Draw");
    case GameResult::black:
        return QStringLiteral("Black wins");
    case GameResult::whiteForfeit:
        return QStringLiteral("White wins by forfeit · Black did not play");
    case GameResult::blackForfeit:
        return QStringLiteral("Black wins by forfeit · White did not play");
    case GameResult::doubleForfeit:
        return QStringLiteral("Double forfeit · neither player played");
    case GameResult::whiteHalf:
        return QStringLiteral("White scores ½, Black scores 0");
    case GameResult::blackHalf:
        return QStringLiteral("White scores 0, Black scores ½");
    case GameResult::doubleLoss:
        return QStringLiteral("Both players score 0");
    case GameResult::fullBye:
        return QStringLiteral("Requested full-point bye");
    case GameResult::bye:
        return QStringLiteral("Pairing-allocated bye");
    case GameResult::halfBye:
        return QStringLiteral("Half-point bye");
    case GameResult::zeroBye:
        return QStringLiteral("Zero-point bye");
    }
    return {};
}

qint64 pointsToTenths(double value)
{
    // llround ignores the current rounding mode. It also absorbs binary noise: 0.1 + 0.2 is
    // slightly above 0.3 and still gives 3. The value must be finite and its tenths must fit 64
    // bits, otherwise the result is unspecified.
    return static_cast<qint64>(std::llround(value * 10.0));
}

double tenthsToPoints(qint64 tenths)
{
    return static_cast<double>(tenths) / 10.0;
}

double sumInTenths(const std::vector<double>& values)
{
    qint64 total = 0;
    for (double value : values) {
        // Rounding happens per value, before adding, so the order of the values does not matter.
        // An empty list leaves the total at 0.
        total += pointsToTenths(value);
    }
    return tenthsToPoints(total);
}

double sumInTenths(std::initializer_list<double> values)
{
    // Naming the vector type selects the other overload; handing the list on as it is would call
    // this function again without end.
    return sumInTenths(std::vector<double>(values));
}

qint64 addAdjustmentTenths(qint64 totalTenths, const PointAdjustment& adjustment)
{
    return totalTenths + pointsToTenths(adjustment.points);
}

QString formatPoints(double value)
{
    if (std::isfinite(value) && value == std::trunc(value)) {
        // Through an integer, which also turns -0.0 into "0"; beyond 2^53 every double is whole anyway.
        if (std::fabs(value) < 9.0e15) {
            return QString::number(static_cast<qint64>(value));
        }
        // The 'f' format keeps large values free of an exponent: 1.0e20 prints as a 1 with twenty
        // zeros.
        return QString::number(value, 'f', 0);
    }
    // Plain halves are handled apart because the replacement further down would turn "0.5" into
    // "0½".
    if (value == 0.5) {
        return QStringLiteral("½");
    }
    if (value == -0.5) {
        return QStringLiteral("-½");
    }
    QString text = oneDecimal(value);
    // Works on the rounded text, which has one decimal, so there is at most one match: 3.5 becomes
    // "3.5" and then "3½".
    text.replace(QStringLiteral(".5"), QStringLiteral("½"));
    return text;
}

} // namespace bv::core
