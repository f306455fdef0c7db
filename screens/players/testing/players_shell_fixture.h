#pragma once

#include "core/tournament.h"
#include "platform/fake/fake_file_dialogs.h"
#include "screens/players/players_screens.h"
#include "shell/testing/shell_window_fixture.h"
#include "shell/workspace_layout.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_controller.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace bv::players::testing {

// Test seam: the workspace shell with the player screens over a real controller and database, and
// no animations. Saved players are stored before the controller loads.
class PlayersShellFixture : public shell::testing::ShellWindowFixture
{
protected:
    ~PlayersShellFixture() override { closeWindow(); }

    void savePlayer(const QString& id, const core::TournamentPlayer& player)
    {
        m_repository.saveDirectoryPlayer(id, player);
    }

    // Stores the tournaments, selects the first and opens the shell on the section.
    void start(QList<core::Tournament> tournaments, int section = shell::section::Players, QSize size = QSize(1280, 800))
    {
        m_section = section;
        ASSERT_NO_FATAL_FAILURE(openWindow(std::move(tournaments), size));
        QTest::qWait(20);
    }

    void afterLoad(store::WorkspaceController& workspace, const QList<core::Tournament>& tournaments) override
    {
        if (!tournaments.isEmpty()) {
            workspace.selectTournament(tournaments.first().id);
        }
        workspace.setSection(m_section);
    }

    void installWindowScreens(shell::ShellScreens& screens) override
    {
        PlayersScreensOptions options = std::move(screenOptions);
        options.dialogs = [this](shell::ShellHost&) {
            return std::shared_ptr<platform::FileDialogs>(&dialogs, [](platform::FileDialogs*) {});
        };
        installPlayersScreens(screens, std::move(options));
    }

    bool openInBrowser(const QUrl& url) override
    {
        openedUrls.append(url);
        return true;
    }

    using ShellWindowFixture::click;

    // Lets pending layouts run first, so the click lands where the widget is shown.
    void click(const QString& name) const
    {
        QTest::qWait(10);
        ShellWindowFixture::click(name);
    }

    platform::FakeFileDialogs dialogs;
    PlayersScreensOptions screenOptions;
    QList<QUrl> openedUrls;

private:
    int m_section = shell::section::Players;
};

} // namespace bv::players::testing
