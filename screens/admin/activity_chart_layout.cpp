/*
 * Computes the numbers and texts of the activity chart without painting anything. The axis comes
 * from the largest count, chartX() and chartY() place values in the plot, and dayIndexAtPosition()
 * turns a pointer position back into a day. The legend and the spoken description both go through
 * selectedDay(), so they agree on availability and average. The functions keep no state and expect
 * the days in ascending order.
 */
#include "screens/admin/activity_chart_layout.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace bv::admin {

int firstAvailableIndex(const QList<ActivityDay>& days, const std::optional<QString>& oldestActivityDate)
{
    const int n = int(days.size());
    if (!oldestActivityDate) {
        return n;
    }
    for (int i = 0; i < n; ++i) {
        // Comparing texts works because the parts run from year to day with leading zeros:
        // "2025-03-09" sorts before "2025-03-10". The first match is the answer only while the
        // days ascend.
        if (days[i].date >= *oldestActivityDate) {
            return i;
        }
    }
    return n;
}

// The result has one entry per day, empty ones included, so an index into the days is also valid
// here.
QList<std::optional<double>> sevenDayAverage(const AdminAnalytics& report)
{
    const QList<ActivityDay>& days = report.activity;
    QList<std::optional<double>> averages;
    averages.reserve(days.size());
    for (int j = 0; j < days.size(); ++j) {
        // The test for j < 6 must come first, since days[j - 6] would otherwise use a negative
        // index. If retained activity begins at index 2, the first average is at index 8, covering
        // days 2 to 8.
        if (j < 6 || !report.oldestActivityDate || days[j - 6].date < *report.oldestActivityDate) {
            averages.append(std::nullopt);
            continue;
        }
        qint64 sum = 0;
        for (int k = j - 6; k <= j; ++k) {
            sum += days[k].active;
        }
        averages.append(double(sum) / 7.0);
    }
    return averages;
}

bool showsSevenDayAverage(int dayCount)
{
    return dayCount >= 30;
}

QStringList ChartAxis::tickLabels() const
{
    QStringList labels;
    // Counts down because the labels run from top to bottom. A step of 25 gives 100, 75, 50, 25,
    // 0.
    for (int k = 4; k >= 0; --k) {
        labels.append(compactNumber(k * step));
    }
    return labels;
}

ChartAxis chartAxis(const QList<ActivityDay>& days)
{
    // Starting at 1 keeps the axis maximum above 0 when no day has any count, and chartY() divides
    // by that maximum.
    qint64 largest = 1;
    for (const ActivityDay& day : days) {
        largest = std::max({largest, day.active, day.registrations});
    }
    ChartAxis axis;
    // Adding 3 before the integer division rounds up: a largest count of 10 gives 13 / 4 = 3 and a
    // maximum of 12, so the highest value still fits.
    axis.step = std::max<qint64>(1, (largest + 3) / 4);
    axis.maximum = 4 * axis.step;
    return axis;
}

QString compactNumber(qint64 value)
{
    const qint64 magnitude = value < 0 ? -value : value;
    if (magnitude < 1000) {
        return QString::number(value);
    }
    // Ordered from large to small, because the loop takes the first unit that is not larger than
    // the number.
    static const std::pair<double, char> units[] = {{1e12, 'T'}, {1e9, 'B'}, {1e6, 'M'}, {1e3, 'K'}};
    for (const auto& [size, letter] : units) {
        if (double(magnitude) < size) {
            continue;
        }
        // Dividing the signed value keeps the minus sign. For example, 1234 becomes 1.2K, 2000
        // becomes "2.0" and then 2K, and 15400 becomes 15K.
        const double scaled = double(value) / size;
        // One decimal below 10 of the unit (1.2K), whole numbers above (15K); no ".0".
        QString number = std::abs(scaled) < 10 ? QString::number(std::round(scaled * 10) / 10, 'f', 1)
                                               : QString::number(std::llround(scaled));
        if (number.endsWith(QStringLiteral(".0"))) {
            number.chop(2);
        }
        return number + QLatin1Char(letter);
    }
    return QString::number(value);
}

double chartY(double value, double axisMaximum, double height)
{
    // The value is turned round because y grows downwards. At a height of 184 the maximum lies at
    // 5, half of it at 92 and zero at 179.
    return ChartVerticalInset + (1 - value / axisMaximum) * (height - 2 * ChartVerticalInset);
}

double chartX(int index, int dayCount, double width)
{
    // A single day stands in the middle, which also avoids dividing by dayCount - 1 = 0 below.
    if (dayCount <= 1) {
        return width / 2;
    }
    // With a width of 308 and 31 days, neighbours are 300 / 30 = 10 apart, so the days run from 4
    // to 304.
    return ChartHorizontalInset + index * (width - 2 * ChartHorizontalInset) / (dayCount - 1);
}

double chartBarWidth(double width, int dayCount)
{
    // A bar takes 45 percent of a day's share, up to 10. At a width of 300, 30 days give 4.5,
    // while 7 days would give about 19 and are held at 10.
    return std::min(width / std::max(1, dayCount) * 0.45, 10.0);
}

