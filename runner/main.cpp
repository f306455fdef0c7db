#include "runner/app_library.h"
#include "runner/colour_scheme.h"
#include "runner/first_paint_probe.h"
#include "runner/main_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPalette>
#include <QStyleFactory>

#include <cstdio>

namespace {

class RunnerHost final : public bv::app::Host
{
public:
    explicit RunnerHost(bool dark)
        : m_dark(dark)
    {
    }
    bool prefersDarkAppearance() const override { return m_dark; }
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

private:
    bool m_dark;
};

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
    palette.setColor(QPalette::PlaceholderText, text.darker(150));
    palette.setColor(QPalette::Highlight, QColor(0x4f, 0x8a, 0x6e));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Text, text.darker(180));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, text.darker(180));
    return palette;
}

} // namespace

int main(int argc, char** argv)
{
    // Fractional scale factors follow the monitor's DPI exactly (1.5 at 144 DPI).
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication application(argc, argv);
    bv::runner::FirstPaintProbe::traceStep("application created");
    QApplication::setApplicationName(QStringLiteral("Brevanto"));
    QApplication::setApplicationVersion(QStringLiteral("1.2.2"));
    QApplication::setDesktopFileName(QStringLiteral("brevanto"));

    const bool dark = bv::runner::desktopPrefersDark();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (dark) {
        QApplication::setPalette(darkPalette());
    }

    bv::runner::FirstPaintProbe::traceStep("appearance chosen");
    bv::runner::AppLibrary library(QApplication::applicationDirPath());
    if (!library.load()) {
        std::fprintf(stderr, "brevanto: cannot load the application library: %s\n", qPrintable(library.errorString()));
        return 1;
    }

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    RunnerHost host(dark);
    bv::runner::FirstPaintProbe::traceStep("application library loaded");
    QWidget* root = library.start()(arguments, host);
    if (root == nullptr) {
        return 1;
    }

    bv::runner::MainWindow window(root, dark);
    bv::runner::FirstPaintProbe::install(window);
    window.show();
    return QApplication::exec();
}
