#pragma once

#include "core/tournament.h"
#include "core/utc_time.h"
#include "platform/memory_secure_store.h"
#include "shell/account/ticker.h"
#include "shell/shell_screens.h"
#include "shell/sidebar_nav_item.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QIcon>
#include <QLabel>
#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The fixture of the workspace shell's own tests: the shell over a real controller, a database in a
// temporary folder, the local service and a memory secure store, with counted screens and checks.
namespace bv::shell::testing {

inline const QString IdA = QStringLiteral("10000000-0000-4000-8000-00000000000a");
inline const QString IdB = QStringLiteral("10000000-0000-4000-8000-00000000000b");
inline const QString IdTeam = QStringLiteral("10000000-0000-4000-8000-00000000000c");

// Numbers the players from 1 and derives the rating from the number: the default three get ratings
// 1501, 1502 and 1503, so a test can tell them apart. With 0 players the list stays empty.
inline core::Tournament tournament(const QString& id, const QString& name, int players = 3)
{
    core::Tournament t(name);
    t.id = id;
    for (int n = 1; n <= players; ++n) {
        core::TournamentPlayer player(QStringLiteral("%1 Player %2").arg(name).arg(n), n);
        player.rating = 1500 + n;
        t.players.append(player);
    }
    return t;
}

// The shell's check of FIDE-linked players, counting what it is told.
struct CheckCounts
{
    int firstFrames = 0;
    int resumes = 0;
    int leaves = 0;
};

// Holds only a reference to the counts. The shell can therefore end its checks while the totals
// stay readable in the fixture, but the counts must outlive the object.
class CountedChecks final : public LinkedPlayerChecks
{
public:
    explicit CountedChecks(CheckCounts& counts)
        : m_counts(counts)
    {
    }
    void onFirstFrame() override { ++m_counts.firstFrames; }
    // Counts calls, not changes: two calls with true in a row make two resumes.
    void setForeground(bool foreground) override { ++(foreground ? m_counts.resumes : m_counts.leaves); }

private:
    CheckCounts& m_counts;
};

class WorkspaceShellTest : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration, so the folder exists before the
    // database is opened in it, and the database before the repository that refers to it. Keep
    // m_dir, m_db and m_repository in that order.
    WorkspaceShellTest()
        : m_db(store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
    }

    ~WorkspaceShellTest() override
    {
        // Members declared after the shell, such as linkedChecks and openedUrls, would be
        // destroyed before it if this were left to the language. Ending it here keeps them alive
        // for its last callbacks, and the controller goes second because the shell was built over
        // it.
        shell.reset();
        controller.reset();
    }

    // A failed ASSERT returns from this function only, so the test body goes on unless it checks
    // for the failure. A second call would replace the controller under the shell that still uses
    // it; reset the shell first.
    void start(QList<core::Tournament> tournaments = {}, QSize size = QSize(1280, 800))
    {
        // Written before the controller exists, so that its load finds them.
        if (!tournaments.isEmpty()) {
            m_repository.saveTournaments(tournaments);
        }
        controller = std::make_unique<store::WorkspaceController>(m_repository, m_secureStore, service.baseUrl());
        if (clock) {
            controller->setClock(*clock);
        }
        // The future is already finished, so a started check is counted and leaves nothing to wait
        // for.
        controller->setLinkedFideCheckStarter([this](store::WorkspaceController&) {
            ++fideChecks;
            return QtFuture::makeReadyFuture();
        });
        // The shell is built only after the load has ended; otherwise it would start on a
        // workspace still loading.
        ASSERT_TRUE(store::testing::waitFor(controller->loadState()));
        ShellScreens screens;
        screens.linkedPlayerChecks = [this](store::WorkspaceController&) -> std::unique_ptr<LinkedPlayerChecks> {
            return std::make_unique<CountedChecks>(linkedChecks);
        };
        screens.setSection(SectionScreen::rounds, [this](ShellHost&, const SectionContent&) -> QWidget* {
            auto* widget = new QLabel(QStringLiteral("rounds"));
            widget->setObjectName(QStringLiteral("roundsScreen"));
            ++roundsBuilt;
            return widget;
        });
        screens.setSection(SectionScreen::calendar, [this](ShellHost&, const SectionContent&) -> QWidget* {
            ++calendarsBuilt;
            return new QLabel(QStringLiteral("calendar"));
        });
        ShellPlatform platform;
        // Read at each call, so a test can change platformDark after start(). The same holds for
        // browserWorks below, while iconLookup is taken once and must be set beforehand.
        platform.prefersDark = [this] {
            return platformDark;
        };
        platform.reduceMotion = [] {
            return true;
        };
        platform.openUrl = [this](const QUrl& url) {
            openedUrls.append(url);
            return browserWorks;
        };
        platform.websiteAddress = QStringLiteral("https://site.example");
        platform.icon = iconLookup;
        WorkspaceShell::Options options;
        // The returned pointer owns the ticker and hourly merely watches it: it names the last one
        // made and must not be used once that ticker's owner is gone.
        options.tickers = [this] {
            auto ticker = std::make_unique<account::ManualTicker>();
            hourly = ticker.get();
            return ticker;
        };
        options.refreshAfterFirstFrame = false;
        shell = std::make_unique<WorkspaceShell>(*controller, screens, platform, options);
        // Sized before it is shown, so the first layout already has the width the test asked for.
        shell->resize(size);
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
    }

    // Searches the whole tree below the shell, by type and object name, and gives null when
    // nothing fits.
    template <typename T = QWidget>
    T* child(const QString& name) const
    {
        return shell->findChild<T*>(name);
    }

    SidebarNavItem* nav(int section) const { return child<SidebarNavItem>(QStringLiteral("nav-%1").arg(section)); }

    // Reads the tool tip rather than the label's text. The label must exist, as the pointer is
    // used unchecked.
    QString heading() const { return child<QLabel>(QStringLiteral("workspace-heading"))->toolTip(); }

    // Runs the event loop for 5 milliseconds, which lets queued calls and deleteLater() take
    // effect.
    void settle() { QTest::qWait(5); }

    // Needs start() first, since it goes through the controller. The account is added to the
    // service before the sign-in that looks for it.
    void signIn(const QString& email = QStringLiteral("ada@example.com"))
    {
        service.addAccount(email, QStringLiteral("pw"));
        ASSERT_TRUE(
            store::testing::waitFor(controller->accountClient().signInWithPassword(email, QStringLiteral("pw"))));
        ASSERT_TRUE(controller->session().isSignedIn());
    }

    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;
    store::testing::FakeService service;
    QTemporaryDir m_dir;
    std::unique_ptr<store::DocumentDb> m_db;
    store::WorkspaceRepository m_repository;
    platform::MemorySecureStore m_secureStore;
    std::unique_ptr<store::WorkspaceController> controller;
    std::unique_ptr<WorkspaceShell> shell;
    account::ManualTicker* hourly = nullptr;
    // The controller's clock when set before start().
    core::FixedClock* clock = nullptr;
    QList<QUrl> openedUrls;
    bool browserWorks = true;
    // The icons of the platform; none unless a test gives them.
    std::function<QIcon(const QString&)> iconLookup;
    bool platformDark = false;
    int fideChecks = 0;
    CheckCounts linkedChecks;
    int roundsBuilt = 0;
    int calendarsBuilt = 0;
};

} // namespace bv::shell::testing
