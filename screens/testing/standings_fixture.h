#pragma once

#include "core/tournament.h"
#include "platform/fake/fake_file_dialogs.h"
#include "screens/standings/standings_screens.h"
#include "shell/testing/shell_window_fixture.h"
#include "shell/workspace_layout.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_controller.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace bv::screens::testing {

inline core::Game game(qint64 board, qint64 white, qint64 black, core::GameResult result)
{
    core::Game g;
    g.board = board;
    g.white = white;
    g.black = black;
    g.result = result;
    return g;
}

inline core::Round round(qint64 number, QList<core::Game> games, bool published = true)
{
    core::Round r;
    r.number = number;
    r.games = std::move(games);
    r.published = published;
    return r;
}

// Five entrants (the fifth unrated) and three rounds: two published, with a bye each, and the draft
// of round 3, in which player 5 is not paired. Tie-breaks "BH" and "ARO" (left out: an unrated
// entrant). Points: #1 2, #5 1½, #3 1½, #2 ½, #4 ½.
inline core::Tournament smallTournament()
{
    using core::GameResult;
    core::Tournament t(QStringLiteral("Kecskemét Open"));
    t.plannedRounds = 5;
    t.tieBreaks = {QStringLiteral("BH"), QStringLiteral("ARO")};
    const QList<std::pair<const char*, int>> field{{"Anna Kovács", 2100},
                                                   {"Béla Nagy", 2050},
                                                   {"Csaba Tóth", 2000},
                                                   {"Dóra Szabó", 1950},
                                                   {"Emil Varga", 0}};
    for (int j = 0; j < int(field.size()); ++j) {
        core::TournamentPlayer player(QString::fromUtf8(field[j].first), j + 1);
        player.rating = field[j].second;
        player.federation = QStringLiteral("HUN");
        player.fideId = QStringLiteral("70000%1").arg(j + 1);
        t.players.append(player);
    }
    t.players[0].title = QStringLiteral("WFM");
    t.rounds = {
        round(1, {game(1, 1, 2, GameResult::white), game(2, 3, 4, GameResult::draw), game(3, 5, 0, GameResult::bye)}),
        round(2, {game(1, 4, 1, GameResult::black), game(2, 5, 2, GameResult::draw), game(3, 3, 0, GameResult::bye)}),
        round(3, {game(1, 1, 3, GameResult::pending), game(2, 2, 4, GameResult::pending)}, false),
    };
    return t;
}

// Test seam: the workspace shell with the standings screens over a real controller and database,
// fake file dialogs and no animations.
class StandingsFixture : public shell::testing::ShellWindowFixture
{
protected:
    StandingsFixture()
        : dialogs(std::make_shared<platform::FakeFileDialogs>())
    {
    }

    ~StandingsFixture() override { closeWindow(); }

    // Stores the tournaments, selects the first and opens the shell on the section.
    void start(QList<core::Tournament> tournaments, int section, QSize size = QSize(1280, 800))
    {
        m_section = section;
        ASSERT_NO_FATAL_FAILURE(openWindow(std::move(tournaments), size));
        QTest::qWait(20);
    }

    void afterLoad(store::WorkspaceController& workspace, const QList<core::Tournament>& tournaments) override
    {
        if (!tournaments.isEmpty()) {
            workspace.selectTournament(tournaments.first().id);
            workspace.setSection(m_section);
        }
    }

    void installWindowScreens(shell::ShellScreens& screens) override
    {
        StandingsScreensOptions options;
        options.fileDialogs = dialogs;
        options.saveCrossTablePdf = reportAction;
        options.printCrossTable = reportAction;
        options.saveStandingsPdf = reportAction;
        options.printStandings = reportAction;
        installStandingsScreens(screens, options);
    }

    // Changes the stored tournament the way another screen or a synchronization would.
    void changeStored(std::function<void(core::Tournament&)> change)
    {
        ASSERT_EQ(store::testing::outcome(controller->updateTournament(change, listed().id, false)),
                  QStringLiteral("<ok>"));
    }

    std::shared_ptr<platform::FakeFileDialogs> dialogs;
    // The reports' PDF and print: none by default; a test sets one before start().
    std::function<QFuture<void>(const core::Tournament&)> reportAction;

private:
    int m_section = 0;
};

} // namespace bv::screens::testing
