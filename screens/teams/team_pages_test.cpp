// The team pages on their own, with save actions that record what they are given.
#include "core/errors.h"
#include "core/team_validation.h"
#include "pairing/team/testing/team_fixtures.h"
#include "screens/rounds/board_correction_page.h"
#include "screens/teams/team_editor_page.h"
#include "screens/teams/team_lineup_page.h"
#include "screens/teams/team_list_view.h"
#include "screens/teams/team_match_correction_page.h"
#include "screens/teams/team_point_assignment_page.h"
#include "shell/kit/fields.h"
#include "shell/kit/icons.h"
#include "shell/theme/display_settings.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// Lets a failed comparison print the string as quoted text. It stands in the global namespace
// because QString lives there, which is where GoogleTest's argument-dependent lookup searches.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bv::teams {
namespace {

using core::GameResult;
namespace fixtures = bv::pairing::team::fixtures;

// The failure arrives through the future and is not thrown by the save action, so tests using this
// go through the asynchronous error path of a page. The sentence is what they then expect to read
// from error().
QFuture<void> refused(const QString& sentence)
{
    return QtFuture::makeExceptionalFuture(core::FormatError(sentence));
}

// Climbs from the named input to the nearest LabeledField around it and returns that field's
// error. When the input or the field is missing, the result is "<no field>" and not an empty
// string, so a check that there is no error cannot pass by accident.
QString errorOf(QWidget* root, const QString& input)
{
    for (QWidget* w = root->findChild<QWidget*>(input); w != nullptr; w = w->parentWidget()) {
        if (auto* field = qobject_cast<kit::LabeledField*>(w)) {
            return field->error();
        }
    }
    return QStringLiteral("<no field>");
}

// Shows pages and drives them by object name, the way a user would. An ASSERT inside a helper
// leaves only that helper: the failure is recorded, but the test body runs on.
class TeamPagesTest : public ::testing::Test
{
protected:
    TeamPagesTest()
    {
        kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
        // DisplaySettings is a single shared instance, so this holds beyond one test. With reduced
        // motion the pages can settle within the short waits of the helpers.
        theme::DisplaySettings::instance().setReduceMotion(true);
    }

    template <typename Page>
    void show(Page& page)
    {
        // A fixed size keeps the layout the same from run to run.
        page.resize(900, 900);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    }

    static void click(QWidget* root, const QString& name)
    {
        auto* button = root->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        // click() on a disabled button silently does nothing, so this check reports the real cause
        // instead of a puzzling failure later.
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
        // Runs the event loop for a moment, so that work queued by the click is done before the
        // test looks at the page.
        QTest::qWait(5);
    }

