// The kit gallery: shows every kit control, or with --out writes a PNG of it per theme.
//   kit_gallery [--out FOLDER] [--assets FOLDER]
#include "shell/kit/gallery/kit_gallery.h"
#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/font_assets.h"
#include "shell/theme/theme_style.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QWidget>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    // Writing PNGs needs no display.
    for (int i = 1; i < argc; ++i) {
        // Qt picks its platform plugin while QApplication is being constructed, so the variable
        // has to be set before that, from the raw arguments. A platform already named in the
        // environment is kept.
        if (qstrcmp(argv[i], "--out") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Write kit-<theme>.png files to FOLDER."), QStringLiteral("FOLDER"));
    const QCommandLineOption assets(QStringLiteral("assets"), QStringLiteral("The assets folder."), QStringLiteral("FOLDER"));
    parser.addOption(out);
    parser.addOption(assets);
    parser.process(application);
    if (parser.isSet(assets)) {
        bv::kit::setAssetsFolder(parser.value(assets));
    }
    // Has to follow the --assets handling, because the folder is read here at this moment.
    bv::theme::registerFontAssets(bv::kit::assetsFolder());
    // Set ahead of both branches, so the PNGs and the window are alike built with motion reduced.
    bv::theme::DisplaySettings::instance().setReduceMotion(true);
    if (parser.isSet(out)) {
        for (const QString& file : bv::kit::writeGalleryPngs(parser.value(out))) {
            std::printf("%s\n", qPrintable(file));
        }
        return 0;
    }
    bv::theme::applyTheme(application, bv::kit::galleryThemes().constFirst().theme);
    // Declared after the application, so the widgets are destroyed before it; a QWidget must not
    // outlive its QApplication.
    std::unique_ptr<QWidget> gallery(bv::kit::buildKitGallery());
    gallery->resize(1100, 900);
    gallery->show();
    return QApplication::exec();
}
