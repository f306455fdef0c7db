/*
 * Builds the widgets of one series' dashboard once, then refills them from a newly computed view
 * on each refresh. What a card signals goes one of three ways: to a callback handed in by the
 * surrounding workspace, into the page's own state followed by a refresh, or through
 * runSeriesAction when the work returns a future. State such as the busy flag, the last error and
 * the open lists lives in m_state, not in the widgets, so a handler changes the state first and
 * then refreshes. The series itself is looked up by id each time it is needed, because it can
 * disappear while the page is open.
 */
#include "screens/series/series_dashboard_page.h"

#include "screens/series/series_dashboard_cards.h"
#include "screens/series/series_widgets.h"
#include "series/series_actions.h"
#include "shell/kit/notes.h"
#include "shell/refresh_when_shown.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "store/service_client.h"
#include "store/task.h"
#include "store/workspace_controller.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace bv::series {
namespace {

constexpr int CardGap = 20;

// The title and subtitle set here last until the refresh at the end of the constructor, which
// replaces both with texts from the view.
kit::KitPage::Options pageOptions(QWidget* body, QWidget* actions)
{
    kit::KitPage::Options options;
    options.title = QStringLiteral("Series");
    options.subtitle = QStringLiteral("Tournament series");
    options.body = body;
    options.primaryAction = actions;
    options.maxContentWidth = 1200;
    options.key = QStringLiteral("series-dashboard");
    return options;
}

void setShown(QWidget* widget, bool shown)
{
    // isHidden() tells whether the widget itself was hidden, not whether it is on screen, so the
    // test also works while the page or a parent is not shown. A widget already in the wanted
    // state is left untouched.
    if (widget->isHidden() == shown) {
        widget->setVisible(shown);
    }
}

// The overall standings and the stage calendar: side by side (6 to 5) on wide pages, else the
// standings above the calendar; decided by the width this row is given.
class LowerCards final : public QWidget
{
public:
    explicit LowerCards(QWidget* parent)
        : QWidget(parent)
        , m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
    {
        setObjectName(QStringLiteral("series-lower-cards"));
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(CardGap);
    }

    // The order counts: arrange addresses the cards by layout index, so the first one gets index 0
    // and with it the larger share of the width.
    void add(QWidget* first, QWidget* second)
    {
        m_first = first;
        m_second = second;
        m_layout->addWidget(first);
        m_layout->addWidget(second);
    }

    bool isSideBySide() const { return m_layout->direction() == QBoxLayout::LeftToRight; }

    // Does its work when the direction changes or when m_arranged has been cleared; a resize that
    // stays on the same side of the limit returns early and leaves the layout alone.
    void arrange(int width)
    {
        const bool side = dashboardCardsSideBySide(width, theme::textScale());
        const QBoxLayout::Direction direction = side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_layout->direction() == direction && m_arranged) {
            return;
        }
        m_arranged = true;
        m_layout->setDirection(direction);
        // With 880 pixels, the gap of 20 leaves 860, which 6 to 5 splits into about 469 and 391 as
        // far as the cards' size limits allow. Stacked cards get no stretch, so their heights
        // follow their contents.
        m_layout->setStretch(0, side ? 6 : 0);
        m_layout->setStretch(1, side ? 5 : 0);
        // Side by side, top alignment lets the shorter card keep its own height instead of being
        // drawn out to match its neighbour. The empty alignment makes a stacked card fill the full
        // width again.
        m_layout->setAlignment(m_first, side ? Qt::AlignTop : Qt::Alignment());
        m_layout->setAlignment(m_second, side ? Qt::AlignTop : Qt::Alignment());
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        arrange(width());
    }
    void changeEvent(QEvent* event) override
    {
        if (theme::isThemeChange(event)) {
            // The decision in arrange also depends on the text scale, which is not tied to the
            // width, so no resize event can be counted on here. Clearing the flag applies
            // direction, stretch and alignment again even if the direction stays the same.
            m_arranged = false;
            arrange(width());
        }
        QWidget::changeEvent(event);
    }

private:
    QBoxLayout* m_layout;
    QWidget* m_first = nullptr;
    QWidget* m_second = nullptr;
    bool m_arranged = false;
};

