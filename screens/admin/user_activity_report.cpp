/*
 * Shows the activity analytics of the chosen period and the controls that load them. Clicks go to
 * the state object, which emits changed(); refresh() then copies the whole state into the widgets,
 * so no click handler touches the display itself. The audience cards exist only while their tile
 * is open, so refreshAudience() and relayout() have to cope with their absence. Widths decide only
 * the direction of two box layouts, which relayout() sets again on each resize.
 */
#include "screens/admin/user_activity_report.h"

#include "admin/analytics_figures.h"
#include "screens/admin/activity_figure.h"
#include "screens/admin/admin_card.h"
#include "screens/admin/admin_icon_button.h"
#include "screens/admin/admin_label.h"
#include "screens/admin/admin_notice.h"
#include "screens/admin/admin_text_button.h"
#include "screens/admin/app_downloads_card.h"
#include "screens/admin/client_apps_card.h"
#include "screens/admin/countries_card.h"
#include "screens/admin/daily_activity_chart.h"
#include "screens/admin/dashboard_layout.h"
#include "screens/admin/devices_card.h"
#include "screens/admin/expandable_tile.h"
#include "screens/admin/user_activity_state.h"
#include "screens/common/choice_chip.h"
#include "shell/kit/flow_layout.h"
#include "shell/theme/display_settings.h"

#include <QBoxLayout>
#include <QProgressBar>

