/*
 * Shows the workspace's tournaments as a month grid and an agenda, both derived from one view
 * state: the visible month, the chosen day and the status filter. Controls that alter this state
 * go through change(), which then calls refresh() to set lists, titles and buttons anew. The
 * tournaments are read separately, when the controller reports a change. The widgets are built
 * once; arrange() moves them between a page that scrolls as a whole and a wide page with a side
 * panel, as size and text scale demand. It needs all parts, so the constructor builds them before
 * the first arrangement.
 */
#include "screens/calendar/tournament_calendar_screen.h"

#include "screens/calendar/calendar_agenda_model.h"
#include "screens/calendar/calendar_agenda_view.h"
#include "screens/calendar/calendar_layout.h"
#include "screens/calendar/calendar_month_model.h"
#include "screens/calendar/calendar_month_view.h"
#include "screens/calendar/calendar_texts.h"
#include "screens/calendar/theme_divider.h"
#include "screens/common/choice_chip.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/plain_text.h"
#include "shell/kit/surfaces.h"
#include "shell/refresh_when_shown.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "shell/workspace_layout.h"
#include "store/workspace_controller.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

namespace bv::screens {
namespace {

// This order ties chips to statuses: m_statusChips is filled from the array and later read by the
// same index in refresh() and restyle().
constexpr core::TournamentStatus Statuses[] = {
    core::TournamentStatus::draft,
    core::TournamentStatus::planned,
    core::TournamentStatus::inProgress,
    core::TournamentStatus::completed,
};

// Gives the ending of the chips' object names, such as "calendar-filter-inProgress". What the user
// reads comes from tournamentStatusLabel(), so a changed label leaves the object names alone.
QString statusName(core::TournamentStatus status)
{
    switch (status) {
    case core::TournamentStatus::draft:
        return QStringLiteral("draft");
    case core::TournamentStatus::planned:
        return QStringLiteral("planned");
    case core::TournamentStatus::inProgress:
        return QStringLiteral("inProgress");
    case core::TournamentStatus::completed:
        return QStringLiteral("completed");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a status is added without a name.
    return {};
}

// The button has no text, so the tooltip also serves as its accessible name. The icon is set in
// restyle(), because its colour comes from the theme.
QPushButton* iconButton(const QString& key, const QString& tooltip, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(key);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    theme::setButtonKind(button, theme::ButtonKind::icon);
    return button;
}

// Takes every item out of the layout; the widgets stay, to be placed again.
void emptyLayout(QLayout* layout)
{
    // takeAt() hands the item over, so it has to be deleted here. Deleting a widget's item leaves
    // the widget alone, and deleting a nested layout likewise spares the widgets in it.
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(0);
        delete item;
    }
}

} // namespace

// now() reads m_controller while m_state is being initialised, so m_controller has to stay
// declared before m_state in the class.
TournamentCalendarScreen::TournamentCalendarScreen(store::WorkspaceController& controller,
                                                   Options options,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_options(std::move(options))
    , m_state(CalendarViewState::startingOn(now().date()))
{
    setObjectName(QStringLiteral("calendar-screen"));
    // Set in any case from here on, so goToCalendarDate() can call it without a test. The open and
    // newTournament callbacks may stay empty and are tested before use.
    if (!m_options.pickDate) {
        m_options.pickDate = showGoToDatePicker;
    }
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);

    // Two containers share the root layout, this scrolling page and m_widePage below; arrange()
    // shows one and hides the other.
    m_page = new QScrollArea(this);
    m_page->setFrameShape(QFrame::NoFrame);
    m_page->setWidgetResizable(true);
    m_page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pageContent = new QWidget;
    m_pageContent->setAutoFillBackground(false);
    m_pageColumn = new QVBoxLayout(m_pageContent);
    m_page->setWidget(m_pageContent);
    m_page->viewport()->setAutoFillBackground(false);
    m_root->addWidget(m_page);

    m_widePage = new QWidget(this);
    m_wideColumn = new QVBoxLayout(m_widePage);
    m_root->addWidget(m_widePage);

    buildHeader();
    buildFilters();
    buildMonthCard();
    buildAgenda();
    // Fonts, colours and icons from the theme; the layout's breakpoints read the text size.
    theme::followTheme(this, [this] {
        restyle();
        // Holds a rearrangement back until the constructor has made the first one itself.
        if (m_arranged) {
            arrange();
        }
    });

    // Built but not on show, the screen catches up with the workspace when it is shown again.
    auto* gate = new shell::RefreshWhenShown(this, [this] {
        // Reading comes first, because refresh() works from m_entries and does not ask the
        // controller for tournaments.
        readTournaments();
        refresh();
    });
    connect(&m_controller, &store::WorkspaceController::changed, gate, &shell::RefreshWhenShown::request);
    // Leaving the section drops the view state: it is opened again on this month.
    connect(&m_controller, &store::WorkspaceController::sectionChanged, this, [this](int index) {
        if (index != shell::section::Calendar) {
            m_state = CalendarViewState::startingOn(now().date());
        }
    });
    connect(&theme::DisplaySettings::instance(), &theme::DisplaySettings::changed, this, [this] {
        // The breakpoints depend on the text scale, so a changed setting can switch the layout
        // without any resize.
        restyle();
        arrange();
    });
    readTournaments();
    // Comes before refresh(), whose label for the next event depends on m_wide and m_compact. The
    // first arrangement does not refresh by itself, so the call below is needed.
    arrange();
    refresh();
}

// The controller's clock, not the system's, decides which day is today. The result is in local
// time, so its date changes at local midnight.
QDateTime TournamentCalendarScreen::now() const
{
    return QDateTime::fromMSecsSinceEpoch(m_controller.clock().now().milliseconds());
}

void TournamentCalendarScreen::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("calendar-header"));
    // Only a starting direction: arrange() sets direction and spacing for the layout in use.
    m_headerLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_header);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QWidget(m_header);
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(2);
    m_title = new QLabel(QStringLiteral("Tournament calendar"), titles);
    m_title->setObjectName(QStringLiteral("calendar-title"));
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle = new QLabel(QStringLiteral("Your events, from the first plans to the final result."), titles);
    m_subtitle->setObjectName(QStringLiteral("calendar-subtitle"));
    m_subtitle->setWordWrap(true);
    titleColumn->addWidget(m_title);
    titleColumn->addWidget(m_subtitle);
    m_headerLayout->addWidget(titles, 1);

    m_actions = new QWidget(m_header);
    auto* actions = new kit::FlowLayout(m_actions, 8, 8);
    m_nextEvent = new QPushButton(m_actions);
    m_nextEvent->setObjectName(QStringLiteral("calendar-next-event"));
    theme::setButtonKind(m_nextEvent, theme::ButtonKind::outline);
    connect(m_nextEvent, &QPushButton::clicked, this, [this] {
        // refresh() sets m_nextUp, to null when nothing is coming up. An event without a span has
        // no day to go to.
        if (m_nextUp == nullptr || !m_nextUp->span) {
            return;
        }
        // Copied out before change() runs, because its refresh() sets m_nextUp anew.
        const QDate start = m_nextUp->span->start;
        change([start](CalendarViewState& state) {
            // Cleared first, so that a status filter cannot hide the event whose day is about to
            // be shown.
            state.statusFilter.reset();
            showCalendarDate(state, start, true);
        });
    });
    m_newTournament = new QPushButton(QStringLiteral("New tournament"), m_actions);
    m_newTournament->setObjectName(QStringLiteral("calendar-new-tournament"));
    theme::setButtonKind(m_newTournament, theme::ButtonKind::primary);
    connect(m_newTournament, &QPushButton::clicked, this, [this] {
        // The suggested date is worked out at the click, from the state and the day of that
        // moment. Without a callback the button does nothing.
        if (m_options.newTournament) {
            m_options.newTournament(newTournamentDate(m_state, now().date()));
        }
    });
    actions->addWidget(m_nextEvent);
    actions->addWidget(m_newTournament);
    m_headerLayout->addWidget(m_actions);
}

