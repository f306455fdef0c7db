// Not a benchmark: renders the tournament import page with chosen files into a PNG, for looking at
// its states. The open-file dialog is a stand-in that answers with the files given.
// Usage: bench_import_shot <application-support folder> <out.png> <width> <height> <view> [dark] -- FILE...
// The view: "landing" (no files), "review" (the files checked, cards closed but a single one),
// "open:<i>[,<j>...]" (as review, with those cards open, counted from 0), "imported" (the ticked
// files imported), "reports" (the first file imported and its Reports section with the export
// tiles), "checking" (while the first file is checked), "1250:<i>" (card i open, checked again under
// Windows-1250).
// BV_SHOT_SWITCH="<theme> <text scale>" (e.g. "dark 1.5") switches the theme mode and the text size
// once the view is on show, the way the settings do while the program runs, before the picture.
#include "app/root_view.h"
#include "bench/picture_file.h"
#include "bench/shot_switch.h"
#include "platform/fake/fake_file_dialogs.h"
#include "platform/memory_secure_store.h"
#include "screens/files/tournament_import_page.h"
#include "screens/files/tournament_import_screens.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/workspace_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>

namespace {

using bv::screens::TournamentImportPage;

TournamentImportPage* importPage(QWidget* view)
{
    return view->findChild<TournamentImportPage*>();
}

// Calls the step once the page is not busy, then saves the window after a moment.
void whenIdle(QWidget* view, const std::function<void()>& step)
{
    auto* timer = new QTimer(view);
    QObject::connect(timer, &QTimer::timeout, view, [view, timer, step] {
        TournamentImportPage* page = importPage(view);
        if (page == nullptr || page->state().isBusy()) {
            return;
        }
        timer->deleteLater();
        step();
    });
    timer->start(20);
}

void saveSoon(QWidget* view, const QString& out, int delay = 400)
{
    const std::optional<bv::bench::ShotSwitch> change = bv::bench::shotSwitch();
    if (change) {
        QTimer::singleShot(300, view, [view, change] {
            if (auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view)) {
                shell->controller().setThemeMode(change->dark ? bv::store::ThemeMode::dark : bv::store::ThemeMode::light);
            }
            bv::theme::DisplaySettings::instance().setOverrides(change->textScale, std::nullopt);
        });
        delay += 600;
    }
    QTimer::singleShot(delay, view, [view, out] {
        bv::bench::savePicture(view->grab(), out);
        QApplication::quit();
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <folder> <out.png> <width> <height> <view> [dark] -- FILE...\n", argv[0]);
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
    const QString out = QString::fromLocal8Bit(argv[2]);
    bool dark = false;
    QStringList files;
    bool afterDashes = false;
    for (int i = 6; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (afterDashes) {
            files.append(QFileInfo(QString::fromLocal8Bit(arg)).absoluteFilePath());
        } else if (arg == "--") {
            afterDashes = true;
        } else if (arg == "dark") {
            dark = true;
        }
    }
    auto* shell = qobject_cast<bv::shell::WorkspaceShell*>(view);
    if (shell == nullptr) {
        bv::bench::savePicture(view->grab(), out);
        return 1;
    }
    shell->controller().setThemeMode(dark ? bv::store::ThemeMode::dark : bv::store::ThemeMode::light);

    auto dialogs = std::make_shared<bv::platform::FakeFileDialogs>();
    dialogs->queueOpenAnswer(files);
    bv::screens::TournamentImportState::Seams seams;
    seams.dialogs = dialogs;
    // "checking" holds the first review until the picture is taken.
    auto held = std::make_shared<QPromise<bv::files::ImportReview>>();
    if (what == u"checking") {
        seams.review = [held](const bv::files::ImportReviewRequest&) {
            held->start();
            return held->future();
        };
    }
    QTimer::singleShot(300, view, [shell, seams, view, what, out] {
        bv::screens::openTournamentImport(*shell, seams);
        QTimer::singleShot(100, view, [view, what, out] {
            TournamentImportPage* page = importPage(view);
            if (page == nullptr || what == u"landing") {
                saveSoon(view, out);
                return;
            }
            page->state().pickFiles();
            if (what == u"checking") {
                saveSoon(view, out, 600);
                return;
            }
            whenIdle(view, [view, page, what, out] {
                if (what.startsWith(u"1250:")) {
                    const qsizetype i = what.mid(5).toInt();
                    if (i >= 0 && i < page->state().files().size()) {
                        const int id = page->state().files()[i].id;
                        page->state().setExpanded(id, true);
                        page->state().setEncoding(id, bv::files::TournamentFileEncoding::windows1250);
                        page->state().checkFile(id);
                    }
                    whenIdle(view, [view, out] { saveSoon(view, out); });
                } else if (what.startsWith(u"open:")) {
                    for (const QString& index : what.mid(5).split(u',')) {
                        const qsizetype i = index.toInt();
                        if (i >= 0 && i < page->state().files().size()) {
                            page->state().setExpanded(page->state().files()[i].id, true);
                        }
                    }
                    saveSoon(view, out);
                } else if (what == u"imported" || what == u"reports") {
                    page->state().importSelected();
                    whenIdle(view, [view, page, what, out] {
                        const auto& entries = page->state().files();
                        if (what == u"reports" && !entries.isEmpty() && entries.first().importedTournamentId) {
                            emit page->finished(*entries.first().importedTournamentId);
                            QTimer::singleShot(200, view, [view] {
                                if (auto* window = qobject_cast<bv::shell::WorkspaceShell*>(view)) {
                                    window->selectSection(bv::shell::section::Reports);
                                }
                            });
                        }
                        saveSoon(view, out, 700);
                    });
                } else {
                    saveSoon(view, out);
                }
            });
        });
    });
    const int status = QApplication::exec();
    delete view;
    return status;
}
