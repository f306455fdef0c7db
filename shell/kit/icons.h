#pragma once

// The shipped icons (Material Symbols, outlined, weight 400) and the assets folder they and the
// brand mark are read from: an icon is an SVG file of "assets/icons", drawn in one colour.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;

namespace bv::kit {

// "data/assets" beside the program, unless set (tests set the build's assets folder).
QString assetsFolder();
void setAssetsFolder(const QString& folder);

// The icon's file ("search", filled: "search-fill" where the set has it); empty when missing.
QString iconPath(const QString& name, bool filled = false);
// Draws the icon centred in the rectangle, in the colour; a missing icon draws nothing.
void paintIcon(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color, bool filled = false);
// The icon as a pixmap of size × size logical pixels at the screen's device pixel ratio.
QPixmap iconPixmap(const QString& name, const QColor& color, int size, bool filled = false);
// A QIcon in the colour, with its disabled form at half opacity.
QIcon kitIcon(const QString& name, const QColor& color, int size = 16, bool filled = false);

} // namespace bv::kit
