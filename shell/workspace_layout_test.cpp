/*
 * Checks the shell's layout rules as plain functions: navigation sizes, entry lists, section
 * resolution, built-section tracking, the theme switch and tab scrolling. Most section tests
 * follow one path: a raw controller index is resolved against the selection, and the resolved
 * index then decides the title, the screen and the marked navigation entry. Tables of cases carry
 * the expected numbers where a rule has several inputs. No widget is created, so expectations are
 * on returned values alone, apart from the built sections, whose checks depend on the order of the
 * updates before them.
 */
#include "shell/workspace_layout.h"

#include "core/tournament.h"
#include "shell/theme/theme_controller.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

// The limit is inclusive and the width is a double, so a fractional 999.9 still counts as narrow.
TEST(WorkspaceLayout, wideFromAThousandPixels)
{
    EXPECT_TRUE(isWideLayout(1000));
    EXPECT_FALSE(isWideLayout(999.9));
    EXPECT_TRUE(isWideLayout(1280));
}

// Collapsed width is row height plus twice the inner margin increased by 8. Compact with spacing 4
// gives 36 + 2 × (8 + 8) = 68; without compact controls it is 44 + 2 × (6 + 8) = 72.
TEST(WorkspaceLayout, sidebarWidthsFollowTheMetrics)
{
    const struct
    {
        bool compact;
        int spacing;
        int expanded;
        int collapsed;
        int row;
        // The content width equals the expanded width less the same side margins: 256 - 32 = 224,
        // or 224 - 28 = 196. Spacing does not change it.
        int inner;
        // The logo is 24 for rows of 32 and 36, and 28 for rows of 40 and 44.
        int logo;
    } cases[] = {
        {true, 0, 256, 64, 32, 224, 24},
        {true, 4, 256, 68, 36, 224, 24}, // "Comfortable" spacing
        {true, 8, 256, 72, 40, 224, 28},
        {false, 0, 224, 72, 44, 196, 28},
    };
    for (const auto& c : cases) {
        const NavigationMetrics metrics{c.compact, c.spacing};
        EXPECT_EQ(sidebarWidth(metrics, false), c.expanded);
        // Both ways of asking for the collapsed width must agree, so each case checks them against
        // the same number.
        EXPECT_EQ(sidebarWidth(metrics, true), c.collapsed);
        EXPECT_EQ(collapsedSidebarWidth(metrics), c.collapsed);
        EXPECT_EQ(metrics.rowHeight(), c.row);
        EXPECT_EQ(metrics.innerContentWidth(), c.inner);
        EXPECT_EQ(metrics.brandLogoSize(), c.logo);
    }
}

// Flattens entries to "label:section", so that one list comparison covers the wording, the target
// section and the order together.
QStringList labels(const QList<NavigationEntry>& entries)
{
    QStringList out;
    for (const auto& entry : entries) {
        out.append(entry.label + u':' + QString::number(entry.section));
    }
    return out;
}

TEST(WorkspaceLayout, tournamentTabsOfIndividualAndTeamTournaments)
{
    EXPECT_EQ(labels(tournamentSectionTabs(false)),
              (QStringList{"Overview:0", "Rounds:2", "Standings:3", "Players:1", "Cross table:11", "Reports:4", "Finance:10"}));
    EXPECT_EQ(labels(tournamentSectionTabs(true)),
              (QStringList{"Overview:0", "Rounds:2", "Standings:3", "Teams:1", "Reports:4", "Finance:10"}));
    EXPECT_EQ(labels(fixedNavigationEntries()),
              (QStringList{"Tournaments:6", "Calendar:12", "Player library:8", "Series:9"}));
    EXPECT_EQ(labels(bottomBarEntries()), (QStringList{"Tournaments:6", "Calendar:12", "Library:8", "Series:9"}));
    // Position 4 is the cross table in the individual list. The key is built from its section
    // number 11, not from its position.
    EXPECT_EQ(tournamentSectionTabs(false)[4].key(), QStringLiteral("nav-11"));
    EXPECT_EQ(solidNavigationIcon(QStringLiteral("folder_open")), QStringLiteral("folder-fill"));
    // An icon without a filled variant comes back under its own name, so callers can pass any
    // entry's icon through.
    EXPECT_EQ(solidNavigationIcon(QStringLiteral("tune")), QStringLiteral("tune"));
}