// The chips do not decide what is filtered: a click changes statusFilter in the state, and
// refresh() then sets all chips from it.
void TournamentCalendarScreen::buildFilters()
{
    m_filterScroll = new QScrollArea(this);
    m_filterScroll->setObjectName(QStringLiteral("calendar-filters"));
    m_filterScroll->setFrameShape(QFrame::NoFrame);
    m_filterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_filterScroll->viewport()->setAutoFillBackground(false);
    m_filters = new QWidget;
    m_filters->setAutoFillBackground(false);
    auto* flow = new kit::FlowLayout(m_filters, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    m_allStatuses = new ChoiceChip(QStringLiteral("All statuses"), {}, {}, m_filters);
    m_allStatuses->setObjectName(QStringLiteral("calendar-filter-all"));
    // A click on this chip while it is already on would toggle it off; the refresh() that follows
    // checks it again, as no filter is set.
    connect(m_allStatuses, &QAbstractButton::clicked, this, [this] {
        change([](CalendarViewState& state) { state.statusFilter.reset(); });
    });
    flow->addWidget(m_allStatuses);
    for (const core::TournamentStatus status : Statuses) {
        auto* chip = new ChoiceChip(core::tournamentStatusLabel(status), {}, {}, m_filters);
        chip->setObjectName(QStringLiteral("calendar-filter-") + statusName(status));
        // clicked is sent for a user's click and not for setChecked(), so the chips set by
        // refresh() do not lead back here. on is the chip's state after the click.
        connect(chip, &QAbstractButton::clicked, this, [this, status](bool on) {
            change([status, on](CalendarViewState& state) { setStatusChip(state, status, on); });
        });
        flow->addWidget(chip);
        m_statusChips.append(chip);
    }
    m_filterScroll->setWidget(m_filters);
    // The area's height depends on its width, so eventFilter() has to learn of its resizes and
    // call fitFilters().
    m_filterScroll->installEventFilter(this);
}

void TournamentCalendarScreen::buildMonthCard()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_monthHeader = new QWidget(content);
    m_monthHeaderLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_monthHeader);
    m_monthHeaderLayout->setContentsMargins(0, 0, 0, 0);
    // Tight: on a phone-wide card the month title needs every pixel beside the navigation.
    m_monthHeaderLayout->setSpacing(4);
    m_monthButton = new QPushButton(m_monthHeader);
    m_monthButton->setObjectName(QStringLiteral("calendar-month-button"));
    m_monthButton->setToolTip(QStringLiteral("Go to date"));
    theme::setButtonKind(m_monthButton, theme::ButtonKind::ghost);
    m_monthButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // An explicit minimum replaces the one from the button's size hint, so a long month name
    // cannot force the card wider than the window.
    m_monthButton->setMinimumWidth(40);
    connect(m_monthButton, &QPushButton::clicked, this, &TournamentCalendarScreen::goToCalendarDate);
    m_navigation = new QWidget(m_monthHeader);
    auto* navigation = new QHBoxLayout(m_navigation);
    navigation->setContentsMargins(0, 0, 0, 0);
    navigation->setSpacing(4);
    m_previous = iconButton(QStringLiteral("calendar-previous-month"), QStringLiteral("Previous month"), m_navigation);
    connect(m_previous, &QPushButton::clicked, this, [this] {
        change([](CalendarViewState& s) { showPreviousMonth(s); });
    });
    m_today = new QPushButton(QStringLiteral("Today"), m_navigation);
    m_today->setObjectName(QStringLiteral("calendar-today"));
    theme::setButtonKind(m_today, theme::ButtonKind::outline);
    connect(m_today, &QPushButton::clicked, this, [this] {
        // Read at the click, not when the button is built, as the screen may stay open past
        // midnight.
        const QDate today = now().date();
        change([today](CalendarViewState& s) { showCalendarDate(s, today, true); });
    });
    m_next = iconButton(QStringLiteral("calendar-next-month"), QStringLiteral("Next month"), m_navigation);
    connect(m_next, &QPushButton::clicked, this, [this] { change([](CalendarViewState& s) { showNextMonth(s); }); });
    navigation->addWidget(m_previous);
    navigation->addWidget(m_today);
    navigation->addWidget(m_next);
    column->addWidget(m_monthHeader);

    m_month = new CalendarMonthView(content);
    m_month->setObjectName(QStringLiteral("calendar-month-grid"));
    m_month->setAccessibleName(QStringLiteral("Month"));
    // Takes the month view by reference, so the view has to be made first, although the header
    // stands above it in the column.
    m_weekdays = new CalendarWeekdayHeader(*m_month, content);
    column->addWidget(m_weekdays);
    column->addWidget(m_month, 1);
    connect(m_month, &CalendarMonthView::dayChosen, this, [this](const QDate& day) {
        change([day](CalendarViewState& s) { showCalendarDate(s, day, true); });
    });
    auto* card = new kit::PaddedCard(content, QMargins(12, 12, 12, 12), this);
    card->setObjectName(QStringLiteral("calendar-month-card"));
    m_monthCard = card;
    // Lets eventFilter() pass the card's width on to the month view at each resize.
    m_monthCard->installEventFilter(this);
}

