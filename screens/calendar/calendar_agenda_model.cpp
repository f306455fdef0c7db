/*
 * Turns the calendar's lists into agenda rows and serves them to the view. calendarAgendaRows
 * builds finished rows, with their texts already worked out for the given time; setRows compares
 * them with the current ones by key and either updates in place or resets. Readers get a whole row
 * back through RowRole, most simply with calendarAgendaRowAt. Nothing here follows the clock:
 * texts that depend on it change when rows are built and set again.
 */
#include "screens/calendar/calendar_agenda_model.h"

namespace bv::screens {
namespace {

CalendarAgendaRow eventRow(const CalendarEntry& entry, const QDateTime& now)
{
    CalendarAgendaRow row;
    row.kind = CalendarAgendaRow::Kind::event;
    row.id = entry.id;
    row.name = entry.name;
    row.status = entry.status;
    row.demo = entry.demo;
    row.tile = calendarDateTile(entry);
    row.dateLine = calendarEventDateLine(entry);
    row.counts = calendarEventCounts(entry);
    row.milestone = calendarEventMilestone(entry, now);
    row.datesPassed = calendarEventDatesPassed(entry, now.date());
    return row;
}

} // namespace

// Identifies a row across rebuilds, whatever its texts say. The two fixed keys stay unique because
// calendarAgendaRows adds at most one row of each of those kinds.
QString CalendarAgendaRow::key() const
{
    switch (kind) {
    case Kind::emptyText:
        return QStringLiteral("calendar-agenda-empty");
    case Kind::undatedHeading:
        return QStringLiteral("calendar-undated");
    case Kind::event:
        break;
    }
    return QStringLiteral("calendar-event-") + id;
}

// A heading reads as its title, a full stop and its subtitle; the empty text has no subtitle and
// stands alone. A tournament line joins its parts with commas in the order they are painted,
// leaving out those that do not apply.
QString CalendarAgendaRow::summary() const
{
    if (kind != Kind::event) {
        return subtitle.isEmpty() ? text : text + QStringLiteral(". ") + subtitle;
    }
    QStringList parts{name, core::tournamentStatusLabel(status)};
    if (demo) {
        parts.append(QStringLiteral("Demo"));
    }
    parts.append(dateLine);
    parts.append(counts);
    if (milestone) {
        parts.append(*milestone);
    }
    if (datesPassed) {
        parts.append(QString::fromLatin1(DatesPassedNote));
    }
    return parts.join(QStringLiteral(", "));
}

QList<CalendarAgendaRow>
calendarAgendaRows(const CalendarLists& lists, const CalendarViewState& state, const QDateTime& now)
{
    QList<CalendarAgendaRow> rows;
    // Decided by the agenda alone: with no agenda entries but some undated ones, the empty text
    // comes first and the heading and its lines still follow.
    if (lists.agenda.isEmpty()) {
        CalendarAgendaRow empty;
        empty.kind = CalendarAgendaRow::Kind::emptyText;
        empty.text = calendarAgendaEmptyText(state);
        rows.append(empty);
    }
    // The entries are dereferenced unchecked, so the lists must hold no null pointers.
    for (const CalendarEntry* entry : lists.agenda) {
        rows.append(eventRow(*entry, now));
    }
    if (!lists.undated.isEmpty()) {
        CalendarAgendaRow heading;
        heading.kind = CalendarAgendaRow::Kind::undatedHeading;
        heading.text = QStringLiteral("Dates to be set");
        heading.subtitle = QStringLiteral("Open a tournament and set its dates in Tournament settings.");
        rows.append(heading);
        for (const CalendarEntry* entry : lists.undated) {
            rows.append(eventRow(*entry, now));
        }
    }
    return rows;
}

// A reset makes a view drop its current index, so it is kept for changes of the key sequence. Keys
// A, B replaced by A, B with a new date line for B emit one dataChanged for row 1; B, A or A, B, C
// reset.
void CalendarAgendaModel::setRows(QList<CalendarAgendaRow> rows)
{
    bool sameKeys = rows.size() == m_rows.size();
    // Equal sizes are established first, which keeps m_rows[i] in range.
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i) {
        sameKeys = rows[i].key() == m_rows[i].key();
    }
    if (!sameKeys) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Unchanged rows emit nothing, which spares the view a new fit.
        if (!(rows[i] == m_rows[i])) {
            m_rows[i] = rows[i];
            emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
        }
    }
}

int CalendarAgendaModel::rowOfKey(const QString& key) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].key() == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CalendarAgendaModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant CalendarAgendaModel::data(const QModelIndex& index, int role) const
{
    // Guards the direct access to m_rows against indexes of another model or past the end.
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size()) {
        return {};
    }
    const CalendarAgendaRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.summary();
    case RowRole:
        return QVariant::fromValue(row);
    case KeyRole:
        return row.key();
    default:
        return {};
    }
}

Qt::ItemFlags CalendarAgendaModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size()) {
        return Qt::NoItemFlags;
    }
    // Only tournament lines are reached and opened; the texts between them are read along.
    if (m_rows[index.row()].kind == CalendarAgendaRow::Kind::event) {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    return Qt::ItemIsEnabled;
}

QHash<int, QByteArray> CalendarAgendaModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(RowRole, QByteArrayLiteral("agendaRow"));
    names.insert(KeyRole, QByteArrayLiteral("key"));
    return names;
}

std::optional<CalendarAgendaRow> calendarAgendaRowAt(const QModelIndex& index)
{
    // An invalid index yields an empty variant, which ends as nullopt; callers can pass the result
    // of indexAt unchecked.
    const QVariant value = index.data(CalendarAgendaModel::RowRole);
    if (!value.canConvert<CalendarAgendaRow>()) {
        return std::nullopt;
    }
    return value.value<CalendarAgendaRow>();
}

} // namespace bv::screens
