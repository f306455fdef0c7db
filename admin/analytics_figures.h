#pragma once

// The figures of the "User activity" view: period labels, comparisons with the previous period, the
// most active day, the headline figures and the footer line.

#include "admin/admin_records.h"

#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace bv::admin {

// "7 days", "30 days", "90 days" or "1 year" for a period of days.
QString periodLabel(qint64 days);
// The report's own period.
QString analyticsPeriodLabel(const AdminAnalytics& report);

// The change from the previous period: "+12 vs previous 30 days", "-3 vs previous 7 days".
QString periodComparisonText(const AdminAnalytics& report, const QString& key, const QString& previousKey);

// Whether the service retains activity back to the first day of the previous period, so the
// active users of both periods can be compared; never for periods above 182 days.
bool hasFullComparison(const AdminAnalytics& report);

// The day with the most active users (a tie goes to the later day), none without any.
std::optional<ActivityDay> mostActiveDay(const AdminAnalytics& report);

struct ActivityFigure
{
    QString value;
    QString label;
    std::optional<QString> detail;
};
// Active users, new accounts, active today and the most active day, in this order.
QList<ActivityFigure> activityFigures(const AdminAnalytics& report);

// "Updated 7 Mar 2025 · 14:05 · Oldest retained activity: 2024-02-02 UTC. Earlier history and
// offline activity may be incomplete."
QString analyticsUpdatedText(const AdminAnalytics& report, const QTimeZone& zone = QTimeZone::systemTimeZone());

// "Showing the last successful 30-day report."
QString lastReportText(const AdminAnalytics& report);

// A count with digit grouping as English writes it (12,345).
QString groupedCount(qint64 value);

} // namespace bv::admin
