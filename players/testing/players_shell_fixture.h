/*
 * Gives tests a shown workspace shell that runs the player screens on a database in a temporary
 * folder, with fake file dialogs, an in-memory secure store and a record of opened URLs. A test
 * first calls savePlayer and fills screenOptions as needed, then calls start, which loads the
 * controller, installs the screens and shows the window. After that, find, click and settle drive
 * the widgets. find and listed need start to have run, since shell and controller are null until
 * then.
 */
#pragma once

#include "core/tournament.h"
#include "platform/fake/fake_file_dialogs.h"
#include "platform/memory_secure_store.h"
#include "players/players_screens.h"
#include "shell/account/ticker.h"
#include "shell/kit/icons.h"
#include "shell/shell_screens.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace bv::players::testing {

// Test seam: the workspace shell with the player screens over a real controller and database, and
// no animations. Saved players are stored before the controller loads.
class PlayersShellFixture : public ::testing::Test
{
protected:
    // The initialisers rely on the order of the members: the folder exists before the database
    // file is opened in it, and the repository gets a database that is already open.
    PlayersShellFixture()
        : m_db(store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
        kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
        theme::DisplaySettings::instance().setReduceMotion(true);
    }

    ~PlayersShellFixture() override
    {
        // The shell was built on the controller, so it goes first. Both go while the repository,
        // the secure store and the dialogs lent to them still exist.
        shell.reset();
        controller.reset();
    }

    void savePlayer(const QString& id, const core::TournamentPlayer& player)
    {
        m_repository.saveDirectoryPlayer(id, player);
    }

    // Stores the tournaments, selects the first and opens the shell on the section.
    void start(QList<core::Tournament> tournaments, int section = shell::section::Players, QSize size = QSize(1280, 800))
    {
        if (!tournaments.isEmpty()) {
            m_repository.saveTournaments(tournaments);
        }
        controller = std::make_unique<store::WorkspaceController>(
            m_repository, m_secureStore, QStringLiteral("https://service.example"));
        // A failed ASSERT leaves only this function, not the test. If the load does not finish,
        // the test body goes on with shell still null.
        ASSERT_TRUE(store::testing::waitFor(controller->loadState()));
        if (!tournaments.isEmpty()) {
            controller->selectTournament(tournaments.first().id);
        }
        controller->setSection(section);
        shell::ShellScreens screens;
        // The options are moved out, so a test must fill screenOptions before start and not read
        // it afterwards.
        PlayersScreensOptions options = std::move(screenOptions);
        options.dialogs = [this](shell::WorkspaceShell&) {
            // The empty deleter lends out the fixture's own dialogs member. A default deleter
            // would try to delete an object that was not allocated by itself.
            return std::shared_ptr<platform::FileDialogs>(&dialogs, [](platform::FileDialogs*) {});
        };
        installPlayersScreens(screens, std::move(options));
        shell::ShellPlatform platform;
        platform.prefersDark = [] {
            return false;
        };
        platform.reduceMotion = [] {
            return true;
        };
        platform.openUrl = [this](const QUrl& url) {
            openedUrls.append(url);
            return true;
        };
        shell::WorkspaceShell::Options shellOptions;
        shellOptions.tickers = [] {
            return std::make_unique<shell::account::ManualTicker>();
        };
        shellOptions.refreshAfterFirstFrame = false;
        shell = std::make_unique<shell::WorkspaceShell>(*controller, screens, platform, shellOptions);
        shell->resize(size);
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        // Exposure does not mean that all queued events have run, so the event loop gets a little
        // more time before the test looks for widgets.
        QTest::qWait(20);
    }

    // The visible widget of that name (the first found), or null.
    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        for (T* widget : shell->findChildren<T*>(name)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }

    void click(QWidget* widget) const
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Lets pending layouts run first, so the click lands where the widget is shown.
    void click(const QString& name) const
    {
        QTest::qWait(10);
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        click(widget);
        QTest::qWait(5);
    }

    template <typename Condition>
    bool settle(Condition condition) const
    {
        // The outcome is returned and not asserted, so the caller must check it.
        return store::testing::spinUntil(condition, 5000);
    }

    // Needs a selected tournament, and start selects one only when its list is not empty.
    const core::Tournament& listed() const { return *controller->selectedTournament(); }

    // Members are destroyed from the bottom up, so this order removes the users of the database
    // before the database itself, and the folder last.
    QTemporaryDir m_dir;
    std::unique_ptr<store::DocumentDb> m_db;
    store::WorkspaceRepository m_repository;
    platform::MemorySecureStore m_secureStore;
    platform::FakeFileDialogs dialogs;
    PlayersScreensOptions screenOptions;
    QList<QUrl> openedUrls;
    std::unique_ptr<store::WorkspaceController> controller;
    std::unique_ptr<shell::WorkspaceShell> shell;
};

} // namespace bv::players::testing
