/*
 * Checks the shell through its visible widgets: section navigation and lazy building, the wide and
 * compact layouts, theme and text size changes, the Tab order and the group tabs of an event.
 * Tests start the fixture's shell with tournaments and, where it matters, a window size, then act
 * by click, key, shell or controller call, let the events run, and read the widgets by object
 * name. Entries are named "nav-" plus the section index, with "nav--1" for the tournament
 * settings. Theme and text size belong to the whole application, so the tests that change them put
 * them back at their end.
 */
#include "shell/workspace_shell.h"

#include "core/setup_rules.h"
#include "core/tournament.h"
#include "shell/empty_page.h"
#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_appearance.h"
#include "shell/theme/workspace_theme.h"
#include "shell/tournament_switcher_item.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_shell_test_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

using store::testing::spinUntil;
using testing::IdA;
using testing::IdB;
using testing::IdTeam;
using testing::tournament;
using testing::WorkspaceShellTest;

TEST_F(WorkspaceShellTest, opensOnTheWorkspaceWithEmptyStatesNamingTheSections)
{
    // The first tournament is selected when the workspace opens.
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    EXPECT_EQ(heading(), QStringLiteral("Spring Open"));
    // Without a screen, a section shows the empty state that names it.
    EXPECT_NE(child(EmptyPage::keyFor(QStringLiteral("Overview"))), nullptr);
    ASSERT_NE(child(QStringLiteral("tournament-navigation")), nullptr);
    EXPECT_TRUE(child(QStringLiteral("tournament-navigation"))->isVisible());
    // The number of an entry is its section index, so this click must reach the controller as
    // section 11.
    QTest::mouseClick(nav(11), Qt::LeftButton);
    settle();
    EXPECT_EQ(controller->section(), 11);
    EXPECT_NE(child(EmptyPage::keyFor(QStringLiteral("Cross table"))), nullptr);
    EXPECT_TRUE(nav(11)->isSelected());
    // "Tournaments" is selected but not current while a tournament section is shown.
    EXPECT_TRUE(nav(6)->isSelected());
    EXPECT_FALSE(nav(6)->isCurrent());
}

TEST_F(WorkspaceShellTest, withoutSelectionATournamentSectionShowsTheList)
{
    start();
    EXPECT_NE(child(EmptyPage::keyFor(QStringLiteral("Tournaments"))), nullptr);
    // The request goes straight to the controller, because the tournament entries are hidden
    // without a selection. The shell shows the list in place of section 2, and the zero count
    // below proves that the requested rounds screen was not built behind it.
    controller->setSection(2);
    settle();
    EXPECT_EQ(heading(), QStringLiteral("Tournaments"));
    EXPECT_FALSE(child(QStringLiteral("tournament-navigation"))->isVisible());
    EXPECT_TRUE(nav(6)->isSelected());
    EXPECT_EQ(roundsBuilt, 0);
}

// Counts how often the screens are built. The rounds go 0, 1, 1, 2: first showing, return to the
// section, other tournament. The calendar stays at 1 throughout, because its content does not
// depend on the selected tournament.
TEST_F(WorkspaceShellTest, sectionsAreBuiltLazilyAndAfreshForAnotherTournament)
{
    start({tournament(IdA, QStringLiteral("A Open")), tournament(IdB, QStringLiteral("B Open"))});
    controller->selectTournament(IdA);
    settle();
    EXPECT_EQ(roundsBuilt, 0); // never shown, never built
    shell->selectSection(2);
    settle();
    EXPECT_EQ(roundsBuilt, 1);
    // The QPointer turns null when the widget is destroyed, which is how the test later sees that
    // the screen of the first tournament is gone and not merely hidden.
    QPointer<QWidget> roundsOfA = child(QStringLiteral("roundsScreen"));
    ASSERT_TRUE(roundsOfA);
    shell->selectSection(12);
    settle();
    EXPECT_EQ(calendarsBuilt, 1);
    shell->selectSection(2);
    settle();
    EXPECT_EQ(roundsBuilt, 1); // kept while moving between sections

    controller->selectTournament(IdB);
    shell->selectSection(2);
    settle();
    EXPECT_EQ(roundsBuilt, 2);
    QTest::qWait(1);
    // Objects passed to deleteLater() go away only when their deferred delete event is handled.
    // Sending those events here keeps the check below from depending on when the event loop gets
    // to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(roundsOfA);
    shell->selectSection(12);
    settle();
    EXPECT_EQ(calendarsBuilt, 1); // the calendar keeps its state across the switch
}

