/*
 * Turns a tournament into the cross table's page layout and PDF. The standings are computed once,
 * then each round and tie-break column is prepared for all rows together with its width. Those
 * widths alone decide how the columns are cut into sections, and each section becomes one page
 * flow with its own header and the player columns repeated. Cells are filled in standings order,
 * so the same row index reaches the same player in the standings and in all columns.
 */
#include "reports/cross_table_report.h"

#include "core/errors.h"
#include "reports/layout/elements.h"
#include "reports/layout/pdf_output.h"
#include "reports/layout/table_element.h"
#include "reports/report_format.h"
#include "reports/report_sections.h"
#include "standings/cross_table.h"
#include "standings/standings_calculator.h"
#include "standings/tie_break_catalogue.h"

#include <algorithm>

namespace bv::reports {

using namespace layout;
using Palette = ReportPalette;

namespace {

constexpr qreal MinimumColumnSpace = 100;
constexpr qreal MinimumUsableHeight = 300;

// Explains the marks used in the round cells and round headers; a new or changed mark there needs
// a matching entry here.
const QString Legend = QStringLiteral("R = round; * = draft; W/B = colour; # = starting no.; +/- = forfeit; "
                                      "? = pending; - = not paired; Bye = no opponent.");

// One round or tie-break column, prepared before the sections are cut. cells[r] belongs to
// standings row r, so the list must hold one cell per row.
struct Column
{
    QString header;
    QList<TableCell> cells;
    qreal width = 0;
};

// Stacks the result in bold over a small detail line with colour and opponent. Without a game in
// the round the detail is left out and the cell holds the result text alone.
ElementPtr
crossTableCell(const core::Tournament& tournament, const core::TournamentPlayer& player, const core::Round& round)
{
    const standings::PlayerRoundEntry entry = standings::PlayerRoundEntry::of(tournament, player, round);
    const std::optional<core::Game>& game = entry.game();
    QString result;
    if (game && game->result == core::GameResult::pending) {
        result = QStringLiteral("?");
    } else {
        result = entry.roundEntryResultText();
        // The em dash and the minus sign become a plain hyphen, so that the cells use the same
        // character as the legend.
        result.replace(QChar(0x2014), QLatin1Char('-')).replace(QChar(0x2212), QLatin1Char('-'));
    }
    QList<ElementPtr> parts{text(result, {FontRole::bold, 9, Palette::ink()}, {Qt::AlignHCenter, false})};
    if (game) {
        QString detail;
        // Tested before the colour, because a bye has no opponent whose number could be printed.
        if (entry.isRoundEntryBye()) {
            detail = QStringLiteral("Bye");
        } else {
            // The letter is the player's own colour, the number the opponent's: when 5 has white
            // against 12, the cell of 5 reads "W #12" and the cell of 12 reads "B #5".
            const bool white = game->white == player.number;
            detail = QStringLiteral("%1 #%2")
                         .arg(white ? QLatin1Char('W') : QLatin1Char('B'))
                         .arg(white ? game->black : game->white);
        }
        parts.append(space(2));
        parts.append(text(detail, {FontRole::text, 6.5, Palette::muted()}, {Qt::AlignHCenter, false}));
    }
    return column(parts, Qt::AlignHCenter);
}

QString crossTableFacts(const core::Tournament& tournament, qsizetype rows)
{
    QStringList dates;
    if (!tournament.startDate.isEmpty()) {
        dates.append(tournament.startDate);
    }
    // Equal start and end dates are printed once. With an empty start date the end date stands
    // alone.
    if (!tournament.endDate.isEmpty() && tournament.endDate != tournament.startDate) {
        dates.append(tournament.endDate);
    }
    QStringList parts;
    for (const QString& part : {tournament.city,
                                dates.join(QStringLiteral(" / ")),
                                QStringLiteral("%1 players").arg(rows),
                                standings::standingsStageLabelUpper(tournament)}) {
        // Empty parts are dropped before joining, so a missing city or date leaves no stray
        // separator.
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    return parts.join(QStringLiteral("  |  "));
}

} // namespace

PageFormat crossTablePageFormat()
{
    return a4Landscape(QMarginsF(36, 24, 36, 24));
}

QMarginsF crossTableMargins(const PageFormat& format)
{
    // Each side is raised on its own: 10 left and 50 right become 36 and 50.
    const QMarginsF& m = format.margins;
    return {std::max<qreal>(m.left(), 36),
            std::max<qreal>(m.top(), 24),
            std::max<qreal>(m.right(), 36),
            std::max<qreal>(m.bottom(), 24)};
}

qreal crossTableAvailableWidth(const PageFormat& format)
{
    const QMarginsF m = crossTableMargins(format);
    // A format 842 wide with side margins of 36 leaves 842 - 72 - 264 = 506 for the round and
    // tie-break columns.
    const qreal available = format.size.width() - m.left() - m.right() - CrossTablePlayerColumnsWidth;
    if (available < MinimumColumnSpace || format.size.height() - m.top() - m.bottom() < MinimumUsableHeight) {
        throw core::RangeError(QStringLiteral("Choose A4, Letter or larger paper for the cross table."));
    }
    return available;
}

qreal crossTableRoundColumnWidth(qint64 largestPairingNumber)
{
    // A negative number counts as 0, which still has one digit. Up to four digits stay at the
    // minimum, as 16 + 4.5 * 4 = 34; five digits give 38.5.
    const qsizetype digits = QString::number(std::max<qint64>(largestPairingNumber, 0)).size();
    return std::max<qreal>(34, 16 + 4.5 * qreal(digits));
}

qreal crossTableTieBreakColumnWidth(const QStringList& texts)
{
    qsizetype longest = 0;
    for (const QString& t : texts) {
        longest = std::max(longest, t.size());
    }
    // Seven characters give 8 + 35 = 43 and stay at the minimum of 46; eight give 48.
    return std::max<qreal>(46, 8 + 5 * qreal(longest));
}

QList<QList<int>> crossTableSections(const QList<qreal>& widths, qreal available)
{
    // Starting with one empty section means that a tournament without rounds and tie-breaks still
    // gets its page of player columns.
    QList<QList<int>> sections{{}};
    qreal running = 0;
    for (int i = 0; i < widths.size(); ++i) {
        // Widths 34, 34, 46 with 70 available give {0, 1} and {2}: 34 + 34 = 68 fits, another 46
        // does not. The emptiness test keeps a column that is too wide by itself from leaving an
        // empty section in front of it.
        if (running + widths[i] > available && !sections.back().isEmpty()) {
            sections.append(QList<int>());
            running = 0;
        }
        sections.back().append(i);
        running += widths[i];
    }
    return sections;
}

std::shared_ptr<const ReportLayout> layoutCrossTableReport(const core::Tournament& tournament,
                                                           const QDateTime& printedAt,
                                                           const ReportSources& sources,
                                                           const ReportFonts& fonts,
                                                           const std::optional<PageFormat>& format)
{
    const PageFormat page = format.value_or(crossTablePageFormat());
    const qreal available = crossTableAvailableWidth(page);

    standings::StandingsCalculator calculator(tournament);
    const QStringList omitted = calculator.omittedRatingTieBreaks();
    const QList<standings::StandingRow> rows = calculator.computeStandings();
    const ReportDocument document(tournament, QStringLiteral("Cross table"), printedAt, sources, fonts);

    QList<Column> columns;
    qint64 largestNumber = 0;
    // Taken over all players, because a round cell prints the opponent's number and not that of
    // its own row. Without players the number stays 0 and the minimum width applies.
    for (const core::TournamentPlayer& player : tournament.players) {
        largestNumber = std::max(largestNumber, player.number);
    }
    const qreal roundWidth = crossTableRoundColumnWidth(largestNumber);
    for (const core::Round& round : tournament.rounds) {
        // Round 3 is headed "R3" when published and "R3*" while it is a draft.
        Column c{QStringLiteral("R%1%2").arg(round.number).arg(round.published ? QString() : QStringLiteral("*")),
                 {},
                 roundWidth};
        c.cells.reserve(rows.size());
        for (const standings::StandingRow& row : rows) {
            c.cells.append(crossTableCell(tournament, row.player, round));
        }
        columns.append(std::move(c));
    }
    for (const QString& code : tournament.tieBreaks) {
        Column c{code, {}, 0};
        // The header is measured along with the values, so a long code widens its column even if
        // the values are short.
        QStringList texts{code};
        for (const standings::StandingRow& row : rows) {
            // An omitted tie-break shows a dash in all rows, so it cannot be mistaken for a score
            // of zero. A code that is not omitted but has no value in the row counts as 0.
            const QString value = omitted.contains(code)
                                      ? QStringLiteral("-")
                                      : formatReportNumber(row.values.contains(code) ? *row.values.find(code) : 0.0);
            texts.append(value);
            c.cells.append(value);
        }
        c.width = crossTableTieBreakColumnWidth(texts);
        columns.append(std::move(c));
    }

    QList<qreal> widths;
    for (const Column& c : columns) {
        widths.append(c.width);
    }
    const QList<QList<int>> sections = crossTableSections(widths, available);

    // These are the same raised margins that the available width was computed from; with the
    // page's own margins the sections could be cut for a different width.
    PageFormat sectionFormat = page.withMargins(crossTableMargins(page));
    const ElementPtr live = document.liveResultsBlock(60);
    QList<PageFlow> flows;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        const QList<int>& section = sections[s];
        QList<ElementPtr> heading{
            row({RowItem::fixed(document.logo(22), 22),
                 RowItem::gap(7),
                 RowItem::natural(text(QStringLiteral("Brevanto"), {FontRole::bold, 11, Palette::ink()})),
                 RowItem::spring(),
                 RowItem::natural(text(QStringLiteral("CROSS TABLE"), {FontRole::text, 8, Palette::accent(), 1.0}))},
                Qt::AlignVCenter),
            space(9),
            text(tournament.displayName(), {FontRole::heading, 23, Palette::ink()}),
            space(4),
            text(crossTableFacts(tournament, rows.size()), {FontRole::text, 8, Palette::muted()})};
        if (sections.size() > 1) {
            // Reads for example "Cross table / Section 2 of 3 / R8 - R14". With more than one
            // section each holds at least one column, so first() and last() are valid. The headers
            // are filled in by one call, so a percent sign in the first is not read as a
            // placeholder for the second.
            const QString title = QStringLiteral("Cross table / Section %1 of %2 / %3 - %4")
                                      .arg(s + 1)
                                      .arg(sections.size())
                                      .arg(columns[section.first()].header, columns[section.last()].header);
            heading.append(space(6));
            heading.append(text(title, {FontRole::bold, 9, Palette::accent()}));
        }
        heading.append(space(8));
        heading.append(text(Legend, {FontRole::text, 7, Palette::muted()}));
        if (!omitted.isEmpty()) {
            heading.append(space(4));
            heading.append(text(omittedRatingNote(omitted), {FontRole::text, 7, Palette::muted()}));
        }
        // The heading flexes into whatever width the live results block leaves, or takes the full
        // width when there is no block.
        QList<RowItem> headerRow{RowItem::flex(column(heading))};
        if (live) {
            headerRow.append(RowItem::gap(16));
            headerRow.append(RowItem::natural(live));
        }
        const ElementPtr sectionHeader = column({row(headerRow, Qt::AlignTop), space(10)});

        TableSpec table;
        table.headers = {QStringLiteral("Rank"),
                         QStringLiteral("No."),
                         QStringLiteral("Player"),
                         QStringLiteral("Rating"),
                         QStringLiteral("Pts")};
        // Keys are column indexes. The player's name takes the width the fixed columns leave, so
        // it grows in a section with few columns.
        table.widths = {{0, ColumnWidth::fixed(28)},
                        {1, ColumnWidth::fixed(28)},
                        {2, ColumnWidth::flex(1)},
                        {3, ColumnWidth::fixed(34)},
                        {4, ColumnWidth::fixed(34)}};
        for (int c : section) {
            // The header count is the index of the column about to be added, so the width has to
            // be inserted before its header is appended.
            table.widths.insert(int(table.headers.size()), ColumnWidth::fixed(columns[c].width));
            table.headers.append(columns[c].header);
        }
        // Points are column 4 and the player column 2; both indexes must follow if the leading
        // headers are reordered.
        table.highlightedColumn = 4;
        table.leftAligned = {2};
        table.style.cellPadding = QMarginsF(3, 5, 3, 5);
        table.style.fontSize = 8;
        table.rows.reserve(rows.size());
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const standings::StandingRow& row = rows[r];
            QList<TableCell> cells{QString::number(row.rank),
                                   QString::number(row.player.number),
                                   document.playerCell(row.player, true),
                                   row.player.rating > 0 ? QString::number(row.player.rating) : QStringLiteral("-"),
                                   formatReportNumber(row.points)};
            for (int c : section) {
                cells.append(columns[c].cells[r]);
            }
            table.rows.append(std::move(cells));
        }
        // Qualified because the local variable table hides the function of that name.
        QList<ElementPtr> body{layout::table(std::move(table))};
        if (rows.isEmpty()) {
            body.append(noPlayersNote());
        }
        // The adjustments concern the totals, not a single section, so they are printed once,
        // after the last one.
        if (s == sections.size() - 1) {
            body.append(pointAssignmentLines(
                tournament, 12, QStringLiteral("Totals include these adjustments; round cells show game points.")));
        }

        PageFlow flow;
        flow.format = sectionFormat;
        // The header element is captured by value, as it must outlive this pass of the loop.
        flow.header = [sectionHeader](const PageNumber&) {
            return sectionHeader;
        };
        // The document is captured by reference, so the flows must not be used after this function
        // returns; they are rendered below while it still exists.
        flow.footer = [&document](const PageNumber& number) {
            return document.footer(number);
        };
        flow.content = std::move(body);
        flows.append(std::move(flow));
    }
    return document.render(flows);
}

QByteArray buildCrossTablePdf(const core::Tournament& tournament,
                              const QDateTime& printedAt,
                              const ReportSources& sources,
                              const ReportFonts& fonts,
                              const std::optional<PageFormat>& format)
{
    return writePdf(*layoutCrossTableReport(tournament, printedAt, sources, fonts, format));
}

} // namespace bv::reports
