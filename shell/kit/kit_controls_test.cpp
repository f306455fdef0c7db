/*
 * Tests the kit's widgets by building them for real, showing them and then reading geometry,
 * grabbed pixels, signals and callback results. One fixture installs the light theme, a text scale
 * of 1.0 and reduced motion before each test; tests that need another brightness, scale or motion
 * override it themselves. Many tests walk a table of cases whose values sit on both sides of a
 * limit. Sizes and pixels are read only after the widget has been shown and, after a later resize,
 * once the pending events have run.
 */
#include "shell/kit/account_controls.h"
#include "shell/kit/appearance_pickers.h"
#include "shell/kit/compact_controls_theme.h"
#include "shell/kit/entrance_motion.h"
#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/icons.h"
#include "shell/kit/player_list_controls.h"
#include "shell/kit/settings_controls.h"
#include "shell/kit/sign_in_frame.h"
#include "shell/kit/surfaces.h"
#include "shell/kit/toolbar.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "store/workspace_controller.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace bv::kit {
namespace {

using theme::AppearanceOption;
using theme::Brightness;
using theme::WorkspaceAppearance;

// Painted blends may differ from the token arithmetic by a rounding step.
bool near(const QColor& a, const QColor& b)
{
    // Up to 2 steps per channel pass, so 100 matches 102 but not 103. Alpha is left out of the
    // comparison.
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

// Whether a glyph in the colour is drawn in the area over the background: some pixel lies
// closer to the colour than to the background (thin strokes are never fully opaque).
bool drawnIn(const QImage& image, const QRect& area, const QColor& color, const QColor& background)
{
    // Sums the differences of the three channels. The comparison below is strict, so a pixel
    // equally far from both colours does not count as drawn.
    const auto distance = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
    };
    // QRect's bottom() and right() name the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (distance(pixel, color) < distance(pixel, background)) {
                return true;
            }
        }
    }
    return false;
}

// Fixture of all the tests here. As a member, the restorer is constructed before SetUp() runs and
// destroyed after TearDown(), so it encloses every theme change a test makes.
class KitControlsTest : public ::testing::Test
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    void SetUp() override
    {
        // Comes before any widget is built, because icon paths are resolved against this folder
        // each time an icon is made.
        setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
        // Fixes the text scale and the motion setting, so that the pixel sizes expected below do
        // not depend on the desktop the tests run on.
        theme::DisplaySettings::instance().setOverrides(1.0, true);
        use(theme::buildWorkspaceTheme(Brightness::light));
    }
    void TearDown() override
    {
        // DisplaySettings is one shared instance, so a scale left set by one test would otherwise
        // reach the next.
        theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
        theme::setCurrentTheme(std::nullopt);
    }

    static void use(const theme::WorkspaceTheme& theme)
    {
        theme::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()), theme);
    }
    static void show(QWidget& widget)
    {
        widget.show();
        // Waits for the window to be exposed, so that its layout has run before a test reads
        // geometry or sends clicks. ASSERT_TRUE returns from the function it stands in, which
        // therefore has to return void.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
};

TEST_F(KitControlsTest, presetCardsMarkThePresetOfTheEditedAppearance)
{
    const theme::WorkspaceTheme light = theme::buildWorkspaceTheme(Brightness::light);
    const WorkspaceAppearance edited; // holds no values: "Neutral" is the selected preset
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    int activated = 0;
    // Each card is told from outside whether it is selected, by comparing its preset with the
    // edited appearance. An appearance without values equals the "Neutral" preset, so that card
    // alone is expected to be marked.
    for (const theme::AppearancePreset& preset : theme::appearancePresets()) {
        column->addWidget(new AppearancePresetCard(
            preset.name, preset.appearance, preset.appearance == edited, [&activated] { ++activated; }));
    }
    window.resize(320, 300);
    show(window);
    auto* neutral = window.findChild<AppearancePresetCard*>(QStringLiteral("preset-Neutral"));
    auto* club = window.findChild<AppearancePresetCard*>(QStringLiteral("preset-Club"));
    ASSERT_NE(neutral, nullptr);
    ASSERT_NE(club, nullptr);
    EXPECT_TRUE(neutral->isSelected());
    EXPECT_TRUE(neutral->isChecked());
    EXPECT_FALSE(club->isSelected());

    const QImage selected = neutral->grab().toImage();
    const int middle = neutral->height() / 2;
    // The sample lies 5 px inside the ring margin at half height, where the card's own fill is
    // expected.
    EXPECT_EQ(selected.pixelColor(theme::RingMargin + 5, middle), light.scheme.primaryContainer);
    // The check mark sits at the right end in the primary colour.
    const QRect check(neutral->width() - theme::RingMargin - 10 - 16, middle - 8, 16, 16);
    EXPECT_TRUE(drawnIn(selected, check, light.scheme.primary, light.scheme.primaryContainer));
    const QImage plain = club->grab().toImage();
    EXPECT_EQ(plain.pixelColor(theme::RingMargin + 5, middle), light.scheme.surface);
    EXPECT_FALSE(drawnIn(plain, check, light.scheme.primary, light.scheme.surface));

    // Clicking runs the action; the selection stays the screen's.
    QTest::mouseClick(club, Qt::LeftButton);
    EXPECT_EQ(activated, 1);
    // The action only counts, so nothing has told the card that it is selected now; the click
    // alone must not check it.
    EXPECT_FALSE(club->isChecked());
}