TEST_F(WorkspaceShellTest, teamTournamentShowsTeamsAndNoCrossTable)
{
    core::Tournament team = tournament(IdTeam, QStringLiteral("League"), 0);
    team.system = QStringLiteral("teamSwiss");
    // An engaged teamEvent, even with default settings, is what makes the sections those of a team
    // tournament.
    team.teamEvent = core::TeamSettings();
    start({team});
    controller->selectTournament(IdTeam);
    settle();
    // The cross table entry has to be missing altogether, not just hidden, while section 1 keeps
    // its index and changes its label.
    EXPECT_EQ(nav(11), nullptr);
    ASSERT_NE(nav(1), nullptr);
    EXPECT_EQ(nav(1)->text(), QStringLiteral("Teams"));
}

TEST_F(WorkspaceShellTest, wideAndCompactLayouts)
{
    // Width 1000 is the narrowest wide layout and 999 the widest compact one, so the two sizes pin
    // the switch to a single pixel.
    start({tournament(IdA, QStringLiteral("Spring Open"))}, QSize(1000, 700));
    EXPECT_TRUE(child(QStringLiteral("workspace-sidebar"))->isVisible());
    EXPECT_FALSE(child(QStringLiteral("workspace-bottom-bar"))->isVisible());
    QTest::mouseClick(child(QStringLiteral("account-menu")), Qt::LeftButton);
    auto* menu = child<QMenu>(QStringLiteral("profileMenu"));
    ASSERT_NE(menu, nullptr);
    // The wide sidebar has its own feedback entry, so the menu leaves it out; in the compact
    // layout the sidebar is hidden and the menu has to offer it.
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("profileFeedback")), nullptr);
    // An open popup menu takes the mouse input, so it is closed before the window is resized and
    // the account button is clicked again.
    menu->close();

    shell->resize(999, 700);
    settle();
    EXPECT_FALSE(child(QStringLiteral("workspace-sidebar"))->isVisible());
    EXPECT_TRUE(child(QStringLiteral("workspace-bottom-bar"))->isVisible());
    QTest::mouseClick(child(QStringLiteral("account-menu")), Qt::LeftButton);
    // Looked up again after the second click, since the entries depend on the layout in which the
    // menu was opened.
    menu = child<QMenu>(QStringLiteral("profileMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("profileFeedback")), nullptr);
    // Signed out: "Sign in", and no "Sign out".
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("profile-account"))->text(), QStringLiteral("Sign in"));
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("profileSignOut")), nullptr);
    menu->close();

    // Compact: the tournament tabs sit under the header, with the settings tab last.
    controller->selectTournament(IdA);
    settle();
    EXPECT_TRUE(child(QStringLiteral("compact-tournament-tabs"))->isVisible());
    EXPECT_NE(child<QToolButton>(QStringLiteral("nav--1")), nullptr);
}