// Makes the parts without placing them. arrange() puts heading, divider and list into the side
// panel when wide, and otherwise heading and list straight into the scrolling page, with panel and
// divider hidden.
void TournamentCalendarScreen::buildAgenda()
{
    m_agendaHeading = new QWidget(this);
    auto* heading = new QHBoxLayout(m_agendaHeading);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(8);
    m_agendaTitle = new QLabel(m_agendaHeading);
    m_agendaTitle->setTextFormat(Qt::PlainText);
    m_agendaTitle->setObjectName(QStringLiteral("calendar-agenda-title"));
    m_agendaTitle->setWordWrap(true);
    m_wholeMonth = new QPushButton(QStringLiteral("Show whole month"), m_agendaHeading);
    m_wholeMonth->setObjectName(QStringLiteral("calendar-show-whole-month"));
    theme::setButtonKind(m_wholeMonth, theme::ButtonKind::ghost);
    connect(m_wholeMonth, &QPushButton::clicked, this, [this] {
        // Clearing the day is enough: refresh() then hides this button, retitles the agenda and
        // fills it anew.
        change([](CalendarViewState& s) { s.selectedDay.reset(); });
    });
    heading->addWidget(m_agendaTitle, 1);
    heading->addWidget(m_wholeMonth, 0, Qt::AlignVCenter);

    m_agendaDivider = new ThemeDivider(this);
    m_agenda = new CalendarAgendaView(this);
    m_agenda->setObjectName(QStringLiteral("tournament-calendar-agenda"));
    m_agenda->setAccessibleName(QStringLiteral("Agenda"));
    // The screen passes on only the id and leaves the opening to its creator; without a callback
    // nothing happens.
    connect(m_agenda, &CalendarAgendaView::tournamentOpened, this, [this](const QString& id) {
        if (m_options.open) {
            m_options.open(id);
        }
    });

    auto* panel = new QWidget;
    m_agendaPanelColumn = new QVBoxLayout(panel);
    m_agendaPanelColumn->setContentsMargins(0, 0, 0, 0);
    m_agendaPanelColumn->setSpacing(10);
    auto* card = new kit::PaddedCard(panel, QMargins(14, 14, 14, 6), this);
    card->setObjectName(QStringLiteral("calendar-agenda-panel"));
    m_agendaPanel = card;
}

