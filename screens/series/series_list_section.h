#pragma once

// SeriesListSection: the Series section of the workspace. "New series" above one row per series of
// the controller, in its order (name, "<stages> stages · <entrants> entrants", the badge "Open" or
// "Completed", the "Delete series" button and a chevron; a tap opens the dashboard), or "No series
// yet". It follows the controller and refreshes when shown.

#include "screens/series/series_row_list.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QScrollArea;

namespace bv::core {
struct Series;
}
namespace bv::kit {
class EmptyState;
}
namespace bv::store {
class WorkspaceController;
}

namespace bv::series {

// The rows of the series list.
QList<SeriesRow> seriesListRows(const QList<core::Series>& seriesList);

class SeriesListSection final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> newSeries;
        std::function<void(const QString& seriesId)> openSeries;
        std::function<void(const QString& seriesId)> deleteSeries;
    };

    SeriesListSection(store::WorkspaceController& controller, Actions actions, QWidget* parent = nullptr);

    SeriesRowList* list() const { return m_list; }
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    store::WorkspaceController& m_controller;
    Actions m_actions;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QPushButton* m_new;
    kit::EmptyState* m_empty;
    SeriesRowList* m_list;
};

} // namespace bv::series