TEST_F(WorkspaceShellTest, theCompactStripOfATeamTournamentKeepsItsSelectedTabInView)
{
    core::Tournament team = tournament(IdA, QStringLiteral("Club League"));
    core::setTeamEventMode(team, true);
    // 260 pixels are narrow enough for the strip to overflow; the assertion on the scroll bar's
    // maximum further down confirms it, as centring could not be tested otherwise.
    start({team}, QSize(260, 700));
    controller->selectTournament(IdA);
    settle();
    // A team tournament: "Teams" instead of "Players", and no cross table.
    ASSERT_NE(child<QToolButton>(QStringLiteral("nav-1")), nullptr);
    EXPECT_EQ(child<QToolButton>(QStringLiteral("nav-1"))->text(), QStringLiteral("Teams"));
    EXPECT_EQ(child<QToolButton>(QStringLiteral("nav-11")), nullptr);

    // A tab past the edge of the narrow strip is scrolled to its middle.
    QTest::mouseClick(child(QStringLiteral("nav-4")), Qt::LeftButton);
    QTest::qWait(20);
    auto* scroll = child<QScrollArea>(QStringLiteral("compact-tournament-tab-scroll"));
    ASSERT_NE(scroll, nullptr);
    auto* reports = child<QToolButton>(QStringLiteral("nav-4"));
    EXPECT_TRUE(reports->isChecked());
    ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    ASSERT_GT(scroll->horizontalScrollBar()->value(), 0);
    // The tab's x is measured in the scrolled content, so subtracting the scroll value gives the
    // tab's centre within the viewport. With x 300, width 80 and scroll value 210 the centre is at
    // 130, the middle of a viewport 260 wide. The tolerance of 2 absorbs the rounding of the
    // halves.
    const int shown = reports->x() + reports->width() / 2 - scroll->horizontalScrollBar()->value();
    EXPECT_NEAR(shown, scroll->viewport()->width() / 2, 2);

    // Opening the settings selects "Settings"; back on a section its tab is selected again.
    QTest::mouseClick(child(QStringLiteral("nav--1")), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_TRUE(child<QToolButton>(QStringLiteral("nav--1"))->isChecked());
    EXPECT_FALSE(reports->isChecked());
    QTest::mouseClick(child(QStringLiteral("nav-0")), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_TRUE(child<QToolButton>(QStringLiteral("nav-0"))->isChecked());
    // The first tab cannot be centred, since the scroll bar stops at its minimum, so the strip
    // must rest at 0.
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
}

TEST_F(WorkspaceShellTest, anOverflowingCompactStripShowsArrowsThatReachItsLastTabs)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))}, QSize(430, 700));
    controller->selectTournament(IdA);
    QTest::qWait(20);
    auto* scroll = child<QScrollArea>(QStringLiteral("compact-tournament-tab-scroll"));
    auto* back = child<QToolButton>(QStringLiteral("compact-tabs-back"));
    auto* forward = child<QToolButton>(QStringLiteral("compact-tabs-forward"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    // Whether a tab lies wholly inside the strip's visible part.
    auto inView = [&](const QString& key) {
        auto* tab = child<QToolButton>(key);
        // Turns the tab's position into viewport coordinates. In a viewport 300 wide, a tab at x
        // 280 with width 60 ends at 340 and is cut off; scrolled by 100 it spans 180 to 240 and
        // counts as in view.
        const int left = tab->x() - scroll->horizontalScrollBar()->value();
        return left >= 0 && left + tab->width() <= scroll->viewport()->width();
    };
    const QString finance = QStringLiteral("nav-%1").arg(section::Finance);
    // Both tabs must start out of reach, or the clicks on the arrow would prove nothing.
    EXPECT_FALSE(inView(finance));
    EXPECT_FALSE(inView(QStringLiteral("nav--1")));
    EXPECT_TRUE(forward->isVisible());
    EXPECT_FALSE(back->isVisible());

    // The arrow disappears once the end is reached, which ends the loop. The limit of 10 clicks
    // keeps an arrow that never hides from hanging the test; the expectation after the loop then
    // fails instead.
    for (int i = 0; i < 10 && forward->isVisible(); ++i) {
        QTest::mouseClick(forward, Qt::LeftButton);
        QTest::qWait(20);
    }
    EXPECT_FALSE(forward->isVisible());
    EXPECT_TRUE(back->isVisible());
    EXPECT_TRUE(inView(finance));
    EXPECT_TRUE(inView(QStringLiteral("nav--1")));

    // The same walk in the other direction, which must arrive exactly at the start and not just
    // near it.
    for (int i = 0; i < 10 && back->isVisible(); ++i) {
        QTest::mouseClick(back, Qt::LeftButton);
        QTest::qWait(20);
    }
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(inView(QStringLiteral("nav-0")));
    EXPECT_FALSE(back->isVisible());
}

TEST_F(WorkspaceShellTest, theSwitcherShowsTheSelectedTournamentAndOpensTheList)
{
    start({tournament(IdA, QString::fromUtf16(u"Spring Open · U18"))});
    controller->selectTournament(IdA);
    settle();
    auto* switcher = child<TournamentSwitcherItem>(QStringLiteral("switch-tournament"));
    ASSERT_NE(switcher, nullptr);
    // The accessible name must hold the full tournament name, including the middle dot, behind the
    // fixed prefix that tells what the entry does.
    EXPECT_EQ(switcher->accessibleName(), QString::fromUtf16(u"Switch tournament: Spring Open · U18"));
    QTest::mouseClick(switcher, Qt::LeftButton);
    settle();
    EXPECT_EQ(controller->section(), section::Tournaments);
}

TEST_F(WorkspaceShellTest, theSidebarAndHeaderFollowAThemeChangedWhileShown)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    const theme::WorkspaceTheme before = theme::themeOf();
    // Two opposite themes in a row make sure that at least one of them is a real change, whichever
    // brightness was installed at the start.
    for (const theme::Brightness brightness : {theme::Brightness::dark, theme::Brightness::light}) {
        theme::applyTheme(*application, theme::buildWorkspaceTheme(brightness));
        settle();
        // colorsOf() is read after the theme was applied, so the palettes are compared with the
        // new colours; a widget that kept the palette from its construction fails here.
        EXPECT_EQ(child(QStringLiteral("workspace-sidebar"))->palette().color(QPalette::Window),
                  theme::colorsOf().sidebar);
        EXPECT_EQ(child(QStringLiteral("workspace-header"))->palette().color(QPalette::Window),
                  theme::colorsOf().background);
    }
    theme::applyTheme(*application, before);
    kit::setAssetsFolder(QString());
}

