#include "core/scoring.h"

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
    return asNumber(*it);
}

// The value rounded to one decimal, half away from zero on the exact binary value. printf's own
// rounding follows the FPU mode (ties to even), which would print 0.25 as 0.2 while its tenths are 3.
QString oneDecimal(double value)
{
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    const bool negative = std::signbit(value);
    // Doubles print exactly with enough digits; 1100 covers the smallest subnormal.
    std::string text(1200, '\0');
    const int length = std::snprintf(text.data(), text.size(), "%.1100f", std::fabs(value));
    text.resize(static_cast<std::size_t>(length));
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    char tenth = text[point + 1];
    const bool roundUp = text[point + 2] >= '5';
    if (roundUp) {
        if (tenth < '9') {
            ++tenth;
        } else {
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
    rules.bye = readReal(json, "bye", rules.win);
    return rules;
}

qint64 pointsToTenths(double value)
{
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
        total += pointsToTenths(value);
    }
    return tenthsToPoints(total);
}

double sumInTenths(std::initializer_list<double> values)
{
    return sumInTenths(std::vector<double>(values));
}

QString formatPoints(double value)
{
    if (std::isfinite(value) && value == std::trunc(value)) {
        // Through an integer, which also turns -0.0 into "0"; beyond 2^53 every double is whole anyway.
        if (std::fabs(value) < 9.0e15) {
            return QString::number(static_cast<qint64>(value));
        }
        return QString::number(value, 'f', 0);
    }
    if (value == 0.5) {
        return QStringLiteral("½");
    }
    if (value == -0.5) {
        return QStringLiteral("-½");
    }
    QString text = oneDecimal(value);
    text.replace(QStringLiteral(".5"), QStringLiteral("½"));
    return text;
}

} // namespace bv::core
