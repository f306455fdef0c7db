/*
 * Checks the breakpoints as plain arithmetic first, then the real toolbar in a shown window, and
 * last the actions menu alone. The fixture fixes the text scale at 1.0 so that pixels equal units,
 * and builds toolbars whose callbacks only count calls. Its save action returns a future that
 * stays pending while the test holds the promise, which lets a test look at the busy state and
 * then choose success or failure. Theme and text scale are global to the application, so they are
 * put back after each fixture test.
 */
#include "screens/reports/report_toolbar.h"

#include "core/errors.h"
#include "screens/reports/report_toolbar_layout.h"
#include "shell/kit/icons.h"
#include "shell/kit/toolbar.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace bv::reports {
namespace {

TEST(ReportToolbarLayout, breakpointsInUnscaledTextUnits)
{
    const theme::testing::AppearanceRestorer appearance;
    struct Case
    {
        qreal width;
        qreal scale;
        bool narrowIos;
        bool extras;
        bool compact;
        bool dense;
        int spacing;
        bool inlineExtras;
    };
    // Values run in the order of the fields above: four inputs, then the four expected results.
    // Most rows sit on either side of a limit, such as 619 and 620 for dense. In {1640, 2} the
    // width counts as 820 units, just enough for inline extras. The narrow iOS row is compact
    // despite its 1200 units, which also keeps its extras off the header line, while dense stays
    // false because it follows the width alone.
    const Case cases[] = {
        {619, 1, false, false, false, true, 4, false},
        {620, 1, false, false, false, false, 8, false},
        {269, 1, false, false, true, true, 4, false},
        {270, 1, false, false, false, true, 4, false},
        {819, 1, false, true, false, false, 8, false},
        {820, 1, false, true, false, false, 8, true},
        {1000, 2, false, false, false, true, 4, false},
        {1640, 2, false, true, false, false, 8, true},
        {1200, 1, true, true, true, false, 8, false},
        // A smaller text moves the breakpoints the other way: half the text, twice the units.
        {500, 0.5, false, false, false, false, 8, false},
        {309, 0.5, false, false, false, true, 4, false},
        {134, 0.5, false, false, true, true, 4, false},
        {410, 0.5, false, true, false, false, 8, true},
    };
    for (const Case& c : cases) {
        const ReportToolbarLayout layout = reportToolbarLayout(c.width, c.scale, c.narrowIos, c.extras);
        // The streamed width and scale tell which row of the table failed.
        EXPECT_EQ(layout.compact, c.compact) << c.width << " " << c.scale;
        EXPECT_EQ(layout.dense, c.dense) << c.width << " " << c.scale;
        EXPECT_EQ(layout.spacing, c.spacing) << c.width << " " << c.scale;
        EXPECT_EQ(layout.extrasInline, c.inlineExtras) << c.width << " " << c.scale;
    }
    // The limit of 700 is checked in units as well: 1398 / 2 = 699 and 349 / 0.5 = 698 fall short,
    // 350 / 0.5 = 700 is enough.
    EXPECT_FALSE(teamReportHeaderIsFull(699, 1));
    EXPECT_TRUE(teamReportHeaderIsFull(700, 1));
    EXPECT_FALSE(teamReportHeaderIsFull(1398, 2));
    EXPECT_FALSE(teamReportHeaderIsFull(349, 0.5));
    EXPECT_TRUE(teamReportHeaderIsFull(350, 0.5));
}

class ReportToolbarTest : public ::testing::Test
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // Runs before a toolbar is made, so its icons, theme and text scale are settled by the time
    // the constructor first arranges it.
    void SetUp() override
    {
        kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
        theme::DisplaySettings::instance().setOverrides(1.0, true);
        theme::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                          theme::buildWorkspaceTheme(theme::Brightness::light));
    }
    // Both settings outlive the fixture, so they are cleared here to keep a test's scale or theme
    // from reaching the next one.
    void TearDown() override
    {
        theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
        theme::setCurrentTheme(std::nullopt);
    }

    // A toolbar whose save action hands out a pending promise per press.
    std::unique_ptr<ReportToolbar>
    toolbar(int width, bool enabled = true, QList<QWidget*> extras = {}, bool team = false)
    {
        ReportToolbar::Options options;
        options.teamTabs = team;
        options.title = QStringLiteral("Standings");
        options.subtitle = QStringLiteral("After round 5");
        options.enabled = enabled;
        options.extras = std::move(extras);
        // The future stays pending until the test finishes the promise. The fixture must keep the
        // promise alive meanwhile, because a QPromise destroyed unfinished cancels its future. A
        // further press replaces it, so a test controls only the latest save.
        options.save = [this] {
            ++saves;
            promise = std::make_shared<QPromise<void>>();
            promise->start();
            return promise->future();
        };
        // Already finished when returned, so the busy state ends without help from the test,
        // though tests still wait for it.
        options.print = [this] {
            ++prints;
            return QtFuture::makeReadyFuture();
        };
        // The team menu consists of "Save PDF" and "Print" alone, so the extra action is given to
        // the plain toolbar only.
        if (!team) {
            options.menuActions = {{QStringLiteral("edit_note"),
                                    QStringLiteral("Point assignments"),
                                    [this] { ++assignments; },
                                    QStringLiteral("standings-point-assignments")}};
        }
        options.showMessage = [this](const QString& text) {
            messages.append(text);
        };
        auto widget = std::make_unique<ReportToolbar>(std::move(options));
        widget->resize(width, 80);
        widget->show();
        // The window must really be on screen, since isVisible is false for a child of a hidden
        // window and the checks below rely on it. EXPECT is used because ASSERT cannot leave a
        // function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        return widget;
    }

    // Searches the whole tree below root and needs both the object name and the type to match;
    // otherwise the result is null.
    template <typename T>
    static T* find(QWidget& root, const char* name)
    {
        return root.findChild<T*>(QString::fromLatin1(name));
    }

    int saves = 0;
    int prints = 0;
    int assignments = 0;
    QStringList messages;
    std::shared_ptr<QPromise<void>> promise;
};

