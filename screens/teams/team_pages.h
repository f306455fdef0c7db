#pragma once

// Opening the pages of the team workspace on the shell's page stack, each under its route, closing
// itself after a successful save (true) or on its back button (false):
// "/teams/new" and "/teams/<team>" (the team editor), "/teams/<team>/rounds/<round>/lineup",
// "/teams/rounds/<round>/match/<home team>/correction",
// "/teams/rounds/<round>/boards/<board>/correction", "/teams/adjustments/new" and
// "/teams/adjustments/<position>".

#include "core/tournament.h"

#include <QFuture>
#include <QString>
#include <QVariant>

#include <optional>

class QWidget;

namespace bv::shell {
class ShellHost;
}

namespace bv::teams {

QString teamEditorPath(std::optional<qint64> team);
QString teamLineupPath(qint64 team, qint64 round);
QString teamMatchCorrectionPath(qint64 round, qint64 homeTeam);
QString teamBoardCorrectionPath(qint64 round, qint64 board);
QString teamPointAssignmentPath(std::optional<int> position);

// The team editor for the selected tournament, saving through saveTeamDetails.
QFuture<QVariant>
openTeamEditor(shell::ShellHost& shell, const core::Tournament& tournament, std::optional<qint64> team);
// The lineup of a team in a round, saved through updateTeamLineup against the tournament shown.
QFuture<QVariant> openTeamLineup(shell::ShellHost& shell, const core::Tournament& shown, qint64 round, qint64 team);
// The correction of a published match, on a copy of the tournament, through recordResultCorrection.
QFuture<QVariant>
openTeamMatchCorrection(shell::ShellHost& shell, const core::Tournament& tournament, qint64 round, qint64 homeTeam);
// The correction of one board of a published match.
QFuture<QVariant> openTeamBoardCorrection(
    shell::ShellHost& shell, const core::Tournament& tournament, qint64 round, qint64 board, qint64 homeTeam);
// A new team point assignment, or the one at a position, saved through saveTeamPointAssignment.
QFuture<QVariant>
openTeamPointAssignment(shell::ShellHost& shell, const core::Tournament& tournament, std::optional<int> position);

// The page of a route path, for the tournament given (the selected one when none is given); null for a
// path of no team page or a team, round, match or assignment the tournament does not hold. A board's
// correction is opened by openTeamBoardCorrection only: its path does not name the match.
QWidget*
createTeamRoutePage(shell::ShellHost& shell, const QString& path, const core::Tournament* tournament = nullptr);

} // namespace bv::teams
