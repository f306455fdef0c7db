#pragma once

// The visible month of the calendar as a table: one row per week, column 0 the week's ISO number,
// columns 1 to 7 Monday to Sunday. A day's cell (DayCellRole) tells its day, whether it is in the
// month, today or selected, and the description its tooltip and screen reader give; each row keeps
// the lanes of its multi-day tournaments (segments()). Days outside years 1 to 9999 cannot be
// chosen. Keys: "calendar-day-" and the day as yyyy-MM-dd.

#include "screens/calendar/calendar_model.h"

#include <QAbstractTableModel>
#include <QList>

#include <optional>

namespace bv::screens {

struct CalendarDayCell
{
    QDate day;
    bool inMonth = false;
    bool today = false;
    bool selected = false;
    bool weekend = false;
    // Within years 1 to 9999.
    bool choosable = false;
    QString description;

    QString key() const;
    bool operator==(const CalendarDayCell&) const = default;
};

class CalendarMonthModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role
    {
        DayCellRole = Qt::UserRole + 1,
        KeyRole,
        // Column 0: the ISO week number of the row.
        WeekNumberRole,
    };

    static constexpr int WeekColumn = 0;
    static constexpr int FirstDayColumn = 1;

    using QAbstractTableModel::QAbstractTableModel;

    // The same weeks are updated in place (only cells that changed); another month resets the model.
    // The grid events must outlive the next call.
    void setMonth(const MonthGrid& grid,
                  const QList<const CalendarEntry*>& gridEvents,
                  const std::optional<QDate>& selectedDay,
                  const QDate& today);
    const MonthGrid& grid() const { return m_grid; }
    const QList<WeekLaneSegment>& segments(int row) const { return m_segments[row]; }
    const CalendarDayCell& cell(int row, int dayColumn) const { return m_cells[row][dayColumn]; }
    // The cell of the day, or an invalid index when the month does not show it.
    QModelIndex indexOfDay(const QDate& day) const;
    QModelIndex indexOfKey(const QString& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    MonthGrid m_grid;
    QList<QList<WeekLaneSegment>> m_segments;
    QList<std::array<CalendarDayCell, 7>> m_cells;
};

// The cell at the index, or none (the week column, an index of another model).
std::optional<CalendarDayCell> calendarDayCellAt(const QModelIndex& index);

} // namespace bv::screens