// Has to be followed by refresh(), as both callers do: until then m_nextUp and all that is on show
// still come from the former entries.
void TournamentCalendarScreen::readTournaments()
{
    m_entries = calendarEntries(m_controller.tournaments());
}

// The way for the screen's controls to alter the view state. step edits m_state in place and has
// returned before refresh() reads it, so several edits in one step lead to a single refresh.
void TournamentCalendarScreen::change(const std::function<void(CalendarViewState&)>& step)
{
    step(m_state);
    refresh();
}

// Derives what is on show from m_entries, m_state and the clock, without regard to what was shown
// before, so a repeated call gives the same picture. It does not read the tournaments again.
void TournamentCalendarScreen::refresh()
{
    // Read once, so that grid, agenda and next event agree on the day even when midnight passes
    // during the call.
    const QDateTime current = now();
    const QDate today = current.date();
    const CalendarLists lists = calendarLists(m_entries, m_state, today);
    m_nextUp = lists.nextUp;

    // The model gets its month first, since the layout and the selected day that follow refer to
    // the days it now holds.
    m_month->monthModel()->setMonth(monthGrid(m_state.visibleMonth), lists.gridEvents, m_state.selectedDay, today);
    m_month->relayout();
    m_month->setSelectedDay(m_state.selectedDay);
    // Only a chosen day moves the view's current day; without one, the current day is left as it
    // is.
    if (m_state.selectedDay) {
        m_month->setCurrentDay(*m_state.selectedDay);
    }
    m_agenda->agendaModel()->setRows(calendarAgendaRows(lists, m_state, current));

    m_monthButton->setText(calendarMonthTitle(m_state.visibleMonth));
    // The visible text is the month alone, so the accessible name puts in front of it what the
    // button does.
    m_monthButton->setAccessibleName(QStringLiteral("Go to date, ") + calendarMonthTitle(m_state.visibleMonth));
    m_previous->setEnabled(hasPreviousMonth(m_state));
    m_next->setEnabled(hasNextMonth(m_state));
    m_agendaTitle->setText(calendarAgendaTitle(m_state));
    m_wholeMonth->setVisible(m_state.selectedDay.has_value());

    m_nextEvent->setVisible(m_nextUp != nullptr);
    if (m_nextUp != nullptr) {
        // The flag is true in the compact layout only, so the label can change with the layout;
        // arrange() therefore refreshes after a switch.
        m_nextEvent->setText(calendarNextUpLabel(*m_nextUp, !m_wide && m_compact));
        // A name is free text, and Qt shows a tooltip that looks like HTML as rich text, so the
        // name goes through plainToolTip() first.
        m_nextEvent->setToolTip(kit::plainToolTip(m_nextUp->name));
    }
    {
        // Setting a chip from the state is no choice by the user, so its toggled signal is held
        // back for as long as the blocker lives.
        const QSignalBlocker blocker(m_allStatuses);
        m_allStatuses->setChecked(!m_state.statusFilter);
    }
    for (int i = 0; i < m_statusChips.size(); ++i) {
        const QSignalBlocker blocker(m_statusChips[i]);
        // Without a filter this is false for each status, since an empty optional equals no value,
        // and "All statuses" is the one chip left checked.
        m_statusChips[i]->setChecked(m_state.statusFilter == Statuses[i]);
    }
}