TEST(WorkspaceLayout, sectionsWithAndWithoutSelection)
{
    core::Tournament t(QStringLiteral("Spring Open"));
    t.eventId = QStringLiteral("e");
    t.groupName = QStringLiteral("B");
    // Section 7 is the overview with a selection, the tournaments list without.
    EXPECT_EQ(effectiveSection(section::Home, true), section::Overview);
    EXPECT_EQ(effectiveSection(section::Home, false), section::Tournaments);
    // Only index 7 is rewritten here. A tournament section without a selection passes unchanged,
    // and the title, content and navigation functions fall back to the list themselves.
    EXPECT_EQ(effectiveSection(section::Rounds, false), section::Rounds);
    // The heading joins the tournament's name and group name with a middle dot.
    EXPECT_EQ(sectionTitle(section::Overview, &t), QString::fromUtf16(u"Spring Open · B"));
    EXPECT_EQ(sectionTitle(effectiveSection(section::Home, false), nullptr), QStringLiteral("Tournaments"));

    // No selection and section 2: the tournaments list under "Tournaments", no group tabs.
    EXPECT_FALSE(isTournamentSection(section::Rounds, false));
    EXPECT_EQ(sectionTitle(section::Rounds, nullptr), QStringLiteral("Tournaments"));
    const SectionContent none = sectionContent(section::Rounds, false, false);
    EXPECT_EQ(none.screen, SectionScreen::tournamentList);
    EXPECT_FALSE(none.groupTabs);
    EXPECT_EQ(navigationSection(section::Rounds, false), section::Tournaments);

    // These sections lie outside the tournament, so the heading stays the section's own name
    // although a tournament is passed. The calendar's heading is longer than its navigation label.
    const struct
    {
        int effective;
        const char* title;
    } titles[] = {{5, "Settings"}, {8, "Player library"}, {9, "Series"}, {12, "Tournament calendar"}, {6, "Tournaments"}};
    for (const auto& c : titles) {
        EXPECT_EQ(sectionTitle(c.effective, &t), QString::fromLatin1(c.title));
    }
    // Index 7 is in neither loop: isTournamentSection takes an effective index, and
    // effectiveSection has by then turned 7 into 0 or 6.
    for (int index : {0, 1, 2, 3, 4, 10, 11}) {
        EXPECT_TRUE(isTournamentSection(index, true)) << index;
    }
    for (int index : {5, 6, 8, 9, 12}) {
        EXPECT_FALSE(isTournamentSection(index, true)) << index;
    }
}

TEST(WorkspaceLayout, sectionContentByIndex)
{
    const struct
    {
        int index;
        bool team;
        SectionScreen screen;
        // Stays 0 unless the screen is the team workspace, where it picks that workspace's own
        // section.
        int teamSection;
    } cases[] = {
        {0, false, SectionScreen::overview, 0},
        {1, false, SectionScreen::roster, 0},
        {2, false, SectionScreen::rounds, 0},
        {3, false, SectionScreen::standings, 0},
        {4, false, SectionScreen::reports, 0},
        {5, false, SectionScreen::settings, 0},
        {6, false, SectionScreen::tournamentList, 0},
        {7, false, SectionScreen::overview, 0},
        {8, false, SectionScreen::playerLibrary, 0},
        {9, false, SectionScreen::series, 0},
        {10, false, SectionScreen::finance, 0},
        {11, false, SectionScreen::crossTable, 0},
        {12, false, SectionScreen::calendar, 0},
        {0, true, SectionScreen::teamTournament, 0},
        {4, true, SectionScreen::teamTournament, 4},
        {7, true, SectionScreen::teamTournament, 0},
        {10, true, SectionScreen::finance, 0},
        // A team tournament has no cross table: its standings.
        {11, true, SectionScreen::teamTournament, 3},
        {5, true, SectionScreen::settings, 0},
    };
    for (const auto& c : cases) {
        // The raw index is passed, so sectionContent has to resolve 7 itself. Row 7 therefore
        // expects the overview, or team section 0 for a team tournament.
        const SectionContent content = sectionContent(c.index, true, c.team);
        EXPECT_EQ(content.screen, c.screen) << c.index << " team " << c.team;
        EXPECT_EQ(content.teamSection, c.teamSection) << c.index;
        // The expected flag is derived instead of listed: 7 is judged as 0, and finance keeps the
        // group tabs for both kinds of tournament.
        EXPECT_EQ(content.groupTabs, isTournamentSectionIndex(effectiveSection(c.index, true))) << c.index;
    }
}

