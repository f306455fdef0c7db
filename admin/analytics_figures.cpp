/*
 * Each function here reads one AdminAnalytics report, or a bare number, and returns display text
 * or a small value without changing its input or keeping state. activityFigures draws most of them
 * together: hasFullComparison decides the wording under the active users, periodComparisonText
 * words the changes and mostActiveDay supplies the last figure. Days are counted in UTC
 * throughout, while the update time in the footer follows the zone the caller passes.
 */
#include "admin/analytics_figures.h"

#include "admin/account_fields.h"

#include <QDate>
#include <QLocale>

namespace bv::admin {

QString periodLabel(qint64 days)
{
    return days == 365 ? QStringLiteral("1 year") : QStringLiteral("%1 days").arg(days);
}

QString analyticsPeriodLabel(const AdminAnalytics& report)
{
    return periodLabel(report.days);
}

QString periodComparisonText(const AdminAnalytics& report, const QString& key, const QString& previousKey)
{
    // A key the summary lacks counts as 0, so two absent keys give a difference of 0.
    const qint64 difference = report.summary.value(key) - report.summary.value(previousKey);
    // QString::number writes the minus itself, so only the other case needs a sign added; no
    // change reads "+0".
    const QString signedDifference =
        difference >= 0 ? QStringLiteral("+%1").arg(difference) : QString::number(difference);
    return signedDifference + QStringLiteral(" vs previous ") + analyticsPeriodLabel(report);
}

bool hasFullComparison(const AdminAnalytics& report)
{
    const qint64 days = report.days;
    // Both periods together must fit in 365 days: 182 doubles to 364 and passes, 183 doubles to
    // 366 and does not.
    if (2 * days > 365 || !report.oldestActivityDate) {
        return false;
    }
    // The report holds a bare date, so midnight UTC is appended to parse it; text that is no date
    // ends in false.
    const std::optional<core::UtcTime> oldest =
        core::UtcTime::parse(*report.oldestActivityDate + QStringLiteral("T00:00:00Z"));
    if (!oldest) {
        return false;
    }
    constexpr std::int64_t MicrosecondsPerDay = 86'400'000'000;
    const std::int64_t generated = report.generatedAt.microseconds();
    // Division truncates toward zero, so for a negative time this lands on the following midnight;
    // the check below then steps back one day.
    std::int64_t dayStart = generated / MicrosecondsPerDay * MicrosecondsPerDay;
    if (dayStart > generated) {
        dayStart -= MicrosecondsPerDay;
    }
    // The report's own day belongs to the current period, hence the minus one: 7 days on 14
    // December reach back 13 days, to 1 December.
    const std::int64_t firstPreviousDay = dayStart - (2 * days - 1) * MicrosecondsPerDay;
    return oldest->microseconds() <= firstPreviousDay;
}

std::optional<ActivityDay> mostActiveDay(const AdminAnalytics& report)
{
    std::optional<ActivityDay> best;
    for (const ActivityDay& day : report.activity) {
        if (day.active < 1) {
            continue;
        }
        // With >= an equal later entry replaces the earlier one, so the tie rule relies on
        // activity being listed in ascending date order.
        if (!best || day.active >= best->active) {
            best = day;
        }
    }
    return best;
}

QList<ActivityFigure> activityFigures(const AdminAnalytics& report)
{
    const QString period = analyticsPeriodLabel(report);
    const SummaryCounts& summary = report.summary;
    QList<ActivityFigure> figures;
    figures.append({QString::number(summary.value(QStringLiteral("active"))),
                    QStringLiteral("Active users \u00b7 ") + period,
                    hasFullComparison(report)
                        ? periodComparisonText(report, QStringLiteral("active"), QStringLiteral("previousActive"))
                        : QStringLiteral("Not enough history for a full comparison")});
    // New accounts are compared whatever the retained activity; hasFullComparison governs only the
    // active users above.
    figures.append(
        {QString::number(summary.value(QStringLiteral("registrations"))),
         QStringLiteral("New accounts \u00b7 ") + period,
         periodComparisonText(report, QStringLiteral("registrations"), QStringLiteral("previousRegistrations"))});
    figures.append({QString::number(summary.value(QStringLiteral("activeToday"))),
                    QStringLiteral("Active today \u00b7 UTC"),
                    std::nullopt});
    const std::optional<ActivityDay> best = mostActiveDay(report);
    QString bestDate = QStringLiteral("No recorded activity");
    if (best) {
        // A date that is not ISO is shown as received. The fixed locale keeps month names English
        // on every desktop.
        const QDate date = QDate::fromString(best->date, Qt::ISODate);
        bestDate = (date.isValid()
                        ? QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("d MMM yyyy"))
                        : best->date)
                   + QStringLiteral(" \u00b7 UTC");
    }
    figures.append({QString::number(best ? best->active : 0), QStringLiteral("Most active day"), bestDate});
    return figures;
}

QString analyticsUpdatedText(const AdminAnalytics& report, const QTimeZone& zone)
{
    QString text = QStringLiteral("Updated ") + adminDateText(report.generatedAt, false, zone);
    if (report.oldestActivityDate) {
        text +=
            QStringLiteral(" \u00b7 Oldest retained activity: ") + *report.oldestActivityDate + QStringLiteral(" UTC");
    }
    return text + QStringLiteral(". Earlier history and offline activity may be incomplete.");
}

QString lastReportText(const AdminAnalytics& report)
{
    return QStringLiteral("Showing the last successful %1-day report.").arg(report.days);
}

QString groupedCount(qint64 value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value);
}

} // namespace bv::admin
