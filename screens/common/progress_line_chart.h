#pragma once

#include "screens/common/progress_chart.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace bv::screens {

// The progress chart of a list of points with a selected point (the last at first): hovering and
// the left and right keys move the selection. The line takes the appearance's chart colour, else the
// scheme's primary colour. The plain form fills its size and is named by its title; the captioned
// form (the player pages) draws a 160-pixel plot with the selected point's caption under it and a
// focus ring, is hidden below two points and reads every value out in its accessible name.
class ProgressLineChart final : public QWidget
{
    Q_OBJECT

public:
    enum class Form
    {
        plain,
        captioned,
    };

    ProgressLineChart(QList<ChartPoint> points, const QString& title, bool wholeNumberScale, QWidget* parent = nullptr);
    // The series names what the points show ("standard" ratings, say): new points of the same series
    // keep the selection, another series starts again on its last point.
    ProgressLineChart(QList<ChartPoint> points,
                      const QString& title,
                      bool wholeNumberScale,
                      Form form,
                      QString series = {},
                      QWidget* parent = nullptr);

    // Equal points keep the shared list and the selection. Other points of an unnamed series, or of
    // another series, select the last point again.
    void setPoints(QList<ChartPoint> points, const QString& series = {});
    const QList<ChartPoint>& points() const { return *m_points; }
    // The title read out with the values.
    void setTitle(const QString& title);
    // The displayed point: the selected one, else the last.
    int selectedIndex() const;
    int displayedIndex() const { return selectedIndex(); }
    void setSelectedIndex(int index);
    // Moves the selection by a step, within the points.
    void step(int delta);
    // The caption of the displayed point; empty below two points.
    QString caption() const;
    // The painter of the present state.
    ProgressLineChartPainter painter() const;
    // The point nearest to an x coordinate of the widget.
    int indexAt(qreal x) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void follow();

    std::shared_ptr<const QList<ChartPoint>> m_points;
    std::optional<int> m_selected;
    bool m_wholeNumberScale;
    Form m_form;
    QString m_title;
    QString m_series;
};

} // namespace bv::screens
