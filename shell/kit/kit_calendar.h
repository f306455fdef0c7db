#pragma once

// KitCalendar: the month calendar of the date fields' popup, a QCalendarWidget drawn in the theme.
// The month and year stand between chevron buttons in the foreground colour, the weekday names in
// the muted colour (weekends alike), the days in the foreground colour, the days of the
// neighbouring months muted and those out of range disabled; the selected day is filled with the
// primary colour and today is outlined. The calendar reads the theme again whenever it changes,
// so an open calendar follows a switch. The rest of its look (the month and year buttons, the
// grid's background) comes from the application's sheet.

#include <QCalendarWidget>
#include <QDate>

namespace bv::kit {

class KitCalendar final : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit KitCalendar(QWidget* parent = nullptr);

    // The day outlined as today: the local date unless set.
    QDate today() const { return m_today; }
    void setToday(const QDate& today);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QDate m_today;
};

} // namespace bv::kit
