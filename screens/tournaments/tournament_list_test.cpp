/*
 * Drives the tournament list inside a running workspace, and the deletion page on its own. The
 * workspace tests start with given tournaments, act by mouse clicks or by object names, and
 * compare what the widgets show with what the controller holds. The last test needs no workspace:
 * it hands the page a promise that it finishes itself, so the test decides when a deletion ends
 * and how.
 */
#include "screens/tournaments/tournament_list.h"

#include "core/errors.h"
#include "screens/testing/setup_fixture.h"
#include "screens/testing/setup_theme_switch.h"
#include "screens/tournaments/tournament_deletion.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/workspace_layout.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QPromise>
#include <QPushButton>

namespace bv::screens {
namespace {

using testing::SetupFixture;

// Tournaments made here share their dates, so only name and id tell them apart. The tests find a
// row by its id.
core::Tournament named(const QString& name)
{
    core::Tournament t{name};
    t.startDate = QStringLiteral("2025-05-01");
    t.endDate = QStringLiteral("2025-05-04");
    return t;
}

class TournamentListTest : public SetupFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // Looks the list up anew on each call, so a test can use it after a change without holding a
    // pointer to a replaced widget. An empty workspace gives null.
    TournamentListView* list() const { return find<TournamentListView>(QStringLiteral("tournament-list")); }
};

TEST_F(TournamentListTest, anEmptyWorkspaceOffersItsFirstTournament)
{
    start();
    EXPECT_NE(find(QStringLiteral("tournaments-empty")), nullptr);
    EXPECT_EQ(list(), nullptr);
    click(QStringLiteral("tournaments-new"));
    EXPECT_NE(wizard(), nullptr);
}

TEST_F(TournamentListTest, aTappedRowSelectsItsTournament)
{
    start({named(QStringLiteral("Spring Open")), named(QStringLiteral("Autumn Open"))});
    ASSERT_NE(list(), nullptr);
    // Lives to the end of the test, so it also checks the model's signals and indexes during the
    // click. In Fatal mode an inconsistency ends the run.
    QAbstractItemModelTester listedRows(list()->listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(list()->listModel()->rowCount(), 2);
    // The list may order its rows differently from the controller, so the row is looked up by id.
    // It stays -1 when the tournament is not listed, and the assertion below stops the test before
    // that index is used.
    int row = -1;
    for (int i = 0; i < 2; ++i) {
        if (list()->listModel()->row(i).id == controller->tournaments().last().id) {
            row = i;
        }
    }
    ASSERT_GE(row, 0);
    const QRect box = list()->visualRect(list()->listModel()->index(row));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view. A row 60 high is hit 40 pixels from its left edge and 30 below its top.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, box.topLeft() + QPoint(40, box.height() / 2));
    QTest::qWait(5);
    EXPECT_EQ(controller->selectedTournamentId(), controller->tournaments().last().id);
}

// A switch of theme and text size while the list is shown: the title takes the new size, the
// actions go under it at the larger text as in a fresh start, and their icons the new colours.
TEST_F(TournamentListTest, theHeaderFollowsASwitchOfThemeAndTextSizeWhileShown)
{
    start({named(QStringLiteral("Spring Open"))}, QSize(1000, 800));
    testing::ThemeSwitch themes;
    using theme::Brightness;
    // Dark at 150 % comes first and light at 100 % second, so the way back is checked as well as
    // the way there.
    for (const auto& [brightness, scale] : {std::pair{Brightness::dark, 1.5}, std::pair{Brightness::light, 1.0}}) {
        const theme::WorkspaceTheme installed = themes.to(brightness, scale);
        SCOPED_TRACE(scale);
        auto* title = find<QLabel>(QStringLiteral("tournament-list-title"));
        auto* create = find<QAbstractButton>(QStringLiteral("tournaments-new"));
        ASSERT_NE(title, nullptr);
        ASSERT_NE(create, nullptr);
        EXPECT_EQ(title->font().pixelSize(), installed.font(theme::TextRole::headlineSmall).pixelSize());
        // Both edges are mapped to the shell, because positions within two different widgets
        // cannot be compared directly.
        const int titleBottom = title->mapTo(shell.get(), QPoint(0, title->height())).y();
        const int actionsTop = create->mapTo(shell.get(), QPoint(0, 0)).y();
        // Comparing the two conditions checks both directions: at 1.5 the actions must be under
        // the title, at 1.0 they must not be.
        EXPECT_EQ(actionsTop >= titleBottom, scale >= 1.5) << "the actions stand under the title at 150 % only";
        EXPECT_TRUE(testing::iconInkedIn(create, installed.colors.primaryForeground));
        EXPECT_TRUE(testing::iconInkedIn(find<QAbstractButton>(QStringLiteral("tournaments-import")),
                                         installed.colors.foreground));
    }
}

TEST_F(TournamentListTest, aTournamentIsDeletedOnlyAfterTheAcknowledgement)
{
    start({named(QStringLiteral("Spring Open")), named(QStringLiteral("Autumn Open"))});
    ASSERT_NE(list(), nullptr);
    // Taken before the deletion: afterwards row 0 stands for the other tournament.
    const QString id = list()->listModel()->row(0).id;
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->buttonRect(0).center());
    QTest::qWait(5);
    auto* confirm = find<QPushButton>(QStringLiteral("delete-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("Delete permanently"));
    EXPECT_FALSE(confirm->isEnabled());
    click(QStringLiteral("delete-acknowledge"));
    EXPECT_TRUE(confirm->isEnabled());
    // The second click takes the tick away and must lock the button again; the third sets it so
    // that the deletion can go on.
    click(QStringLiteral("delete-acknowledge"));
    EXPECT_FALSE(confirm->isEnabled());
    click(QStringLiteral("delete-acknowledge"));
    click(QStringLiteral("delete-confirm"));
    // The deletion ends some time after the click, so the test waits first for the tournament to
    // go and then for the page to close. Section, message and list are checked only after both.
    ASSERT_TRUE(settle([&] { return listed(id) == nullptr; }));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("delete-confirm")) == nullptr; }));
    EXPECT_EQ(controller->tournaments().size(), 1);
    EXPECT_EQ(controller->section(), shell::section::Tournaments);
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("Tournament deleted."));
    EXPECT_EQ(list()->listModel()->rowCount(), 1);
}

