#pragma once

// Content pieces that several reports print the same way.

#include "core/tournament.h"
#include "reports/layout/report_element.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bv::reports {

// "Not used for ranking because a participant has no rating: ARO, TPR." (the codes as configured).
QString omittedRatingNote(const QStringList& omitted);

// "No players yet" (9, muted, 12 of padding on every side): what a table without rows says under its
// header row, so a report of a tournament without entrants never looks like a failed one.
layout::ElementPtr noPlayersNote();

// Nothing without point assignments; otherwise the space, "Point assignments" (10, bold), the
// explanation when given (8, muted, after 4 of space) and one line per assignment (8, 5 of space
// above each). The heading stays on a page with the first line.
QList<layout::ElementPtr>
pointAssignmentLines(const core::Tournament& tournament, qreal spaceAbove, const QString& explanation = {});

} // namespace bv::reports
