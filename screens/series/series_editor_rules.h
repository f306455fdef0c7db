#pragma once

// The rules of the series editor's fields: the placement points typed as a comma-separated list,
// and the whole-number fields of the overall-standings rules.

#include "shell/kit/validators.h"

#include <QList>
#include <QString>

namespace bv::series {

// "Enter up to 100 points, separated by commas." unless the text splits at "," into at most 100
// parts that are each, trimmed, a decimal number from 0 to 10000 (an empty part is none); "Keep
// points in descending order." when a number exceeds the one before it (equal ones are fine).
kit::Validation validatePlacementPointsText(const QString& text);
// The points of the text, part by part; a part that is no number becomes not-a-number, which the
// series check refuses.
QList<double> applyPlacementPointsText(const QString& text);
// The points as plain decimal numbers, whole ones without a decimal part, joined by ", ".
QString placementPointsText(const QList<double>& points);

// The whole number of the text, or -1 when the trimmed text is not one (which the series check
// refuses).
qint64 wholeNumberOrInvalid(const QString& text);
// The check of the four count fields: "Enter a whole number from 0 to 999.".
kit::Validation validateSeriesCount(const QString& text);

} // namespace bv::series
