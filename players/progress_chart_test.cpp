/*
 * Checks the progress chart from its plain functions up to the live widget. The first tests feed
 * small series to the scale, position and path functions and compare the results with hand-worked
 * numbers; one paints into an image and expects it untouched, and the last drives the widget with
 * key clicks and new series. Two helpers supply the points and the label triples, so a test states
 * little more than its values and the expected outcome.
 */
#include "players/progress_chart.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace bv;
using players::ChartPoint;

namespace {

// Builds points labelled R1, R2 and so on, with an empty note and no x, so positions are spaced
// evenly by index until a test sets x itself.
QList<ChartPoint> values(std::initializer_list<double> list)
{
    QList<ChartPoint> points;
    int round = 1;
    for (const double value : list) {
        points.append({QStringLiteral("R%1").arg(round++), QString(), value, {}});
    }
    return points;
}

// Lists the labels from top to bottom, as label(k) counts the grid lines. The same flag must reach
// both the scale and its labels.
QStringList labels(const QList<ChartPoint>& points, bool wholeScale)
{
    const players::ChartScale scale = players::ChartScale::of(points, wholeScale);
    return {scale.label(0, wholeScale), scale.label(1, wholeScale), scale.label(2, wholeScale)};
}

TEST(ProgressChart, scalesAndTheirLabels)
{
    EXPECT_EQ(labels(values({0.5, 1.5, 2}), true), (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}));
    // The largest value 5 goes up to the even number 6, which keeps the middle label whole at 3.
    EXPECT_EQ(labels(values({1, 3, 5}), true), (QStringList{QStringLiteral("6"), QStringLiteral("3"), QStringLiteral("0")}));
    const players::ChartScale ratings = players::ChartScale::of(values({1850, 1862, 1855}), false);
    // The range is 12, so the padding is 15 % of it: 1850 − 1.8 and 1862 + 1.8.
    EXPECT_DOUBLE_EQ(ratings.low, 1848.2);
    EXPECT_DOUBLE_EQ(ratings.high, 1863.8);
    EXPECT_EQ(labels(values({1850, 1862, 1855}), false),
              (QStringList{QStringLiteral("1864"), QStringLiteral("1856"), QStringLiteral("1848")}));
    // Equal values have no range, so the least padding of 1 applies and the scale still has a
    // height.
    EXPECT_EQ(labels(values({3.2, 3.2}), false), (QStringList{QStringLiteral("4.2"), QStringLiteral("3.2"), QStringLiteral("2.2")}));
    // A padding of 1 would put the low end at −0.8, so it is held at 0.
    EXPECT_EQ(players::ChartScale::of(values({0.2, 0.4}), false).low, 0.0) << "never below zero";
}

TEST(ProgressChart, horizontalPositionsByDateOrByIndex)
{
    QList<ChartPoint> points = values({1, 2});
    points[0].x = 1000;
    points[1].x = 1000;
    EXPECT_EQ(players::chartXPositions(points), (QList<double>{0.0, 1.0})) << "not increasing: by index";

    points = values({1, 2, 3});
    points[0].x = 0;
    points[2].x = 10;
    EXPECT_EQ(players::chartXPositions(points), (QList<double>{0.0, 0.0, 1.0})) << "a point without x at the left edge";

    const auto day = [](int y, int m, int d) { return double(QDate(y, m, d).startOfDay(QTimeZone::utc()).toMSecsSinceEpoch()); };
    points = values({1850, 1860, 1870});
    points[0].x = day(2024, 1, 1);
    points[1].x = day(2024, 1, 2);
    points[2].x = day(2024, 12, 31);
    const QList<double> dated = players::chartXPositions(points);
    // One day out of 365 gives about 0.003, where spacing by index would give 0.5.
    EXPECT_LT(dated[1], 0.01);
    EXPECT_EQ(dated[2], 1.0);
}

TEST(ProgressChart, theMonotoneCurveNeverLeavesTheRangeOfItsPoints)
{
    // A plateau after a rise: a plain cubic spline would overshoot above the plateau.
    const QList<QPointF> positions{{0, 100}, {10, 20}, {20, 20}, {30, 60}};
    const QPainterPath path = players::smoothLinePath(positions);
    // Screen y grows downwards, so the plateau at 20 is the highest value and an overshoot would
    // show as a y below 20. The tolerance takes up rounding.
    for (int i = 0; i <= 300; ++i) {
        const QPointF at = path.pointAtPercent(i / 300.0);
        EXPECT_GE(at.y(), 20 - 1e-6) << i;
        EXPECT_LE(at.y(), 100 + 1e-6) << i;
        if (at.x() >= 10 && at.x() <= 20) {
            EXPECT_NEAR(at.y(), 20, 1e-6) << "flat between equal values";
        }
    }
    EXPECT_EQ(players::smoothLinePath({{0, 0}, {5, 5}}).elementCount(), 2) << "two points: one straight segment";
}