// Opens the picker on the chosen day, or on the visible month when no day is chosen, within the
// calendar's first and last day. The answer arrives later through a future, so the screen may have
// changed or gone by then.
void TournamentCalendarScreen::goToCalendarDate()
{
    const QDate current = m_state.selectedDay.value_or(m_state.visibleMonth);
    DatePickerRequest request{firstCalendarDay(), current, lastCalendarDay(), now().date()};
    QPointer<TournamentCalendarScreen> self(this);
    m_options.pickDate(this, request).then(this, [self](const std::optional<QDate>& chosen) {
        // An empty answer means that no date was chosen. The answer is also dropped when the
        // screen is gone or hidden: leaving the section sets the state back to this month, and a
        // late answer would overwrite that.
        if (!self || !chosen || !self->isVisible()) {
            return;
        }
        self->change([day = *chosen](CalendarViewState& s) { showCalendarDate(s, day, true); });
    });
}

// Sets the height of the chips' scroll area by hand: one row when compact, else as many rows as
// the chips need at the present width. It runs from arrange() and at each resize of the area.
void TournamentCalendarScreen::fitFilters()
{
    // buildFilters() gave m_filters a FlowLayout, which this cast relies on.
    auto* flow = static_cast<kit::FlowLayout*>(m_filters->layout());
    if (m_compact) {
        // One row that scrolls sideways.
        int width = 0;
        int height = 0;
        for (int i = 0; i < flow->count(); ++i) {
            // Adds up the chips and the gaps between them, with no gap before the first. Chips 80,
            // 100 and 90 wide with gaps of 8 give 80 + 108 + 98 = 286.
            const QSize hint = flow->itemAt(i)->sizeHint();
            width += hint.width() + (i > 0 ? flow->horizontalSpacing() : 0);
            height = std::max(height, hint.height());
        }
        // A resizable widget would be fitted to the viewport and its chips would wrap; with a
        // fixed size it keeps one row and scrolls instead.
        m_filterScroll->setWidgetResizable(false);
        m_filters->setFixedSize(width, height);
        // A horizontal scroll bar takes its height from the viewport, so the area grows by that
        // much, but only when the row is wider than the viewport.
        const bool scrolls = width > m_filterScroll->viewport()->width();
        m_filterScroll->setFixedHeight(height
                                       + (scrolls ? m_filterScroll->horizontalScrollBar()->sizeHint().height() : 0));
        return;
    }
    // Undoes the setFixedSize() of the compact branch; otherwise the chips would stay in one row
    // of the old width after the window has grown.
    m_filters->setMinimumSize(0, 0);
    m_filters->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_filterScroll->setWidgetResizable(true);
    // The viewport follows the scroll area only after this resize: its own width counts.
    const int width = std::max(1, m_filterScroll->width() - 2 * m_filterScroll->frameWidth());
    // A new height brings another resize event and so another call, which finds the same width and
    // sets the same height, so it ends there.
    m_filterScroll->setFixedHeight(flow->heightForWidth(width));
}

