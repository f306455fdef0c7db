#pragma once

// Plugs the tournament import page into the workspace shell: the page of "/tournaments/import" and
// the shell's import hook (the tournaments list's "Import" and the palette's command), which selects
// the tournament the organizer opens from the page and shows its Overview.

#include "screens/files/import_file_dialogs.h"
#include "screens/files/tournament_import_state.h"

#include <QFuture>
#include <QString>

namespace bv::shell {
class ShellScreens;
class ShellHost;
} // namespace bv::shell

namespace bv::screens {

class TournamentImportPage;

// "/tournaments/import".
QString tournamentImportPath();

// Registers the page and the hook, with the file dialogs the page shows; the other seams stay real.
void installTournamentImportScreens(shell::ShellScreens& screens, FileDialogsFactory dialogs = desktopFileDialogs());

// The page over the shell's controller, closed by the shell with its result.
TournamentImportPage* createTournamentImportPage(shell::ShellHost& shell, TournamentImportState::Seams seams);

// Pushes the page and waits for it; when it answers with a tournament id and the shell is still
// shown, selects that tournament (when it exists) and the Overview section.
QFuture<void> openTournamentImport(shell::ShellHost& shell, TournamentImportState::Seams seams);

} // namespace bv::screens
