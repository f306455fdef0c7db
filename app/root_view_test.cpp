/*
 * Runs the whole start-up through createRootView with replaced surroundings: a temporary support
 * folder, a secure store in memory and, where needed, a fake service, fake dialogs and a fake
 * printer. A typical test fills the database through withDatabase, starts the view, finds widgets
 * by type or object name and checks what they show. The database must be closed before the view
 * opens the same file, because an open one makes the start-up end on the storage page. Options are
 * changed before the start, and work that finishes later is awaited with a time limit while events
 * are processed.
 */
#include "app/root_view.h"

#include "app/app_interface.h"
#include "app/licence_notices.h"
#include "app/licences_page.h"
#include "app/storage_error_page.h"
#include "app/workspace_summary_view.h"
#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"
#include "platform/fake/fake_file_dialogs.h"
#include "platform/fake/fake_printing.h"
#include "platform/memory_secure_store.h"
#include "publishing/publication_controller.h"
#include "reports/layout/testing/pdf_tools.h"
#include "screens/admin/admin_dashboard_page.h"
#include "screens/admin/admin_dashboard_state.h"
#include "screens/finance/finance_entrant_list.h"
#include "screens/finance/finance_section.h"
#include "screens/invoices/invoice_editor.h"
#include "screens/invoices/invoices_screen.h"
#include "screens/players/roster_list.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/account_client.h"
#include "store/account_services.h"
#include "store/account_session.h"
#include "store/db_file.h"
#include "store/document_db.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "store/workspace_lock.h"
#include "store/workspace_repository.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <tuple>
#include <utility>

namespace bv::app {
namespace {

using core::Json;

// Fixed ids, so that a test can store a tournament before the start and then select it, look it up
// on the service or predict its public link.
const QString FirstId = QStringLiteral("10000000-0000-4000-8000-000000000001");
const QString SecondId = QStringLiteral("20000000-0000-4000-8000-000000000002");

// Gives a valid tournament of three players: numbers 1 to 3, ratings 1501 to 1503 and names from
// "Player 1" to "Player 3". The name counts from 1 and the list from 0, so players[1] is "Player
// 2", which the payment and invoice tests rely on.
core::Tournament tournament(const QString& id, const QString& name)
{
    core::Tournament t(name);
    t.id = id;
    for (int n = 1; n <= 3; ++n) {
        core::TournamentPlayer player(QStringLiteral("Player %1").arg(n), n);
        player.rating = 1500 + n;
        t.players.append(player);
    }
    return t;
}

// Each test has its own temporary folder, so no workspace passes from one test to the next. The
// views are locals of the test bodies and end before the folder and the options do.
class RootViewTest : public ::testing::Test
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    RootViewTest()
    {
        // Two levels below the temporary folder and not created here, so a first start has to make
        // the whole path itself.
        m_folder = m_dir.filePath(QStringLiteral("support/Brevanto"));
        // Reads m_folder when the start-up calls it, not now. The startFailures test replaces this
        // function to report no folder.
        m_options.applicationSupportFolder = [this] {
            return m_folder;
        };
        m_options.serviceAddress = QStringLiteral("https://service.example");
        m_options.secureStore = [] {
            return std::make_unique<platform::MemorySecureStore>();
        };
        m_options.assetsFolder = QStringLiteral(BV_ASSETS_DIR);
    }

