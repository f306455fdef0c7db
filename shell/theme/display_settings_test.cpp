/*
 * Checks how stored values, overrides and the desktop's wish combine, what reaches the repository
 * and how often changed() is emitted. The tests work on the one shared settings object, so it is
 * brought back to known values around every test. The last test reaches the settings through a
 * theme controller instead of attaching the repository itself.
 */
#include "shell/theme/display_settings.h"

#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_controller.h"
#include "store/testing/workspace_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace bv::theme {
namespace {

using core::Json;

class DisplaySettingsTest : public store::testing::WorkspaceFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    void SetUp() override { reset(); }
    void TearDown() override
    {
        // Runs while the fixture's repository still exists, so the shared settings object keeps no
        // pointer to it after the test.
        reset();
        setCurrentTheme(std::nullopt);
    }

    static DisplaySettings& settings() { return DisplaySettings::instance(); }
    static void reset()
    {
        // Detaching comes first, so the defaults set below are not written to a test's repository.
        // Clearing the overrides next also removes those from the environment, which would
        // otherwise decide the results.
        settings().attach(nullptr);
        settings().setOverrides(std::nullopt, std::nullopt);
        settings().setDesktopReducesMotion(std::nullopt);
        settings().setTextScale(1);
        settings().setReduceMotion(false);
    }
};

TEST_F(DisplaySettingsTest, storedSettingsAreReadAndChangesWrittenBack)
{
    m_repository.writeSetting(QStringLiteral("textScale"), Json(1.5));
    m_repository.writeSetting(QStringLiteral("reduceMotion"), Json(true));
    QSignalSpy changed(&settings(), &DisplaySettings::changed);
    settings().attach(&m_repository);
    EXPECT_EQ(settings().textScale(), 1.5);
    EXPECT_TRUE(settings().reduceMotion());
    // Two settings moved, but attach() applies them in one update.
    EXPECT_EQ(changed.count(), 1);

    settings().setTextScale(4); // clamped
    settings().setReduceMotion(false);
    EXPECT_EQ(settings().textScale(), 3);
    EXPECT_EQ(m_repository.setting(QStringLiteral("textScale")), Json(3.0));
    EXPECT_EQ(m_repository.setting(QStringLiteral("reduceMotion")), Json(false));
    // One signal from attach(), one for the scale going from 1.5 to 3 and one for motion going
    // from true to false.
    EXPECT_EQ(changed.count(), 3);
    // Setting the same value again notifies nobody.
    settings().setTextScale(3);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(DisplaySettingsTest, unusableStoredValuesAreIgnored)
{
    // Wrong types as well as numbers outside the range: 0.25 is below 0.5 and 7 is above 3. The
    // number 1 does not pass for true, nor does the string "true".
    const struct
    {
        Json scale;
        Json reduce;
    } cases[] = {
        {Json("1.5"), Json(1)},
        {Json(0.25), Json("true")},
        {Json(7), Json(nullptr)},
        {Json::array(), Json::object()},
    };
    for (const auto& c : cases) {
        m_repository.writeSetting(QStringLiteral("textScale"), c.scale);
        m_repository.writeSetting(QStringLiteral("reduceMotion"), c.reduce);
        // Attaching the same repository again makes it read the entries just written. Rejected
        // values keep the current ones, which are 1 and false from reset().
        settings().attach(&m_repository);
        EXPECT_EQ(settings().textScale(), 1) << c.scale.dump();
        EXPECT_FALSE(settings().reduceMotion()) << c.reduce.dump();
    }
}

TEST_F(DisplaySettingsTest, overridesWinAndTheDesktopCanReduceMotion)
{
    settings().attach(&m_repository);
    // The false override is a real choice, not the absence of one: it holds motion on although the
    // setting becomes true below.
    settings().setOverrides(2.0, false);
    settings().setTextScale(1.25);
    settings().setReduceMotion(true);
    // The organizer's choice is stored, the override shows.
    EXPECT_EQ(settings().textScale(), 2);
    EXPECT_FALSE(settings().reduceMotion());
    EXPECT_EQ(settings().storedTextScale(), 1.25);
    EXPECT_EQ(m_repository.setting(QStringLiteral("reduceMotion")), Json(true));

    settings().setOverrides(std::nullopt, std::nullopt);
    EXPECT_EQ(settings().textScale(), 1.25);
    // Turned off so that the desktop's wish alone decides from here. The spy is made afterwards
    // and so counts just the two desktop changes.
    settings().setReduceMotion(false);
    QSignalSpy changed(&settings(), &DisplaySettings::changed);
    settings().setDesktopReducesMotion(true);
    EXPECT_TRUE(settings().reduceMotion());
    settings().setDesktopReducesMotion(false);
    EXPECT_FALSE(settings().reduceMotion());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DisplaySettingsTest, theThemeControllerTiesTheSettingsToTheWorkspace)
{
    m_repository.writeSetting(QStringLiteral("textScale"), Json(1.5));
    load();
    {
        // The block limits the controller's life, so that the lines after it can check what its
        // end does to the attachment.
        ThemeController themes(controller(), [] { return false; });
        EXPECT_EQ(settings().textScale(), 1.5);
        // The theme's fonts follow the scale.
        EXPECT_EQ(currentTheme()->font(TextRole::bodyMedium).pixelSize(), 21);
        settings().setReduceMotion(true);
        EXPECT_EQ(m_repository.setting(QStringLiteral("reduceMotion")), Json(true));
    }
    // Detached with the theme controller: later changes stay in memory.
    settings().setReduceMotion(false);
    // The repository still holds the true written inside the block, although the setting in memory
    // is now false.
    EXPECT_EQ(m_repository.setting(QStringLiteral("reduceMotion")), Json(true));
}

} // namespace
} // namespace bv::theme
