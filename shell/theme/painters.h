#pragma once

// The painted decorations of the theme and kit: the keyboard focus ring, the dashed outline of
// empty states and the blurred elevation shadows of surfaces. Plain functions over a QPainter;
// the geometry they stroke is exposed for tests.

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;

namespace bv::theme {

// Strokes, 3 px wide in the colour, the rounded rectangle of the area grown by 1.5 px on every
// side with corner radius r: the ring covers the 3 px just outside the area. Nothing without a
// (valid, not fully transparent) colour.
void paintFocusRing(QPainter& painter, const QRectF& area, qreal radius, const QColor& color);
QRectF focusRingPath(const QRectF& area);

// Strokes, 1 px wide in the colour, the rounded rectangle of the area shrunk by 0.5 px, as dashes
// 4 px long with gaps of 3 px, the pattern starting anew on each contour.
void paintDashedOutline(QPainter& painter, const QRectF& area, qreal radius, const QColor& color);

// One layer of an elevation: a blurred black copy of the box outline.
struct ShadowLayer
{
    int alpha = 0; // of 255
    qreal offsetY = 0;
    qreal blur = 0; // the CSS-style blur value
    qreal spread = 0;
};

enum class Elevation
{
    none,
    resting,
    raised,
};

// The layers of a level: resting one layer (13/255, y 1, blur 2), raised two (26/255, y 1, blur
// 3; then 26/255, y 1, blur 2, spread -1).
QList<ShadowLayer> elevationLayers(Elevation level);
// The Gaussian sigma a CSS blur value stands for: (b / 2 - 0.5) / 0.57735 when b > 1, else 0.
qreal blurSigma(qreal blur);
// How far outside the box a level's shadow reaches; widgets keep that much margin free.
int elevationMargin(Elevation level);

// Paints the layers of the level under a rounded box (call before painting the box itself).
void paintElevation(QPainter& painter, const QRectF& box, qreal radius, Elevation level);

} // namespace bv::theme