// Follows one save from press to failure, then a print that succeeds, at 900 units where the
// buttons are on show and the menu is hidden.
TEST_F(ReportToolbarTest, oneActionAtATimeAndAFailureShownOnce)
{
    auto bar = toolbar(900);
    auto* save = find<QPushButton>(*bar, "save-report-pdf");
    auto* print = find<QPushButton>(*bar, "print-report");
    ASSERT_TRUE(save && print);
    ASSERT_TRUE(save->isVisible());
    EXPECT_FALSE(find<ReportActionsMenu>(*bar, "report-actions-menu")->isVisible());
    QTest::mouseClick(save, Qt::LeftButton);
    // No waiting is needed here: runReportAction sets the flag and disables both buttons within
    // the click itself.
    EXPECT_TRUE(bar->isBusy());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(print->isEnabled());
    // A second press while busy is ignored.
    bar->runReportAction([this] {
        ++prints;
        return QtFuture::makeReadyFuture();
    });
    // The callback was never called; the busy check returned before reaching it.
    EXPECT_EQ(prints, 0);
    // Storing the exception is not enough: finish() is what ends the future and lets the toolbar's
    // continuation run.
    promise->setException(std::make_exception_ptr(core::StateError(QStringLiteral("The printer is offline."))));
    promise->finish();
    // Processes events until the continuation has cleared the flag, for at most 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isBusy(); }, 5000));
    EXPECT_EQ(messages, QStringList{QStringLiteral("The printer is offline.")});
    EXPECT_TRUE(save->isEnabled());
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isBusy(); }, 5000));
    EXPECT_EQ(prints, 1);
    // Still the one message from the failed save, so a successful action reports nothing.
    EXPECT_EQ(messages.size(), 1);
    QTest::mouseClick(find<QPushButton>(*bar, "standings-point-assignments"), Qt::LeftButton);
    EXPECT_EQ(assignments, 1);
}

