/*
 * Draws focus rings, dashed outlines and soft box shadows with a QPainter. A shadow starts from
 * the layers of an elevation level: for each layer a small rounded shape is painted, blurred pixel
 * by pixel and cached, then cut into nine pieces that stretch around the real box. The size of the
 * blur decides both the border of that patch and the margin that widgets are told to reserve, so
 * those computations have to stay in step.
 */
#include "shell/theme/painters.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <vector>

namespace bv::theme {
namespace {

// Separable Gaussian blur of the alpha channel of a premultiplied black image.
void blurAlpha(QImage& image, qreal sigma)
{
    if (sigma <= 0) {
        return;
    }
    // Three sigmas on either side hold nearly the whole bell curve: sigma 0.866 gives radius 3 and
    // a kernel of 7 weights.
    const int radius = static_cast<int>(std::ceil(sigma * 3));
    std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double v = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[static_cast<std::size_t>(i + radius)] = v;
        sum += v;
    }
    // Cutting the curve off leaves a sum other than 1; dividing by it keeps the inside of a large
    // shape at its painted alpha.
    for (double& v : kernel) {
        v /= sum;
    }
    const int w = image.width();
    const int h = image.height();
    std::vector<double> alpha(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            alpha[static_cast<std::size_t>(y * w + x)] = qAlpha(line[x]);
        }
    }
    std::vector<double> pass(alpha.size());
    const auto blur = [&](const std::vector<double>& from, std::vector<double>& to, bool horizontal) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                double acc = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int sx = horizontal ? x + k : x;
                    const int sy = horizontal ? y : y + k;
                    // Samples beyond the image count as transparent; shadowPatch leaves a margin
                    // so that the blur has room to fade out.
                    if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
                        acc += from[static_cast<std::size_t>(sy * w + sx)] * kernel[static_cast<std::size_t>(k + radius)];
                    }
                }
                to[static_cast<std::size_t>(y * w + x)] = acc;
            }
        }
    };
    // A 2D Gaussian equals a row pass followed by a column pass, which takes 2 * (2 * radius + 1)
    // samples per pixel in place of the square.
    blur(alpha, pass, true);
    blur(pass, alpha, false);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] = qRgba(0, 0, 0, std::clamp(static_cast<int>(std::lround(alpha[static_cast<std::size_t>(y * w + x)])), 0, 255));
        }
    }
}

// A small blurred rounded rectangle whose middle row and column are stretched to any box size.
struct NinePatch
{
    QImage image;
    int corner = 0; // the size of each fixed corner piece
};

NinePatch shadowPatch(const ShadowLayer& layer, qreal radius)
{
    static QHash<QString, NinePatch> cache;
    // offsetY is left out of the key because paintElevation applies it when placing the patch.
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(layer.alpha).arg(layer.blur).arg(layer.spread).arg(radius);
    if (const auto it = cache.constFind(key); it != cache.cend()) {
        return *it;
    }
    const qreal sigma = blurSigma(layer.blur);
    const int margin = static_cast<int>(std::ceil(sigma * 3)) + 1;
    const qreal shape = std::max<qreal>(0, radius + layer.spread);
    // For blur 3, spread 0 and radius 8: sigma 1.732, margin 6 + 1 = 7, corner 7 + 8 + 1 = 16 and
    // a 33 px image whose row and column 16 are the stretchable ones.
    const int corner = margin + static_cast<int>(std::ceil(std::max(shape, radius))) + 1;
    const int size = 2 * corner + 1;
    NinePatch patch;
    patch.corner = corner;
    patch.image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
    patch.image.fill(Qt::transparent);
    {
        QPainter p(&patch.image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, layer.alpha));
        const QRectF box = QRectF(margin, margin, size - 2 * margin, size - 2 * margin)
                               .adjusted(-layer.spread, -layer.spread, layer.spread, layer.spread);
        p.drawRoundedRect(box, shape, shape);
    }
    // The painter's block has ended by here, as blurAlpha reads and writes the scan lines
    // directly.
    blurAlpha(patch.image, sigma);
    cache.insert(key, patch);
    return patch;
}

void drawNinePatch(QPainter& painter, const NinePatch& patch, const QRectF& target)
{
    const int c = patch.corner;
    const int s = patch.image.width();
    const qreal midW = std::max<qreal>(0, target.width() - 2 * c);
    const qreal midH = std::max<qreal>(0, target.height() - 2 * c);
    const qreal xs[] = {target.left(), target.left() + c, target.left() + c + midW};
    const qreal ys[] = {target.top(), target.top() + c, target.top() + c + midH};
    const qreal ws[] = {static_cast<qreal>(c), midW, static_cast<qreal>(c)};
    const qreal hs[] = {static_cast<qreal>(c), midH, static_cast<qreal>(c)};
    const int sxs[] = {0, c, c + 1};
    const int sws[] = {c, 1, s - c - 1};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (ws[col] <= 0 || hs[row] <= 0) {
                continue;
            }
            painter.drawImage(QRectF(xs[col], ys[row], ws[col], hs[row]),
                              patch.image,
                              QRectF(sxs[col], sxs[row], sws[col], sws[row]));
        }
    }
}

} // namespace

QRectF focusRingPath(const QRectF& area)
{
    // The 3 px pen is centred on this path: an area starting at x 10 gives a path at 8.5 and a
    // stroke from 7 to 10.
    return area.adjusted(-1.5, -1.5, 1.5, 1.5);
}

void paintFocusRing(QPainter& painter, const QRectF& area, qreal radius, const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 3));
    painter.drawRoundedRect(focusRingPath(area), radius, radius);
    painter.restore();
}

void paintDashedOutline(QPainter& painter, const QRectF& area, qreal radius, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QPen pen(color, 1);
    pen.setDashPattern({4, 3});
    // Flat caps keep the 4 and 3 exact; square ones would add half a pixel at both ends of a dash,
    // making it 5 and 2.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.restore();
}

QList<ShadowLayer> elevationLayers(Elevation level)
{
    switch (level) {
    case Elevation::none:
        return {};
    case Elevation::resting:
        return {{13, 1, 2, 0}};
    case Elevation::raised:
        return {{26, 1, 3, 0}, {26, 1, 2, -1}};
    }
    return {};
}

qreal blurSigma(qreal blur)
{
    return blur > 1 ? (blur / 2 - 0.5) / 0.57735 : 0;
}

int elevationMargin(Elevation level)
{
    int margin = 0;
    for (const ShadowLayer& layer : elevationLayers(level)) {
        // For the raised level, 5.196 + 1 + 0 rounds up to 7 and 2.598 + 1 - 1 to 3, so the margin
        // is 7.
        margin = std::max(margin, static_cast<int>(std::ceil(blurSigma(layer.blur) * 3 + layer.offsetY + layer.spread)));
    }
    return margin;
}

void paintElevation(QPainter& painter, const QRectF& box, qreal radius, Elevation level)
{
    for (const ShadowLayer& layer : elevationLayers(level)) {
        const NinePatch patch = shadowPatch(layer, radius);
        // Undoes the corner sum of shadowPatch to get its margin back (16 - 8 - 1 = 7). The two
        // formulas must change together, or the shadow shifts against the box.
        const int margin = patch.corner - static_cast<int>(std::ceil(std::max(std::max<qreal>(0, radius + layer.spread), radius))) - 1;
        drawNinePatch(painter, patch, box.translated(0, layer.offsetY).adjusted(-margin, -margin, margin, margin));
    }
}

} // namespace bv::theme
