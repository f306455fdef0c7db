/*
 * Runs ThemeController against a loaded workspace and checks which theme ends up on the
 * application, how often the pair is built and how often themeChanged fires. The tests share a
 * fixture that restores the application's look, and a flag for the desktop preference that the
 * controller reads through a callback.
 */
#include "shell/theme/theme_controller.h"

#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "store/testing/workspace_fixture.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace bv::theme {
namespace {

using core::Json;
using store::ThemeMode;
using store::testing::outcome;

class ThemeControllerTest : public store::testing::WorkspaceFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    void SetUp() override
    {
        DisplaySettings::instance().setReduceMotion(true);
        load();
    }
    // Runs before the fixture's members are destroyed, so m_appearance still has the last word and
    // puts back the theme found at the start.
    void TearDown() override { setCurrentTheme(std::nullopt); }

    // The callbacks capture this, so they see a flip at once, but it takes effect only at the next
    // refresh.
    bool m_desktopDark = false;
};

TEST_F(ThemeControllerTest, brightnessFollowsTheModeAndTheDesktop)
{
    EXPECT_EQ(brightnessFor(ThemeMode::light, true), Brightness::light);
    EXPECT_EQ(brightnessFor(ThemeMode::dark, false), Brightness::dark);
    EXPECT_EQ(brightnessFor(ThemeMode::system, true), Brightness::dark);
    EXPECT_EQ(brightnessFor(ThemeMode::system, false), Brightness::light);
}

TEST_F(ThemeControllerTest, themesAreRebuiltOnlyWhenTheAppearanceChanges)
{
    ThemeController themes(controller(), [this] { return m_desktopDark; });
    EXPECT_EQ(themes.buildCount(), 1);
    ASSERT_NE(currentTheme(), nullptr);
    EXPECT_EQ(currentTheme()->brightness, Brightness::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), themes.lightTheme().colors.background);

    // Switching the mode installs the cached dark theme without building.
    ASSERT_EQ(outcome(controller().setThemeMode(ThemeMode::dark)), QStringLiteral("<ok>"));
    EXPECT_EQ(themes.buildCount(), 1);
    EXPECT_EQ(currentTheme()->brightness, Brightness::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), themes.darkTheme().colors.background);

    // An equal appearance written again builds nothing; a new one builds both.
    ASSERT_EQ(outcome(controller().setAppearance(Json::object())), QStringLiteral("<ok>"));
    EXPECT_EQ(themes.buildCount(), 1);
    ASSERT_EQ(outcome(controller().setAppearance(Json{{"accent", "Teal"}})), QStringLiteral("<ok>"));
    EXPECT_EQ(themes.buildCount(), 2);
    // Dark mode is still on from the step above, so the installed primary is that of the dark
    // theme; the light one was built with it.
    EXPECT_EQ(currentTheme()->colors.primary.rgba(), 0xFF83DCC9u);
    EXPECT_EQ(themes.lightTheme().colors.primary.rgba(), 0xFF12645Bu);
}

TEST_F(ThemeControllerTest, systemModeReadsTheDesktopAgainWhenTold)
{
    ThemeController themes(controller(), [this] { return m_desktopDark; });
    int changes = 0;
    // Connected after construction, so the first install is not counted.
    QObject::connect(&themes, &ThemeController::themeChanged, [&changes] { ++changes; });
    EXPECT_EQ(themes.brightness(), Brightness::light);
    m_desktopDark = true;
    themes.desktopPreferenceChanged();
    EXPECT_EQ(themes.brightness(), Brightness::dark);
    EXPECT_EQ(changes, 1);
    // The preference has not moved since, so refresh() returns early without a second signal.
    themes.desktopPreferenceChanged();
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace bv::theme
