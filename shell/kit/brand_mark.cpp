/*
 * Paints the SVG logo at a fixed 34 × 34 and names it for assistive technology only in the
 * logo-only form.
 */
#include "shell/kit/brand_mark.h"

#include "shell/kit/icons.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>

namespace bv::kit {

BrandMark::BrandMark(bool logoOnly, QWidget* parent)
    : QWidget(parent)
    , m_logoOnly(logoOnly)
{
    setObjectName(QStringLiteral("brandMark"));
    if (logoOnly) {
        setAccessibleName(QStringLiteral("Brevanto"));
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BrandMark::sizeHint() const
{
    return {34, 34};
}

void BrandMark::paintEvent(QPaintEvent*)
{
    // Loaded at the first paint and then shared by all marks, so the assets folder must be known
    // by then.
    static QSvgRenderer logo(QDir(assetsFolder()).filePath(QStringLiteral("brand/brevanto.svg")));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    logo.render(&p, QRectF(0, 0, 34, 34));
}

} // namespace bv::kit
