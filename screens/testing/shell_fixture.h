#pragma once

#include "core/tournament.h"
#include "pairing/testing/pairing_fixture.h"
#include "screens/rounds/rounds_screens.h"
#include "shell/testing/shell_window_fixture.h"
#include "shell/workspace_layout.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_controller.h"

#include <QAbstractButton>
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
class ShellFixture : public shell::testing::ShellWindowFixture
{
protected:
    ~ShellFixture() override { closeWindow(); }

    // Stores the tournaments, selects the first and opens the shell on its Rounds section.
    void start(QList<core::Tournament> tournaments, QSize size = QSize(1280, 800))
    {
        ASSERT_NO_FATAL_FAILURE(openWindow(std::move(tournaments), size));
        QTest::qWait(20);
    }

    void beforeLoad(store::WorkspaceController& workspace) override
    {
        workspace.setIndividualPairing(engine.pairing());
    }

    void afterLoad(store::WorkspaceController& workspace, const QList<core::Tournament>& tournaments) override
    {
        if (!tournaments.isEmpty()) {
            workspace.selectTournament(tournaments.first().id);
            workspace.setSection(shell::section::Rounds);
        }
    }

    void installWindowScreens(shell::ShellScreens& screens) override
    {
        installRoundsScreens(screens);
        if (installScreens) {
            installScreens(screens);
        }
    }

    ScheduledEngine engine;
    // More screens for the shell that start() opens.
    std::function<void(shell::ShellScreens&)> installScreens;
};

} // namespace bv::screens::testing
