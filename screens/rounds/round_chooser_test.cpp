/*
 * Drives the round chooser through shown widgets with synthetic clicks, key presses and resizes,
 * then reads back its form, its labels and the rounds it reports. The plain fixture makes a
 * chooser that has its rounds from the start; the keyboard fixture puts an empty one into a window
 * and fills it later, so that the focus order is checked for controls built late. Reports only
 * land in a list and are not handed back as new options. Tests that install a theme change the
 * whole application, and the fixture's restorer undoes that. Board cards are covered too, for
 * their sides and their width forms.
 */
#include "screens/rounds/round_chooser.h"

#include "core/tournament.h"
#include "screens/common/choice_chip.h"
#include "screens/rounds/board_card.h"
#include "shell/kit/choices.h"
#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

// Gives the numbers from 1 to last in order, so roundsTo(3) is {1, 2, 3}; a last below 1 gives an
// empty list.
QList<qint64> roundsTo(qint64 last)
{
    QList<qint64> rounds;
    for (qint64 r = 1; r <= last; ++r) {
        rounds.append(r);
    }
    return rounds;
}

class RoundChooserTest : public ::testing::Test
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // The text scale belongs to the whole process and moves the width the chips need, so each test
    // has to start at 1 for the pixel widths below to hold. The restorer is a member and is
    // therefore constructed before this body changes the setting.
    RoundChooserTest() { theme::DisplaySettings::instance().setTextScale(1); }

    // Shows a chooser without a parent, so that resize() alone sets the width from which it picks
    // its form. The caller owns it and must drop it before the fixture goes, because onChanged
    // captures the fixture.
    std::unique_ptr<RoundChooser>
    chooser(QList<qint64> rounds, std::optional<qint64> selected, bool cumulative, int width)
    {
        RoundChooser::Options options;
        options.rounds = std::move(rounds);
        options.selected = selected;
        options.cumulative = cumulative;
        options.onChanged = [this](std::optional<qint64> round) {
            reported.append(round);
        };
        auto widget = std::make_unique<RoundChooser>(options);
        widget->resize(width, 60);
        widget->show();
        // Lets the event loop deliver what showing and resizing have queued before a test looks at
        // the controls.
        QTest::qWait(5);
        return widget;
    }

    // Reports in the order they came; an empty optional is the wish to follow the newest round.
    // The choosers of one test share the list, so indexes count on from one chooser to the next
    // unless it is cleared.
    QList<std::optional<qint64>> reported;
};

TEST_F(RoundChooserTest, showsChipsWhileTheyFitAndTheCompactFormBelow)
{
    // 534 and 533 are the two sides of the limit: ten chips just fit at 534 px, and one pixel less
    // gives the compact form.
    auto wide = chooser(roundsTo(10), 4, false, 534);
    EXPECT_FALSE(wide->isCompact());
    auto* chip = wide->findChild<kit::KitChoiceTab*>(QStringLiteral("results-round-7"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->toolTip(), QStringLiteral("Round 7"));
    EXPECT_TRUE(wide->findChild<kit::KitChoiceTab*>(QStringLiteral("results-round-4"))->isChecked());
    EXPECT_EQ(wide->followLatestChip(), nullptr);
    QTest::mouseClick(chip, Qt::LeftButton);
    // The report of a chip may come after the click has returned, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !reported.isEmpty(); }, 1000));
    EXPECT_EQ(reported.first(), 7);

    auto narrow = chooser(roundsTo(10), 4, false, 533);
    EXPECT_TRUE(narrow->isCompact());
    EXPECT_EQ(narrow->menuButton()->text(), QStringLiteral("Round 4"));
    EXPECT_EQ(narrow->menuButton()->toolTip(), QStringLiteral("Choose round"));
    // The menu lists the rounds in order, so index 3 is round 4, the selected one, and it alone of
    // the two looked at carries the check mark.
    const QList<QAction*> items = narrow->menuButton()->menu()->actions();
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[3]->text(), QStringLiteral("Round 4"));
    EXPECT_TRUE(items[3]->isChecked());
    EXPECT_FALSE(items[2]->isChecked());

    // The same chooser turns compact when its room shrinks, and back.
    wide->resize(400, 60);
    // No event loop runs between the resize and this check, so the form has to change within the
    // resize itself.
    EXPECT_TRUE(wide->isCompact());
    wide->resize(700, 60);
    EXPECT_FALSE(wide->isCompact());
}

