/*
 * Drives the tournament wizard through its widgets, which are found by object name, and compares
 * the working copy, the messages under the fields and the tournaments the controller holds
 * afterwards. The fixture tests start a workspace with given tournaments, open the page, type and
 * click, and after a save wait until the page is gone before they read the store. The save in
 * flight is tested on a page of its own, with a promise the test finishes by hand. One test goes
 * on from the wizard to a paired and published round, and the last one handles the group field
 * without a page.
 */
#include "screens/tournaments/tournament_wizard.h"

#include "core/entrant_registration.h"
#include "core/errors.h"
#include "pairing/pair_and_store.h"
#include "pairing/pairing_engines.h"
#include "rounds/round_lifecycle.h"
#include "screens/testing/setup_fixture.h"
#include "screens/testing/setup_theme_switch.h"
#include "screens/tournaments/wizard_group_setup.h"
#include "screens/tournaments/wizard_steps.h"
#include "shell/kit/choices.h"
#include "shell/kit/date_field.h"
#include "shell/kit/fields.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/workspace_layout.h"
#include "shell/workspace_routes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QToolButton>

namespace bv::screens {
namespace {

using testing::SetupFixture;

// The sentence under the field whose input has that name ("" when none).
QString errorOf(const QWidget* root, const QString& name)
{
    // Climbs from each widget of that name to its nearest enclosing LabeledField; the first one
    // found decides. The fallback text differs from an empty error, so an input that is missing or
    // stands outside a field cannot pass for a valid one.
    for (QWidget* input : root->findChildren<QWidget*>(name)) {
        for (QWidget* w = input->parentWidget(); w != nullptr; w = w->parentWidget()) {
            if (auto* field = qobject_cast<kit::LabeledField*>(w)) {
                return field->error();
            }
        }
    }
    return QStringLiteral("<no field>");
}

// Builds a tournament whose dates are in order, so that Basics has nothing to object to. The
// ratings fall with the number: four players get 2390, 2380, 2370 and 2360.
core::Tournament storedTournament(const QString& name, int players = 0)
{
    core::Tournament t{name};
    t.startDate = QStringLiteral("2025-05-01");
    t.endDate = QStringLiteral("2025-05-04");
    for (int n = 1; n <= players; ++n) {
        core::TournamentPlayer player(QStringLiteral("Player %1").arg(n), n);
        player.rating = 2400 - 10 * n;
        t.players.append(player);
    }
    return t;
}

// Opens the wizard in the fixture's workspace and reaches into its state. step(), copy() and
// chooseMenuStep() dereference the open page, so they may be called only between opening and
// closing it; the openers assert that it is there. An ASSERT inside a helper leaves that helper
// and not the test that called it.
class WizardTest : public SetupFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    void openNewWizard()
    {
        click(QStringLiteral("tournaments-new"));
        ASSERT_NE(wizard(), nullptr);
    }
    void openSettings()
    {
        shell->openTournamentSettingsPage();
        // Lets the event loop run for a moment, so that work posted while the page was opened is
        // done before the test looks for it.
        QTest::qWait(5);
        ASSERT_NE(wizard(), nullptr);
    }
    int step() const { return wizard()->state().step(); }
    // A reference into the live state and no snapshot: it shows each edit at once and must not be
    // kept beyond the closing of the page.
    core::Tournament& copy() const { return wizard()->state().workingCopy(); }
    void chooseMenuStep(int index)
    {
        // The action is triggered directly, so the menu need not be open, and the same call serves
        // a wide page with its step list and a narrow one.
        auto* action = wizard()->stepMenu()->findChild<QAction*>(QStringLiteral("wizard-menu-step-%1").arg(index));
        ASSERT_NE(action, nullptr);
        action->trigger();
        QTest::qWait(5);
    }
    // Picks the segment or menu entry of a choice field.
    void choose(const QString& field, const QString& value)
    {
        auto* choice = find<kit::KitChoiceField>(field);
        ASSERT_NE(choice, nullptr) << field.toStdString();
        // A choice field shows its options either as a menu or as a row of segments. The tests
        // name the value and leave the form to the field, so they hold when an option list changes
        // from one form to the other.
        if (choice->showsMenu()) {
            QComboBox* menu = choice->menu();
            const int index = menu->findData(value);
            ASSERT_GE(index, 0) << value.toStdString();
            menu->setCurrentIndex(index);
            // Setting the index from code does not emit activated, which Qt keeps for a choice
            // made by the user. It is emitted here by hand, so that a field listening to that
            // signal takes the value.
            emit menu->activated(index);
        } else {
            for (kit::ChoiceSegment* segment : choice->segmentList()->segments()) {
                // The value is compared and not the label, so a reworded label does not disturb
                // the tests. A value that no segment carries clicks nothing.
                if (segment->value() == value) {
                    QTest::mouseClick(segment, Qt::LeftButton);
                }
            }
        }
        QTest::qWait(5);
    }
};

TEST_F(WizardTest, nextOnBasicsOfANewTournamentNeedsItsName)
{
    start();
    openNewWizard();
    EXPECT_EQ(find<QLabel>(QStringLiteral("pageTitle"))->text(), QStringLiteral("New tournament"));
    // A new tournament offers no save before the Review and no deletion at all.
    EXPECT_EQ(find(QStringLiteral("wizard-save")), nullptr);
    // The name is still empty, so validateSteps({0}) fails: the wizard stays on step 0, the
    // message appears and the first invalid field is revealed.
    click(QStringLiteral("wizard-next"));
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(errorOf(wizard(), QStringLiteral("Tournament name")), QStringLiteral("Required"));
    // The first failing field is revealed and takes the focus.
    EXPECT_TRUE(settle([&] { return QApplication::focusWidget() == find(QStringLiteral("Tournament name")); }));

    // One character over the limit: 161 against 160. The text is not empty, so the length message
    // has to replace "Required".
    type(QStringLiteral("Tournament name"), QString(161, u'x'));
    click(QStringLiteral("wizard-next"));
    EXPECT_EQ(errorOf(wizard(), QStringLiteral("Tournament name")), QStringLiteral("Use at most 160 characters."));
    type(QStringLiteral("Tournament name"), QStringLiteral("  Spring Open  "));
    click(QStringLiteral("wizard-next"));
    EXPECT_EQ(step(), 1);
    // The step's form was saved on the way: the name arrives trimmed.
    EXPECT_EQ(copy().name, QStringLiteral("Spring Open"));
    // The counter counts from one while step() counts from zero, so step 1 reads "Step 2 of 5".
    EXPECT_EQ(find<QLabel>(QStringLiteral("wizard-step-counter"))->text(), QStringLiteral("Step 2 of 5"));
}

// A new arbiter types the name at once: the wizard opens with the focus in it.
TEST_F(WizardTest, theWizardOpensWithTheFocusInTheTournamentName)
{
    start();
    openNewWizard();
    // The focus has to arrive before the keys are sent, because they go to whatever widget holds
    // it. The field is not clicked first, so a wizard that opened with the focus elsewhere would
    // fail here.
    ASSERT_TRUE(settle([&] { return QApplication::focusWidget() == find(QStringLiteral("Tournament name")); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Spring Open"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("Tournament name"))->text(), QStringLiteral("Spring Open"));
}

// Ctrl+S is the shown save: nothing on the first steps of a new tournament, "Save changes" on any
// step of an existing one.
TEST_F(WizardTest, ctrlSSavesWhereTheWizardOffersASave)
{
    start({storedTournament(QStringLiteral("Autumn Open"), 4)});
    // The id is taken before the edit, since the name, the other handle on this tournament, is
    // about to change.
    const QString id = controller->tournaments().first().id;
    click(QStringLiteral("tournaments-new"));
    ASSERT_NE(wizard(), nullptr);
    // The name is filled in so that an empty field cannot be the reason why nothing is stored:
    // what holds the save back is that step 0 of a new tournament offers none.
    type(QStringLiteral("Tournament name"), QStringLiteral("Winter Open"));
    QTest::keyClick(find(QStringLiteral("Tournament name")), Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(5);
    ASSERT_NE(wizard(), nullptr);
    // Still the one tournament the test started with, and the page is still open.
    EXPECT_EQ(controller->tournaments().size(), 1);
    click(QStringLiteral("wizard-close"));
    ASSERT_TRUE(settle([&] { return wizard() == nullptr; }));

    openSettings();
    type(QStringLiteral("Tournament name"), QStringLiteral("Autumn Open 2025"));
    // An existing tournament leaves step 0 without validation, and so without saving its form. The
    // new name reaches the store because the save itself validates and saves the four editing
    // steps, whichever one is shown.
    click(QStringLiteral("wizard-step-2"));
    // The key goes to the page and not to an input, so the shortcut has to work without a focused
    // field.
    QTest::keyClick(wizard(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settle([&] { return wizard() == nullptr; }));
    EXPECT_EQ(listed(id)->name, QStringLiteral("Autumn Open 2025"));
}

TEST_F(WizardTest, theReviewFromTheMenuValidatesEveryEditingStepFirst)
{
    start();
    openNewWizard();
    type(QStringLiteral("Tournament name"), QStringLiteral("Spring Open"));
    // The end date before the start date fails Basics; the round count fails Format.
    type(QStringLiteral("Start date"), QStringLiteral("2025-05-04"));
    type(QStringLiteral("End date"), QStringLiteral("2025-05-01"));
    // The jump from step 0 to Review checks the editing steps in order. Basics fails first,
    // because May 1 lies before May 4, so the wizard stays there and the later steps are not
    // reached.
    chooseMenuStep(4);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(errorOf(wizard(), QStringLiteral("End date")),
              QStringLiteral("End date must be on or after start date."));
    type(QStringLiteral("End date"), QStringLiteral("2025-05-06"));
    // Moving forward on a new tournament validates Basics again; moving back needs nothing.
    click(QStringLiteral("wizard-step-1"));
    EXPECT_EQ(step(), 1);
    type(QStringLiteral("Rounds"), QStringLiteral("0"));
    // Basics now passes and Format fails on 0 rounds, so the wizard shows step 1 and not the
    // Review that was asked for.
    chooseMenuStep(4);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(errorOf(wizard(), QStringLiteral("Rounds")), QStringLiteral("Enter a whole number from 1 to 50."));
    type(QStringLiteral("Rounds"), QStringLiteral("5"));
    // With 5 rounds the four editing steps pass, the two after Format with their defaults, and
    // Review is shown.
    chooseMenuStep(4);
    EXPECT_EQ(step(), 4);
    EXPECT_NE(find(QStringLiteral("wizard-save")), nullptr);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("wizard-save"))->text(), QStringLiteral("Create tournament"));
    // Even on Review, where an existing tournament offers its deletion, a new one has nothing to
    // delete.
    EXPECT_EQ(find(QStringLiteral("wizard-delete-tournament")), nullptr);
    click(QStringLiteral("wizard-step-0"));
    EXPECT_EQ(step(), 0);
}

TEST_F(WizardTest, typedRoundCountsOutsideTheRangeNeverReachTheWorkingCopy)
{
    start();
    openNewWizard();
    type(QStringLiteral("Tournament name"), QStringLiteral("Spring Open"));
    click(QStringLiteral("wizard-next"));
    // Each text fails in its own way: below the range, above it, with a letter behind the digits,
    // and with a sign. The working copy keeps the 7 rounds it began with, because a refused text
    // is not written.
    for (const QString& text :
         {QStringLiteral("0"), QStringLiteral("51"), QStringLiteral("5x"), QStringLiteral("+5")}) {
        enter(QStringLiteral("Rounds"), text);
        EXPECT_EQ(copy().plannedRounds, 7) << text.toStdString();
    }
    // A leading zero is accepted and read as decimal. The 9 is in the working copy before "Next"
    // is pressed, so this field writes while it is edited.
    enter(QStringLiteral("Rounds"), QStringLiteral("09"));
    EXPECT_EQ(copy().plannedRounds, 9);

    // The scoring fields read their numbers with one decimal in 0 to 99.9.
    click(QStringLiteral("wizard-next"));
    ASSERT_EQ(step(), 2);
    // 1.25 lies in the range but has two decimals, so it gets a message of its own. 100 lies above
    // 99.9, -1 lies below 0 and abc is no number; these three share the range message.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("1.25"), QStringLiteral("Use at most 1 decimal places.")},
        {QStringLiteral("100"), QStringLiteral("Enter a number from 0 to 99.9.")},
        {QStringLiteral("-1"), QStringLiteral("Enter a number from 0 to 99.9.")},
        {QStringLiteral("abc"), QStringLiteral("Enter a number from 0 to 99.9.")},
    };
    for (const auto& [text, message] : cases) {
        type(QStringLiteral("Win"), text);
        // "Next" validates the step shown, so a refused text must leave the wizard on step 2 each
        // time round the loop.
        click(QStringLiteral("wizard-next"));
        EXPECT_EQ(step(), 2);
        EXPECT_EQ(errorOf(wizard(), QStringLiteral("Win")), message) << text.toStdString();
    }
    // Three points for a win and one for a draw are valid values, and they are in the working copy
    // once the step has been left.
    type(QStringLiteral("Win"), QStringLiteral("3"));
    type(QStringLiteral("Draw"), QStringLiteral("1"));
    click(QStringLiteral("wizard-next"));
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(copy().scoring.win, 3);
    EXPECT_EQ(copy().scoring.draw, 1);
}

TEST_F(WizardTest, aNewSystemBringsItsTieBreaksAndItsCatalogue)
{
    start();
    openNewWizard();
    type(QStringLiteral("Tournament name"), QStringLiteral("Closed"));
    // Jumping from step 0 to 2 on a new tournament validates steps 0 and 1, which is why the name
    // was typed first.
    click(QStringLiteral("wizard-step-2"));
    ASSERT_EQ(step(), 2);
    // A choice of the organizer's own, made to show that the change of system below replaces the
    // whole list and does not keep a changed first entry.
    choose(QStringLiteral("Tie-break 1"), QStringLiteral("ARO"));
    EXPECT_EQ(copy().tieBreaks.first(), QStringLiteral("ARO"));
    click(QStringLiteral("wizard-step-1"));
    // Both controls are present under the opening system; without this check their absence after
    // the switch would prove nothing.
    ASSERT_NE(find(QStringLiteral("Acceleration")), nullptr);
    ASSERT_NE(find(QStringLiteral("registration-closed")), nullptr);
    choose(QStringLiteral("System"), QStringLiteral("roundRobin"));
    // Round robin brings three tie-breaks of its own, and ARO is gone. The acceleration goes to
    // "none" with them, since its control disappears and could not be used to reset it.
    EXPECT_EQ(copy().tieBreaks, (QStringList{QStringLiteral("SB"), QStringLiteral("WON"), QStringLiteral("KS")}));
    EXPECT_EQ(copy().acceleration, QStringLiteral("none"));
    // Round robin has no acceleration, top seed colour or registration block.
    EXPECT_EQ(find(QStringLiteral("Acceleration")), nullptr);
    EXPECT_EQ(find(QStringLiteral("top-seed-white")), nullptr);
    EXPECT_EQ(find(QStringLiteral("registration-closed")), nullptr);

    click(QStringLiteral("wizard-step-2"));
    // The three tie-breaks of round robin fill slots 1 to 3, and no fourth slot is shown.
    EXPECT_EQ(find(QStringLiteral("Tie-break 4")), nullptr);
    auto* slot = find<kit::KitChoiceField>(QStringLiteral("Tie-break 3"));
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(slot->showsMenu());
    QStringList offered;
    for (int i = 0; i < slot->menu()->count(); ++i) {
        offered.append(slot->menu()->itemData(i).toString());
    }
    // The count pins the size of the catalogue for round robin: a code added to it or taken from
    // it has to be followed here.
    EXPECT_EQ(offered.size(), 35);
    EXPECT_TRUE(offered.contains(QStringLiteral("KS/L-1")));
    for (const QString& code : offered) {
        // Compared by prefix, so that variants with a suffix are caught as well, as KS/L-1 is a
        // variant of KS.
        EXPECT_FALSE(code.startsWith(QStringLiteral("BH")) || code.startsWith(QStringLiteral("FB"))
                     || code.startsWith(QStringLiteral("AOB")));
    }
    // The third slot shows the third entry of the new list, so the slots follow the working copy
    // and not the earlier choices.
    EXPECT_EQ(slot->menu()->currentData().toString(), QStringLiteral("KS"));

    // The team switch offers only team Swiss and keeps the tie-break order.
    click(QStringLiteral("wizard-step-1"));
    click(QStringLiteral("team-tournament"));
    EXPECT_EQ(copy().system, QStringLiteral("teamSwiss"));
    auto* system = find<kit::KitChoiceField>(QStringLiteral("System"));
    ASSERT_NE(system, nullptr);
    // The single offer is shown as one segment and not as a menu, and it already holds the value
    // the switch wrote into the working copy.
    ASSERT_EQ(system->segmentList()->segments().size(), 1);
    EXPECT_EQ(system->segmentList()->segments().first()->value(), QStringLiteral("teamSwiss"));
    EXPECT_EQ(copy().tieBreaks, (QStringList{QStringLiteral("SB"), QStringLiteral("WON"), QStringLiteral("KS")}));
}

TEST_F(WizardTest, aTeamTournamentSetsItsRulesInTheScoringStep)
{
    start();
    openNewWizard();
    type(QStringLiteral("Tournament name"), QStringLiteral("Club league"));
    click(QStringLiteral("wizard-next"));
    // Switching to a team tournament creates the team rules; without them the optional read below
    // would be empty and the scoring step would have nothing to edit.
    click(QStringLiteral("team-tournament"));
    ASSERT_TRUE(copy().teamEvent.has_value());
    click(QStringLiteral("wizard-next"));
    ASSERT_EQ(step(), 2);
    // The team form takes the place of the individual fields: neither the points for a win nor the
    // first tie-break slot is shown beside it.
    EXPECT_NE(find(QStringLiteral("team-rules-form")), nullptr);
    EXPECT_EQ(find(QStringLiteral("Win")), nullptr);
    EXPECT_EQ(find(QStringLiteral("Tie-break 1")), nullptr);
    // Six boards bring six alternating letters, WBWBWB, and 3 bye game points. Both are written
    // into the working copy and shown in their fields, so the form cannot go on showing values
    // made for another number of boards.
    type(QStringLiteral("Boards per match"), QStringLiteral("6"));
    EXPECT_EQ(copy().teamEvent->colorSequence, QStringLiteral("WBWBWB"));
    EXPECT_EQ(copy().teamEvent->byeGamePoints, 3);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("Board color sequence"))->text(), QStringLiteral("WBWBWB"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("Bye game points"))->text(), QStringLiteral("3.0"));
    // 2.5 boards is no whole number; other numbers are left to the validator.
    enter(QStringLiteral("Boards per match"), QStringLiteral("2.5"));
    click(QStringLiteral("wizard-next"));
    EXPECT_EQ(errorOf(wizard(), QStringLiteral("Boards per match")), QStringLiteral("Enter a number"));
    // The refused 2.5 is not written: the last valid count, 6, stays in the working copy while the
    // field shows its message.
    EXPECT_EQ(copy().teamEvent->boardCount, 6);
    // Makes the step valid again, since the moves further down have to leave it.
    type(QStringLiteral("Boards per match"), QStringLiteral("6"));
    // The team tie-breaks are typed, shown joined by ", " and committed with the step: any descriptor
    // (PS:MP/C2 is none of the catalogue's), the pieces trimmed and the empty ones dropped.
    auto* order = find<QLineEdit>(QStringLiteral("Team tie-break order"));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->text(), QStringLiteral("EMGSB, BH:MP, MPvGP"));
    // Split at the commas, the text gives EMGSB, an empty piece, PS:MP/C2 and another empty piece,
    // so two descriptors are left after trimming.
    type(QStringLiteral("Team tie-break order"), QStringLiteral("EMGSB,, PS:MP/C2 ,"));
    // The working copy still holds the three defaults: this field writes on saveStep, unlike the
    // board count above, which writes while it is typed.
    EXPECT_EQ(copy().teamEvent->tieBreaks,
              (QList<QString>{QStringLiteral("EMGSB"), QStringLiteral("BH:MP"), QStringLiteral("MPvGP")}))
        << "written when the step is saved";
    choose(QStringLiteral("Primary score"), QStringLiteral("GP"));
    click(QStringLiteral("wizard-next"));
    ASSERT_EQ(step(), 3);
    // "Next" saved the form on its way to step 3, and the list now has the two typed descriptors
    // in their order.
    EXPECT_EQ(copy().teamEvent->tieBreaks, (QList<QString>{QStringLiteral("EMGSB"), QStringLiteral("PS:MP/C2")}));
    // Game points as primary score: no acceleration to choose.
    click(QStringLiteral("wizard-step-1"));
    EXPECT_EQ(find(QStringLiteral("Acceleration")), nullptr);
}

