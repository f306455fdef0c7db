/*
 * Drives a FederationPicker in a shown window with simulated keys and clicks, then checks the
 * text, the list, the note or error under the field and the codes the callback received. The
 * fixture installs a light theme; show() builds a window with a plain line edit above the picker
 * and collects the reported codes in one list, in order. Typing tests take the focus first,
 * because the no-match note depends on it, and moving it to the plain line edit makes the picker
 * write out or refuse its text. The last test needs no window and checks the list's rectangle on
 * plain numbers.
 */
#include "screens/common/federation_picker.h"

#include "screens/common/federation_options_list.h"
#include "shell/kit/fields.h"
#include "shell/kit/form.h"
#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace bv::screens {
namespace {

class FederationPickerTest : public ::testing::Test
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    void SetUp() override
    {
        kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
        theme::DisplaySettings::instance().setReduceMotion(true);
        theme::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                          theme::buildWorkspaceTheme(theme::Brightness::light));
    }
    void TearDown() override
    {
        // The widgets go while the theme they were built under is still set; only then is the
        // theme cleared.
        window.reset();
        theme::setCurrentTheme(std::nullopt);
    }

    // A window with another field to move the focus to and the picker under it.
    FederationPicker* show(const QString& initialCode, bool enabled = true)
    {
        // Replaces any earlier window, which destroys its picker too, so pointers from a previous
        // call must not be used again.
        window = std::make_unique<QWidget>();
        window->resize(480, 640);
        auto* column = new QVBoxLayout(window.get());
        other = new QLineEdit;
        other->setObjectName(QStringLiteral("other"));
        column->addWidget(other);
        FederationPicker::Options options;
        options.initialCode = initialCode;
        options.enabled = enabled;
        // The callback holds the fixture itself. That holds up because TearDown destroys the
        // window, and the picker in it, before the fixture ends.
        options.onChanged = [this](const QString& code) {
            reported.append(code);
        };
        // Made without a parent: adding it to the column hands it to the window, which deletes it.
        auto* picker = new FederationPicker(options);
        column->addWidget(picker);
        column->addStretch(1);
        window->show();
        // A widget reports having the focus only in the active window, so focusPicker() and
        // focusOther() depend on this wait. It is an EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return picker;
    }

    // Finds the field by the default key of Options; show() leaves that key unchanged.
    QLineEdit* input() const { return window->findChild<QLineEdit*>(QStringLiteral("Federation")); }
    void focusPicker() const
    {
        input()->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([this] { return input()->hasFocus(); }, 1000));
    }
    void focusOther() const
    {
        other->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([this] { return other->hasFocus(); }, 1000));
    }
    // The offered codes in list order; empty as long as the list has never opened.
    static QStringList shownCodes(const FederationPicker& picker)
    {
        QStringList codes;
        if (picker.optionsList() != nullptr) {
            for (const core::FederationInfo& info : picker.optionsList()->options()) {
                codes.append(info.code);
            }
        }
        return codes;
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* other = nullptr;
    // Every code the callback received, oldest first. Nothing empties it during a test, so a
    // comparison with the whole list also proves that no extra report was made.
    QStringList reported;
};

