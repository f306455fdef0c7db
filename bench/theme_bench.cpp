// Building the themes of a new appearance, and switching the theme mode of a full window.
#include "bench/bench_run.h"
#include "shell/kit/gallery/kit_gallery.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The application main() made; it ends after the benchmarks, before anything static of Qt's.
QApplication& application()
{
    return *qApp;
}

// Both themes of an appearance with their palettes and style sheets: what a new appearance costs.
void BM_BuildThemesForNewAppearance(benchmark::State& state)
{
    application();
    const auto& presets = bv::theme::appearancePresets();
    std::size_t i = 0;
    for (auto _ : state) {
        const bv::theme::WorkspaceAppearance& appearance = presets[static_cast<qsizetype>(i++ % presets.size())].appearance;
        for (const auto brightness : {bv::theme::Brightness::light, bv::theme::Brightness::dark}) {
            const bv::theme::WorkspaceTheme theme = bv::theme::buildWorkspaceTheme(brightness, appearance);
            benchmark::DoNotOptimize(bv::theme::buildPalette(theme));
            benchmark::DoNotOptimize(bv::theme::buildStyleSheet(theme));
        }
    }
}
BENCHMARK(BM_BuildThemesForNewAppearance)->Unit(benchmark::kMillisecond);

// Installing the other theme on a window full of kit controls and painting it completely.
void BM_SwitchThemeModeRepaintsWindow(benchmark::State& state)
{
    QApplication& app = application();
    bv::theme::DisplaySettings::instance().setReduceMotion(true);
    const auto light = bv::theme::buildWorkspaceTheme(bv::theme::Brightness::light);
    const auto dark = bv::theme::buildWorkspaceTheme(bv::theme::Brightness::dark);
    bv::theme::applyTheme(app, light);
    std::unique_ptr<QWidget> window(bv::kit::buildKitGallery());
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();
    bool toDark = true;
    for (auto _ : state) {
        bv::theme::applyTheme(app, toDark ? dark : light);
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->grab());
        toDark = !toDark;
    }
}
BENCHMARK(BM_SwitchThemeModeRepaintsWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = bv::bench::runSpecifiedBenchmarks();
    benchmark::Shutdown();
    return status;
}
