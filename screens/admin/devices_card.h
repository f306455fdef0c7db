#pragma once

// The "Devices" card: active accounts by last observed platform as a ring chart, and a legend
// whose rows highlight one platform (the other segments fade; choosing it again clears it). A new
// list without the highlighted platform clears the highlight. Object names: "devices-chart",
// "devices-list".

#include "admin/admin_records.h"
#include "screens/admin/admin_card.h"

#include <optional>

namespace bv::admin {

class AdminLabel;
class DonutChart;
class SegmentListModel;
class SegmentListView;

class DevicesCard final : public AdminCard
{
    Q_OBJECT

public:
    explicit DevicesCard(QWidget* parent = nullptr);

    void setSegments(const QList<AudienceSegment>& platforms);
    const std::optional<QString>& highlightedPlatform() const { return m_highlighted; }
    // Highlights the key, or clears the highlight when it is already highlighted.
    void toggleHighlight(const QString& key);
    DonutChart* chart() const { return m_chart; }
    SegmentListView* list() const { return m_list; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QList<AudienceSegment> m_platforms;
    std::optional<QString> m_highlighted;

    DonutChart* m_chart;
    AdminLabel* m_empty;
    SegmentListModel* m_model;
    SegmentListView* m_list;
};

} // namespace bv::admin
