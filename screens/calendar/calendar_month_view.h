#pragma once

// The month grid of the calendar: CalendarMonthModel's weeks in a table whose day cells
// CalendarDayDelegate paints, with the bars of the multi-day tournaments painted over the rows in
// their lanes. Its rows share the grid's height (the lanes shown follow each row's height) or are
// sized by their content (three lanes, the grid as high as its rows). The week column shows from
// 720 pixels of the month card; below 620 the grid is compact. A tap, or Return, Enter or Space on the current day,
// asks for the day (dayChosen); the tooltip of a day comes after 500 ms. CalendarWeekdayHeader
// names the columns above it: "Wk" ("ISO week number"), then "Mon" to "Sun", the weekend dimmed.

#include "screens/calendar/calendar_day_delegate.h"

#include <QTableView>
#include <QTimer>

namespace bv::screens {

class CalendarMonthModel;

// From this width the week numbers show.
inline constexpr qreal WeekColumnGridWidth = 720;

class CalendarMonthView final
    : public QTableView
    , private CalendarGridSurface
{
    Q_OBJECT

public:
    explicit CalendarMonthView(QWidget* parent = nullptr);

    CalendarMonthModel* monthModel() const { return m_model; }
    // Rows sharing the view's height, or sized by their content.
    void setRowsFillHeight(bool fill);
    bool rowsFillHeight() const { return m_fill; }
    // The width the compact and week-column rules read: the month card's, which the grid fills
    // inside its padding; the view's own width until one is set.
    void setRuleWidth(int width);
    int ruleWidth() const;
    bool isCompactGrid() const override;
    bool showsWeekColumn() const;
    WeekRowLayout rowLayout(int row) const override;
    // Makes the day's cell the keyboard's current cell (the selection the screen reader hears
    // follows the selected day).
    void setCurrentDay(const QDate& day);
    void setSelectedDay(const std::optional<QDate>& day);
    // The box of the day's cell in viewport coordinates; empty when not shown.
    QRect dayRect(const QDate& day) const;
    // The bars drawn in the row now: the segments of its visible lanes.
    QList<WeekLaneSegment> drawnSegments(int row) const;
    // Lays the rows and columns out again (after the model or the text scale changed).
    void relayout();
    QSize sizeHint() const override;

signals:
    void dayChosen(const QDate& day);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    qreal gridTextScale() const override;
    void paintBar(QPainter& painter, const WeekLaneSegment& segment, const QRectF& bar) const;
    void choose(const QModelIndex& index);
    void showTip();

    CalendarMonthModel* m_model;
    bool m_fill = false;
    int m_ruleWidth = -1;
    QTimer m_tipTimer;
    QPersistentModelIndex m_tipIndex;
};

class CalendarWeekdayHeader final : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarWeekdayHeader(const CalendarMonthView& view, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    const CalendarMonthView& m_view;
};

} // namespace bv::screens
