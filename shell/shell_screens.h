#pragma once

#include "shell/shell_platform.h"
#include "shell/workspace_layout.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace bv::store {
class WorkspaceController;
}

namespace bv::shell::account {
class AccountPageState;
}

namespace bv::shell {

class ShellHost;

// The daily check of FIDE-linked players as the shell drives it: told of the first frame and of
// every change of the foreground, it decides when to check. The application installs the players
// library's triggers; the shell owns the one it is given.
class LinkedPlayerChecks
{
public:
    virtual ~LinkedPlayerChecks() = default;
    virtual void onFirstFrame() = 0;
    virtual void setForeground(bool foreground) = 0;
};

// Where the shell gets the screens it does not build itself. The application fills it at start-up
// (each screen library adds its own), so the shell depends on no screen. A section or route without
// a screen shows the empty page naming it.
class ShellScreens
{
public:
    // Builds a section's content for the selected tournament; the shell owns the widget.
    using SectionFactory = std::function<QWidget*(ShellHost& shell, const SectionContent& content)>;
    // Builds the page of a pushed route path.
    using PageFactory = std::function<QWidget*(ShellHost& shell, const QString& path)>;

    void setSection(SectionScreen screen, SectionFactory factory) { m_sections.insert(int(screen), std::move(factory)); }
    const SectionFactory* section(SectionScreen screen) const;
    // The pattern is a route of the route table ("/tournaments/<id>", "/help").
    void setPage(const QString& pattern, PageFactory factory) { m_pages.insert(pattern, std::move(factory)); }
    const PageFactory* page(const QString& path) const;

    // The tournament wizard (a team tournament when asked).
    std::function<void(ShellHost& shell, bool team)> newTournamentWizard;
    // The imports of the palette; each fails with the sentence to show.
    std::function<QFuture<void>(ShellHost& shell)> importPlayers;
    std::function<QFuture<void>(ShellHost& shell)> importRatings;
    std::function<QFuture<void>(ShellHost& shell)> importTournament;
    // A control of the selected tournament in the workspace header, shown while one of the
    // tournament's own sections is open; the shell owns the widget. None: no control.
    std::function<QWidget*(ShellHost& shell)> tournamentHeaderAction;
    // Makes the shell's check of FIDE-linked players; none: no check runs.
    std::function<std::unique_ptr<LinkedPlayerChecks>(store::WorkspaceController& controller)> linkedPlayerChecks;
    // A further card of the account page's profile view (the billing details); none: no card.
    std::function<QWidget*(ShellHost& shell, account::AccountPageState& state)> accountCard;

private:
    QHash<int, SectionFactory> m_sections;
    QHash<QString, PageFactory> m_pages;
};

} // namespace bv::shell
