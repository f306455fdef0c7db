#pragma once

// The History of the Reports section: the tournament's last 60 activity-log entries, newest
// first, as a list view over reports::ReportHistoryModel. A row shows the action, the detail (with
// the federation flag for "Added player" and "Updated player") and the time in UTC; a row that
// concerns one identifiable player opens that player's page when activated (click, Enter).
// Object name: "report-history".

#include <QListView>

namespace bv::reports {
class ReportHistoryModel;
}

namespace bv::screens {

class ReportHistoryList final : public QListView
{
    Q_OBJECT

public:
    explicit ReportHistoryList(reports::ReportHistoryModel& model, QWidget* parent = nullptr);

    // As high as all its rows: the section's page scrolls, not the list.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void playerActivated(qint64 pairingNumber);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    reports::ReportHistoryModel& m_model;
};

} // namespace bv::screens
