#pragma once

#include "core/tournament.h"
#include "platform/memory_secure_store.h"
#include "screens/tournament/tournament_setup_screens.h"
#include "screens/tournament/tournament_wizard.h"
#include "shell/account/ticker.h"
#include "shell/kit/icons.h"
#include "shell/shell_screens.h"
#include "shell/theme/display_settings.h"
#include "shell/workspace_shell.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace bv::screens::testing {

// Test seam: the workspace shell with the set-up screens over a real controller and database, no
// animations and no timers of its own.
class SetupFixture : public ::testing::Test
{
protected:
    SetupFixture()
        : m_db(store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
        kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
        theme::DisplaySettings::instance().setReduceMotion(true);
    }

    ~SetupFixture() override
    {
        shell.reset();
        controller.reset();
    }

    // Stores the tournaments and opens the shell on the tournaments list, the first one selected.
    void start(QList<core::Tournament> tournaments = {}, QSize size = QSize(1280, 900))
    {
        if (!tournaments.isEmpty()) {
            m_repository.saveTournaments(tournaments);
        }
        controller = std::make_unique<store::WorkspaceController>(
            m_repository, m_secureStore, QStringLiteral("https://service.example"));
        if (setUpController) {
            setUpController(*controller);
        }
        ASSERT_TRUE(store::testing::waitFor(controller->loadState()));
        if (!tournaments.isEmpty()) {
            controller->selectTournament(tournaments.first().id);
        }
        controller->setSection(shell::section::Tournaments);
        shell::ShellScreens screens;
        installTournamentSetupScreens(screens);
        if (addScreens) {
            addScreens(screens);
        }
        shell::ShellPlatform platform;
        platform.prefersDark = [] {
            return false;
        };
        platform.reduceMotion = [] {
            return true;
        };
        platform.openUrl = [](const QUrl&) {
            return true;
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
        shell->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
        QTest::qWait(10);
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

    // Clicks the visible widget of that name, then lets queued work run.
    void click(const QString& name) const
    {
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        ASSERT_TRUE(widget->isEnabled()) << name.toStdString();
        // A check box takes clicks on its box and label only, at its start.
        const QPoint at = qobject_cast<QCheckBox*>(widget) ? QPoint(8, widget->height() / 2) : widget->rect().center();
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
        QTest::qWait(5);
    }

    // Replaces the text of the visible line edit as a user would: select all, then type.
    void type(const QString& name, const QString& text) const
    {
        auto* edit = find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Replaces the text of the visible line edit in one edit, as a paste would.
    void enter(const QString& name, const QString& text) const
    {
        auto* edit = find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        edit->selectAll();
        edit->insert(text);
    }

    // The wizard on top of the page stack, or null.
    TournamentWizard* wizard() const
    {
        for (TournamentWizard* page : shell->findChildren<TournamentWizard*>()) {
            if (page->isVisible()) {
                return page;
            }
        }
        return nullptr;
    }

    template <typename Condition>
    bool settle(Condition condition) const
    {
        return store::testing::spinUntil(condition, 5000);
    }

    const core::Tournament* listed(const QString& id) const { return controller->listedTournament(id); }

    QTemporaryDir m_dir;
    std::unique_ptr<store::DocumentDb> m_db;
    store::WorkspaceRepository m_repository;
    platform::MemorySecureStore m_secureStore;
    std::function<void(store::WorkspaceController&)> setUpController;
    std::function<void(shell::ShellScreens&)> addScreens;
    std::unique_ptr<store::WorkspaceController> controller;
    std::unique_ptr<shell::WorkspaceShell> shell;
};

} // namespace bv::screens::testing