TEST_F(WizardTest, roundDatesAreKeptUpToThePlannedRoundsWithoutTrailingBlanks)
{
    start();
    openNewWizard();
    type(QStringLiteral("Tournament name"), QStringLiteral("Spring Open"));
    type(QStringLiteral("Start date"), QStringLiteral("2025-05-01"));
    type(QStringLiteral("End date"), QStringLiteral("2025-05-05"));
    click(QStringLiteral("wizard-next"));
    type(QStringLiteral("Rounds"), QStringLiteral("5"));
    // From step 1 to 3 the wizard validates and saves steps 0, 1 and 2, so the five rounds are in
    // the working copy when the date fields are counted.
    click(QStringLiteral("wizard-step-3"));
    ASSERT_EQ(step(), 3);
    auto* details = static_cast<WizardDetailsStep*>(wizard()->stepPage(3));
    EXPECT_EQ(details->roundDateFieldCount(), 5);
    // Rounds 2 and 4 are left empty on purpose: one blank will lie between two dates, and the
    // other will be the last entry once the fifth round is gone.
    type(QStringLiteral("Round 1 date"), QStringLiteral("2025-05-01"));
    type(QStringLiteral("Round 3 date"), QStringLiteral("2025-05-03"));
    type(QStringLiteral("Round 5 date"), QStringLiteral("2025-05-05"));
    auto* deputies = find<QPlainTextEdit>(QString::fromUtf16(u"Deputy arbiters · one per line"));
    ASSERT_NE(deputies, nullptr);
    // Four lines, of which two hold a name. The others are empty or blank and must not become
    // arbiters, and the spaces around the names have to go.
    deputies->setPlainText(QString::fromUtf16(u"  Nagy Péter \n\n   \nSmith, Anna  \n"));

    // Fewer planned rounds: fewer date fields, and the Review lists no date beyond them.
    click(QStringLiteral("wizard-step-1"));
    type(QStringLiteral("Rounds"), QStringLiteral("4"));
    click(QStringLiteral("wizard-step-3"));
    // The page object is the one fetched before the change; it shows one date field fewer when it
    // is shown again.
    EXPECT_EQ(details->roundDateFieldCount(), 4);
    EXPECT_EQ(find(QStringLiteral("Round 5 date")), nullptr);
    // "Next" on step 3 leads to Review, which validates the four editing steps once more and so
    // saves the dates and the arbiters.
    click(QStringLiteral("wizard-next"));
    ASSERT_EQ(step(), 4);
    QStringList reviewed;
    for (QLabel* value : wizard()->findChildren<QLabel*>(QStringLiteral("review-value"))) {
        // The accessible name of a value holds the label of its row, so the rows can be told apart
        // without reading their layout.
        reviewed.append(value->accessibleName());
    }
    EXPECT_TRUE(reviewed.contains(QStringLiteral("Round 3 date")));
    EXPECT_FALSE(reviewed.contains(QStringLiteral("Round 5 date")));

    click(QStringLiteral("wizard-save"));
    ASSERT_TRUE(settle([&] { return wizard() == nullptr; }));
    // The created tournament is expected to be the selected one, so it is read without knowing its
    // id.
    const core::Tournament* stored = controller->selectedTournament();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->name, QStringLiteral("Spring Open"));
    // The empty date between two filled ones stays; the one beyond the planned rounds does not.
    EXPECT_EQ(stored->roundDates, (QStringList{QStringLiteral("2025-05-01"), QString(), QStringLiteral("2025-05-03")}));
    EXPECT_EQ(stored->deputyArbiters, (QStringList{QString::fromUtf16(u"Nagy Péter"), QStringLiteral("Smith, Anna")}));
    // The log entry is added to the copy that is stored, and a new tournament is logged as
    // created, not as updated.
    EXPECT_EQ(stored->audit.last().at("action").get<std::string>(), "Created tournament");
    // After creating, the organizer continues with the entrants.
    EXPECT_EQ(controller->section(), shell::section::Players);
}

