#pragma once

// The "Daily activity" card of the activity report: the selected day's legend, the count axis, the
// plot and the date labels, the hint and, when earlier days are unavailable, a note. One day is
// always selected (the last when none is chosen); the pointer, a tap or the arrow keys choose
// another, and the plot's accessible name speaks the selected day. A new report keeps the chosen
// day, clamped to its days. Object name "daily-activity-chart".

#include "admin/admin_records.h"
#include "screens/admin/admin_card.h"

#include <QList>

#include <optional>

class QLabel;

namespace bv::admin {

class ActivityPlot;
class AdminLabel;
class ChartLegendItem;

class DailyActivityChart final : public AdminCard
{
    Q_OBJECT

public:
    explicit DailyActivityChart(QWidget* parent = nullptr);
    ~DailyActivityChart() override;

    void setReport(const AdminAnalytics& report);

    // The day the legend shows: the chosen one, else the last.
    int selection() const;
    std::optional<int> chosenDay() const { return m_selected; }
    ActivityPlot* plot() const { return m_plot; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose(std::optional<int> index);
    void refresh();
    void refreshDateLabels();

    AdminAnalytics m_report;
    std::optional<int> m_selected;

    ActivityPlot* m_plot;
    AdminLabel* m_dateText;
    ChartLegendItem* m_users;
    ChartLegendItem* m_registrations;
    ChartLegendItem* m_average;
    QList<AdminLabel*> m_ticks;
    QWidget* m_dateRow;
    AdminLabel* m_firstDate;
    AdminLabel* m_middleDate;
    AdminLabel* m_lastDate;
    AdminLabel* m_note;
};

} // namespace bv::admin
