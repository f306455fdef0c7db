#pragma once

// SeriesDashboardPage: the page of one series ("/series/<id>"). Its frame holds the title and the
// header actions "Edit series" and "Delete series", the error note of the last failed action, the
// progress card, the overall standings and the stage calendar (side by side on wide pages), the
// entrants and details cards and the "Complete series" / "Reopen series" row. It is built once and
// filled from buildSeriesDashboard whenever the workspace changes or its own state does; a series
// that is gone leaves only "This series has been deleted.".

#include "core/series.h"
#include "screens/series/series_dashboard_view.h"
#include "shell/kit/page.h"

#include <QFuture>

#include <functional>

class QPushButton;

namespace bv::kit {
class EmptyState;
class ErrorNote;
} // namespace bv::kit
namespace bv::store {
class WorkspaceController;
}

namespace bv::series {

class SeriesDetailsCard;
class SeriesEntrantsCard;
class SeriesProgressCard;
class SeriesStageCalendarCard;
class SeriesStandingsCard;
class SeriesText;

// What the dashboard asks of the workspace around it.
struct SeriesDashboardActions
{
    std::function<void(const core::Series&)> editSeries;
    std::function<void(const core::Series&)> deleteSeries;
    std::function<void(const core::Series&)> addEntrants;
    std::function<void(const core::Series&)> newStage;
    std::function<void(const QString& tournamentId)> openTournament;
    std::function<void(const QString& playerId)> openPlayer;
    std::function<QFuture<void>(const core::Series&)> exportStandings;
};

class SeriesDashboardPage final : public kit::KitPage
{
    Q_OBJECT

public:
    SeriesDashboardPage(store::WorkspaceController& controller,
                        QString seriesId,
                        SeriesDashboardActions actions,
                        QWidget* parent = nullptr);

    const QString& seriesId() const { return m_seriesId; }
    const SeriesDashboardState& state() const { return m_state; }
    const SeriesDashboardView& view() const { return m_view; }

    // Runs a change of the page: busy while it runs (the page's changing controls disabled), its
    // failure's sentence above the content afterwards; onSuccess runs when it succeeded. Ignored
    // while another runs. Nothing happens after the page has gone.
    void runSeriesAction(std::function<QFuture<void>()> action, std::function<void()> onSuccess = {});
    // Fills the page from the controller's lists and the page's state.
    void refresh();

    // Whether the overall standings and the stage calendar stand side by side now.
    bool cardsSideBySide() const;

private:
    const core::Series* series() const;

    store::WorkspaceController& m_controller;
    QString m_seriesId;
    SeriesDashboardActions m_actions;
    SeriesDashboardState m_state;
    SeriesDashboardView m_view;

    QPushButton* m_edit;
    QPushButton* m_delete;
    QWidget* m_headerActions;
    kit::ErrorNote* m_error;
    kit::EmptyState* m_deleted;
    QWidget* m_cards;
    SeriesProgressCard* m_progress;
    QWidget* m_lower;
    SeriesStandingsCard* m_standings;
    SeriesStageCalendarCard* m_calendar;
    SeriesEntrantsCard* m_entrants;
    SeriesDetailsCard* m_details;
    QPushButton* m_complete;
    SeriesText* m_completeHint;
};

} // namespace bv::series
