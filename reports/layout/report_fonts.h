#pragma once

// The three faces of a report document, registered with Qt from their TrueType files so that the PDF
// writer embeds them, and the measuring of text in points.

#include "reports/layout/report_style.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace bv::reports::layout {

// Fonts are made FontScale times the size they print at and drawn through a painter scaled down by
// as much: Qt gives a font a whole number of pixels, so at one pixel per point a 6.5-point text
// would print, and measure, at 7 points.
inline constexpr qreal FontScale = 16;

// One TrueType file and the weight it holds.
struct FontFace
{
    QString path;
    int weight = QFont::Normal;
};

// The families of a document's fonts. Immutable once loaded; shared by the layout and painting
// threads of one report.
class ReportFonts
{
public:
    // Registers each file with the font database (once per run and path) and keeps its family.
    // Throws core::LoadError "The report font <file name> is missing or unreadable." for a file that
    // cannot be read or is not a font. Call it on the UI thread: the font database is the
    // application's.
    static ReportFonts load(const FontFace& text, const FontFace& bold, const FontFace& heading);

    // The font of a style for painting on a device of the given resolution through a painter scaled
    // to points and then down by FontScale: one pixel of the font is 1 / FontScale point of the
    // page. It carries no letter spacing: letter-spaced text is placed cluster by cluster
    // (SpacedText).
    QFont font(const TextStyle& style, qreal deviceDpi) const;
    // The family a role resolves to ("Manrope", "Newsreader").
    QString family(FontRole role) const;

private:
    struct Face
    {
        QString family;
        int weight = QFont::Normal;
    };
    const Face& face(FontRole role) const;

    Face m_text;
    Face m_bold;
    Face m_heading;
};

// A letter-spaced text as the layout places it: its grapheme clusters and where each starts, in
// points from the start of the text, with the style's letter spacing between clusters. The layout
// spaces letters itself, because Qt's own letter spacing is left out by its font metrics on a paint
// device and painted at a size that depends on the device, so that a label measured to end at the
// right margin printed past it.
struct SpacedText
{
    QStringList clusters;
    QList<qreal> starts;
    qreal width = 0;
};

// Text metrics in points, resolution-free: hinting is off, so a text measures the same in the
// layout as on a PDF, a printer or a preview image. One per layout pass (it caches per style and is
// not shared between threads).
class TextMeasure
{
public:
    explicit TextMeasure(const ReportFonts& fonts);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    const ReportFonts& fonts() const { return m_fonts; }
    // With the style's letter spacing between its letters (none after the last).
    qreal width(const TextStyle& style, const QString& text);
    // The text cut into the clusters that are painted one by one at their places.
    SpacedText spaced(const TextStyle& style, const QString& text);
    // Distance from the top of a line to its baseline.
    qreal ascent(const TextStyle& style);
    // Height of one line (ascent plus descent).
    qreal lineHeight(const TextStyle& style);

private:
    const QFontMetricsF& metrics(const TextStyle& style);

    const ReportFonts& m_fonts;
    QHash<QString, std::shared_ptr<QFontMetricsF>> m_metrics;
};

} // namespace bv::reports::layout
