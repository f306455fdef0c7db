#pragma once

// The plot of the daily activity chart: paints its ActivityChartPainter in a box with rounded
// corners (a 1 px primary-coloured border while it has keyboard focus), and turns the pointer and
// the arrow keys into day choices. It takes keyboard focus only by traversal, never by a click.
// Object name "activity-chart-plot".

#include "screens/admin/activity_chart_painter.h"

#include <QWidget>

#include <optional>

namespace bv::admin {

class ActivityPlot final : public QWidget
{
    Q_OBJECT

public:
    explicit ActivityPlot(QWidget* parent = nullptr);

    // Repaints only when the new painter's repaint test says so.
    void setPainter(ActivityChartPainter painter);
    const ActivityChartPainter& chartPainter() const { return m_painter; }
    // How often a new painter asked for a repaint (test seam).
    int repaintRequests() const { return m_repaintRequests; }

signals:
    // The pointer chose a day (it moved over or tapped the plot), or none (it left the plot).
    void pointerChose(std::optional<int> index);
    // An arrow key asked for the day before (-1) or after (+1).
    void stepRequested(int step);
    void focusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int dayAt(qreal x) const;

    ActivityChartPainter m_painter;
    int m_repaintRequests = 0;
};

} // namespace bv::admin
