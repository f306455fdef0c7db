/*
 * Turns an icon's name into a tinted picture: the name becomes a path in the assets folder, the
 * path a cached SVG renderer, and the renderer's output a pixmap in one colour. Painting and QIcon
 * creation both go through that pixmap. A missing or unreadable file ends as a null pixmap.
 */
#include "shell/kit/icons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace bv::kit {
namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

// The cache owns the renderers for the life of the process, so callers must not delete them. A
// file that fails to load is cached too and keeps giving null for its path.
QSvgRenderer* renderer(const QString& path)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        it = cache.insert(path, std::make_shared<QSvgRenderer>(path));
    }
    return it->get()->isValid() ? it->get() : nullptr;
}

} // namespace

QString assetsFolder()
{
    if (!folderOverride().isEmpty()) {
        return folderOverride();
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/assets"));
}

void setAssetsFolder(const QString& folder)
{
    folderOverride() = folder;
}

QString iconPath(const QString& name, bool filled)
{
    const QDir icons(QDir(assetsFolder()).filePath(QStringLiteral("icons")));
    if (filled) {
        // A filled icon falls back to the outlined file when the set has no "-fill" variant.
        const QString fill = icons.filePath(name + QStringLiteral("-fill.svg"));
        if (QFile::exists(fill)) {
            return fill;
        }
    }
    const QString path = icons.filePath(name + QStringLiteral(".svg"));
    return QFile::exists(path) ? path : QString();
}

void paintIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color, bool filled)
{
    const qreal side = std::min(rect.width(), rect.height());
    if (side <= 0) {
        return;
    }
    const QPixmap pixmap = iconPixmap(name, color, qRound(side), filled);
    if (pixmap.isNull()) {
        return;
    }
    // The square is centred on the shorter side: a 30 × 18 rectangle gives an 18 px icon with 6 px
    // free at the left and right.
    const QRectF target(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

QPixmap iconPixmap(const QString& name, const QColor& color, int size, bool filled)
{
    const QString path = iconPath(name, filled);
    QSvgRenderer* svg = path.isEmpty() ? nullptr : renderer(path);
    if (svg == nullptr || size <= 0) {
        return {};
    }
    const qreal dpr = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1;
    // Sized in device pixels: 18 logical pixels at a ratio of 2 make a 36 × 36 image.
    QImage image(QSize(size, size) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg->render(&p, QRectF(0, 0, image.width(), image.height()));
        // The glyph's shape in the wanted colour.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Set only after the drawing, which worked in device pixels; from here on the pixmap reports
    // its logical size.
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QIcon kitIcon(const QString& name, const QColor& color, int size, bool filled)
{
    QIcon icon;
    icon.addPixmap(iconPixmap(name, color, size, filled), QIcon::Normal);
    QColor faded = color;
    faded.setAlphaF(color.alphaF() * 0.5);
    icon.addPixmap(iconPixmap(name, faded, size, filled), QIcon::Disabled);
    return icon;
}

} // namespace bv::kit
