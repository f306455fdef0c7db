// Not a benchmark: renders the administrator dashboard against the local test service into PNG
// files, for looking at it by hand: the cards and the accounts table or cards, the details drawer
// and the activity report with its audience cards, wide and narrow.
// Usage: bench_admin_shot <out folder> [dark] [scale]   (scale: the text scale, such as 1.5)
// BV_SHOT_SWITCH="<theme> <text scale>" (e.g. "dark 1.5") switches the theme mode and the text size
// once the dashboard is on show, the way the settings do while the program runs, before the pictures.
#include "app/root_view.h"
#include "bench/picture_file.h"
#include "bench/shot_switch.h"
#include "platform/memory_secure_store.h"
#include "screens/admin/admin_dashboard_page.h"
#include "screens/admin/admin_dashboard_state.h"
#include "screens/admin/expandable_tile.h"
#include "screens/admin/usage_insights_section.h"
#include "screens/admin/user_activity_report.h"
#include "screens/admin/user_activity_state.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_shell.h"
#include "store/account_client.h"
#include "store/account_services.h"
#include "store/account_session.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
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

bool spinUntil(const std::function<bool()>& done, int ms = 8000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        spin(20);
    }
    return done();
}

void shoot(QWidget* view, const QString& folder, const QString& name, QSize size)
{
    // The shell's wide layout holds the window at the sidebar's width plus the pages' until it turns
    // compact, which it does only once the window is narrower.
    if (view->layout()) {
        view->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    }
    view->setMinimumSize(0, 0);
    view->resize(size);
    spin(400);
    bv::bench::savePicture(view->grab(), QDir(folder).filePath(name + QStringLiteral(".png")));
    std::printf("wrote %s.png\n", name.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out folder> [dark] [scale]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";
    const double scale = argc > 3 ? QString::fromLocal8Bit(argv[3]).toDouble() : 1.0;
    QDir().mkpath(out);
    bv::store::testing::FakeService service;
    service.setAdminAccounts(bv::store::testing::FakeService::sampleAccounts(60, service.adminTime()));
    QTemporaryDir folder;

    bv::app::StartupOptions options = bv::app::StartupOptions::defaults();
    options.applicationSupportFolder = [path = folder.path()] {
        return path;
    };
    options.secureStore = [] {
        return std::make_unique<bv::platform::MemorySecureStore>();
    };
    options.assetsFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/data/assets"));
    options.serviceAddress = service.baseUrl();
    options.prefersDark = [dark] {
        return dark;
    };
    QWidget* view = bv::app::createRootView(options);
    auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view);
    if (!shell) {
        std::fprintf(stderr, "the workspace did not open\n");
        return 1;
    }
    if (scale != 1.0) {
        bv::theme::DisplaySettings::instance().setOverrides(scale, std::nullopt);
    }
    bv::store::WorkspaceController& controller = shell->controller();
    view->resize(1440, 900);
    view->show();
    spin(300);

    const QString email = QStringLiteral("ada@example.com");
    service.addAccount(email, QStringLiteral("correct horse battery"));
    service.setAdmin(email, true);
    auto signIn = controller.accountClient().signInWithPassword(email, QStringLiteral("correct horse battery"));
    spinUntil([&] { return signIn.isFinished(); });
    spinUntil([&] { return shell->activityTracker().isAdmin() && !controller.session().syncRunning(); });
    shell->openAdminDashboard();
    auto* page = view->findChild<bv::admin::AdminDashboardPage*>();
    if (!page) {
        std::fprintf(stderr, "the dashboard did not open\n");
        return 1;
    }
    spinUntil([&] {
        const auto* report = page->usageInsights() ? page->usageInsights()->report() : nullptr;
        return page->state().accountsPage().has_value() && report && report->state().report().has_value();
    });
    const std::optional<bv::bench::ShotSwitch> change = bv::bench::shotSwitch();
    if (change) {
        bv::bench::applyLook(controller, change->dark, change->textScale);
        spin(300);
    }
    const QString suffix =
        QString::fromLatin1(dark ? "-dark" : "-light") + (scale != 1.0 ? QStringLiteral("-%1x").arg(scale) : QString());
    shoot(view, out, QStringLiteral("dashboard-wide") + suffix, QSize(1440, 2600));
    shoot(view, out, QStringLiteral("dashboard-narrow") + suffix, QSize(420, 3600));

    // The accounts list scrolled into view.
    view->resize(1440, 900);
    spin(300);
    page->state().selectStatistic(QStringLiteral("users"));
    spinUntil([&] { return !page->state().isLoading(); });
    page->state().setAccountSelected(page->state().accountsPage()->users.at(1), true);
    page->state().setAccountSelected(page->state().accountsPage()->users.at(3), true);
    shoot(view, out, QStringLiteral("accounts-wide") + suffix, QSize(1440, 900));
    view->resize(420, 900);
    spin(300);
    page->state().selectStatistic(QStringLiteral("users"));
    spinUntil([&] { return !page->state().isLoading(); });
    page->state().setAccountSelected(page->state().accountsPage()->users.at(1), true);
    shoot(view, out, QStringLiteral("accounts-narrow") + suffix, QSize(420, 900));
    page->state().openAccountDetails(page->state().accountsPage()->users.at(2));
    spinUntil([&] { return page->state().isDetailsPanelOpen(); });
    shoot(view, out, QStringLiteral("details-wide") + suffix, QSize(1440, 900));
    shoot(view, out, QStringLiteral("details-narrow") + suffix, QSize(420, 900));
    page->state().closeDetailsPanel();

    // The activity report with the audience cards open.
    auto* report = page->usageInsights()->report();
    report->audienceTile()->setExpanded(true);
    page->findChild<QScrollArea*>(QStringLiteral("admin-dashboard-body"))->verticalScrollBar()->setValue(0);
    shoot(view, out, QStringLiteral("activity-wide") + suffix, QSize(1440, 3000));
    shoot(view, out, QStringLiteral("activity-narrow") + suffix, QSize(420, 4400));

    spinUntil([&] { return !controller.session().syncRunning(); });
    delete view;
    return 0;
}