// The box is created inside the base class initializer, before the page's own members exist, so
// its object name is the handle by which the constructor finds it again. The two names must stay
// equal.
QWidget* headerActionsBox()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("series-header-actions"));
    return box;
}

} // namespace

SeriesDashboardPage::SeriesDashboardPage(store::WorkspaceController& controller,
                                         QString seriesId,
                                         SeriesDashboardActions actions,
                                         QWidget* parent)
    : KitPage(pageOptions(new QWidget, headerActionsBox()), parent)
    , m_controller(controller)
    , m_seriesId(std::move(seriesId))
    , m_actions(std::move(actions))
{
    m_headerActions = findChild<QWidget*>(QStringLiteral("series-header-actions"));
    auto* actionRow = new QHBoxLayout(m_headerActions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    m_edit = seriesButton(QStringLiteral("series-edit"),
                          QStringLiteral("Edit series"),
                          theme::ButtonKind::outline,
                          QStringLiteral("edit"),
                          m_headerActions);
    m_delete = seriesButton(QStringLiteral("series-delete"),
                            QStringLiteral("Delete series"),
                            theme::ButtonKind::outline,
                            QStringLiteral("delete"),
                            m_headerActions);
    actionRow->addWidget(m_edit);
    actionRow->addWidget(m_delete);
    // The series is looked up at the moment of the click, so the callback gets its current values,
    // and nothing happens once it is gone. Callbacks are optional; an empty one is skipped.
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (const core::Series* s = series(); s && m_actions.editSeries) {
            m_actions.editSeries(*s);
        }
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (const core::Series* s = series(); s && m_actions.deleteSeries) {
            m_actions.deleteSeries(*s);
        }
    });

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_error = new kit::ErrorNote(QString(), body());
    m_error->setObjectName(QStringLiteral("series-error"));
    column->addWidget(m_error);
    m_deleted =
        new kit::EmptyState(QStringLiteral("trophy"), QStringLiteral("This series has been deleted."), nullptr, body());
    m_deleted->setObjectName(QStringLiteral("series-deleted"));
    column->addWidget(m_deleted);

    // One container holds all the cards and the completion row, so refresh can swap the whole
    // content for the "deleted" note with a single visibility change.
    m_cards = new QWidget(body());
    auto* cards = new QVBoxLayout(m_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    // The layout's own spacing is zero because the gaps differ: CardGap between most blocks, but
    // 12 between the entrants and the details.
    cards->setSpacing(0);
    m_progress = new SeriesProgressCard(m_cards);
    cards->addWidget(m_progress);
    cards->addSpacing(CardGap);
    // The typed pointer is needed for add; the member is a plain QWidget because LowerCards is
    // known in this source file alone.
    auto* lower = new LowerCards(m_cards);
    m_lower = lower;
    m_standings = new SeriesStandingsCard(m_lower);
    m_calendar = new SeriesStageCalendarCard(m_lower);
    lower->add(m_standings, m_calendar);
    cards->addWidget(m_lower);
    cards->addSpacing(CardGap);
    m_entrants = new SeriesEntrantsCard(m_cards);
    cards->addWidget(m_entrants);
    cards->addSpacing(12);
    m_details = new SeriesDetailsCard(m_cards);
    cards->addWidget(m_details);
    cards->addSpacing(CardGap);
    auto* completion = new QWidget(m_cards);
    auto* completionRow = new QHBoxLayout(completion);
    completionRow->setContentsMargins(4, 0, 4, 0);
    completionRow->setSpacing(12);
    m_complete = seriesButton(QStringLiteral("series-complete"),
                              QStringLiteral("Complete series"),
                              theme::ButtonKind::primary,
                              QStringLiteral("task_alt"),
                              completion);
    completionRow->addWidget(m_complete);
    m_completeHint = new SeriesText(theme::TextRole::bodySmall,
                                    RowInk::muted,
                                    QStringLiteral("Finish every stage to complete the series."),
                                    completion);
    m_completeHint->setObjectName(QStringLiteral("series-complete-hint"));
    m_completeHint->setWordWrap(true);
    completionRow->addWidget(m_completeHint, 1);
    cards->addWidget(completion);
    column->addWidget(m_cards);

    // What the cards ask for.
    const auto open = [this](const QString& id) {
        if (m_actions.openTournament) {
            m_actions.openTournament(id);
        }
    };
    const auto openPlayer = [this](const QString& id) {
        if (m_actions.openPlayer) {
            m_actions.openPlayer(id);
        }
    };
    connect(m_progress, &SeriesProgressCard::stageOpened, this, open);
    connect(m_calendar, &SeriesStageCalendarCard::stageOpened, this, open);
    connect(m_calendar, &SeriesStageCalendarCard::newStageRequested, this, [this] {
        // This callback returns no future and so does not pass through runSeriesAction; the busy
        // test here keeps a new stage from being started while another change runs.
        if (const core::Series* s = series(); s && m_actions.newStage && !m_state.busy) {
            m_actions.newStage(*s);
        }
    });
    connect(m_calendar, &SeriesStageCalendarCard::linkPickerToggled, this, [this] {
        // The handler flips the state and nothing else; the refresh derives the button text and
        // the list of choices from it.
        m_state.linkPickerOpen = !m_state.linkPickerOpen;
        refresh();
    });
    connect(m_calendar, &SeriesStageCalendarCard::stagesToggled, this, [this] {
        m_state.showAllStages = !m_state.showAllStages;
        refresh();
    });
    connect(m_calendar, &SeriesStageCalendarCard::tournamentLinked, this, [this](const QString& id) {
        const core::Tournament* tournament = m_controller.listedTournament(id);
        if (tournament == nullptr) {
            return;
        }
        // The tournament is captured by value because runSeriesAction refreshes the page before it
        // starts the action, and the copy does not depend on the pointer found above. The picker
        // closes on success, so after a failure it stays open for another try.
        runSeriesAction(
            [this, stage = *tournament] { return queueAddTournamentToSeries(m_controller, m_seriesId, stage); },
            [this] { m_state.linkPickerOpen = false; });
    });
    connect(m_calendar, &SeriesStageCalendarCard::stageUnlinked, this, [this](const QString& id) {
        // The id is passed on without a lookup, since it may belong to an unavailable stage that
        // has no listed tournament.
        runSeriesAction([this, id] { return queueRemoveSeriesStage(m_controller, m_seriesId, id); });
    });
    connect(m_standings, &SeriesStandingsCard::reviewScoringRequested, this, [this] {
        if (const core::Series* s = series(); s && m_actions.editSeries) {
            m_actions.editSeries(*s);
        }
    });
    connect(m_standings, &SeriesStandingsCard::playersToggled, this, [this] {
        m_state.showAllPlayers = !m_state.showAllPlayers;
        refresh();
    });
    connect(m_standings, &SeriesStandingsCard::playerOpened, this, openPlayer);
    connect(m_standings, &SeriesStandingsCard::exportRequested, this, [this] {
        const core::Series* s = series();
        if (s == nullptr || !m_actions.exportStandings) {
            return;
        }
        // The export changes nothing in the page's state, but running it this way gives it the
        // same busy lock and error note as the changes.
        runSeriesAction([this, copy = *s] { return m_actions.exportStandings(copy); });
    });
    connect(m_entrants, &SeriesEntrantsCard::addRequested, this, [this] {
        if (const core::Series* s = series(); s && m_actions.addEntrants && !m_state.busy) {
            m_actions.addEntrants(*s);
        }
    });
    connect(m_entrants, &SeriesEntrantsCard::playerOpened, this, openPlayer);
    connect(m_complete, &QPushButton::clicked, this, [this] {
        const core::Series* s = series();
        if (s == nullptr) {
            return;
        }
        // One button both completes and reopens: the toggled copy of the series is made at the
        // click, and that copy is what gets saved.
        runSeriesAction(
            [this, toggled = withCompletionToggled(*s)] { return saveSeriesChanges(m_controller, toggled); });
    });

    // A page under another one catches up when it is shown again.
    auto* gate = new shell::RefreshWhenShown(this, [this] { refresh(); });
    connect(&m_controller, &store::WorkspaceController::changed, gate, &shell::RefreshWhenShown::request);
    refresh();
}

