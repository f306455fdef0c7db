#pragma once

#include "store/workspace_controller.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace bv::core {
struct Tournament;
}

namespace bv::shell {

// Layout breakpoints in logical pixels.
inline constexpr double WideLayoutWidth = 1000;   // sidebar from here, bottom bar below
inline constexpr double WideSearchBoxWidth = 1550; // the header's search box instead of an icon
inline constexpr double NarrowPageWidth = 600;     // narrow pages and the two-line FIDE badge below

// The workspace sections by the controller's index.
namespace section {
inline constexpr int Overview = 0;
inline constexpr int Players = 1;
inline constexpr int Rounds = 2;
inline constexpr int Standings = 3;
inline constexpr int Reports = 4;
inline constexpr int Settings = 5;
inline constexpr int Tournaments = 6;
inline constexpr int Home = 7; // the overview with a selected tournament, else the tournaments list
inline constexpr int PlayerLibrary = 8;
inline constexpr int Series = 9;
inline constexpr int Finance = 10;
inline constexpr int CrossTable = 11;
inline constexpr int Calendar = 12;
inline constexpr int Count = 13;
// The tab that opens the tournament settings page rather than a section.
inline constexpr int TournamentSettingsTab = -1;
} // namespace section

bool isWideLayout(double width);

// The sizes of the navigation, which follow the metrics' compact-controls flag and extra spacing.
struct NavigationMetrics
{
    bool compactControls = true;
    int extraSpacing = 0;

    // Row height e of an entry: 32 + S, or 44 + S without compact controls.
    int rowHeight() const;
    // Inner horizontal margin o: 8, or 6 without compact controls.
    int innerMargin() const;
    // Expanded width: 256, or 224.
    int expandedWidth() const;
    // e + 2 (o + 8).
    int collapsedWidth() const;
    // The fixed width the entries lay out at, so they do not reflow while the sidebar animates.
    int innerContentWidth() const;
    int brandLogoSize() const;
    int headerMinimumHeight() const;
};

int sidebarWidth(const NavigationMetrics& metrics, bool collapsed);
int collapsedSidebarWidth(const NavigationMetrics& metrics);

// The scroll position of a row of tabs that centres the tab (its left edge and width in the row)
// in a viewport of that width, within 0 and the row's maximum.
int centredScrollValue(int tabLeft, int tabWidth, int viewportWidth, int maximum);

// One navigation entry, tournament tab or bottom-bar tile; keyed "nav-" and its section.
struct NavigationEntry
{
    QString label;
    int section = 0;
    // Name of the outlined icon (Material Symbols).
    QString icon;

    QString key() const { return QStringLiteral("nav-%1").arg(section); }
};

// "Tournaments", "Calendar", "Player library", "Series".
QList<NavigationEntry> fixedNavigationEntries();
// The bottom bar's shorter labels: "Tournaments", "Calendar", "Library", "Series"; the first tile
// takes 5 shares of the width, the others 4.
QList<NavigationEntry> bottomBarEntries();
// Overview, Rounds, Standings, Players (Teams), Cross table (individual only), Reports, Finance.
QList<NavigationEntry> tournamentSectionTabs(bool teamTournament);
// The filled variant of a navigation icon when the metrics ask for solid icons; others unchanged.
QString solidNavigationIcon(const QString& outlined);

// The section index as the shell reads it: 7 is the overview with a selected tournament, else the
// tournaments list.
int effectiveSection(int controllerSection, bool tournamentSelected);
bool isTournamentSectionIndex(int section);
// A section of the selected tournament is shown.
bool isTournamentSection(int effective, bool tournamentSelected);
// The section the navigation marks: the tournaments list for a tournament section without selection.
int navigationSection(int effective, bool tournamentSelected);
// The header heading: the tournament's display name in its sections, else the section's name.
QString sectionTitle(int effective, const core::Tournament* selected);

// A fixed entry is selected when its section is the navigation section (a tournament section counts
// as the tournaments list), and current only when it is that section itself.
bool fixedEntrySelected(int entrySection, int navigation);
bool fixedEntryCurrent(int entrySection, int navigation);
// A tournament tab is selected while the settings page is not the current entry and its section is
// the effective one.
bool tournamentTabSelected(int tabSection, int effective, bool tournamentSettingsCurrent);

// Which screen a section index shows.
enum class SectionScreen
{
    overview,
    roster,
    rounds,
    standings,
    reports,
    settings,
    tournamentList,
    playerLibrary,
    series,
    finance,
    crossTable,
    calendar,
    teamTournament, // the team workspace for a team tournament's sections 0-4
};

struct SectionContent
{
    SectionScreen screen = SectionScreen::tournamentList;
    // The team workspace's own section (0-4) for SectionScreen::teamTournament.
    int teamSection = 0;
    // The group tab bar of the event stands above a tournament section's content.
    bool groupTabs = false;
};

SectionContent sectionContent(int index, bool tournamentSelected, bool teamTournament);
// The section's name as the empty state of an unbuilt screen names it ("Rounds", "Cross table").
QString sectionScreenName(SectionScreen screen);

// The key of the section stack's child j: "calendar-workspace" for the calendar, else the key
// prefix, "-" and j.
QString sectionChildKey(int index, const std::optional<QString>& keyPrefix);

// The sections built since the last tournament switch, keyed by the selected tournament id: a
// switch gives sections 0-11 fresh state, while the calendar keeps its own.
class BuiltSections
{
public:
    explicit BuiltSections(std::optional<QString> selectedId = std::nullopt);

    // A controller notification: a changed selection starts afresh (keeping the calendar), then the
    // shown section joins the set. Gives true when the selection changed.
    bool update(const std::optional<QString>& selectedId, int shownSection);
    bool isBuilt(int index) const { return m_built.contains(index); }
    const std::optional<QString>& keyPrefix() const { return m_prefix; }
    const QSet<int>& built() const { return m_built; }

private:
    std::optional<QString> m_prefix;
    QSet<int> m_built;
};

// The theme switch chooses light when the dark theme is shown (theme::brightnessFor), else dark;
// never system.
store::ThemeMode toggledThemeMode(store::ThemeMode mode, bool platformDark);

} // namespace bv::shell