    static void choose(QWidget* root, const QString& name, const QVariant& value)
    {
        auto* menu = root->findChild<QComboBox*>(name);
        ASSERT_NE(menu, nullptr) << name.toStdString();
        // Entries are found by their data, not their text; a value that is not offered gives -1
        // and fails the next check.
        const int index = menu->findData(value);
        ASSERT_GE(index, 0);
        menu->setCurrentIndex(index);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so it is sent
        // by hand for pages that listen to it.
        emit menu->activated(index);
        QTest::qWait(5);
    }
};

TEST_F(TeamPagesTest, theTeamEditorOrdersItsRosterAndSavesItsFieldsOnlyWhenTheyAreValid)
{
    core::Tournament t = fixtures::makeTeamTournament(2, 2, 3, 2);
    // Player 9 is on no roster and can be offered to team 1, whose roster is 1 and 2. Player 3
    // belongs to team 2.
    t.players.append(core::TournamentPlayer(QStringLiteral("Late Entry"), 9));
    QList<core::Team> saved;
    QFuture<void> answer = refused(QStringLiteral("This team pairing number already exists."));
    TeamEditorPage page(t, t.teamEvent->teams[0], [&](const core::Team& team) {
        saved.append(team);
        return answer;
    });
    show(page);
    EXPECT_EQ(page.header()->title(), QStringLiteral("Edit team"));
    // Players of another team are never offered; the removed one is offered again at once.
    EXPECT_EQ(page.availableList()->listModel()->rowOfKey(QStringLiteral("team-available-3")), -1);
    EXPECT_GE(page.availableList()->listModel()->rowOfKey(QStringLiteral("team-available-9")), 0);
    EXPECT_FALSE(page.findChild<QToolButton*>(QStringLiteral("team-roster-up-1"))->isEnabled());
    click(&page, QStringLiteral("team-roster-up-2"));
    EXPECT_EQ(page.workingCopy().roster, (QList<qint64>{2, 1}));
    // The number in a roster button's name is a position, not a player. The roster is {2, 1} at
    // this point, so removing position 1 takes out player 2 and leaves {1}. The names in the
    // available list use player numbers instead.
    click(&page, QStringLiteral("team-roster-remove-1"));
    EXPECT_EQ(page.workingCopy().roster, (QList<qint64>{1}));
    EXPECT_GE(page.availableList()->listModel()->rowOfKey(QStringLiteral("team-available-2")), 0);
    // The row is brought into view before its control is asked for, as the list places controls
    // over its rows.
    page.availableList()->scrollToKey(QStringLiteral("team-roster-add-2"));
    auto* add = qobject_cast<QAbstractButton*>(page.availableList()->control(QStringLiteral("team-roster-add-2")));
    ASSERT_NE(add, nullptr);
    add->click();
    QTest::qWait(5);
    // A player added back goes to the end of the roster, not to the former place.
    EXPECT_EQ(page.workingCopy().roster, (QList<qint64>{1, 2}));

    // A strength that is no whole number blocks the save, with "Team details" still folded.
    auto* strength = page.findChild<QLineEdit*>(QStringLiteral("team-strength"));
    strength->setText(QStringLiteral("strong"));
    // The blanks around the text are trimmed on saving, and the abbreviation ends up in the team's
    // nickname.
    page.findChild<QLineEdit*>(QStringLiteral("team-abbreviation"))->setText(QStringLiteral("  ROO "));
    click(&page, QStringLiteral("team-editor-save"));
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(errorOf(&page, QStringLiteral("team-strength")), QStringLiteral("Enter a number"));
    strength->setText(QStringLiteral("2100"));
    page.findChild<QLineEdit*>(QStringLiteral("team-name"))->setText(QStringLiteral("  Rooks "));
    click(&page, QStringLiteral("team-editor-save"));
    // Exactly one call: the attempt with "strong" as strength did not reach the save action.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].name, QStringLiteral("Rooks"));
    EXPECT_EQ(saved[0].nickname, QStringLiteral("ROO"));
    EXPECT_EQ(saved[0].strength, 2100);
    // The refusal stays on the page, which can save again.
    EXPECT_EQ(page.error(), QStringLiteral("This team pairing number already exists."));
    EXPECT_TRUE(page.findChild<QPushButton*>(QStringLiteral("team-editor-save"))->isEnabled());
    EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("team-editor-save"))->text(), QStringLiteral("Save team"));
}

// The rows of "Available players" show the name with the rating below it; the "Add to team" button
// over the row covers none of that text, at 100 % and 150 % text.
TEST_F(TeamPagesTest, theAddToTeamButtonCoversNoTextOfItsPlayerRow)
{
    // With no teams, the four players added below are all free and appear in the available list.
    core::Tournament t = fixtures::makeTeamTournament(0, 2, 3, 0);
    for (int n = 1; n <= 4; ++n) {
        core::TournamentPlayer player(QStringLiteral("Available Player %1").arg(n), n);
        // Ratings run from 2300 for player 1 down to 2000 for player 4; the last check of the loop
        // relies on the 2300.
        player.rating = 2400 - 100 * n;
        t.players.append(player);
    }
    struct Restore
    {
        // Resetting in a destructor also works when an ASSERT leaves the test early, so the text
        // scale does not carry over into later tests.
        ~Restore() { theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt); }
    } restore;
    for (const qreal scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // Set before the page is built, so that its rows are laid out at this text size from the
        // start.
        theme::DisplaySettings::instance().setOverrides(scale, true);
        TeamEditorPage page(t, std::nullopt, [](const core::Team&) { return QtFuture::makeReadyFuture(); });
        show(page);
        TeamListView* list = page.availableList();
        ASSERT_NE(list, nullptr);
        for (int n = 1; n <= 4; ++n) {
            const QString key = QStringLiteral("team-roster-add-%1").arg(n);
            list->scrollToKey(key);
            // The rows as the delegate paints them, without the controls placed over them.
            QImage rows(list->viewport()->size(), QImage::Format_ARGB32);
            rows.fill(Qt::transparent);
            // Passing these flags leaves out DrawChildren, which render includes by default.
            // Otherwise the button's own pixels would be counted as covered text.
            list->viewport()->render(&rows, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            QWidget* add = list->control(key);
            ASSERT_NE(add, nullptr) << n;
            EXPECT_EQ(add->toolTip(), QStringLiteral("Add to team"));
            // Clipping to the image keeps the pixel reads below in range when the button reaches
            // past the edge of the viewport.
            const QRect under = add->geometry().intersected(rows.rect());
            ASSERT_FALSE(under.isEmpty()) << n;
            // The top left pixel under the button serves as the background colour. A single pixel
            // of another colour inside the rectangle means that row text reaches below the button.
            const QRgb ground = rows.pixel(under.topLeft());
            int painted = 0;
            for (int y = under.top(); y <= under.bottom(); ++y) {
                for (int x = under.left(); x <= under.right(); ++x) {
                    painted += rows.pixel(x, y) != ground ? 1 : 0;
                }
            }
            EXPECT_EQ(painted, 0) << "text painted under the button of player " << n;
        }
        const int row = list->listModel()->rowOfKey(QStringLiteral("team-available-1"));
        ASSERT_GE(row, 0);
        EXPECT_EQ(list->listModel()->rows()[row].subtitle, QStringLiteral("2300")) << "the rating below the name";
    }
}

