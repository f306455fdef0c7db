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

// Points per unit of length. Qt converts paper sizes and margins to whole points only.
qreal pointsPer(QPageSize::Unit unit)
{
    switch (unit) {
    case QPageSize::Millimeter:
        return PointsPerMillimetre;
    case QPageSize::Point:
        return 1;
    case QPageSize::Inch:
        return 72;
    case QPageSize::Pica:
        return 12;
    case QPageSize::Didot:
        return 0.375 * PointsPerMillimetre;
    case QPageSize::Cicero:
        return 12 * 0.375 * PointsPerMillimetre;
    }
    return 1;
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
    // A size that matches a standard paper within Qt's tolerance becomes that paper, so a print
    // dialog preselects "A4" rather than a custom size. Its points are whole there (595 × 842); the
    // PDF writer gives every page its laid-out size again, and fromPageLayout() reads the paper
    // from its definition in millimetres or inches.
    QPageLayout pageLayout(
        pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins, QPageLayout::Point);
    pageLayout.setMode(QPageLayout::FullPageMode);
    return pageLayout;
}

PageFormat PageFormat::fromPageLayout(const QPageLayout& pageLayout)
{
    // From the unit the paper is defined in (A4 in millimetres, Letter in inches) and the unit the
    // margins are kept in.
    const QPageSize& paper = pageLayout.pageSize();
    const QSizeF defined = paper.definitionSize() * pointsPer(paper.definitionUnits());
    const QMarginsF margins = pageLayout.margins() * pointsPer(QPageSize::Unit(pageLayout.units()));
    // As Qt turns it: a landscape layout is the defined paper transposed.
    const bool landscape = pageLayout.orientation() == QPageLayout::Landscape;
    return {landscape ? defined.transposed() : defined, margins};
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