TEST_F(WizardTest, severalGroupsAreStoredAsAnEventThroughTheGroupConfigurationOnly)
{
    start();
    openNewWizard();
    type(QStringLiteral("Tournament name"), QStringLiteral("Spring Festival"));
    click(QStringLiteral("wizard-next"));
    auto* mode = find<kit::SegmentedChoiceList>(QStringLiteral("setup-group-mode"));
    ASSERT_NE(mode, nullptr);
    // The last segment stands for several groups. The choice goes into the state at once, and the
    // name rows appear on the same step.
    QTest::mouseClick(mode->segments().last(), Qt::LeftButton);
    EXPECT_TRUE(wizard()->state().multipleGroups());
    ASSERT_NE(find(QStringLiteral("setup-group-name-0")), nullptr);
    // Two rows: neither can be removed; a third one can.
    EXPECT_FALSE(find(QStringLiteral("remove-setup-group-0"))->isEnabled());
    EXPECT_EQ(find(QStringLiteral("remove-setup-group-0"))->toolTip(), QStringLiteral("Keep at least two groups"));
    // The added row gets the id 2 after 0 and 1. With three rows one may go, so the remove buttons
    // of the first two become usable.
    click(QStringLiteral("add-setup-group"));
    EXPECT_TRUE(find(QStringLiteral("remove-setup-group-0"))->isEnabled());
    // Trimmed and compared without regard to case, " open " is the same name as "Open".
    type(QStringLiteral("setup-group-name-2"), QStringLiteral(" open "));
    click(QStringLiteral("wizard-next"));
    EXPECT_EQ(step(), 1);
    // Both rows of a clash carry the message, row 0 as well as row 2, so the organizer may change
    // either one.
    EXPECT_EQ(errorOf(wizard(), QStringLiteral("setup-group-name-0")),
              QStringLiteral("Choose a different name for each group."));
    EXPECT_EQ(errorOf(wizard(), QStringLiteral("setup-group-name-2")),
              QStringLiteral("Choose a different name for each group."));
    type(QStringLiteral("setup-group-name-2"), QStringLiteral("U18"));
    chooseMenuStep(4);
    ASSERT_EQ(step(), 4);
    click(QStringLiteral("wizard-save"));
    ASSERT_TRUE(settle([&] { return wizard() == nullptr; }));
    // One tournament per group: Open, Women and U18 make three, where a single tournament would
    // have been stored without the group choice.
    ASSERT_EQ(controller->tournaments().size(), 3);
    QStringList groups;
    for (const core::Tournament& t : controller->tournaments()) {
        // Comparing each tournament with the first one shows that the three share one event.
        EXPECT_EQ(t.eventId, controller->tournaments().first().eventId);
        groups.append(t.groupName);
    }
    // Sorted so that the comparison does not depend on the order in which the controller lists the
    // groups.
    groups.sort();
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Open"), QStringLiteral("U18"), QStringLiteral("Women")}));
    EXPECT_EQ(controller->selectedTournament()->groupName, QStringLiteral("Open"));
}

