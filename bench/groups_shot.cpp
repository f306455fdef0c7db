// Not a benchmark: renders the groups of an event at a given size and theme into a PNG, for looking
// at the group tabs, the "Tournament groups" page and its move panel.
// Usage: bench_groups_shot <application-support folder> <out.png> <width> <height> <view> [dark]
// The view: "tabs" (the Players section of a group, under the group tabs), "page" (the groups
// page), "move" (the page with the move panel open, a destination chosen and two players ticked),
// "rename" (the page renaming a group). An empty folder first gets a festival of five groups.
// BV_SHOT_SWITCH="<theme> <text scale>" (e.g. "dark 1.5") switches the theme mode and the text size
// once the view is on show, the way the settings do while the program runs, before the picture.
#include "app/root_view.h"
#include "bench/picture_file.h"
#include "core/setup_rules.h"
#include "core/uuid.h"
#include "platform/memory_secure_store.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"
#include "bench/shot_switch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

using bv::core::Tournament;
using bv::core::TournamentPlayer;

const char* const Names[] = {"Ada Horváth",     "Bence Kiss",       "Csilla Tóth",  "Dávid Nagy",  "Eszter Varga",
                             "Ferenc Molnár",   "Gréta Farkas",     "Hanna Balogh", "István Papp", "Judit Szabó",
                             "Kristóf Lakatos", "Lili Mészáros",    "Márk Oláh",    "Nóra Simon",  "Olivér Rácz",
                             "Petra Fekete",    "Richárd Szilágyi", "Sára Török",   "Tamás Fehér", "Zsófia Balázs"};

TournamentPlayer entrant(int index, int number)
{
    TournamentPlayer player(QString::fromUtf8(Names[index % std::size(Names)]), number);
    player.rating = 2350 - 37 * index;
    player.federation = QStringLiteral("HUN");
    return player;
}

void writeFestival(const QString& folder)
{
    auto db = bv::store::DocumentDb::open(QDir(folder).filePath(QStringLiteral("brevanto.db")));
    bv::store::WorkspaceRepository repository(*db);
    Tournament open(QStringLiteral("Budapest Spring Festival"));
    open.city = QStringLiteral("Budapest");
    open.eventId = bv::core::newUuidV4();
    open.groupName = QStringLiteral("Open");
    for (int i = 0; i < 12; ++i) {
        open.players.append(entrant(i, i + 1));
    }
    QList<Tournament> groups{open};
    const QStringList others{QStringLiteral("Women"),
                             QStringLiteral("U12"),
                             QStringLiteral("Seniors 65+"),
                             QStringLiteral("Rapid side event for players rated under 1800")};
    for (int g = 0; g < others.size(); ++g) {
        Tournament group = bv::core::newSiblingGroup(open, others[g]);
        for (int i = 0; i < 3 + g; ++i) {
            group.players.append(entrant(12 + g + i, i + 1));
        }
        groups.append(group);
    }
    repository.saveTournaments(groups);
    repository.writeSetting(QStringLiteral("selected"), bv::core::Json(groups.first().id.toStdString()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <folder> <out.png> <width> <height> <view> [dark]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    if (!QFile::exists(QDir(folder).filePath(QStringLiteral("brevanto.db")))) {
        writeFestival(folder);
    }
    bv::app::StartupOptions options = bv::app::StartupOptions::defaults();
    options.applicationSupportFolder = [folder] {
        return folder;
    };
    options.secureStore = [] {
        return std::make_unique<bv::platform::MemorySecureStore>();
    };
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
    QTimer::singleShot(400, [shell, what] {
        shell->selectSection(bv::shell::section::Players);
        if (what == u"tabs") {
            return;
        }
        shell->showGroupManagementPage();
        QTimer::singleShot(200, [shell, what] {
            const auto button = [shell](const QString& key) {
                return shell->findChild<QPushButton*>(key);
            };
            if (what == u"move") {
                if (QPushButton* move = button(QStringLiteral("move-players"))) {
                    move->click();
                }
                if (auto* destination = shell->findChild<QComboBox*>(QStringLiteral("move-destination"))) {
                    destination->setFocus();
                    QTest::keyClick(destination, Qt::Key_Down);
                }
                if (auto* list = shell->findChild<QAbstractItemView*>(QStringLiteral("move-player-list"))) {
                    for (int row : {1, 3}) {
                        list->setFocus();
                        list->setCurrentIndex(list->model()->index(row, 0));
                        QTest::keyClick(list, Qt::Key_Space);
                    }
                }
            } else if (what == u"rename") {
                const bv::core::Tournament* selected = shell->controller().selectedTournament();
                if (QPushButton* rename = selected ? button(QStringLiteral("rename-group-") + selected->id) : nullptr) {
                    rename->click();
                }
            }
        });
    });
    const auto picture = [view, out] {
        bv::bench::savePicture(view->grab(), out);
        QApplication::quit();
    };
    bv::bench::pictureSoon(view, picture);
    const int status = QApplication::exec();
    delete view;
    return status;
}