    QString databasePath() const { return QDir(m_folder).filePath(QStringLiteral("brevanto.db")); }
    // Gives the raw file for comparisons before and after a start. A missing file and an empty one
    // both give no bytes, so a test that must tell them apart checks for existence as well.
    QByteArray fileBytes() const
    {
        QFile file(databasePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What the workspace holds, in a line of the test's own.
    static QString holdings(const store::WorkspaceController& controller)
    {
        return QStringLiteral("%1 tournaments · %2 players · %3 series")
            .arg(controller.tournaments().size())
            .arg(controller.libraryPlayers().size())
            .arg(controller.series().size());
    }
    // Runs the start-up and gives the error page's text, or else what the opened workspace holds.
    QString start(std::unique_ptr<QWidget>& view) const
    {
        // The new view is built before reset() destroys the one held so far. The pointer must
        // therefore be empty on entry: an earlier view would still hold the workspace, and the
        // start would end on the storage page.
        view.reset(createRootView(m_options));
        if (auto* page = qobject_cast<StorageErrorPage*>(view.get())) {
            return page->findChild<QLabel*>(QStringLiteral("storageErrorLabel"))->text();
        }
        if (auto* shell = qobject_cast<shell::WorkspaceShell*>(view.get())) {
            // The summary view belongs to the tournaments list, so that section is brought up
            // before the search for it.
            shell->selectSection(shell::section::Tournaments);
        }
        auto* summary = view->findChild<WorkspaceSummaryView*>();
        // An empty text means that neither the error page nor the summary was found; it equals
        // none of the counts or error texts the tests expect.
        return summary ? holdings(summary->controller()) : QString();
    }
    // Opens the test's workspace file, hands it to the body and closes it on return, so that a
    // view can open it afterwards. The repository is declared after the database it refers to and
    // so is destroyed first. The function returns void because ASSERT_TRUE needs that; a failed
    // assertion leaves this helper but not the test that called it.
    template <typename F>
    void withDatabase(F&& body)
    {
        ASSERT_TRUE(QDir().mkpath(m_folder));
        auto db = store::DocumentDb::open(databasePath());
        store::WorkspaceRepository repository(*db);
        body(*db, repository);
    }

    QTemporaryDir m_dir;
    QString m_folder;
    StartupOptions m_options;
};

TEST_F(RootViewTest, firstStartCreatesTheDatabaseAndShowsAnEmptyWorkspace)
{
    std::unique_ptr<QWidget> view;
    EXPECT_EQ(start(view), QStringLiteral("0 tournaments · 0 players · 0 series"));
    auto* shell = qobject_cast<shell::WorkspaceShell*>(view.get());
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->sectionTitle(), QStringLiteral("Tournaments"));
    ASSERT_NE(view->findChild<WorkspaceSummaryView*>(), nullptr);
    EXPECT_TRUE(QFile::exists(databasePath()));
    // The label exists even when there is nothing to report, so its empty text is what shows that
    // no tournament was left as stored.
    auto* unsaved = view->findChild<QLabel*>(QStringLiteral("unsavedTournamentsLabel"));
    ASSERT_NE(unsaved, nullptr);
    EXPECT_TRUE(unsaved->text().isEmpty());
}

TEST_F(RootViewTest, startFailuresShowTheStoragePageAndLeaveTheFileAlone)
{
    // One failing start. The first two cases fail at the address check and the third at the
    // missing folder, all before a database is opened. The last one opens the database and fails
    // on the stored theme. A null theme means that nothing is stored beforehand.
    struct Case
    {
        const char* name;
        QString address;
        bool noFolder;
        Json theme;
        QString error;
    };
    const Case cases[] = {
        {"plain http",
         QStringLiteral("http://service.example"),
         false,
         Json(),
         QStringLiteral("Use HTTPS to protect your sign-in details.")},
        {"query",
         QStringLiteral("https://service.example/?a=1"),
         false,
         Json(),
         QStringLiteral("Use a server address without credentials or query parameters.")},
        {"no folder",
         QStringLiteral("https://service.example"),
         true,
         Json(),
         QStringLiteral("The application-support folder is unknown.")},
        {"unknown theme",
         QStringLiteral("https://service.example"),
         false,
         Json("sepia"),
         QStringLiteral("Unknown theme mode: sepia")},
    };
    for (const Case& item : cases) {
        // Removes the file of the case before, so each case starts without a workspace unless it
        // writes one itself.
        QDir(m_folder).removeRecursively();
        if (!item.theme.is_null()) {
            withDatabase([&](store::DocumentDb&, store::WorkspaceRepository& repository) {
                repository.writeSetting(QStringLiteral("theme"), item.theme);
            });
        }
        // Taken after the setting is written and before the start. For the first three cases there
        // is no file, and none may appear; for "unknown theme" the file exists and must keep the
        // same bytes. Existence is compared too, because a file created empty would give equal
        // bytes.
        const QByteArray before = fileBytes();
        const bool existed = QFile::exists(databasePath());
        m_options.serviceAddress = item.address;
        m_options.applicationSupportFolder = [this, noFolder = item.noFolder] {
            return noFolder ? QString() : m_folder;
        };
        std::unique_ptr<QWidget> view;
        EXPECT_EQ(start(view), StorageErrorPage::text(item.error)) << item.name;
        EXPECT_EQ(QFile::exists(databasePath()), existed) << item.name;
        EXPECT_EQ(fileBytes(), before) << item.name;
    }
}

TEST_F(RootViewTest, anAddressOnTheLoopbackMayUsePlainHttp)
{
    // The same scheme is refused for service.example in the test above, so here the host makes the
    // difference. The address also carries a port and a closing slash. The test starts no server:
    // opening an empty workspace must not depend on one.
    m_options.serviceAddress = QStringLiteral("http://localhost:8080/");
    std::unique_ptr<QWidget> view;
    EXPECT_EQ(start(view), QStringLiteral("0 tournaments · 0 players · 0 series"));
}

TEST_F(RootViewTest, damagedDatabaseShowsTheStorageErrorPageAndIsLeftUnchanged)
{
    ASSERT_TRUE(QDir().mkpath(m_folder));
    // A header line with a codec entry that the opening refuses. The bytes are compared after the
    // start because a refused file must not be repaired, rewritten or replaced by an empty
    // workspace.
    const QByteArray damaged = "{\"version\":1,\"brevanto-db\":1,\"codec\":\"x\"}\n";
    {
        QFile file(databasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    std::unique_ptr<QWidget> view;
    EXPECT_EQ(start(view), StorageErrorPage::text(QStringLiteral("Invalid codec signature")));
    EXPECT_EQ(fileBytes(), damaged);
}

// A second start on a workspace that a running window holds, and a workspace path that is a FIFO (which
// would make the opening wait for a writer for ever): both end on the storage page, changing nothing.
TEST_F(RootViewTest, aWorkspaceInUseOrNotARegularFileShowsTheStoragePage)
{
    ASSERT_TRUE(QDir().mkpath(m_folder));
    {
        // Stays open to the end of the block, as in a running window, so the start below meets a
        // held workspace. It is closed before the second half, whose refusal must come from the
        // kind of file and not from the lock.
        auto running = store::DocumentDb::open(databasePath());
        store::WorkspaceRepository(*running).writeSetting(QStringLiteral("theme"), Json("dark"));
        const QByteArray before = fileBytes();
        std::unique_ptr<QWidget> view;
        EXPECT_EQ(start(view), StorageErrorPage::text(store::WorkspaceLock::inUseMessage()));
        EXPECT_EQ(fileBytes(), before);
    }
    // The name has to be free, since mkfifo fails on an existing path.
    ASSERT_TRUE(QFile::remove(databasePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(databasePath()).constData(), 0600), 0);
    std::unique_ptr<QWidget> view;
    EXPECT_EQ(
        start(view),
        StorageErrorPage::text(QStringLiteral("The workspace file %1 is not a regular file.").arg(databasePath())));
    // The path must still be the FIFO; a start that replaced it with a new database would leave a
    // regular file here.
    EXPECT_FALSE(QFileInfo(databasePath()).isFile());
}

// On a full disk an intact workspace whose rewrite is due still opens, and the window says the disk is
// full.
TEST_F(RootViewTest, aFullDiskOpensTheWorkspaceAndSaysSo)
{
    ASSERT_TRUE(QDir().mkpath(m_folder));
    QByteArray content = "{\"version\":1,\"brevanto-db\":1}\n";
    // Ten records for one key, alternately false and true. The last one (i = 9) says true and
    // replaces the nine before it, so nearly the whole file is outdated content, which is what
    // makes a rewrite due.
    for (int i = 0; i < 10; ++i) {
        content += "{\"key\":\"sidebarCollapsed\",\"store\":\"settings\",\"value\":"
                   + QByteArray(i % 2 ? "true" : "false") + "}\n";
    }
    {
        QFile file(databasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Set on the class and not on one database, so it would also reach the tests that follow. It
    // is therefore put back right after the start, before an assertion can leave the test early.
    store::DbFile::setSpaceLeftForTesting(0);
    std::unique_ptr<QWidget> view;
    const QString counts = start(view);
    store::DbFile::setSpaceLeftForTesting(std::nullopt);
    EXPECT_EQ(counts, QStringLiteral("0 tournaments · 0 players · 0 series"));
    auto* notice = view->findChild<QLabel*>(QStringLiteral("unsavedTournamentsLabel"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("The disk is full."))) << notice->text().toStdString();
    // The rewrite that found no room must leave the old file whole, not cut short or half
    // replaced.
    EXPECT_EQ(fileBytes(), content);
}

// One tournament that an older version let through no longer validates. The workspace still opens,
// lists it as stored, and says which one could not be updated and why.
TEST_F(RootViewTest, aTournamentThatNoLongerValidatesDoesNotLockTheWorkspace)
{
    withDatabase([&](store::DocumentDb& db, store::WorkspaceRepository& repository) {
        Json broken = tournament(FirstId, QStringLiteral("Autumn Open")).toJson();
        // The third player gets the number of the first, so the pairing numbers are 1, 2, 1 and no
        // longer unique.
        broken["players"][2]["number"] = 1;
        // Written as plain JSON straight into the store, which lets a record with a duplicate
        // number reach the file; the sound tournament goes through the repository as usual.
        db.transaction(
            [&](store::Transaction& t) { t.put(store::stores::Tournaments, store::RecordKey(FirstId), broken); });
        QList<core::Tournament> fine{tournament(SecondId, QStringLiteral("Winter Open"))};
        repository.saveTournaments(fine);
        repository.writeSetting(QStringLiteral("endpoint"), Json("https://old.example"));
    });
    std::unique_ptr<QWidget> view;
    // Both tournaments are counted, the broken one included, while the library holds 3 players and
    // not 6.
    EXPECT_EQ(start(view), QStringLiteral("2 tournaments · 3 players · 0 series"));
    auto* unsaved = view->findChild<QLabel*>(QStringLiteral("unsavedTournamentsLabel"));
    ASSERT_NE(unsaved, nullptr);
    EXPECT_EQ(
        unsaved->text(),
        QStringLiteral("Autumn Open could not be updated: Player names and unique pairing numbers are required."));
    // Closes the workspace, without which withDatabase could not open the file again.
    view.reset();
    withDatabase([&](store::DocumentDb&, store::WorkspaceRepository& repository) {
        // The setting stored before the start must be gone: one tournament that cannot be updated
        // does not hold back the rest of the work on the stored data.
        EXPECT_FALSE(repository.setting(QStringLiteral("endpoint")).has_value());
    });
}

// The tournaments list carries no line counting what the workspace holds (groups would count as
// tournaments, library players as players); its notices area stays out of sight while empty.
TEST_F(RootViewTest, theTournamentsListShowsNoCountsLineUnderItsTitle)
{
    std::unique_ptr<QWidget> view;
    start(view);
    auto* summary = view->findChild<WorkspaceSummaryView*>();
    ASSERT_NE(summary, nullptr);
    store::WorkspaceController* controller = &summary->controller();
    // Writes through the database the running view has open, because opening the file a second
    // time would be refused. The controller does not learn of the new tournament from this, hence
    // the loadState() that follows.
    store::WorkspaceRepository repository(controller->repository().database());
    QList<core::Tournament> batch{tournament(FirstId, QStringLiteral("Spring Open"))};
    repository.saveTournaments(batch);
    auto load = controller->loadState();
    // The load is expected to be complete on return, so the counts can be read without turning the
    // event loop.
    ASSERT_TRUE(load.isFinished());
    // Shows that there is something to count, so the missing line is not merely the effect of an
    // empty workspace.
    EXPECT_EQ(holdings(*controller), QStringLiteral("1 tournaments · 3 players · 0 series"));
    view->resize(1280, 800);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        // Hidden labels may hold what they like; the rule is about what is on the screen. Singular
        // and plural need a check each, since "tournaments ·" does not contain "tournament ·".
        if (label->isVisible()) {
            EXPECT_FALSE(label->text().contains(QStringLiteral("tournament ·"))) << label->text().toStdString();
            EXPECT_FALSE(label->text().contains(QStringLiteral("tournaments ·"))) << label->text().toStdString();
        }
    }
    EXPECT_FALSE(summary->isVisible());
}

// What a person sees after switching the theme and the text size while a section is shown is what
// the section shows when the program starts in them: no title, header, icon or breakpoint keeps
// what it took from the theme it was built in. Both ways: light at 100 % to dark at 150 %, and back.
TEST_F(RootViewTest, everySectionFollowsASwitchOfThemeAndTextSizeWhileShown)
{
    withDatabase([](store::DocumentDb&, store::WorkspaceRepository& repository) {
        core::fixtures::FixtureOptions options;
        // A fixed seed gives the same tournament each time, as the pictures of separate starts are
        // compared. With 5 of 7 planned rounds asked for, the sections have both results and a
        // future to draw.
        options.seed = 11;
        options.players = 23;
        options.plannedRounds = 7;
        options.rounds = 5;
        core::Tournament t = core::fixtures::makeTournament(options);
        t.name = QStringLiteral("Budapest Spring Open");
        t.id = FirstId;
        QList<core::Tournament> batch{t};
        repository.saveTournaments(batch);
        repository.writeSetting(QStringLiteral("selected"), Json(FirstId.toStdString()));
    });
    struct Look
    {
        store::ThemeMode mode;
        qreal textScale;
    };
    const Look light{store::ThemeMode::light, 1.0};
    const Look dark{store::ThemeMode::dark, 1.5};
    const QList<int> sections{shell::section::Overview, shell::section::Players,      shell::section::Rounds,
                              shell::section::Standings, shell::section::CrossTable,  shell::section::Reports,
                              shell::section::Finance,   shell::section::Tournaments, shell::section::PlayerLibrary,
                              shell::section::Series,    shell::section::Calendar,    shell::section::Settings};
    // Switches a running window: the mode through its controller, the text size through the
    // settings shared by the whole program. The events are processed so that work queued by the
    // change is done before a picture is taken.
    const auto apply = [](shell::WorkspaceShell& shell, const Look& look) {
        shell.controller().setThemeMode(look.mode);
        theme::DisplaySettings::instance().setOverrides(look.textScale, true);
        QCoreApplication::processEvents();
    };
    // Wide, and compact (just above the window's narrowest at 150 % text).
    int width = 1280;
    // The text size is set before the view is created, so the widgets are built in it. The mode
    // needs the controller and can follow only once the shell exists, before the window is shown.
    // On a failed start the result is null, for the caller to check. The width is read at the
    // call, so each round sets it first.
    const auto open = [&](std::unique_ptr<QWidget>& view, const Look& look) -> shell::WorkspaceShell* {
        theme::DisplaySettings::instance().setOverrides(look.textScale, true);
        view.reset(createRootView(m_options));
        auto* shell = qobject_cast<shell::WorkspaceShell*>(view.get());
        if (shell) {
            apply(*shell, look);
            view->resize(width, 800);
            view->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        }
        return shell;
    };
    // The view once nothing moves any more (two grabs a moment apart agree): on a loaded machine a
    // relayout or a list filled from a worker can still be under way after a fixed wait.
    const auto picture = [](QWidget& view) {
        // One 32-bit format for every grab, so that two images can be compared directly and their
        // lines read as QRgb below.
        QImage last = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Waits 50 ms between grabs and at most 40 times, so about 2 seconds besides the drawing.
        // If the view still moves then, the last grab is returned and the comparison decides.
        for (int attempt = 0; attempt < 40; ++attempt) {
            QTest::qWait(50);
            QImage next = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (next == last) {
                break;
            }
            last = std::move(next);
        }
        return last;
    };
    const auto differingPixels = [](const QImage& a, const QImage& b) {
        if (a.size() != b.size()) {
            // Images of different sizes cannot be compared by position, so the whole area counts
            // as different.
            return a.width() * a.height();
        }
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                // A pixel differs when one of its channels is more than 8 apart: 100 against 108
                // passes, 100 against 109 counts. This lets small rounding in the drawing pass,
                // while a colour kept from the other theme stands out.
                if (std::abs(qRed(lineA[x]) - qRed(lineB[x])) > 8 || std::abs(qGreen(lineA[x]) - qGreen(lineB[x])) > 8
                    || std::abs(qBlue(lineA[x]) - qBlue(lineB[x])) > 8) {
                    ++count;
                }
            }
        }
        return count;
    };
    // Both directions at both widths, four rounds in all. Each round first collects how the
    // sections look after a start in the target look, then switches a running window to that look
    // and compares.
    for (const auto& [from, to, wide] :
         {std::tuple{light, dark, 1280}, std::tuple{dark, light, 1280}, std::tuple{light, dark, 600}, std::tuple{dark, light, 600}}) {
        width = wide;
        QHash<int, QImage> expected;
        {
            // The block closes this window before the next one is opened, since both use the same
            // workspace file.
            std::unique_ptr<QWidget> view;
            shell::WorkspaceShell* shell = open(view, to);
            ASSERT_NE(shell, nullptr);
            for (int section : sections) {
                shell->selectSection(section);
                expected.insert(section, picture(*view));
            }
        }
        std::unique_ptr<QWidget> view;
        shell::WorkspaceShell* shell = open(view, from);
        ASSERT_NE(shell, nullptr);
        for (int section : sections) {
            // The section is brought up in the old look and given time to build before the switch.
            // Selected after the switch, it would be built in the new look at once, and nothing
            // kept from the old one could show.
            shell->selectSection(section);
            QCoreApplication::processEvents();
            apply(*shell, to);
            EXPECT_EQ(differingPixels(picture(*view), expected.value(section)), 0)
                << "section " << section << " switched to " << store::themeModeName(to.mode).toStdString() << " at "
                << to.textScale << ", " << width << " wide";
            // Back to the old look, so that the next section is also built in it and switched
            // while shown.
            apply(*shell, from);
        }
        // Leaves the window in light at 100 % whichever direction was tested, so a round never
        // ends in the dark look.
        apply(*shell, light);
    }
    // The overrides belong to the whole program and not to a view, so they are taken off for the
    // tests that follow.
    theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
}

// Where a text from outside (a name, a file, a service's message) would be drawn as markup: the
// labels that show it as rich text, and the tooltips that Qt would take for rich text.
QStringList markupShown(const QWidget& root, const QString& marker)
{
    QStringList found;
    // Names a widget for the failure message by the object names above it, outermost first, then
    // its class. Ancestors without a name are left out, and the climb ends once the path has 200
    // characters. An unnamed label directly on the licences page would read "licencesPage/
    // (QLabel)".
    const auto where = [](const QWidget* widget) {
        QString path = widget->objectName();
        for (const QWidget* up = widget->parentWidget(); up && path.size() < 200; up = up->parentWidget()) {
            if (!up->objectName().isEmpty()) {
                path = up->objectName() + QLatin1Char('/') + path;
            }
        }
        return path + QStringLiteral(" (") + QString::fromLatin1(widget->metaObject()->className())
               + QLatin1Char(')');
    };
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->text().contains(marker)) {
            // A label set to rich text draws markup in any case; one left on automatic does so
            // when Qt takes the text for rich. A plain-text label that shows the same characters
            // is not reported, since that is the wanted result.
            const bool rich = label->textFormat() == Qt::RichText
                              || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            if (rich) {
                found.append(where(label) + QStringLiteral(": ") + label->text());
            }
        }
        // A tooltip has no text format to set, so Qt judges by the text itself. The marker
        // standing there unescaped is therefore enough to report it; an escaped name would hold
        // &lt;b&gt; and not match.
        if (widget->toolTip().contains(marker)) {
            found.append(where(widget) + QStringLiteral(" tooltip: ") + widget->toolTip());
        }
    }
    return found;
}

// Names are the organizer's own texts and come from imported files: a name written as markup shows
// as the characters typed, in every section, never as bold text or an image.
TEST_F(RootViewTest, namesThatLookLikeMarkupShowAsTypedInEverySection)
{
    const QString markup = QStringLiteral("<b>Spring</b> <img src=\"x.png\">");
    withDatabase([&](store::DocumentDb&, store::WorkspaceRepository& repository) {
        core::fixtures::FixtureOptions options;
        options.seed = 11;
        options.players = 9;
        options.plannedRounds = 5;
        options.rounds = 3;
        core::Tournament t = core::fixtures::makeTournament(options);
        t.name = markup + QStringLiteral(" Open");
        t.id = FirstId;
        for (core::TournamentPlayer& player : t.players) {
            // The original name stays at the end, so the players can still be told apart although
            // all share the same markup.
            player.name = markup + QStringLiteral(" ") + player.name;
            player.club = markup;
        }
        QList<core::Tournament> batch{t};
        repository.saveTournaments(batch);
        repository.writeSetting(QStringLiteral("selected"), Json(FirstId.toStdString()));
    });
    std::unique_ptr<QWidget> view(createRootView(m_options));
    auto* shell = qobject_cast<shell::WorkspaceShell*>(view.get());
    ASSERT_NE(shell, nullptr);
    view->resize(1280, 800);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Just the first part of the name, so that a label which adds words or shows only the
    // beginning of the name is still found.
    const QString marker = QStringLiteral("<b>Spring</b>");
    for (int section : {shell::section::Overview,
                        shell::section::Players,
                        shell::section::Rounds,
                        shell::section::Standings,
                        shell::section::CrossTable,
                        shell::section::Reports,
                        shell::section::Finance,
                        shell::section::Tournaments,
                        shell::section::PlayerLibrary,
                        shell::section::Calendar}) {
        // Sections are looked at after being selected, as their widgets need not exist before
        // that.
        shell->selectSection(section);
        QCoreApplication::processEvents();
        EXPECT_EQ(markupShown(*view, marker), QStringList()) << "section " << section;
    }
    // A message that repeats a name, such as an error about it.
    shell->showMessage(markup + QStringLiteral(" could not be saved."));
    QCoreApplication::processEvents();
    EXPECT_EQ(markupShown(*view, marker), QStringList()) << "message bar";
}

TEST_F(RootViewTest, theLicencesPageListsWhatTheBuildShips)
{
    std::unique_ptr<QWidget> view;
    start(view);
    auto* shell = qobject_cast<shell::WorkspaceShell*>(view.get());
    ASSERT_NE(shell, nullptr);
    view->resize(1280, 800);
    view->show();
    shell->pushRoute(QStringLiteral("/licenses"));
    auto* page = view->findChild<LicencesPage*>();
    ASSERT_NE(page, nullptr);
    // The page reads its notices in its show event, so the list is filled only once the page is
    // visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isVisible(); }, 2000));
    auto* components = page->findChild<QListWidget*>(QStringLiteral("licencesComponents"));
    ASSERT_NE(components, nullptr);
    // Earlier tests in this program may have started views too. The notices are registered once
    // per run, so the rows do not multiply with the number of starts.
    EXPECT_EQ(components->count(), shippedLicenceComponents().size());
    // Nothing is clicked here: the page selects its first row after loading, and that brings up
    // the text.
    EXPECT_FALSE(page->findChild<QPlainTextEdit*>(QStringLiteral("licencesText"))->toPlainText().isEmpty());
    // Has to change together with core::ProductVersion.
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("licencesVersion"))->text(), QStringLiteral("1.2.2"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell->currentRouteName() == QStringLiteral("/licenses"); }, 2000));
}