TEST_F(RoundChooserTest, theCompactFormStepsThroughTheRoundsAndStopsAtTheEnds)
{
    // At 100 px the five chips do not fit, so the step buttons are there to be tested.
    auto first = chooser(roundsTo(5), 1, false, 100);
    EXPECT_FALSE(first->previousButton()->isEnabled());
    EXPECT_TRUE(first->nextButton()->isEnabled());
    QTest::mouseClick(first->nextButton(), Qt::LeftButton);
    // value() gives an empty optional when nothing was reported, so a lost click fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(reported.value(0), 2);

    // Without a selection the last of the five rounds is shown: the label reads 5, there is no
    // next round, and stepping back reports 4. That is the second report of this test, hence index
    // 1 below.
    auto last = chooser(roundsTo(5), std::nullopt, false, 100);
    EXPECT_EQ(last->menuButton()->text(), QStringLiteral("Round 5"));
    EXPECT_TRUE(last->previousButton()->isEnabled());
    EXPECT_FALSE(last->nextButton()->isEnabled());
    QTest::mouseClick(last->previousButton(), Qt::LeftButton);
    EXPECT_EQ(reported.value(1), 4);

    // Round 3 is not in the list {1, 2, 4}. A selection without a place in the list has no
    // neighbours, so both buttons are off although 2 and 4 lie on either side of it.
    auto absent = chooser({1, 2, 4}, 3, false, 100);
    EXPECT_FALSE(absent->previousButton()->isEnabled());
    EXPECT_FALSE(absent->nextButton()->isEnabled());
}

TEST_F(RoundChooserTest, aCumulativeChooserFollowsTheLatestRoundUntilARoundIsPinned)
{
    auto following = chooser(roundsTo(5), std::nullopt, true, 100);
    EXPECT_EQ(following->menuButton()->text(), QStringLiteral("Through round 5"));
    // Only the button says "Through round"; the entries of its menu keep the plain wording.
    EXPECT_EQ(following->menuButton()->menu()->actions().first()->text(), QStringLiteral("Round 1"));
    ChoiceChip* follow = following->followLatestChip();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->objectName(), QStringLiteral("results-round-0"));
    EXPECT_EQ(follow->toolTip(), QStringLiteral("Automatically show the newest round"));
    EXPECT_TRUE(follow->isChecked());
    EXPECT_GE(follow->sizeHint().width(), 48);
    EXPECT_GE(follow->sizeHint().height(), 48);
    QTest::mouseClick(follow, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !reported.isEmpty(); }, 1000));
    EXPECT_EQ(reported.first(), 5) << "deselecting pins the round on show";

    // Drops the report of the first chooser, so that first() below reads the one from the pinned
    // chooser.
    reported.clear();
    auto pinned = chooser(roundsTo(5), 3, true, 600);
    EXPECT_FALSE(pinned->isCompact());
    EXPECT_FALSE(pinned->followLatestChip()->isChecked());
    // Round 3 is pinned, so this click turns following on, which is reported as an empty optional
    // and not as the number 5.
    QTest::mouseClick(pinned->followLatestChip(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !reported.isEmpty(); }, 1000));
    EXPECT_EQ(reported.first(), std::nullopt);

    // Without rounds there is nothing to follow, so even a cumulative chooser has no chip.
    auto none = chooser({}, std::nullopt, true, 600);
    EXPECT_EQ(none->followLatestChip(), nullptr);
}

// A chooser that stood hidden without rounds and is given its first ones builds one form for the
// width it gets when shown, whichever that is: the chips or the compact form, never both side by side.
TEST_F(RoundChooserTest, aChooserShownForItsFirstRoundsBuildsOneForm)
{
    // Two rounds fit as chips at 1000 px, while at 200 px the compact form is expected.
    for (const int width : {1000, 200}) {
        SCOPED_TRACE(width);
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        RoundChooser::Options empty;
        empty.followLatest = true;
        auto* chooser = new RoundChooser(empty, &page);
        column->addWidget(chooser);
        column->addStretch(1);
        page.resize(width, 300);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // The page is on show but the chooser, having neither rounds nor actions, is not; it gets
        // its real width from the layout only when the first rounds make it visible.
        EXPECT_FALSE(chooser->isVisible());

        RoundChooser::Options first;
        first.rounds = {1, 2};
        first.followLatest = true;
        chooser->setOptions(first);
        QTest::qWait(5);
        ASSERT_TRUE(chooser->isVisible());
        // Each form is counted by one part that only it has: the chip group or the menu button.
        // Both left side by side would give 2, and none built would give 0. Hidden parts are
        // passed over, as only what the user sees matters.
        int forms = 0;
        int follow = 0;
        for (QWidget* part : chooser->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (part->isVisible()) {
                forms += part->objectName() == u"roundChips" || part->objectName() == u"chooseRoundButton" ? 1 : 0;
                follow += part->objectName() == u"results-round-0" ? 1 : 0;
            }
        }
        EXPECT_EQ(forms, 1);
        EXPECT_EQ(follow, 1);
        EXPECT_EQ(chooser->isCompact(), width == 200);
    }
}