// The "Solid" icons and "Bold" menus of an appearance reach the navigation while it is shown: an
// entry's icon turns to its filled variant, the selected entry is filled with the accent; back to
// outlined and subtle with the default appearance.
TEST_F(WorkspaceShellTest, solidIconsAndBoldMenusReachTheNavigationWhileShown)
{
    // Filled variants come out plain red and other icons plain blue, so a single pixel tells which
    // one was drawn. The lookup is set before start(), so the shell's entries get these squares
    // from the beginning.
    iconLookup = [](const QString& name) {
        QPixmap square(32, 32);
        square.fill(name.endsWith(QStringLiteral("-fill")) ? Qt::red : Qt::blue);
        return QIcon(square);
    };
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    shell->selectSection(section::Tournaments);
    settle();
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    const theme::WorkspaceTheme before = theme::themeOf();
    theme::WorkspaceAppearance emphatic;
    // The preset is searched by its name; the assertions on solidIcons and boldMenus below confirm
    // that the wanted appearance was found.
    for (const theme::AppearancePreset& preset : theme::appearancePresets()) {
        if (preset.name == QStringLiteral("High contrast")) {
            emphatic = preset.appearance;
        }
    }
    auto* selected = child<SidebarNavItem>(QStringLiteral("nav-6"));
    auto* other = child<SidebarNavItem>(QStringLiteral("nav-8"));
    ASSERT_NE(selected, nullptr);
    ASSERT_NE(other, nullptr);
    // Samples the middle of a 16 pixel icon that sits as far from the left edge as from the top.
    // In an entry 40 high the gap is 12, so the pixel is at 20, 20. The coordinates are image
    // pixels and therefore match a device pixel ratio of 1.
    const auto iconColour = [](SidebarNavItem* item) {
        const QImage face = item->grab().toImage();
        const int gap = (item->height() - 16) / 2;
        return face.pixelColor(gap + 8, item->height() / 2);
    };
    // Samples close to the right edge at half height, away from the icon, where the entry's
    // background fill is visible.
    const auto fillColour = [](SidebarNavItem* item) {
        const QImage face = item->grab().toImage();
        return face.pixelColor(item->width() - 4, item->height() / 2);
    };
    // Goes to the strong look, back, and to it again, so that both directions are covered and an
    // icon kept from an earlier pass would be noticed.
    for (const bool strong : {true, false, true}) {
        const theme::WorkspaceTheme installed = strong ? theme::buildWorkspaceTheme(theme::Brightness::light, emphatic)
                                                       : theme::buildWorkspaceTheme(theme::Brightness::light);
        ASSERT_EQ(installed.metrics.solidIcons, strong);
        ASSERT_EQ(installed.metrics.boldMenus, strong);
        theme::applyTheme(*application, installed);
        settle();
        EXPECT_EQ(iconColour(other), strong ? QColor(Qt::red) : QColor(Qt::blue)) << strong;
        // Comparing the equality with strong tests both cases in one line: the accent has to be
        // there with bold menus and must not be there without them.
        EXPECT_EQ(fillColour(selected) == installed.colors.primary, strong) << strong;
    }
    theme::applyTheme(*application, before);
    kit::setAssetsFolder(QString());
}

