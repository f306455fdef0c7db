/*
 * Builds text and layout elements that reports insert into their content. The functions return new
 * elements and change nothing in the tournament; an empty list from pointAssignmentLines() means
 * that there is no section to add, not even a heading.
 */
#include "reports/report_sections.h"

#include "reports/layout/elements.h"
#include "standings/point_assignments.h"

namespace bv::reports {

using namespace layout;

QString omittedRatingNote(const QStringList& omitted)
{
    return QStringLiteral("Not used for ranking because a participant has no rating: ")
           + omitted.join(QStringLiteral(", ")) + QLatin1Char('.');
}

ElementPtr noPlayersNote()
{
    PanelStyle padded;
    padded.padding = QMarginsF(12, 12, 12, 12);
    return panel(text(QStringLiteral("No players yet"), {FontRole::text, 9, ReportPalette::muted()}), padded);
}

QList<ElementPtr> pointAssignmentLines(const core::Tournament& tournament, qreal spaceAbove, const QString& explanation)
{
    if (tournament.pointAdjustments.isEmpty()) {
        return {};
    }
    const TextStyle line{FontRole::text, 8, Qt::black};
    QList<ElementPtr> lead{space(spaceAbove),
                           text(QStringLiteral("Point assignments"), {FontRole::bold, 10, Qt::black})};
    if (!explanation.isEmpty()) {
        lead.append(space(4));
        lead.append(text(explanation, {FontRole::text, 8, ReportPalette::muted()}));
    }
    QList<ElementPtr> lines;
    for (qsizetype i = 0; i < tournament.pointAdjustments.size(); ++i) {
        const ElementPtr entry = column(
            {space(5), text(standings::describePointAssignment(tournament, tournament.pointAdjustments[i]), line)});
        // The first line goes into the same column as the heading, so that a page break does not
        // part them; later lines are elements of their own and may move on. Three assignments give
        // three elements, not four.
        if (i == 0) {
            lead.append(entry);
            lines.append(column(lead));
        } else {
            lines.append(entry);
        }
    }
    return lines;
}

} // namespace bv::reports