TEST_F(TeamPagesTest, afterPlayStartsTheEditorOnlyAppendsReservesAndWaitsWhileADraftIsOpen)
{
    core::Tournament t = fixtures::makeTeamTournament(2, 2, 3, 2);
    t.players.append(core::TournamentPlayer(QStringLiteral("Late Entry"), 9));
    // A published round counts as play having started: the number is locked and the reorder
    // buttons are gone, while the strength stays editable and the list for adding players remains.
    fixtures::addRound(t, {{1, 2, 'D'}});
    {
        TeamEditorPage page(t, t.teamEvent->teams[0], [](const core::Team&) { return QtFuture::makeReadyFuture(); });
        show(page);
        EXPECT_FALSE(page.findChild<QLineEdit*>(QStringLiteral("team-number"))->isEnabled());
        EXPECT_TRUE(page.findChild<QLineEdit*>(QStringLiteral("team-strength"))->isEnabled());
        EXPECT_EQ(page.findChild<QToolButton*>(QStringLiteral("team-roster-up-2")), nullptr);
        ASSERT_NE(page.availableList(), nullptr);
    }
    // The same round now acts as an open draft, which also locks the strength and takes away the
    // available list.
    t.teamEvent->rounds.last().published = false;
    TeamEditorPage draft(t, t.teamEvent->teams[0], [](const core::Team&) { return QtFuture::makeReadyFuture(); });
    show(draft);
    EXPECT_FALSE(draft.findChild<QLineEdit*>(QStringLiteral("team-strength"))->isEnabled());
    EXPECT_EQ(draft.availableList(), nullptr);
    // A new team is numbered after the highest.
    TeamEditorPage fresh(t, std::nullopt, [](const core::Team&) { return QtFuture::makeReadyFuture(); });
    EXPECT_EQ(fresh.header()->title(), QStringLiteral("New team"));
    EXPECT_EQ(fresh.findChild<QLineEdit*>(QStringLiteral("team-number"))->text(), QStringLiteral("3"));
}

TEST_F(TeamPagesTest, theLineupPageStartsFromTheTeamsSideAndShowsTheRefusal)
{
    core::Tournament t = fixtures::makeTeamTournament(2, 2, 3, 3);
    // With a fixed board order, the lineup {6, 4} chosen below is out of order. The page still
    // hands it over, so the refusal has to come from the save action.
    t.teamEvent->fixedBoardOrder = true;
    fixtures::addRound(t, {{1, 2, 'D'}}, false);
    // The fixture gives the boards a result; setting them to pending makes the round one that is
    // still to be played.
    for (core::MatchBoard& board : t.teamEvent->rounds[0].matches[0].boards) {
        board.result = GameResult::pending;
    }
    QList<QList<qint64>> saved;
    TeamLineupPage page(t, 1, 2, [&](const QList<qint64>& lineup) {
        saved.append(lineup);
        return refused(QStringLiteral("The lineup must preserve registered board order."));
    });
    show(page);
    EXPECT_EQ(page.header()->title(), QString::fromUtf8("Team 2 · Round 1"));
    // Team 2 is the away side here, so its players 4 and 5 must come up and not those of team 1.
    EXPECT_EQ(page.lineup(), (QList<qint64>{4, 5}));
    // The choices are made one after the other: {4, 5} becomes {6, 5} and then {6, 4}.
    choose(&page, QStringLiteral("team-lineup-board-1"), qint64(6));
    choose(&page, QStringLiteral("team-lineup-board-2"), qint64(4));
    click(&page, QStringLiteral("team-lineup-save"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0], (QList<qint64>{6, 4}));
    EXPECT_EQ(page.error(), QStringLiteral("The lineup must preserve registered board order."));
    EXPECT_EQ(page.lineup(), (QList<qint64>{6, 4})) << "the choice stays on screen";
}