TEST_F(FederationPickerTest, typingOffersTheNamedFederationFirstAndReportsItsCode)
{
    FederationPicker* picker = show(QString());
    focusPicker();
    QTest::keyClicks(input(), QStringLiteral("ger"));
    ASSERT_TRUE(picker->areOptionsOpen());
    FederationOptionsList* list = picker->optionsList();
    // Checks the model now and on each change it signals until the test ends, and aborts on the
    // first inconsistency.
    QAbstractItemModelTester tester(list->view()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList codes = shownCodes(*picker);
    ASSERT_GE(codes.size(), 4);
    // "ger" is found inside Algeria, Niger and Nigeria as well. Germany leads because the text is
    // its code; the rest follow by country name, which puts NIG before NGR.
    EXPECT_EQ(
        codes.mid(0, 4),
        (QStringList{QStringLiteral("GER"), QStringLiteral("ALG"), QStringLiteral("NIG"), QStringLiteral("NGR")}));
    EXPECT_EQ(list->highlighted(), 0);
    EXPECT_TRUE(list->view()->selectionModel()->isSelected(list->view()->model()->index(0, 0)))
        << "the highlighted row is marked selected";
    EXPECT_EQ(list->view()->visualRect(list->view()->model()->index(0, 0)).height(), 48);
    EXPECT_LE(list->box().height(), FederationOptionsList::MaximumHeight);
    EXPECT_EQ(list->view()->model()->index(0, 0).data().toString(), QStringLiteral("Germany (GER)"));
    // "g" and "ge" name nothing, "ger" names Germany.
    EXPECT_EQ(reported, QStringList{QStringLiteral("GER")});
    // The list hangs under the field, as wide as it.
    const QRect field(input()->mapTo(window.get(), QPoint(0, 0)), input()->size());
    EXPECT_GT(list->box().top(), field.top());
    // The list is narrower than the input widget by RingMargin on each side; one pixel of rounding
    // is allowed.
    EXPECT_LE(std::abs(list->box().width() - (field.width() - 2 * theme::RingMargin)), 1);
    // Still in the field: typing goes on there.
    EXPECT_TRUE(input()->hasFocus());
}

TEST_F(FederationPickerTest, enterChoosesTheHighlightedOfferAndEscapeClosesTheList)
{
    FederationPicker* picker = show(QString());
    focusPicker();
    QTest::keyClicks(input(), QStringLiteral("ger"));
    QTest::keyClick(input(), Qt::Key_Down);
    EXPECT_EQ(picker->optionsList()->highlighted(), 1);
    // From row 1 the first Up goes to row 0 and the second wraps to the last row. The two Downs
    // below wrap back to row 0 and then to row 1, which is Algeria.
    QTest::keyClick(input(), Qt::Key_Up);
    QTest::keyClick(input(), Qt::Key_Up);
    EXPECT_EQ(picker->optionsList()->highlighted(), picker->optionsList()->options().size() - 1)
        << "the highlight wraps around";
    QTest::keyClick(input(), Qt::Key_Down);
    QTest::keyClick(input(), Qt::Key_Down);
    QTest::keyClick(input(), Qt::Key_Return);
    EXPECT_FALSE(picker->areOptionsOpen());
    EXPECT_EQ(input()->text(), QStringLiteral("Algeria (ALG)"));
    EXPECT_EQ(reported.last(), QStringLiteral("ALG"));
    EXPECT_TRUE(input()->hasFocus());

    // Down opens the whole list on the chosen federation; Escape closes it until the text changes.
    QTest::keyClick(input(), Qt::Key_Down);
    ASSERT_TRUE(picker->areOptionsOpen());
    // The text is now the exact label of a federation, so it does not narrow the list; the
    // highlight alone shows the choice.
    EXPECT_EQ(picker->optionsList()->options().size(), core::allFederations().size());
    EXPECT_EQ(picker->optionsList()->options()[picker->optionsList()->highlighted()].code, QStringLiteral("ALG"));
    QTest::keyClick(input(), Qt::Key_Escape);
    EXPECT_FALSE(picker->areOptionsOpen());
    // With the list closed Return has no offer to take, so Algeria stays the last reported code.
    QTest::keyClick(input(), Qt::Key_Return);
    EXPECT_EQ(reported.last(), QStringLiteral("ALG"));
    // End puts the cursor behind the last character, so Backspace takes only the closing bracket.
    // That edit changes the text and so ends the dismissal by Escape.
    QTest::keyClick(input(), Qt::Key_End);
    QTest::keyClick(input(), Qt::Key_Backspace);
    EXPECT_TRUE(picker->areOptionsOpen());
}

TEST_F(FederationPickerTest, clickingAnOfferChoosesIt)
{
    FederationPicker* picker = show(QString());
    focusPicker();
    QTest::keyClicks(input(), QStringLiteral("ger"));
    ASSERT_TRUE(picker->areOptionsOpen());
    QListView* view = picker->optionsList()->view();
    // Row 2 of GER, ALG, NIG, NGR; the assertion below guards this position before the click
    // relies on it.
    const QModelIndex niger = view->model()->index(2, 0);
    ASSERT_EQ(niger.data().toString(), QStringLiteral("Niger (NIG)"));
    // An item view takes its mouse events on the viewport, and visualRect() is in the viewport's
    // coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(niger).center());
    EXPECT_EQ(input()->text(), QStringLiteral("Niger (NIG)"));
    EXPECT_EQ(reported.last(), QStringLiteral("NIG"));
    EXPECT_FALSE(picker->areOptionsOpen());
    EXPECT_TRUE(input()->hasFocus());
}

TEST_F(FederationPickerTest, aTextThatNamesNoFederationSaysSoAndReportsNothing)
{
    FederationPicker* picker = show(QStringLiteral("HUN"));
    focusPicker();
    // The field starts with the label of Hungary; with all of it selected, the first key replaces
    // it instead of adding to it.
    input()->selectAll();
    QTest::keyClicks(input(), QStringLiteral("zzz"));
    EXPECT_TRUE(picker->showsNoMatchNote());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("federation-note"))->text(),
              QStringLiteral("No matching federation"));
    EXPECT_FALSE(picker->areOptionsOpen());
    EXPECT_TRUE(reported.isEmpty()) << "the last reported code stands";

    // Leaving the field swaps the note for the validation error, and the refused text stays so
    // that it can be corrected.
    focusOther();
    EXPECT_FALSE(picker->showsNoMatchNote()) << "only while the field has the focus";
    EXPECT_EQ(picker->field()->error(), QStringLiteral("Select a country or enter a FIDE code"));
    EXPECT_EQ(input()->text(), QStringLiteral("zzz"));
}

