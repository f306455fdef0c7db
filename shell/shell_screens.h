#pragma once

#include "shell/workspace_layout.h"

#include <QFuture>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace bv::shell {

class WorkspaceShell;

// Where the shell gets the screens it does not build itself. The application fills it at start-up
// (each screen library adds its own), so the shell depends on no screen. A section or route without
// a screen shows the empty page naming it.
class ShellScreens
{
public:
    // Builds a section's content for the selected tournament; the shell owns the widget.
    using SectionFactory = std::function<QWidget*(WorkspaceShell& shell, const SectionContent& content)>;
    // Builds the page of a pushed route path.
    using PageFactory = std::function<QWidget*(WorkspaceShell& shell, const QString& path)>;

    void setSection(SectionScreen screen, SectionFactory factory) { m_sections.insert(int(screen), std::move(factory)); }
    const SectionFactory* section(SectionScreen screen) const;
    // The pattern is a route of the route table ("/tournaments/<id>", "/help").
    void setPage(const QString& pattern, PageFactory factory) { m_pages.insert(pattern, std::move(factory)); }
    const PageFactory* page(const QString& path) const;

    // The tournament wizard (a team tournament when asked).
    std::function<void(WorkspaceShell& shell, bool team)> newTournamentWizard;
    // The imports of the palette; each fails with the sentence to show.
    std::function<QFuture<void>(WorkspaceShell& shell)> importPlayers;
    std::function<QFuture<void>(WorkspaceShell& shell)> importRatings;
    std::function<QFuture<void>(WorkspaceShell& shell)> importTournament;

private:
    QHash<int, SectionFactory> m_sections;
    QHash<QString, PageFactory> m_pages;
};

// What the shell takes from the platform: the browser, the desktop's colour preference, reduced
// motion, the icons and flags. Tests give fakes.
struct ShellPlatform
{
    // Opens a link in the external browser; false when nothing opened it.
    std::function<bool(const QUrl& url)> openUrl;
    std::function<bool()> prefersDark;
    std::function<bool()> reduceMotion;
    // An icon by its Material Symbols name ("folder_open", "folder-fill"); a null icon when absent.
    std::function<QIcon(const QString& name)> icon;
    std::function<QIcon(const QString& federation)> flag;
    // The maker's public web site ("https://brevanto.app"), for tutorials and legal pages.
    QString websiteAddress;
};

} // namespace bv::shell