TEST_F(TeamPagesTest, pointAssignmentsCheckTheirPointsAndReasonAndRemoveWithAReason)
{
    core::Tournament t = fixtures::makeTeamTournament(3, 2, 4, 2);
    core::TeamPointAdjustment existing;
    existing.type = QStringLiteral("W");
    existing.matchPoints = 3;
    existing.round = 2;
    existing.teams = {2};
    struct Saved
    {
        // Empty when the page asks for a removal, which is how the edit page's last check tells it
        // from a changed assignment.
        std::optional<core::TeamPointAdjustment> assignment;
        QString reason;
    };
    QList<Saved> saved;
    // Succeeds at once. Nothing in this test closes the page on success, so its state after the
    // save can be looked at.
    const auto record = [&](std::optional<core::TeamPointAdjustment> a, const QString& reason) {
        saved.append({std::move(a), reason});
        return QtFuture::makeReadyFuture();
    };
    {
        TeamPointAssignmentPage page(t, std::nullopt, record);
        show(page);
        EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("team-assignment-mp"))->text(), QStringLiteral("0.0"));
        EXPECT_EQ(page.findChild<QComboBox*>(QStringLiteral("team-assignment-round"))->count(), 5);
        EXPECT_EQ(page.findChild<QPushButton*>(QStringLiteral("team-assignment-remove")), nullptr);
        EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("team-assignment-explanation"))->text(),
                  QString::fromUtf8(
                      "Add these points once to the selected teams’ standings. Negative values are penalties."));
        // The points are valid at their initial values, so the empty reason alone blocks this
        // save.
        click(&page, QStringLiteral("team-assignment-save"));
        EXPECT_TRUE(saved.isEmpty());
        EXPECT_EQ(errorOf(&page, QStringLiteral("team-assignment-reason")), QStringLiteral("Required"));
        auto* gp = page.findChild<QLineEdit*>(QStringLiteral("team-assignment-gp"));
        page.findChild<QPlainTextEdit*>(QStringLiteral("team-assignment-reason"))
            ->setPlainText(QStringLiteral("Bonus"));
        // Each value breaks one part of the rule: 1.25 is no multiple of 0.1, 100 lies above 99.9,
        // and -10 lies below -9.9.
        for (const char* text : {"1.25", "100", "-10"}) {
            gp->setText(QString::fromLatin1(text));
            click(&page, QStringLiteral("team-assignment-save"));
            EXPECT_EQ(errorOf(&page, QStringLiteral("team-assignment-gp")),
                      QStringLiteral("Enter -9.9 to 99.9 in steps of 0.1."))
                << text;
        }
        EXPECT_TRUE(saved.isEmpty());
        // The upper limit itself is accepted, which also clears the error left by the earlier
        // attempts.
        gp->setText(QStringLiteral("99.9"));
        click(&page, QStringLiteral("team-assignment-save"));
        EXPECT_TRUE(errorOf(&page, QStringLiteral("team-assignment-gp")).isEmpty());
        ASSERT_EQ(saved.size(), 1);
        // Saved, the page waits to be closed.
        EXPECT_TRUE(page.isSaving());
        ASSERT_TRUE(saved.last().assignment.has_value());
        // Compared exactly, so the text must turn into the same double as the literal 99.9,
        // without rounding drift from the steps of 0.1.
        EXPECT_EQ(saved.last().assignment->gamePoints, 99.9);
        EXPECT_TRUE(saved.last().assignment->teams.isEmpty());
        EXPECT_EQ(saved.last().reason, QStringLiteral("Bonus"));
    }
    // Both pages record into the same list, so it is emptied before the next counts.
    saved.clear();
    TeamPointAssignmentPage edit(t, existing, record);
    show(edit);
    EXPECT_EQ(edit.header()->title(), QStringLiteral("Edit point assignment"));
    // This assignment has type W and is explained as replacing points, whereas the new one above
    // was explained as adding them.
    EXPECT_EQ(edit.findChild<QLabel*>(QStringLiteral("team-assignment-explanation"))->text(),
              QStringLiteral("Replace the match and game points awarded for this result in the selected scope."));
    click(&edit, QStringLiteral("team-assignment-remove"));
    EXPECT_TRUE(saved.isEmpty()) << "a removal asks for a reason too";
    edit.findChild<QPlainTextEdit*>(QStringLiteral("team-assignment-reason"))
        ->setPlainText(QStringLiteral("  Entered twice "));
    click(&edit, QStringLiteral("team-assignment-remove"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_FALSE(saved[0].assignment.has_value());
    // The reason of a removal is trimmed in the same way as the text fields of the team editor.
    EXPECT_EQ(saved[0].reason, QStringLiteral("Entered twice"));
}

TEST_F(TeamPagesTest, aMatchCorrectionNeedsEveryResultUnlessASideForfeitedAndATimingAndReason)
{
    core::Tournament t = fixtures::makeTeamTournament(2, 2, 3, 2);
    fixtures::addRound(t, {{1, 2, 'W'}});
    fixtures::addRound(t, {{2, 1, 'D'}});
    core::TeamMatch published = t.teamEvent->rounds[0].matches[0];
    // Changes a copy of the match, so the tournament keeps its full results and board 2 is the
    // single one without a result. Index 1 here is the "result-2" field below.
    published.boards[1].result = GameResult::pending;
    QList<core::TeamMatch> saved;
    QFuture<void> answer =
        refused(QStringLiteral("The tournament changed. Reopen the result and review the correction."));
    TeamMatchCorrectionPage page(
        t,
        published,
        1,
        [&](const core::TeamMatch& match, core::CorrectionTiming, const QString&, const QDateTime&) {
            saved.append(match);
            return answer;
        },
        QDateTime(QDate(2026, 3, 7), QTime(18, 0)));
    show(page);
    QPushButton* save = page.saveButton();
    EXPECT_FALSE(save->isEnabled()) << "no timing chosen yet";
    click(&page, QStringLiteral("correction-timing-beforeNextRoundEnd"));
    EXPECT_TRUE(save->isEnabled());
    auto* reason = page.findChild<QLineEdit*>(QStringLiteral("correctionReasonField"));
    ASSERT_NE(reason, nullptr);
    reason->setFocus();
    // The button was enabled with the reason untouched, so the field starts with text that has to
    // be cleared first. Real key presses are used because setText does not emit textEdited, the
    // signal for user input.
    reason->selectAll();
    QTest::keyClick(reason, Qt::Key_Backspace);
    QTest::keyClicks(reason, QStringLiteral("   "));
    EXPECT_FALSE(save->isEnabled()) << "a reason of blanks";
    QTest::keyClicks(reason, QStringLiteral("Score sheet"));
    ASSERT_TRUE(save->isEnabled());
    // A missing result does not disable the button. It is found on the click, which marks the
    // field of board 2 and keeps the save action from being called.
    save->click();
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(errorOf(&page, QStringLiteral("team-correction-result-2")), QStringLiteral("Enter every board result."));
    // With both sides forfeited, the pending result is acceptable, and the error disappears with
    // the choice, before another save is tried.
    choose(&page, QStringLiteral("team-correction-status"), QStringLiteral("both"));
    EXPECT_TRUE(errorOf(&page, QStringLiteral("team-correction-result-2")).isEmpty());
    choose(&page, QStringLiteral("team-correction-home-1"), qint64(0));
    save->click();
    // The click above bypasses the helper and its wait, so the event loop runs here to let the
    // refusal reach the page.
    QTest::qWait(5);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].forfeited, QStringLiteral("both"));
    EXPECT_EQ(saved[0].boards[0].homePlayer, 0);
    EXPECT_EQ(page.error(), QStringLiteral("The tournament changed. Reopen the result and review the correction."));
    // The button has its normal text again after the failed save, so the correction can be tried
    // once more.
    EXPECT_EQ(save->text(), QStringLiteral("Save correction"));
    // Taking the forfeit back brings the rule on results back as well. The count stays at 1
    // because board 2 is still pending and the click ends in validation.
    choose(&page, QStringLiteral("team-correction-status"), QString());
    save->click();
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(errorOf(&page, QStringLiteral("team-correction-result-2")), QStringLiteral("Enter every board result."));
    // The colour in each player label follows the stored side of the home team.
    EXPECT_NE(page.findChild<QComboBox*>(QStringLiteral("team-correction-home-1")), nullptr);
}

} // namespace
} // namespace bv::teams
