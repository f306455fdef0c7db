#pragma once

#include "core/tournament.h"
#include "platform/memory_secure_store.h"
#include "shell/account/ticker.h"
#include "shell/kit/icons.h"
#include "shell/shell_screens.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace bv::shell::testing {

// Test seam: the workspace shell over a real controller and a database in a temporary folder, with
// a memory secure store, a light theme, no animations and a manual ticker. A fixture derives from it,
// says which screens the shell gets, and opens the window with openWindow().
class ShellWindowFixture : public ::testing::Test
{
protected:
    ShellWindowFixture()
        : m_db(store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
        kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
        theme::DisplaySettings::instance().setReduceMotion(true);
    }

    ~ShellWindowFixture() override { closeWindow(); }

    // Closes the shell, then the controller it shows. A fixture whose own members the shell or the
    // controller use (an engine, file dialogs, a local service) calls it in its destructor, so
    // neither outlives them.
    void closeWindow()
    {
        shell.reset();
        controller.reset();
    }

    // The screens the shell opens with.
    virtual void installWindowScreens(ShellScreens& screens) = 0;

    // The platform's browser: whether the address opened. None is opened by default.
    virtual bool openInBrowser(const QUrl&) { return true; }

    // The web service the controller talks to.
    virtual QString serviceUrl() const { return QStringLiteral("https://service.example"); }

    // Runs on the new controller before it loads the stored workspace.
    virtual void beforeLoad(store::WorkspaceController&) {}

    // Runs once the controller has loaded the stored tournaments, before the shell is built
    // (to select a tournament or a section).
    virtual void afterLoad(store::WorkspaceController&, const QList<core::Tournament>&) {}

    // Stores the tournaments, loads the controller and shows the shell at that size.
    void openWindow(QList<core::Tournament> tournaments, QSize size)
    {
        if (!tournaments.isEmpty()) {
            m_repository.saveTournaments(tournaments);
        }
        controller = std::make_unique<store::WorkspaceController>(m_repository, m_secureStore, serviceUrl());
        beforeLoad(*controller);
        ASSERT_TRUE(store::testing::waitFor(controller->loadState()));
        afterLoad(*controller, tournaments);
        ShellScreens screens;
        installWindowScreens(screens);
        ShellPlatform platform;
        platform.prefersDark = [] {
            return false;
        };
        platform.reduceMotion = [] {
            return true;
        };
        platform.openUrl = [this](const QUrl& url) {
            return openInBrowser(url);
        };
        WorkspaceShell::Options options;
        options.tickers = [] {
            return std::make_unique<account::ManualTicker>();
        };
        options.refreshAfterFirstFrame = false;
        shell = std::make_unique<WorkspaceShell>(*controller, screens, platform, options);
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

    static void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Clicks the visible widget of that name, then lets queued rebuilds run.
    void click(const QString& name) const
    {
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        click(widget);
        QTest::qWait(5);
    }

    // Runs the event loop until the condition holds (five seconds at most).
    template <typename Condition>
    static bool settle(Condition condition)
    {
        return store::testing::spinUntil(condition, 5000);
    }

    // The selected tournament as the controller lists it.
    const core::Tournament& listed() const { return *controller->selectedTournament(); }

    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;
    QTemporaryDir m_dir;
    std::unique_ptr<store::DocumentDb> m_db;
    store::WorkspaceRepository m_repository;
    platform::MemorySecureStore m_secureStore;
    std::unique_ptr<store::WorkspaceController> controller;
    std::unique_ptr<WorkspaceShell> shell;
};

} // namespace bv::shell::testing
