/*
 * Builds the standings of an individual tournament as laid-out pages and, from that same layout,
 * as PDF bytes. The calculator supplies the ranked rows and the codes of the rating tie-breaks it
 * left out, while ReportDocument supplies the info block, the player cells and the page frame.
 * Elements are gathered in one list, so the order of the appends is the order on the page. Errors
 * are not caught here and reach the caller.
 */
#include "reports/standings_report.h"

#include "reports/layout/elements.h"
#include "reports/layout/pdf_output.h"
#include "reports/layout/table_element.h"
#include "reports/report_format.h"
#include "reports/report_sections.h"
#include "standings/standings_calculator.h"
#include "standings/tie_break_catalogue.h"

namespace bv::reports {

using namespace layout;

std::shared_ptr<const ReportLayout> layoutStandingsReport(const core::Tournament& tournament,
                                                          const QDateTime& printedAt,
                                                          const ReportSources& sources,
                                                          const ReportFonts& fonts,
                                                          const PageFormat& format)
{
    standings::StandingsCalculator calculator(tournament);
    const QStringList omitted = calculator.omittedRatingTieBreaks();
    const QList<standings::StandingRow> rows = calculator.computeStandings();
    const ReportDocument document(tournament, QStringLiteral("Standings"), printedAt, sources, fonts);

    QList<ElementPtr> content =
        document.infoBlock(QStringLiteral("Standings"), standings::standingsStageLabelUpper(tournament));
    if (!omitted.isEmpty()) {
        content.append(text(omittedRatingNote(omitted), {FontRole::text, 9, ReportPalette::muted()}));
        content.append(space(10));
    }

    TableSpec table;
    table.headers = QStringList{QStringLiteral("Rank"),
                                QStringLiteral("Player"),
                                QStringLiteral("FED"),
                                QStringLiteral("Rating"),
                                QStringLiteral("Pts")}
                    + tournament.tieBreaks;
    // Widths, the highlighted points column and the left-aligned names are keyed by column index.
    // A column inserted among the first five shifts these indices, and the tie-break columns start
    // at index 5.
    table.widths = {{0, ColumnWidth::fixed(35)},
                    {1, ColumnWidth::flex(3.4)},
                    {2, ColumnWidth::fixed(42)},
                    {3, ColumnWidth::fixed(45)},
                    {4, ColumnWidth::fixed(35)}};
    table.highlightedColumn = 4;
    table.leftAligned = {1};
    table.rows.reserve(rows.size());
    for (const standings::StandingRow& row : rows) {
        QList<TableCell> cells{QString::number(row.rank),
                               document.playerCell(row.player),
                               row.player.federation,
                               row.player.rating > 0 ? QString::number(row.player.rating) : QStringLiteral("-"),
                               formatReportNumber(row.points)};
        for (const QString& code : tournament.tieBreaks) {
            // A left-out tie-break shows a dash so that it cannot pass for a real zero. One that
            // was not left out but has no value in this row is formatted as 0.0.
            cells.append(omitted.contains(code)
                             ? QStringLiteral("-")
                             : formatReportNumber(row.values.contains(code) ? *row.values.find(code) : 0.0));
        }
        table.rows.append(std::move(cells));
    }
    // The namespace is spelled out because the local variable table hides the function of that
    // name.
    content.append(layout::table(std::move(table)));
    if (rows.isEmpty()) {
        content.append(noPlayersNote());
    }
    content.append(pointAssignmentLines(tournament, 16));

    PageFormat page = format;
    // Five tie-breaks make a table of ten columns. A format that is already landscape must not be
    // turned again, or it would end up portrait.
    if (tournament.tieBreaks.size() >= 5 && page.isPortrait()) {
        page = page.turned();
    }
    return document.render({document.pageFlow(content, page)});
}

QByteArray buildStandingsPdf(const core::Tournament& tournament,
                             const QDateTime& printedAt,
                             const ReportSources& sources,
                             const ReportFonts& fonts,
                             const PageFormat& format)
{
    return writePdf(*layoutStandingsReport(tournament, printedAt, sources, fonts, format));
}

} // namespace bv::reports