int dayIndexAtPosition(double x, double width, int dayCount)
{
    if (dayCount <= 0) {
        return 0;
    }
    // Reverses chartX(). The lower bound of 1 avoids dividing by zero or a negative width in a
    // very narrow plot.
    const double w = std::max(1.0, width - 2 * ChartHorizontalInset);
    // With a width of 308 and 31 days, x = 52 gives 48 / 300 × 30 = 4.8, which is day 5. Positions
    // outside the plot go to the nearest end through the clamp.
    const auto index = std::lround((x - ChartHorizontalInset) / w * (dayCount - 1));
    return int(std::clamp<long>(index, 0, dayCount - 1));
}

int effectiveSelection(const std::optional<int>& selected, int dayCount)
{
    // std::clamp needs a lower bound that is not above the upper one, and without days the upper
    // one would be -1.
    if (dayCount <= 0) {
        return 0;
    }
    // A selection kept from a longer period falls back to the last day: 80 becomes 29 when 30 days
    // are shown.
    return std::clamp(selected.value_or(dayCount - 1), 0, dayCount - 1);
}

int steppedSelection(int selection, int step, int dayCount)
{
    return std::clamp(selection + step, 0, std::max(0, dayCount - 1));
}

QString activityDateText(const QString& date, int dayCount)
{
    const QDate day = QDate::fromString(date, Qt::ISODate);
    if (!day.isValid()) {
        return date;
    }
    // The locale is fixed so that month names stay English, like the other chart texts, whatever
    // the system language is.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(day, dayCount <= 90 ? QStringLiteral("d MMM") : QStringLiteral("d MMM yy"));
}

namespace {

// The facts about one day that the legend and the spoken text share. The pointer refers into the
// report, so the report must outlive this value. A null day means that there are no days, and
// callers must test it before using the rest.
struct SelectedDay
{
    const ActivityDay* day = nullptr;
    bool available = false;
    bool last = false;
    std::optional<double> average;
    bool showAverage = false;
};

SelectedDay selectedDay(const AdminAnalytics& report, int selection)
{
    SelectedDay selected;
    const int n = int(report.activity.size());
    if (n == 0) {
        return selected;
    }
    const int index = std::clamp(selection, 0, n - 1);
    selected.day = &report.activity[index];
    selected.available = index >= firstAvailableIndex(report.activity, report.oldestActivityDate);
    selected.last = index == n - 1;
    selected.showAverage = showsSevenDayAverage(n);
    if (selected.showAverage) {
        // Stays empty when the day's seven-day window reaches back before retained activity. This
        // is different from showAverage being false, where the period is too short for the average
        // line.
        selected.average = sevenDayAverage(report).value(index);
    }
    return selected;
}

QString usersLegendText(const SelectedDay& selected)
{
    // Keeps a day without retained activity apart from a day with 0 active users.
    return selected.available ? QStringLiteral("%1 active users").arg(selected.day->active)
                              : QStringLiteral("No activity history");
}

} // namespace

ActivityLegend activityLegend(const AdminAnalytics& report, int selection)
{
    const SelectedDay selected = selectedDay(report, selection);
    ActivityLegend legend;
    if (!selected.day) {
        return legend;
    }
    legend.dateText = activityDateText(selected.day->date, int(report.activity.size()));
    // The last day of the report is taken as the one still running, so its counts are marked as
    // unfinished.
    if (selected.last) {
        legend.dateText += QStringLiteral(" \u00b7 today so far");
    }
    legend.usersText = usersLegendText(selected);
    // New accounts are stated even when the day has no activity history, since availability
    // concerns the active users.
    legend.registrationsText = QStringLiteral("%1 new accounts").arg(selected.day->registrations);
    if (selected.showAverage) {
        legend.averageText = selected.average
                                 ? QString::number(*selected.average, 'f', 1) + QStringLiteral(" \u00b7 7-day average")
                                 : QStringLiteral("7-day average: unavailable");
    }
    return legend;
}

// Speaks the date as it stands in the report, not in the legend's short form. A missing average is
// left out here, while the legend says that it is unavailable.
QString activitySpokenDescription(const AdminAnalytics& report, int selection)
{
    const SelectedDay selected = selectedDay(report, selection);
    if (!selected.day) {
        return QStringLiteral("Activity chart.");
    }
    QString text = QStringLiteral("Activity chart. ") + selected.day->date + QStringLiteral(": ")
                   + usersLegendText(selected) + QStringLiteral(", ")
                   + QStringLiteral("%1 new accounts.").arg(selected.day->registrations);
    if (selected.showAverage && selected.average) {
        text += QStringLiteral(" 7-day average: ") + QString::number(*selected.average, 'f', 1) + QLatin1Char('.');
    }
    return text + QStringLiteral(" Use left and right arrow keys to explore days.");
}

std::optional<QString> activityAvailabilityNote(const AdminAnalytics& report)
{
    // An index of 0 means that the first day is already available. A report without days also
    // gives 0 and gets no note.
    if (firstAvailableIndex(report.activity, report.oldestActivityDate) == 0) {
        return std::nullopt;
    }
    // Must come before the last return, which reads the date.
    if (!report.oldestActivityDate) {
        return QStringLiteral("No activity has been recorded yet. Signed-in use will appear here.");
    }
    return QStringLiteral("Activity is available from ") + *report.oldestActivityDate
           + QStringLiteral(" UTC. Earlier activity is unavailable, not zero.");
}

} // namespace bv::admin