TEST_F(KitControlsTest, presetSwatchesUseTheCurrentBrightness)
{
    // Picked by position: the Blue accent and the radius of 7 expected below belong to the second
    // preset, so reordering the presets breaks this test.
    const WorkspaceAppearance club = theme::appearancePresets()[1].appearance;
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        // Installed before the card is built, so each round checks the card against the swatch
        // colours of its own brightness.
        use(theme::buildWorkspaceTheme(brightness));
        AppearancePresetCard card(QStringLiteral("Club"), club, false, {});
        card.resize(card.sizeHint());
        show(card);
        const QImage image = card.grab().toImage();
        const QRect swatch = card.swatchRect();
        const PresetSwatch colors = presetSwatch(club, brightness);
        EXPECT_EQ(colors.primary, theme::accentColor(QStringLiteral("Blue"), brightness));
        // The primary strip down the swatch's left side, and the preset's surface between the
        // two bars right of it.
        EXPECT_EQ(image.pixelColor(swatch.left() + 4, swatch.center().y()), colors.primary);
        EXPECT_EQ(image.pixelColor(swatch.left() + 24, swatch.top() + 12), colors.surface);
    }
    // Half the preset's radius: "Rounded" gives 7.
    EXPECT_EQ(presetSwatch(club, Brightness::light).radius, 7);
}