// The application hands the Players section the finance records' payment statuses: each row shows
// its entrant's status, and the payment filter selects by it.
TEST_F(RootViewTest, thePlayersSectionShowsAndFiltersTheRealPaymentStatuses)
{
    withDatabase([](store::DocumentDb&, store::WorkspaceRepository& repository) {
        core::Tournament t = tournament(FirstId, QStringLiteral("Spring Open"));
        t.operations = core::EventOperations();
        t.operations->fees.emplace().fixed = 2500;
        for (int n = 0; n < 3; ++n) {
            // Gives the players ids ending in 1, 2 and 3. A registration is filed under such an
            // id, so without one a payment could not be matched to its entrant.
            t.players[n].directoryId = QStringLiteral("30000000-0000-4000-8000-00000000000%1").arg(n + 1);
        }
        // Registers the second player with a fee of 2500 and one payment of 2500, which leaves
        // nothing owing and gives "paid". The other two have no registration, yet the fixed fee
        // applies to them, so they count as unpaid.
        core::EntryRegistration paid(t.players[1].directoryId);
        paid.fee = 2500;
        paid.feeReason = QStringLiteral("Fixed entry fee");
        paid.feeRecordedAt = QStringLiteral("2025-04-30T09:00:00.000Z");
        paid.entries = {core::LedgerTransaction::create(core::LedgerKind::payment,
                                                        2500,
                                                        QStringLiteral("2025-05-01"),
                                                        QStringLiteral("Entry fee payment"),
                                                        core::PaymentMethod::cash,
                                                        QString())};
        t.operations->registrations.insert(paid.playerId, paid);
        QList<core::Tournament> batch{t};
        repository.saveTournaments(batch);
        repository.writeSetting(QStringLiteral("selected"), Json(FirstId.toStdString()));
    });
    std::unique_ptr<QWidget> view;
    start(view);
    auto* shell = qobject_cast<shell::WorkspaceShell*>(view.get());
    ASSERT_NE(shell, nullptr);
    shell->selectSection(shell::section::Players);
    auto* list = view->findChild<players::RosterListView*>();
    ASSERT_NE(list, nullptr);
    const auto statuses = [list] {
        QList<std::optional<core::EntryPaymentStatus>> shown;
        // Reads the rows of the model in their order, so the list compared below also fixes which
        // player has which status.
        for (const players::RosterRow& row : list->rosterModel()->rows()) {
            shown.append(row.payment);
        }
        return shown;
    };
    EXPECT_EQ(statuses(),
              (QList<std::optional<core::EntryPaymentStatus>>{
                  core::EntryPaymentStatus::unpaid, core::EntryPaymentStatus::paid, core::EntryPaymentStatus::unpaid}));

    auto* filter = view->findChild<QComboBox*>(QStringLiteral("rosterPaymentFilter"));
    ASSERT_NE(filter, nullptr);
    const int paidIndex = filter->findData(QStringLiteral("paid"));
    // findData() gives -1 when there is no such entry; the loop below would then press no key.
    ASSERT_GE(paidIndex, 0);
    // Chosen by keyboard, as an organizer would: down to "Paid".
    for (int i = filter->currentIndex(); i < paidIndex; ++i) {
        // One press for each step between the entry current at first and "paid"; from index 0 to
        // index 2 that is two presses. The assertion after the loop confirms where they led.
        QTest::keyClick(filter, Qt::Key_Down);
    }
    ASSERT_EQ(filter->currentData().toString(), QStringLiteral("paid"));
    // The filter must leave the one row whose payment covers its fee.
    ASSERT_EQ(list->rosterModel()->rows().size(), 1);
    EXPECT_EQ(list->rosterModel()->rows()[0].player.name, QStringLiteral("Player 2"));
}