// The round menu shows its own drop-down arrow beside the label; the style's menu indicator would
// add a stray caret under it.
TEST_F(RoundChooserTest, theRoundMenuButtonPaintsNothingUnderItsLabel)
{
    // The menu indicator is a matter of the style, so the theme is installed before the buttons
    // are built and painted.
    theme::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                      theme::buildWorkspaceTheme(theme::Brightness::light));
    // Both wordings are painted, since the cumulative label is longer and lays out differently.
    for (const bool cumulative : {false, true}) {
        auto compact = chooser(roundsTo(9), 4, cumulative, 300);
        ASSERT_TRUE(compact->isCompact());
        QToolButton* menu = compact->menuButton();
        ASSERT_GE(menu->height(), 48);
        const QImage image = menu->grab().toImage();
        // A pixel just inside the corner, away from icon and label, serves as the background
        // colour.
        const QColor background = image.pixelColor(1, 1);
        const int content = std::max(menu->iconSize().height(), menu->fontMetrics().height());
        // The content is centred, so its lower edge lies at half the sum of both heights, and 2 px
        // more leave room for soft edges. With an image 48 px high and content 20 px high this is
        // 34 + 2 = 36, so the rows 36 to 47 are searched.
        const int below = (image.height() + content) / 2 + 2;
        int inked = 0;
        for (int y = below; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The sum of the three channel differences, from 0 to 765. A pixel that is 20 off
                // in each channel reaches 60 and still counts as background, so faint shading is
                // not taken for ink.
                const int distance = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                                     + std::abs(c.blue() - background.blue());
                inked += distance > 60 ? 1 : 0;
            }
        }
        EXPECT_EQ(inked, 0) << "cumulative " << cumulative;
    }
}

// A window with a button before the chooser, one action inside it and a button after it, made
// before the chooser gets its rounds, as a screen does that fills the chooser when its data comes.
class RoundChooserKeyboardTest : public RoundChooserTest
{
protected:
    // Shows the window with an empty chooser and only then sets the rounds. Qt puts a new widget
    // at the end of the focus chain, so controls built this late would come after the last button
    // unless the chooser moves them; the Tab tests rest on that. Call it within
    // ASSERT_NO_FATAL_FAILURE, because an ASSERT that fails in here leaves only this function.
    void open(QList<qint64> rounds, std::optional<qint64> selected, int width)
    {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        before = new QPushButton(QStringLiteral("Before"), window.get());
        before->setObjectName(QStringLiteral("before"));
        column->addWidget(before);
        // Made without a parent, since the chooser takes over the actions it is given.
        action = new QPushButton(QStringLiteral("Action"));
        action->setObjectName(QStringLiteral("action"));
        RoundChooser::Options empty;
        empty.actions = {action};
        widget = new RoundChooser(empty, window.get());
        column->addWidget(widget);
        after = new QPushButton(QStringLiteral("After"), window.get());
        after->setObjectName(QStringLiteral("after"));
        column->addWidget(after);
        window->resize(width, 300);
        window->show();
        window->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, and
        // the key helpers send their keys to that widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        RoundChooser::Options options;
        options.rounds = std::move(rounds);
        options.selected = selected;
        options.onChanged = [this](std::optional<qint64> round) {
            reported.append(round);
        };
        // The same action is named again, because setOptions deletes those left out and the
        // pointer kept here would dangle.
        options.actions = {action};
        widget->setOptions(options);
        QTest::qWait(5);
    }
    // Names the focused widget by its object name, so that a failed expectation says where the
    // focus went.
    QString focused() const
    {
        const QWidget* w = QApplication::focusWidget();
        return w != nullptr ? w->objectName() : QStringLiteral("<none>");
    }
    // Sends Tab to the focused widget, or Shift+Tab, which Qt takes as a step back, and gives the
    // name of the widget focused afterwards. Some widget must have the focus when this is called.
    QString tab(bool forward = true)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        return focused();
    }

    // Owns the widgets pointed to below once open() has placed them, so the pointers are valid
    // only as long as this window lives.
    std::unique_ptr<QWidget> window;
    QPushButton* before = nullptr;
    QPushButton* action = nullptr;
    QPushButton* after = nullptr;
    RoundChooser* widget = nullptr;
};

