#pragma once

// The ring chart of the devices card, 174 × 174, with the highlighted segment's users (or the
// total) in large type in its middle and its label (or "active users") below. Its accessible name
// lists every segment. Object name "devices-chart".

#include "screens/admin/donut_chart_painter.h"

#include <QWidget>

namespace bv::admin {

class DonutChart final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Side = 174;

    explicit DonutChart(QWidget* parent = nullptr);

    // Repaints only when the painter's repaint test says so, or the middle texts change.
    void setPainter(DonutChartPainter painter, const QString& value, const QString& caption);
    const DonutChartPainter& chartPainter() const { return m_painter; }
    const QString& value() const { return m_value; }
    const QString& caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DonutChartPainter m_painter;
    QString m_value;
    QString m_caption;
};

} // namespace bv::admin