// Searches the controller's list by id on each call and returns null when the series is gone.
// Callers use the pointer straight away or copy the series into their lambda; none of them keeps
// it.
const core::Series* SeriesDashboardPage::series() const
{
    for (const core::Series& s : m_controller.series()) {
        if (s.id == m_seriesId) {
            return &s;
        }
    }
    return nullptr;
}

void SeriesDashboardPage::runSeriesAction(std::function<QFuture<void>()> action, std::function<void()> onSuccess)
{
    if (m_state.busy) {
        return;
    }
    // The flag is set and the old error dropped before the action starts, so the refresh shows
    // disabled controls while it runs, and a second request is turned away by the test above.
    m_state.busy = true;
    m_state.errorText.reset();
    refresh();
    QFuture<void> running = store::callCatching(std::move(action));
    // Passing this as the context runs the continuation in the page's thread and drops it if the
    // page is destroyed first. Because it takes the future itself, it is also called after a
    // failure.
    running.then(this, [this, onSuccess = std::move(onSuccess)](QFuture<void> finished) {
        try {
            // The future has finished by now; the call is here because it rethrows a stored
            // exception, which the catch below turns into the error text.
            finished.waitForFinished();
            if (!finished.isCanceled() && onSuccess) {
                // Runs before the closing refresh, so state it changes, such as the closed link
                // picker, appears in the same update that enables the controls again.
                onSuccess();
            }
        } catch (const std::exception& error) {
            m_state.errorText = store::userErrorMessage(error);
        }
        m_state.busy = false;
        refresh();
    });
}