TEST_F(WizardTest, anExistingTournamentMovesFreelyAndSavesChangesFromAnyStep)
{
    start({storedTournament(QStringLiteral("Autumn Open"), 4)});
    const QString id = controller->tournaments().first().id;
    openSettings();
    EXPECT_EQ(find<QLabel>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Autumn Open"));
    type(QStringLiteral("Tournament name"), QString());
    // The emptied name does not hold the page back: an existing tournament moves among the editing
    // steps without validation.
    click(QStringLiteral("wizard-step-3"));
    EXPECT_EQ(step(), 3);
    auto* save = find<QPushButton>(QStringLiteral("wizard-save"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("Save changes"));
    // Beside "Save changes" the forward button is the secondary one.
    EXPECT_EQ(find(QStringLiteral("wizard-next"))->property("buttonKind").toString(), QStringLiteral("secondary"));
    // Saving validates from step 0, so the empty name is found now. The wizard goes back from step
    // 3 to Basics and shows the message there.
    click(QStringLiteral("wizard-save"));
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(errorOf(wizard(), QStringLiteral("Tournament name")), QStringLiteral("Required"));
    type(QStringLiteral("Tournament name"), QStringLiteral("Autumn Open 2025"));
    // The Review step is asked for with a valid name, so the four editing steps pass and the
    // deletion is offered.
    chooseMenuStep(4);
    ASSERT_NE(find(QStringLiteral("wizard-delete-tournament")), nullptr);
    click(QStringLiteral("wizard-save"));
    ASSERT_TRUE(settle([&] { return wizard() == nullptr; }));
    EXPECT_EQ(listed(id)->name, QStringLiteral("Autumn Open 2025"));
    EXPECT_EQ(listed(id)->audit.last().at("action").get<std::string>(), "Updated tournament");
    // The settings are changed on a copy of the whole tournament, so its four players must come
    // back with it.
    EXPECT_EQ(listed(id)->players.size(), 4);
}

// The federation is picked by country or code through the shared picker: typing reports the code
// it names, an unknown code holds the step, Enter takes the highlighted offer.
TEST_F(WizardTest, theFederationIsPickedByCountryOrCodeAndStoredAsTheCode)
{
    start({storedTournament(QStringLiteral("Autumn Open"), 4)});
    const QString id = controller->tournaments().first().id;
    openSettings();
    auto* federation = find<QLineEdit>(QStringLiteral("Federation"));
    ASSERT_NE(federation, nullptr);
    // The stored value is a bare code, while the field shows the country with the code in
    // brackets.
    EXPECT_EQ(federation->text(), QStringLiteral("Hungary (HUN)"));
    // A country name in lower case is enough, and its code is in the working copy before the step
    // is left.
    type(QStringLiteral("Federation"), QStringLiteral("norway"));
    EXPECT_EQ(copy().federation, QStringLiteral("NOR"));
    federation->selectAll();
    // Typed key by key over the selected text. No country or code matches QQQ, so the working copy
    // keeps NOR while the field holds a text that fails validation.
    QTest::keyClicks(federation, QStringLiteral("QQQ"));
    EXPECT_EQ(copy().federation, QStringLiteral("NOR")) << "a text naming nothing reports nothing";
    click(QStringLiteral("wizard-step-3"));
    // The save from step 3 validates Basics first and returns there, although NOR is still a valid
    // code in the working copy: the text in the field decides.
    click(QStringLiteral("wizard-save"));
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(errorOf(wizard(), QStringLiteral("Federation")), QStringLiteral("Select a country or enter a FIDE code"));
    federation = find<QLineEdit>(QStringLiteral("Federation"));
    // "ger" also occurs inside "Algeria". One press of Down highlights that offer and Return takes
    // it, so the field must follow the highlighted offer and not the typed text.
    type(QStringLiteral("Federation"), QStringLiteral("ger"));
    QTest::keyClick(federation, Qt::Key_Down);
    QTest::keyClick(federation, Qt::Key_Return);
    EXPECT_EQ(federation->text(), QStringLiteral("Algeria (ALG)"));
    EXPECT_EQ(copy().federation, QStringLiteral("ALG"));
    EXPECT_NE(wizard(), nullptr) << "Enter in the list does not leave the page";
    click(QStringLiteral("wizard-save"));
    ASSERT_TRUE(settle([&] { return wizard() == nullptr; }));
    EXPECT_EQ(listed(id)->federation, QStringLiteral("ALG"));
}

TEST_F(WizardTest, aStartedTournamentLocksItsRulesButNotItsBasicsOrRegistration)
{
    // One published round with two finished games is enough to count as started, and that makes
    // the rules of the tournament read-only.
    core::Tournament t = storedTournament(QStringLiteral("Summer Open"), 4);
    core::Round round;
    round.number = 1;
    round.published = true;
    round.games = {core::Game{1, 1, 3, core::GameResult::white, true},
                   core::Game{2, 2, 4, core::GameResult::draw, true}};
    t.rounds.append(round);
    start({t});
    const QString id = controller->tournaments().first().id;
    openSettings();
    EXPECT_NE(find<QLineEdit>(QStringLiteral("Tournament name")), nullptr);
    // Basics has no locked rules, so the badge is absent here and appears with the Format step.
    EXPECT_EQ(find(QStringLiteral("wizard-lock-badge")), nullptr);
    click(QStringLiteral("wizard-step-1"));
    EXPECT_NE(find(QStringLiteral("wizard-lock-badge")), nullptr);
    EXPECT_FALSE(find(QStringLiteral("team-tournament"))->isEnabled());
    // The editable and the read-only form of a field share their name, so the type in the lookup
    // tells which one is shown.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("Rounds")), nullptr);
    EXPECT_NE(find<kit::KitReadOnlyField>(QStringLiteral("Rounds")), nullptr);
    EXPECT_NE(find<kit::KitReadOnlyField>(QStringLiteral("Top seed color")), nullptr);
    // A started tournament can no longer be divided into groups, so the choice is left out and not
    // merely disabled.
    EXPECT_EQ(find(QStringLiteral("setup-group-mode")), nullptr);
    // Registration is no pairing rule: the switch stands on a step with locked fields and still
    // works, and its value is stored below.
    EXPECT_TRUE(find(QStringLiteral("registration-closed"))->isEnabled());
    click(QStringLiteral("registration-closed"));
    click(QStringLiteral("wizard-step-2"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("Win")), nullptr);
    // Report details stay editable after pairing.
    click(QStringLiteral("wizard-step-3"));
    EXPECT_NE(find<QLineEdit>(QString::fromUtf16(u"Encoded time control · optional")), nullptr);
    type(QString::fromUtf16(u"Encoded time control · optional"), QStringLiteral("5400+30"));
    // The lock does not take away the save button; a sample tournament alone hides it for good.
    // The save also has to pass the steps whose fields are read-only.
    click(QStringLiteral("wizard-save"));
    ASSERT_TRUE(settle([&] { return wizard() == nullptr; }));
    EXPECT_TRUE(listed(id)->registrationClosed);
    EXPECT_EQ(listed(id)->encodedTimeControl, QStringLiteral("5400+30"));
    // The round played before the edit is still there after the settings were stored.
    EXPECT_EQ(listed(id)->rounds.size(), 1);
}

TEST_F(WizardTest, anImportedTournamentWithMoreThanFiftyRoundsKeepsItsCount)
{
    // TRF files may plan up to 99 rounds; the wizard must not lose such a count or refuse to save.
    core::Tournament imported = storedTournament(QStringLiteral("Marathon"), 4);
    // Ten rounds more than a new tournament may plan. The count the tournament was opened with
    // raises the upper limit from 50 to 60.
    imported.plannedRounds = 60;
    start({imported});
    const QString id = controller->tournaments().first().id;
    openSettings();
    click(QStringLiteral("wizard-step-1"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("Rounds"))->text(), QStringLiteral("60"));
    // One more than the opened count. The limit does not grow with the typed number, so 61 is
    // refused and the message names 60.
    type(QStringLiteral("Rounds"), QStringLiteral("61"));
    click(QStringLiteral("wizard-save"));
    EXPECT_EQ(errorOf(wizard(), QStringLiteral("Rounds")), QStringLiteral("Enter a whole number from 1 to 60."));
    type(QStringLiteral("Rounds"), QStringLiteral("60"));
    click(QStringLiteral("wizard-step-3"));
    // The date fields follow the full count and are not cut off at 50.
    EXPECT_EQ(static_cast<WizardDetailsStep*>(wizard()->stepPage(3))->roundDateFieldCount(), 60);
    click(QStringLiteral("wizard-save"));
    ASSERT_TRUE(settle([&] { return wizard() == nullptr; }));
    EXPECT_EQ(listed(id)->plannedRounds, 60);
}

TEST_F(WizardTest, aSampleTournamentIsShownReadOnlyWithoutSaveOrDeletion)
{
    core::Tournament demo = storedTournament(QStringLiteral("Prague Open"), 4);
    demo.demo = true;
    start({demo});
    openSettings();
    EXPECT_EQ(find<QLabel>(QStringLiteral("pageSubtitle"))->text(), QStringLiteral("Demo"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("Tournament name")), nullptr);
    EXPECT_NE(find<kit::KitReadOnlyField>(QStringLiteral("Tournament name")), nullptr);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("Federation")), nullptr);
    EXPECT_NE(find<kit::KitReadOnlyField>(QStringLiteral("Federation")), nullptr);
    // Four presses lead from step 0 to Review. A sample skips validation and saves no form, so
    // each press moves on by exactly one step.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(find(QStringLiteral("wizard-save")), nullptr);
        // With no save button beside it, the forward button is the main action.
        EXPECT_EQ(find(QStringLiteral("wizard-next"))->property("buttonKind").toString(), QStringLiteral("primary"));
        click(QStringLiteral("wizard-next"));
        EXPECT_EQ(step(), i + 1);
    }
    EXPECT_EQ(find(QStringLiteral("wizard-save")), nullptr);
    EXPECT_EQ(find(QStringLiteral("wizard-delete-tournament")), nullptr);
    // The Review leads back to a step for reading, so its button says "View", and it still opens
    // that step.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("review-edit-2"))->text(), QStringLiteral("View"));
    click(QStringLiteral("review-edit-2"));
    EXPECT_EQ(step(), 2);
}

