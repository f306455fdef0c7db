/*
 * Builds the scrolling Reports page as one widget and registers it with the shell. The constructor
 * lays out the column from top to bottom and fills it once. After that, workspace changes and show
 * events both lead to refresh(), which hands the selected tournament to the checklist and the
 * history model. The export tiles are not part of that path: they get the shell and a callback
 * that makes their PDF tiles from a tournament.
 */
#include "screens/reports/reports_section.h"

#include "files/trf/rating_report.h"
#include "screens/files/export_tiles.h"
#include "screens/files/rating_report_checklist.h"
#include "screens/reports/report_history_list.h"
#include "screens/reports/report_history_model.h"
#include "screens/reports/reports_section_rules.h"
#include "shell/kit/accessibility.h"
#include "shell/kit/entrance_motion.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/page.h"
#include "shell/kit/themed_look.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "shell/theme/workspace_theme.h"
#include "store/workspace_controller.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

constexpr qreal MaxContentWidth = 1120;

} // namespace

// The tournament given here decides which tiles exist and what they are called. What gets saved is
// the tournament passed to spec.save at the moment of the call, so a tile never writes the state
// from when it was made.
QList<ExportTileSpec> reportPdfExportTiles(const reports::ReportServices& services, const core::Tournament& tournament)
{
    using Tournaments = QList<core::Tournament>;
    QList<ExportTileSpec> tiles;
    for (const reports::ReportPdfTile& tile : reports::reportPdfTiles(tournament)) {
        ExportTileSpec spec{tile.key, tile.label, tile.caption, tile.icon, {}};
        // Any kind other than lastRoundPairings ends in the else branch and saves the standings,
        // so a new Kind needs a branch of its own here.
        if (tile.kind == reports::ReportPdfTile::Kind::lastRoundPairings) {
            // The services are captured by value because the spec outlives this call and the
            // reference passed in.
            spec.save = [services](platform::FileDialogs&, const core::Tournament& t, const Tournaments&) {
                return reports::saveLastRoundPairingsPdf(services, t);
            };
        } else {
            spec.save = [services](platform::FileDialogs&, const core::Tournament& t, const Tournaments&) {
                return reports::saveStandingsPdf(services, t);
            };
        }
        tiles.append(spec);
    }
    return tiles;
}

// The layout pointers have no value until the body sets them, so refresh() and the connection that
// calls it come last, after the checklist and the model exist. The options are moved into
// m_options first, so the body must read m_options and not the emptied parameter.
ReportsSection::ReportsSection(shell::ShellHost& shell,
                               FileDialogsFactory dialogs,
                               ReportsSectionOptions options,
                               QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_options(std::move(options))
    , m_model(new reports::ReportHistoryModel(this))
{
    setObjectName(QStringLiteral("reports-section"));
    // The History rows enter once per entry while this section lives (another tournament builds
    // the section afresh).
    auto* entrances = new kit::EntranceMotionScope(this);
    entrances->attachTo(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("reports-page"));
    // The content takes the width of the viewport, which is why no horizontal scroll bar is needed
    // and the side margins can follow the width of the section.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent: the scroll area takes ownership in setWidget() below, once the column
    // is complete.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setSpacing(16);

    kit::PageHeader::Options header;
    header.title = QStringLiteral("Reports");
    header.subtitle = QStringLiteral("Exports, printable reports and the history of this tournament");
    auto* pageHeader = new kit::PageHeader(header, content);
    pageHeader->setObjectName(QStringLiteral("reports-header"));
    m_column->addWidget(pageHeader);

    if (m_options.publicPagePanel) {
        // The callback may be set and still return null; the tiles then follow the header
        // directly. A returned panel belongs to the content from here on.
        if (QWidget* panel = m_options.publicPagePanel(shell)) {
            panel->setParent(content);
            m_column->addWidget(panel);
        }
    }

    // Without report services the callback stays empty. With them it holds its own copy and works
    // out the tiles anew for whichever tournament it is called with, so a new round can change the
    // pairings label.
    ExtraExportTiles pdfTiles;
    if (m_options.reports) {
        pdfTiles = [services = *m_options.reports](const core::Tournament& tournament) {
            return reportPdfExportTiles(services, tournament);
        };
    }
    m_tiles = new ExportTiles(shell, std::move(dialogs), std::move(pdfTiles), content);
    m_column->addWidget(m_tiles);

    m_checklist = new RatingReportChecklist(content);
    m_column->addWidget(m_checklist);

    auto* note = new QLabel(QStringLiteral("FIDE acceptance pending."), content);
    note->setObjectName(QStringLiteral("fide-acceptance-note"));
    note->setForegroundRole(QPalette::PlaceholderText);
    kit::setThemedFont(note, theme::TextRole::bodySmall);
    m_column->addWidget(note);

    auto* historyTitle = new kit::HeadingLabel(QStringLiteral("History"), content);
    historyTitle->setObjectName(QStringLiteral("reports-history-title"));
    kit::setThemedFont(historyTitle, theme::TextRole::titleMedium);
    m_column->addWidget(historyTitle);

    m_history = new ReportHistoryList(*m_model, content);
    connect(m_history, &ReportHistoryList::playerActivated, this, [this](qint64 number) {
        m_shell.openSelectedTournamentPlayer(number);
    });
    m_column->addWidget(m_history);
    // Takes up the spare height when the page is shorter than the window, so the blocks stay
    // together at the top.
    m_column->addStretch(1);

    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    // A hidden section skips the work; showEvent() catches up on what it missed. Passing this as
    // the context ends the connection together with the section.
    connect(&shell.controller(), &store::WorkspaceController::changed, this, [this] {
        if (isVisible()) {
            refresh();
        }
    });
    // The section is not shown yet, so the handler above would not fill it.
    refresh();
}

ReportsSection::~ReportsSection() = default;

// Replaces the whole content of the checklist and the history model. The selected tournament is
// used within this call and its pointer is not kept, so a later change in the workspace leaves
// nothing dangling here.
void ReportsSection::refresh()
{
    const core::Tournament* selected = m_shell.controller().selectedTournament();
    // With nothing selected, both are emptied; a newly made tournament has no log entries, so the
    // History of the previous one disappears.
    if (selected == nullptr) {
        m_checklist->setItems({});
        m_model->setTournament(core::Tournament(QString()));
        return;
    }
    m_checklist->setItems(files::collectRatingReportIssues(*selected));
    m_model->setTournament(*selected);
}

// The side margins depend on the width, so they are set here and not in the constructor. The
// padding is a real number and margins are whole pixels, hence the rounding.
void ReportsSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int side = qRound(kit::contentSidePadding(width(), MaxContentWidth));
    m_column->setContentsMargins(side, 12, side, 24);
}

// Needed because changes are ignored while hidden: an entry logged while another section was open
// appears when this one is shown again.
void ReportsSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

// The factory keeps copies of both arguments and does not move them out, so it can build the
// section again for another tournament.
void installReportsSection(shell::ShellScreens& screens, FileDialogsFactory dialogs, ReportsSectionOptions options)
{
    screens.setSection(shell::SectionScreen::reports,
                       [dialogs, options](shell::ShellHost& shell, const shell::SectionContent&) -> QWidget* {
                           return new ReportsSection(shell, dialogs, options);
                       });
}

void installExportTiles(shell::ShellScreens& screens, FileDialogsFactory dialogs, ReportsSectionOptions options)
{
    installReportsSection(screens, std::move(dialogs), std::move(options));
}

} // namespace bv::screens
