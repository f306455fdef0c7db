#include "reports/layout/report_fonts.h"

#include "core/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QTextBoundaryFinder>

namespace bv::reports::layout {
namespace {

// The family registered from each path, kept for the whole run: registering a file again would only
// add a second copy of the same faces to the database.
QString registeredFamily(const QString& path)
{
    static QMutex mutex;
    static QHash<QString, QString> families;
    QMutexLocker lock(&mutex);
    const auto known = families.constFind(path);
    if (known != families.constEnd()) {
        return *known;
    }
    const QString missing =
        QStringLiteral("The report font %1 is missing or unreadable.").arg(QFileInfo(path).fileName());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw core::LoadError(missing);
    }
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty()) {
        throw core::LoadError(missing);
    }
    families.insert(path, names.first());
    return names.first();
}

// The face as every report text uses it, before its size is set.
QFont baseFont(const QString& family, int weight)
{
    QFont font(family);
    font.setWeight(QFont::Weight(weight));
    // No ligatures: a PDF reader's text search and copy find "fi" as two letters. Text in a
    // script that needs shaping is still shaped.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    // Unhinted advances scale linearly, so widths measured once hold on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Letter spacing is no part of the font.
QString fontKey(const TextStyle& style)
{
    return QStringLiteral("%1/%2").arg(int(style.role)).arg(style.size);
}

} // namespace

ReportFonts ReportFonts::load(const FontFace& text, const FontFace& bold, const FontFace& heading)
{
    ReportFonts fonts;
    fonts.m_text = {registeredFamily(text.path), text.weight};
    fonts.m_bold = {registeredFamily(bold.path), bold.weight};
    fonts.m_heading = {registeredFamily(heading.path), heading.weight};
    return fonts;
}

const ReportFonts::Face& ReportFonts::face(FontRole role) const
{
    switch (role) {
    case FontRole::bold:
        return m_bold;
    case FontRole::heading:
        return m_heading;
    case FontRole::text:
        break;
    }
    return m_text;
}

QString ReportFonts::family(FontRole role) const
{
    return face(role).family;
}

QFont ReportFonts::font(const TextStyle& style, qreal deviceDpi) const
{
    const Face& f = face(style.role);
    QFont font = baseFont(f.family, f.weight);
    // The device turns points into pixels at its resolution, and the painter's scale to points
    // (and down by FontScale) would apply on top: the size is given so that all together give
    // style.size points.
    font.setPointSizeF(style.size * FontScale * 72.0 / deviceDpi);
    return font;
}

TextMeasure::TextMeasure(const ReportFonts& fonts)
    : m_fonts(fonts)
{
}

TextMeasure::~TextMeasure() = default;

const QFontMetricsF& TextMeasure::metrics(const TextStyle& style)
{
    const QString key = fontKey(style);
    auto it = m_metrics.find(key);
    if (it == m_metrics.end()) {
        // A 72-dpi device: one point of the font is FontScale pixels.
        static thread_local QImage device = [] {
            QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
            image.setDotsPerMeterX(2835);
            image.setDotsPerMeterY(2835);
            return image;
        }();
        it = m_metrics.insert(key, std::make_shared<QFontMetricsF>(m_fonts.font(style, device.logicalDpiY()), &device));
    }
    return **it;
}

qreal TextMeasure::width(const TextStyle& style, const QString& text)
{
    if (style.letterSpacing == 0) {
        return metrics(style).horizontalAdvance(text) / FontScale;
    }
    return spaced(style, text).width;
}

SpacedText TextMeasure::spaced(const TextStyle& style, const QString& text)
{
    const QFontMetricsF& m = metrics(style);
    SpacedText result;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qreal x = 0;
    for (qsizetype start = 0, end = clusters.toNextBoundary(); end > start;
         start = end, end = clusters.toNextBoundary()) {
        if (!result.clusters.isEmpty()) {
            x += style.letterSpacing;
        }
        const QString cluster = text.mid(start, end - start);
        result.clusters.append(cluster);
        result.starts.append(x);
        x += m.horizontalAdvance(cluster) / FontScale;
    }
    result.width = x;
    return result;
}

qreal TextMeasure::ascent(const TextStyle& style)
{
    return metrics(style).ascent() / FontScale;
}

qreal TextMeasure::lineHeight(const TextStyle& style)
{
    const QFontMetricsF& m = metrics(style);
    return (m.ascent() + m.descent()) / FontScale;
}

} // namespace bv::reports::layout