// Only looks on: both cases go on to the base class, so the watched widgets still handle their
// resize themselves.
bool TournamentCalendarScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_filterScroll && event->type() == QEvent::Resize) {
        fitFilters();
    }
    if (watched == m_monthCard && event->type() == QEvent::Resize) {
        // The width passed on is the whole card's, padding included, which is more than the view
        // itself has.
        m_month->setRuleWidth(m_monthCard->width());
    }
    return QWidget::eventFilter(watched, event);
}

// Runs for each step of a resize, which is why arrange() has a short way out while the layout
// stays the same.
void TournamentCalendarScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Sets the fonts, text colours and icons that come from the theme. An icon is made in a given
// colour, so it has to be made again after a theme change and cannot just be repainted.
void TournamentCalendarScreen::restyle()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    m_title->setFont(t.font(theme::TextRole::headlineMedium));
    kit::setTextColor(m_title, t.colors.foreground);
    m_subtitle->setFont(t.font(theme::TextRole::bodyMedium));
    kit::setTextColor(m_subtitle, t.colors.mutedForeground);
    m_agendaTitle->setFont(t.font(theme::TextRole::titleMedium));
    kit::setTextColor(m_agendaTitle, t.colors.foreground);
    // In the weight of button labels, which the style sheet gives every push button.
    QFont month = t.font(theme::TextRole::titleMedium);
    month.setWeight(static_cast<QFont::Weight>(t.textStyle(theme::TextRole::button).weight));
    m_monthButton->setFont(month);
    m_monthButton->setIcon(kit::kitIcon(QStringLiteral("calendar_month"), t.colors.primary, 18));
    m_previous->setIcon(kit::kitIcon(QStringLiteral("chevron_left"), t.colors.foreground, 20));
    m_next->setIcon(kit::kitIcon(QStringLiteral("chevron_right"), t.colors.foreground, 20));
    m_nextEvent->setIcon(kit::kitIcon(QStringLiteral("event"), t.colors.foreground, 16));
    m_newTournament->setIcon(kit::kitIcon(QStringLiteral("add"), t.colors.primaryForeground, 16));
    for (int i = 0; i < m_statusChips.size(); ++i) {
        m_statusChips[i]->setDotColor(tournamentStatusColor(t, Statuses[i]));
    }
}

