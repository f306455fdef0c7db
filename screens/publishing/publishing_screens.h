#pragma once

// Installs the publication screens into the shell's screens: the page "Live on the website"
// ("/tournaments/<id>/publication") and the workspace header's button that opens it.

#include "screens/publishing/public_page_panel.h"

class QWidget;

namespace bv::shell {
class ShellHost;
class ShellScreens;
} // namespace bv::shell

namespace bv::publishing {

// The panel's messages, account page, clipboard and browser, taken from the window around it.
PublicPageActions publicPageActions(shell::ShellHost& shell);

// The public page panel of the selected tournament, for the Reports section; none without a
// selection or without a publication controller.
QWidget* createSelectedPublicPagePanel(shell::ShellHost& shell);

// Opens the publication page of the tournament unless it is the page already on top.
void openPublicationPage(shell::ShellHost& shell, const QString& tournamentId);

void installPublishingScreens(shell::ShellScreens& screens);

} // namespace bv::publishing