TEST_F(FederationPickerTest, aResolvingTextIsWrittenOutWhenTheFocusLeaves)
{
    FederationPicker* picker = show(QString());
    focusPicker();
    // The spaces around the code do not stop it from resolving, and they vanish when the label is
    // written out on leaving.
    QTest::keyClicks(input(), QStringLiteral(" hun "));
    EXPECT_EQ(reported.last(), QStringLiteral("HUN"));
    focusOther();
    EXPECT_EQ(input()->text(), QStringLiteral("Hungary (HUN)"));
    EXPECT_EQ(picker->field()->error(), QString());
    EXPECT_FALSE(picker->areOptionsOpen());

    // A click in the field selects the chosen federation as a whole, and the whole list opens.
    QTest::mouseClick(input(), Qt::LeftButton, {}, input()->rect().center());
    EXPECT_TRUE(input()->hasFocus());
    EXPECT_EQ(input()->selectedText(), QStringLiteral("Hungary (HUN)"));
    ASSERT_TRUE(picker->areOptionsOpen());
    EXPECT_EQ(picker->optionsList()->options().size(), core::allFederations().size());
    // The whole label is selected, so typing replaces it; otherwise the letters would land inside
    // "Hungary (HUN)".
    QTest::keyClicks(input(), QStringLiteral("Austria"));
    EXPECT_EQ(input()->text(), QStringLiteral("Austria"));
    EXPECT_EQ(reported.last(), QStringLiteral("AUT"));
}

