/*
 * Builds the visible month once per call and serves it as a Qt table. setMonth works out each
 * week's lanes first, then derives the seven day cells from them, all in local lists. It either
 * resets the model or swaps in just the cells that differ, so views keep their state while the
 * weeks stay the same. data, flags and the index lookups do no calendar layout of their own; they
 * read the grid and cells that the last setMonth stored.
 */
#include "screens/calendar/calendar_month_model.h"

#include "screens/calendar/calendar_texts.h"

namespace bv::screens {

QString CalendarDayCell::key() const
{
    // 5 March 2024 gives "calendar-day-2024-03-05". indexOfKey takes the same prefix and date
    // format apart again, so the two must change together.
    return QStringLiteral("calendar-day-") + englishDate(day, QStringLiteral("yyyy-MM-dd"));
}

void CalendarMonthModel::setMonth(const MonthGrid& grid,
                                  const QList<const CalendarEntry*>& gridEvents,
                                  const std::optional<QDate>& selectedDay,
                                  const QDate& today)
{
    QList<QList<WeekLaneSegment>> segments;
    QList<std::array<CalendarDayCell, 7>> cells;
    segments.reserve(grid.rows);
    cells.reserve(grid.rows);
    for (int row = 0; row < grid.rows; ++row) {
        const QDate monday = grid.rowMonday(row);
        // Laid out before the days, because the loop below finds a day's tournaments by asking
        // this row's segments which columns they cover.
        segments.append(layoutWeekLanes(gridEvents, monday));
        std::array<CalendarDayCell, 7> week;
        for (int column = 0; column < 7; ++column) {
            CalendarDayCell& cell = week[column];
            cell.day = monday.addDays(column);
            cell.inMonth = grid.inMonth(cell.day);
            cell.today = cell.day == today;
            cell.selected = selectedDay && *selectedDay == cell.day;
            // Rows start on Monday, so columns 5 and 6 are Saturday and Sunday.
            cell.weekend = column >= 5;
            cell.choosable = isCalendarDay(cell.day);
            QList<const CalendarEntry*> onDay;
            for (const WeekLaneSegment& segment : segments.last()) {
                if (segment.covers(column)) {
                    onDay.append(segment.tournament);
                }
            }
            // The day's tournaments in the calendar order, as the agenda lists them.
            std::stable_sort(onDay.begin(), onDay.end(), [](const CalendarEntry* a, const CalendarEntry* b) {
                // Entries that compare equal keep the order of their segments, since the sort is
                // stable.
                return compareCalendarTournaments(*a, *b) < 0;
            });
            // Kept in the cell so that a changed tournament text makes the cell unequal below and
            // its tooltip is refreshed.
            cell.description = calendarDayDescription(cell.day, today, onDay);
        }
        cells.append(week);
    }
    // The same first day and row count mean that every cell keeps its date, so existing indexes
    // still point at the right day.
    const bool sameWeeks = grid.firstOfMonth == m_grid.firstOfMonth && grid.rows == m_grid.rows;
    if (!sameWeeks) {
        beginResetModel();
        // Swapped between begin and end, so that slots run by the reset signal already read the
        // new month.
        m_grid = grid;
        m_segments = std::move(segments);
        m_cells = std::move(cells);
        endResetModel();
        return;
    }
    // Replaced before any dataChanged goes out, so a slot reacting to it never meets segments that
    // point at the previous call's entries.
    m_segments = std::move(segments);
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < 7; ++column) {
            // Compares all fields. Moving just the selection from the 4th to the 9th emits two
            // signals, one for each of these cells.
            if (!(cells[row][column] == m_cells[row][column])) {
                m_cells[row][column] = cells[row][column];
                const QModelIndex changed = index(row, FirstDayColumn + column);
                emit dataChanged(changed, changed);
            }
        }
    }
}

QModelIndex CalendarMonthModel::indexOfDay(const QDate& day) const
{
    for (int row = 0; row < m_cells.size(); ++row) {
        for (int column = 0; column < 7; ++column) {
            if (m_cells[row][column].day == day) {
                return index(row, FirstDayColumn + column);
            }
        }
    }
    return {};
}

QModelIndex CalendarMonthModel::indexOfKey(const QString& key) const
{
    const QString prefix = QStringLiteral("calendar-day-");
    if (!key.startsWith(prefix)) {
        return {};
    }
    // Text that is no date parses to an invalid QDate, which equals no valid day, so the result is
    // an invalid index.
    return indexOfDay(QDate::fromString(key.mid(prefix.size()), QStringLiteral("yyyy-MM-dd")));
}

int CalendarMonthModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cells.size());
}

int CalendarMonthModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FirstDayColumn + 7;
}

QVariant CalendarMonthModel::data(const QModelIndex& index, int role) const
{
    // The cell lists are read unchecked further down, so a foreign or outdated index has to stop
    // here.
    if (!index.isValid() || index.model() != this || index.row() >= m_cells.size()) {
        return {};
    }
    if (index.column() == WeekColumn) {
        // ISO weeks run from Monday to Sunday, so the Monday decides for the whole row: the row of
        // 30 December 2024 is week 1.
        const int week = isoWeekNumber(m_grid.rowMonday(index.row()));
        switch (role) {
        case Qt::DisplayRole:
        case WeekNumberRole:
            return week;
        case Qt::AccessibleTextRole:
            return QStringLiteral("Week %1").arg(week);
        default:
            return {};
        }
    }
    const CalendarDayCell& cell = m_cells[index.row()][index.column() - FirstDayColumn];
    switch (role) {
    case Qt::DisplayRole:
        return cell.day.day();
    case Qt::AccessibleTextRole:
        return englishDate(cell.day, QStringLiteral("dddd, d MMMM yyyy"));
    case Qt::AccessibleDescriptionRole:
    case Qt::ToolTipRole:
        return cell.description;
    case DayCellRole:
        return QVariant::fromValue(cell);
    case KeyRole:
        return cell.key();
    default:
        return {};
    }
}

Qt::ItemFlags CalendarMonthModel::flags(const QModelIndex& index) const
{
    // The week column must be turned away before the lookup below, where column 0 would become
    // array position -1.
    if (!index.isValid() || index.model() != this || index.column() == WeekColumn || index.row() >= m_cells.size()) {
        return Qt::NoItemFlags;
    }
    // Days before year 1 or after year 9999 (around the first and last months) do not react.
    if (!m_cells[index.row()][index.column() - FirstDayColumn].choosable) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QHash<int, QByteArray> CalendarMonthModel::roleNames() const
{
    // Starts from the base names so that the standard roles stay available by name.
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(DayCellRole, QByteArrayLiteral("dayCell"));
    names.insert(KeyRole, QByteArrayLiteral("key"));
    names.insert(WeekNumberRole, QByteArrayLiteral("weekNumber"));
    return names;
}

std::optional<CalendarDayCell> calendarDayCellAt(const QModelIndex& index)
{
    const QVariant value = index.data(CalendarMonthModel::DayCellRole);
    // An invalid index or the week column yields an empty QVariant, which does not convert to a
    // cell.
    if (!value.canConvert<CalendarDayCell>()) {
        return std::nullopt;
    }
    return value.value<CalendarDayCell>();
}

} // namespace bv::screens
