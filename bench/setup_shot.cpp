// Not a benchmark: renders the tournament set-up screens at a given size and theme into a PNG, for
// looking at each wizard step, the deletion page and the tournaments list.
// Usage: bench_setup_shot <application-support folder> <out.png> <width> <height> <view> [dark]
// The view: "new:<step>" (a new tournament, filled in, on that step 0-4), "team:<step>" (a new team
// tournament), "settings:<step>" (the selected tournament's settings), "delete" (the selected
// tournament's deletion page), "list" (the tournaments list), "short:<step>" (as new, for short
// windows).
// BV_SHOT_SWITCH="<theme> <text scale>" (e.g. "dark 1.5") switches the theme mode and the text size
// once the view is on show, the way the settings do while the program runs, before the picture.
#include "app/root_view.h"
#include "bench/picture_file.h"
#include "bench/shot_switch.h"
#include "platform/memory_secure_store.h"
#include "screens/tournaments/tournament_deletion.h"
#include "screens/tournaments/tournament_setup_screens.h"
#include "screens/tournaments/tournament_wizard.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/workspace_controller.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

void fillBasics(bv::screens::TournamentWizard& wizard)
{
    if (auto* name = wizard.findChild<QLineEdit*>(QStringLiteral("Tournament name"))) {
        name->setText(QStringLiteral("Budapest Spring Open"));
    }
    if (auto* city = wizard.findChild<QLineEdit*>(QStringLiteral("City"))) {
        city->setText(QStringLiteral("Budapest"));
    }
    if (auto* arbiter = wizard.findChild<QLineEdit*>(QStringLiteral("Chief arbiter"))) {
        arbiter->setText(QString::fromUtf16(u"Kovács Éva"));
    }
}

// Switches the theme and the text size as BV_SHOT_SWITCH asks, a moment after the view is shown.
void switchSoon(bv::shell::WorkspaceShell* shell)
{
    const std::optional<bv::bench::ShotSwitch> change = bv::bench::shotSwitch();
    if (!change) {
        return;
    }
    QTimer::singleShot(300, shell, [shell, change] {
        bv::bench::applyLook(shell->controller(), change->dark, change->textScale);
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <folder> <out.png> <width> <height> <view> [dark]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    bv::app::StartupOptions options = bv::app::StartupOptions::defaults();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    options.applicationSupportFolder = [folder] { return folder; };
    options.secureStore = [] { return std::make_unique<bv::platform::MemorySecureStore>(); };
    options.assetsFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/data/assets"));
    QWidget* view = bv::app::createRootView(options);
    view->resize(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt());
    view->show();
    const QString what = QString::fromLocal8Bit(argv[5]);
    const bool dark = argc > 6 && QByteArray(argv[6]) == "dark";
    const QString out = QString::fromLocal8Bit(argv[2]);
    auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view);
    if (shell == nullptr) {
        bv::bench::savePicture(view->grab(), out);
        return 1;
    }
    shell->controller().setThemeMode(dark ? bv::store::ThemeMode::dark : bv::store::ThemeMode::light);
    QTimer::singleShot(300, [shell, what] {
        const QString kind = what.section(u':', 0, 0);
        const int step = what.section(u':', 1, 1).toInt();
        if (kind == u"list") {
            shell->selectSection(bv::shell::section::Tournaments);
            switchSoon(shell);
            return;
        }
        if (kind == u"delete") {
            if (const bv::core::Tournament* selected = shell->controller().selectedTournament()) {
                bv::screens::showTournamentDeletionPage(*shell, *selected);
            }
            switchSoon(shell);
            return;
        }
        if (kind == u"settings") {
            bv::screens::showTournamentSettings(*shell);
        } else {
            bv::screens::showNewTournamentWizard(*shell, kind == u"team");
        }
        QTimer::singleShot(100, [shell, kind, step] {
            auto* wizard = shell->findChild<bv::screens::TournamentWizard*>();
            if (wizard == nullptr) {
                return;
            }
            if (kind != u"settings") {
                fillBasics(*wizard);
            }
            wizard->state().goToStep(step);
            switchSoon(shell);
        });
    });
    // A switch asks for more time before the picture: the theme is installed anew.
    QTimer::singleShot(qEnvironmentVariableIsEmpty("BV_SHOT_SWITCH") ? 2000 : 3000, [view, out] {
        bv::bench::savePicture(view->grab(), out);
        QApplication::quit();
    });
    const int status = QApplication::exec();
    delete view;
    return status;
}