TEST_F(WorkspaceShellTest, tabWalksTheSidebarInTheOrderItShows)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    controller->selectTournament(IdA);
    settle();
    auto* first = nav(section::Tournaments);
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spinUntil([&] { return first->hasFocus(); }, 2000));
    QStringList walked;
    // The key goes to whichever widget has the focus at that moment, and the name noted is the one
    // the focus moved to. The starting entry is therefore not in the list, and 14 steps match the
    // 14 expected names.
    for (int i = 0; i < 14; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget()->objectName());
    }
    // The fixed entries, the tournament entry, its sections in their order, its settings, then the
    // feedback entry: no stop on the scrolling area itself.
    const QStringList expected{QStringLiteral("nav-12"),
                               QStringLiteral("nav-8"),
                               QStringLiteral("nav-9"),
                               QStringLiteral("switch-tournament"),
                               QStringLiteral("nav-0"),
                               QStringLiteral("nav-2"),
                               QStringLiteral("nav-3"),
                               QStringLiteral("nav-1"),
                               QStringLiteral("nav-11"),
                               QStringLiteral("nav-4"),
                               QStringLiteral("nav-10"),
                               QStringLiteral("nav--1"),
                               QStringLiteral("sidebar-feedback"),
                               QStringLiteral("toggle-sidebar")};
    // The sections are expected in their displayed order 0, 2, 3, 1, 11, 4, 10 and not by index.
    // The sidebar toggle at the end shows that the focus leaves the sidebar after the feedback
    // entry.
    EXPECT_EQ(walked, expected);
}

TEST_F(WorkspaceShellTest, tabWalksTheCompactWindowFromTheHeaderThroughTheTabsToTheBottomBar)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))}, QSize(430, 800));
    controller->selectTournament(IdA);
    shell->selectSection(section::Rounds);
    settle();
    auto* menu = child(QStringLiteral("account-menu"));
    ASSERT_NE(menu, nullptr);
    menu->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spinUntil([&] { return menu->hasFocus(); }, 2000));
    QStringList walked;
    // Sixteen steps are meant to lead from the account button through the strip into the bottom
    // bar; the exact stops are left open and just their relative order is checked.
    for (int i = 0; i < 16; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget()->objectName());
    }
    // The scroll area around the tabs must not take a stop of its own. On failure the whole walk
    // is printed, since the one missing or extra name says little by itself.
    EXPECT_FALSE(walked.contains(QStringLiteral("compact-tournament-tab-scroll"))) << walked.join(u' ').toStdString();
    const qsizetype firstTab = walked.indexOf(QStringLiteral("nav-0"));
    const qsizetype settings = walked.indexOf(QStringLiteral("nav--1"));
    const qsizetype firstTile = walked.indexOf(QStringLiteral("nav-6"));
    // indexOf() gives -1 for a name the walk never reached, and -1 would pass as "before" in the
    // comparisons below, so the first tab and the first tile must have been found.
    ASSERT_GE(firstTab, 0) << walked.join(u' ').toStdString();
    ASSERT_GE(firstTile, 0) << walked.join(u' ').toStdString();
    // The strip of tournament tabs under the header comes before the bar at the window's foot.
    EXPECT_LT(firstTab, firstTile) << walked.join(u' ').toStdString();
    EXPECT_LT(settings, firstTile) << walked.join(u' ').toStdString();
}

