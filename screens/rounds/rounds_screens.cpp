/*
 * Registers two factories with the shell: one makes the Rounds section, the other a board's
 * correction page from its path. Both look at the shell only when they are called, so no
 * tournament is held here.
 */
#include "screens/rounds/rounds_screens.h"

#include "screens/rounds/board_correction_page.h"
#include "screens/rounds/rounds_section.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"

#include <QRegularExpression>

namespace bv::screens {

void installRoundsScreens(shell::ShellScreens& screens, RoundsSection::Reports reports)
{
    screens.setSection(shell::SectionScreen::rounds,
                       [reports](shell::ShellHost& shell, const shell::SectionContent&) -> QWidget* {
                           return new RoundsSection(shell, reports);
                       });
    // The route of a board's correction page, pushed by path: the page of the selected tournament.
    screens.setPage(QStringLiteral("/rounds/<n>/boards/<b>/correction"),
                    [](shell::ShellHost& shell, const QString& path) -> QWidget* {
                        static const QRegularExpression form(
                            QStringLiteral("^/rounds/(\\d+)/boards/(\\d+)/correction$"));
                        const QRegularExpressionMatch match = form.match(path);
                        const core::Tournament* tournament = shell.controller().selectedTournament();
                        // The path carries numbers only: /rounds/3/boards/12/correction gives
                        // round 3 and board 12, neither of which is checked against the tournament
                        // here. A path of another shape, no selection or a team event gives no
                        // page.
                        if (!match.hasMatch() || tournament == nullptr || tournament->teamEvent) {
                            return nullptr;
                        }
                        return createBoardCorrectionPage(
                            shell, *tournament, {match.captured(1).toLongLong(), match.captured(2).toLongLong()});
                    });
}

} // namespace bv::screens