TEST_F(KitControlsTest, optionValueDots)
{
    const WorkspaceAppearance violet =
        WorkspaceAppearance().withValue(AppearanceOption::accent, QStringLiteral("Violet"));
    // "Match accent" takes its dot from the edited appearance: violet gives 0xFF7042AA, an empty
    // appearance 0xFF171717. A named value such as "Amber" has its own colour, whatever accent is
    // edited.
    const struct
    {
        AppearanceOption option;
        const char* value;
        WorkspaceAppearance edited;
        Brightness brightness;
        // Without a value the option is expected to have no dot at all, as for corners and body
        // fonts.
        std::optional<QRgb> dot;
    } cases[] = {
        {AppearanceOption::chart, "Match accent", violet, Brightness::light, 0xFF7042AA},
        {AppearanceOption::chart, "Match accent", {}, Brightness::light, 0xFF171717},
        {AppearanceOption::chart, "Amber", violet, Brightness::dark, 0xFFF2C783},
        {AppearanceOption::accent, "Teal", {}, Brightness::dark, 0xFF83DCC9},
        {AppearanceOption::base, "Slate", violet, Brightness::light, 0xFFF8FAFC},
        {AppearanceOption::base, "Stone", {}, Brightness::dark, 0xFF1C1917},
        {AppearanceOption::corners, "Soft", {}, Brightness::light, std::nullopt},
        {AppearanceOption::body, "Geist", {}, Brightness::light, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QColor> dot =
            appearanceValueDot(c.option, QString::fromLatin1(c.value), c.edited, c.brightness);
        // Stops the test on a mismatch, because the comparison below reads *c.dot, which must hold
        // a value whenever dot does.
        ASSERT_EQ(dot.has_value(), c.dot.has_value()) << c.value;
        if (dot) {
            EXPECT_EQ(dot->rgba(), *c.dot) << c.value;
        }
    }
    // "High contrast" and "Neutral" both use the neutral ramp for the sidebar tone.
    EXPECT_EQ(appearanceValueDot(AppearanceOption::base, QStringLiteral("High contrast"), {}, Brightness::light),
              appearanceValueDot(AppearanceOption::base, QStringLiteral("Neutral"), {}, Brightness::light));
}

TEST_F(KitControlsTest, optionFieldOffersTheAllowedValuesAndReportsThePick)
{
    const WorkspaceAppearance edited =
        WorkspaceAppearance().withValue(AppearanceOption::spacing, QStringLiteral("Comfortable"));
    QString picked;
    AppearanceOptionField spacing(
        AppearanceOption::spacing, edited, [&picked](const QString& value) { picked = value; });
    EXPECT_EQ(spacing.objectName(), QStringLiteral("appearance-spacing"));
    EXPECT_EQ(spacing.toolTip(), QStringLiteral("Spacing: Comfortable"));
    QStringList values;
    QStringList checked;
    // The menu's actions can be read without opening it; their texts are the offered values, and
    // exactly one of them should be checked.
    for (QAction* action : spacing.menu()->actions()) {
        values.append(action->text());
        if (action->isChecked()) {
            checked.append(action->text());
        }
    }
    EXPECT_EQ(values, (QStringList{QStringLiteral("Standard"), QStringLiteral("Comfortable")}));
    EXPECT_EQ(checked, QStringList{QStringLiteral("Comfortable")});
    EXPECT_GE(spacing.sizeHint().height(), 48);

    // With an empty appearance the field shows the option's default, here "Soft".
    AppearanceOptionField corners(AppearanceOption::corners, {}, {});
    EXPECT_EQ(corners.objectName(), QStringLiteral("appearance-corners"));
    EXPECT_EQ(corners.toolTip(), QStringLiteral("Corners: Soft"));

    // Picking from the open menu closes it and hands over the value.
    spacing.resize(400, 48);
    show(spacing);
    QTest::mouseClick(&spacing, Qt::LeftButton);
    // The popup need not be visible as soon as the click returns, so the test polls for up to two
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&spacing] { return spacing.menu()->isVisible(); }, 2000));
    auto* standard = spacing.menu()->findChild<QWidget*>(QStringLiteral("appearance-spacing-Standard"));
    ASSERT_NE(standard, nullptr);
    QTest::mouseClick(standard, Qt::LeftButton);
    // The pick may be reported after the click has returned. Once it has arrived, the menu must
    // already be hidden.
    EXPECT_TRUE(QTest::qWaitFor([&picked] { return picked == QStringLiteral("Standard"); }, 2000));
    EXPECT_FALSE(spacing.menu()->isVisible());
}

TEST_F(KitControlsTest, profileHeaderStacksOnNarrowWidthsAndLargeText)
{
    // 519 and 520 pin the width limit at normal text size. At 520 a scale of 1.4 is enough to
    // stack the header, while 800 at 1.3 still keeps it in a row.
    const struct
    {
        int width;
        qreal scale;
        bool stacked;
    } cases[] = {{519, 1.0, true}, {520, 1.0, false}, {520, 1.4, true}, {800, 1.3, false}};
    for (const auto& c : cases) {
        // Set before the header is built, so its fonts and size hint are made at the scale of the
        // case.
        theme::DisplaySettings::instance().setOverrides(c.scale, true);
        AccountProfileHeader header(QStringLiteral("anna  cramling"), QStringLiteral("anna@example.org"));
        header.resize(c.width, header.sizeHint().height());
        show(header);
        EXPECT_EQ(header.isStacked(), c.stacked) << c.width << " " << c.scale;
        auto* email = header.findChild<QLabel*>(QStringLiteral("accountProfileEmail"));
        ASSERT_NE(email, nullptr);
        // Lets pending layout requests run, so the geometry read below is the final one.
        QApplication::processEvents();
        // Stacked: the note sits under the email; in a row, to the right of it.
        const QRect note = header.statusNote()->geometry();
        if (c.stacked) {
            EXPECT_GT(note.top(), email->geometry().bottom()) << c.width;
        } else {
            EXPECT_GT(note.left(), email->geometry().left()) << c.width;
            // Starting above the email's bottom edge means that the note shares its row rather
            // than standing below it.
            EXPECT_LT(note.top(), email->geometry().bottom()) << c.width;
        }
        EXPECT_EQ(header.statusNote()->text(), QStringLiteral("Signed in"));
        EXPECT_TRUE(header.statusNote()->isPositive());
    }
}