// A refused deletion keeps the page, the tick and the button, and shows the refusal.
TEST(DeleteConfirmationPageTest, aRefusalIsShownAndTheDeletionCanBeTriedAgain)
{
    int attempts = 0;
    // The callback captures this pointer by reference, so the test can put a new promise in it for
    // the second attempt; a finished promise cannot be used again.
    auto pending = std::make_shared<QPromise<void>>();
    DeletionTexts texts;
    texts.title = QStringLiteral("Delete tournament");
    texts.item = QStringLiteral("Spring Open");
    texts.acknowledgement = QStringLiteral("I understand that this tournament will be deleted.");
    DeleteConfirmationPage page(texts, [&] {
        ++attempts;
        pending->start();
        return pending->future();
    });
    page.resize(900, 600);
    // The page must be on show for the check of the error text: isVisible() is false for a child
    // of a hidden window.
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* box = page.findChild<QCheckBox*>(QStringLiteral("delete-acknowledge"));
    ASSERT_NE(box, nullptr);
    box->setChecked(true);
    page.confirm();
    EXPECT_TRUE(page.isDeleting());
    EXPECT_EQ(page.confirmButton()->text(), QString::fromUtf16(u"Deleting…"));
    EXPECT_FALSE(page.confirmButton()->isEnabled());
    EXPECT_FALSE(box->isEnabled());
    // A second call while the first deletion is still pending must not start another, so the count
    // stays at 1.
    page.confirm();
    EXPECT_EQ(attempts, 1);

    // The exception has to be stored before finish(), which closes the promise to further results.
    pending->setException(
        std::make_exception_ptr(core::StateError(QStringLiteral("Keep tournaments with issued invoices."))));
    pending->finish();
    ASSERT_TRUE(store::testing::spinUntil([&] { return !page.isDeleting(); }));
    EXPECT_EQ(page.errorText(), QStringLiteral("Keep tournaments with issued invoices."));
    EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("delete-error"))->isVisible());
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(page.confirmButton()->isEnabled());
    pending = std::make_shared<QPromise<void>>();
    page.confirm();
    EXPECT_EQ(attempts, 2);
    // Ends the second attempt, so the page is not left with an unfinished deletion when it goes
    // out of scope.
    pending->start();
    pending->finish();
}

} // namespace
} // namespace bv::screens