TEST_F(WorkspaceShellTest, headerAndNavigationTextsFollowTheTextSizeWhileShown)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    controller->selectTournament(IdA);
    settle();
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    const theme::WorkspaceTheme installed = theme::themeOf();
    auto* heading = child<QLabel>(QStringLiteral("workspace-heading"));
    auto* caption = child<QLabel>(QStringLiteral("selectedTournamentCaption"));
    auto* version = child<QLabel>(QStringLiteral("sidebar-version"));
    auto* switcher = child<TournamentSwitcherItem>(QStringLiteral("switch-tournament"));
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(version, nullptr);
    ASSERT_NE(switcher, nullptr);
    // Sets the size first and installs the theme second, because it is the new theme that makes
    // the shown widgets take up the size.
    const auto useScale = [&](qreal scale) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        // The theme controller installs the theme again on a new text size.
        theme::applyTheme(*application, installed);
        settle();
    };
    // Ending on 1.0 again catches sizes that are scaled from the previous size instead of the
    // base. At 1.5 the heading is 24 and the caption 18 pixels, and the version's 16.5 rounds to
    // 17; back at 1.0 they must be 16, 12 and 11.
    for (const qreal scale : {1.0, 1.5, 2.0, 1.0}) {
        useScale(scale);
        EXPECT_EQ(heading->font().pixelSize(), qRound(16 * scale)) << scale;
        EXPECT_EQ(caption->font().pixelSize(), qRound(12 * scale)) << scale;
        EXPECT_EQ(version->font().pixelSize(), qRound(11 * scale)) << scale;
        EXPECT_GE(caption->height(), caption->fontMetrics().height()) << scale;
        // The name and its "Switch tournament" hint fit in the entry at every size.
        QFont name = switcher->font();
        // The fonts are rebuilt here at the sizes of the two lines, 14 and 12 pixels times the
        // scale, to get the room they need. At 2.0 that is one line at 28 and one at 24 pixels,
        // which the entry's height has to cover.
        name.setPixelSize(qRound(14 * scale));
        QFont hint = switcher->font();
        hint.setPixelSize(qRound(12 * scale));
        EXPECT_GE(switcher->height(), QFontMetrics(name).height() + QFontMetrics(hint).height()) << scale;
    }

    // The compact heading and the bottom bar's labels as well.
    shell->resize(430, 800);
    // The window has just become compact at scale 1.0, so starting with 1.5 makes both steps a
    // change. The compact heading has a base of 13 pixels, and 19.5 rounds to 20.
    for (const qreal scale : {1.5, 1.0}) {
        useScale(scale);
        EXPECT_EQ(heading->font().pixelSize(), qRound(13 * scale)) << scale;
        auto* bar = child(QStringLiteral("workspace-bottom-bar"));
        ASSERT_NE(bar, nullptr);
        QFont label = bar->font();
        label.setPixelSize(qRound(11 * scale));
        for (SidebarNavItem* tile : bar->findChildren<SidebarNavItem*>()) {
            // A lower bound: 22 fixed pixels plus one line of the label at the scaled size, so
            // that larger text makes the tile grow and is not cut off.
            EXPECT_GE(tile->height(), 20 + 2 + QFontMetrics(label).height()) << scale;
        }
    }
    // The overrides sit in a shared instance and would carry over into later tests. They are
    // dropped before the theme is applied again, so the widgets return to the normal size with it.
    theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
    theme::applyTheme(*application, installed);
}

// Whether the icon is drawn, somewhere along its middle row, in a colour near the given one.
bool iconInked(const QIcon& icon, int size, const QColor& colour)
{
    // Scans the image row by row and stops at the first hit. A pixel counts when its alpha is
    // above 150, which leaves out the faint edges of the glyph, and its lightness is less than 30
    // away from the wanted one: 100 against 120 matches, 100 against 130 does not. Hue is not
    // compared, so the result tells light from dark and not one colour from another. An empty
    // image gives false.
    const QImage image = icon.pixmap(size, size).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 150 && std::abs(c.lightness() - colour.lightness()) < 30) {
                return true;
            }
        }
    }
    return false;
}

