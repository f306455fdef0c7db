// Not a benchmark: renders the series screens at a given size and theme into a PNG, for looking at
// the dashboard, the editor, the deletion page and the Series section.
// Usage: bench_series_shot <application-support folder> <out.png> <width> <height> <view> [dark]
// An empty folder first gets a workspace with the Danube Grand Prix: a finished stage with entry
// fees, a running one, a planned one, three to schedule and a free tournament to link. The view:
// "list", "dashboard", "lower" (the dashboard scrolled to its entrants and details, both opened),
// "picker" (the dashboard with the link panel open), "editor", "editor-end" (scrolled to its end),
// "new" or "delete".
// BREVANTO_TEXT_SCALE=1.5 renders at 150 % text.
// BV_SHOT_SWITCH="<theme> <text scale>" (e.g. "dark 1.5") switches the theme mode and the text size
// once the view is on show, the way the settings do while the program runs, before the picture.
#include "app/root_view.h"
#include "bench/picture_file.h"
#include "bench/shot_switch.h"
#include "core/testing/tournament_fixtures.h"
#include "core/uuid.h"
#include "platform/memory_secure_store.h"
#include "screens/series/series_dashboard_page.h"
#include "screens/series/series_screens.h"
#include "series/series_actions.h"
#include "shell/kit/fields.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

namespace core = bv::core;

// Amounts are whole cents, so 3000 stands for 30.00. The date, reason and cash method are the same
// for each call; only the kind and the sum vary.
core::LedgerTransaction money(core::LedgerKind kind, qint64 cents)
{
    return core::LedgerTransaction::create(kind,
                                           cents,
                                           QStringLiteral("2025-01-18"),
                                           QStringLiteral("Entry fee payment"),
                                           core::PaymentMethod::cash,
                                           QString());
}

