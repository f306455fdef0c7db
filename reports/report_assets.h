#pragma once

// The asset files of the reports under the application's assets folder: the three fonts, the
// brand logo and the flags of the players' federations.

#include "reports/layout/report_fonts.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

namespace bv::reports {

// Registers the report fonts of the assets folder: "fonts/Manrope_400Regular.ttf" (text),
// "fonts/Manrope_600SemiBold.ttf" (bold) and "fonts/Newsreader_400Regular.ttf" (headings). Throws
// core::LoadError naming a missing or unreadable font. Call on the UI thread.
layout::ReportFonts loadReportFonts(const QString& assetsFolder);

// The logo and the flags one report needs, read anew for each report (any thread).
struct ReportImages
{
    // The SVG text of "brand/brevanto.svg".
    QByteArray logo;
    // By flag code ("hu"): the flag of "flags/<code>.svg" drawn once into an image, so a PDF holds
    // each flag once however many players show it.
    QHash<QString, QImage> flags;

    // Reads the logo and the flag of every known federation among the codes, each file once.
    // Throws core::LoadError "The report asset <path> is missing or unreadable." for a file that
    // cannot be read or decoded.
    static ReportImages load(const QString& assetsFolder, const QStringList& federations);
};

} // namespace bv::reports
