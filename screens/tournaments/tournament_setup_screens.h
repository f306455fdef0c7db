#pragma once

// Plugs the tournament set-up screens into the workspace shell: the Tournaments section, the
// wizard for a new tournament ("/tournaments/new") and for the selected tournament's settings
// ("/tournaments/<id>"), and the deletion page ("/tournaments/<id>/delete"), with their openers.

#include <QDate>
#include <QFuture>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace bv::core {
struct Tournament;
}
namespace bv::shell {
class ShellScreens;
class ShellHost;
} // namespace bv::shell

namespace bv::screens {

class TournamentWizard;

// The wizard of a new tournament: pre-filled for a team event or a start date (both dates that day,
// today when none is given). On success the stored tournament is selected and the Players section
// shown.
TournamentWizard* createNewTournamentWizard(shell::ShellHost& shell,
                                            bool team = false,
                                            std::optional<QDate> startDate = std::nullopt);
QFuture<QVariant> showNewTournamentWizard(shell::ShellHost& shell,
                                          bool team = false,
                                          std::optional<QDate> startDate = std::nullopt);
// The calendar's entry: a new tournament on the chosen day.
QFuture<QVariant> newTournamentOnDate(shell::ShellHost& shell, const QDate& day);

// The settings wizard of a listed tournament (a copy of it); none when no such tournament exists.
TournamentWizard* createTournamentSettingsWizard(shell::ShellHost& shell, const QString& tournamentId);
// Of the selected tournament; does nothing without one.
void showTournamentSettings(shell::ShellHost& shell);

// The list's footer, when given, is built with each list (the application's workspace summary).
void installTournamentSetupScreens(shell::ShellScreens& screens,
                                   std::function<QWidget*(shell::ShellHost&)> listFooter = {});

} // namespace bv::screens
