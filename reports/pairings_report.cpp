/*
 * Lays out one round as an info block followed by a four-column table with a row per game. The
 * pairing numbers in the games are resolved to registered players before their cells are made, and
 * the report document then flows the content over pages of the given format. The round's published
 * flag selects the wording of both the title and the info block. The PDF variant runs the same
 * layout and turns it into bytes.
 */
#include "reports/pairings_report.h"

#include "core/errors.h"
#include "core/scoring.h"
#include "reports/layout/pdf_output.h"
#include "reports/layout/table_element.h"

#include <QHash>

namespace bv::reports {

using namespace layout;

QString pairingsReportTitle(const core::Round& round)
{
    return QStringLiteral("Round %1 / %2")
        .arg(round.number)
        .arg(round.published ? QStringLiteral("Pairings") : QStringLiteral("Draft"));
}

std::shared_ptr<const ReportLayout> layoutPairingsReport(const core::Tournament& tournament,
                                                         const core::Round& round,
                                                         const QDateTime& printedAt,
                                                         const ReportSources& sources,
                                                         const ReportFonts& fonts,
                                                         const PageFormat& format)
{
    // Holds pointers into the tournament's player list, which therefore must not change during the
    // layout. If two players had the same number, the later one would be found.
    QHash<qint64, const core::TournamentPlayer*> players;
    for (const core::TournamentPlayer& player : tournament.players) {
        players.insert(player.number, &player);
    }
    // An unknown number gives a null pointer here and stops the whole layout with an error, so no
    // row appears with a missing name.
    const auto player = [&](qint64 number) -> const core::TournamentPlayer& {
        const core::TournamentPlayer* found = players.value(number);
        if (!found) {
            throw core::StateError(QStringLiteral("Round %1 names a player who is not registered.").arg(round.number));
        }
        return *found;
    };

    const ReportDocument document(tournament, pairingsReportTitle(round), printedAt, sources, fonts);
    QList<ElementPtr> content = document.infoBlock(QStringLiteral("Round %1").arg(round.number),
                                                   round.published ? QStringLiteral("PUBLISHED PAIRINGS")
                                                                   : QStringLiteral("DRAFT / NOT PUBLISHED"));

    TableSpec table;
    table.headers = {
        QStringLiteral("Board"), QStringLiteral("White"), QStringLiteral("Result"), QStringLiteral("Black")};
    // The board and result columns take 43 + 67 = 110 points, and the two name columns share the
    // rest equally: in a table 500 points wide each gets 195.
    table.widths = {
        {0, ColumnWidth::fixed(43)}, {1, ColumnWidth::flex(1)}, {2, ColumnWidth::fixed(67)}, {3, ColumnWidth::flex(1)}};
    table.highlightedColumn = 2;
    // Replaces the default set, which holds only column 1, so that both name columns are left
    // aligned.
    table.leftAligned = {1, 3};
    for (const core::Game& game : round.games) {
        // The en dash and the minus sign of the labels become hyphens: "1-0", "+--", "½ bye".
        QString result = core::gameResultLabel(game.result, tournament.scoring);
        result.replace(QChar(0x2013), QLatin1Char('-')).replace(QChar(0x2212), QLatin1Char('-'));
        // Black's number 0 stands for a bye and is tested before the lookup, which would otherwise
        // search for a player 0. White always goes through the lookup, so the player with the bye
        // has to be on that side.
        const TableCell black =
            game.black == 0 ? TableCell(QStringLiteral("Bye")) : TableCell(document.playerCell(player(game.black)));
        // The cells follow the order of the headers, and the rows keep the order of the round's
        // games; nothing is sorted by board number here.
        table.rows.append({QString::number(game.board), document.playerCell(player(game.white)), result, black});
    }
    // The qualified name is needed because the local variable hides the function table().
    content.append(layout::table(std::move(table)));
    return document.render({document.pageFlow(content, format)});
}

QByteArray buildPairingsPdf(const core::Tournament& tournament,
                            const core::Round& round,
                            const QDateTime& printedAt,
                            const ReportSources& sources,
                            const ReportFonts& fonts,
                            const PageFormat& format)
{
    return writePdf(*layoutPairingsReport(tournament, round, printedAt, sources, fonts, format));
}

} // namespace bv::reports
