#pragma once

// The text styles and the colour palette of the reports. Sizes and letter spacing are in points.

#include <QColor>

namespace bv::reports::layout {

// Which of a document's three fonts a text uses.
enum class FontRole
{
    // The body text (Manrope regular in the Brevanto reports).
    text,
    // Bold text (Manrope semibold).
    bold,
    // The heading face (Newsreader), for titles.
    heading,
};

// The opaque colours of the Brevanto reports, by their use.
struct ReportPalette
{
    // Titles, table text, the fill of table header rows, QR codes.
    static QColor ink() { return QColor(0x17, 0x29, 0x43); }
    // Footers, facts lines, labels, notes, placeholders.
    static QColor muted() { return QColor(0x60, 0x71, 0x8A); }
    // Page-header labels, stage labels, the highlighted column, section titles.
    static QColor accent() { return QColor(0x41, 0x69, 0xB1); }
    // Rules, table hairlines, flag box borders.
    static QColor rule() { return QColor(0xDF, 0xE6, 0xEF); }
    // Fact boxes and every second table row.
    static QColor band() { return QColor(0xF5, 0xF7, 0xFB); }
};

struct TextStyle
{
    FontRole role = FontRole::text;
    qreal size = 9;
    QColor color = Qt::black;
    // Extra space after every character.
    qreal letterSpacing = 0;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

} // namespace bv::reports::layout