// The Finance section leads to the invoice pages: its "Invoices" button opens the tournament's
// invoices list, and a row's invoice button opens a new invoice for that entrant.
TEST_F(RootViewTest, theFinanceSectionOpensTheInvoicesListAndANewInvoiceOfAnEntrant)
{
    const QString entrantId = QStringLiteral("30000000-0000-4000-8000-000000000002");
    withDatabase([&](store::DocumentDb&, store::WorkspaceRepository& repository) {
        core::Tournament t = tournament(FirstId, QStringLiteral("Spring Open"));
        t.operations = core::EventOperations();
        t.operations->fees.emplace().fixed = 2500;
        for (int n = 0; n < 3; ++n) {
            t.players[n].directoryId = QStringLiteral("30000000-0000-4000-8000-00000000000%1").arg(n + 1);
        }
        QList<core::Tournament> batch{t};
        repository.saveTournaments(batch);
        repository.writeSetting(QStringLiteral("selected"), Json(FirstId.toStdString()));
    });
    std::unique_ptr<QWidget> view;
    start(view);
    auto* shell = qobject_cast<shell::WorkspaceShell*>(view.get());
    ASSERT_NE(shell, nullptr);
    view->resize(1280, 900);
    view->show();
    shell->selectSection(shell::section::Finance);
    // Polls up to 300 times at 10 ms, about 3 seconds. The condition is asked once more at the
    // end, so a change during the last wait still counts.
    const auto spinUntil = [](const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            QTest::qWait(10);
        }
        return done();
    };
    auto* button = view->findChild<QPushButton*>(QStringLiteral("finance-invoices-button"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(spinUntil([&] { return button->isVisible(); }));
    button->click();
    ASSERT_TRUE(spinUntil([&] { return shell->currentRouteName() == QStringLiteral("/invoices"); }));
    auto* list = view->findChild<finance::invoices::InvoicesScreen*>();
    ASSERT_NE(list, nullptr);
    shell->closePage(list);
    // No route means that no page covers the section any more, which the keyboard steps on the
    // entrant list need.
    ASSERT_TRUE(spinUntil([&] { return shell->currentRouteName() == std::nullopt; }));

    auto* entrants = view->findChild<screens::FinanceEntrantList*>();
    ASSERT_NE(entrants, nullptr);
    ASSERT_TRUE(spinUntil([&] { return entrants->isVisible() && entrants->model()->rowCount() == 3; }));
    entrants->setFocus(Qt::TabFocusReason);
    // Row 1 is the second entrant. From there the Right key is pressed twice to reach the row's
    // invoice button, and Return presses it. The number of presses follows the order of the
    // buttons in the row, so a button added before this one changes it.
    entrants->setCurrentIndex(entrants->model()->index(1, 0));
    QTest::keyClick(entrants, Qt::Key_Right);
    QTest::keyClick(entrants, Qt::Key_Right);
    QTest::keyClick(entrants, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return shell->currentRouteName() == QStringLiteral("/invoice/new"); }));
    auto* editor = view->findChild<finance::invoices::InvoiceEditor*>();
    ASSERT_NE(editor, nullptr);
    // The editor fills its fields after it opens; reading them sooner could find them empty.
    // Should it never load, its own error is printed.
    ASSERT_TRUE(spinUntil([&] { return editor->isLoaded(); })) << editor->error().value_or(QString()).toStdString();
    // Shows that the entrant's id came through the hook that the root view gives to the Finance
    // section: the buyer is the player of row 1.
    EXPECT_EQ(editor->fields().buyer.name, QStringLiteral("Player 2"));
}

} // namespace
} // namespace bv::app

