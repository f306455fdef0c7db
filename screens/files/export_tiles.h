#pragma once

// The five file exports of a tournament: its backup, the backup of all groups of its event, TRF26,
// TRF16 and the FIDE rating report, each offered in the save dialog under a proposed name. The
// Reports section shows them as tiles; a writer's refusal reaches the organizer as a message and
// opens no dialog. Object names: "export-tiles", "export-backup", "export-all-groups",
// "export-trf26", "export-trf16", "export-rating-report", "reports-section".

#include "screens/files/import_file_dialogs.h"

#include <QAbstractButton>
#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace bv::core {
struct Tournament;
}

namespace bv::platform {
class FileDialogs;
}

namespace bv::shell {
class ShellHost;
}

namespace bv::screens {

// Each export builds its text first: a writer's core::FormatError fails the future before any dialog
// opens. Then saveExportFile offers it (cancelling is no error) and writes UTF-8 without a mark.
// The tournament's display name followed by ".brevanto.json"; its document as a single backup.
QFuture<void> saveTournamentBackup(platform::FileDialogs& dialogs, const core::Tournament& tournament);
// The tournament's name followed by "-groups.brevanto.json"; the group backup of every group of its
// event, sorted by group name ("This event exceeds the 4 MB backup limit. Export each group
// separately." when the compact text is too large).
QFuture<void> saveAllGroupsBackup(platform::FileDialogs& dialogs,
                                  const core::Tournament& tournament,
                                  const QList<core::Tournament>& workspaceTournaments);
// Display name + ".trf", TRF26.
QFuture<void> saveTrf26File(platform::FileDialogs& dialogs, const core::Tournament& tournament);
// Display name + "-trf16.trf", TRF16.
QFuture<void> saveTrf16File(platform::FileDialogs& dialogs, const core::Tournament& tournament);
// Display name + "-rating.trf", the FIDE rating report (TRF26 form).
QFuture<void> saveRatingReportTrf(platform::FileDialogs& dialogs, const core::Tournament& tournament);

// One tile: its key, label and caption, the icon and what it saves.
struct ExportTileSpec
{
    QString key;
    QString label;
    QString caption;
    QString icon;
    std::function<QFuture<void>(platform::FileDialogs&, const core::Tournament&, const QList<core::Tournament>&)> save;
};

// The tiles of a tournament in their order: backup ("Group backup" for a group of an event), all
// groups backup (only for a group of an event), TRF26, TRF16, FIDE rating report.
QList<ExportTileSpec> exportTilesFor(const core::Tournament& tournament);

// One export tile: icon, label, caption and a download arrow.
class ExportTile final : public QAbstractButton
{
    Q_OBJECT

public:
    ExportTile(const ExportTileSpec& spec, QWidget* parent = nullptr);
    QString caption() const { return m_caption; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_caption;
    QString m_icon;
    bool m_hovered = false;
};

// More tiles after the file exports (the Reports section's PDF tiles), made for a tournament.
using ExtraExportTiles = std::function<QList<ExportTileSpec>(const core::Tournament& tournament)>;

// The tiles of the selected tournament, rebuilt when the selection or its last round changes; a
// press runs the export through the shell, which shows a refusal as a message. From 540 logical
// pixels the tiles stand in two columns, 16 apart; narrower, each takes the whole width. Rows are
// 12 apart.
class ExportTiles final : public QWidget
{
    Q_OBJECT

public:
    ExportTiles(shell::ShellHost& shell,
                FileDialogsFactory dialogs,
                ExtraExportTiles extraTiles = {},
                QWidget* parent = nullptr);
    QList<ExportTile*> tiles() const { return m_tiles; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    // Tiles of one width in as many columns as fit: a narrow window shows one full-width column.
    void arrange();

    shell::ShellHost& m_shell;
    FileDialogsFactory m_dialogs;
    ExtraExportTiles m_extraTiles;
    // Made at the first press, over the window then shown.
    std::shared_ptr<platform::FileDialogs> m_dialogsInstance;
    QList<ExportTile*> m_tiles;
    QString m_builtFor;
};

} // namespace bv::screens
