/*
 * Loads icons and flags from SVG files below the assets folder. Shell icons go through an icon
 * engine that recolours the glyph each time it is drawn, while flags are loaded as ordinary icons
 * and keep their own colours. Both lookups answer with a null icon when there is no file, which
 * callers can test for.
 */
#include "shell/shell_icons.h"

#include "core/federations.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>

namespace bv::shell {
namespace {

// Renders the glyph through the SVG icon engine, then fills it with the palette's colour.
class TintedIconEngine final : public QIconEngine
{
public:
    explicit TintedIconEngine(QString file)
        : m_file(std::move(file))
        , m_source(m_file)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The glyph is rendered at the device's pixel ratio to stay sharp: 16 by 16 at ratio 2
        // becomes 32 by 32 pixels.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmapAt(rect.size(), ratio, mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmapAt(size, 1.0, mode, state);
    }

    QIconEngine* clone() const override { return new TintedIconEngine(m_file); }
    QString key() const override { return QStringLiteral("bv-tinted"); }

private:
    QPixmap pixmapAt(const QSize& size, qreal ratio, QIcon::Mode mode, QIcon::State state)
    {
        Q_UNUSED(state);
        QPixmap glyph = m_source.pixmap(size, ratio);
        // Read on each call and not stored, so the next paint after a palette change uses the new
        // colours.
        const QPalette palette = QApplication::palette();
        QColor colour = palette.color(QPalette::WindowText);
        if (mode == QIcon::Selected || mode == QIcon::Active) {
            colour = palette.color(QPalette::Highlight);
        } else if (mode == QIcon::Disabled) {
            colour = palette.color(QPalette::Disabled, QPalette::WindowText);
        }
        QPainter tint(&glyph);
        // SourceIn replaces the colour but keeps the glyph's alpha, so smooth edges stay smooth.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(glyph.rect(), colour);
        return glyph;
    }

    QString m_file;
    QIcon m_source;
};

} // namespace

QIcon shellIcon(const QString& assetsFolder, const QString& name)
{
    const QString file = assetsFolder + QStringLiteral("/icons/") + name + QStringLiteral(".svg");
    // Needed because an icon built on a custom engine does not count as null, even if its file is
    // missing.
    if (!QFile::exists(file)) {
        return {};
    }
    // The icon takes ownership of the engine.
    return QIcon(new TintedIconEngine(file));
}

QIcon federationFlagIcon(const QString& assetsFolder, const QString& federation)
{
    const std::optional<core::FederationInfo> info = core::lookupFederation(federation);
    if (!info || info->flagCode.isEmpty()) {
        return {};
    }
    const QString file = assetsFolder + QStringLiteral("/flags/") + info->flagCode.toLower() + QStringLiteral(".svg");
    if (!QFile::exists(file)) {
        return {};
    }
    return QIcon(file);
}

} // namespace bv::shell