TEST_F(FederationPickerTest, clearingReportsNoFederationAndKeepsTheFocus)
{
    FederationPicker* picker = show(QStringLiteral("GER"));
    EXPECT_EQ(input()->text(), QStringLiteral("Germany (GER)"));
    focusPicker();
    auto* clear = window->findChild<QToolButton*>(QStringLiteral("clear-federation"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->toolTip(), QStringLiteral("Clear federation"));
    QTest::mouseClick(clear, Qt::LeftButton);
    // One entry only: the stored GER was never reported, neither when the picker was built nor
    // when it took the focus.
    EXPECT_EQ(reported, QStringList{QString()});
    EXPECT_EQ(input()->text(), QString());
    EXPECT_TRUE(input()->hasFocus());
    EXPECT_FALSE(clear->isEnabled()) << "a search mark stands there while the field is empty";
    EXPECT_TRUE(picker->areOptionsOpen());
    // Saving an empty field reports the empty code again rather than falling back to the stored
    // GER.
    picker->save();
    EXPECT_EQ(reported.last(), QString());
}

// A player stored with a code outside the table keeps it; no other unknown code can be entered.
TEST_F(FederationPickerTest, anUnlistedStoredCodeValidatesAndSavesUnchanged)
{
    // The stored code is trimmed and upper-cased for display; with no federation found for it, the
    // code itself is the text.
    FederationPicker* picker = show(QStringLiteral(" xyz"));
    kit::Form form;
    picker->addTo(form);
    EXPECT_EQ(input()->text(), QStringLiteral("XYZ"));
    EXPECT_TRUE(form.validate());
    form.save();
    EXPECT_EQ(reported, QStringList{QStringLiteral("XYZ")});

    focusPicker();
    input()->selectAll();
    QTest::keyClicks(input(), QStringLiteral("QQQ"));
    // QQQ is as unknown as XYZ, but only the code the picker started from is exempt.
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(picker->field()->error(), QStringLiteral("Select a country or enter a FIDE code"));

    // Started again from another code, the picker keeps that one instead.
    picker->restart(QStringLiteral("QQQ"));
    EXPECT_EQ(input()->text(), QStringLiteral("QQQ"));
    EXPECT_TRUE(form.validate());
}

TEST_F(FederationPickerTest, disabledItIsAReadOnlyFieldWithTheFlag)
{
    FederationPicker* picker = show(QStringLiteral("hun"), false);
    EXPECT_EQ(picker->input(), nullptr);
    auto* readOnly = window->findChild<kit::KitReadOnlyField*>(QStringLiteral("Federation"));
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(readOnly->shownValue(), QStringLiteral("Hungary (HUN)"));
    EXPECT_EQ(readOnly->toolTip(), QStringLiteral("Hungary (HUN)"));
    // Without an input there is nothing to check or to save: validation gives no error, and save()
    // leaves the callback alone.
    EXPECT_EQ(picker->validate(), std::nullopt);
    picker->save();
    EXPECT_TRUE(reported.isEmpty()) << "a read-only field does not write";
}

TEST(FederationOptionsBox, opensTowardsTheRoomAndNeverLeavesIt)
{
    const QRect area(0, 0, 400, 600);
    // With a gap of 4, the first field ends at 140, so the list starts at 144. In the third case
    // only 600 - 544 = 56 is left below, so the list ends at 496 and starts at 496 - 280 = 216. In
    // the last case both sides offer 276: the tie goes below, and the height is cut from 280 to
    // 276.
    const struct
    {
        QRect field;
        int rowsHeight;
        QRect expected;
    } cases[] = {
        // Room below: under the field, 4 apart.
        {QRect(10, 100, 200, 40), 280, QRect(10, 144, 200, 280)},
        // Short list: as high as its rows.
        {QRect(10, 100, 200, 40), 60, QRect(10, 144, 200, 60)},
        // More room above: over the field.
        {QRect(10, 500, 200, 40), 280, QRect(10, 216, 200, 280)},
        // Little room either way: no higher than the room.
        {QRect(10, 280, 200, 40), 280, QRect(10, 324, 200, 276)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(federationOptionsBox(c.field, area, c.rowsHeight, 4), c.expected) << c.field.y();
    }
}

} // namespace
} // namespace bv::screens
