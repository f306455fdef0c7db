/*
 * Converts the series editor's typed text to numbers and back. The validate functions decide
 * whether a field may be saved, and the converting ones turn the same text into values without
 * reporting errors, marking bad input as NaN or -1 instead. Both sides of the points list read
 * each part through decimalNumber(), so whatever passes the check also converts.
 */
#include "screens/series/series_editor_rules.h"

#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <limits>

namespace bv::series {
namespace {

const QString PointsMessage = QStringLiteral("Enter up to 100 points, separated by commas.");

// A decimal number as a person types it: digits with an optional fraction (or a fraction alone),
// an optional sign and exponent. "Infinity" and "NaN" are words, not numbers.
std::optional<double> decimalNumber(const QString& part)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = part.trimmed();
    if (!shape.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // The pattern does not limit the size: "1e400" matches it but overflows a double, so the
    // conversion can still fail.
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

kit::Validation validatePlacementPointsText(const QString& text)
{
    // An empty text splits into one empty part, which is no number, so an empty field is refused.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() > 100) {
        return PointsMessage;
    }
    QList<double> points;
    for (const QString& part : parts) {
        const std::optional<double> value = decimalNumber(part);
        if (!value || !std::isfinite(*value) || *value < 0 || *value > 10000) {
            return PointsMessage;
        }
        points.append(*value);
    }
    // Order is checked after every part has passed, so "5, 10, x" reports the list and not the
    // order.
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (points[i] > points[i - 1]) {
            return QStringLiteral("Keep points in descending order.");
        }
    }
    return std::nullopt;
}

QList<double> applyPlacementPointsText(const QString& text)
{
    QList<double> points;
    for (const QString& part : text.split(QLatin1Char(','))) {
        points.append(decimalNumber(part).value_or(std::numeric_limits<double>::quiet_NaN()));
    }
    return points;
}

QString placementPointsText(const QList<double>& points)
{
    QStringList parts;
    for (double value : points) {
        char buffer[64];
        // Writes the shortest text that reads back as the same double, whatever the locale: 10
        // gives "10" and 7.5 gives "7.5". A small value may come out with an exponent, which
        // decimalNumber() accepts.
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
        parts.append(error == std::errc() ? QString::fromLatin1(buffer, static_cast<qsizetype>(end - buffer))
                                          : QString::number(value));
    }
    return parts.join(QStringLiteral(", "));
}

qint64 wholeNumberOrInvalid(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // Both conditions count: the pattern refuses signs, which toLongLong() would accept, and ok
    // refuses digits too many for 64 bits.
    return digits.match(trimmed).hasMatch() && ok ? value : -1;
}

kit::Validation validateSeriesCount(const QString& text)
{
    return kit::validateWholeNumber(text, 999);
}

} // namespace bv::series