TEST_F(RoundChooserKeyboardTest, theChipsAreOneStopOnTheRoundShownAndTheArrowsChooseARound)
{
    ASSERT_NO_FATAL_FAILURE(open(roundsTo(5), 3, 600));
    ASSERT_FALSE(widget->isCompact());
    before->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tab(), QStringLiteral("results-round-3"));
    EXPECT_EQ(tab(), QStringLiteral("action"));
    EXPECT_EQ(tab(), QStringLiteral("after"));
    EXPECT_EQ(tab(false), QStringLiteral("action"));
    EXPECT_EQ(tab(false), QStringLiteral("results-round-3"));
    // One arrow key does two things: it moves the focus from round 3 to round 2 and it chooses
    // that round.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !reported.isEmpty(); }, 1000));
    EXPECT_EQ(reported.first(), 2);
    EXPECT_EQ(focused(), QStringLiteral("results-round-2"));
}

TEST_F(RoundChooserKeyboardTest, theCompactFormIsReachedInOrderAndItsMenuWorksByKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(open(roundsTo(9), 4, 300));
    ASSERT_TRUE(widget->isCompact());
    before->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tab(), QStringLiteral("previousRoundButton"));
    EXPECT_EQ(tab(), QStringLiteral("chooseRoundButton"));
    EXPECT_EQ(tab(), QStringLiteral("nextRoundButton"));
    EXPECT_EQ(tab(), QStringLiteral("action"));
    EXPECT_EQ(tab(), QStringLiteral("after"));

    // Return steps like a click.
    widget->nextButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget->nextButton(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !reported.isEmpty(); }, 1000));
    // Taking the report out leaves the list empty, so that the next wait ends on the report of the
    // menu. The chooser itself still shows round 4, as no new options were set.
    EXPECT_EQ(reported.takeFirst(), 5);

    // Return opens the menu at the round shown; Down and Return pick the next one.
    QMenu* menu = widget->menuButton()->menu();
    QString activeWhenOpened;
    // The timer is started before the menu opens, because a menu may run an event loop of its own
    // and keep the key press below from returning until it closes. The keys then come from inside
    // that loop.
    QTimer::singleShot(50, menu, [menu, &activeWhenOpened] {
        activeWhenOpened = menu->activeAction() ? menu->activeAction()->text() : QString();
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    widget->menuButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(widget->menuButton(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !reported.isEmpty(); }, 1000));
    EXPECT_EQ(activeWhenOpened, QStringLiteral("Round 4"));
    // Round 4 was still the selected one, so one step down gives 5 again.
    EXPECT_EQ(reported.first(), 5);
}

// Whether an icon is drawn in about that colour: its most opaque pixel is.
bool inkedIn(const QIcon& icon, int size, const QColor& colour)
{
    const QImage image = icon.pixmap(size, size).toImage();
    // Starts fully transparent, so the first pixel with any ink replaces it. The most opaque pixel
    // is taken because the edges of a stroke are blended and would blur the colour.
    QColor inked(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > inked.alpha()) {
                inked = c;
            }
        }
    }
    // Only the lightness is compared, not the hue: for a colour of lightness 250 an ink of 211
    // passes and 210 does not. An icon with nothing drawn keeps alpha 0 and fails at the first
    // condition.
    return inked.alpha() > 128 && std::abs(inked.lightness() - colour.lightness()) < 40;
}

