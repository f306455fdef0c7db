// Not a benchmark: renders the Reports section of a tournament and its publication page, private,
// live and failing, against the local test service into PNG files, for looking at them by hand.
// BREVANTO_TEXT_SCALE sets the text size. BV_SHOT_SWITCH="<theme> <text scale>" (e.g. "dark 1.5")
// shows each view in the starting theme first and switches the theme mode and the text size while
// it is on show, the way the settings do while the program runs, before the picture.
// Usage: bench_publishing_shot <out folder> [dark]
#include "app/root_view.h"
#include "bench/picture_file.h"
#include "core/testing/tournament_fixtures.h"
#include "platform/memory_secure_store.h"
#include "publishing/publication_controller.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_routes.h"
#include "shell/workspace_shell.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "bench/shot_switch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool spinUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        spin(20);
    }
    return done();
}

template <typename T>
void await(QFuture<T> future)
{
    spinUntil([&] { return future.isFinished(); });
}

bool startsDark = false;
qreal startScale = 1;

void shoot(QWidget* view, const QString& folder, const QString& name, QSize size)
{
    view->resize(size);
    const std::optional<bv::bench::ShotSwitch> change = bv::bench::shotSwitch();
    auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view);
    if (change && shell != nullptr) {
        bv::bench::applyLook(shell->controller(), startsDark, startScale);
        spin(350);
        bv::bench::applyLook(shell->controller(), change->dark, change->textScale);
    }
    spin(350);
    bv::bench::savePicture(view->grab(), QDir(folder).filePath(name + QStringLiteral(".png")));
    std::printf("wrote %s.png\n", name.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out folder> [dark]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";
    startsDark = dark;
    startScale = bv::theme::DisplaySettings::instance().textScale();
    const QString theme = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
    QDir().mkpath(out);
    bv::store::testing::FakeService service;
    QTemporaryDir folder;

    bv::app::StartupOptions options = bv::app::StartupOptions::defaults();
    options.applicationSupportFolder = [path = folder.path()] { return path; };
    options.secureStore = [] { return std::make_unique<bv::platform::MemorySecureStore>(); };
    options.assetsFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/data/assets"));
    options.serviceAddress = service.baseUrl();
    options.prefersDark = [dark] { return dark; };
    QWidget* view = bv::app::createRootView(options);
    auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view);
    if (!shell) {
        std::fprintf(stderr, "the workspace did not open\n");
        return 1;
    }
    bv::store::WorkspaceController& controller = shell->controller();
    const QSize wide(1280, 800);
    const QSize compact(560, 900);
    view->resize(wide);
    view->show();
    spin(300);

    const QString email = QStringLiteral("ada@example.com");
    service.addAccount(email, QStringLiteral("correct horse battery"));
    await(controller.accountClient().signInWithPassword(email, QStringLiteral("correct horse battery")));
    spinUntil([&] { return !controller.session().syncRunning(); });
    bv::core::Tournament spring = bv::core::fixtures::makeTournament(24, 3);
    spring.name = QStringLiteral("Spring Open 2025");
    await(controller.saveTournament(spring));
    await(controller.synchronize());
    const QString id = controller.tournaments().first().id;

    // The Reports section of the tournament with its panel, then the page the header button opens.
    controller.selectTournament(id);
    shell->selectSection(bv::shell::section::Reports);
    shoot(view, out, QStringLiteral("reports-private") + theme, wide);
    shell->pushRoute(bv::shell::route::publication(id));
    shoot(view, out, QStringLiteral("publication-private") + theme, wide);
    shoot(view, out, QStringLiteral("publication-private-compact") + theme, compact);

    bv::publishing::PublicationController* publications = bv::publishing::publicationController(controller);
    await(publications->publishTournamentGroup({controller.tournaments().first()}));
    shoot(view, out, QStringLiteral("publication-live") + theme, wide);
    shoot(view, out, QStringLiteral("publication-live-compact") + theme, compact);

    // The page service refuses the next update: the page shows the warning and retries later.
    bv::store::testing::FakeService::Fault refusal;
    refusal.method = "PUT";
    refusal.pathPrefix = QStringLiteral("tournaments/%1/publication").arg(id);
    refusal.kind = bv::store::testing::FakeService::FaultKind::Status;
    refusal.status = 503;
    refusal.body = QByteArray(R"({"detail":"The page service is being updated."})");
    refusal.times = -1;
    service.addFault(refusal);
    await(controller.updateTournament([](bv::core::Tournament& t) { t.city = QStringLiteral("Pécs"); }, id));
    spinUntil([&] { return publications->publicationStatusText({*controller.listedTournament(id)}).warning; });
    shoot(view, out, QStringLiteral("publication-failing") + theme, wide);
    shoot(view, out, QStringLiteral("publication-failing-compact") + theme, compact);
    return 0;
}
