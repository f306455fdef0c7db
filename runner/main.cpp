/*
 * Brings the program up in a fixed order: terminal and scaling, the QApplication, style and
 * palette, the application library, then the window and the event loop. The colour scheme object
 * runs through all of it: its preference picks the first palette, the host handed to the library
 * is built on it, and its change signal later switches palette and title bar together. A library
 * that fails to load or a null root view ends the run with exit code 1 before any window exists.
 */
#include "core/version.h"
#include "runner/app_library.h"
#include "runner/colour_scheme.h"
#include "runner/first_paint_probe.h"
#include "runner/main_window.h"
#include "runner/process_start.h"
#include "runner/runner_host.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <cstdio>
#include <memory>

namespace {

QPalette darkPalette()
{
    QPalette palette;
    const QColor window(0x1c, 0x1d, 0x1b);
    const QColor base(0x24, 0x25, 0x23);
    const QColor text(0xe6, 0xe5, 0xe0);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, base);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    // darker(150) divides the colour's HSV value by 1.5, so the text's brightest channel drops
    // from 230 to about 153.
    palette.setColor(QPalette::PlaceholderText, text.darker(150));
    palette.setColor(QPalette::Highlight, QColor(0x4f, 0x8a, 0x6e));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Setting a role without a group writes it for every group, so the disabled shades must come
    // after the general ones.
    palette.setColor(QPalette::Disabled, QPalette::Text, text.darker(180));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, text.darker(180));
    return palette;
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything is written: a terminal launch of the Windows program shows its messages.
    bv::runner::attachTerminal();
    // Fractional scale factors follow the monitor's DPI exactly (1.5 at 144 DPI).
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication application(argc, argv);
    bv::runner::FirstPaintProbe::traceStep("application created");
    QApplication::setApplicationName(QStringLiteral("Brevanto"));
    QApplication::setApplicationVersion(QLatin1String(bv::core::ProductVersion));
    QApplication::setDesktopFileName(QStringLiteral("brevanto"));
    if (const QIcon icon = bv::runner::programIcon(); !icon.isNull()) {
        QApplication::setWindowIcon(icon);
    }

    // Set before the palettes are read, since the fallback below asks the current style for its
    // standard palette.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const std::unique_ptr<bv::runner::ColourScheme> scheme = bv::runner::followDesktopColourScheme();
    // Read before the first setPalette, after which it would return the program's own colours. A
    // desktop palette with window lightness under 128, on a scale to 255, is dark and cannot serve
    // as the light one.
    const QPalette desktopPalette = QApplication::palette();
    const QPalette lightPalette = desktopPalette.color(QPalette::Window).lightness() < 128
                                      ? QApplication::style()->standardPalette()
                                      : desktopPalette;
    const auto applyPalette = [lightPalette](bool dark) {
        QApplication::setPalette(dark ? darkPalette() : lightPalette);
    };
    applyPalette(scheme->prefersDark());
    // Connected before the application's listeners, so they see the new palette already in place.
    QObject::connect(scheme.get(), &bv::runner::ColourScheme::changed, qApp, applyPalette);

    bv::runner::FirstPaintProbe::traceStep("appearance chosen");
    bv::runner::AppLibrary library(QApplication::applicationDirPath());
    if (!library.load()) {
        std::fprintf(stderr, "brevanto: cannot load the application library: %s\n", qPrintable(library.errorString()));
        return 1;
    }

    const QStringList arguments = bv::runner::commandLineArguments();
    bv::runner::RunnerHost host(*scheme);
    bv::runner::FirstPaintProbe::traceStep("application library loaded");
    QWidget* root = library.start()(arguments, host);
    if (root == nullptr) {
        return 1;
    }

    // Declared last, so it is destroyed first, and the root view with it, while host, library and
    // scheme still exist.
    bv::runner::MainWindow window(root, scheme->prefersDark());
    QObject::connect(scheme.get(), &bv::runner::ColourScheme::changed, &window, [&window](bool dark) {
        bv::runner::applyTitleBarTheme(window, dark);
    });
    // Installed before show(), so that the first paint cannot be missed.
    bv::runner::FirstPaintProbe::install(window);
    window.show();
    bv::runner::FirstPaintProbe::traceStep("window shown");
    return QApplication::exec();
}
