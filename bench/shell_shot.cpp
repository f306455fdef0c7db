// Not a benchmark: renders the application's window at a given size into a PNG, for looking at
// layouts the runner's fixed first window size does not show (compact widths).
// Usage: bench_shell_shot <application-support folder> <out.png> <width> <height> [view]
// The view: "palette" (the global search open on the empty query), "palette:<query>" (open with
// the query typed), "account" (the sign-in page), "settings" (the settings section),
// "section:<n>" (workspace section n, such as 3 for the standings), or a route path ("/help").
// BV_SHOT_SWITCH="<theme> <text scale>" (e.g. "dark 1.5") switches the theme mode and the text size
// once the view is on show, the way the settings do while the program runs, before the picture.
#include "app/root_view.h"
#include "bench/picture_file.h"
#include "platform/memory_secure_store.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_shell.h"
#include "store/workspace_controller.h"
#include "bench/shot_switch.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <folder> <out.png> <width> <height> [palette]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    bv::app::StartupOptions options = bv::app::StartupOptions::defaults();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    options.applicationSupportFolder = [folder] { return folder; };
    options.secureStore = [] { return std::make_unique<bv::platform::MemorySecureStore>(); };
    options.assetsFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/data/assets"));
    // BV_SHOT_DARK=1 shows the dark theme (a desktop that prefers dark, theme mode "system").
    if (qEnvironmentVariableIntValue("BV_SHOT_DARK") == 1) {
        options.prefersDark = [] {
            return true;
        };
    }
    QWidget* view = bv::app::createRootView(options);
    view->resize(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt());
    view->show();
    const QString what = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString();
    const QString out = QString::fromLocal8Bit(argv[2]);
    QTimer::singleShot(300, [view, what, out] {
        if (auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view)) {
            if (what == u"palette" || what.startsWith(u"palette:")) {
                shell->openSearch();
                if (auto* query = shell->findChild<QLineEdit*>(QStringLiteral("global-search-input"))) {
                    query->setText(what.mid(8));
                }
            } else if (what == u"account") {
                shell->openAccountPage();
            } else if (what == u"settings") {
                shell->selectSection(5);
            } else if (what.startsWith(u"section:")) {
                shell->selectSection(what.mid(8).toInt());
            } else if (what.startsWith(u'/')) {
                shell->pushRoute(what);
            }
            const std::optional<bv::bench::ShotSwitch> change = bv::bench::shotSwitch();
            if (change) {
                QTimer::singleShot(300, shell, [shell, change] {
                    bv::bench::applyLook(shell->controller(), change->dark, change->textScale);
                });
            }
        }
        QTimer::singleShot(what == u"account" ? 1500 : qEnvironmentVariableIntValue("BV_SHOT_WAIT") > 0 ? qEnvironmentVariableIntValue("BV_SHOT_WAIT") : 800, [view, out] {
            bv::bench::savePicture(view->grab(), out);
            QApplication::quit();
        });
    });
    const int status = QApplication::exec();
    delete view;
    return status;
}