// A switch of theme and text size while the window is shown reaches the header's search icon and
// the compact tab strip's measured row.
TEST_F(WorkspaceShellTest, theHeaderSearchIconAndTheCompactTabsFollowAThemeSwitchWhileShown)
{
    // The kit's icons come from the shipped glyphs.
    kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    controller->selectTournament(IdA);
    settle();
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    const theme::WorkspaceTheme before = theme::themeOf();
    // Changes text size and theme in one go and returns the installed theme, so that the caller
    // can compare the widgets with exactly its colours.
    const auto use = [&](theme::Brightness brightness, qreal scale) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        const theme::WorkspaceTheme installed = theme::buildWorkspaceTheme(brightness);
        theme::applyTheme(*application, installed);
        QTest::qWait(20);
        return installed;
    };
    // Sets a known starting point that differs from the first entry of switches in both brightness
    // and size; the second entry differs from the first in the same way, so no step repeats what
    // is already installed.
    use(theme::Brightness::light, 1.0);
    auto* search = child<QPushButton>(QStringLiteral("globalSearchButton"));
    ASSERT_NE(search, nullptr);

    const std::pair<theme::Brightness, qreal> switches[] = {{theme::Brightness::dark, 1.5},
                                                            {theme::Brightness::light, 1.0}};
    for (const auto& [brightness, scale] : switches) {
        const theme::WorkspaceTheme installed = use(brightness, scale);
        // The icon is fetched from the button again after each switch. It needs ink close to the
        // new muted text colour and none close to the new background, where it would vanish.
        EXPECT_TRUE(iconInked(search->icon(), 18, installed.colors.mutedForeground)) << scale;
        EXPECT_FALSE(iconInked(search->icon(), 18, installed.colors.background)) << scale;
    }

    // Compact: every tab of the strip keeps its whole label at the new text size.
    shell->resize(430, 800);
    QTest::qWait(20);
    ASSERT_TRUE(child(QStringLiteral("compact-tournament-tabs"))->isVisible());
    for (const auto& [brightness, scale] : switches) {
        use(brightness, scale);
        const QList<QToolButton*> tabs =
            child(QStringLiteral("compact-tournament-tab-scroll"))->findChildren<QToolButton*>();
        ASSERT_FALSE(tabs.isEmpty());
        for (QToolButton* tab : tabs) {
            // A tab narrower than its size hint would cut its label, which happens when the strip
            // keeps widths measured at the former text size.
            EXPECT_GE(tab->width(), tab->sizeHint().width()) << tab->text().toStdString() << " at " << scale;
        }
    }

    theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
    theme::applyTheme(*application, before);
    kit::setAssetsFolder(QString());
}

TEST_F(WorkspaceShellTest, groupTabsSwitchBetweenTheGroupsOfAnEvent)
{
    const QString event = QStringLiteral("20000000-0000-4000-8000-000000000001");
    core::Tournament a = tournament(IdA, QStringLiteral("Festival"));
    a.eventId = event;
    a.groupName = QStringLiteral("A");
    core::Tournament b = tournament(IdB, QStringLiteral("Festival"));
    b.eventId = event;
    b.groupName = QStringLiteral("B");
    // The shared event id makes the first two tournaments groups of one event. The third has none
    // and serves as the counterexample: it must not get a tab beside them.
    start({a, b, tournament(IdTeam, QStringLiteral("Other"))});
    controller->selectTournament(IdA);
    shell->selectSection(3);
    settle();
    EXPECT_EQ(heading(), QString::fromUtf16(u"Festival · A"));
    ASSERT_TRUE(child(QStringLiteral("group-tabs"))->isVisible());
    EXPECT_NE(child(QStringLiteral("group-tabs-") + event), nullptr);
    auto* tabB = child<QAbstractButton>(QStringLiteral("group-selector-") + IdB);
    ASSERT_NE(tabB, nullptr);
    EXPECT_EQ(child<QAbstractButton>(QStringLiteral("group-selector-") + IdTeam), nullptr);
    // Three groups or fewer: no menu of all groups.
    EXPECT_FALSE(child(QStringLiteral("all-groups"))->isVisible());
    // Section 3 has to survive this click, because a group tab hands the tournament to the
    // controller without choosing a section.
    QTest::mouseClick(tabB, Qt::LeftButton);
    settle();
    EXPECT_EQ(controller->selectedTournamentId(), IdB);
    EXPECT_EQ(controller->section(), 3);
    EXPECT_EQ(heading(), QString::fromUtf16(u"Festival · B"));
    // The tabs are kept and only marked anew: the keyboard stays on the tab that switched.
    QPointer<QAbstractButton> tabA = child<QAbstractButton>(QStringLiteral("group-selector-") + IdA);
    ASSERT_NE(tabA, nullptr);
    EXPECT_FALSE(tabA->isChecked());
    tabA->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spinUntil([&] { return tabA->hasFocus(); }, 2000));
    QTest::keyClick(tabA, Qt::Key_Space);
    settle();
    EXPECT_EQ(controller->selectedTournamentId(), IdA);
    // Had the tabs been rebuilt on the switch, the QPointer would be null by now. The comparison
    // with a fresh lookup also rules out a second button of the same name beside the old one.
    ASSERT_NE(tabA, nullptr);
    EXPECT_EQ(child<QAbstractButton>(QStringLiteral("group-selector-") + IdA), tabA.data());
    EXPECT_TRUE(tabA->isChecked());
    EXPECT_TRUE(tabA->hasFocus());
    EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("group-selector-") + IdB)->isChecked());
    // Outside the tournament sections there is no group bar.
    shell->selectSection(12);
    settle();
    EXPECT_FALSE(child(QStringLiteral("group-tabs"))->isVisible());
    // Nor for a tournament that is no group of an event.
    controller->selectTournament(IdTeam);
    settle();
    EXPECT_FALSE(child(QStringLiteral("group-tabs"))->isVisible());
}

