/*
 * Checks the progress chart from its numbers up to its pixels and its widget. The geometry tests
 * feed short lists through the scale, position, layout and curve functions and compare with values
 * worked out by hand. The painter tests draw into an image and probe single pixels, or expect an
 * untouched image when there is no room. The widget tests send key presses and replace the points
 * to see which one stays selected. Two helpers, valued and values, build the input lists; neither
 * sets positions, so x goes by index unless a test fills them in.
 */
#include "screens/common/progress_chart.h"

#include "screens/common/progress_line_chart.h"
#include "shell/theme/workspace_theme.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

namespace bv::screens {
namespace {

// The labels count up from "Round 1". Note and position stay empty, so only the values differ
// between cases.
QList<ChartPoint> valued(std::initializer_list<double> values)
{
    QList<ChartPoint> points;
    int round = 1;
    for (double value : values) {
        points.append({QStringLiteral("Round %1").arg(round++), {}, value, std::nullopt});
    }
    return points;
}

// Reads the labels from a complete layout, so the grid's order from top to bottom is checked along
// with the scale. The size of 320 by 160 leaves ample plot area and does not affect the texts.
QStringList gridLabels(const QList<ChartPoint>& points, bool wholeNumberScale)
{
    const auto layout = layoutProgressChart(points, QSizeF(320, 160), wholeNumberScale);
    EXPECT_TRUE(layout.has_value());
    QStringList labels;
    for (const auto& line : layout->grid) {
        labels.append(line.label);
    }
    return labels;
}

// The Bernstein form of a cubic: t = 0 gives the start, t = 1 the end, and the controls pull in
// between.
QPointF bezierAt(const CurveSegment& s, double t)
{
    const double u = 1 - t;
    return u * u * u * s.start + 3 * u * u * t * s.control1 + 3 * u * t * t * s.control2 + t * t * t * s.end;
}

TEST(ProgressChart, scalesAndGridLabels)
{
    struct Case
    {
        const char* name;
        QList<ChartPoint> points;
        bool wholeNumberScale;
        ChartScale scale;
        QStringList labels;
    };
    // In the ratings case the spread of 12 gives a pad of 1.8, and the middle value 1856 is the
    // mean of both ends. Equal values have no spread and take the minimum pad of 1. For 0.5 and 1
    // the pad is 1 as well; the low end would be -0.5 and is raised to 0. Labels below 100 keep
    // one decimal on a rating scale.
    const QList<Case> cases{
        {"cumulative points", valued({0.5, 1.5, 2}), true, {0, 2}, {"2", "1", "0"}},
        {"odd maximum rounds up to even", valued({1, 3, 5}), true, {0, 6}, {"6", "3", "0"}},
        {"all zero keeps a scale of two", valued({0, 0}), true, {0, 2}, {"2", "1", "0"}},
        {"ratings padded by 15 percent", valued({1850, 1862, 1855}), false, {1848.2, 1863.8}, {"1864", "1856", "1848"}},
        {"equal values padded by one", valued({3.2, 3.2}), false, {2.2, 4.2}, {"4.2", "3.2", "2.2"}},
        {"never below zero", valued({0.5, 1}), false, {0, 2}, {"2.0", "1.0", "0.0"}},
    };
    for (const Case& c : cases) {
        const ChartScale scale = chartScale(c.points, c.wholeNumberScale);
        // The pad comes from floating-point products, so the ends are compared with a tolerance.
        EXPECT_NEAR(scale.low, c.scale.low, 1e-9) << c.name;
        EXPECT_NEAR(scale.high, c.scale.high, 1e-9) << c.name;
        EXPECT_EQ(gridLabels(c.points, c.wholeNumberScale), c.labels) << c.name;
    }
}

TEST(ProgressChart, xPositionsByIndexOrByPosition)
{
    // Each point has the same value, since only the positions matter here.
    auto at = [](std::initializer_list<std::optional<double>> positions) {
        QList<ChartPoint> points;
        for (const auto& position : positions) {
            points.append({QString(), QString(), 1, position});
        }
        return chartXPositions(points);
    };
    EXPECT_EQ(at({std::nullopt, std::nullopt, std::nullopt, std::nullopt}), (QList<double>{0, 1.0 / 3, 2.0 / 3, 1}));
    // The span is 8 and the middle point lies 2 into it, which gives 0.25.
    EXPECT_EQ(at({1, 3, 9}), (QList<double>{0, 0.25, 1}));
    // Not increasing: by index.
    EXPECT_EQ(at({1000, 1000}), (QList<double>{0, 1}));
    // Every point has a position, but the first is greater than the last, so the indexes decide.
    EXPECT_EQ(at({5, 2, 1}), (QList<double>{0, 0.5, 1}));
    // A point without position sits at the left edge; one outside the range falls outside 0..1.
    EXPECT_EQ(at({0, std::nullopt, 10}), (QList<double>{0, 0, 1}));
    // Only the first and last position set the span of 10; the middle one at 15 is not clamped.
    EXPECT_EQ(at({0, 15, 10}), (QList<double>{0, 1.5, 1}));
}

TEST(ProgressChart, pointsArePlacedInThePlotArea)
{
    // W 320, H 160: plot from (32, 12) to (310, 133), 278 × 121.
    const auto layout = layoutProgressChart(valued({0, 1, 2}), QSizeF(320, 160), true);
    // Stops the test here if there is no layout, since the lines below read from it.
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->plot, QRectF(32, 12, 278, 121));
    ASSERT_EQ(layout->points.size(), 3);
    EXPECT_EQ(layout->points[0], QPointF(32, 133));
    // Halfway along both axes: 32 + 278 / 2 and 133 - 121 / 2.
    EXPECT_EQ(layout->points[1], QPointF(171, 72.5));
    EXPECT_EQ(layout->points[2], QPointF(310, 12));
    ASSERT_EQ(layout->grid.size(), 3);
    EXPECT_DOUBLE_EQ(layout->grid[0].y, 12.5);
    EXPECT_DOUBLE_EQ(layout->grid[1].y, 73.5); // round(60.5 + 12) + 0.5
    EXPECT_DOUBLE_EQ(layout->grid[2].y, 133.5);

