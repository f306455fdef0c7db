#pragma once

// Paints one day cell of the month grid from the model (CalendarMonthModel::DayCellRole): the tint
// of weekends and neighbouring months, the day number (a filled pill for today, bold when today or
// selected, "1 Mar" on a month's first day), the selected day's tint and border, the marker of the
// tournaments that do not fit ("+" or "+<n> more") and the keyboard focus; in the week column, the
// ISO week number. The bars of the tournaments are the view's (CalendarMonthView). What depends on
// the view comes through CalendarGridSurface.

#include "screens/calendar/calendar_model.h"

#include <QStyledItemDelegate>

namespace bv::screens {

class CalendarGridSurface
{
public:
    virtual ~CalendarGridSurface() = default;
    virtual bool isCompactGrid() const = 0;
    virtual qreal gridTextScale() const = 0;
    // The lanes the row shows and the tournaments it hides per day.
    virtual WeekRowLayout rowLayout(int row) const = 0;
};

class CalendarDayDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    CalendarDayDelegate(const CalendarGridSurface& surface, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CalendarGridSurface& m_surface;
};

} // namespace bv::screens
