#pragma once

// The Reports section of an individual tournament: one scrolling page of everything that leaves
// the system for it. Top to bottom: the public page panel, the export tiles (backups, TRF26,
// TRF16, the FIDE rating report, the PDFs of the last round's pairings and of the standings), the
// rating-report checklist while something is missing, "FIDE acceptance pending." and the History
// of the last 60 activity-log entries. It keeps no state of its own: it reads the selected
// tournament whenever the workspace changes while it is shown, and when it is shown again.
// Object names: "reports-section", "reports-header", "export-tiles" with the tile keys
// ("export-pairings-pdf", "export-standings-pdf"), "rating-report-checklist",
// "fide-acceptance-note", "reports-history-title", "report-history".

#include "screens/files/export_tiles.h"
#include "screens/files/import_file_dialogs.h"
#include "screens/reports/reports_section_options.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace bv::reports {
class ReportHistoryModel;
}

namespace bv::shell {
class ShellScreens;
class ShellHost;
} // namespace bv::shell

namespace bv::screens {

class ExportTiles;
class RatingReportChecklist;
class ReportHistoryList;

class ReportsSection final : public QWidget
{
    Q_OBJECT

public:
    ReportsSection(shell::ShellHost& shell,
                   FileDialogsFactory dialogs,
                   ReportsSectionOptions options = {},
                   QWidget* parent = nullptr);
    ~ReportsSection() override;

    ExportTiles* tiles() const { return m_tiles; }
    RatingReportChecklist* checklist() const { return m_checklist; }
    ReportHistoryList* history() const { return m_history; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    shell::ShellHost& m_shell;
    ReportsSectionOptions m_options;
    QVBoxLayout* m_column;
    ExportTiles* m_tiles;
    RatingReportChecklist* m_checklist;
    reports::ReportHistoryModel* m_model;
    ReportHistoryList* m_history;
    QString m_shownTournament;
};

// The PDF tiles of a tournament over the report actions of the services.
QList<ExportTileSpec> reportPdfExportTiles(const reports::ReportServices& services, const core::Tournament& tournament);

// Registers the section for individual tournaments.
void installReportsSection(shell::ShellScreens& screens, FileDialogsFactory dialogs, ReportsSectionOptions options);

// Registers the Reports section of an individual tournament with its export tiles.
void installExportTiles(shell::ShellScreens& screens,
                        FileDialogsFactory dialogs = desktopFileDialogs(),
                        ReportsSectionOptions options = {});

} // namespace bv::screens
