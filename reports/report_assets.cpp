/*
 * Reads the fonts, the logo and the flags of a report from the assets folder, and reports an image
 * file that cannot be opened or decoded by its path below "assets/". ReportImages::load() goes
 * from federations to flag codes to files, with a set in between to drop repeats. Flags leave as
 * finished pixels, the logo as SVG text that is only checked here.
 */
#include "reports/report_assets.h"

#include "core/errors.h"
#include "core/federations.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

namespace bv::reports {
namespace {

// A flag is drawn 14 × 10.5 points; 96 × 72 pixels keep it sharp at 500 dpi.
constexpr QSize FlagPixels(96, 72);

[[noreturn]] void missing(const QString& key)
{
    throw core::LoadError(QStringLiteral("The report asset %1 is missing or unreadable.").arg(key));
}

QByteArray readAsset(const QString& assetsFolder, const QString& key)
{
    QFile file(QDir(assetsFolder).filePath(key));
    if (!file.open(QIODevice::ReadOnly)) {
        missing(QStringLiteral("assets/") + key);
    }
    return file.readAll();
}

} // namespace

layout::ReportFonts loadReportFonts(const QString& assetsFolder)
{
    const QDir fonts(QDir(assetsFolder).filePath(QStringLiteral("fonts")));
    return layout::ReportFonts::load({fonts.filePath(QStringLiteral("Manrope_400Regular.ttf")), QFont::Normal},
                                     {fonts.filePath(QStringLiteral("Manrope_600SemiBold.ttf")), QFont::DemiBold},
                                     {fonts.filePath(QStringLiteral("Newsreader_400Regular.ttf")), QFont::Normal});
}

ReportImages ReportImages::load(const QString& assetsFolder, const QStringList& federations)
{
    ReportImages images;
    const QString logoKey = QStringLiteral("brand/brevanto.svg");
    images.logo = readAsset(assetsFolder, logoKey);
    if (!QSvgRenderer(images.logo).isValid()) {
        missing(QStringLiteral("assets/") + logoKey);
    }
    QSet<QString> codes;
    for (const QString& federation : federations) {
        // An unknown or empty federation is skipped without an error; ReportDocument::playerCell()
        // then draws a dash in place of the flag.
        if (const std::optional<core::FederationInfo> info = core::lookupFederation(federation)) {
            codes.insert(info->flagCode);
        }
    }
    for (const QString& code : codes) {
        const QString key = QStringLiteral("flags/%1.svg").arg(code);
        QSvgRenderer renderer(readAsset(assetsFolder, key));
        if (!renderer.isValid()) {
            missing(QStringLiteral("assets/") + key);
        }
        QImage flag(FlagPixels, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it needs a background wherever the SVG paints
        // nothing.
        flag.fill(Qt::white);
        QPainter painter(&flag);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(FlagPixels)));
        // Painting ends before the image goes into the hash, so the copy can share its pixels.
        painter.end();
        images.flags.insert(code, flag);
    }
    return images;
}

} // namespace bv::reports