namespace bv::admin {

using theme::TextRole;

// The widgets made in the initialiser list have no parent yet; the layouts and the card below
// adopt them as they are added.
UserActivityReport::UserActivityReport(store::AccountActivityTracker& tracker,
                                       const AdminScreenSeams& seams,
                                       QWidget* parent)
    : QWidget(parent)
    , m_state(std::make_unique<UserActivityState>(tracker))
    , m_seams(seams)
    , m_controls(new QWidget)
    , m_refresh(new AdminIconButton(
          QStringLiteral("refresh"), QStringLiteral("Refresh analytics"), QStringLiteral("refresh-analytics")))
    , m_progress(new QProgressBar)
    , m_errorText(
          new AdminLabel({}, TextRole::bodyMedium, AdminLabel::Tone::normal, QStringLiteral("analytics-error-text")))
    , m_lastReport(
          new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::muted, QStringLiteral("analytics-last-report")))
    , m_tryAgain(new AdminTextButton(QStringLiteral("Try analytics again"), QStringLiteral("try-analytics-again")))
    , m_content(new QWidget)
    , m_downloads(new AppDownloadsCard(seams.appStoreTrendsUrl, seams.openUrl))
    , m_chart(new DailyActivityChart)
    , m_audienceTile(
          new ExpandableTile(QStringLiteral("Countries & devices"), {}, false, QStringLiteral("countries-devices")))
    , m_updated(new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::muted, QStringLiteral("analytics-updated")))
    , m_loadingText(new AdminLabel(QStringLiteral("Loading analytics\u2026"),
                                   TextRole::bodyMedium,
                                   AdminLabel::Tone::muted,
                                   QStringLiteral("analytics-loading")))
{
    setObjectName(QStringLiteral("user-activity-report"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: the title at one end, the period choices and refresh at the other; on two lines when
    // narrow.
    auto* header = new QWidget;
    // Kept as a member because relayout() turns it between a row and a column.
    m_header = new QBoxLayout(QBoxLayout::LeftToRight, header);
    m_header->setContentsMargins(0, 0, 0, 0);
    m_header->setSpacing(16);
    auto* title = new AdminLabel(QStringLiteral("User activity"), TextRole::titleMedium);
    title->setWordWrap(false);
    // The title has to stay the first item, because relayout() measures the item at index 0.
    m_header->addWidget(title);
    m_header->addStretch(1);
    // The chips wrap when even a line of their own is too narrow for them.
    auto* controls = new kit::FlowLayout(m_controls, 6, 6);
    for (const int days : {7, 30, 90, 365}) {
        auto* chip = new screens::ChoiceChip(periodLabel(days));
        // The number of days in the object name is also what refresh() uses to find the chip to
        // check, so both places must build the name alike.
        chip->setObjectName(QStringLiteral("analytics-period-%1").arg(days));
        connect(chip, &QAbstractButton::clicked, this, [this, days] { m_state->choosePeriod(days); });
        controls->addWidget(chip);
        m_periods.append(chip);
    }
    controls->addWidget(m_refresh);
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { m_state->loadAdminAnalytics(); });
    m_header->addWidget(m_controls);
    column->addWidget(header);
    column->addSpacing(16);

    m_progress->setObjectName(QStringLiteral("analytics-progress"));
    // An empty range makes the bar a busy indicator, as the load reports no percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    // The bar sits in a box that carries the 16 px gap below it, so hiding the box removes the gap
    // as well. The notice further down is wrapped for the same reason.
    m_progressBox = new QWidget;
    auto* progressColumn = new QVBoxLayout(m_progressBox);
    progressColumn->setContentsMargins(0, 0, 0, 16);
    progressColumn->addWidget(m_progress);
    column->addWidget(m_progressBox);

    auto* noticeBody = new QWidget;
    auto* noticeColumn = new QVBoxLayout(noticeBody);
    noticeColumn->setContentsMargins(0, 0, 0, 0);
    noticeColumn->setSpacing(6);
    noticeColumn->addWidget(m_errorText);
    noticeColumn->addWidget(m_lastReport);
    noticeColumn->addWidget(m_tryAgain, 0, Qt::AlignLeft);
    connect(m_tryAgain, &QAbstractButton::clicked, this, [this] { m_state->loadAdminAnalytics(); });
    m_notice = new AdminNotice(QStringLiteral("info"), noticeBody);
    m_notice->setObjectName(QStringLiteral("analytics-error"));
    m_noticeBox = new QWidget;
    auto* noticeBoxColumn = new QVBoxLayout(m_noticeBox);
    noticeBoxColumn->setContentsMargins(0, 0, 0, 16);
    noticeBoxColumn->addWidget(m_notice);
    column->addWidget(m_noticeBox);

    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    auto* figures = new QWidget;
    figures->setObjectName(QStringLiteral("analytics-figures"));
    auto* flow = new kit::FlowLayout(figures, 28, 16);
    // The views are made once and stay empty until refresh() fills them by position.
    for (int i = 0; i < 4; ++i) {
        auto* figure = new ActivityFigureView(QStringLiteral("analytics-figure-%1").arg(i));
        flow->addWidget(figure);
        m_figures.append(figure);
    }
    content->addWidget(figures);
    content->addSpacing(20);
    content->addWidget(m_downloads);
    content->addSpacing(16);
    content->addWidget(m_chart);
    content->addSpacing(16);
    // The 16 px margins at the left and right are the 32 px that relayout() takes off the width
    // for the audience cards.
    auto* audienceCard = new AdminCard(m_audienceTile, QMargins(16, 12, 16, 12));
    content->addWidget(audienceCard);
    content->addSpacing(6);
    content->addWidget(m_updated);
    column->addWidget(m_content);

    m_loadingText->setAlignment(Qt::AlignCenter);
    m_loadingText->setContentsMargins(24, 24, 24, 24);
    column->addWidget(m_loadingText);

    connect(m_audienceTile, &ExpandableTile::expandedChanged, this, &UserActivityReport::buildAudience);
    connect(m_state.get(), &UserActivityState::changed, this, &UserActivityReport::refresh);
    // The state counts as loading from its construction, so this first pass shows the loading
    // text. The load starts last, when the widgets exist and changed() is connected.
    refresh();
    m_state->start();
}

// Defined here because the header only declares UserActivityState, and the unique_ptr needs the
// full type to delete it.
UserActivityReport::~UserActivityReport() = default;

// Runs when the tile opens or closes. The pointers to the cards are set together and cleared
// together, so a check of m_audience stands for all of the cards.
void UserActivityReport::buildAudience(bool expanded)
{
    // The cards' choices end with the tile's content: opening it again starts them anew.
    if (!expanded) {
        m_audienceTile->setContent(nullptr);
        // With these pointers null, a load that ends while the tile is closed passes over the
        // cards, and so does a resize.
        m_audience = nullptr;
        m_countries = nullptr;
        m_devices = nullptr;
        m_clients = nullptr;
        m_audienceRow = nullptr;
        return;
    }
    m_audience = new QWidget;
    auto* column = new QVBoxLayout(m_audience);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    m_audienceRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_audienceRow->setSpacing(16);
    m_countries = new CountriesCard;
    m_devices = new DevicesCard;
    m_audienceRow->addWidget(m_countries, 1, Qt::AlignTop);
    m_audienceRow->addWidget(m_devices, 1, Qt::AlignTop);
    column->addLayout(m_audienceRow);
    column->addSpacing(16);
    m_clients = new ClientAppsCard;
    column->addWidget(m_clients);
    column->addSpacing(14);
    column->addWidget(
        new AdminLabel(QStringLiteral("Audience charts count each active account once using its last observed "
                                      "context. They do not count every device a person owns."),
                       TextRole::bodySmall,
                       AdminLabel::Tone::muted));
    m_audienceTile->setContent(m_audience);
    // The new cards missed earlier changes and resizes, so they get the loaded report and their
    // direction now instead of waiting for the next signal.
    refreshAudience();
    relayout();
}

// Brings every part in line with the state, whatever changed, so it can run at any time and any
// number of times. The steps up to the content's visibility work without a report; those after the
// early return need one.
void UserActivityReport::refresh()
{
    const UserActivityState& state = *m_state;
    for (QAbstractButton* chip : m_periods) {
        // Each chip is set, not just the chosen one: with 90 days, "analytics-period-90" is
        // checked and the other three are unchecked.
        chip->setChecked(chip->objectName() == QStringLiteral("analytics-period-%1").arg(state.days()));
    }
    m_refresh->setEnabled(!state.isLoading());
    m_tryAgain->setEnabled(!state.isLoading());
    m_progressBox->setVisible(state.isLoading());
    m_noticeBox->setVisible(state.errorText().has_value());
    m_errorText->setText(state.errorText().value_or(QString()));
    // This line sits inside the error notice, so it is seen only when a load failed while an older
    // report is still on show.
    m_lastReport->setVisible(state.report().has_value());
    if (state.report()) {
        m_lastReport->setText(lastReportText(*state.report()));
    }
    // The text is for a first load only. While a shown report reloads, its content stays and just
    // the progress bar appears; after a failed first load only the notice is left below the
    // header.
    m_loadingText->setVisible(!state.report() && state.isLoading());

    m_content->setVisible(state.report().has_value());
    if (!state.report()) {
        return;
    }
    const AdminAnalytics& report = *state.report();
    const QList<ActivityFigure> figures = activityFigures(report);
    // Stopping at the shorter list keeps the index valid if the number of figures and of views
    // ever differ.
    for (int i = 0; i < figures.size() && i < m_figures.size(); ++i) {
        m_figures[i]->setFigure(figures[i].value, figures[i].label, figures[i].detail);
    }
    m_downloads->setVisible(report.downloads.has_value());
    // Downloads are optional in a report, so the card is hidden, and its old figures left alone,
    // when there are none.
    if (report.downloads) {
        m_downloads->setReport(*report.downloads, analyticsPeriodLabel(report));
    }
    m_chart->setVisible(!report.activity.isEmpty());
    m_chart->setReport(report);
    m_audienceTile->setSubtitle(QStringLiteral("Active audience \u00b7 ") + analyticsPeriodLabel(report));
    m_updated->setText(analyticsUpdatedText(report));
    refreshAudience();
}

void UserActivityReport::refreshAudience()
{
    // Called both after a load and after the tile opens, and either can come first; the cards are
    // filled once both the tile is open and a report is there.
    if (!m_audience || !m_state->report()) {
        return;
    }
    const AdminAnalytics& report = *m_state->report();
    m_countries->setSegments(report.countries, report.billingCountries);
    m_devices->setSegments(report.platforms);
    m_clients->setSegments(report.clients);
}

void UserActivityReport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Picks a row or a column for the header and for the two audience cards from the present width. It
// runs on each resize and after the cards are built.
void UserActivityReport::relayout()
{
    // A title of 120 px and controls of 400 px need 120 + 16 + 400 = 536 px. A view 540 px wide
    // keeps them on one line; at 530 px they stack with a gap of 8 px.
    const int needed = m_header->itemAt(0)->widget()->sizeHint().width() + 16 + m_controls->sizeHint().width();
    m_header->setDirection(width() >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_header->setSpacing(width() >= needed ? 16 : 8);
    if (m_audienceRow) {
        // The text scale counts as well as the width, so the same window may stack the cards when
        // the text is larger.
        m_audienceRow->setDirection(audienceCardsSideBySide(width() - 32, theme::textScale())
                                        ? QBoxLayout::LeftToRight
                                        : QBoxLayout::TopToBottom);
    }
}

} // namespace bv::admin