TEST_F(KitControlsTest, profileHeaderWithoutANameShowsYourAccount)
{
    // A name of blanks only counts as no name: the fallback is shown and no initials are made from
    // it. Blanks around a real name are trimmed, and the initial is upper case although the name
    // keeps its own case.
    AccountProfileHeader blank(QStringLiteral("   "), QStringLiteral("a@example.org"));
    EXPECT_EQ(blank.shownName(), QStringLiteral("Your account"));
    EXPECT_TRUE(blank.initials().isEmpty());
    AccountProfileHeader named(QStringLiteral(" magnus "), QStringLiteral("m@example.org"));
    EXPECT_EQ(named.shownName(), QStringLiteral("magnus"));
    EXPECT_EQ(named.initials(), QStringLiteral("M"));
}

TEST_F(KitControlsTest, statusNoteColours)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    AccountStatusNote positive(QStringLiteral("Signed in"), true);
    AccountStatusNote neutral(QStringLiteral("Unsaved changes"), false);
    EXPECT_EQ(positive.color(), t.scheme.primary);
    EXPECT_EQ(neutral.color(), t.scheme.onSurfaceVariant);
    // A new text has to reach the accessible name as well, or a screen reader would go on
    // announcing the old one.
    neutral.setText(QStringLiteral("Ready to issue invoices"));
    EXPECT_EQ(neutral.text(), QStringLiteral("Ready to issue invoices"));
    EXPECT_EQ(neutral.accessibleName(), QStringLiteral("Ready to issue invoices"));
}

// Cards whose padding follows the window's width: 599 px is narrow, 600 px wide.
TEST_F(KitControlsTest, cardPaddingsFollowTheWindowWidth)
{
    // Lets one loop drive three card classes that are handled here only as QWidget.
    const struct
    {
        const char* name;
        std::function<QWidget*()> make;
        // Casts the widget back to its class without a check, so it has to name the same class
        // that make creates in its row.
        std::function<int(QWidget*)> padding;
        int narrow;
        int wide;
    } cases[] = {
        {"account section",
         [] {
             return new AccountSectionCard(QStringLiteral("Personal details"),
                                           QStringLiteral("Both fields are optional."),
                                           QStringLiteral("person"),
                                           new QLabel(QStringLiteral("x")));
         },
         [](QWidget* w) { return static_cast<AccountSectionCard*>(w)->padding(); },
         18,
         24},
        {"icon titled",
         [] { return new IconTitledCard(QStringLiteral("Appearance"), QStringLiteral("palette"), new QLabel); },
         [](QWidget* w) { return static_cast<IconTitledCard*>(w)->padding(); },
         16,
         24},
        {"section",
         [] { return new SectionCard(new QLabel, true); },
         [](QWidget* w) { return static_cast<SectionCard*>(w)->padding(); },
         16,
         24},
    };
    for (const auto& c : cases) {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QWidget* card = c.make();
        // The window takes ownership of the card through its layout and deletes it at the end of
        // the round.
        column->addWidget(card);
        // The limit is tested on the window: the column's margins leave the card itself narrower
        // than 599 or 600 px.
        window.resize(599, 400);
        show(window);
        EXPECT_EQ(c.padding(card), c.narrow) << c.name;
        window.resize(600, 400);
        // Runs the layout work that the resize has queued before the padding is read again.
        QApplication::processEvents();
        EXPECT_EQ(c.padding(card), c.wide) << c.name;
    }
    const theme::WorkspaceColors& colors = theme::themeOf().colors;
    // The highlighted card is filled with the primary colour at 4.5 % over the background, the
    // other with the plain background. Both accept a card without content.
    EXPECT_EQ(SectionCard(nullptr, true).fillColor(), theme::over(colors.primary, 0.045, colors.background));
    EXPECT_EQ(SectionCard(nullptr, false).fillColor(), colors.background);
}