TEST(WorkspaceLayout, navigationFlags)
{
    // A tournament section of the selected tournament: "Tournaments" selected, not current.
    EXPECT_TRUE(fixedEntrySelected(section::Tournaments, section::Rounds));
    EXPECT_FALSE(fixedEntryCurrent(section::Tournaments, section::Rounds));
    EXPECT_TRUE(fixedEntryCurrent(section::Tournaments, section::Tournaments));
    // Only the tournaments entry stands in for a tournament section; the other fixed entries need
    // their own section to be shown.
    EXPECT_FALSE(fixedEntrySelected(section::Calendar, section::Rounds));
    EXPECT_TRUE(fixedEntryCurrent(section::Calendar, section::Calendar));
    // With the tournament settings page open no tab is selected.
    EXPECT_TRUE(tournamentTabSelected(section::Rounds, section::Rounds, false));
    EXPECT_FALSE(tournamentTabSelected(section::Rounds, section::Rounds, true));
}

TEST(WorkspaceLayout, builtSectionsAreKeyedByTheSelectedTournament)
{
    // The constructor already takes "a" as the selection, so the first update with "a" is no
    // change and gives false.
    BuiltSections built(QStringLiteral("a"));
    EXPECT_FALSE(built.update(QStringLiteral("a"), section::Overview));
    EXPECT_FALSE(built.update(QStringLiteral("a"), section::Rounds));
    // The calendar is built under "a" so that the switch below can show it surviving.
    EXPECT_FALSE(built.update(QStringLiteral("a"), section::Calendar));
    EXPECT_TRUE(built.isBuilt(section::Rounds));
    // A section never shown since the switch is not built.
    EXPECT_FALSE(built.isBuilt(section::Standings));
    EXPECT_EQ(sectionChildKey(section::Rounds, built.keyPrefix()), QStringLiteral("a-2"));

    // The switch empties the set except for the calendar and then adds the shown section, leaving
    // 0 and 12.
    EXPECT_TRUE(built.update(QStringLiteral("b"), section::Overview));
    EXPECT_EQ(built.keyPrefix(), QStringLiteral("b"));
    EXPECT_FALSE(built.isBuilt(section::Rounds));
    EXPECT_TRUE(built.isBuilt(section::Calendar));
    EXPECT_TRUE(built.isBuilt(section::Overview));
    EXPECT_EQ(sectionChildKey(section::Rounds, built.keyPrefix()), QStringLiteral("b-2"));
    // The calendar's key leaves out the prefix, so it is the same before and after a switch, while
    // the rounds key moves from "a-2" to "b-2".
    EXPECT_EQ(sectionChildKey(section::Calendar, built.keyPrefix()), QStringLiteral("calendar-workspace"));

    // Losing the selection counts as a change too. The absent id is written as "null" in the keys,
    // which keeps them apart from those of "b".
    EXPECT_TRUE(built.update(std::nullopt, section::Tournaments));
    EXPECT_EQ(sectionChildKey(section::Tournaments, built.keyPrefix()), QStringLiteral("null-6"));
}

TEST(WorkspaceLayout, themeSwitch)
{
    using store::ThemeMode;
    // The platform's setting matters only in system mode; an explicit dark or light mode wins over
    // it in the next two checks.
    EXPECT_EQ(theme::brightnessFor(ThemeMode::system, true), theme::Brightness::dark);
    EXPECT_EQ(theme::brightnessFor(ThemeMode::system, false), theme::Brightness::light);
    EXPECT_EQ(theme::brightnessFor(ThemeMode::dark, false), theme::Brightness::dark);
    EXPECT_EQ(theme::brightnessFor(ThemeMode::light, true), theme::Brightness::light);
    // System on a dark platform offers light, never system.
    EXPECT_EQ(toggledThemeMode(ThemeMode::system, true), ThemeMode::light);
    EXPECT_EQ(toggledThemeMode(ThemeMode::system, false), ThemeMode::dark);
    // The switch goes by the brightness shown, so a stored dark mode turns to light even on a
    // light platform.
    EXPECT_EQ(toggledThemeMode(ThemeMode::dark, false), ThemeMode::light);
}

} // namespace
} // namespace bv::shell

namespace bv::shell {
namespace {

// The wanted position is the tab's centre less half the viewport, here 300 + 40 - 100 = 240, then
// limited to 0 and the maximum. A tab at 10 would give -50 and so stays at 0.
TEST(WorkspaceLayout, theSelectedCompactTabIsCentredWithinTheRow)
{
    // Tab at 300..380 in a 200 wide viewport: centre 340 at 100.
    EXPECT_EQ(centredScrollValue(300, 80, 200, 500), 240);
    // Near the start or the end the row cannot scroll past its edges.
    EXPECT_EQ(centredScrollValue(10, 80, 200, 500), 0);
    // Unlimited this would be 680 + 40 - 100 = 620, beyond the maximum of 500.
    EXPECT_EQ(centredScrollValue(680, 80, 200, 500), 500);
    // A row that fits does not scroll.
    EXPECT_EQ(centredScrollValue(300, 80, 800, 0), 0);
}

} // namespace
} // namespace bv::shell