// Fills a new database in dependency order: the stages are built and saved first, then the series
// that refer to them by id. The player ids drawn for the first stage tie the rest together, as its
// registrations, the second stage's returning players and the series' entrants all reuse them.
void seed(const QString& folder)
{
    // The repository works on this database by reference, so the database is declared first and is
    // destroyed last. The file name has to match the one main looks for, or each run would seed
    // the folder again.
    auto db = bv::store::DocumentDb::open(QDir(folder).filePath(QStringLiteral("brevanto.db")));
    bv::store::WorkspaceRepository repository(*db);

    core::Tournament winter = core::fixtures::makeTournament(10, 5, 21);
    winter.name = QStringLiteral("Winter Open");
    winter.city = QStringLiteral("Budapest");
    winter.startDate = QStringLiteral("2025-01-18");
    winter.endDate = QStringLiteral("2025-01-19");
    winter.finished = true;
    winter.operations = core::EventOperations();
    winter.operations->fees.emplace().fixed = 3000;
    // These ids have to be set before the loops below, which use them as registration keys and
    // copy them into the second stage.
    for (core::TournamentPlayer& player : winter.players) {
        player.directoryId = core::newUuidV4();
    }
    // Six of the ten entrants register at 3000 each and the first four pay: 12000 received and
    // 6000 still owed, so both paid and unpaid fees are on show.
    for (int i = 0; i < 6; ++i) {
        core::EntryRegistration registration(winter.players[i].directoryId);
        registration.fee = 3000;
        registration.feeReason = QStringLiteral("Fixed entry fee");
        registration.feeRecordedAt = QStringLiteral("2025-01-10T09:00:00.000Z");
        if (i < 4) {
            registration.entries = {money(core::LedgerKind::payment, 3000)};
        }
        winter.operations->registrations.insert(registration.playerId, registration);
    }
    // The venue costs as much as the four payments bring in, 4 x 3000 = 12000.
    winter.operations->expenses = {core::LedgerTransaction::create(core::LedgerKind::expense,
                                                                   12000,
                                                                   QStringLiteral("2025-01-17"),
                                                                   QStringLiteral("Venue"),
                                                                   core::PaymentMethod::transfer,
                                                                   QString())};

    // Three of the seven planned rounds exist and the finished flag is not set here, unlike for
    // the first stage.
    core::fixtures::FixtureOptions running;
    running.players = 10;
    running.rounds = 3;
    running.plannedRounds = 7;
    running.seed = 22;
    core::Tournament spring = core::fixtures::makeTournament(running);
    spring.name = QStringLiteral("Spring Rapid");
    spring.city = QStringLiteral("Győr");
    spring.startDate = QStringLiteral("2025-04-05");
    spring.endDate = QStringLiteral("2025-04-06");
    for (int i = 0; i < spring.players.size(); ++i) {
        // Most of the field came back from the first stage.
        spring.players[i].directoryId = i < 7 ? winter.players[i].directoryId : core::newUuidV4();
        // Name and FIDE id go along with the shared directory id, so that one id does not stand
        // for two different people. Entrants 0 to 6 are taken over from the first stage; 7 to 9
        // keep their generated names under new ids.
        spring.players[i].name = i < 7 ? winter.players[i].name : spring.players[i].name;
        spring.players[i].fideId = i < 7 ? winter.players[i].fideId : spring.players[i].fideId;
    }

    core::Tournament summer(QStringLiteral("Summer Classic"));
    summer.city = QStringLiteral("Szeged");
    summer.startDate = QStringLiteral("2025-07-12");
    summer.endDate = QStringLiteral("2025-07-13");
    // Saved with the others but left out of the series' stages below, which keeps it available for
    // linking.
    core::Tournament blitz(QStringLiteral("Club Blitz Night"));
    blitz.city = QStringLiteral("Budapest");
    blitz.startDate = QStringLiteral("2025-05-21");
    blitz.endDate = blitz.startDate;

    QList<core::Tournament> all{winter, spring, summer, blitz};
    repository.saveTournaments(all);

    core::Series series = core::createSeries(QStringLiteral("Danube Grand Prix"));
    series.description = QStringLiteral("Six weekend opens along the Danube; the best four results count.");
    // The indexes follow the order of the list above. Three stages linked out of six planned leave
    // three to schedule.
    series.tournamentIds = {all[0].id, all[1].id, all[2].id};
    series.plannedEvents = 6;
    series.bestResults = 4;
    series.milestoneEvents = 1;
    // Only the first stage's ten entrants join the series' own list. The three newcomers of the
    // second stage play in it without being listed here.
    for (const core::TournamentPlayer& player : all[0].players) {
        series.playerIds.append(player.directoryId);
    }
    bv::series::saveSeriesAndStages(repository, series);
    // A second series without stages, scored by placement, so that the list view has more than one
    // entry.
    core::Series league = core::createSeries(QStringLiteral("Club League 2024"));
    league.scoring = core::SeriesScoring::placement;
    bv::series::saveSeriesAndStages(repository, league);
}

// The views scrolled to their end do so again once switched, as their height changed.
std::function<void()> scrollToEnd;

} // namespace

