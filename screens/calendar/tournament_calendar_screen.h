#pragma once

// The "Tournament calendar" section: every tournament of the workspace on a month grid, with the
// agenda of the visible month or of the chosen day, the tournaments whose dates are not set yet,
// the status filters, the next planned event and "New tournament" on the chosen day. It reads the
// tournaments only; opening one and planning one go to the callbacks it is given. The view state
// starts afresh (this month, no day, no filter) whenever the section is opened again.
//
// Wide (at least 1000 × 520, text scaled by at most 1.3): the header with its actions, the filters,
// and the month card beside the agenda panel, filling the height. Narrow: one scrolling page
// ("tournament-calendar"), compact below 600 wide.
//
// Object names: "tournament-calendar" (the narrow page), "calendar-title", "calendar-subtitle",
// "calendar-next-event", "calendar-new-tournament", "calendar-filter-all" and "calendar-filter-"
// with draft, planned, inProgress or completed, "calendar-month-card", "calendar-month-button",
// "calendar-previous-month", "calendar-today", "calendar-next-month", "calendar-month-grid" (its
// days keyed "calendar-day-yyyy-MM-dd" in the model), "calendar-agenda-title",
// "calendar-show-whole-month", "tournament-calendar-agenda" (the agenda list in both layouts, its
// lines keyed "calendar-event-<id>" in the model).

#include "screens/calendar/calendar_model.h"
#include "screens/calendar/go_to_date.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace bv::store {
class WorkspaceController;
}

namespace bv::screens {

class CalendarAgendaView;
class CalendarMonthView;
class CalendarWeekdayHeader;
class ChoiceChip;

class TournamentCalendarScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        // Opens the tournament with that id.
        std::function<void(const QString& id)> open;
        // Plans a new tournament starting on the day.
        std::function<void(const QDate& day)> newTournament;
        // The "Go to date" picker; the desktop's dialog when none.
        DatePicker pickDate;
    };

    TournamentCalendarScreen(store::WorkspaceController& controller, Options options, QWidget* parent = nullptr);

    const CalendarViewState& viewState() const { return m_state; }
    bool isWide() const { return m_wide; }
    bool isCompact() const { return m_compact; }
    CalendarMonthView* monthView() const { return m_month; }
    CalendarAgendaView* agendaView() const { return m_agenda; }
    // The local date and time the screen reads today from (the controller's clock).
    QDateTime now() const;

    // "Go to date": opens the picker on the selected day, else the visible month's first day; a
    // chosen day is shown and selected while the screen is still shown.
    void goToCalendarDate();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildFilters();
    void buildMonthCard();
    void buildAgenda();
    void arrangeMonthHeader(bool oneRow);
    void readTournaments();
    // Shows the view state: lists, grid, agenda, texts and enabled states.
    void refresh();
    void change(const std::function<void(CalendarViewState&)>& step);
    void arrange();
    void fitFilters();
    void restyle();

    store::WorkspaceController& m_controller;
    Options m_options;
    CalendarViewState m_state;
    QList<CalendarEntry> m_entries;
    const CalendarEntry* m_nextUp = nullptr;
    bool m_wide = false;
    bool m_compact = false;
    bool m_arranged = false;
    // The month's name and its navigation on one row, or the navigation under the name.
    std::optional<bool> m_oneRowMonthHeader;

    QVBoxLayout* m_root = nullptr;
    QScrollArea* m_page = nullptr;
    QWidget* m_pageContent = nullptr;
    QVBoxLayout* m_pageColumn = nullptr;
    QWidget* m_widePage = nullptr;
    QVBoxLayout* m_wideColumn = nullptr;

    QWidget* m_header = nullptr;
    QBoxLayout* m_headerLayout = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QWidget* m_actions = nullptr;
    QPushButton* m_nextEvent = nullptr;
    QPushButton* m_newTournament = nullptr;

    QScrollArea* m_filterScroll = nullptr;
    QWidget* m_filters = nullptr;
    ChoiceChip* m_allStatuses = nullptr;
    QList<ChoiceChip*> m_statusChips;

    QWidget* m_monthCard = nullptr;
    QWidget* m_monthHeader = nullptr;
    QBoxLayout* m_monthHeaderLayout = nullptr;
    QWidget* m_navigation = nullptr;
    QPushButton* m_monthButton = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_today = nullptr;
    QPushButton* m_next = nullptr;
    CalendarWeekdayHeader* m_weekdays = nullptr;
    CalendarMonthView* m_month = nullptr;

    QWidget* m_agendaPanel = nullptr;
    QVBoxLayout* m_agendaPanelColumn = nullptr;
    QWidget* m_agendaHeading = nullptr;
    QLabel* m_agendaTitle = nullptr;
    QPushButton* m_wholeMonth = nullptr;
    QWidget* m_agendaDivider = nullptr;
    CalendarAgendaView* m_agenda = nullptr;
};

} // namespace bv::screens