// The continuation is bound to the toolbar, so deleting the toolbar must drop it. The promise
// belongs to the fixture and can still fail afterwards.
TEST_F(ReportToolbarTest, aToolbarGoneBeforeItsActionEndsShowsNothing)
{
    auto bar = toolbar(900);
    QTest::mouseClick(find<QPushButton>(*bar, "save-report-pdf"), Qt::LeftButton);
    ASSERT_TRUE(bar->isBusy());
    bar.reset();
    promise->setException(std::make_exception_ptr(core::StateError(QStringLiteral("Too late."))));
    promise->finish();
    // Gives a continuation that might have been queued its chance to run; without this the empty
    // list would prove little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty());
}

// Walks one toolbar from the menu form at 260 units to labelled buttons at 700, icon-only buttons
// at 500 and back to 700, so leftovers of an earlier form would show.
TEST_F(ReportToolbarTest, narrowToolbarOffersItsActionsInTheMenuDisabledWhenTheToolbarIs)
{
    auto bar = toolbar(260, false);
    auto* menu = find<ReportActionsMenu>(*bar, "report-actions-menu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(find<QPushButton>(*bar, "save-report-pdf")->isVisible());
    EXPECT_EQ(menu->toolTip(), QStringLiteral("Report actions"));
    const QList<QAction*> entries = menu->actionsMenu()->actions();
    // One extra action followed by "Save PDF" and "Print".
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Point assignments"));
    // The extra action does not depend on the toolbar being enabled, unlike the two after it.
    EXPECT_TRUE(entries[0]->isEnabled());
    EXPECT_EQ(entries[1]->text(), QStringLiteral("Save PDF"));
    EXPECT_FALSE(entries[1]->isEnabled());
    EXPECT_FALSE(entries[2]->isEnabled());

    bar->setActionsEnabled(true);
    // Looked up again by name, because the change of state handed the menu a new list of entries.
    QAction* saveEntry = menu->actionsMenu()->findChild<QAction*>(QStringLiteral("save-report-pdf-entry"));
    ASSERT_TRUE(saveEntry);
    EXPECT_TRUE(saveEntry->isEnabled());
    // In a plain toolbar the menu entry takes the same way as the button, through runReportAction,
    // so it makes the toolbar busy.
    saveEntry->trigger();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(bar->isBusy());
    EXPECT_FALSE(menu->actionsMenu()->findChild<QAction*>(QStringLiteral("print-report-entry"))->isEnabled());
    promise->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isBusy(); }, 5000));

    // Wide again: the buttons, regular and 8 apart.
    bar->resize(700, 80);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());
    // Measured again for the regular size: the whole label fits.
    auto* wideSave = find<QPushButton>(*bar, "save-report-pdf");
    EXPECT_GE(wideSave->width(), wideSave->fontMetrics().horizontalAdvance(wideSave->text()) + 24);
    EXPECT_TRUE(find<QPushButton>(*bar, "save-report-pdf")->isVisible());
    EXPECT_EQ(wideSave->text(), QStringLiteral("Save PDF"));
    // Dense: every action is its icon alone, named by its tooltip and for screen readers.
    bar->resize(500, 80);
    // 500 units lie between the limits 270 and 620: still buttons, but without labels. No event
    // processing is needed, as a shown widget gets its resizeEvent within resize().
    for (const char* key : {"standings-point-assignments", "save-report-pdf", "print-report"}) {
        auto* button = find<kit::KitToolbarButton>(*bar, key);
        ASSERT_TRUE(button) << key;
        EXPECT_TRUE(button->isIconOnly()) << key;
        EXPECT_TRUE(button->text().isEmpty()) << key;
        EXPECT_FALSE(button->toolTip().isEmpty()) << key;
        EXPECT_EQ(button->accessibleName(), button->toolTip()) << key;
    }
    EXPECT_EQ(find<QPushButton>(*bar, "print-report")->toolTip(), QStringLiteral("Print"));
    bar->resize(700, 80);
    EXPECT_EQ(find<QPushButton>(*bar, "print-report")->text(), QStringLiteral("Print"));
}

