#pragma once

// The Cross table section of an individual tournament: every player in standings order with one
// column per round (colour, opponent and result), the points and the tie-break values. The
// organizer searches a player, opens a player's page, reads the details of a game and starts its
// correction from there, and saves the cross table (CSV, and PDF and print when reports provide
// them). It ranks the selected tournament anew on every notification of the controller and keeps
// only view state: the search, the scroll positions and the running export.

#include "core/round.h"
#include "screens/standings/cross_table_grid.h"
#include "screens/standings/cross_table_model.h"

#include <QDialog>
#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace bv::kit {
class EmptyState;
class ErrorNote;
class PageHeader;
} // namespace bv::kit

namespace bv::store {
class WorkspaceController;
}

namespace bv::screens {

// An outlined button of the report actions ("Save PDF", "Print", "Save CSV") with its icon.
QPushButton* reportButton(const QString& key, const QString& label, const QString& icon, QWidget* parent);

// The details of one cell, in a sheet over the window: "Round <n>", whether the round is
// published, the description of the entry and, for a published game with an opponent outside a
// demo tournament, "Correct result".
class RoundEntryDetailsSheet final : public QDialog
{
    Q_OBJECT

public:
    RoundEntryDetailsSheet(qint64 round,
                           bool published,
                           const QString& description,
                           bool offersCorrection,
                           QWidget* parent = nullptr);

signals:
    void correctionRequested();

protected:
    void showEvent(QShowEvent* event) override;
};

class CrossTableScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        // Opens the result correction of a board of a round.
        std::function<void(qint64 round, const core::Game& game)> onCorrectResult;
        // Saves the cross table of the selected tournament as CSV.
        std::function<QFuture<void>()> onSaveCsv;
        std::function<void(qint64 pairingNumber)> onOpenPlayer;
        // The cross-table report; "Save PDF" and "Print" show only when given.
        std::function<QFuture<void>(const core::Tournament& tournament)> onSavePdf;
        std::function<QFuture<void>(const core::Tournament& tournament)> onPrint;
        // The snackbar of export failures.
        std::function<void(const QString& text)> showMessage;
        FlagPainter flags;
    };

    CrossTableScreen(store::WorkspaceController& controller, Actions actions, QWidget* parent = nullptr);
    ~CrossTableScreen() override;

    // Ranks the selected tournament again and shows it; the search and scroll positions stay.
    void refresh();

    const CrossTableModel& model() const { return *m_model; }
    CrossTableGrid* grid() const { return m_grid; }
    bool isExporting() const { return m_exporting; }
    // The details sheet now open, if any.
    RoundEntryDetailsSheet* detailsSheet() const { return m_sheet; }
    // Opens the details of a shown row's entry in a round (by list position).
    void showRoundEntryDetails(int shownRow, int roundIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyWidth();
    void applyState();
    void onSearchChanged();
    void runExport(std::function<QFuture<void>()> action);

    store::WorkspaceController& m_controller;
    Actions m_actions;
    CrossTableData m_data;
    CrossTableModel* m_model;
    bool m_exporting = false;
    bool m_compact = false;
    QString m_error;
    QPointer<RoundEntryDetailsSheet> m_sheet;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    kit::PageHeader* m_header = nullptr;
    QWidget* m_exports = nullptr;
    QWidget* m_exportLine = nullptr;
    QList<QPushButton*> m_exportButtons;
    QLineEdit* m_search = nullptr;
    QToolButton* m_clearSearch = nullptr;
    QLabel* m_stage = nullptr;
    QLabel* m_count = nullptr;
    kit::ErrorNote* m_errorNote = nullptr;
    CrossTableGrid* m_grid = nullptr;
    kit::EmptyState* m_noMatches = nullptr;
    kit::EmptyState* m_noPlayers = nullptr;
    QLabel* m_legend = nullptr;
};

} // namespace bv::screens