TEST(ProgressChart, tooSmallOrTooFewPaintsNothing)
{
    const players::ChartColors colors{Qt::blue, Qt::gray, Qt::white, Qt::black};
    // Each size fails in one direction: 40 wide puts the right edge at 30, left of 32, and 38 high
    // puts the bottom at 11, above the top at 12.
    for (const QSize size : {QSize(40, 100), QSize(200, 38)}) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        players::paintProgressLine(painter, size, values({1, 2, 3}), 2, colors, true);
        painter.end();
        EXPECT_EQ(image, [&] {
            QImage empty(size, QImage::Format_ARGB32);
            empty.fill(Qt::transparent);
            return empty;
        }()) << size.width() << "x" << size.height();
    }
    EXPECT_TRUE(players::chartPlotArea(QSizeF(42, 100)).isEmpty());
    // One unit is left each way: 33 − 32 and 13 − 12. At 42 wide both side edges meet at 32.
    EXPECT_FALSE(players::chartPlotArea(QSizeF(43, 40)).isEmpty());
}

TEST(ProgressChart, captionsValuesAndTheNearestPoint)
{
    EXPECT_EQ(players::chartValueText(1850), QStringLiteral("1850"));
    EXPECT_EQ(players::chartValueText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(players::chartCaption({QStringLiteral("R3"), QString(), 2.5, {}}), QStringLiteral("R3 · 2.5"));
    EXPECT_EQ(players::chartCaption({QStringLiteral("2024-01-01"), QStringLiteral("FIDE list"), 1850, {}}),
              QStringLiteral("2024-01-01 · 1850 · FIDE list"));
    EXPECT_EQ(players::chartSemanticsLabel(QStringLiteral("Cumulative tournament points"), values({1, 1.5})),
              QStringLiteral("Cumulative tournament points. R1: 1. R2: 1.5"));
    // Plot from 32 to 132 on a 142-wide chart; three points at 32, 82 and 132.
    const QList<ChartPoint> three = values({1, 2, 3});
    // 57 lies 25 from both 32 and 82, while 58 is 24 from 82 and 26 from 32. A pointer outside the
    // plot gets the end point on its side.
    EXPECT_EQ(players::nearestChartPoint(three, 0, 142), 0);
    EXPECT_EQ(players::nearestChartPoint(three, 57, 142), 0) << "equally near: the earlier one";
    EXPECT_EQ(players::nearestChartPoint(three, 58, 142), 1);
    EXPECT_EQ(players::nearestChartPoint(three, 500, 142), 2);
}

TEST(ProgressChart, theWidgetShowsTheLastPointAndMovesWithTheKeys)
{
    players::ProgressLineChart single(values({1}), QStringLiteral("Points"), true);
    EXPECT_TRUE(single.isHidden());
    EXPECT_EQ(single.sizeHint(), QSize(0, 0));

    players::ProgressLineChart chart(values({1, 1.5, 2.5}), QStringLiteral("Points"), true, QStringLiteral("points"));
    chart.resize(400, chart.sizeHint().height());
    chart.show();
    EXPECT_EQ(chart.caption(), QStringLiteral("R3 · 2.5"));
    QTest::keyClick(&chart, Qt::Key_Right);
    EXPECT_EQ(chart.displayedIndex(), 2) << "right on the last point keeps it";
    // Three steps from index 2 go to 1, then 0, and the last one stays at 0 instead of leaving the
    // series.
    QTest::keyClick(&chart, Qt::Key_Left);
    QTest::keyClick(&chart, Qt::Key_Left);
    QTest::keyClick(&chart, Qt::Key_Left);
    EXPECT_EQ(chart.caption(), QStringLiteral("R1 · 1"));
    // Index 0 is a selection made by the keys, so it survives the longer series; without one the
    // chart would show index 3.
    chart.setPoints(values({1, 2, 3, 4}), QStringLiteral("points"));
    EXPECT_EQ(chart.displayedIndex(), 0) << "the same series keeps its selection";
    chart.setPoints(values({5, 6}), QStringLiteral("rapid"));
    EXPECT_EQ(chart.displayedIndex(), 1) << "another series starts on its last point";
    EXPECT_EQ(chart.accessibleName(), QStringLiteral("Points. R1: 5. R2: 6"));
}

} // namespace
