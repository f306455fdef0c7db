#pragma once

// A page format of the reports in PDF points (1/72 inch): paper size and the four margins. Every
// report lays out in points whatever device it is painted on.

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>

namespace bv::reports::layout {

struct PageFormat
{
    // Width and height in points, as the page is seen (a landscape format is wider than high).
    QSizeF size;
    QMarginsF margins;

    bool isPortrait() const { return size.width() < size.height(); }
    // The same paper turned: width and height swapped, margins kept in their place on the page.
    PageFormat turned() const;
    PageFormat withMargins(const QMarginsF& newMargins) const { return {size, newMargins}; }

    // The paper and orientation as Qt's print and PDF devices take them, margins included.
    QPageLayout toPageLayout() const;
    // The format of a layout shown in a print preview: its full page in points, exact to the paper's
    // definition (A4 is 595.28 × 841.89, not Qt's whole 595 × 842), and its margins as exactly.
    static PageFormat fromPageLayout(const QPageLayout& pageLayout);

    friend bool operator==(const PageFormat&, const PageFormat&) = default;
};

// A4 portrait (595.28 × 841.89) with the given margins.
PageFormat a4Portrait(const QMarginsF& margins = {});
// A4 landscape (841.89 × 595.28) with the given margins.
PageFormat a4Landscape(const QMarginsF& margins = {});
// Margins of 2 cm on every side (56.69 points), the margins a print preview is first shown with.
QMarginsF twoCentimetreMargins();

} // namespace bv::reports::layout