void TournamentCalendarScreen::arrangeMonthHeader(bool oneRow)
{
    // Lets arrange() call this at each resize without moving anything. The first call has to get
    // past the test, because buildMonthCard() leaves this layout empty.
    if (m_oneRowMonthHeader == oneRow) {
        return;
    }
    m_oneRowMonthHeader = oneRow;
    m_monthHeaderLayout->setDirection(oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    emptyLayout(m_monthHeaderLayout);
    // In one row the title takes the free width and pushes the navigation to the right edge;
    // stacked, both begin at the left.
    m_monthHeaderLayout->addWidget(m_monthButton, oneRow ? 1 : 0, Qt::AlignLeft);
    m_monthHeaderLayout->addWidget(m_navigation, 0, oneRow ? Qt::AlignRight : Qt::AlignLeft);
}

// Chooses between three layouts (wide, compact and the one between) by size and text scale. While
// the choice stays the same, only measures that follow the size are set; when it changes, the
// parts are taken out of their layouts and placed anew.
void TournamentCalendarScreen::arrange()
{
    const qreal scale = theme::textScale();
    const bool wide = calendarWideLayout(width(), height(), scale);
    // Wide takes precedence, so the two flags are never true together, and the layout between them
    // is the one where both are false.
    const bool compact = !wide && calendarCompactLayout(width());
    const qreal maxWidth = wide ? 1600 : kit::DefaultMaxContentWidth;
    const int side = qRound(kit::contentSidePadding(width(), maxWidth));
    const bool oneRowMonthHeader = calendarMonthHeaderOneRow(scale);
    if (m_arranged && wide == m_wide && compact == m_compact) {
        m_pageColumn->setContentsMargins(side, 20, side, 0);
        m_wideColumn->setContentsMargins(side, 20, side, 16);
        if (wide) {
            // The panel's width is worked out from the screen's width and both side margins, so it
            // has to follow each resize even when no part moves.
            m_agendaPanel->setFixedWidth(qRound(calendarAgendaPanelWidth(width(), 2 * side)));
        }
        arrangeMonthHeader(oneRowMonthHeader);
        fitFilters();
        return;
    }
    // Kept because m_arranged is set on the next line: the first arrangement comes before any
    // refresh(), and the constructor refreshes after it.
    const bool firstTime = !m_arranged;
    m_arranged = true;
    m_wide = wide;
    m_compact = compact;

    // The parts may have been in either page or in the panel, so all three columns are emptied.
    // Otherwise the spacings, the stretch and the nested row would pile up with each switch.
    emptyLayout(m_pageColumn);
    emptyLayout(m_wideColumn);
    emptyLayout(m_agendaPanelColumn);
    arrangeMonthHeader(oneRowMonthHeader);

    // The header: the actions beside the title when wide, below it otherwise; no subtitle when wide
    // or compact.
    m_headerLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_headerLayout->setSpacing(wide ? 16 : 12);
    m_subtitle->setVisible(!wide && !compact);
    // The filters: one row that scrolls sideways when compact, else wrapped.
    m_filterScroll->setHorizontalScrollBarPolicy(compact ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    fitFilters();
    // Wide, the month's rows share the height of the card and the agenda scrolls within its panel.
    // Otherwise the agenda is as tall as its contents and has no scroll bar, so that the page
    // scrolls as one.
    m_month->setRowsFillHeight(wide);
    m_agenda->setFitsContents(!wide);
    m_agenda->setVerticalScrollBarPolicy(wide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);

    if (wide) {
        m_page->hide();
        // The name belongs to the scrolling page only while it is in use, so a lookup by
        // "tournament-calendar" does not find the hidden one.
        m_page->setObjectName(QString());
        m_widePage->show();
        m_wideColumn->setContentsMargins(side, 20, side, 16);
        m_wideColumn->setSpacing(14);
        m_wideColumn->addWidget(m_header);
        m_wideColumn->addWidget(m_filterScroll);
        // Made anew at each switch to wide, as emptyLayout() deletes the former row together with
        // the column's other items.
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        row->addWidget(m_monthCard, 1);
        m_agendaPanelColumn->addWidget(m_agendaHeading);
        m_agendaPanelColumn->addWidget(m_agendaDivider);
        m_agendaPanelColumn->addWidget(m_agenda, 1);
        m_agendaPanel->setFixedWidth(qRound(calendarAgendaPanelWidth(width(), 2 * side)));
        row->addWidget(m_agendaPanel);
        m_wideColumn->addLayout(row, 1);
    } else {
        m_widePage->hide();
        m_page->setObjectName(QStringLiteral("tournament-calendar"));
        m_page->show();
        m_pageColumn->setContentsMargins(side, 20, side, 0);
        m_pageColumn->setSpacing(14);
        m_pageColumn->addWidget(m_header);
        m_pageColumn->addWidget(m_filterScroll);
        m_pageColumn->addWidget(m_monthCard);
        m_pageColumn->addSpacing(6);
        m_pageColumn->addWidget(m_agendaHeading);
        m_pageColumn->addWidget(m_agenda);
        m_pageColumn->addSpacing(32);
        m_pageColumn->addStretch(1);
        // Neither has a place on the scrolling page. Until a wide arrangement takes them in, both
        // are children of the screen outside any layout and would be drawn over the page.
        m_agendaDivider->hide();
        m_agendaPanel->hide();
    }
    m_headerLayout->setAlignment(m_actions, wide ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft);
    // Moved to another parent, the parts are shown again at once rather than on the next turn of
    // the event loop.
    QList<QWidget*> parts{m_header, m_filterScroll, m_monthCard, m_agendaHeading, m_agenda};
    // The other layout hides these two explicitly, and such a widget stays hidden until show() is
    // called on it.
    if (wide) {
        parts.append({m_agendaPanel, m_agendaDivider});
    }
    for (QWidget* part : parts) {
        part->show();
    }
    if (!firstTime) {
        // The label of the next event depends on the layout, so it has to be chosen again after a
        // switch.
        refresh();
    }
    // setTabOrder() links two widgets at a time, so each call begins with the widget that ended
    // the one before. The chain runs from the header's actions over the chips and the month card
    // to the agenda.
    setTabOrder(m_nextEvent, m_newTournament);
    setTabOrder(m_newTournament, m_allStatuses);
    // Moves along the chips, so that after the loop it is the last one, from which Tab goes on to
    // the month button.
    QWidget* previous = m_allStatuses;
    for (ChoiceChip* chip : std::as_const(m_statusChips)) {
        setTabOrder(previous, chip);
        previous = chip;
    }
    setTabOrder(previous, m_monthButton);
    setTabOrder(m_monthButton, m_previous);
    setTabOrder(m_previous, m_today);
    setTabOrder(m_today, m_next);
    setTabOrder(m_next, m_month);
    setTabOrder(m_month, m_wholeMonth);
    setTabOrder(m_wholeMonth, m_agenda);
}

} // namespace bv::screens