// The workspace lists its tournaments by their random ids; the tabs keep the order of the groups'
// names whatever that list order is, so the same event never shows "Women | Open" in one workspace
// and "Open | Women" in another.
TEST_F(WorkspaceShellTest, groupTabsKeepTheGroupOrderAndOfferEveryGroupInAMenuFromFourOn)
{
    const QString event = QStringLiteral("20000000-0000-4000-8000-000000000001");
    const QStringList names{QStringLiteral("Women"), QStringLiteral("Open"), QStringLiteral("U18"), QStringLiteral("Seniors")};
    QList<core::Tournament> groups;
    // The ids end in 100 to 103 in the order of names, so a list sorted by id starts with Women.
    // The expected tabs start with Open, which tells sorting by group name apart from the order of
    // the workspace.
    for (int i = 0; i < names.size(); ++i) {
        core::Tournament group = tournament(QStringLiteral("10000000-0000-4000-8000-00000000010%1").arg(i), QStringLiteral("Festival"));
        group.eventId = event;
        group.groupName = names[i];
        groups.append(group);
    }
    start(groups);
    const QString women = groups[0].id;
    controller->selectTournament(women);
    shell->selectSection(1);
    settle();
    QStringList shown;
    auto* strip = child(QStringLiteral("group-tabs-") + event);
    ASSERT_NE(strip, nullptr);
    QList<QAbstractButton*> tabs = strip->findChildren<QAbstractButton*>();
    // Hidden buttons are dropped, and the rest is sorted by x, because findChildren() follows the
    // object tree and not the positions on screen.
    tabs.removeIf([](QAbstractButton* tab) { return !tab->isVisible(); });
    std::sort(tabs.begin(), tabs.end(), [](QAbstractButton* x, QAbstractButton* y) { return x->x() < y->x(); });
    for (QAbstractButton* tab : tabs) {
        shown.append(tab->text());
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Open"), QStringLiteral("Seniors"), QStringLiteral("U18"), QStringLiteral("Women")}));

    auto* all = child<QToolButton>(QStringLiteral("all-groups"));
    ASSERT_TRUE(all->isVisible());
    EXPECT_EQ(all->toolTip(), QStringLiteral("All groups"));
    QStringList menu;
    QString ticked;
    for (QAction* action : all->menu()->actions()) {
        menu.append(action->text());
        if (action->isChecked()) {
            ticked = action->text();
        }
    }
    // The menu must list the groups in the same order as the tabs, and the tick must be on the
    // selected group.
    EXPECT_EQ(menu, shown);
    EXPECT_EQ(ticked, QStringLiteral("Women"));
    // Index 1 is Seniors in the displayed order but Open in the order of the ids, so the action
    // also proves that entry and group belong together.
    all->menu()->actions().at(1)->trigger();
    settle();
    EXPECT_EQ(controller->selectedTournament()->groupName, QStringLiteral("Seniors"));
    EXPECT_EQ(controller->section(), 1);

    // A wide bar names "Manage groups"; a narrow one keeps its icon with the name as tooltip.
    auto* manage = child<QToolButton>(QStringLiteral("manage-groups"));
    EXPECT_EQ(manage->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // Nothing but the width changes here, so the switch to the bare icon comes from the narrower
    // bar; the tooltip then has to carry the name.
    shell->resize(640, 800);
    settle();
    EXPECT_EQ(manage->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(manage->toolTip(), QStringLiteral("Manage groups"));
    QTest::mouseClick(manage, Qt::LeftButton);
    settle();
    // The route is built with the id of the event and not of the selected tournament, since the
    // page concerns the groups together.
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/tournaments/") + event + QStringLiteral("/groups"));
}

} // namespace
} // namespace bv::shell
