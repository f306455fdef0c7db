#pragma once

// The rules of the daily activity chart: which days are available, the 7-day average, the axis,
// where each day stands in the plot, which day a pointer position selects, and the texts of the
// legend, the notes and the spoken description. Every day is a UTC day; days compare as their
// "YYYY-MM-DD" texts.

#include "admin/admin_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bv::admin {

// The vertical margin of the plot above the axis maximum and below 0, and the horizontal inset of
// the first and last day.
inline constexpr double ChartVerticalInset = 5;
inline constexpr double ChartHorizontalInset = 4;
// The plot's height in the card.
inline constexpr int ChartPlotHeight = 184;

// The first index whose day is not before the oldest retained day; the count of days when there is
// none or the service retains no activity at all. Days below it are unavailable, not zero.
int firstAvailableIndex(const QList<ActivityDay>& days, const std::optional<QString>& oldestActivityDate);

// The average of signed-in users over each day and the six before it, for days whose whole window
// lies within retained activity; none for the others.
QList<std::optional<double>> sevenDayAverage(const AdminAnalytics& report);

// The average line is drawn for the periods of 30 days and more.
bool showsSevenDayAverage(int dayCount);

// The count axis: five ticks 0, step, ..., 4 × step, where step is a quarter of the largest count
// (at least 1) rounded up.
struct ChartAxis
{
    qint64 step = 1;
    qint64 maximum = 4;

    // Top to bottom: 4 × step, 3 × step, 2 × step, step, 0, each compactNumber.
    QStringList tickLabels() const;
};
ChartAxis chartAxis(const QList<ActivityDay>& days);

// English compact number: 950, 1.2K, 15K, 3.4M.
QString compactNumber(qint64 value);

// The plot's coordinates in a box width × height.
double chartY(double value, double axisMaximum, double height);
double chartX(int index, int dayCount, double width);
// The width of the new-accounts bars.
double chartBarWidth(double width, int dayCount);
// The day nearest to x (halves away from zero), clamped to the days.
int dayIndexAtPosition(double x, double width, int dayCount);

// The selected day, or the last one when none is chosen, clamped to the days (0 without days).
int effectiveSelection(const std::optional<int>& selected, int dayCount);
// The selection after an arrow key: one day earlier (-1) or later (+1), clamped.
int steppedSelection(int selection, int step, int dayCount);

// "7 Mar" for periods of up to 90 days, "7 Mar 25" for longer ones; a date that does not read is
// shown as it is.
QString activityDateText(const QString& date, int dayCount);

// The legend line of the selected day.
struct ActivityLegend
{
    QString dateText;                   // with " · today so far" for the last day
    QString usersText;                  // "12 active users" or "No activity history"
    QString registrationsText;          // "3 new accounts"
    std::optional<QString> averageText; // only while the average is shown
};
ActivityLegend activityLegend(const AdminAnalytics& report, int selection);

// What a screen reader says about the plot for the selected day.
QString activitySpokenDescription(const AdminAnalytics& report, int selection);

// The note under the plot when some days are unavailable; none when every day is.
std::optional<QString> activityAvailabilityNote(const AdminAnalytics& report);

// The index of the date shown in the middle of the date labels.
inline int middleDateIndex(int dayCount)
{
    return dayCount / 2;
}

} // namespace bv::admin
