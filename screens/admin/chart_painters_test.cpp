/*
 * Checks the geometry and the pixels of the activity and donut painters without any widget. The
 * helpers build a painter from plain values and draw it into a white image, and the tests then
 * compare rectangles, paths and arcs or probe single pixels. Probe positions depend on the image
 * sizes used here, 300 × 184 and 174 × 174, so a change of size moves them too.
 */
#include "screens/admin/activity_chart_layout.h"
#include "screens/admin/activity_chart_painter.h"
#include "screens/admin/donut_chart_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace bv::admin {
namespace {

const QColor Users(0x20, 0x40, 0xC0);
const QColor NewAccounts(0x19, 0x8B, 0x83);
const QColor Grid(0x90, 0x90, 0x90);
const QColor Average(0xA7, 0x66, 0x16);

// firstAvailable is the index of the first day with retained activity; passing the number of days
// means there is none. The averages start as an empty list, and a test that needs them replaces
// it.
ActivityChartPainter painterOf(QList<ActivityDay> days, int firstAvailable, int selected)
{
    ActivityChartPainter painter;
    // The axis is worked out before the list is moved into the painter, since the move leaves days
    // without dependable content.
    const ChartAxis axis = chartAxis(days);
    painter.days = std::make_shared<const QList<ActivityDay>>(std::move(days));
    painter.axisMaximum = axis.maximum;
    painter.selected = selected;
    painter.firstAvailable = firstAvailable;
    painter.averages = std::make_shared<const QList<std::optional<double>>>();
    painter.usersColor = Users;
    painter.newAccountsColor = NewAccounts;
    painter.gridColor = Grid;
    painter.averageColor = Average;
    return painter;
}

QImage render(const ActivityChartPainter& painter, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it is filled before painting.
    image.fill(Qt::white);
    QPainter p(&image);
    painter.paint(p, QSizeF(size));
    return image;
}

// The users colour passes (192 blue against 32 red), and so does the new accounts colour (131
// against 25). Grid, average and white do not. A probe for the users line therefore has to stay
// clear of the bars.
bool isBluish(QRgb pixel)
{
    return qBlue(pixel) > qRed(pixel) + 60;
}

TEST(ChartPaintersTest, aSingleDayStandsInTheMiddleOfThePlot)
{
    const ActivityChartPainter painter = painterOf({{QStringLiteral("2025-03-07"), 8, 4}}, 0, 0);
    const QSizeF size(300, 184);
    // One day in a width of 300 is centred at 150, and the bar ends 5 px above the bottom of the
    // 184 px plot.
    const QRectF bar = painter.barRect(0, size);
    EXPECT_DOUBLE_EQ(bar.center().x(), 150);
    EXPECT_DOUBLE_EQ(bar.width(), 10);
    EXPECT_DOUBLE_EQ(bar.bottom(), 179);
    const QImage image = render(painter, size.toSize());
    // The selected day's dot: the users colour around a white centre.
    const double y = chartY(8, double(painter.axisMaximum), 184);
    // Four pixels beside the centre lies on the coloured ring of the dot; the centre itself is
    // white.
    EXPECT_TRUE(isBluish(image.pixel(150 + 4, int(y))));
    EXPECT_EQ(QColor(image.pixel(150, int(y))), QColor(Qt::white));
}

TEST(ChartPaintersTest, withoutRetainedActivityOnlyTheGridAndTheBarsArePainted)
{
    QList<ActivityDay> days;
    for (int i = 0; i < 10; ++i) {
        // Each day has 20 users, which makes the line horizontal and lets one height serve all
        // probes. Days with an even index have 5 new accounts, the others none.
        days.append({QStringLiteral("2025-03-%1").arg(i + 1, 2, 10, QLatin1Char('0')), 20, i % 2 == 0 ? 5 : 0});
    }
    // Index 10 lies past the ten days, so no day has retained activity.
    const ActivityChartPainter none = painterOf(days, 10, 9);
    EXPECT_TRUE(none.usersLine(QSizeF(300, 184)).isEmpty());
    const QImage image = render(none, QSize(300, 184));
    const int lineY = int(chartY(20, double(none.axisMaximum), 184));
    for (int x = 10; x < 290; x += 7) {
        EXPECT_FALSE(isBluish(image.pixel(x, lineY))) << x;
    }
    // A bar only for the days with new accounts.
    EXPECT_FALSE(none.barRect(0, QSizeF(300, 184)).isEmpty());
    EXPECT_TRUE(none.barRect(1, QSizeF(300, 184)).isEmpty());

    // From the fourth day on the line is drawn.
    const ActivityChartPainter some = painterOf(days, 3, 9);
    const QPainterPath line = some.usersLine(QSizeF(300, 184));
    // Days 3 to 9 give seven points: one move and six lines.
    EXPECT_EQ(line.elementCount(), 7);
    EXPECT_DOUBLE_EQ(line.elementAt(0).x, chartX(3, 10, 300));
    const QImage drawn = render(some, QSize(300, 184));
    EXPECT_TRUE(isBluish(drawn.pixel(int(chartX(6, 10, 300)), lineY)));
}

// Days 0 and 2 have no average. The path starts at day 1 and runs straight to day 3, so a missing
// day is bridged and does not break the line.
TEST(ChartPaintersTest, theAveragePathPassesOverDaysWithoutAnAverage)
{
    ActivityChartPainter painter = painterOf({{QStringLiteral("a"), 1, 0},
                                              {QStringLiteral("b"), 2, 0},
                                              {QStringLiteral("c"), 3, 0},
                                              {QStringLiteral("d"), 4, 0}},
                                             0,
                                             3);
    painter.averages = std::make_shared<const QList<std::optional<double>>>(
        QList<std::optional<double>>{std::nullopt, 2.0, std::nullopt, 3.0});
    const QPainterPath path = painter.averagePath(QSizeF(300, 184));
    ASSERT_EQ(path.elementCount(), 2);
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    EXPECT_DOUBLE_EQ(path.elementAt(0).x, chartX(1, 4, 300));
    EXPECT_DOUBLE_EQ(path.elementAt(1).x, chartX(3, 4, 300));
}

TEST(ChartPaintersTest, repaintTestsCompareListsByIdentity)
{
    const ActivityChartPainter first = painterOf({{QStringLiteral("2025-03-07"), 8, 4}}, 0, 0);
    // The copy shares the list pointers with the first painter, so nothing counts as changed until
    // a plain field differs.
    ActivityChartPainter same = first;
    EXPECT_FALSE(same.shouldRepaint(first));
    same.selected = 1;
    EXPECT_TRUE(same.shouldRepaint(first));
    ActivityChartPainter copiedList = first;
    copiedList.days = std::make_shared<const QList<ActivityDay>>(*first.days); // equal, another list
    EXPECT_TRUE(copiedList.shouldRepaint(first));

    DonutChartPainter donut;
    donut.segments = std::make_shared<const QList<AudienceSegment>>();
    donut.colors = std::make_shared<const QList<QColor>>();
    DonutChartPainter again = donut;
    EXPECT_FALSE(again.shouldRepaint(donut));
    again.highlightedKey = QStringLiteral("ios");
    EXPECT_TRUE(again.shouldRepaint(donut));
    again = donut;
    // Both colour lists are empty and therefore equal; it is the new pointer that asks for a
    // repaint.
    again.colors = std::make_shared<const QList<QColor>>();
    EXPECT_TRUE(again.shouldRepaint(donut));
}

DonutChartPainter donutOf(QList<AudienceSegment> segments, QList<QColor> colors, std::optional<QString> highlight = {})
{
    DonutChartPainter donut;
    donut.segments = std::make_shared<const QList<AudienceSegment>>(std::move(segments));
    donut.colors = std::make_shared<const QList<QColor>>(std::move(colors));
    donut.highlightedKey = std::move(highlight);
    donut.trackColor = QColor(0xE0, 0xE0, 0xE0);
    return donut;
}

QImage renderDonut(const DonutChartPainter& donut)
{
    QImage image(174, 174, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    donut.paint(p, QSizeF(174, 174));
    return image;
}

TEST(ChartPaintersTest, donutSegmentsGoClockwiseFromTheTopWithGaps)
{
    // A segment with 0 users yields no arc, which also covers a total of 0.
    const DonutChartPainter zero = donutOf({{QStringLiteral("ios"), QStringLiteral("iPhone"), 0}}, {Qt::red});
    EXPECT_TRUE(zero.arcs().isEmpty());
    // Only the track: the top of the ring is grey.
    EXPECT_EQ(QColor(renderDonut(zero).pixel(87, 13)), QColor(0xE0, 0xE0, 0xE0));

    const DonutChartPainter one = donutOf({{QStringLiteral("ios"), QStringLiteral("iPhone"), 5}}, {Qt::red});
    ASSERT_EQ(one.arcs().size(), 1);
    EXPECT_DOUBLE_EQ(one.arcs()[0].sweep, 2 * std::numbers::pi); // a closed ring, no gap
    EXPECT_EQ(QColor(renderDonut(one).pixel(87, 13)), QColor(Qt::red));

    // Users 3 and 1 split the ring into three quarters and one quarter, with the smaller one
    // highlighted.
    const DonutChartPainter two = donutOf({{QStringLiteral("windows"), QStringLiteral("Windows"), 3},
                                           {QStringLiteral("macos"), QStringLiteral("Mac"), 1}},
                                          {Qt::blue, Qt::green},
                                          QStringLiteral("macos"));
    const QList<DonutChartPainter::Arc> arcs = two.arcs();
    ASSERT_EQ(arcs.size(), 2);
    const double first = 0.75 * 2 * std::numbers::pi;
    // The gap is 15% of the segment but at most 0.045 rad. Here 15% would be about 0.71, so the
    // limit applies.
    const double gap = std::min(0.15 * first, 0.045);
    // The angle -π/2 is the top of the ring. Half the gap is taken off at each end of the arc.
    EXPECT_DOUBLE_EQ(arcs[0].start, -std::numbers::pi / 2 + gap / 2);
    EXPECT_DOUBLE_EQ(arcs[0].sweep, first - gap);
    EXPECT_DOUBLE_EQ(arcs[0].opacity, 0.22);
    EXPECT_DOUBLE_EQ(arcs[1].opacity, 1.0);
    // The first three quarters clockwise from the top hold the first (faded) segment, the last
    // quarter, upper left, the highlighted second one.
    const QImage image = renderDonut(two);
    // This point is 74 px right of the centre and the next one about 73.5 px away on the upper
    // left diagonal, so both fall on the ring.
    const QColor right(image.pixel(174 - 13, 87));
    const QColor upperLeft(image.pixel(35, 35));
    // Blue at an opacity of 0.22 over white keeps blue at 255 and lifts red to about 199.
    EXPECT_GT(right.blue(), 150);
    EXPECT_GT(right.red(), 150); // faded over white
    EXPECT_EQ(upperLeft, QColor(Qt::green));
}

} // namespace
} // namespace bv::admin
