#pragma once

#include "players/player_statistics.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace bv::players {

// The small line chart of a player's points after each round or recorded ratings: the plot, a
// caption of the selected point under it, selection by pointer and Left/Right keys, and one
// accessible description of the whole series.

// One fraction from 0 to 1 per point: by x position when the first and last points have one and
// the first is smaller (a point without one sits at the left edge), else evenly by index.
QList<double> chartXPositions(const QList<ChartPoint>& points);

// The value axis: with the scale flag from 0 to an even maximum of at least 2; otherwise padded
// around the values by max(15 % of the range, 1), never below 0.
struct ChartScale
{
    double low = 0;
    double high = 0;

    static ChartScale of(const QList<ChartPoint>& points, bool wholeScale);
    // The label of grid line k (0 top, 2 bottom): rounded for a whole scale or from 100 up, else one
    // decimal ("1.5").
    QString label(int k, bool wholeScale) const;
};

// The plot's corners for a size: left 32, top 12, right W − 10, bottom H − 27; empty when the plot
// has no room.
QRectF chartPlotArea(const QSizeF& size);
// The points on the plot.
QList<QPointF> chartPointPositions(const QList<ChartPoint>& points, const QSizeF& size, const ChartScale& scale);
// The line through the positions: a straight segment for two, a monotone cubic (Fritsch–Carlson)
// for more, so the curve never overshoots a value.
QPainterPath smoothLinePath(const QList<QPointF>& positions);

struct ChartColors
{
    QColor line;
    QColor outlineVariant;
    QColor surface;
    QColor text;
};

// Grid, scale labels, the shaded area, the line, the selected point's marker and the end labels.
// Paints nothing with fewer than two points or no room.
void paintProgressLine(QPainter& painter,
                       const QSizeF& size,
                       const QList<ChartPoint>& points,
                       int selected,
                       const ChartColors& colors,
                       bool wholeScale);

// The value as shown: whole numbers plain, others with one decimal (2.5, never ½).
QString chartValueText(double value);
// "<label> · <value>", with " · <note>" when there is a note.
QString chartCaption(const ChartPoint& point);
// "<title>. <label>: <value>. …" for assistive technology.
QString chartSemanticsLabel(const QString& title, const QList<ChartPoint>& points);
// The point nearest to the pointer's x over a chart of that width; the earlier one on a tie.
int nearestChartPoint(const QList<ChartPoint>& points, qreal pointerX, qreal width);

class ProgressLineChart final : public QWidget
{
    Q_OBJECT

public:
    // The key names the series; a new key starts again on the last point.
    ProgressLineChart(QList<ChartPoint> points, QString title, bool wholeScale, QString key = {}, QWidget* parent = nullptr);

    // New points of the same or another series (a different key forgets the selection).
    void setPoints(QList<ChartPoint> points, const QString& key);
    // The displayed point: the selected one, else the last.
    int displayedIndex() const;
    QString caption() const;
    const QList<ChartPoint>& points() const { return m_points; }
    // Moves the selection by a step, within the series.
    void step(int delta);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void follow();
    void selectAt(qreal x);

    QList<ChartPoint> m_points;
    QString m_title;
    bool m_wholeScale;
    QString m_key;
    std::optional<int> m_selected;
};

} // namespace bv::players