// Everything after the set-up runs from timers inside the event loop: the view opens at 300 ms,
// its last clicks and scrolling are done by 600 ms, and the picture is taken at about 2000 ms and
// ends the loop. Returns 2 for missing arguments and 1 when the root view is not the workspace
// shell.
int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <folder> <out.png> <width> <height> <view> [dark]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // A folder that already holds a database is shown as it stands; use an empty folder to get the
    // sample data afresh.
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("brevanto.db")))) {
        QDir().mkpath(folder);
        seed(folder);
    }
    bv::app::StartupOptions options = bv::app::StartupOptions::defaults();
    options.applicationSupportFolder = [folder] {
        return folder;
    };
    options.secureStore = [] {
        return std::make_unique<bv::platform::MemorySecureStore>();
    };
    // Resolved from the program's own folder, so the working directory does not matter.
    options.assetsFolder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/data/assets"));
    QWidget* view = bv::app::createRootView(options);
    view->resize(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt());
    view->show();
    const QString what = QString::fromLocal8Bit(argv[5]);
    const bool dark = argc > 6 && QByteArray(argv[6]) == "dark";
    const QString out = QString::fromLocal8Bit(argv[2]);
    auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view);
    // Whatever was created in place of the shell is still pictured, so that the reason can be
    // seen, and the exit code tells a script about it.
    if (shell == nullptr) {
        bv::bench::savePicture(view->grab(), out);
        return 1;
    }
    shell->controller().setThemeMode(dark ? bv::store::ThemeMode::dark : bv::store::ThemeMode::light);
    QTimer::singleShot(300, [shell, what] {
        shell->selectSection(bv::shell::section::Series);
        const QList<core::Series>& list = shell->controller().series();
        // Points into the controller's list, so it is used only within this callback; the later
        // timer captures just the shell and the view's name.
        const core::Series* grandPrix = nullptr;
        for (const core::Series& s : list) {
            if (s.name == u"Danube Grand Prix") {
                grandPrix = &s;
            }
        }
        // Without the sample series in the database, every view falls back to the list.
        if (what == u"list" || grandPrix == nullptr) {
            return;
        }
        const auto shared = std::make_shared<const bv::series::SeriesScreensOptions>();
        if (what == u"editor" || what == u"editor-end") {
            bv::series::showSeriesEditorPage(*shell, *grandPrix, shared);
            if (what == u"editor-end") {
                // Looks the page up anew on each call, since it may run again after the switch of
                // theme and text size; if the page is gone it does nothing.
                scrollToEnd = [shell] {
                    if (auto* page = shell->findChild<QWidget*>(QStringLiteral("series-editor"))) {
                        if (auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("pageBody"))) {
                            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                        }
                    }
                };
                // The scroll bar's maximum is right only once the page has been laid out, hence
                // the delay.
                QTimer::singleShot(300, scrollToEnd);
            }
        } else if (what == u"new") {
            bv::series::showSeriesEditorPage(*shell, std::nullopt, shared);
        } else if (what == u"delete") {
            bv::series::showSeriesDeletionPage(*shell, *grandPrix);
        } else {
            // Takes "dashboard", "lower" and "picker", and also any unknown view name.
            bv::series::showSeriesDashboardPage(*shell, grandPrix->id, shared);
            QTimer::singleShot(200, [shell, what] {
                auto* page = shell->findChild<bv::series::SeriesDashboardPage*>();
                if (page == nullptr) {
                    return;
                }
                if (what == u"picker") {
                    if (auto* toggle = page->findChild<QPushButton*>(QStringLiteral("series-link-toggle"))) {
                        toggle->click();
                    }
                }
                if (what == u"lower") {
                    // A click flips a section, so this opens them only because they start closed
                    // on a new page.
                    for (const char* name : {"series-entrants-list-toggle", "series-details-toggle"}) {
                        if (auto* toggle = page->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
                            toggle->click();
                        }
                    }
                    // The guarded pointer turns null if the page is destroyed before the scroll is
                    // repeated, which then does nothing.
                    scrollToEnd = [page = QPointer<QWidget>(page)] {
                        if (auto* scroll = page ? page->findChild<QScrollArea*>(QStringLiteral("pageBody")) : nullptr) {
                            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                        }
                    };
                    QTimer::singleShot(100, scrollToEnd);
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
            // Replaces the theme chosen by the "dark" argument.
            bv::bench::applyLook(shell->controller(), change->dark, change->textScale);
            QTimer::singleShot(500, [] {
                // Only "lower" and "editor-end" set this function; calling it empty would throw.
                // It runs about 500 ms after the switch, when the new heights are known, and 500
                // ms before the picture.
                if (scrollToEnd) {
                    scrollToEnd();
                }
            });
            QTimer::singleShot(1000, picture);
        });
    } else {
        QTimer::singleShot(2000, picture);
    }
    const int status = QApplication::exec();
    // Widgets have to be destroyed while the QApplication still exists, so the view goes before
    // main returns.
    delete view;
    return status;
}
