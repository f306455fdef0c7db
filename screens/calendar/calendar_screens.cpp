/*
 * Hands the shell two factories, one for the calendar section and one for the schedule page, and
 * each builds a new widget per call. The calendar screen works on the shell's controller and gets
 * two callbacks in its options, one selecting a tournament and one starting a new one on a day.
 */
#include "screens/calendar/calendar_screens.h"

#include "core/tournament.h"
#include "screens/calendar/round_schedule_page.h"
#include "screens/calendar/tournament_calendar_screen.h"
#include "screens/tournaments/tournament_setup_screens.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "store/workspace_controller.h"

#include <QPointer>

namespace bv::screens {

void installCalendarScreens(shell::ShellScreens& screens)
{
    screens.setSection(shell::SectionScreen::calendar,
                       [](shell::ShellHost& shell, const shell::SectionContent&) -> QWidget* {
                           TournamentCalendarScreen::Options options;
                           store::WorkspaceController* controller = &shell.controller();
                           options.open = [controller](const QString& id) {
                               controller->selectTournament(id);
                           };
                           // The raw host pointer cannot tell when the shell is gone. The QPointer
                           // clears itself with the shell's widget, so a late callback does
                           // nothing.
                           QPointer<QWidget> window = shell.widget();
                           shell::ShellHost* host = &shell;
                           options.newTournament = [window, host](const QDate& day) {
                               if (window) {
                                   newTournamentOnDate(*host, day);
                               }
                           };
                           return new TournamentCalendarScreen(shell.controller(), std::move(options));
                       });
    screens.setPage(QStringLiteral("/schedule"), [](shell::ShellHost& shell, const QString&) -> QWidget* {
        const core::Tournament* selected = shell.controller().selectedTournament();
        // With no tournament selected there is no page to build, and the null pointer says so to
        // the shell.
        return selected ? createRoundSchedulePage(shell, selected->id) : nullptr;
    });
}

} // namespace bv::screens