TEST_F(KitControlsTest, sortControlReadsTheSortAndReportsChoices)
{
    // Optional, so that "nothing reported" stays distinct from each real sort value.
    std::optional<core::PlayerLibrarySort> chosen;
    int toggles = 0;
    PlayerSortControl control(
        core::PlayerLibrarySort::standard,
        false,
        [&chosen](core::PlayerLibrarySort sort) { chosen = sort; },
        [&toggles] { ++toggles; });
    EXPECT_EQ(control.sortButton()->text(), QStringLiteral("Sort by: Standard rating"));
    EXPECT_EQ(control.sortButton()->toolTip(), QStringLiteral("Sort by"));
    EXPECT_EQ(control.directionButton()->text(), QStringLiteral("Ascending"));
    EXPECT_FALSE(control.directionButton()->icon().isNull());
    QStringList labels;
    QString checked;
    for (QAction* action : control.menu()->actions()) {
        labels.append(action->text());
        if (action->isChecked()) {
            checked = action->text();
        }
    }
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("Name"),
                           QStringLiteral("Standard rating"),
                           QStringLiteral("Rapid rating"),
                           QStringLiteral("Blitz rating"),
                           QStringLiteral("Federation")}));
    EXPECT_EQ(checked, QStringLiteral("Standard rating"));
    // Index 3 is "Blitz rating" in the list checked above. Triggering the action reports the
    // choice without the menu being open.
    control.menu()->actions().at(3)->trigger();
    EXPECT_EQ(chosen, core::PlayerLibrarySort::blitz);
    show(control);
    QTest::mouseClick(control.directionButton(), Qt::LeftButton);
    EXPECT_EQ(toggles, 1);
    // Built with empty callbacks, as only its label is read.
    PlayerSortControl descending(core::PlayerLibrarySort::name, true, {}, {});
    EXPECT_EQ(descending.directionButton()->text(), QStringLiteral("Descending"));
}

TEST_F(KitControlsTest, ratingColumnsHeaderNeedsRoomAndModerateText)
{
    // Both limits are tried on either side: 699 px is too narrow and 700 is enough, a scale of
    // 1.49 still passes and 1.5 does not, even at a width that is enough otherwise.
    const struct
    {
        int width;
        qreal scale;
        bool shown;
    } cases[] = {{699, 1.0, false}, {700, 1.0, true}, {700, 1.5, false}, {1200, 1.49, true}};
    for (const auto& c : cases) {
        theme::DisplaySettings::instance().setOverrides(c.scale, true);
        QWidget list;
        auto* column = new QVBoxLayout(&list);
        // Without margins the header is as wide as the list, so 699 and 700 are its own widths
        // too.
        column->setContentsMargins(0, 0, 0, 0);
        auto* header = new RatingColumnsHeader;
        column->addWidget(header);
        // The stretch takes the height that is left over, so the layout has no reason to spread
        // the header.
        column->addStretch(1);
        list.resize(c.width, 200);
        show(list);
        EXPECT_EQ(header->isShown(), c.shown) << c.width << " " << c.scale;
        // A header that is not shown has to give up its height as well, or it would leave an empty
        // band above the list.
        EXPECT_EQ(header->height() > 0, c.shown) << c.width << " " << c.scale;
    }
}

TEST_F(KitControlsTest, legalLinksOpenTheirPages)
{
    QStringList opened;
    LegalLinks links(false, [&opened](const QString& path) { opened.append(path); });
    QStringList labels;
    for (QAbstractButton* button : links.buttons()) {
        // In a button's text a single "&" marks a shortcut, so a visible one is written "&&"; this
        // turns it back for the comparison.
        labels.append(button->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
    }
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("Privacy Policy"),
                           QStringLiteral("Cookies & local storage"),
                           QStringLiteral("Terms of Use"),
                           QStringLiteral("Your data and rights")}));
    links.resize(800, 60);
    show(links);
    auto* rights = links.findChild<QAbstractButton*>(QStringLiteral("legal-rights"));
    ASSERT_NE(rights, nullptr);
    QTest::mouseClick(rights, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("privacy/#rights")});
    // The normal form starts at the leading edge, the compact one is centred.
    EXPECT_EQ(links.buttons().first()->x(), 0);
    LegalLinks compact(true, {});
    compact.resize(800, 60);
    show(compact);
    const int left = compact.buttons().first()->geometry().left();
    // right() names the last pixel inside, hence the extra 1: in 800 px a last button ending at
    // pixel 699 leaves 800 - 1 - 699 = 100 px free.
    const int right = compact.width() - 1 - compact.buttons().last()->geometry().right();
    EXPECT_GT(left, 0);
    // An odd number of free pixels cannot be split evenly, so the two sides may differ by one.
    EXPECT_LE(qAbs(left - right), 1);
}

