#pragma once

// The "Usage insights" card: an expandable tile, open at first, whose content is a UserActivityReport
// while it is open. Closing it ends the report with its state; opening it again starts a fresh one
// (30 days, a new load). Object names: "usage-insights", "usage-insights-header".

#include "screens/admin/admin_card.h"
#include "screens/admin/admin_screen_seams.h"

namespace bv::store {
class AccountActivityTracker;
}

namespace bv::admin {

class ExpandableTile;
class UserActivityReport;

class UsageInsightsSection final : public AdminCard
{
    Q_OBJECT

public:
    UsageInsightsSection(store::AccountActivityTracker& tracker, AdminScreenSeams seams, QWidget* parent = nullptr);

    ExpandableTile* tile() const { return m_tile; }
    // The report while the section is open, else none.
    UserActivityReport* report() const;

private:
    void onExpandedChanged(bool expanded);

    store::AccountActivityTracker& m_tracker;
    AdminScreenSeams m_seams;
    ExpandableTile* m_tile;
};

} // namespace bv::admin
