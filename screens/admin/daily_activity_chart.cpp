/*
 * Shows the daily report as a plot with a legend, axis labels and dates, and lets the user pick a
 * day. The plot reports pointer and key input through signals; the card turns them into
 * m_selected, and refresh then rebuilds the legend, ticks, painter and spoken description from the
 * report and the selection. The plot thus keeps no selection of its own for the card to follow. A
 * resize needs less work and updates just the date labels.
 */
#include "screens/admin/daily_activity_chart.h"

#include "screens/admin/activity_chart_layout.h"
#include "screens/admin/activity_plot.h"
#include "screens/admin/admin_colors.h"
#include "screens/admin/admin_label.h"
#include "screens/admin/chart_legend_item.h"
#include "screens/admin/dashboard_layout.h"
#include "shell/kit/flow_layout.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace bv::admin {

using theme::TextRole;

DailyActivityChart::DailyActivityChart(QWidget* parent)
    : AdminCard(nullptr, QMargins(20, 20, 20, 20), parent)
    , m_plot(new ActivityPlot)
    , m_dateText(
          new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::normal, QStringLiteral("activity-chart-day")))
    , m_users(new ChartLegendItem({}, {}, QStringLiteral("activity-chart-users")))
    , m_registrations(new ChartLegendItem({}, {}, QStringLiteral("activity-chart-registrations")))
    , m_average(new ChartLegendItem({}, {}, QStringLiteral("activity-chart-average")))
    , m_dateRow(new QWidget)
    , m_firstDate(new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::muted))
    , m_middleDate(new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::muted))
    , m_lastDate(new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::muted))
    , m_note(new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::muted, QStringLiteral("activity-chart-note")))
{
    setObjectName(QStringLiteral("daily-activity-chart"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AdminLabel(QStringLiteral("Daily activity"), TextRole::titleMedium));
    column->addSpacing(4);
    column->addWidget(new AdminLabel(QStringLiteral("Unique signed-in users and new accounts \u00b7 UTC"),
                                     TextRole::bodySmall,
                                     AdminLabel::Tone::muted));
    column->addSpacing(18);

    auto* legend = new QWidget;
    auto* flow = new kit::FlowLayout(legend, 20, 6);
    m_dateText->setWordWrap(false);
    flow->addWidget(m_dateText);
    flow->addWidget(m_users);
    flow->addWidget(m_registrations);
    flow->addWidget(m_average);
    column->addWidget(legend);
    column->addSpacing(16);

    auto* plotRow = new QHBoxLayout;
    plotRow->setSpacing(0);
    auto* ticks = new QWidget;
    // The tick column is exactly as high as the plot beside it, so that the labels line up with
    // the plotted range.
    ticks->setFixedSize(38, ChartPlotHeight);
    auto* tickColumn = new QVBoxLayout(ticks);
    tickColumn->setContentsMargins(0, 0, 6, 0);
    tickColumn->setSpacing(0);
    for (int k = 0; k < 5; ++k) {
        auto* tick = new AdminLabel({}, TextRole::labelSmall, AdminLabel::Tone::muted);
        tick->setCustomFont(10, 400);
        tick->setWordWrap(false);
        tick->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_ticks.append(tick);
        tickColumn->addWidget(tick);
        // A stretch goes between the ticks but not after the last, so the first sits at the top,
        // the fifth at the bottom and the rest at even distances.
        if (k < 4) {
            tickColumn->addStretch(1);
        }
    }
    plotRow->addWidget(ticks);
    plotRow->addWidget(m_plot, 1);
    column->addLayout(plotRow);
    column->addSpacing(8);

    auto* dates = new QHBoxLayout(m_dateRow);
    // The left margin equals the width of the tick column, 38, so the dates start where the plot
    // does.
    dates->setContentsMargins(38, 0, 0, 0);
    dates->setSpacing(8);
    for (AdminLabel* label : {m_firstDate, m_middleDate, m_lastDate}) {
        label->setWordWrap(false);
    }
    dates->addWidget(m_firstDate);
    dates->addStretch(1);
    dates->addWidget(m_middleDate);
    dates->addStretch(1);
    dates->addWidget(m_lastDate);
    column->addWidget(m_dateRow);
    column->addSpacing(12);
    column->addWidget(new AdminLabel(
        QStringLiteral(
            "Hover, tap or use arrow keys to explore a day. Today is incomplete; offline use is not visible."),
        TextRole::bodySmall,
        AdminLabel::Tone::muted));
    column->addSpacing(6);
    column->addWidget(m_note);
    setChild(body);

    connect(m_plot, &ActivityPlot::pointerChose, this, &DailyActivityChart::choose);
    // Steps count from selection() and not from m_selected, which is empty until a day is chosen.
    // The first arrow key thus moves from the day already shown.
    connect(m_plot, &ActivityPlot::stepRequested, this, [this](int step) {
        choose(steppedSelection(selection(), step, int(m_report.activity.size())));
    });
    connect(m_plot, &ActivityPlot::focusChanged, this, [this] { refresh(); });
}

// Child widgets are deleted by the QWidget destructor, when m_report is already destroyed, and Qt
// drops the connections later still. A focus signal in between would run refresh on dead members.
DailyActivityChart::~DailyActivityChart()
{
    // The plot loses the focus while the widgets are taken down, after this card's members are gone.
    m_plot->disconnect(this);
}

// Resolves the optional choice to the index that is shown. Use this for display; m_selected only
// tells whether a day was explicitly chosen.
int DailyActivityChart::selection() const
{
    return effectiveSelection(m_selected, int(m_report.activity.size()));
}

void DailyActivityChart::setReport(const AdminAnalytics& report)
{
    m_report = report;
    const int n = int(m_report.activity.size());
    if (m_selected) {
        // The choice is kept by position, not by date: index 29 becomes 6 when a report of 7 days
        // arrives. The inner max keeps the upper bound at 0 for an empty report, since std::clamp
        // is undefined when the upper bound is below the lower.
        m_selected = std::clamp(*m_selected, 0, std::max(0, n - 1));
    }
    refresh();
}

void DailyActivityChart::choose(std::optional<int> index)
{
    // Pointer moves within the same day end here, which spares a full rebuild. Two empty choices
    // compare equal as well.
    if (index == m_selected) {
        return;
    }
    m_selected = index;
    refresh();
}

// The selection is resolved once and passed to the legend, the painter and the spoken description,
// so the three speak of the same day.
void DailyActivityChart::refresh()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const int n = int(m_report.activity.size());
    const int sel = selection();
    const bool average = showsSevenDayAverage(n);
    const ChartAxis axis = chartAxis(m_report.activity);

    const ActivityLegend legend = activityLegend(m_report, sel);
    m_dateText->setText(legend.dateText);
    m_users->setColor(t.scheme.primary);
    m_users->setText(legend.usersText);
    m_registrations->setColor(newAccountsColor(t.isDark()));
    m_registrations->setText(legend.registrationsText);
    m_average->setColor(averageColor(t.isDark()));
    m_average->setText(legend.averageText.value_or(QString()));
    // The entry for the average is hidden under the same condition that leaves the painter's
    // averages empty, so legend and plot agree.
    m_average->setVisible(average);

    const QStringList labels = axis.tickLabels();
    for (int k = 0; k < m_ticks.size(); ++k) {
        // QList::value gives an empty string past the end, so an axis with fewer labels than ticks
        // clears the spare ones.
        m_ticks[k]->setText(labels.value(k));
    }

    ActivityChartPainter painter;
    // The painter compares its lists by pointer, so the new lists made here count as a change on
    // every refresh, even with equal data.
    painter.days = std::make_shared<const QList<ActivityDay>>(m_report.activity);
    painter.axisMaximum = axis.maximum;
    painter.selected = sel;
    // Days before this index have no retained activity, and the users line starts from it.
    painter.firstAvailable = firstAvailableIndex(m_report.activity, m_report.oldestActivityDate);
    painter.averages = std::make_shared<const QList<std::optional<double>>>(average ? sevenDayAverage(m_report)
                                                                                    : QList<std::optional<double>>());
    painter.usersColor = t.scheme.primary;
    painter.newAccountsColor = newAccountsColor(t.isDark());
    painter.gridColor = adminGridColor(t);
    painter.averageColor = averageColor(t.isDark());
    m_plot->setPainter(std::move(painter));
    m_plot->setAccessibleName(activitySpokenDescription(m_report, sel));

    const std::optional<QString> note = activityAvailabilityNote(m_report);
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
    refreshDateLabels();
}

// Called from refresh and on each resize, because the middle date gives way when the row is too
// narrow for the text scale. The row is taken as the card's width less 20 px of padding on either
// side, so a card of 400 leaves 360.
void DailyActivityChart::refreshDateLabels()
{
    const int n = int(m_report.activity.size());
    // first(), last() and the middle index all need at least one day.
    if (n == 0) {
        return;
    }
    m_firstDate->setText(activityDateText(m_report.activity.first().date, n));
    m_lastDate->setText(activityDateText(m_report.activity.last().date, n));
    m_middleDate->setText(activityDateText(m_report.activity[middleDateIndex(n)].date, n));
    // The row spans the card inside its padding.
    m_middleDate->setVisible(chartShowsMiddleDate(width() - 40, theme::textScale()));
}

void DailyActivityChart::changeEvent(QEvent* event)
{
    AdminCard::changeEvent(event);
    // Colours are copied into the legend and the painter, so a new theme reaches them only through
    // refresh.
    if (theme::isThemeChange(event)) {
        refresh();
    }
}

void DailyActivityChart::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first; the width read afterwards is already the new one.
    AdminCard::resizeEvent(event);
    refreshDateLabels();
}

} // namespace bv::admin