TEST_F(KitControlsTest, themeModeTilesPreviewTheirBrightness)
{
    const WorkspaceAppearance blue = WorkspaceAppearance().withValue(AppearanceOption::accent, QStringLiteral("Blue"));
    ThemeModeTile system(store::ThemeMode::system, blue, true, {});
    system.resize(160, system.sizeHint().height());
    show(system);
    EXPECT_EQ(system.objectName(), QStringLiteral("themeMode-system"));
    EXPECT_TRUE(system.isChecked());
    const QImage image = system.grab().toImage();
    const QRect preview = system.previewRect();
    const ThemePreviewColors light = themePreviewColors(Brightness::light, blue);
    const ThemePreviewColors dark = themePreviewColors(Brightness::dark, blue);
    // The padding of each half's box, just inside its left edge and half way down.
    EXPECT_EQ(image.pixelColor(preview.left() + 2, preview.center().y()), light.box);
    // In the tile for the system mode the right half starts at the middle of the preview and shows
    // the dark colours.
    EXPECT_EQ(image.pixelColor(preview.left() + preview.width() / 2 + 2, preview.center().y()), dark.box);
    // The top bar of the light half: primary at 35 % over the box.
    const QPoint bar(preview.left() + 20, preview.top() + 7);
    // The bar's colour carries its own alpha, so the expected pixel is worked out by blending it
    // over the box. The comparison allows for rounding in the painting.
    EXPECT_TRUE(near(image.pixelColor(bar), theme::over(light.topBar, light.topBar.alphaF(), light.box)));

    // Another accent changes the bars.
    const WorkspaceAppearance teal = WorkspaceAppearance().withValue(AppearanceOption::accent, QStringLiteral("Teal"));
    ThemeModeTile tealTile(store::ThemeMode::light, teal, false, {});
    // Has the same width as the first tile, because the point in bar is used again here; in both
    // tiles it lies on a light top bar.
    tealTile.resize(160, tealTile.sizeHint().height());
    show(tealTile);
    const QColor tealBar = tealTile.grab().toImage().pixelColor(bar);
    const ThemePreviewColors tealLight = themePreviewColors(Brightness::light, teal);
    EXPECT_TRUE(near(tealBar, theme::over(tealLight.topBar, tealLight.topBar.alphaF(), tealLight.box)));
    EXPECT_FALSE(near(tealBar, image.pixelColor(bar)));
    EXPECT_FALSE(tealTile.isChecked());
}

