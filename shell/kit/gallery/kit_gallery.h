#pragma once

// The kit gallery: one page showing every kit control, and the writing of a PNG of it per theme
// (light, dark, high contrast). The primary button is "galleryPrimaryButton", the padded card
// "galleryCard".

#include "shell/theme/workspace_theme.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace bv::kit {

struct GalleryTheme
{
    QString name; // the file name's stem: "light", "dark", "high-contrast", ...
    theme::WorkspaceTheme theme;
};

// Light and dark of the default appearance, then light and dark of the high-contrast preset.
QList<GalleryTheme> galleryThemes();

// The gallery page; call after a theme is applied (its controls read it as they are built).
QWidget* buildKitGallery();

// Applies each theme, builds and renders the gallery at the width, and writes
// "<folder>/kit-<name>.png". Returns the files written; throws LoadError when one cannot be saved.
QStringList writeGalleryPngs(const QString& folder, int width = 1100);

} // namespace bv::kit