namespace bv::app {
namespace {

// An administrator reaches the dashboard from the header; its accounts come from the service.
TEST_F(RootViewTest, anAdministratorOpensTheDashboardFromTheHeader)
{
    // Declared before the view and so destroyed after it, which keeps the service there for as
    // long as the window may call it.
    store::testing::FakeService service;
    service.setAdminAccounts(store::testing::FakeService::sampleAccounts(30, service.adminTime()));
    const QString email = QStringLiteral("ada@example.com");
    service.addAccount(email, QStringLiteral("correct horse battery"));
    // The account is added first and then made an administrator; the 30 sample accounts are
    // separate from it.
    service.setAdmin(email, true);
    m_options.serviceAddress = service.baseUrl();
    std::unique_ptr<QWidget> view;
    start(view);
    auto* shell = qobject_cast<shell::WorkspaceShell*>(view.get());
    ASSERT_NE(shell, nullptr);
    view->resize(1280, 800);
    view->show();
    auto* button = view->findChild<QToolButton*>(QStringLiteral("admin-action"));
    ASSERT_NE(button, nullptr);
    // Nobody is signed in yet, so the button exists but must not be offered.
    EXPECT_FALSE(button->isVisible());

    auto signIn =
        shell->controller().accountClient().signInWithPassword(email, QStringLiteral("correct horse battery"));
    // The end of the sign-in alone is not enough: the button depends on the window knowing that
    // the account is an administrator, which is waited for as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return signIn.isFinished() && shell->activityTracker().isAdmin(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 5000));
    QTest::mouseClick(button, Qt::LeftButton);
    auto* page = view->findChild<admin::AdminDashboardPage*>();
    ASSERT_NE(page, nullptr);
    // The page opens before its data is there, so the first batch of accounts is awaited before
    // the total is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isVisible() && page->state().accountsPage().has_value(); }, 10000));
    EXPECT_EQ(page->state().accountsPage()->total, 30);
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/admin"));
    // Lets a running synchronization end before the window and the service it talks to are taken
    // down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->controller().session().syncRunning(); }, 10000));
}

} // namespace
} // namespace bv::app