    // Too small a chart, or a single point, draws nothing.
    EXPECT_FALSE(layoutProgressChart(valued({0, 1}), QSizeF(42, 160), true));
    // The margins take 32 + 10 = 42 across and 12 + 27 = 39 down, so these sizes leave a plot of
    // exactly zero. One pixel more each way, as in the 43 by 40 case, is enough.
    EXPECT_FALSE(layoutProgressChart(valued({0, 1}), QSizeF(320, 39), true));
    EXPECT_FALSE(layoutProgressChart(valued({1}), QSizeF(320, 160), true));
    EXPECT_TRUE(layoutProgressChart(valued({0, 1}), QSizeF(43, 40), true));
}

TEST(ProgressChart, twoPointsMakeAStraightLine)
{
    const QList<QPointF> points{{0, 10}, {30, 40}};
    const QList<CurveSegment> segments = smoothLineSegments(points);
    ASSERT_EQ(segments.size(), 1);
    // The controls lie at one and two thirds of the way from (0, 10) to (30, 40).
    EXPECT_EQ(segments[0].control1, QPointF(10, 20));
    EXPECT_EQ(segments[0].control2, QPointF(20, 30));
    const QPainterPath path = smoothLinePath(points);
    // A move and a line. A cubic would add three elements instead of one.
    EXPECT_EQ(path.elementCount(), 2);
    EXPECT_TRUE(path.elementAt(1).isLineTo());
}

TEST(ProgressChart, monotoneCurveTangents)
{
    // Secants 1 and 2: inner tangent their mean 1.5, end tangents the end secants.
    QList<CurveSegment> s = smoothLineSegments({{0, 0}, {1, 1}, {2, 3}});
    ASSERT_EQ(s.size(), 2);
    // The steps in x are 1, so each control sits 1/3 away and its height differs from the end
    // point by tangent / 3. The ratios of tangent to secant stay well inside the limit, so nothing
    // is scaled down.
    EXPECT_NEAR(s[0].control1.y(), 1.0 / 3, 1e-12);
    EXPECT_NEAR(s[0].control2.y(), 1 - 1.5 / 3, 1e-12);
    EXPECT_NEAR(s[1].control1.y(), 1 + 1.5 / 3, 1e-12);
    EXPECT_NEAR(s[1].control2.y(), 3 - 2.0 / 3, 1e-12);

    // A peak: the tangent at the turning point is flat; an equal pair makes a flat segment.
    s = smoothLineSegments({{0, 0}, {1, 2}, {2, 0}, {3, 0}});
    // The secants are 2, -2 and 0. The change of sign at (1, 2) makes the tangent zero, so the
    // controls on both sides of the peak share its height.
    EXPECT_DOUBLE_EQ(s[0].control2.y(), 2);
    EXPECT_DOUBLE_EQ(s[1].control1.y(), 2);
    EXPECT_DOUBLE_EQ(s[2].control1.y(), 0);
    EXPECT_DOUBLE_EQ(s[2].control2.y(), 0);

    // A steep step after a gentle one: the tangents are scaled down (a² + b² > 9) so the first
    // segment does not dip below its start.
    s = smoothLineSegments({{0, 0}, {1, 0.1}, {2, 10}});
    // The secants are 0.1 and 9.9, so the inner tangent starts as 5, which is 50 times the first
    // secant. Unscaled, the second control would lie at 0.1 - 5 / 3, far below the start. The
    // factor of about 0.06 brings it back to just above 0.
    const double m1 = (0.1 + 9.9) / 2;
    // The 1 under the root is the start's ratio, since the first tangent equals the first secant.
    const double factor = 3 / std::sqrt(1 + (m1 / 0.1) * (m1 / 0.1));
    EXPECT_NEAR(s[0].control1.y(), 0.1 * factor / 3, 1e-12);
    EXPECT_NEAR(s[0].control2.y(), 0.1 - m1 * factor / 3, 1e-12);
}

TEST(ProgressChart, curveNeverLeavesTheRangeOfItsNeighbours)
{
    // Monotone data stays monotone: every sampled point of a segment lies between its end points.
    const QList<QList<QPointF>> series{
        {{0, 0}, {1, 0.5}, {2, 0.5}, {3, 3}, {4, 3.5}, {5, 9}},
        {{0, 9}, {1, 1}, {2, 0.9}, {3, 0.8}, {4, 0}},
        {{0, 0}, {10, 1}, {11, 7}, {30, 7.5}},
    };
    for (const auto& points : series) {
        for (const CurveSegment& segment : smoothLineSegments(points)) {
            const double low = std::min(segment.start.y(), segment.end.y());
            const double high = std::max(segment.start.y(), segment.end.y());
            // Takes 51 samples with both ends included; the small tolerance below allows for
            // rounding at the end points.
            for (int k = 0; k <= 50; ++k) {
                const double y = bezierAt(segment, k / 50.0).y();
                EXPECT_GE(y, low - 1e-9);
                EXPECT_LE(y, high + 1e-9);
            }
        }
    }
}

TEST(ProgressChart, paintsTheLineAndTheSelectedPoint)
{
    const theme::WorkspaceTheme theme = theme::buildWorkspaceTheme(theme::Brightness::light);
    ProgressLineChartPainter painter;
    painter.points = std::make_shared<const QList<ChartPoint>>(valued({0, 1, 2}));
    painter.selectedIndex = 1;
    painter.scheme = theme.scheme;
    // Pure green occurs nowhere else in the picture, so the ring can be told from the line colour
    // and the white ground.
    painter.scheme.surface = QColor(0, 255, 0);
    painter.lineColor = QColor(200, 30, 30);
    painter.wholeNumberScale = true;

    QImage image(320, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        painter.paint(p, image.size());
    }
    // The selected point (171, 72.5) is filled with the line colour, ringed by the surface colour.
    EXPECT_EQ(QColor(image.pixel(171, 72)), painter.lineColor);
    // About 4 pixels above the centre, between the inner radius of 3.5 and the outer one of 5. The
    // limits below are loose because edges are antialiased.
    const QColor ring(image.pixel(171, 68));
    EXPECT_GT(ring.green(), 200);
    EXPECT_LT(ring.red(), 100);
    // The area under the line is tinted; above the line is left white.
    const QColor below(image.pixel(250, 125));
    EXPECT_NE(below.rgb(), QColor(Qt::white).rgb());
    EXPECT_GT(below.red(), below.green());
    EXPECT_EQ(QColor(image.pixel(100, 30)).rgb(), QColor(Qt::white).rgb());

    // With a width of 40 the margins alone do not fit, so paint has to return before it draws the
    // grid or the labels.
    QImage tiny(40, 160, QImage::Format_ARGB32_Premultiplied);
    tiny.fill(Qt::white);
    {
        QPainter p(&tiny);
        painter.paint(p, tiny.size());
    }
    for (int y = 0; y < tiny.height(); ++y) {
        for (int x = 0; x < tiny.width(); ++x) {
            // ASSERT ends the test at the first wrong pixel instead of reporting up to 6400 of
            // them.
            ASSERT_EQ(tiny.pixel(x, y), QColor(Qt::white).rgb());
        }
    }
}

TEST(ProgressChart, repaintsOnlyWhenSomethingChanged)
{
    ProgressLineChartPainter a;
    a.points = std::make_shared<const QList<ChartPoint>>(valued({1, 2}));
    // The copy shares the pointer to the points, so the two painters have nothing that differs.
    ProgressLineChartPainter b = a;
    EXPECT_FALSE(b.shouldRepaint(a));
    b.selectedIndex = 1;
    EXPECT_TRUE(b.shouldRepaint(a));
    // Each round starts again from a, so that a single changed field has to cause the repaint.
    b = a;
    // An equal list that is not the same list repaints: identity is what is compared.
    b.points = std::make_shared<const QList<ChartPoint>>(valued({1, 2}));
    EXPECT_TRUE(b.shouldRepaint(a));
    b = a;
    b.lineColor = Qt::red;
    EXPECT_TRUE(b.shouldRepaint(a));
    b = a;
    b.wholeNumberScale = false;
    EXPECT_TRUE(b.shouldRepaint(a));
}

TEST(ProgressChart, widgetSelectsTheLastPointAndFollowsKeysAndPointer)
{
    ProgressLineChart chart(valued({1, 2, 3, 4}), QStringLiteral("Recorded results"), true);
    chart.resize(342, 160); // plot width 300: points at x 32, 132, 232, 332
    EXPECT_EQ(chart.accessibleName(), QStringLiteral("Recorded results"));
    EXPECT_EQ(chart.selectedIndex(), 3);
    QTest::keyClick(&chart, Qt::Key_Left);
    QTest::keyClick(&chart, Qt::Key_Left);
    EXPECT_EQ(chart.selectedIndex(), 1);
    // The first press reaches 0 and the second has to stay there instead of wrapping round to the
    // last point.
    QTest::keyClick(&chart, Qt::Key_Left);
    QTest::keyClick(&chart, Qt::Key_Left);
    EXPECT_EQ(chart.selectedIndex(), 0);
    QTest::keyClick(&chart, Qt::Key_Right);
    EXPECT_EQ(chart.selectedIndex(), 1);
    // 190 is 42 from the point at 232 and 58 from the one at 132. A pointer left of the chart
    // still finds the first point.
    EXPECT_EQ(chart.indexAt(190), 2);
    EXPECT_EQ(chart.indexAt(-50), 0);

    // The same points keep the shared list (no repaint); new ones select the last again.
    const auto before = chart.painter().points;
    // A new list with equal contents: the widget has to compare the values to keep the old
    // pointer, because the painter compares only identity.
    chart.setPoints(valued({1, 2, 3, 4}));
    EXPECT_EQ(chart.painter().points, before);
    EXPECT_EQ(chart.selectedIndex(), 1);
    chart.setPoints(valued({1, 2}));
    // The last of two points has the same index as the old selection, so the pointer check below
    // is what shows that the list was replaced.
    EXPECT_EQ(chart.selectedIndex(), 1);
    EXPECT_NE(chart.painter().points, before);
}

// The captioned form of the player pages.

QList<ChartPoint> values(std::initializer_list<double> list)
{
    QList<ChartPoint> points;
    int round = 1;
    for (const double value : list) {
        points.append({QStringLiteral("R%1").arg(round++), QString(), value, {}});
    }
    return points;
}

// Works out the top, middle and bottom value from the scale alone, without a layout, so no chart
// size is involved.
QStringList labels(const QList<ChartPoint>& points, bool wholeScale)
{
    const ChartScale scale = chartScale(points, wholeScale);
    const auto label = [&](int k) {
        return chartScaleLabel(scale.high - (scale.high - scale.low) * k / 2.0, wholeScale);
    };
    return {label(0), label(1), label(2)};
}

TEST(ProgressChart, scalesAndTheirLabels)
{
    EXPECT_EQ(labels(values({0.5, 1.5, 2}), true),
              (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_EQ(labels(values({1, 3, 5}), true),
              (QStringList{QStringLiteral("6"), QStringLiteral("3"), QStringLiteral("0")}));
    const ChartScale ratings = chartScale(values({1850, 1862, 1855}), false);
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, which is stricter than the
    // tolerance used in the table of cases above.
    EXPECT_DOUBLE_EQ(ratings.low, 1848.2);
    EXPECT_DOUBLE_EQ(ratings.high, 1863.8);
    EXPECT_EQ(labels(values({1850, 1862, 1855}), false),
              (QStringList{QStringLiteral("1864"), QStringLiteral("1856"), QStringLiteral("1848")}));
    EXPECT_EQ(labels(values({3.2, 3.2}), false),
              (QStringList{QStringLiteral("4.2"), QStringLiteral("3.2"), QStringLiteral("2.2")}));
    // 0.2 - 1 is negative, and the clamp returns exactly 0, so an exact comparison holds.
    EXPECT_EQ(chartScale(values({0.2, 0.4}), false).low, 0.0) << "never below zero";
}

TEST(ProgressChart, horizontalPositionsByDateOrByIndex)
{
    QList<ChartPoint> points = values({1, 2});
    // Equal positions leave no span to divide by.
    points[0].position = 1000;
    points[1].position = 1000;
    EXPECT_EQ(chartXPositions(points), (QList<double>{0.0, 1.0})) << "not increasing: by index";

    points = values({1, 2, 3});
    // The middle point keeps no position and is treated as if it stood at the first one's.
    points[0].position = 0;
    points[2].position = 10;
    EXPECT_EQ(chartXPositions(points), (QList<double>{0.0, 0.0, 1.0})) << "a point without x at the left edge";

    // Midnight in UTC keeps each day 24 hours long and the result independent of the machine's
    // time zone.
    const auto day = [](int y, int m, int d) {
        return double(QDate(y, m, d).startOfDay(QTimeZone::utc()).toMSecsSinceEpoch());
    };
    points = values({1850, 1860, 1870});
    points[0].position = day(2024, 1, 1);
    points[1].position = day(2024, 1, 2);
    points[2].position = day(2024, 12, 31);
    const QList<double> dated = chartXPositions(points);
    // One day of 365 is about 0.003, whereas placing by index would give 0.5. The last point
    // divides the span by itself and is exactly 1.
    EXPECT_LT(dated[1], 0.01);
    EXPECT_EQ(dated[2], 1.0);
}

TEST(ProgressChart, theMonotoneCurveNeverLeavesTheRangeOfItsPoints)
{
    // A plateau after a rise: a plain cubic spline would overshoot above the plateau.
    const QList<QPointF> positions{{0, 100}, {10, 20}, {20, 20}, {30, 60}};
    const QPainterPath path = smoothLinePath(positions);
    for (int i = 0; i <= 300; ++i) {
        // The percentage follows the length of the path and not x, so the samples on the plateau
        // are picked out by their x below.
        const QPointF at = path.pointAtPercent(i / 300.0);
        EXPECT_GE(at.y(), 20 - 1e-6) << i;
        EXPECT_LE(at.y(), 100 + 1e-6) << i;
        if (at.x() >= 10 && at.x() <= 20) {
            EXPECT_NEAR(at.y(), 20, 1e-6) << "flat between equal values";
        }
    }
    EXPECT_EQ(smoothLinePath({{0, 0}, {5, 5}}).elementCount(), 2) << "two points: one straight segment";
}

TEST(ProgressChart, tooSmallOrTooFewPaintsNothing)
{
    ProgressLineChartPainter painter;
    painter.points = std::make_shared<const QList<ChartPoint>>(values({1, 2, 3}));
    painter.selectedIndex = 2;
    painter.lineColor = Qt::blue;
    // Visible colours are set so that anything drawn by mistake would show against the transparent
    // image.
    painter.scheme.outlineVariant = Qt::gray;
    painter.scheme.surface = Qt::white;
    painter.scheme.onSurface = Qt::black;
    // The first size is too narrow and the second too low, so each dimension is refused by itself.
    for (const QSize size : {QSize(40, 100), QSize(200, 38)}) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(p, size);
        // Ends painting before the image is read and compared.
        p.end();
        EXPECT_EQ(image,
                  [&] {
                      QImage empty(size, QImage::Format_ARGB32);
                      empty.fill(Qt::transparent);
                      return empty;
                  }())
            << size.width() << "x" << size.height();
    }
    EXPECT_FALSE(layoutProgressChart(values({1, 2}), QSizeF(42, 100), true).has_value());
    EXPECT_TRUE(layoutProgressChart(values({1, 2}), QSizeF(43, 40), true).has_value());
}

TEST(ProgressChart, captionsValuesAndTheNearestPoint)
{
    EXPECT_EQ(chartValueText(1850), QStringLiteral("1850"));
    EXPECT_EQ(chartValueText(2.5), QStringLiteral("2.5"));
    // An empty note also drops its separator, so the caption ends with the value.
    EXPECT_EQ(chartCaption({QStringLiteral("R3"), QString(), 2.5, {}}), QStringLiteral("R3 · 2.5"));
    EXPECT_EQ(chartCaption({QStringLiteral("2024-01-01"), QStringLiteral("FIDE list"), 1850, {}}),
              QStringLiteral("2024-01-01 · 1850 · FIDE list"));
    EXPECT_EQ(chartSemanticsLabel(QStringLiteral("Cumulative tournament points"), values({1, 1.5})),
              QStringLiteral("Cumulative tournament points. R1: 1. R2: 1.5"));
    // Plot from 32 to 132 on a 142-wide chart; three points at 32, 82 and 132.
    const QList<ChartPoint> three = values({1, 2, 3});
    EXPECT_EQ(nearestChartPoint(three, 0, 142), 0);
    // 57 is 25 away from both 32 and 82. One pixel further on, the distances are 26 and 24 and the
    // second point wins.
    EXPECT_EQ(nearestChartPoint(three, 57, 142), 0) << "equally near: the earlier one";
    EXPECT_EQ(nearestChartPoint(three, 58, 142), 1);
    // Far beyond the right edge the last point is still returned.
    EXPECT_EQ(nearestChartPoint(three, 500, 142), 2);
}

TEST(ProgressChart, theWidgetShowsTheLastPointAndMovesWithTheKeys)
{
    ProgressLineChart single(values({1}), QStringLiteral("Points"), true, ProgressLineChart::Form::captioned);
    // A single point makes no line, so the captioned form hides itself and asks for no room.
    EXPECT_TRUE(single.isHidden());
    EXPECT_EQ(single.sizeHint(), QSize(0, 0));

    ProgressLineChart chart(values({1, 1.5, 2.5}),
                            QStringLiteral("Points"),
                            true,
                            ProgressLineChart::Form::captioned,
                            QStringLiteral("points"));
    chart.resize(400, chart.sizeHint().height());
    chart.show();
    EXPECT_EQ(chart.caption(), QStringLiteral("R3 · 2.5"));
    QTest::keyClick(&chart, Qt::Key_Right);
    EXPECT_EQ(chart.displayedIndex(), 2) << "right on the last point keeps it";
    QTest::keyClick(&chart, Qt::Key_Left);
    QTest::keyClick(&chart, Qt::Key_Left);
    // The third press finds the selection already at 0 and leaves it there.
    QTest::keyClick(&chart, Qt::Key_Left);
    EXPECT_EQ(chart.caption(), QStringLiteral("R1 · 1"));
    // The key equals the one passed to the constructor, so the selection stays at 0 although the
    // list has grown and its values differ.
    chart.setPoints(values({1, 2, 3, 4}), QStringLiteral("points"));
    EXPECT_EQ(chart.displayedIndex(), 0) << "the same series keeps its selection";
    // A different key counts as a new series, and the selection moves to index 1, the last of two
    // points.
    chart.setPoints(values({5, 6}), QStringLiteral("rapid"));
    EXPECT_EQ(chart.displayedIndex(), 1) << "another series starts on its last point";
    // The captioned form reads out the title and every value, while the form in the earlier widget
    // test is named by its title alone.
    EXPECT_EQ(chart.accessibleName(), QStringLiteral("Points. R1: 5. R2: 6"));
}

} // namespace
} // namespace bv::screens