// Rebuilds the complete view from the state and the controller's lists, then hands each part to
// its widget. It can be called at any time after construction, since it keeps nothing from the
// previous view.
void SeriesDashboardPage::refresh()
{
    m_view = buildSeriesDashboard(
        m_seriesId, m_state, m_controller.series(), m_controller.tournaments(), m_controller.libraryPlayers());
    header()->setTitle(m_view.title);
    if (header()->subtitleLabel() != nullptr) {
        header()->subtitleLabel()->setText(m_view.subtitle);
        setShown(header()->subtitleLabel(), !m_view.deleted);
    }
    setShown(m_headerActions, !m_view.deleted);
    setShown(m_edit, m_view.editShown);
    m_edit->setEnabled(m_view.headerActionsEnabled);
    m_delete->setEnabled(m_view.headerActionsEnabled);
    m_error->setText(m_view.errorText.value_or(QString()));
    setShown(m_error, m_view.errorText.has_value());
    setShown(m_deleted, m_view.deleted);
    setShown(m_cards, !m_view.deleted);
    // For a deleted series the builder fills in little more than the title and the flag, so the
    // cards, now hidden, are not given its empty parts.
    if (m_view.deleted) {
        return;
    }
    m_progress->apply(m_view.progress);
    m_standings->apply(m_view.standings);
    m_calendar->apply(m_view.calendar);
    m_entrants->apply(m_view.entrants);
    m_details->apply(m_view.details);
    m_complete->setText(m_view.completeLabel);
    setButtonIcon(m_complete, m_view.completeIcon);
    m_complete->setEnabled(m_view.completeEnabled);
    setShown(m_completeHint, m_view.completeHint);
}

bool SeriesDashboardPage::cardsSideBySide() const
{
    // The cast holds because the constructor assigns m_lower once, from a LowerCards.
    return static_cast<const LowerCards*>(m_lower)->isSideBySide();
}

} // namespace bv::series
