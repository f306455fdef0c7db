// Not a benchmark: renders the account, settings, appearance, manual and feedback pages of the
// application against the local test service into PNG files, for looking at them by hand.
// Usage: bench_account_shot <out folder> [dark]; BV_SHOT_SWITCH="<dark|light> <text scale>" sets both
#include "app/root_view.h"
#include "bench/picture_file.h"
#include "bench/shot_switch.h"
#include "core/tournament.h"
#include "platform/memory_secure_store.h"
#include "shell/account/account_page.h"
#include "shell/appearance_page.h"
#include "shell/sync_status_button.h"
#include "shell/workspace_shell.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Runs a nested event loop for that long, so timers, painting and queued events go on while main()
// waits. A plain sleep would freeze the window instead.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Tests the condition before the first wait and about every 20 ms after it. The callers here
// ignore the result, so after a timeout the run goes on and the picture shows whatever state the
// page has reached.
bool spinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        spin(20);
    }
    return done();
}

// Spins instead of blocking on the future, since its result may need this thread's event loop to
// arrive. It gives up after the 5 seconds of spinUntil() and reports neither a timeout nor a
// failed result.
template <typename T>
void await(QFuture<T> future)
{
    spinUntil([&] { return future.isFinished(); });
}

// The pause after the resize gives layouts and animations time to finish before the grab. The view
// keeps the new size afterwards, so main() sets it back to wide where the next step does not go
// through here.
void shoot(QWidget* view, const QString& folder, const QString& name, QSize size)
{
    view->resize(size);
    spin(350);
    bv::bench::savePicture(view->grab(), QDir(folder).filePath(name + QStringLiteral(".png")));
    std::printf("wrote %s.png\n", name.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    // Checked before QApplication is created, so the usage line appears even where no display is
    // available.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out folder> [dark]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The QByteArray makes this compare the characters; comparing argv[2] with the literal
    // directly would compare two addresses.
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";
    QDir().mkpath(out);
    bv::store::testing::FakeService service;
    QTemporaryDir folder;

    bv::app::StartupOptions options = bv::app::StartupOptions::defaults();
    // A new temporary folder for each run means that no files of an earlier run can show up in the
    // pictures.
    options.applicationSupportFolder = [path = folder.path()] { return path; };
    options.secureStore = [] { return std::make_unique<bv::platform::MemorySecureStore>(); };
    options.assetsFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/data/assets"));
    options.serviceAddress = service.baseUrl();
    options.prefersDark = [dark] { return dark; };
    QWidget* view = bv::app::createRootView(options);
    // The cast gives null when the root view is any other widget than the workspace, and then
    // there is nothing to photograph.
    auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view);
    if (!shell) {
        std::fprintf(stderr, "the workspace did not open\n");
        return 1;
    }
    bv::store::WorkspaceController& controller = shell->controller();
    // BV_SHOT_SWITCH="dark 1.5" takes the pictures in that look and text size.
    if (const auto change = bv::bench::shotSwitch()) {
        bv::bench::applyLook(controller, change->dark, change->textScale);
    }
    view->resize(1280, 800);
    view->show();
    spin(300);
    const QSize wide(1280, 800);

    // Section 5 is the one the settings pictures show; the run comes back to it between the other
    // pages.
    shell->selectSection(5);
    shoot(view, out, QStringLiteral("settings-signed-out"), wide);
    shoot(view, out, QStringLiteral("settings-compact"), QSize(640, 900));

    shell->openAccountPage();
    // The page must exist as soon as openAccountPage() returns, because the lambda uses it without
    // a null test.
    spinUntil([&] { return !view->findChild<bv::shell::account::AccountPage*>()->state().checkingMethods(); });
    shoot(view, out, QStringLiteral("account-sign-in"), wide);
    shell->selectSection(5);

    // Signed in, with a change waiting and a conflict: the service holds a newer version of a
    // tournament that this workspace changed too.
    const QString email = QStringLiteral("ada@example.com");
    service.addAccount(email, QStringLiteral("correct horse battery"));
    await(controller.accountClient().signInWithPassword(email, QStringLiteral("correct horse battery")));
    // A sync run can still be going when the sign-in future is done; waiting for it keeps it from
    // mixing with the records set up below.
    spinUntil([&] { return !controller.session().syncRunning(); });
    bv::core::Tournament spring(QStringLiteral("Spring Open 2025"));
    await(controller.saveTournament(spring));
    bv::core::Tournament autumn(QStringLiteral("Autumn Rapid"));
    bv::store::testing::FakeService::Record newer;
    newer.version = 3;
    bv::core::Tournament server = autumn;
    server.name = QStringLiteral("Autumn Rapid (edited elsewhere)");
    newer.document = server.toJson();
    // The record is filed under autumn's id before autumn is saved here, so the next run meets
    // version 3 with another name against the local save.
    service.putRecord(QStringLiteral("tournaments"), autumn.id, newer);
    await(controller.saveTournament(autumn));
    await(controller.synchronize());
    spin(200);
    // Saved only after the run above has ended, so that run cannot have sent it and it can appear
    // as the waiting change.
    await(controller.saveTournament(bv::core::Tournament(QStringLiteral("Club Blitz"))));
    shell->selectSection(5);
    shoot(view, out, QStringLiteral("settings-signed-in"), wide);

    // A tournament the service holds broken: the run skips it and names it in the sync card and menu.
    bv::core::Tournament winter(QStringLiteral("Winter Open"));
    bv::store::testing::FakeService::Record broken;
    broken.version = 1;
    broken.document = winter.toJson();
    // Only this field is altered after toJson(), so the rest of the record is what the application
    // itself writes.
    broken.document["plannedRounds"] = "nine";
    service.putRecord(QStringLiteral("tournaments"), winter.id, broken);
    await(controller.synchronize());
    spin(200);
    shoot(view, out, QStringLiteral("settings-skipped-record"), wide);
    shoot(view, out, QStringLiteral("settings-skipped-record-compact"), QSize(800, 900));
    view->resize(wide);
    if (auto* chip = view->findChild<bv::shell::SyncStatusButton*>(QStringLiteral("sync-status"))) {
        // view->grab() draws only the view and its child widgets, not a menu open in a window of
        // its own, so the menu is grabbed separately.
        chip->toggleMenu();
        spin(300);
        bv::bench::savePicture(chip->menu()->grab(), QDir(out).filePath(QStringLiteral("sync-menu-skipped-record.png")));
        std::printf("wrote sync-menu-skipped-record.png\n");
        chip->menu()->close();
    }

    shell->openAccountPage();
    // Waits for both the page and its profile, so that the picture does not show the page still
    // loading.
    spinUntil([&] {
        auto* page = view->findChild<bv::shell::account::AccountPage*>();
        return page && page->state().profile().has_value();
    });
    shoot(view, out, QStringLiteral("account-profile"), wide);
    shoot(view, out, QStringLiteral("account-profile-compact"), QSize(640, 1100));
    view->resize(wide);
    if (auto* remove = view->findChild<QAbstractButton*>(QStringLiteral("delete-account"))) {
        remove->click();
    }
    shoot(view, out, QStringLiteral("account-delete"), wide);
    shell->selectSection(5);

    shell->openAppearancePage();
    shoot(view, out, QStringLiteral("appearance"), wide);
    if (auto* page = view->findChild<bv::shell::AppearancePage*>()) {
        // Index 2 is the third preset, so the list must hold at least three.
        page->state().setPending(bv::theme::appearancePresets()[2].appearance);
        // Previews the opposite of the look given on the command line: with "dark" the preview is
        // light. BV_SHOT_SWITCH does not change this variable.
        page->state().setPreviewBrightness(dark ? bv::theme::Brightness::light : bv::theme::Brightness::dark);
    }
    shoot(view, out, QStringLiteral("appearance-editorial"), wide);
    shoot(view, out, QStringLiteral("appearance-compact"), QSize(640, 900));
    if (auto* page = view->findChild<bv::shell::AppearancePage*>()) {
        page->openThemeCode();
    }
    view->resize(wide);
    spin(300);
    // The dialog is a window of its own, so it is looked up by object name among the top-level
    // widgets. The loop runs over a list returned by value, so closing the dialog does not disturb
    // it.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == u"appearanceCodeDialog") {
            bv::bench::savePicture(top->grab(), QDir(out).filePath(QStringLiteral("appearance-code.png")));
            std::printf("wrote appearance-code.png\n");
            top->close();
        }
    }
    shell->selectSection(5);

    shell->openHelp();
    shoot(view, out, QStringLiteral("manual"), wide);
    shell->selectSection(5);
    shell->openFeedbackPage();
    shoot(view, out, QStringLiteral("feedback"), wide);

    shell->selectSection(5);
    // Lets a running sync end before its session goes away with the view.
    spinUntil([&] { return !controller.session().syncRunning(); });
    // Deleted by hand so that the view goes first: the temporary folder, the service and the
    // application are locals, destroyed only when main() returns, and the view may still use them
    // until then.
    delete view;
    return 0;
}
