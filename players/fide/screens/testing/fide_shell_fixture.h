/*
 * Runs the workspace shell in-process for screen tests, over a database in a temporary folder and
 * a local service with 500 generated players. The constructor prepares the data side only; a test
 * calls start to load the controller and show the window, then works through find, window and
 * click. Links the shell opens end up in opened. Teardown runs from the windows down to the data
 * they use.
 */
#pragma once

#include "core/tournament.h"
#include "platform/memory_secure_store.h"
#include "players/fide/fide_directory_client.h"
#include "players/fide/screens/fide_screens.h"
#include "players/fide/testing/fake_fide_service.h"
#include "shell/account/ticker.h"
#include "shell/kit/icons.h"
#include "shell/shell_screens.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Declared beside QString in the global namespace, where GoogleTest finds it by argument-dependent
// lookup and prints failed comparisons as readable text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bv::players::fide::testing {

// Test seam: the workspace shell with the FIDE screens over a real controller and database, whose
// service is the local stand-in answering the fide/ endpoints; the browser is a recorder.
class FideShellFixture : public ::testing::Test
{
protected:
    FideShellFixture()
        : fide(service)
        , db(store::DocumentDb::open(folder.filePath(QStringLiteral("brevanto.db"))))
        , repository(*db)
    {
        kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
        theme::DisplaySettings::instance().setReduceMotion(true);
        fide.setGeneratedPlayers(500);
    }

    ~FideShellFixture() override
    {
        // Dialogs a test left open are closed first, while the shell and controller they may use
        // still exist. The shell itself is left out because the reset below destroys it.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != shell.get() && top->isWindow() && top->isVisible()) {
                top->close();
            }
        }
        // The shell was built on a reference to the controller, so it has to go first.
        shell.reset();
        controller.reset();
    }

    void start(QList<core::Tournament> tournaments = {}, QSize size = QSize(1280, 800))
    {
        // Saved before the controller exists, so that its initial load can already find the
        // tournaments.
        if (!tournaments.isEmpty()) {
            repository.saveTournaments(tournaments);
        }
        controller = std::make_unique<store::WorkspaceController>(repository, secureStore, service.baseUrl());
        // A failed ASSERT leaves only start, not the calling test, which goes on with shell still
        // null unless it checks HasFatalFailure().
        ASSERT_TRUE(store::testing::waitFor(controller->loadState()));
        fideDirectory(*controller).setTimeLimit(std::chrono::milliseconds(3000));
        shell::ShellScreens screens;
        installFideScreens(screens);
        shell::ShellPlatform platform;
        platform.prefersDark = [] {
            return false;
        };
        platform.reduceMotion = [] {
            return true;
        };
        // browserWorks is read at each call, so a test can change it after start to play a browser
        // that fails to open.
        platform.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return browserWorks;
        };
        shell::WorkspaceShell::Options options;
        options.tickers = [] {
            return std::make_unique<shell::account::ManualTicker>();
        };
        options.refreshAfterFirstFrame = false;
        shell = std::make_unique<shell::WorkspaceShell>(*controller, screens, platform, options);
        shell->resize(size);
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
    }

    // The visible widget of that name in the shell (the first found), or null.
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

    // A visible top-level window (a dialog) of that name, or null.
    template <typename T = QWidget>
    static T* window(const QString& name)
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == name && top->isVisible()) {
                // The first visible window of that name decides: if it is not a T the cast gives
                // null, and no later window is tried.
                return qobject_cast<T*>(top);
            }
        }
        return nullptr;
    }

    static void click(QWidget* widget)
    {
        // Lets the result of find be passed straight in: a missing widget becomes a test failure
        // instead of a null dereference.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    template <typename Condition>
    static bool settle(Condition condition)
    {
        return store::testing::spinUntil(condition, 5000);
    }

    // The order of these members matters: the database is opened inside folder, fide registers on
    // service and repository refers to *db, so each must be declared after what it uses and is
    // destroyed before it.
    QTemporaryDir folder;
    store::testing::FakeService service;
    FakeFideService fide;
    std::unique_ptr<store::DocumentDb> db;
    store::WorkspaceRepository repository;
    platform::MemorySecureStore secureStore;
    std::unique_ptr<store::WorkspaceController> controller;
    std::unique_ptr<shell::WorkspaceShell> shell;
    QList<QUrl> opened;
    bool browserWorks = true;
};

} // namespace bv::players::fide::testing
