#pragma once

#include "core/tournament.h"
#include "pairing/testing/pairing_fixture.h"
#include "platform/memory_secure_store.h"
#include "screens/tournament/rounds_screens.h"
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

namespace bv::screens::testing {

// Test seam: pairs each round from a schedule of pairs, or like the folding engine (neighbours in
// number order) for rounds the schedule does not hold.
class ScheduledEngine
{
public:
    void setSchedule(QList<pairing::EnginePairs> rounds) { m_schedule = std::move(rounds); }

    std::function<QFuture<core::Round>(core::Tournament&)> pairing()
    {
        return [this](core::Tournament& t) {
            return pairing::pairNextRound(t, engine());
        };
    }

private:
    pairing::SwissEngine engine()
    {
        return pairing::SwissEngine{[this](const core::Tournament& t) {
                                        const qsizetype round = t.rounds.size() + 1;
                                        m_pairs = round <= m_schedule.size()
                                                      ? m_schedule[round - 1]
                                                      : pairing::testing::FoldEngine::foldedPairs(t);
                                        return QStringLiteral("engine input");
                                    },
                                    [this](const QString&) {
                                        return QtFuture::makeReadyFuture(m_pairs);
                                    }};
    }

    QList<pairing::EnginePairs> m_schedule;
    pairing::EnginePairs m_pairs;
};

// Test seam: the workspace shell with the round screens over a real controller and database, the
// folding engine for pairings, and no animations.
class ShellFixture : public ::testing::Test
{
protected:
    ShellFixture()
        : m_db(store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
        kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
        theme::DisplaySettings::instance().setReduceMotion(true);
    }

    ~ShellFixture() override
    {
        shell.reset();
        controller.reset();
    }

    // Stores the tournaments, selects the first and opens the shell on its Rounds section.
    void start(QList<core::Tournament> tournaments, QSize size = QSize(1280, 800))
    {
        if (!tournaments.isEmpty()) {
            m_repository.saveTournaments(tournaments);
        }
        controller = std::make_unique<store::WorkspaceController>(
            m_repository, m_secureStore, QStringLiteral("https://service.example"));
        controller->setIndividualPairing(engine.pairing());
        ASSERT_TRUE(store::testing::waitFor(controller->loadState()));
        if (!tournaments.isEmpty()) {
            controller->selectTournament(tournaments.first().id);
            controller->setSection(shell::section::Rounds);
        }
        shell::ShellScreens screens;
        installRoundsScreens(screens);
        if (installScreens) {
            installScreens(screens);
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

    // Clicks the visible widget of that name, then lets queued rebuilds run.
    void click(const QString& name) const
    {
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        click(widget);
        QTest::qWait(5);
    }

    // Runs the event loop until the condition holds.
    template <typename Condition>
    bool settle(Condition condition) const
    {
        return store::testing::spinUntil(condition, 5000);
    }

    const core::Tournament& listed() const { return *controller->selectedTournament(); }

    QTemporaryDir m_dir;
    std::unique_ptr<store::DocumentDb> m_db;
    store::WorkspaceRepository m_repository;
    platform::MemorySecureStore m_secureStore;
    ScheduledEngine engine;
    // More screens for the shell that start() opens.
    std::function<void(shell::ShellScreens&)> installScreens;
    std::unique_ptr<store::WorkspaceController> controller;
    std::unique_ptr<shell::WorkspaceShell> shell;
};

} // namespace bv::screens::testing
