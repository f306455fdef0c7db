#pragma once

// The shipped font families ("Geist", "Manrope", "Newsreader"): registers the TTF files of the
// assets folder ("fonts/") with Qt so that the theme's families resolve.

#include <QString>
#include <QStringList>

namespace bv::theme {

// Registers every .ttf file in <assetsFolder>/fonts once per run; returns the families now
// available from them. A missing folder registers nothing: text falls back to the platform font.
QStringList registerFontAssets(const QString& assetsFolder);

// The families the theme names, for the licences page: "Geist", "Manrope", "Newsreader".
QStringList shippedFontFamilies();

} // namespace bv::theme
