/*
 * Drives the offline list dialog by clicks in a shell window and checks what its labels and
 * buttons show. One test follows a full cycle, from download through a second dialog and a local
 * search to removal; the other pauses a slowed download and resumes it. Downloads and pauses
 * finish asynchronously, so the tests wait with settle for a sign such as the header button's text
 * before they check the rest. The button labels expected here match those built by
 * offlineListButtonState and offlineListDialogState.
 */
#include "screens/fide/offline_list_dialog.h"

#include "players/fide/offline_fide_list_controller.h"
#include "screens/fide/fide_result_list.h"
#include "screens/fide/offline_list_button.h"
#include "screens/fide/testing/fide_shell_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace bv::players::fide {
namespace {

class OfflineListDialogTest : public testing::FideShellFixture
{
protected:
    OfflineListDialogTest()
    {
        // Replaces the 500 players set by the base fixture. At 100 to a page, 250 players do not
        // fit one page, which leaves a point between pages where a pause can land.
        fide.setGeneratedPlayers(250);
        fide.setDownloadPageSize(100);
    }

    OfflineListButton* button() const { return find<OfflineListButton>(QStringLiteral("offlineListButton")); }
    // A missing label and a hidden one both give "<hidden>", so comparing the text also checks
    // that the label is on show.
    static QString text(QWidget* dialog, const QString& name)
    {
        auto* label = dialog->findChild<QLabel*>(name);
        return label != nullptr && label->isVisible() ? label->text() : QStringLiteral("<hidden>");
    }
    // Null stands for a missing or hidden button. A disabled button is still returned, so a
    // non-null result does not prove that it can be pressed.
    static QPushButton* action(QWidget* dialog, const QString& name)
    {
        auto* b = dialog->findChild<QPushButton*>(name);
        return b != nullptr && b->isVisible() ? b : nullptr;
    }
    QList<OfflineListDialog*> dialogs() const
    {
        QList<OfflineListDialog*> shown;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // A closed dialog can stay among the top-level widgets until it is deleted, hence the
            // visibility check.
            if (auto* dialog = qobject_cast<OfflineListDialog*>(top); dialog != nullptr && dialog->isVisible()) {
                shown.append(dialog);
            }
        }
        return shown;
    }
    // Gives 0 while the list does not exist yet, so a settle condition can poll it from the start.
    int rows() const
    {
        auto* list = find<FideResultList>(QStringLiteral("fideResultList"));
        return list != nullptr ? list->model()->rowCount() : 0;
    }
};