// Switched while shown, the chooser and a board card are what they would be built in the new theme:
// a larger text size turns the chips compact and a board card to its narrower form, the caption
// takes the new size and the arrows the new colour; back at the standard size, chips again.
TEST_F(RoundChooserTest, theChooserAndABoardCardFollowASwitchOfThemeAndTextSizeWhileShown)
{
    // Comes before the choosers are built, since the colour checks below need icons that have
    // something drawn in them.
    kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Sets the scale before building the theme, which takes only the brightness as an argument and
    // so has to find the text size in the settings. The theme is returned so that the checks
    // compare with the values really installed.
    const auto install = [application](theme::Brightness brightness, qreal scale) {
        theme::DisplaySettings::instance().setTextScale(scale);
        const theme::WorkspaceTheme installed = theme::buildWorkspaceTheme(brightness);
        theme::applyTheme(*application, installed);
        QTest::qWait(5);
        return installed;
    };
    install(theme::Brightness::light, 1);
    // Whatever fails, the next test starts in the standard theme.
    const auto restore = qScopeGuard([&install] { install(theme::Brightness::light, 1); });
    // 10 chips take 534 px at the standard size, 801 px at 150 %.
    auto shown = chooser(roundsTo(10), 4, false, 700);
    ASSERT_FALSE(shown->isCompact());
    core::Tournament t(QStringLiteral("Team league"));
    t.players = {core::TournamentPlayer(QStringLiteral("Player 1"), 1), core::TournamentPlayer(QStringLiteral("Player 2"), 2)};
    BoardCard card(t, core::MatchBoard(1, 1, 2, core::GameResult::pending, true, true), new QToolButton);
    card.resize(700, 120);
    card.show();
    QTest::qWait(5);
    ASSERT_EQ(card.trailingContainer()->width(), 156) << "a row at the standard size";

    theme::WorkspaceTheme installed = install(theme::Brightness::dark, 1.5);
    EXPECT_TRUE(shown->isCompact());
    // The chooser stood as chips just before, so its arrows have to come out of the change of form
    // in the ink of the dark theme.
    ASSERT_NE(shown->nextButton(), nullptr);
    EXPECT_TRUE(inkedIn(shown->nextButton()->icon(), 20, installed.colors.foreground));
    EXPECT_TRUE(inkedIn(shown->menuButton()->icon(), 20, installed.colors.foreground));
    EXPECT_EQ(card.trailingContainer()->width(), 116) << "beside at 150 %";
    // An empty name matches any label, and the search stops at the card's own children, so this is
    // the first label directly in the card.
    auto* board = card.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->font().pixelSize(), installed.font(theme::TextRole::labelLarge).pixelSize());

    installed = install(theme::Brightness::light, 1);
    EXPECT_FALSE(shown->isCompact());
    auto* caption = shown->findChild<QLabel*>(QStringLiteral("roundChooserLabel"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->font().pixelSize(), installed.font(theme::TextRole::labelLarge).pixelSize());
    EXPECT_EQ(card.trailingContainer()->width(), 156);

    // A chooser compact at the standard size shows its arrows in the new colour after a switch.
    auto compact = chooser(roundsTo(10), 4, false, 400);
    ASSERT_TRUE(compact->isCompact());
    // The scale stays at 1 and so does the form, which means the new ink cannot come from a change
    // between chips and compact.
    installed = install(theme::Brightness::dark, 1);
    EXPECT_TRUE(inkedIn(compact->previousButton()->icon(), 20, installed.colors.foreground));
}

TEST(BoardCardTest, placesThePlayersByTheirColoursAndFollowsTheWidth)
{
    core::Tournament t(QStringLiteral("Team league"));
    for (int n = 1; n <= 3; ++n) {
        t.players.append(core::TournamentPlayer(QStringLiteral("Player %1").arg(n), n));
    }
    // The last argument gives the colours: false puts the second player named, number 2, on White,
    // while the true of the next card puts the first one there.
    BoardCard awayWhite(t, core::MatchBoard(2, 1, 2, core::GameResult::pending, true, false), new QToolButton);
    EXPECT_EQ(awayWhite.whiteName(), QStringLiteral("Player 2"));
    EXPECT_EQ(awayWhite.blackName(), QStringLiteral("Player 1"));
    EXPECT_EQ(awayWhite.trailingContainer()->accessibleName(), QStringLiteral("Board 2"));

    // Player number 0 stands for no opponent and is shown as an empty board; this card also does
    // without a control.
    BoardCard empty(t, core::MatchBoard(1, 3, 0, core::GameResult::pending, true, true), nullptr);
    EXPECT_EQ(empty.whiteName(), QStringLiteral("Player 3"));
    EXPECT_EQ(empty.blackName(), QStringLiteral("Empty board"));

    awayWhite.show();
    // The card has three forms by width: the control takes 156 px at 700, 116 px at 500, and
    // nearly the whole card at the 280 px tried last.
    for (const auto& [width, control] : {std::pair(700, 156), std::pair(500, 116)}) {
        awayWhite.resize(width, 120);
        QTest::qWait(1);
        EXPECT_EQ(awayWhite.trailingContainer()->width(), control) << width;
    }
    awayWhite.resize(280, 200);
    QTest::qWait(1);
    EXPECT_GT(awayWhite.trailingContainer()->width(), 200) << "the control spans the card";
}

} // namespace
} // namespace bv::screens
