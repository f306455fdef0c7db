#pragma once

// The History of the Reports section: the tournament's last 60 activity-log entries, newest
// first, as a list view over reports::ReportHistoryModel. A row shows the action, the detail (with
// the federation flag for "Added player" and "Updated player") and the time in UTC; a row that
// concerns one identifiable player opens that player's page when activated (click, Enter). Each
// row enters with the staggered entrance of list rows when it is first painted, keyed by its
// "audit-" key (reports_section_rules.h), so that a refresh or a newer entry never replays the
// entrance of a row already shown. Object name: "report-history".

#include <QListView>
#include <QStringList>

#include <functional>

namespace bv::kit {
class ListEntrances;
}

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

    // The eased entrance of the row with that key: 0 before it moves, 1 once in place. The first
    // call for a key starts its entrance with the delay the nearest EntranceMotionScope gives it
    // (none outside a scope); a key seen before stays in place. With reduce motion nothing moves.
    qreal entranceValue(const QString& key);
    // Test seams: the clock the entrances run on (milliseconds), the keys whose entrance was
    // played (in the order they started) and whether one is still running.
    void setClock(std::function<qint64()> clock);
    const QStringList& enteredKeys() const;
    bool isEntering() const;

signals:
    void playerActivated(qint64 pairingNumber);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    reports::ReportHistoryModel& m_model;
    kit::ListEntrances* m_entrances;
};

} // namespace bv::screens
