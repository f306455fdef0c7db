#pragma once

// The "User activity" view of the usage insights: the period choices and refresh, the error
// notice, the four headline figures, the downloads tile, the daily activity chart and the
// "Countries & devices" tile, and the footer line. It owns its UserActivityState, which starts the
// first 30-day load when the view is built and ends (dropping late answers) with it. Object names:
// "user-activity-report", "analytics-period-<days>", "refresh-analytics", "analytics-progress",
// "analytics-error", "try-analytics-again", "analytics-figure-<n>", "analytics-loading",
// "analytics-updated", "countries-devices".

#include "screens/admin/admin_screen_seams.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QBoxLayout;
class QProgressBar;

namespace bv::store {
class AccountActivityTracker;
}

namespace bv::admin {

class ActivityFigureView;
class AdminLabel;
class AdminNotice;
class AppDownloadsCard;
class ClientAppsCard;
class CountriesCard;
class DailyActivityChart;
class DevicesCard;
class ExpandableTile;
class UserActivityState;

class UserActivityReport final : public QWidget
{
    Q_OBJECT

public:
    UserActivityReport(store::AccountActivityTracker& tracker,
                       const AdminScreenSeams& seams,
                       QWidget* parent = nullptr);
    ~UserActivityReport() override;

    UserActivityState& state() const { return *m_state; }
    DailyActivityChart* chart() const { return m_chart; }
    ExpandableTile* audienceTile() const { return m_audienceTile; }
    CountriesCard* countriesCard() const { return m_countries; }
    DevicesCard* devicesCard() const { return m_devices; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshAudience();
    void relayout();
    void buildAudience(bool expanded);

    std::unique_ptr<UserActivityState> m_state;
    AdminScreenSeams m_seams;

    QBoxLayout* m_header;
    QWidget* m_controls;
    QList<QAbstractButton*> m_periods;
    QAbstractButton* m_refresh;
    QProgressBar* m_progress;
    QWidget* m_progressBox = nullptr;
    AdminNotice* m_notice;
    QWidget* m_noticeBox = nullptr;
    AdminLabel* m_errorText;
    AdminLabel* m_lastReport;
    QAbstractButton* m_tryAgain;
    QWidget* m_content;
    QList<ActivityFigureView*> m_figures;
    AppDownloadsCard* m_downloads;
    DailyActivityChart* m_chart;
    ExpandableTile* m_audienceTile;
    QWidget* m_audience = nullptr;
    QBoxLayout* m_audienceRow = nullptr;
    CountriesCard* m_countries = nullptr;
    DevicesCard* m_devices = nullptr;
    ClientAppsCard* m_clients = nullptr;
    AdminLabel* m_updated;
    AdminLabel* m_loadingText;
};

} // namespace bv::admin
