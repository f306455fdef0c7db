#include "reports/layout/page_format.h"

#include <QPageSize>
#include <QRectF>

namespace bv::reports::layout {
namespace {

constexpr qreal PointsPerMillimetre = 72.0 / 25.4;

QSizeF a4Points()
{
    // From the millimetre definition, not QPageSize's rounded point size (595 × 842).
    return {210.0 * PointsPerMillimetre, 297.0 * PointsPerMillimetre};
}

} // namespace

PageFormat PageFormat::turned() const
{
    return {size.transposed(), margins};
}

QPageLayout PageFormat::toPageLayout() const
{
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    QPageSize pageSize(portrait, QPageSize::Point, QString(), QPageSize::FuzzyOrientationMatch);
    // A size that matches a standard paper within Qt's tolerance keeps that paper's name and exact
    // size, so a print dialog preselects "A4" rather than a custom size.
    QPageLayout pageLayout(
        pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins, QPageLayout::Point);
    pageLayout.setMode(QPageLayout::FullPageMode);
    return pageLayout;
}

PageFormat PageFormat::fromPageLayout(const QPageLayout& pageLayout)
{
    const QRectF full = pageLayout.fullRect(QPageLayout::Point);
    return {full.size(), pageLayout.margins(QPageLayout::Point)};
}

PageFormat a4Portrait(const QMarginsF& margins)
{
    return {a4Points(), margins};
}

PageFormat a4Landscape(const QMarginsF& margins)
{
    return {a4Points().transposed(), margins};
}

QMarginsF twoCentimetreMargins()
{
    const qreal m = 20.0 * PointsPerMillimetre;
    return {m, m, m, m};
}

} // namespace bv::reports::layout