TEST_F(KitControlsTest, settingsLinkRowRunsItsAction)
{
    int runs = 0;
    SettingsLinkRow withSubtitle(QStringLiteral("menu_book"),
                                 QStringLiteral("Help · User manual"),
                                 QStringLiteral("How to run a tournament"),
                                 [&runs] { ++runs; });
    // An empty subtitle must not reserve a line, which the comparison of the two heights shows.
    SettingsLinkRow plain(QStringLiteral("feedback"), QStringLiteral("Send feedback"), QString(), {});
    EXPECT_GT(withSubtitle.sizeHint().height(), plain.sizeHint().height());
    withSubtitle.resize(withSubtitle.sizeHint());
    show(withSubtitle);
    QTest::mouseClick(&withSubtitle, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

TEST_F(KitControlsTest, signInFramePadsItsCardByTheColumnWidthAndCloses)
{
    QStringList opened;
    SignInPageFrame frame(
        QStringLiteral("Sign in"), new QLineEdit, [&opened](const QString& path) { opened.append(path); });
    // The column is the body width less the 16 px padding on each side.
    frame.resize(431, 700);
    show(frame);
    // 431 - 32 = 399 px still gets the small padding; one pixel more makes the column 400 px and
    // switches the card to 32.
    EXPECT_EQ(frame.column()->width(), 399);
    EXPECT_EQ(frame.cardPadding(), 20);
    frame.resize(432, 700);
    QApplication::processEvents();
    EXPECT_EQ(frame.cardPadding(), 32);
    frame.resize(900, 700);
    QApplication::processEvents();
    // The column stops growing at 440 px, although 900 - 32 = 868 px would be free.
    EXPECT_EQ(frame.column()->width(), 440);
    auto* title = frame.findChild<QLabel*>(QStringLiteral("signInTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font().pixelSize(), 24);
    // Announced as a heading.
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(title);
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->role(), QAccessible::Heading);
    EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("Sign in"));

    // Has to be attached before the click, as a spy records only what is emitted after it was
    // made.
    QSignalSpy closes(&frame, &PageFrame::closeRequested);
    auto* back = frame.findChild<QPushButton*>(QStringLiteral("pageBackButton"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(closes.count(), 1);
    auto* privacy = frame.findChild<QAbstractButton*>(QStringLiteral("legal-privacy"));
    ASSERT_NE(privacy, nullptr);
    QTest::mouseClick(privacy, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("privacy/")});
}

// The style sheet polishes a widget anew when it moves to another parent, which resets the
// fonts set on its labels; the kit sets them again.
TEST_F(KitControlsTest, kitFontsSurviveAChangeOfParent)
{
    // Each row names a label, a way to build the widget that holds it, and the pixel size its font
    // must still have after the move.
    const struct
    {
        const char* label;
        std::function<QWidget*()> make;
        int pixelSize;
    } cases[] = {
        {"signInTitle", [] { return new SignInPageFrame(QStringLiteral("Sign in"), nullptr, {}); }, 24},
        {"fieldLabel", [] { return new LabeledField(QStringLiteral("Name"), new QLineEdit); }, 14},
        {"accountSectionTitle",
         [] {
             return new AccountSectionCard(
                 QStringLiteral("Billing details"), QString(), QStringLiteral("receipt"), nullptr);
         },
         18},
    };
    for (const auto& c : cases) {
        QWidget* widget = c.make();
        QWidget outer;
        auto* column = new QVBoxLayout(&outer);
        // The widget is made without a parent and gets a new one here, then another when the
        // section joins the column, which is the change under test.
        auto* section = new FormSection(QStringLiteral("Section"), widget);
        column->addWidget(section);
        auto* label = outer.findChild<QLabel*>(QString::fromLatin1(c.label));
        ASSERT_NE(label, nullptr) << c.label;
        EXPECT_EQ(label->font().pixelSize(), c.pixelSize) << c.label;
    }
}

TEST_F(KitControlsTest, compactControlsThemeShrinksTheButtonsBelowIt)
{
    auto* inside = new QPushButton(QStringLiteral("Pair"));
    theme::setButtonKind(inside, theme::ButtonKind::primary);
    // Takes the button in as its child, so the compact setting reaches it through its parent; the
    // second button stays outside.
    CompactControlsTheme compact(inside);
    QPushButton outside(QStringLiteral("Pair"));
    theme::setButtonKind(&outside, theme::ButtonKind::primary);
    EXPECT_TRUE(theme::usesCompactButtons(inside));
    // The hint includes the ring margin on both sides: the button's face is 32 px high in the
    // compact form and 36 px otherwise.
    EXPECT_EQ(inside->sizeHint().height(), 32 + 2 * theme::RingMargin);
    EXPECT_EQ(outside.sizeHint().height(), 36 + 2 * theme::RingMargin);
}

TEST_F(KitControlsTest, revealingAnErrorInAFoldedSectionOpensItFirst)
{
    // Run with and without motion, because the scroll has to wait for the opening animation in one
    // case and has next to nothing to wait for in the other.
    for (const bool reduce : {false, true}) {
        theme::DisplaySettings::instance().setOverrides(1.0, reduce);
        QScrollArea scroll;
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        // 900 px above and below the section put it outside the 300 px view at first and leave
        // enough room to scroll it to its target.
        column->addSpacing(900);
        auto* input = new QLineEdit;
        auto* field = new LabeledField(QStringLiteral("Password"), input);
        auto* section = new ExpandableSection(QStringLiteral("Use a password"), field);
        column->addWidget(section);
        column->addSpacing(900);
        scroll.setWidget(content);
        scroll.setWidgetResizable(true);
        scroll.resize(400, 300);
        show(scroll);
        QSignalSpy changes(section, &ExpandableSection::expandedChanged);
        FormValidator form;
        // The input stays empty, and the rule turns that down, so this field is the first error to
        // be revealed.
        form.addField(field, input, [](const QString& t) { return validateText(t, 80, true); });
        EXPECT_FALSE(form.validateFormAndRevealFirstError());
        // Opened at once, scrolled only once it has opened.
        EXPECT_TRUE(section->isExpanded());
        EXPECT_EQ(changes.count(), 1);
        EXPECT_EQ(scroll.verticalScrollBar()->value(), 0);
        // Works out the target anew at each poll, since the field may move while the section
        // opens. The field's top should end a fifth of the way down the view: in a view 300 px
        // high, a field at 950 needs a scroll value of 950 - 60 = 890.
        const auto revealed = [&] {
            const int top = field->mapTo(content, QPoint(0, 0)).y();
            return scroll.verticalScrollBar()->value() == top - qRound(scroll.viewport()->height() * 0.2);
        };
        if (reduce) {
            EXPECT_TRUE(QTest::qWaitFor(revealed, 150)) << "reduced motion";
        } else {
            // After 100 ms the section is still opening, so a scroll value other than 0 would mean
            // that the scrolling did not wait for it.
            QTest::qWait(100);
            EXPECT_EQ(scroll.verticalScrollBar()->value(), 0);
            EXPECT_TRUE(QTest::qWaitFor(revealed, 2000));
        }
        // Opening a section that is already open must not emit the signal again, so the count
        // stays at 1.
        section->setExpanded(true);
        EXPECT_EQ(changes.count(), 1);
    }
}

TEST_F(KitControlsTest, searchOverlayOpeningRunsOnce)
{
    // SetUp() has turned reduced motion on, so this opening is complete as soon as open() returns.
    OpeningMotion reduced;
    reduced.open();
    EXPECT_EQ(reduced.value(), 1);

    // Motion is allowed only from here on, before the second object is made, whose value then has
    // to rise over time.
    theme::DisplaySettings::instance().setOverrides(1.0, false);
    OpeningMotion opening;
    EXPECT_FALSE(opening.isRequested());
    opening.open();
    EXPECT_TRUE(opening.isRequested());
    EXPECT_LT(opening.value(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&opening] { return opening.value() == 1; }, 2000));
    // Attached after the first opening has ended, so it counts only what the second open() causes.
    QSignalSpy changes(&opening, &OpeningMotion::valueChanged);
    opening.open();
    // Gives the event loop time to deliver a late change; without the wait, an animation that had
    // started again could go unnoticed.
    QTest::qWait(20);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(KitControlsTest, flowLayoutWrapsRowsAndCentresThemOnRequest)
{
    QWidget host;
    // Gaps of 8 px between boxes and 4 px between rows, with the rows centred.
    auto* flow = new FlowLayout(&host, 8, 4, true);
    QList<QWidget*> boxes;
    for (int i = 0; i < 3; ++i) {
        auto* box = new QWidget;
        box->setFixedSize(100, 30);
        flow->addWidget(box);
        boxes.append(box);
    }
    // Three boxes need 3 × 100 + 2 × 8 = 316 px, which fits in 320 but not in 250, where the third
    // moves to a second row.
    EXPECT_EQ(flow->heightForWidth(320), 30);
    EXPECT_EQ(flow->heightForWidth(250), 30 + 4 + 30);
    host.resize(250, 64);
    show(host);
    // Two on the first row, centred in 250: (250 - 208) / 2 = 21; the third alone: 75.
    EXPECT_EQ(boxes[0]->geometry(), QRect(21, 0, 100, 30));
    // The second box follows the first after its width and the gap: 21 + 100 + 8 = 129. The second
    // row starts at 30 + 4 = 34.
    EXPECT_EQ(boxes[1]->geometry(), QRect(129, 0, 100, 30));
    EXPECT_EQ(boxes[2]->geometry(), QRect(75, 34, 100, 30));
}

} // namespace
} // namespace bv::kit
