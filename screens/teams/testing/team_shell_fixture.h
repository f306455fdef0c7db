#pragma once

// Test seam: the workspace shell with the set-up screens and the team workspace over a real
// controller, database and team pairing engine, fake file dialogs and printing, no animations.

#include "core/tournament.h"
#include "pairing/team/team_pairing_worker.h"
#include "platform/fake/fake_file_dialogs.h"
#include "platform/fake/fake_printing.h"
#include "screens/teams/team_list_view.h"
#include "screens/teams/team_screens.h"
#include "screens/teams/team_tournament_screen.h"
#include "screens/tournaments/tournament_setup_screens.h"
#include "shell/kit/notes.h"
#include "shell/testing/shell_window_fixture.h"
#include "shell/workspace_layout.h"
#include "store/workspace_controller.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bv::teams::testing {

class TeamShellFixture : public shell::testing::ShellWindowFixture
{
protected:
    ~TeamShellFixture() override { closeWindow(); }

    // Stores the tournaments and opens the shell, the first one selected on the section.
    void
    start(QList<core::Tournament> tournaments, int section = shell::section::Overview, QSize size = QSize(1280, 900))
    {
        m_section = section;
        ASSERT_NO_FATAL_FAILURE(openWindow(std::move(tournaments), size));
        shell->activateWindow();
        QTest::qWait(10);
    }

    void beforeLoad(store::WorkspaceController& workspace) override
    {
        workspace.setTeamPairing(pairing::team::computeTeamPairing);
    }

    void afterLoad(store::WorkspaceController& workspace, const QList<core::Tournament>& tournaments) override
    {
        if (!tournaments.isEmpty()) {
            workspace.selectTournament(tournaments.first().id);
            workspace.setSection(m_section);
        } else {
            workspace.setSection(shell::section::Tournaments);
        }
    }

    void installWindowScreens(shell::ShellScreens& screens) override
    {
        screens::installTournamentSetupScreens(screens);
        TeamScreenServices services;
        services.reports.assetsFolder = QStringLiteral(BV_ASSETS_DIR);
        services.reports.dialogs = dialogs;
        services.reports.printing = printing;
        services.reports.now = [] {
            return QDateTime(QDate(2026, 3, 7), QTime(18, 30), Qt::UTC);
        };
        installTeamScreens(screens, std::move(services));
    }

    // The team screen on show, or null.
    TeamTournamentScreen* visibleScreen() const
    {
        for (TeamTournamentScreen* s : shell->findChildren<TeamTournamentScreen*>()) {
            if (s->isVisible()) {
                return s;
            }
        }
        return nullptr;
    }

    // Clicks the visible widget of that name (a check box on its box), then lets queued work run.
    void click(const QString& name) const
    {
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        ASSERT_TRUE(widget->isEnabled()) << name.toStdString();
        const QPoint at = qobject_cast<QCheckBox*>(widget) ? QPoint(8, widget->height() / 2) : widget->rect().center();
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
        QTest::qWait(5);
    }

    // The control of a list on show, scrolled into view first; null when no such control is offered.
    QWidget* control(const QString& list, const QString& key) const
    {
        auto* view = find<TeamListView>(list);
        if (view == nullptr) {
            return nullptr;
        }
        view->scrollToKey(key);
        return view->control(key);
    }

    // Clicks a control of a list as a user would.
    void press(const QString& list, const QString& key) const
    {
        QWidget* widget = control(list, key);
        ASSERT_NE(widget, nullptr) << key.toStdString();
        ASSERT_TRUE(widget->isEnabled()) << key.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QTest::qWait(5);
    }

    // Opens the menu of a list (as a user would, which records what was shown) and picks a value.
    void pick(const QString& list, const QString& key, const QString& value) const
    {
        auto* menu = qobject_cast<OverlayComboBox*>(control(list, key));
        ASSERT_NE(menu, nullptr) << key.toStdString();
        ASSERT_TRUE(menu->isEnabled()) << key.toStdString();
        menu->showPopup();
        menu->hidePopup();
        const int index = menu->findData(value);
        ASSERT_GE(index, 0) << value.toStdString();
        menu->setCurrentIndex(index);
        emit menu->activated(index);
        QTest::qWait(5);
    }

    // Picks a value of a plain drop-down on show.
    void choose(const QString& name, const QVariant& value) const
    {
        auto* menu = find<QComboBox>(name);
        ASSERT_NE(menu, nullptr) << name.toStdString();
        const int index = menu->findData(value);
        ASSERT_GE(index, 0) << name.toStdString();
        menu->setCurrentIndex(index);
        emit menu->activated(index);
    }

    // Clicks a tappable row of a list.
    void tapRow(const QString& list, const QString& key) const
    {
        auto* view = find<TeamListView>(list);
        ASSERT_NE(view, nullptr) << list.toStdString();
        view->scrollToKey(key);
        const int row = view->listModel()->rowOfKey(key);
        ASSERT_GE(row, 0) << key.toStdString();
        const QRect rect = view->visualRect(view->listModel()->index(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 40, rect.bottom() - 8));
        QTest::qWait(5);
    }

    // Replaces the text of the visible line edit as a user would.
    void type(const QString& name, const QString& text) const
    {
        auto* edit = find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Waits until no action of the screen or the controller runs.
    bool idle() const
    {
        return settle([this] {
            TeamTournamentScreen* s = visibleScreen();
            return !controller->isBusy() && (s == nullptr || !s->state().busy);
        });
    }

    // The error line of the screen on show ("" when hidden).
    QString errorLine() const
    {
        auto* note = find<kit::NoteBox>(QStringLiteral("team-error"));
        return note ? note->text() : QString();
    }

    std::shared_ptr<platform::FakeFileDialogs> dialogs = std::make_shared<platform::FakeFileDialogs>();
    std::shared_ptr<platform::FakePrinting> printing = std::make_shared<platform::FakePrinting>();

private:
    int m_section = shell::section::Overview;
};

} // namespace bv::teams::testing
