// Not a benchmark: renders a page of the team workspace at a given size and theme into a PNG.
// Usage: bench_team_shot <out.png> <width> <height> <view> [dark]
// The view: a team section "0" to "4" (overview, teams, pairings, standings, reports), or
// "earlier" (the pairings of round 1), "empty" (a team tournament without teams), "editor" (the team
// editor of team 1), "new-team", "lineup", "assignment", "correction", "wizard" (the team rules of
// the tournament settings), "wizard-new" (those of a new team tournament, scrolled to the
// tie-breaks). The text scale follows BREVANTO_TEXT_SCALE.
// BV_SHOT_SWITCH="<theme> <text scale>" (e.g. "dark 1.5") switches the theme mode and the text size
// once the view is on show, the way the settings do while the program runs, before the picture.
#include "app/root_view.h"
#include "bench/picture_file.h"
#include "bench/shot_switch.h"
#include "bench/team_workspace.h"
#include "platform/memory_secure_store.h"
#include "screens/teams/team_pages.h"
#include "screens/teams/team_tournament_screen.h"
#include "screens/tournaments/tournament_setup_screens.h"
#include "screens/tournaments/tournament_wizard.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <out.png> <width> <height> <view> [dark]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString what = QString::fromLocal8Bit(argv[4]);
    const bool dark = argc > 5 && QByteArray(argv[5]) == "dark";
    QTemporaryDir folder;
    {
        auto db = bv::store::DocumentDb::open(QDir(folder.path()).filePath(QStringLiteral("brevanto.db")));
        bv::store::WorkspaceRepository repository(*db);
        bv::core::Tournament league = what == u"empty"    ? bv::bench::teamLeague(0, 4, 0)
                                      : what == u"lineup" ? bv::bench::teamLeague(10, 4, 3, 0, true)
                                                          : bv::bench::teamLeague(10, 4, 3, 5);
        if (what == u"empty") {
            league.name = QStringLiteral("Autumn Team Cup");
        } else {
            // A withdrawn team and a requested bye for the next round.
            league.teamEvent->teams[8].active = false;
            league.teamEvent->teams[2].byes.insert(4, QStringLiteral("H"));
            bv::core::TeamPointAdjustment penalty;
            penalty.matchPoints = -1;
            penalty.round = 2;
            penalty.teams = {7};
            league.teamEvent->adjustments.append(penalty);
        }
        QList<bv::core::Tournament> batch{league};
        repository.saveTournaments(batch);
        repository.writeSetting(QStringLiteral("selected"), bv::core::Json(league.id.toStdString()));
        // The theme is stored before the window opens: every screen is built in it.
        repository.writeSetting(QStringLiteral("theme"), bv::core::Json(dark ? "dark" : "light"));
    }
    bv::app::StartupOptions options = bv::app::StartupOptions::defaults();
    const QString path = folder.path();
    options.applicationSupportFolder = [path] {
        return path;
    };
    options.secureStore = [] {
        return std::make_unique<bv::platform::MemorySecureStore>();
    };
    options.assetsFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/data/assets"));
    QWidget* view = bv::app::createRootView(options);
    view->resize(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt());
    view->show();
    auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view);
    if (shell == nullptr) {
        bv::bench::savePicture(view->grab(), out);
        return 1;
    }
    QTimer::singleShot(300, [shell, what] {
        const bv::core::Tournament* t = shell->controller().selectedTournament();
        if (t == nullptr) {
            return;
        }
        bool ok = false;
        const int section = what.toInt(&ok);
        if (ok || what == u"empty") {
            shell->selectSection(ok ? section : 0);
        } else if (what == u"earlier") {
            shell->selectSection(2);
            QTimer::singleShot(100, [shell] {
                for (auto* screen : shell->findChildren<bv::teams::TeamTournamentScreen*>()) {
                    if (screen->isVisible()) {
                        screen->state().chosenRound = 1;
                        screen->refresh();
                    }
                }
            });
        } else if (what == u"editor") {
            bv::teams::openTeamEditor(*shell, *t, 1);
        } else if (what == u"new-team") {
            bv::teams::openTeamEditor(*shell, *t, std::nullopt);
        } else if (what == u"lineup") {
            bv::teams::openTeamLineup(*shell, *t, 3, t->teamEvent->rounds.last().matches.first().home);
        } else if (what == u"assignment") {
            bv::teams::openTeamPointAssignment(*shell, *t, 0);
        } else if (what == u"correction") {
            bv::teams::openTeamMatchCorrection(*shell, *t, 2, t->teamEvent->rounds[1].matches.first().home);
        } else if (what == u"wizard-new") {
            bv::screens::showNewTournamentWizard(*shell, true);
            QTimer::singleShot(100, [shell] {
                if (auto* wizard = shell->findChild<bv::screens::TournamentWizard*>()) {
                    if (auto* name = wizard->findChild<QLineEdit*>(QStringLiteral("Tournament name"))) {
                        name->setText(QStringLiteral("Autumn Team Cup"));
                    }
                    wizard->state().goToStep(2);
                    QTimer::singleShot(200, [wizard] {
                        if (auto* scroll = wizard->findChild<QScrollArea*>(QStringLiteral("wizard-step-scroll"))) {
                            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                        }
                    });
                }
            });
        } else if (what == u"wizard") {
            bv::screens::showTournamentSettings(*shell);
            QTimer::singleShot(100, [shell] {
                if (auto* wizard = shell->findChild<bv::screens::TournamentWizard*>()) {
                    wizard->state().goToStep(2);
                }
            });
        }
    });
    const std::optional<bv::bench::ShotSwitch> change = bv::bench::shotSwitch();
    const auto picture = [view, out] {
        bv::bench::savePicture(view->grab(), out);
        QApplication::quit();
    };
    if (change) {
        // The latest view above is on show after 600 ms; the picture a second after the switch.
        QTimer::singleShot(1000, shell, [shell, change, picture] {
            bv::bench::applyLook(shell->controller(), change->dark, change->textScale);
            QTimer::singleShot(1000, picture);
        });
    } else {
        QTimer::singleShot(2000, picture);
    }
    const int status = QApplication::exec();
    delete view;
    return status;
}