TEST_F(ReportToolbarTest, extrasStandBesideTheActionsFrom820AndOnARowBelowUnder)
{
    // Made without a parent; the toolbar adopts it when it is added to a layout.
    auto* extra = new QPushButton(QStringLiteral("Add point assignment"));
    extra->setObjectName(QStringLiteral("extra"));
    auto bar = toolbar(820, true, {extra});
    auto* actions = find<QWidget>(*bar, "report-toolbar-actions");
    auto* below = find<QWidget>(*bar, "report-toolbar-extras");
    EXPECT_TRUE(actions->isAncestorOf(extra));
    EXPECT_FALSE(below->isVisible());
    bar->resize(819, 80);
    EXPECT_TRUE(below->isAncestorOf(extra));
    EXPECT_TRUE(below->isVisible());
    // Qt hides a widget when its parent changes, so this checks that the extra came back into view
    // after the move.
    EXPECT_TRUE(extra->isVisible());
}

// The team tabs' header below 700 units: the title with "Save PDF" and "Print" in the menu and the
// extras on a row below. The menu calls the action itself, since the team workspace runs it and
// shows its failure, and offers nothing while the workspace is busy or the header disabled.
TEST_F(ReportToolbarTest, theTeamTabsHeaderFoldsItsActionsIntoTheMenuBelow700)
{
    auto* extra = new QPushButton(QStringLiteral("Add point assignment"));
    extra->setObjectName(QStringLiteral("extra"));
    // One unit below the limit of 700. A plain toolbar of this width would still show its buttons,
    // so the menu seen here comes from teamTabs alone.
    auto bar = toolbar(699, true, {extra}, true);
    auto* menu = find<ReportActionsMenu>(*bar, "report-actions-menu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(bar->showsTeamMenu());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(find<QPushButton>(*bar, "save-report-pdf")->isVisible());
    EXPECT_TRUE(find<QWidget>(*bar, "report-toolbar-extras")->isAncestorOf(extra));
    EXPECT_TRUE(extra->isVisible());
    QStringList labels;
    for (QAction* entry : menu->actionsMenu()->actions()) {
        labels.append(entry->text());
    }
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Save PDF"), QStringLiteral("Print")}));

    QAction* saveEntry = menu->actionsMenu()->findChild<QAction*>(QStringLiteral("save-report-pdf-entry"));
    ASSERT_TRUE(saveEntry && saveEntry->isEnabled());
    saveEntry->trigger();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(bar->isBusy()) << "the workspace, not the toolbar, runs the action";
    promise->setException(std::make_exception_ptr(core::StateError(QStringLiteral("The printer is offline."))));
    promise->finish();
    // Lets any pending continuation run before the check that the toolbar showed no message of its
    // own.
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << "the workspace shows the failure";

    // Reads the menu afresh on each call, since every change of state below replaces its entries.
    const auto enabledEntries = [&] {
        int enabled = 0;
        for (QAction* entry : menu->actionsMenu()->actions()) {
            enabled += entry->isEnabled() ? 1 : 0;
        }
        return enabled;
    };
    // Either condition alone must disable both entries. Each is lifted again before the next step,
    // so the resizing below starts from an enabled toolbar.
    bar->setWorkspaceBusy(true);
    EXPECT_EQ(enabledEntries(), 0);
    bar->setWorkspaceBusy(false);
    EXPECT_EQ(enabledEntries(), 2);
    bar->setActionsEnabled(false);
    EXPECT_EQ(enabledEntries(), 0);
    bar->setActionsEnabled(true);

    // From 700 the full toolbar, its extras beside the actions only from 820.
    bar->resize(700, 80);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->showsTeamMenu());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(find<QPushButton>(*bar, "save-report-pdf")->isVisible());
    EXPECT_TRUE(find<QWidget>(*bar, "report-toolbar-extras")->isAncestorOf(extra));
    bar->resize(820, 80);
    EXPECT_TRUE(find<QWidget>(*bar, "report-toolbar-actions")->isAncestorOf(extra));
    // A larger text narrows the header again: 1000 pixels at 150 % are 667 units.
    theme::DisplaySettings::instance().setOverrides(1.5, true);
    // At scale 1 this width would put the extras beside the actions, so the return of the menu
    // shows that the text scale counts and not the pixels.
    bar->resize(1000, 80);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->showsTeamMenu());
    EXPECT_TRUE(menu->isVisible());
}