TEST_F(WizardTest, aCalendarDayPresetsBothDates)
{
    start();
    // The page is built the way a calendar day would open it: no team tournament, and a given date
    // that fills the start as well as the end.
    TournamentWizard* page = createNewTournamentWizard(*shell, false, QDate(2025, 9, 20));
    shell->pushPage(shell::route::newTournament(), page);
    EXPECT_EQ(page->state().workingCopy().startDate, QStringLiteral("2025-09-20"));
    EXPECT_EQ(page->state().workingCopy().endDate, QStringLiteral("2025-09-20"));
    // The field shows the preset date too, so it reaches the form and not the working copy alone.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("Start date"))->text(), QStringLiteral("2025-09-20"));
    // Built with the team choice made beforehand: the system and the team rules are set without a
    // click on the switch.
    TournamentWizard* team = createNewTournamentWizard(*shell, true);
    EXPECT_EQ(team->state().workingCopy().system, QStringLiteral("teamSwiss"));
    EXPECT_TRUE(team->state().workingCopy().teamEvent.has_value());
    // This page was not pushed onto the shell, so the test deletes it itself.
    delete team;
}

// A switch of theme and text size while the wizard is shown: the step list gives way to the
// compact step line at the larger text as it would in a fresh start, and the headings, helper
// lines and icons take the new theme's sizes and colours; and back again.
TEST_F(WizardTest, theFrameAndItsStepsFollowASwitchOfThemeAndTextSizeWhileShown)
{
    start({storedTournament(QStringLiteral("Spring Open"), 4)}, QSize(1100, 900));
    openSettings();
    testing::ThemeSwitch themes;
    using theme::Brightness;
    // Large and dark first, then back to normal size and light. The second pass shows that the
    // page also returns, and that nothing keeps the sizes or colours of the first.
    for (const auto& [brightness, scale] : {std::pair{Brightness::dark, 1.5}, std::pair{Brightness::light, 1.0}}) {
        const theme::WorkspaceTheme installed = themes.to(brightness, scale);
        SCOPED_TRACE(scale);
        // The expected sizes come from the theme just installed, so the test holds no pixel
        // numbers that would have to follow a change of the text styles.
        const auto pixels = [&](theme::TextRole role) { return installed.font(role).pixelSize(); };
        // 1100 px hold the step list at 100 % only.
        EXPECT_EQ(wizard()->showsStepList(), scale < 1.5);
        EXPECT_EQ(find(QStringLiteral("wizard-step-list")) != nullptr, scale < 1.5);
        EXPECT_EQ(find(QStringLiteral("wizard-compact-steps")) != nullptr, scale >= 1.5);
        // findChild also reaches hidden widgets. The compact label is checked at 100 % and the
        // step title at 150 %, so a part that is out of sight must follow the theme as well.
        EXPECT_EQ(wizard()->findChild<QLabel*>(QStringLiteral("wizard-step-counter"))->font().pixelSize(),
                  pixels(theme::TextRole::labelMedium));
        EXPECT_EQ(wizard()->findChild<QLabel*>(QStringLiteral("wizard-step-title"))->font().pixelSize(),
                  pixels(theme::TextRole::headlineSmall));
        EXPECT_EQ(wizard()->findChild<QLabel*>(QStringLiteral("wizard-compact-step"))->font().pixelSize(),
                  pixels(theme::TextRole::labelLarge));
        // The entries of the step list are looked up at the normal size only, where the list is
        // shown; each needs a height of at least 40 pixels.
        if (scale < 1.5) {
            auto* entry = find(QStringLiteral("wizard-step-0"));
            ASSERT_NE(entry, nullptr);
            EXPECT_GE(entry->height(), 40);
        }
        const QList<QLabel*> helpers = wizard()->findChildren<QLabel*>(QStringLiteral("fieldHelper"));
        // Without this check an empty list would let the loop below pass without comparing
        // anything.
        ASSERT_FALSE(helpers.isEmpty());
        for (const QLabel* helper : helpers) {
            EXPECT_EQ(helper->font().pixelSize(), pixels(theme::TextRole::bodySmall));
        }
        EXPECT_TRUE(testing::iconInkedIn(find<QAbstractButton>(QStringLiteral("wizard-close")),
                                         installed.colors.mutedForeground));
        // The "Go to step" button belongs to the compact line, so its icon is checked at the
        // larger text, where that line is shown.
        if (scale >= 1.5) {
            EXPECT_TRUE(testing::iconInkedIn(find<QAbstractButton>(QStringLiteral("wizard-go-to-step")),
                                             installed.colors.foreground));
        }
    }

    // The review's cards, built before the switch.
    wizard()->state().goToStep(4);
    QTest::qWait(5);
    for (const auto& [brightness, scale] : {std::pair{Brightness::dark, 1.5}, std::pair{Brightness::light, 1.0}}) {
        const theme::WorkspaceTheme installed = themes.to(brightness, scale);
        SCOPED_TRACE(scale);
        const auto pixels = [&](theme::TextRole role) { return installed.font(role).pixelSize(); };
        const QList<QLabel*> values = wizard()->findChildren<QLabel*>(QStringLiteral("review-value"));
        ASSERT_FALSE(values.isEmpty());
        EXPECT_EQ(values.first()->font().pixelSize(), pixels(theme::TextRole::bodyMedium));
        EXPECT_TRUE(testing::iconInkedIn(find<QAbstractButton>(QStringLiteral("wizard-back")),
                                         installed.colors.foreground));
        EXPECT_TRUE(testing::iconInkedIn(find<QAbstractButton>(QStringLiteral("review-edit-0")),
                                         installed.colors.foreground));
        // The delete button takes the error colour of the scheme, unlike the other icons here, and
        // has to follow the switch too.
        EXPECT_TRUE(testing::iconInkedIn(find<QAbstractButton>(QStringLiteral("wizard-delete-tournament")),
                                         installed.scheme.error));
    }
}