namespace bv::app {
namespace {

// The reports of the running program: the Standings toolbar saves through the save dialog and
// prints through the printing service, and a published tournament's PDF carries the live-results
// link that the publication controller keeps; the Reports section opens with its public page panel.
TEST_F(RootViewTest, reportsOfAPublishedTournamentCarryItsLiveLinkThroughTheSaveDialogAndThePrinter)
{
    withDatabase([](store::DocumentDb& db, store::WorkspaceRepository& repository) {
        QList<core::Tournament> batch{tournament(FirstId, QStringLiteral("Spring Open"))};
        repository.saveTournaments(batch);
        repository.writeSetting(QStringLiteral("selected"), Json(FirstId.toStdString()));
        // Puts a publication record into the store by hand, under the tournament's id. The
        // tournament then counts as published without a sign-in or a service.
        db.transaction([](store::Transaction& t) {
            t.put(publishing::PublicationsStore,
                  store::RecordKey(FirstId),
                  Json{{"sourceVersion", 1}, {"format", 1}, {"updatedAt", ""}});
        });
    });
    // Shared with the options, so the test can queue answers beforehand and read afterwards what
    // the running program asked for.
    auto dialogs = std::make_shared<platform::FakeFileDialogs>();
    auto printing = std::make_shared<platform::FakePrinting>();
    m_options.reportDialogs = dialogs;
    m_options.reportPrinting = printing;
    std::unique_ptr<QWidget> view;
    start(view);
    auto* shell = qobject_cast<shell::WorkspaceShell*>(view.get());
    ASSERT_NE(shell, nullptr);
    view->resize(1280, 800);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    shell->selectSection(shell::section::Standings);
    // Several sections can have a button of the same name, and hidden ones are found too. Gives
    // the first that is on the screen, or null when there is none.
    const auto visibleButton = [&](const QString& name) -> QAbstractButton* {
        for (QAbstractButton* button : view->findChildren<QAbstractButton*>(name)) {
            if (button->isVisible()) {
                return button;
            }
        }
        return nullptr;
    };
    QAbstractButton* save = nullptr;
    // The condition also stores the button it finds, looking it up anew at each turn, so save is
    // set once the wait has succeeded.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (save = visibleButton(QStringLiteral("save-report-pdf"))) && save->isEnabled(); }, 5000));

    const QString path = m_dir.filePath(QStringLiteral("standings.pdf"));
    // Queued before the click, as the answer must be ready when the save action asks for a path.
    dialogs->queueSaveAnswer(path);
    QTest::mouseClick(save, Qt::LeftButton);
    // The file can exist before the action is over. The button being enabled again marks the end,
    // so the PDF is read when complete and the next action can start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path) && save->isEnabled(); }, 20000));
    ASSERT_EQ(dialogs->saveRequests().size(), 1);
    EXPECT_EQ(dialogs->saveRequests()[0].proposedName, QStringLiteral("Spring Open-standings.pdf"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString link = QStringLiteral("https://service.example/t/?id=") + FirstId;
    // All links of the document are joined and compared as one text, so a second link or a missing
    // one fails as clearly as a wrong one.
    EXPECT_EQ(reports::testing::pdfLinks(saved.readAll()).join(u'|').toStdString(),
              (QStringLiteral("1 ") + link).toStdString());

    // As with the save dialog, the answer has to be waiting before the button is pressed.
    printing->queueAccept();
    QTest::mouseClick(visibleButton(QStringLiteral("print-report")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !printing->jobs().isEmpty() && save->isEnabled(); }, 20000));
    EXPECT_EQ(printing->jobs()[0].request.jobName, QStringLiteral("Spring Open-standings.pdf"));
    ASSERT_TRUE(printing->jobs()[0].document);
    EXPECT_EQ(printing->jobs()[0].document->pageCount(), 1);

    shell->selectSection(shell::section::Reports);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up at each turn, because the panel need not exist yet when the section is
            // selected.
            auto* panel = view->findChild<QWidget*>(QStringLiteral("public-page-panel"));
            return panel && panel->isVisible();
        },
        5000));
}

} // namespace
} // namespace bv::app