TEST_F(OfflineListDialogTest, downloadingFromTheDialogMakesTheSearchLocalAndRemovingEndsIt)
{
    start();
    shell->pushRoute(QStringLiteral("/fide/select"));
    ASSERT_TRUE(settle([&] { return button() != nullptr && rows() == 50; }));
    EXPECT_EQ(button()->text(), QStringLiteral("Download for offline"));

    click(button());
    OfflineListDialog* dialog = nullptr;
    ASSERT_TRUE(settle([&] { return !dialogs().isEmpty(); }));
    dialog = dialogs().first();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Offline FIDE library"));
    // With neither an active nor a pending entry there is nothing to remove, so canRemove is
    // false.
    EXPECT_EQ(action(dialog, QStringLiteral("removeOfflineListButton")), nullptr);
    ASSERT_NE(action(dialog, QStringLiteral("offlineListActionButton")), nullptr);
    EXPECT_EQ(action(dialog, QStringLiteral("offlineListActionButton"))->text(), QStringLiteral("Download list"));

    click(action(dialog, QStringLiteral("offlineListActionButton")));
    ASSERT_TRUE(settle([&] { return button()->text() == u"Available offline"; }));
    EXPECT_EQ(text(dialog, QStringLiteral("offlineListSummary")),
              QStringLiteral("250 players · Source date 2025-03-01"));
    EXPECT_TRUE(text(dialog, QStringLiteral("offlineListSynchronized")).startsWith(QStringLiteral("Synchronized ")));
    EXPECT_EQ(action(dialog, QStringLiteral("offlineListActionButton"))->text(), QStringLiteral("Refresh list"));
    ASSERT_NE(action(dialog, QStringLiteral("removeOfflineListButton")), nullptr);

    // A second dialog over the same list shows the same state.
    click(button());
    ASSERT_TRUE(settle([&] { return dialogs().size() == 2; }));
    for (OfflineListDialog* each : dialogs()) {
        EXPECT_EQ(text(each, QStringLiteral("offlineListSummary")),
                  QStringLiteral("250 players · Source date 2025-03-01"));
    }
    // dialogs() returns a list of its own, so closing a window inside the loop does not disturb
    // the iteration. The first dialog is told apart by its pointer, because the order of top-level
    // widgets is not specified.
    for (OfflineListDialog* each : dialogs()) {
        if (each != dialog) {
            each->close();
        }
    }

    // The search follows the new local list: its status says so, and a one-character query finds
    // nothing there.
    auto* status = find<QLabel>(QStringLiteral("fideListStatusText"));
    ASSERT_TRUE(settle([&] { return status != nullptr && status->text().contains(QStringLiteral(" · Local copy")); }));
    auto* field = find<QLineEdit>(QStringLiteral("fideSearchField"));
    QTest::keyClicks(field, QStringLiteral("Z"));
    ASSERT_TRUE(settle([&] { return find(QStringLiteral("fideEmptyState")) != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("fideEmptyText"))->text(),
              QStringLiteral("Enter at least two characters or a FIDE ID."));
    EXPECT_NE(find(QStringLiteral("fideEmptyClearFiltersButton")), nullptr);

    click(action(dialog, QStringLiteral("removeOfflineListButton")));
    ASSERT_TRUE(settle([&] { return button()->text() == u"Download for offline"; }));
    // Without an active status the summary has no value, and with no entry left the filled action
    // falls back to the plain download.
    EXPECT_EQ(text(dialog, QStringLiteral("offlineListSummary")), QStringLiteral("<hidden>"));
    EXPECT_EQ(action(dialog, QStringLiteral("offlineListActionButton"))->text(), QStringLiteral("Download list"));
    click(action(dialog, QStringLiteral("closeOfflineListButton")));
    EXPECT_TRUE(settle([&] { return dialogs().isEmpty(); }));
}

TEST_F(OfflineListDialogTest, aPausedDownloadShowsItsProgressAndResumes)
{
    start();
    shell->pushRoute(QStringLiteral("/fide/select"));
    ASSERT_TRUE(settle([&] { return button() != nullptr; }));
    // The controller is read directly because isRunning marks the start and end of the download
    // more exactly than a label does.
    OfflineFideListController& list = fideDirectory(*controller).offlineList();
    click(button());
    ASSERT_TRUE(settle([&] { return !dialogs().isEmpty(); }));
    OfflineListDialog* dialog = dialogs().first();
    // Slow pages, so that the pause lands while the download runs.
    service.addFault(store::testing::FakeService::Fault{
        "GET", QStringLiteral("fide/offline/"), store::testing::FakeService::FaultKind::Delay, 0, -1, 150});
    click(action(dialog, QStringLiteral("offlineListActionButton")));
    ASSERT_TRUE(settle([&] { return list.isRunning(); }));
    EXPECT_TRUE(button()->text().startsWith(QStringLiteral("Downloading ")));
    EXPECT_EQ(action(dialog, QStringLiteral("offlineListActionButton"))->text(), QStringLiteral("Pause download"));
    EXPECT_EQ(action(dialog, QStringLiteral("removeOfflineListButton")), nullptr);
    click(action(dialog, QStringLiteral("offlineListActionButton")));
    // The pause takes effect some time after the click, so the labels are checked only once the
    // controller has stopped.
    ASSERT_TRUE(settle([&] { return !list.isRunning(); }));
    EXPECT_EQ(action(dialog, QStringLiteral("offlineListActionButton"))->text(), QStringLiteral("Resume download"));
    // The partly downloaded copy counts as a pending entry, which can be removed although no list
    // is active yet.
    EXPECT_NE(action(dialog, QStringLiteral("removeOfflineListButton")), nullptr);
    auto* progress = dialog->findChild<QProgressBar*>(QStringLiteral("offlineListProgress"));
    ASSERT_TRUE(progress != nullptr && progress->isVisible());
    // The count comes from the controller, since the page at which the pause lands varies. Plain
    // digits match the dialog's English formatting here because counts up to 250 have no thousands
    // separator.
    EXPECT_EQ(text(dialog, QStringLiteral("offlineListProgressText")),
              QStringLiteral("%1 / 250 players").arg(list.downloadedCount()));
    // A pause asked for by the user must not appear as an error.
    EXPECT_EQ(text(dialog, QStringLiteral("offlineListError")), QStringLiteral("<hidden>"));

    service.clearFaults();
    click(action(dialog, QStringLiteral("offlineListActionButton")));
    ASSERT_TRUE(settle([&] { return button()->text() == u"Available offline"; }));
}

} // namespace
} // namespace bv::players::fide