// A switch of text size while the toolbar is shown moves it across its breakpoints as a fresh
// start at that size would, and a switch of theme redraws the menu's icons in the new colour.
TEST_F(ReportToolbarTest, breakpointsAndMenuIconsFollowASwitchOfThemeAndTextSizeWhileShown)
{
    auto bar = toolbar(700);
    auto* save = find<kit::KitToolbarButton>(*bar, "save-report-pdf");
    auto* menu = find<ReportActionsMenu>(*bar, "report-actions-menu");
    ASSERT_TRUE(save);
    ASSERT_TRUE(menu);
    // True if at least one clearly opaque pixel is close to the colour in lightness. Hue is
    // ignored, and the alpha limit leaves out the faint pixels at the edges of the icon.
    const auto inked = [](const QIcon& icon, const QColor& colour) {
        const QImage image = icon.pixmap(20, 20).toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 150 && std::abs(c.lightness() - colour.lightness()) < 24) {
                    return true;
                }
            }
        }
        return false;
    };
    auto& application = *qobject_cast<QApplication*>(QCoreApplication::instance());
    // Starts with the dark theme at 1.5 because the fixture begins light at 1.0; that way both
    // steps are real changes, and the second one checks the way back.
    for (const auto& [brightness, scale] :
         {std::pair{theme::Brightness::dark, 1.5}, std::pair{theme::Brightness::light, 1.0}}) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        const theme::WorkspaceTheme installed = theme::buildWorkspaceTheme(brightness);
        theme::applyTheme(application, installed);
        QCoreApplication::processEvents();
        SCOPED_TRACE(scale);
        // 700 px are dense at 150 % only.
        EXPECT_EQ(save->isIconOnly(), scale >= 1.5);
        // The menu is hidden at both scales, as 467 and 700 units are both over 270, yet its icons
        // must already have the new colour for when it appears.
        EXPECT_TRUE(inked(menu->icon(), installed.colors.foreground));
        for (QAction* entry : menu->actionsMenu()->actions()) {
            EXPECT_TRUE(inked(entry->icon(), installed.colors.foreground)) << entry->text().toStdString();
        }
    }
}

// Tests the menu without a toolbar, since menuEntries relies on an empty function being shown as a
// disabled entry.
TEST(ReportActionsMenu, anEntryWithoutActionIsDisabledTheOthersRun)
{
    int saved = 0;
    ReportActionsMenu menu({{QStringLiteral("download"), QStringLiteral("Save PDF"), [&] { ++saved; }, {}},
                            {QStringLiteral("print"), QStringLiteral("Print"), {}, {}}});
    const QList<QAction*> entries = menu.actionsMenu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_FALSE(entries[1]->isEnabled());
    // Triggering a disabled QAction does nothing, so the empty function is not called and only the
    // first entry counts.
    entries[1]->trigger();
    entries[0]->trigger();
    EXPECT_EQ(saved, 1);
}

} // namespace
} // namespace bv::reports
