/*
 * Holds the navigation rules as plain functions, apart from the widgets that use them. A section
 * number from the controller passes through effectiveSection, which settles Home, and then through
 * navigationSection, which settles tournament sections without a tournament. The results decide
 * titles, marked entries and tabs, while sectionContent picks the screen for a number directly.
 * The metrics give sizes for two control densities, and BuiltSections is the one type here that
 * keeps state between calls.
 */
#include "shell/workspace_layout.h"

#include "core/tournament.h"
#include "shell/theme/theme_controller.h"

#include <QHash>

#include <algorithm>

namespace bv::shell {

bool isWideLayout(double width)
{
    return width >= WideLayoutWidth;
}

// The base for other sizes: extra spacing raises the row and with it the collapsed width, and it
// can switch the logo size.
int NavigationMetrics::rowHeight() const
{
    return (compactControls ? 32 : 44) + extraSpacing;
}

int NavigationMetrics::innerMargin() const
{
    return compactControls ? 8 : 6;
}

int NavigationMetrics::expandedWidth() const
{
    return compactControls ? 256 : 224;
}

// A square of the row's height with the inner margin and 8 more on both sides. Without extra
// spacing that is 32 + 2 * 16 = 64 for compact controls and 44 + 2 * 14 = 72 otherwise.
int NavigationMetrics::collapsedWidth() const
{
    return rowHeight() + 2 * (innerMargin() + 8);
}

// What the same margins leave of the expanded width: 256 - 32 = 224 for compact controls, 224 - 28
// = 196 otherwise.
int NavigationMetrics::innerContentWidth() const
{
    return expandedWidth() - 2 * (8 + innerMargin());
}

// Compact controls get the larger logo only once extra spacing reaches 8, as 32 + 8 = 40.
int NavigationMetrics::brandLogoSize() const
{
    return rowHeight() >= 40 ? 28 : 24;
}

int NavigationMetrics::headerMinimumHeight() const
{
    return compactControls ? 48 : 56;
}

int sidebarWidth(const NavigationMetrics& metrics, bool collapsed)
{
    return collapsed ? metrics.collapsedWidth() : metrics.expandedWidth();
}

int collapsedSidebarWidth(const NavigationMetrics& metrics)
{
    return metrics.collapsedWidth();
}

// The order counts: bottomBarEntries changes the entry at index 2, and the bottom bar gives the
// first one more room.
QList<NavigationEntry> fixedNavigationEntries()
{
    return {
        {QStringLiteral("Tournaments"), section::Tournaments, QStringLiteral("folder_open")},
        {QStringLiteral("Calendar"), section::Calendar, QStringLiteral("calendar_month")},
        {QStringLiteral("Player library"), section::PlayerLibrary, QStringLiteral("contacts")},
        {QStringLiteral("Series"), section::Series, QStringLiteral("trophy")},
    };
}

QList<NavigationEntry> bottomBarEntries()
{
    QList<NavigationEntry> entries = fixedNavigationEntries();
    // Index 2 is the player library. Moving entries in fixedNavigationEntries means changing this
    // index too, or another tile gets the short label.
    entries[2].label = QStringLiteral("Library");
    return entries;
}

// Seven tabs for an individual tournament, six for a team one, which has no cross table. "Teams"
// and "Players" share one section number, so only the label differs.
QList<NavigationEntry> tournamentSectionTabs(bool teamTournament)
{
    QList<NavigationEntry> tabs{
        {QStringLiteral("Overview"), section::Overview, QStringLiteral("dashboard")},
        {QStringLiteral("Rounds"), section::Rounds, QStringLiteral("grid_view")},
        {QStringLiteral("Standings"), section::Standings, QStringLiteral("leaderboard")},
        {teamTournament ? QStringLiteral("Teams") : QStringLiteral("Players"), section::Players, QStringLiteral("group")},
    };
    if (!teamTournament) {
        tabs.append({QStringLiteral("Cross table"), section::CrossTable, QStringLiteral("table_chart")});
    }
    tabs.append({QStringLiteral("Reports"), section::Reports, QStringLiteral("description")});
    tabs.append({QStringLiteral("Finance"), section::Finance, QStringLiteral("payments")});
    return tabs;
}

// A table is needed because some solid names do not follow from the outlined ones, as with
// "folder_open" and "grid_view". A name that is not listed comes back unchanged, so the icon
// simply stays outlined.
QString solidNavigationIcon(const QString& outlined)
{
    static const QHash<QString, QString> solid{
        {QStringLiteral("folder_open"), QStringLiteral("folder-fill")},
        {QStringLiteral("calendar_month"), QStringLiteral("calendar_month-fill")},
        {QStringLiteral("contacts"), QStringLiteral("contacts-fill")},
        {QStringLiteral("trophy"), QStringLiteral("trophy-fill")},
        {QStringLiteral("dashboard"), QStringLiteral("dashboard-fill")},
        {QStringLiteral("grid_view"), QStringLiteral("rounded/grid_view-fill")},
        {QStringLiteral("leaderboard"), QStringLiteral("leaderboard-fill")},
        {QStringLiteral("group"), QStringLiteral("group-fill")},
        {QStringLiteral("table_chart"), QStringLiteral("table_chart-fill")},
        {QStringLiteral("description"), QStringLiteral("description-fill")},
        {QStringLiteral("payments"), QStringLiteral("payments-fill")},
        {QStringLiteral("settings"), QStringLiteral("settings-fill")},
        {QStringLiteral("feedback"), QStringLiteral("feedback-fill")},
    };
    return solid.value(outlined, outlined);
}

int effectiveSection(int controllerSection, bool tournamentSelected)
{
    if (controllerSection == section::Home) {
        return tournamentSelected ? section::Overview : section::Tournaments;
    }
    return controllerSection;
}

// Relies on the numbers from Overview to Reports forming one block: a section numbered between
// them counts as a tournament's own. Finance and CrossTable are tested by name and need not lie in
// that block.
bool isTournamentSectionIndex(int index)
{
    return (index >= section::Overview && index <= section::Reports) || index == section::Finance
        || index == section::CrossTable;
}

bool isTournamentSection(int effective, bool tournamentSelected)
{
    return tournamentSelected && isTournamentSectionIndex(effective);
}

// Only the case without a tournament is redirected. With one selected, Rounds stays Rounds, and
// fixedEntrySelected relates it to the Tournaments entry.
int navigationSection(int effective, bool tournamentSelected)
{
    if (!tournamentSelected && isTournamentSectionIndex(effective)) {
        return section::Tournaments;
    }
    return effective;
}

// selected may be null. A tournament section then falls to the default title "Tournaments", as
// does any number without a case.
QString sectionTitle(int effective, const core::Tournament* selected)
{
    if (selected && isTournamentSectionIndex(effective)) {
        return selected->displayName();
    }
    switch (effective) {
    case section::Settings:
        return QStringLiteral("Settings");
    case section::PlayerLibrary:
        return QStringLiteral("Player library");
    case section::Series:
        return QStringLiteral("Series");
    case section::Calendar:
        return QStringLiteral("Tournament calendar");
    default:
        return QStringLiteral("Tournaments");
    }
}

// A tournament's section counts as being inside Tournaments: with navigation at Rounds, that entry
// is marked and no other.
bool fixedEntrySelected(int entrySection, int navigation)
{
    const int counted = isTournamentSectionIndex(navigation) ? section::Tournaments : navigation;
    return entrySection == counted;
}

// Stricter than being marked: at Rounds the Tournaments entry is selected but not current, since
// the list itself is not what is shown.
bool fixedEntryCurrent(int entrySection, int navigation)
{
    return fixedEntrySelected(entrySection, navigation) && navigation == entrySection;
}

// While the tournament's settings are current no tab is marked, even if the section underneath has
// one.
bool tournamentTabSelected(int tabSection, int effective, bool tournamentSettingsCurrent)
{
    return !tournamentSettingsCurrent && tabSection == effective;
}

// Works in two stages: sections that need no tournament are answered first, then those that do.
// The middle value carries a section number only for the team screen, which covers several
// sections; the last one is true only for results that depend on a selected tournament.
SectionContent sectionContent(int index, bool tournamentSelected, bool teamTournament)
{
    switch (index) {
    case section::Settings:
        return {SectionScreen::settings, 0, false};
    case section::Tournaments:
        return {SectionScreen::tournamentList, 0, false};
    case section::Home:
        if (tournamentSelected) {
            // Calls itself once at most, since Overview is not Home.
            return sectionContent(section::Overview, true, teamTournament);
        }
        return {SectionScreen::tournamentList, 0, false};
    case section::PlayerLibrary:
        return {SectionScreen::playerLibrary, 0, false};
    case section::Series:
        return {SectionScreen::series, 0, false};
    case section::Calendar:
        return {SectionScreen::calendar, 0, false};
    default:
        break;
    }
    // Past this point a tournament is certain. Without one, every remaining number, known or not,
    // leads to the list.
    if (!tournamentSelected) {
        return {SectionScreen::tournamentList, 0, false};
    }
    // Finance is outside this test, so a team tournament gets the same finance screen as an
    // individual one.
    if (teamTournament && index >= section::Overview && index <= section::Reports) {
        return {SectionScreen::teamTournament, index, true};
    }
    switch (index) {
    case section::Overview:
        return {SectionScreen::overview, 0, true};
    case section::Players:
        return {SectionScreen::roster, 0, true};
    case section::Rounds:
        return {SectionScreen::rounds, 0, true};
    case section::Standings:
        return {SectionScreen::standings, 0, true};
    case section::Reports:
        return {SectionScreen::reports, 0, true};
    case section::Finance:
        return {SectionScreen::finance, 0, true};
    case section::CrossTable:
        // A team tournament has no cross table: its standings stand in.
        if (teamTournament) {
            return {SectionScreen::teamTournament, section::Standings, true};
        }
        return {SectionScreen::crossTable, 0, true};
    default:
        return {SectionScreen::overview, 0, true};
    }
}

QString sectionScreenName(SectionScreen screen)
{
    switch (screen) {
    case SectionScreen::overview:
        return QStringLiteral("Overview");
    case SectionScreen::roster:
        return QStringLiteral("Players");
    case SectionScreen::rounds:
        return QStringLiteral("Rounds");
    case SectionScreen::standings:
        return QStringLiteral("Standings");
    case SectionScreen::reports:
        return QStringLiteral("Reports");
    case SectionScreen::settings:
        return QStringLiteral("Settings");
    case SectionScreen::tournamentList:
        return QStringLiteral("Tournaments");
    case SectionScreen::playerLibrary:
        return QStringLiteral("Player library");
    case SectionScreen::series:
        return QStringLiteral("Series");
    case SectionScreen::finance:
        return QStringLiteral("Finance");
    case SectionScreen::crossTable:
        return QStringLiteral("Cross table");
    case SectionScreen::calendar:
        return QStringLiteral("Tournament calendar");
    case SectionScreen::teamTournament:
        return QStringLiteral("Team tournament");
    }
    // The switch has no default, so a compiler can warn when a new screen lacks a name. Only a
    // value outside the enumeration gets here.
    return {};
}

// The calendar's key leaves out the prefix, so it stays the same when the tournament changes.
// Other keys differ by tournament: prefix "a" and index 3 give "a-3", no prefix gives "null-3".
QString sectionChildKey(int index, const std::optional<QString>& keyPrefix)
{
    if (index == section::Calendar) {
        return QStringLiteral("calendar-workspace");
    }
    return QStringLiteral("%1-%2").arg(keyPrefix.value_or(QStringLiteral("null"))).arg(index);
}

BuiltSections::BuiltSections(std::optional<QString> selectedId)
    : m_prefix(std::move(selectedId))
{
}

// Returns true when the selection changed, including to or from none. The calendar alone survives
// a change: with Calendar and Rounds built, switching to another tournament at Standings leaves
// Calendar and Standings.
bool BuiltSections::update(const std::optional<QString>& selectedId, int shownSection)
{
    bool switched = false;
    if (selectedId != m_prefix) {
        m_prefix = selectedId;
        const bool calendar = m_built.contains(section::Calendar);
        m_built.clear();
        if (calendar) {
            m_built.insert(section::Calendar);
        }
        switched = true;
    }
    // Must follow the clearing above, or the section now shown would be forgotten on a switch.
    m_built.insert(shownSection);
    return switched;
}

// Starts from the brightness in effect, not the stored mode, so the first click always changes
// what is seen. The result is always an explicit light or dark mode.
store::ThemeMode toggledThemeMode(store::ThemeMode mode, bool platformDark)
{
    return theme::brightnessFor(mode, platformDark) == theme::Brightness::dark ? store::ThemeMode::light
                                                                              : store::ThemeMode::dark;
}

// Puts the middle of the tab in the middle of the viewport, within the scroll range. A tab at 300,
// 80 wide, in a viewport of 400 gives 300 + 40 - 200 = 140; at 50 it gives -110, which becomes 0.
// The inner max keeps the upper bound from falling below the lower one, which std::clamp does not
// allow.
int centredScrollValue(int tabLeft, int tabWidth, int viewportWidth, int maximum)
{
    return std::clamp(tabLeft + tabWidth / 2 - viewportWidth / 2, 0, std::max(0, maximum));
}

} // namespace bv::shell
