#pragma once

#include "core/tournament.h"
#include "screens/tournaments/tournament_setup_screens.h"
#include "screens/tournaments/tournament_wizard.h"
#include "shell/testing/shell_window_fixture.h"
#include "shell/workspace_layout.h"
#include "store/workspace_controller.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace bv::screens::testing {

// Test seam: the workspace shell with the set-up screens over a real controller and database, no
// animations and no timers of its own.
class SetupFixture : public shell::testing::ShellWindowFixture
{
protected:
    ~SetupFixture() override { closeWindow(); }

    // Stores the tournaments and opens the shell on the tournaments list, the first one selected.
    void start(QList<core::Tournament> tournaments = {}, QSize size = QSize(1280, 900))
    {
        ASSERT_NO_FATAL_FAILURE(openWindow(std::move(tournaments), size));
        shell->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
        QTest::qWait(10);
    }

    void beforeLoad(store::WorkspaceController& workspace) override
    {
        if (setUpController) {
            setUpController(workspace);
        }
    }

    void afterLoad(store::WorkspaceController& workspace, const QList<core::Tournament>& tournaments) override
    {
        if (!tournaments.isEmpty()) {
            workspace.selectTournament(tournaments.first().id);
        }
        workspace.setSection(shell::section::Tournaments);
    }

    void installWindowScreens(shell::ShellScreens& screens) override
    {
        installTournamentSetupScreens(screens);
        if (addScreens) {
            addScreens(screens);
        }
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

    const core::Tournament* listed(const QString& id) const { return controller->listedTournament(id); }

    std::function<void(store::WorkspaceController&)> setUpController;
    std::function<void(shell::ShellScreens&)> addScreens;
};

} // namespace bv::screens::testing