namespace bv::app {
namespace {

// An organizer publishes a tournament from its Reports section; the header button opens its page.
TEST_F(RootViewTest, anOrganizerPublishesFromTheReportsSectionAndTheHeaderOpensThePage)
{
    // Outlives the window, being declared first; the view's controller talks to it until the view
    // is gone.
    store::testing::FakeService service;
    const QString email = QStringLiteral("ada@example.com");
    service.addAccount(email, QStringLiteral("correct horse battery"));
    m_options.serviceAddress = service.baseUrl();
    withDatabase([&](store::DocumentDb&, store::WorkspaceRepository& repository) {
        QList<core::Tournament> stored{tournament(FirstId, QStringLiteral("Autumn Open"))};
        repository.saveTournaments(stored);
    });
    std::unique_ptr<QWidget> view;
    start(view);
    auto* shell = qobject_cast<shell::WorkspaceShell*>(view.get());
    ASSERT_NE(shell, nullptr);
    view->resize(1280, 800);
    view->show();
    store::WorkspaceController& controller = shell->controller();
    auto signIn = controller.accountClient().signInWithPassword(email, QStringLiteral("correct horse battery"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return signIn.isFinished() && controller.session().isSignedIn(); }, 10000));
    // Waits for a synchronization under way after the sign-in to end before asking for one of its
    // own, whose future then tells when it has finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.session().syncRunning(); }, 10000));
    auto synchronized = controller.synchronize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return synchronized.isFinished(); }, 10000));
    // Makes sure the tournament has reached the service, so a failure here is not mistaken for one
    // in the publishing steps.
    ASSERT_TRUE(service.record(QStringLiteral("tournaments"), FirstId).has_value());

    controller.selectTournament(FirstId);
    auto* button = view->findChild<QPushButton*>(QStringLiteral("tournament-publication"));
    ASSERT_NE(button, nullptr);
    shell->selectSection(shell::section::Tournaments);
    // The same tournament is selected in both sections, so it is the section that decides whether
    // the header button shows.
    EXPECT_FALSE(button->isVisible());
    shell->selectSection(shell::section::Reports);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 5000));
    EXPECT_EQ(button->text(), QStringLiteral("Publish"));

    QWidget* panel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // More than one panel with this name can exist; the one on the screen is the one to
            // press, so hidden ones are passed over.
            for (auto* candidate : view->findChildren<QWidget*>(QStringLiteral("public-page-panel"))) {
                if (candidate->isVisible()) {
                    panel = candidate;
                }
            }
            return panel != nullptr;
        },
        5000));
    auto* publish = panel->findChild<QPushButton*>(QStringLiteral("publish-to-website"));
    ASSERT_NE(publish, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return publish->isEnabled(); }, 5000));
    QTest::mouseClick(publish, Qt::LeftButton);
    QPushButton* confirm = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The confirmation may be a window of its own and not a child of the view, so every
            // top-level window is searched, and only a visible button counts.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* found = top->findChild<QPushButton*>(QStringLiteral("confirm-publish"));
                    found && found->isVisible()) {
                    confirm = found;
                }
            }
            return confirm != nullptr;
        },
        5000));
    QTest::mouseClick(confirm, Qt::LeftButton);
    // The service's own record comes first, then the button's text: the publication must exist
    // there and not just be announced by the window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.publication(FirstId).has_value(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->text() == QStringLiteral("Live page"); }, 5000));
    // The message follows once the publishing run has finished, from the event loop.
    (void)QTest::qWaitFor(
        [&] {
            return shell->currentMessage()
                   == QStringLiteral("The tournament is public. Changes appear on its page automatically.");
        },
        5000);
    // Compares again after the wait, whose result is dropped, so that a failure prints the message
    // actually shown.
    EXPECT_EQ(shell->currentMessage(),
              QStringLiteral("The tournament is public. Changes appear on its page automatically."));

    // The header button opens the page once; pressed on the page itself it does nothing.
    const QString route = QStringLiteral("/tournaments/") + FirstId + QStringLiteral("/publication");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(shell->currentRoute(), route);
    auto* page = view->findChild<QWidget*>(QStringLiteral("publicPageScreen"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isVisible(); }, 5000));
    // Pressed while its page is already open; a second copy of the page would raise the count
    // below to 2.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(view->findChildren<QWidget*>(QStringLiteral("publicPageScreen")).size(), 1);
    auto* link = page->findChild<QLabel*>(QStringLiteral("public-page-link"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), service.baseUrl() + QStringLiteral("/t/?id=") + FirstId);
    // Ends the test with no synchronization running, before the view and then the service are
    // destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.session().syncRunning(); }, 10000));
}

} // namespace
} // namespace bv::app
