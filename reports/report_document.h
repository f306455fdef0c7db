#pragma once

// The frame of every PDF report of an individual tournament: the page header (logo, "Brevanto",
// the report title), the footer ("Printed …" and "Page X of Y" counted through the whole
// document), the opening info block, the player cell, the live-results block with its QR code
// and link, and the page flow with the report margins. A report builds its content from these
// pieces and the layout engine's elements and tables, then renders one or more flows:
//
//     ReportDocument document(tournament, u"Standings"_s, printedAt, sources, fonts);
//     QList<ElementPtr> content = document.infoBlock(u"Standings"_s, stage);
//     content.append(layout::table(spec));
//     return document.render({document.pageFlow(content, format)});
//
// Reports beyond the individual tournament's: a report with a page layout of its own (the team
// reports) still takes its fonts from loadReportFonts(), and logo(), liveResultsBlock() and the
// public page link from a ReportDocument, then builds its own layout::PageFlow list and renders it
// with layout::ReportLayout::build(); a document outside this frame (an invoice) builds its flows
// from the layout engine alone. Either is written with layout::writePdf() and delivered with the
// ReportJob, saveReport() and printReport() of report_actions.h.

#include "core/tournament.h"
#include "reports/layout/page_format.h"
#include "reports/layout/report_layout.h"
#include "reports/report_assets.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace bv::reports {

// What a report reads besides its tournament: where the assets are and the tournament's public
// page link (none when it is not published). Plain data: reports are built on worker threads.
struct ReportSources
{
    QString assetsFolder;
    std::optional<QString> publicPageLink;
};

// The margins of the report pages: left 36, top 30, right 36, bottom 28.
QMarginsF reportMargins();

class ReportDocument
{
public:
    // Loads the logo and, unless a report shows none, the flags of the players' federations.
    // Throws core::LoadError naming an asset that is missing or cannot be decoded. The tournament is
    // kept by copy.
    ReportDocument(core::Tournament tournament,
                   QString reportTitle,
                   QDateTime printedAt,
                   const ReportSources& sources,
                   const layout::ReportFonts& fonts,
                   bool withFlags = true);

    const core::Tournament& tournament() const { return m_tournament; }
    const QString& reportTitle() const { return m_reportTitle; }
    const std::optional<QString>& publicPageLink() const { return m_publicPageLink; }
    // Title "<display name> - <report title>", author and creator "Brevanto", subject the title.
    layout::DocumentInfo info() const;

    // One row: logo, "Brevanto", and the report title in upper case at the right; a rule under it.
    layout::ElementPtr header() const;
    // A rule, then the printed-at text at the left and "Page X of Y" at the right.
    layout::ElementPtr footer(const layout::PageNumber& number) const;
    // The six opening elements: display name with the facts line (and the live-results block when
    // published), the facts box (players, system, time control, chief arbiter), the title with the
    // stage label.
    QList<layout::ElementPtr> infoBlock(const QString& title, const QString& stageLabel) const;
    // A flag box (or "-" for an unknown federation) and the name, with the title before it when
    // asked and set.
    layout::ElementPtr playerCell(const core::TournamentPlayer& player, bool withTitle = false) const;
    // The QR code of the public page with "LIVE RESULTS" under it, all of it a link to the page;
    // none without a public page link.
    layout::ElementPtr liveResultsBlock(qreal size = 62) const;
    // The logo, size × size.
    layout::ElementPtr logo(qreal size) const;
    // The flag of a federation, none when it is unknown.
    std::optional<QImage> flag(const QString& federation) const;
    // "<city>  |  <dates>" from the non-empty parts; the date once when start and end agree.
    QString factsLine() const;

    // One flow of pages of the format with the report margins, this header and this footer.
    layout::PageFlow pageFlow(QList<layout::ElementPtr> content, const layout::PageFormat& format) const;
    // Lays the flows out one after the other (page numbers straight through).
    std::shared_ptr<const layout::ReportLayout> render(const QList<layout::PageFlow>& flows) const;

private:
    core::Tournament m_tournament;
    QString m_reportTitle;
    QDateTime m_printedAt;
    std::optional<QString> m_publicPageLink;
    layout::ReportFonts m_fonts;
    ReportImages m_images;
};

} // namespace bv::reports
