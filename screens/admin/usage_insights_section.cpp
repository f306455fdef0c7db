/*
 * Builds a usage report when its tile opens and takes it out when the tile closes. The tile's
 * content is the only record of the report, so report() looks there instead of keeping a pointer
 * that could go stale. The tracker is held by reference and must outlive the section, since each
 * opening hands it to a new report.
 */
#include "screens/admin/usage_insights_section.h"

#include "screens/admin/expandable_tile.h"
#include "screens/admin/user_activity_report.h"

namespace bv::admin {

UsageInsightsSection::UsageInsightsSection(store::AccountActivityTracker& tracker,
                                           AdminScreenSeams seams,
                                           QWidget* parent)
    : AdminCard(nullptr, QMargins(16, 12, 16, 16), parent)
    , m_tracker(tracker)
    , m_seams(std::move(seams))
    , m_tile(new ExpandableTile(QStringLiteral("Usage insights"),
                                QStringLiteral("Daily usage and account growth \u00b7 choose a period below"),
                                true,
                                QStringLiteral("usage-insights")))
{
    setChild(m_tile);
    connect(m_tile, &ExpandableTile::expandedChanged, this, &UsageInsightsSection::onExpandedChanged);
    // The tile is already open before the signal is connected, so the first report is built by
    // hand.
    onExpandedChanged(true);
}

UserActivityReport* UsageInsightsSection::report() const
{
    return qobject_cast<UserActivityReport*>(m_tile->content());
}

void UsageInsightsSection::onExpandedChanged(bool expanded)
{
    m_tile->setContent(expanded ? new UserActivityReport(m_tracker, m_seams) : nullptr);
}

} // namespace bv::admin
