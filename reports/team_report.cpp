/*
 * Lays out the team report, which shows the pairings of one round when a round number is given and
 * the team standings when it is not. layoutTeamReport builds the page header and footer itself and
 * fills the pages from roundBody or standingsBody. teamReportJob wraps that layout in a job
 * holding its own copy of the tournament, and the save and print functions pass such a job on to
 * the shared report actions. Unknown rounds, teams and players raise core::StateError during
 * layout.
 */
#include "reports/team_report.h"

#include "core/errors.h"
#include "core/scoring.h"
#include "reports/layout/elements.h"
#include "reports/layout/pdf_output.h"
#include "reports/layout/table_element.h"
#include "reports/report_actions.h"
#include "reports/team_report_texts.h"
#include "rounds/team_round_operations.h"
#include "standings/team_standings_calculator.h"

#include <QHash>

namespace bv::reports {
namespace {

using namespace layout;

const QColor Accent(0x41, 0x69, 0xB1);
const QColor Rule(0xDF, 0xE6, 0xEF);
const QColor HeaderFill(0xED, 0xF2, 0xFA);
// Initialised at program start, when the order between source files is not fixed, so
// ReportPalette::ink() must not come to depend on a global that another source file initialises.
const QColor Ink = ReportPalette::ink();

TextStyle style(qreal size, bool bold = false, QColor color = Ink)
{
    return {bold ? FontRole::bold : FontRole::text, size, std::move(color)};
}

// Gives both kinds of report the same table look. Each column is sized to its content and
// left-aligned in the body, while the headers are centred.
ElementPtr teamTable(QStringList headers, QList<QList<TableCell>> rows)
{
    TableSpec spec;
    spec.headers = std::move(headers);
    spec.rows = std::move(rows);
    // Counts spec.headers because the headers parameter has already been moved from. Each header
    // gets its width entry here, so a new column needs no change in this function.
    for (int c = 0; c < spec.headers.size(); ++c) {
        spec.widths.insert(c, ColumnWidth::content());
        spec.leftAligned.insert(c);
    }
    TableStyle& s = spec.style;
    s.cellPadding = QMarginsF(6, 6, 6, 6);
    s.headerVerticalPadding = 6;
    s.fontSize = 8;
    s.headerFontSize = 8;
    s.ink = Ink;
    s.headerText = Accent;
    s.headerFill = HeaderFill;
    s.banded = false;
    s.headerCentred = true;
    s.bodyVerticalAlignment = Qt::AlignTop;
    s.rule = Rule;
    s.ruleWidth = 1.0;
    return table(std::move(spec));
}

// Round numbers start at 1 and serve as positions, so round 3 is rounds[2]; this holds only while
// the rounds are stored in number order without gaps. The reference points into the given
// tournament and must not outlive it. The team settings must exist, which layoutTeamReport checks
// first.
const core::TeamRound& roundOf(const core::Tournament& tournament, qint64 number)
{
    const QList<core::TeamRound>& rounds = tournament.teamEvent->rounds;
    if (number < 1 || number > rounds.size()) {
        throw core::StateError(QStringLiteral("This team round no longer exists."));
    }
    return rounds[number - 1];
}

// Number 0 is the bye, so a bye match can be titled like any other. Any other number without a
// team throws instead of leaving a blank name in the report.
QString nameOfTeam(const core::Tournament& tournament, qint64 number)
{
    if (number == 0) {
        return QStringLiteral("Bye");
    }
    for (const core::Team& team : tournament.teamEvent->teams) {
        if (team.number == number) {
            return team.name;
        }
    }
    throw core::StateError(QStringLiteral("The report names a team that is not registered."));
}

QList<ElementPtr> standingsBody(const core::Tournament& tournament)
{
    standings::TeamStandingsCalculator calculator(tournament);
    const core::TeamSettings& settings = *tournament.teamEvent;
    QStringList headers{QStringLiteral("Rank"), QStringLiteral("Team"), QStringLiteral("MP"), QStringLiteral("GP")};
    headers.append(settings.tieBreaks);
    QList<QList<TableCell>> rows;
    // The standings are computed once, when the loop starts; the tie-break texts are then asked of
    // the same calculator by team number and in the order of the headers.
    for (const standings::TeamStandingRow& row : calculator.computeTeamStandings()) {
        QList<TableCell> cells{QString::number(row.rank),
                               row.team.name,
                               core::formatPoints(row.matchPoints),
                               core::formatPoints(row.gamePoints)};
        for (const QString& code : settings.tieBreaks) {
            cells.append(calculator.teamTieBreakText(row.team.number, code));
        }
        rows.append(std::move(cells));
    }
    QList<ElementPtr> body{teamTable(std::move(headers), std::move(rows))};
    if (!settings.adjustments.isEmpty()) {
        // The returned names are dropped on purpose: the call is made for its exception, so an
        // assignment to an unregistered team stops the report before any assignment line is
        // written. Team number 0 passes, since nameOfTeam accepts it.
        for (const core::TeamPointAdjustment& assignment : settings.adjustments) {
            for (const qint64 team : assignment.teams) {
                nameOfTeam(tournament, team);
            }
        }
        body.append(space(16));
        body.append(text(QStringLiteral("Point assignments"), style(10, true)));
        for (const core::TeamPointAdjustment& assignment : settings.adjustments) {
            body.append(space(5));
            body.append(text(rounds::describeTeamPointAssignment(tournament, assignment), style(8)));
        }
    }
    return body;
}

// Writes one heading per match with both team names and the score, followed by its board table.
// The calculator is built once and shared by all headings.
QList<ElementPtr> roundBody(const core::Tournament& tournament, const core::TeamRound& round)
{
    QHash<qint64, QString> players;
    for (const core::TournamentPlayer& player : tournament.players) {
        players.insert(player.number, player.name);
    }
    const auto playerName = [&](qint64 number) {
        // An unfilled board carries player number 0. This is tested before the lookup, which would
        // otherwise throw for it.
        if (number == 0) {
            return QStringLiteral("Empty board");
        }
        const auto it = players.constFind(number);
        if (it == players.constEnd()) {
            throw core::StateError(QStringLiteral("Round %1 names a player who is not registered.").arg(round.number));
        }
        return *it;
    };
    const standings::TeamStandingsCalculator calculator(tournament);
    QList<ElementPtr> body;
    for (const core::TeamMatch& match : round.matches) {
        body.append(text(nameOfTeam(tournament, match.home) + QStringLiteral(" \u2013 ")
                             + nameOfTeam(tournament, match.away) + QStringLiteral("  ")
                             + describeTeamMatchScore(tournament, match, calculator),
                         style(11, true)));
        body.append(space(8));
        // A bye match has only its heading, in which the away side reads Bye, and gets no board
        // table.
        if (match.away != 0) {
            QList<QList<TableCell>> rows;
            for (const core::MatchBoard& board : match.boards) {
                // Seats are stored by team, but the table lists colours. If homeWhite is false,
                // the away player goes into the White column and the home player into the Black
                // one.
                const qint64 white = board.homeWhite ? board.homePlayer : board.awayPlayer;
                const qint64 black = board.homeWhite ? board.awayPlayer : board.homePlayer;
                rows.append({QString::number(board.board),
                             playerName(white),
                             playerName(black),
                             teamResultLabel(effectiveBoardResult(match, board))});
            }
            body.append(teamTable(
                {QStringLiteral("Board"), QStringLiteral("White"), QStringLiteral("Black"), QStringLiteral("Result")},
                std::move(rows)));
        }
        body.append(space(18));
    }
    return body;
}

} // namespace

// An absent round means the standings, here and in the functions below.
QString teamReportTitle(std::optional<qint64> round)
{
    return round ? QStringLiteral("Team pairings \u00b7 Round %1").arg(*round) : QStringLiteral("Team standings");
}

PageFormat
teamReportPageFormat(const core::Tournament& tournament, std::optional<qint64> round, const PageFormat& paper)
{
    // The margins of the paper in the print preview do not change the report's.
    const PageFormat page = paper.withMargins(QMarginsF(32, 32, 32, 32));
    // Only the standings grow with the tie-breaks: four of them make eight columns, which is where
    // a portrait page is turned. Round pairings keep their four columns and the paper's
    // orientation. The team settings are tested first, so a tournament without them is accepted
    // here.
    const bool wide = !round && tournament.teamEvent && tournament.teamEvent->tieBreaks.size() >= 4;
    return wide && page.isPortrait() ? page.turned() : page;
}

QString teamReportPrintedText(const core::UtcTime& printedAt)
{
    return printedAt.toText();
}

// Checks the team settings and the round before anything is laid out, since the helpers above
// dereference the settings unchecked. Only the logo and the live-results block come from
// ReportDocument; the header, the footer and the final build are done here instead of through its
// render.
std::shared_ptr<const ReportLayout> layoutTeamReport(const core::Tournament& tournament,
                                                     std::optional<qint64> round,
                                                     const core::UtcTime& printedAt,
                                                     const ReportSources& sources,
                                                     const ReportFonts& fonts,
                                                     const PageFormat& paper)
{
    if (!tournament.teamEvent) {
        throw core::StateError(QStringLiteral("This tournament has no team competition."));
    }
    // Points into the tournament and is null for the standings; it is used only during this call.
    const core::TeamRound* shown = round ? &roundOf(tournament, *round) : nullptr;
    const QString title = teamReportTitle(round);
    // The frame's logo and live-results block; a team report shows no flags.
    const ReportDocument document(tournament, title, QDateTime(), sources, fonts, false);

    QString subtitle;
    if (shown) {
        subtitle = shown->published ? QStringLiteral("Published pairings") : QStringLiteral("Draft pairings");
    } else {
        subtitle = (tournament.finished ? QStringLiteral("Final") : QStringLiteral("Current"))
                   + QStringLiteral(" standings \u00b7 ") + tournament.teamEvent->primaryScore
                   + QStringLiteral(" primary score");
    }
    QList<RowItem> nameRow{
        RowItem::flex(column({text(tournament.displayName(), style(20, true)), space(4), text(subtitle, style(9))}))};
    // Without a live-results block the name column has the row to itself, and the gap is left out
    // along with the block.
    if (ElementPtr live = document.liveResultsBlock(50)) {
        nameRow.append(RowItem::gap(14));
        nameRow.append(RowItem::natural(live));
    }
    const ElementPtr pageHeader = column({row({RowItem::natural(document.logo(24)),
                                               RowItem::gap(8),
                                               RowItem::natural(text(QStringLiteral("Brevanto"), style(9))),
                                               RowItem::spring(),
                                               RowItem::natural(text(title, style(10, false, Accent)))},
                                              Qt::AlignVCenter),
                                          space(16),
                                          row(nameRow, Qt::AlignTop),
                                          space(16)});
    const QString printed = QStringLiteral("Printed ") + teamReportPrintedText(printedAt);

    PageFlow flow;
    flow.format = teamReportPageFormat(tournament, round, paper);
    // The header does not depend on the page, so one element is built beforehand and returned for
    // each page.
    flow.header = [pageHeader](const PageNumber&) {
        return pageHeader;
    };
    // Built anew for each page because it shows the page number, for example 2 / 5. The print time
    // is captured as finished text and so is the same on all pages.
    flow.footer = [printed](const PageNumber& number) {
        return row({RowItem::natural(text(printed, style(7))),
                    RowItem::spring(),
                    RowItem::natural(text(QStringLiteral("%1 / %2").arg(number.page).arg(number.pageCount), style(7)))},
                   Qt::AlignVCenter);
    };
    flow.content = shown ? roundBody(tournament, *shown) : standingsBody(tournament);
    DocumentInfo info;
    info.title = tournament.displayName() + QStringLiteral(" \u2013 ") + title;
    info.author = QStringLiteral("Brevanto");
    return ReportLayout::build(fonts, {flow}, info);
}

QByteArray buildTeamReportPdf(const core::Tournament& tournament,
                              std::optional<qint64> round,
                              const core::UtcTime& printedAt,
                              const ReportSources& sources,
                              const ReportFonts& fonts)
{
    return writePdf(*layoutTeamReport(tournament, round, printedAt, sources, fonts));
}

// Collects what saving and printing need without laying anything out. The round is not looked up
// here, so one that does not exist is reported by layoutTeamReport when the job's layout runs.
ReportJob teamReportJob(const ReportServices& services, const core::Tournament& tournament, std::optional<qint64> round)
{
    ReportSources sources;
    sources.assetsFolder = services.assetsFolder;
    // The link function is optional; without it the sources keep their default link.
    if (services.publicPageLink) {
        sources.publicPageLink = services.publicPageLink(tournament.id);
    }
    // The clock can be supplied by the services, with the system clock as the fallback. It is read
    // once per job, so laying out the same job again, for another paper for instance, prints the
    // same time.
    const QDateTime now = services.now ? services.now() : QDateTime::currentDateTime();
    const core::UtcTime printedAt = core::UtcTime::fromMilliseconds(now.toMSecsSinceEpoch());
    ReportJob job;
    job.fileName = teamReportFileName(
        tournament, round ? QStringLiteral("team-round-%1.pdf").arg(*round) : QStringLiteral("team-standings.pdf"));
    job.saveFormat = a4Portrait();
    // These margins do not reach the pages, because teamReportPageFormat replaces them with its
    // own 32 on each side.
    job.printFormat = a4Portrait(twoCentimetreMargins());
    job.nameFilter.clear();
    // Laid out for the paper: an A4 page painted onto a Letter sheet lost its footer below the
    // sheet's edge.
    job.layout = [copy = tournament.deepCopy(), round, printedAt, sources](const PageFormat& paper,
                                                                           const ReportFonts& fonts) {
        return layoutTeamReport(copy, round, printedAt, sources, fonts, paper);
    };
    return job;
}

QFuture<void>
saveTeamReportPdf(const ReportServices& services, const core::Tournament& tournament, std::optional<qint64> round)
{
    return saveReport(services, teamReportJob(services, tournament, round));
}

QFuture<void> saveTeamStandingsPdf(const ReportServices& services, const core::Tournament& tournament)
{
    return saveTeamReportPdf(services, tournament, std::nullopt);
}

QFuture<void> saveTeamPairingsPdf(const ReportServices& services, const core::Tournament& tournament)
{
    // Reported through the future rather than thrown, so callers handle it the same way as a
    // failed save. The test also protects the call to last() below, which needs a non-empty list.
    if (!tournament.teamEvent || tournament.teamEvent->rounds.isEmpty()) {
        return QtFuture::makeExceptionalFuture(
            core::StateError(QStringLiteral("There is no team round to report yet.")));
    }
    // The last round is passed on by its number, which roundOf later takes as a position in the
    // list.
    return saveTeamReportPdf(services, tournament, tournament.teamEvent->rounds.last().number);
}

QFuture<void>
printTeamReport(const ReportServices& services, const core::Tournament& tournament, std::optional<qint64> round)
{
    ReportJob job = teamReportJob(services, tournament, round);
    // Replaces the name meant for a saved PDF with one that is the same for standings and
    // pairings; the rest of the job stays as it was built.
    job.fileName = teamReportFileName(tournament, QStringLiteral("teams"));
    return printReport(services, std::move(job));
}

} // namespace bv::reports
