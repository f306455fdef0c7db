// Not a benchmark: writes the standings, pairings and cross-table PDFs of generated tournaments,
// and the team reports of a team league, into a folder, to look at with pdftoppm. Usage: bench_report_files <assets
// folder> <out folder> [players] [rounds] [published link].
#include "bench/team_workspace.h"
#include "core/testing/tournament_fixtures.h"
#include "reports/cross_table_report.h"
#include "reports/layout/pdf_output.h"
#include "reports/pairings_report.h"
#include "reports/report_assets.h"
#include "reports/standings_report.h"
#include "reports/team_report.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Set by a file that could not be written: the program then fails, so a missing file is not taken
// for one that was made.
bool g_writeFailed = false;

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        g_writeFailed = true;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_report_files <assets> <out> [players] [rounds] [link]\n");
        return 2;
    }
    using namespace bv::reports;
    const QDir out(args[2]);
    QDir().mkpath(out.path());
    bv::core::fixtures::FixtureOptions options;
    options.players = args.size() > 3 ? args[3].toInt() : 40;
    options.rounds = args.size() > 4 ? args[4].toInt() : 7;
    options.lastRoundDraft = true;
    bv::core::Tournament t = bv::core::fixtures::makeTournament(options);
    t.players[0].name = QString::fromUtf8("Szőke-Řezníček, Ödön Jiří");
    // Words wider than their cells: broken after the hyphen, and between letters.
    t.players[1].name = QStringLiteral("Wolfeschlegelsteinhausen-Bergerdorff, Hubert");
    t.players[2].name = QStringLiteral("Vogelsangkirchenbergerhaldenwaldmuellerwiesenbauer, Anna");
    ReportSources sources{args[1], args.size() > 5 ? std::optional<QString>(args[5]) : std::nullopt};
    const QDateTime now = QDateTime::currentDateTime();
    const bv::reports::layout::ReportFonts fonts = loadReportFonts(args[1]);
    write(out.filePath(QStringLiteral("standings.pdf")), buildStandingsPdf(t, now, sources, fonts));
    bv::core::Tournament wide = t;
    wide.tieBreaks.append({QStringLiteral("WON"), QStringLiteral("ARO")});
    write(out.filePath(QStringLiteral("standings-landscape.pdf")), buildStandingsPdf(wide, now, sources, fonts));
    write(out.filePath(QStringLiteral("pairings.pdf")), buildPairingsPdf(t, t.rounds.last(), now, sources, fonts));
    write(out.filePath(QStringLiteral("pairings-published.pdf")),
          buildPairingsPdf(t, t.rounds.first(), now, sources, fonts));
    write(out.filePath(QStringLiteral("cross-table.pdf")), buildCrossTablePdf(t, now, sources, fonts));
    // US Letter (612 × 792 points) with the 2 cm margins a print preview opens with.
    const bv::reports::layout::PageFormat letter{QSizeF(612, 792), bv::reports::layout::twoCentimetreMargins()};
    write(out.filePath(QStringLiteral("standings-letter.pdf")), buildStandingsPdf(t, now, sources, fonts, letter));
    write(out.filePath(QStringLiteral("cross-table-letter.pdf")), buildCrossTablePdf(t, now, sources, fonts, letter));
    const bv::core::Tournament league = bv::bench::teamLeague(10, 4, 5);
    const bv::core::UtcTime printedAt = bv::core::UtcTime::fromMilliseconds(now.toMSecsSinceEpoch());
    write(out.filePath(QStringLiteral("team-standings.pdf")),
          buildTeamReportPdf(league, std::nullopt, printedAt, sources, fonts));
    write(out.filePath(QStringLiteral("team-round.pdf")),
          buildTeamReportPdf(league, league.teamEvent->rounds.last().number, printedAt, sources, fonts));
    write(out.filePath(QStringLiteral("team-standings-letter.pdf")),
          bv::reports::layout::writePdf(*layoutTeamReport(league, std::nullopt, printedAt, sources, fonts, letter)));
    write(out.filePath(QStringLiteral("cross-table-portrait.pdf")),
          buildCrossTablePdf(
              t, now, sources, fonts, bv::reports::layout::a4Portrait(bv::reports::layout::twoCentimetreMargins())));
    return g_writeFailed ? 1 : 0;
}