// A save in flight: one press only, and a failure stays on the page until the next step change.
TEST(WizardSaveTest, aSecondPressWhileSavingDoesNothingAndAFailureStaysUntilTheNextMove)
{
    theme::DisplaySettings::instance().setReduceMotion(true);
    int saves = 0;
    // The promise stands for the store. Until the test finishes it, the save stays in flight and
    // the busy state can be looked at.
    auto pending = std::make_shared<QPromise<void>>();
    core::Tournament existing{QStringLiteral("Open")};
    TournamentWizardState::Parameters parameters;
    parameters.existing = existing;
    parameters.onSave = [&](core::Tournament) {
        ++saves;
        // A started promise gives a future that is running but not finished, so the continuation
        // in save() waits.
        pending->start();
        return pending->future();
    };
    TournamentWizard page(parameters);
    page.resize(1100, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The pointer is kept across the save, so the same button must change its text and be
    // disabled, not be replaced by another.
    auto* save = page.findChild<QPushButton*>(QStringLiteral("wizard-save"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(save->text(), QString::fromUtf16(u"Saving…"));
    EXPECT_FALSE(save->isEnabled());
    // Called on the state directly, past the disabled button: save() and goToStep() each have to
    // refuse by themselves while m_busy is set. The counter stays at 1 and the step at 0.
    page.state().save();
    page.state().goToStep(2);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(page.state().step(), 0);

    // The failure arrives through the future and not as a throw from onSave, so it takes the path
    // through the continuation.
    pending->setException(
        std::make_exception_ptr(core::StateError(QStringLiteral("Configure groups before starting the tournament."))));
    pending->finish();
    // The continuation runs in the thread of the state through its event loop, so the loop has to
    // turn before the busy state ends.
    ASSERT_TRUE(store::testing::spinUntil([&] { return !page.state().isBusy(); }));
    auto* error = page.findChild<QWidget*>(QStringLiteral("wizard-error"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(page.state().errorText(), QStringLiteral("Configure groups before starting the tournament."));
    EXPECT_EQ(save->text(), QStringLiteral("Save changes"));
    // An existing tournament moves on without validation; showing step 1 clears the error text,
    // and the note disappears with it.
    page.state().goToStep(1);
    EXPECT_FALSE(error->isVisible());
    EXPECT_FALSE(page.state().errorText().has_value());
}

// The end to end path of a new tournament: created in the wizard, entrants added, paired by the real
// engine, published.
class WizardToPairingTest : public SetupFixture
{
protected:
    // Names the real engine in the environment and prepares the hook that installs the pairing
    // engines. Both happen in the constructor, and so before the test body calls start().
    WizardToPairingTest()
    {
        qputenv("BREVANTO_ENGINE", QByteArrayLiteral(BV_REAL_ENGINE));
        setUpController = [](store::WorkspaceController& controller) {
            pairing::installPairingEngines(controller);
        };
    }
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that run later.
    ~WizardToPairingTest() override { qunsetenv("BREVANTO_ENGINE"); }
};

TEST_F(WizardToPairingTest, aTournamentMadeInTheWizardIsPairedAndPublished)
{
    start();
    click(QStringLiteral("tournaments-new"));
    type(QStringLiteral("Tournament name"), QStringLiteral("Wednesday Rapid"));
    type(QStringLiteral("City"), QStringLiteral("Szeged"));
    click(QStringLiteral("wizard-next"));
    type(QStringLiteral("Rounds"), QStringLiteral("5"));
    type(QStringLiteral("Time control"), QStringLiteral("15+10"));
    // Three presses lead from step 1 through Scoring and Details to Review, with the defaults of
    // the last two steps left as they are.
    click(QStringLiteral("wizard-next"));
    click(QStringLiteral("wizard-next"));
    click(QStringLiteral("wizard-next"));
    ASSERT_EQ(wizard()->state().step(), 4);
    click(QStringLiteral("wizard-save"));
    ASSERT_TRUE(settle([&] { return wizard() == nullptr; }));
    const core::Tournament* created = controller->selectedTournament();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->plannedRounds, 5);
    EXPECT_EQ(created->timeControl, QStringLiteral("15+10"));
    EXPECT_EQ(controller->section(), shell::section::Players);
    // The id is copied, because the tournament is looked up again after each change and the
    // pointer is not relied on any longer.
    const QString id = created->id;

    QList<core::TournamentPlayer> entrants;
    // Six entrants with ratings from 1975 down to 1850, registered through the same rule as
    // entrants added elsewhere and not appended to the list by hand.
    for (int n = 1; n <= 6; ++n) {
        core::TournamentPlayer player(QStringLiteral("Entrant %1").arg(n), 0);
        player.rating = 2000 - 25 * n;
        entrants.append(player);
    }
    ASSERT_EQ(store::testing::outcome(controller->updateTournament(
                  [entrants](core::Tournament& t) { core::registerEntrants(t, entrants); }, id)),
              QStringLiteral("<ok>"));
    // No tournament is named in the call: the round belongs to the one selected since its
    // creation.
    ASSERT_EQ(store::testing::outcome(pairing::pairAndStoreRound(*controller)), QStringLiteral("<ok>"));
    ASSERT_EQ(listed(id)->rounds.size(), 1);
    // Pairing stores the round without publishing it. Six entrants make three games, so nobody is
    // left over.
    EXPECT_FALSE(listed(id)->rounds.first().published);
    EXPECT_EQ(listed(id)->rounds.first().games.size(), 3);
    EXPECT_EQ(controller->section(), shell::section::Rounds);
    // A copy of the tournament as it stands before publishing is handed to the action, apart from
    // the stored one that the action changes.
    const core::Tournament shown = *listed(id);
    ASSERT_EQ(store::testing::outcome(rounds::applyRoundAction(*controller, shown, 1, rounds::RoundAction::publish)),
              QStringLiteral("<ok>"));
    EXPECT_TRUE(listed(id)->rounds.first().published);
}


// The field on its own: rows keep their ids while others go, the labels follow the places, pasted
// line breaks are dropped, and the limits of an event hold.
TEST(GroupSetupFieldTest, rowsKeepTheirTextWhileOthersGoAndTheLimitsHold)
{
    QStringList reported;
    GroupSetupField field(
        true,
        false,
        {QStringLiteral("Open"), QStringLiteral("Women"), QStringLiteral("U18")},
        [](bool) {},
        [&reported](QStringList names) { reported = std::move(names); });
    field.show();
    // Inputs and remove buttons are looked up by the id of their row, not by its place, so a
    // lookup for a removed row gives null.
    const auto input = [&field](int id) {
        return field.findChild<QLineEdit*>(QStringLiteral("setup-group-name-%1").arg(id));
    };
    const auto remove = [&field](int id) {
        return field.findChild<QToolButton*>(QStringLiteral("remove-setup-group-%1").arg(id));
    };
    EXPECT_EQ(field.findChild<QLabel*>(QStringLiteral("setup-group-entrants-note")), nullptr);
    EXPECT_TRUE(remove(0)->isEnabled());
    remove(0)->click();
    // A row deleted with deleteLater goes when its deferred delete event is handled. Sending those
    // events here lets the lookup below find it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(input(0), nullptr);
    EXPECT_EQ(reported, (QStringList{QStringLiteral("Women"), QStringLiteral("U18")}));
    // The row with id 1 is now the first one: its label follows the place, while its id and its
    // text stay.
    EXPECT_EQ(input(1)->accessibleName(), QStringLiteral("Group 1"));
    EXPECT_EQ(input(1)->text(), QStringLiteral("Women"));
    // Two rows are left, the least an event may have, so neither can be removed.
    EXPECT_FALSE(remove(1)->isEnabled());
    EXPECT_EQ(remove(2)->toolTip(), QStringLiteral("Keep at least two groups"));

    // A pasted name with a line break arrives on one line, and the names are reported as typed.
    input(2)->selectAll();
    // The line break goes without a space in its place, so "Under" and "18" join. The space at the
    // end stays, because the field reports what was typed and the trimming is left to the save.
    input(2)->insert(QStringLiteral("Under\n18 "));
    EXPECT_EQ(input(2)->text(), QStringLiteral("Under18 "));
    EXPECT_EQ(reported.last(), QStringLiteral("Under18 "));

    auto* add = field.findChild<QPushButton*>(QStringLiteral("add-setup-group"));
    // From 2 rows to 64 takes 62 presses. The button must be usable before each one and add
    // exactly one row.
    for (int rows = field.rowCount(); rows < 64; ++rows) {
        ASSERT_TRUE(add->isEnabled()) << rows;
        add->click();
        ASSERT_EQ(field.rowCount(), rows + 1);
    }
    EXPECT_FALSE(add->isEnabled());
    // The new rows take the next ids: the removed row's id is not used again.
    EXPECT_NE(input(3), nullptr);
    // Ids 1 and 2 remained, and 62 new rows take 3 to 64, so the highest id equals the number of
    // rows although id 0 is gone.
    EXPECT_NE(input(64), nullptr);
    EXPECT_EQ(input(0), nullptr);
    EXPECT_EQ(reported.size(), 64);

    // The second argument is what differs from the field above and brings the note about entrants.
    // Both callbacks are empty, since nothing is edited here.
    GroupSetupField withEntrants(true, true, {QStringLiteral("Open"), QStringLiteral("Women")}, {}, {});
    EXPECT_NE(withEntrants.findChild<QLabel*>(QStringLiteral("setup-group-entrants-note")), nullptr);
}

} // namespace
} // namespace bv::screens
