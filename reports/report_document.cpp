/*
 * Builds the parts that reports have in common as layout elements: header, footer, the block of
 * tournament facts and the player cells with their flags. The constructor takes in the tournament,
 * the print time and the link and loads the images; the other methods are const and work from
 * that, so a report laid out again for other paper keeps its data and time. Content goes through
 * pageFlow(), which adds margins, header and footer, and the flows then go to render().
 */
#include "reports/report_document.h"

#include "core/federations.h"
#include "core/setup_rules.h"
#include "reports/layout/elements.h"
#include "reports/layout/qr_code.h"
#include "reports/report_format.h"

namespace bv::reports {
namespace {

using namespace layout;
using Palette = ReportPalette;

// Repeated, unknown and empty federations stay in the list; ReportImages::load() sorts them out.
QStringList federationsOf(const core::Tournament& tournament)
{
    QStringList federations;
    federations.reserve(tournament.players.size());
    for (const core::TournamentPlayer& player : tournament.players) {
        federations.append(player.federation);
    }
    return federations;
}

// A label over its value in the facts box.
ElementPtr factField(const QString& label, const QString& value)
{
    return column({text(label, {FontRole::text, 6.5, Palette::muted(), 0.7}),
                   space(5),
                   text(value, {FontRole::bold, 8.5, Palette::ink()})});
}

// A free function, so that the footer callback of pageFlow() can call it without holding on to the
// ReportDocument.
ElementPtr pageFooter(const QString& printedAt, const PageNumber& number)
{
    const TextStyle style{FontRole::text, 7.5, Palette::muted()};
    return column(
        {space(18),
         rule(0.6, Palette::rule()),
         space(10),
         row({RowItem::natural(text(printedAt, style)),
              RowItem::spring(),
              RowItem::natural(text(QStringLiteral("Page %1 of %2").arg(number.page).arg(number.pageCount), style))})});
}

} // namespace

// Left, top, right and bottom, in points.
QMarginsF reportMargins()
{
    return {36, 30, 36, 28};
}

// The flags are collected from m_tournament, because the parameter has been moved from by then.
// This needs m_tournament to be declared before m_images in the class. Without flags only the logo
// is read, and playerCell() draws dashes.
ReportDocument::ReportDocument(core::Tournament tournament,
                               QString reportTitle,
                               QDateTime printedAt,
                               const ReportSources& sources,
                               const ReportFonts& fonts,
                               bool withFlags)
    : m_tournament(std::move(tournament))
    , m_reportTitle(std::move(reportTitle))
    , m_printedAt(std::move(printedAt))
    , m_publicPageLink(sources.publicPageLink)
    , m_fonts(fonts)
    , m_images(ReportImages::load(sources.assetsFolder, withFlags ? federationsOf(m_tournament) : QStringList()))
{
}

DocumentInfo ReportDocument::info() const
{
    return {m_tournament.displayName() + QStringLiteral(" - ") + m_reportTitle,
            QStringLiteral("Brevanto"),
            m_reportTitle,
            QStringLiteral("Brevanto")};
}

ElementPtr ReportDocument::logo(qreal size) const
{
    return svg(m_images.logo, QSizeF(size, size));
}

ElementPtr ReportDocument::header() const
{
    return column({row({RowItem::fixed(logo(29), 29),
                        RowItem::gap(8),
                        RowItem::natural(text(QStringLiteral("Brevanto"), {FontRole::bold, 13, Palette::ink()})),
                        RowItem::spring(),
                        RowItem::natural(text(m_reportTitle.toUpper(), {FontRole::text, 8, Palette::accent(), 1.1}))},
                       Qt::AlignVCenter),
                   space(15),
                   rule(0.6, Palette::rule()),
                   space(22)});
}

ElementPtr ReportDocument::footer(const PageNumber& number) const
{
    return pageFooter(formatPrintedAt(m_printedAt), number);
}

// The city and the dates, leaving out what is empty so that no separator stands alone. City
// "Szeged" with "2025-03-01" and "2025-03-05" gives "Szeged  |  2025-03-01 / 2025-03-05". Equal
// dates are shown once, and with nothing filled in the line is empty.
QString ReportDocument::factsLine() const
{
    QString dates;
    if (!m_tournament.startDate.isEmpty() && m_tournament.startDate == m_tournament.endDate) {
        dates = m_tournament.startDate;
    } else {
        QStringList parts;
        for (const QString& date : {m_tournament.startDate, m_tournament.endDate}) {
            if (!date.isEmpty()) {
                parts.append(date);
            }
        }
        dates = parts.join(QStringLiteral(" / "));
    }
    QStringList parts;
    for (const QString& part : {m_tournament.city, dates}) {
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    return parts.join(QStringLiteral("  |  "));
}

// Returns the elements as a flat list that can open a report's content; the last row carries the
// report's title and stage above what follows.
QList<ElementPtr> ReportDocument::infoBlock(const QString& title, const QString& stageLabel) const
{
    QList<RowItem> top{RowItem::flex(column({text(m_tournament.displayName(), {FontRole::heading, 30, Palette::ink()}),
                                             space(8),
                                             text(factsLine(), {FontRole::text, 9, Palette::muted()})}))};
    // Null when there is no public page; the tournament name then has the whole width.
    if (ElementPtr live = liveResultsBlock(62)) {
        top.append(RowItem::gap(18));
        top.append(RowItem::natural(live));
    }

    QList<std::pair<QString, QString>> facts{
        {QStringLiteral("PLAYERS"), QString::number(m_tournament.players.size())},
        {QStringLiteral("SYSTEM"),
         core::pairingSystemLabel(m_tournament).replace(QStringLiteral(" · "), QStringLiteral(" / "))},
        {QStringLiteral("TIME CONTROL"), m_tournament.timeControl}};
    // The arbiter appears only when filled in, so the box has three or four fields. The time
    // control keeps its field even when it is empty.
    if (!m_tournament.arbiter.isEmpty()) {
        facts.append({QStringLiteral("CHIEF ARBITER"), m_tournament.arbiter});
    }
    QList<RowItem> fields;
    for (const auto& [label, value] : facts) {
        // Each field's share of the width ends in 12 points of space.
        fields.append(RowItem::flex(row({RowItem::flex(factField(label, value)), RowItem::gap(12)})));
    }
    PanelStyle box;
    box.padding = QMarginsF(14, 12, 14, 12);
    box.fill = Palette::band();

    return {row(top, Qt::AlignTop),
            space(21),
            panel(row(fields), box),
            space(24),
            row({RowItem::flex(text(title, {FontRole::bold, 14, Palette::ink()})),
                 RowItem::gap(12),
                 RowItem::natural(text(stageLabel, {FontRole::text, 8, Palette::accent()}))},
                Qt::AlignVCenter),
            space(12)};
}

// Empty in two cases: the federation is unknown, or its flag was not loaded because the document
// was made without flags.
std::optional<QImage> ReportDocument::flag(const QString& federation) const
{
    const std::optional<core::FederationInfo> info = core::lookupFederation(federation);
    if (!info) {
        return std::nullopt;
    }
    const auto it = m_images.flags.constFind(info->flagCode);
    if (it == m_images.flags.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

ElementPtr ReportDocument::playerCell(const core::TournamentPlayer& player, bool withTitle) const
{
    PanelStyle box;
    // Has the same 4:3 shape as the 96 × 72 pixel flag image, so the flag fills the box
    // undistorted.
    box.fixedSize = QSizeF(14, 10.5);
    box.borderWidth = 0.4;
    box.borderColor = Palette::rule();
    // The dash goes into the same fixed box as a flag, so the names line up either way.
    const std::optional<QImage> picture = flag(player.federation);
    ElementPtr flagBox = panel(picture ? image(*picture, QSizeF(14, 10.5))
                                       : text(QStringLiteral("-"), {FontRole::text, 7, Palette::muted()}),
                               box);
    // The space is added only together with a title, so a player without one gets the bare name.
    const QString name =
        withTitle && !player.title.isEmpty() ? player.title + QLatin1Char(' ') + player.name : player.name;
    return row(
        {RowItem::fixed(flagBox, 14), RowItem::gap(5), RowItem::flex(text(name, {FontRole::text, 9, Palette::ink()}))},
        Qt::AlignVCenter);
}

ElementPtr ReportDocument::liveResultsBlock(qreal size) const
{
    if (!m_publicPageLink) {
        return nullptr;
    }
    // The link and the QR code carry the same address: one works by clicking in the PDF, the other
    // by scanning the printed sheet.
    return link(QUrl(*m_publicPageLink),
                column({qrCode(*m_publicPageLink, size, Palette::ink()),
                        space(4),
                        text(QStringLiteral("LIVE RESULTS"), {FontRole::text, 6, Palette::accent(), 0.8})},
                       Qt::AlignHCenter));
}

PageFlow ReportDocument::pageFlow(QList<ElementPtr> content, const PageFormat& format) const
{
    PageFlow flow;
    // The paper size comes from the caller, but the margins are replaced by the report's own.
    flow.format = format.withMargins(reportMargins());
    // The header is the same on each page, so it is built once and shared. The footer needs the
    // page number and is built per page. Both callbacks hold copies and not this object, so a flow
    // can outlive the document.
    const ElementPtr pageHeader = header();
    flow.header = [pageHeader](const PageNumber&) {
        return pageHeader;
    };
    flow.footer = [printedAt = formatPrintedAt(m_printedAt)](const PageNumber& number) {
        return pageFooter(printedAt, number);
    };
    flow.content = std::move(content);
    return flow;
}

std::shared_ptr<const ReportLayout> ReportDocument::render(const QList<PageFlow>& flows) const
{
    return ReportLayout::build(m_fonts, flows, info());
}

} // namespace bv::reports
