/*
 * Drives a complete shell against a fake service and checks what a user sees of the account:
 * signing in and out, the synchronization status and its menu, the admin button, activity reports
 * and the feedback draft. Tests call start() before they touch the shell, and most then sign in
 * and act through widgets found by object name. Answers arrive through the event loop, so a test
 * waits with spinUntil or waitFor and calls settle() before it reads widgets that follow a change.
 * What the shell must find at its start, such as a clock or a stored draft, is set before start().
 */
#include "shell/workspace_shell.h"

#include "core/tournament.h"
#include "core/utc_time.h"
#include "core/uuid.h"
#include "shell/account/account_page.h"
#include "shell/account/feedback_report.h"
#include "shell/kit/fields.h"
#include "shell/kit/notes.h"
#include "shell/shell_refresh.h"
#include "shell/sync_status_button.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "shell/workspace_shell_test_fixture.h"
#include "store/account_services.h"
#include "store/account_session.h"
#include "store/testing/fake_service.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

using store::testing::spinUntil;
using store::testing::waitFor;
using testing::IdA;
using testing::tournament;
using testing::WorkspaceShellTest;

// The status is hidden while signed out, visible while signed in and hidden again after the
// sign-out, since the header shows it only for a signed-in or expired session.
TEST_F(WorkspaceShellTest, syncChipAndSignOutFollowTheSession)
{
    start();
    EXPECT_FALSE(child(QStringLiteral("sync-status"))->isVisible());
    signIn();
    settle();
    EXPECT_TRUE(child(QStringLiteral("sync-status"))->isVisible());
    QTest::mouseClick(child(QStringLiteral("account-menu")), Qt::LeftButton);
    auto* menu = child<QMenu>(QStringLiteral("profileMenu"));
    QAction* signOut = menu->findChild<QAction*>(QStringLiteral("profileSignOut"));
    ASSERT_NE(signOut, nullptr);
    // The action is triggered in code after the menu has closed, so no popup is open while the
    // sign-out runs.
    menu->close();
    signOut->trigger();
    // The message is set only after the service has answered and the session has ended, so waiting
    // for it makes the check of the session below reliable.
    ASSERT_TRUE(spinUntil([&] { return !shell->currentMessage().isEmpty(); }, 5000));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("Signed out. Your work remains on this device."));
    EXPECT_FALSE(controller->session().isSignedIn());
    settle();
    EXPECT_FALSE(child(QStringLiteral("sync-status"))->isVisible());
}

// Hiding the button is only a matter of display. The same request is sent before and after the
// right is granted, and the service alone turns 403 into 200.
TEST_F(WorkspaceShellTest, adminButtonOnlyShowsThePageAndTheServiceDecides)
{
    start();
    signIn();
    // Without the capability there is no button, and the service refuses the dashboard's data.
    ASSERT_TRUE(waitFor(shell->activityTracker().refreshCapabilities()));
    settle();
    EXPECT_FALSE(child(QStringLiteral("admin-action"))->isVisible());
    // Sent through the session directly and not through the interface, so the refusal cannot come
    // from the missing button.
    auto& session = controller->session();
    auto denied = session.send("GET",
                               QStringLiteral("admin/analytics?days=30"),
                               session.authorizedHeaders(),
                               std::nullopt,
                               std::chrono::milliseconds(3000));
    ASSERT_TRUE(waitFor(denied));
    EXPECT_EQ(denied.result().status, 403);

    // Granting the right at the service changes nothing in the window by itself. The next refresh
    // of the capabilities brings it to the tracker, whose change refreshes the header.
    service.setAdmin(QStringLiteral("ada@example.com"), true);
    ASSERT_TRUE(waitFor(shell->activityTracker().refreshCapabilities()));
    settle();
    EXPECT_TRUE(child(QStringLiteral("admin-action"))->isVisible());
    QTest::mouseClick(child(QStringLiteral("admin-action")), Qt::LeftButton);
    settle();
    // The entry is read from the shell's settled route name, which is why settle() comes between
    // the click and this check.
    EXPECT_EQ(shell->currentEntry(), store::WorkspaceEntry::admin);
    auto allowed = session.send("GET",
                                QStringLiteral("admin/analytics?days=30"),
                                session.authorizedHeaders(),
                                std::nullopt,
                                std::chrono::milliseconds(3000));
    ASSERT_TRUE(waitFor(allowed));
    EXPECT_EQ(allowed.result().status, 200);
}

// The test starts the schedule itself, so it can look at the state before and after the first
// frame is reported.
TEST_F(WorkspaceShellTest, theFirstFrameStartsTheLinkedPlayerChecksAndTheHourlyTimer)
{
    start();
    ASSERT_NE(hourly, nullptr);
    ASSERT_NE(shell->linkedPlayerChecks(), nullptr);
    // Showing the shell alone has reported no first frame yet; the call on the next line does.
    EXPECT_EQ(linkedChecks.firstFrames, 0);
    shell->refreshSchedule().start();
    EXPECT_EQ(linkedChecks.firstFrames, 1);
    EXPECT_EQ(hourly->interval(), std::chrono::hours(1));
    // The checks keep their own hour; the shell's hour only restores the session.
    hourly->fire();
    EXPECT_EQ(linkedChecks.firstFrames, 1);
    // The shell no longer asks the controller for checks on its own.
    EXPECT_EQ(fideChecks, 0);
}

// Coming back to the foreground checks the FIDE-linked players, restores the session and reports
// activity; the report is posted at most once in 5 minutes of the controller's clock.
TEST_F(WorkspaceShellTest, eachReturnToTheForegroundChecksAndReportsActivityAtMostEveryFiveMinutes)
{
    // Only a fixed starting point. The checks below depend on the seconds added to it, not on its
    // value.
    core::FixedClock manual(core::UtcTime::fromMilliseconds(1'700'000'000'000));
    // Set before start(), because the shell takes the controller's clock for its activity tracker
    // while it is being built.
    clock = &manual;
    start();
    signIn();
    // The synchronization begun by the sign-in has to end first, so that it does not run into the
    // switches below.
    ASSERT_TRUE(spinUntil([&] { return !controller->session().syncRunning(); }));
    auto reports = [&] {
        return service.requestsTo("POST", QStringLiteral("auth/activity")).size();
    };
    // Signing in may already have caused reports and resumes, so the checks count from these
    // values and not from zero.
    const qsizetype before = reports();
    const int resumed = linkedChecks.resumes;
    const int left = linkedChecks.leaves;
    auto switchAwayAndBack = [&] {
        // The schedule is told of the state change directly, so the test does not depend on the
        // real window gaining or losing focus.
        shell->refreshSchedule().onApplicationStateChanged(Qt::ApplicationInactive);
        shell->refreshSchedule().onApplicationStateChanged(Qt::ApplicationActive);
        // A failing ASSERT inside the lambda leaves only the lambda, and the test goes on after
        // the call.
        ASSERT_TRUE(spinUntil([&] { return !controller->session().syncRunning(); }));
        settle();
    };

    switchAwayAndBack();
    EXPECT_EQ(linkedChecks.leaves, left + 1);
    EXPECT_EQ(linkedChecks.resumes, resumed + 1);
    // The report is posted asynchronously, so its arrival is waited for.
    ASSERT_TRUE(spinUntil([&] { return reports() == before + 1; }));

    // 240 seconds after the first report is less than the limit of 300, so this return still
    // resumes the checks but posts nothing: the count stays at before + 1.
    manual.advanceSeconds(4 * 60);
    switchAwayAndBack();
    EXPECT_EQ(linkedChecks.resumes, resumed + 2);
    EXPECT_EQ(reports(), before + 1);

    // Another 60 seconds make exactly 300 since the last report, which is already enough for the
    // second one.
    manual.advanceSeconds(60);
    switchAwayAndBack();
    EXPECT_EQ(linkedChecks.resumes, resumed + 3);
    ASSERT_TRUE(spinUntil([&] { return reports() == before + 2; }));
    // The session was restored once, by the sign-in: coming back does not sign in again.
    EXPECT_TRUE(controller->session().isSignedIn());
}

// Goes through the whole sign-in as a user would: open the page from the profile menu, ask for a
// code, enter a short one, then the right one.
TEST_F(WorkspaceShellTest, signInWithAnEmailCodeOnTheAccountPage)
{
    start();
    QTest::mouseClick(child(QStringLiteral("account-menu")), Qt::LeftButton);
    QAction* account =
        child<QMenu>(QStringLiteral("profileMenu"))->findChild<QAction*>(QStringLiteral("profile-account"));
    child<QMenu>(QStringLiteral("profileMenu"))->close();
    account->trigger();
    ASSERT_TRUE(spinUntil([&] { return child(QStringLiteral("account-sign-in")) != nullptr; }, 2000));
    auto* page = child<account::AccountPage>(QStringLiteral("accountPage"));
    ASSERT_NE(page, nullptr);
    // The page first asks which sign-in methods are available. Until that has ended, the buttons
    // and the note checked below are not final.
    ASSERT_TRUE(spinUntil([&] { return !page->state().checkingMethods(); }, 5000));
    auto* submit = child<QPushButton>(QStringLiteral("sign-in-submit"));
    EXPECT_EQ(submit->text(), QStringLiteral("Send sign-in code"));
    // Neither Apple nor Google sign-in is available in this setup, so both buttons are disabled
    // and the note gives the reason.
    EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("signInApple"))->isEnabled());
    EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("signInGoogle"))->isEnabled());
    EXPECT_EQ(child<QLabel>(QStringLiteral("signInMethodsNote"))->text(),
              QStringLiteral("Apple and Google sign-in is currently unavailable."));

    auto* email = child<QLineEdit>(QStringLiteral("sign-in-email"));
    QTest::keyClicks(email, QStringLiteral("arbiter@example.com"));
    QTest::keyClick(email, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return page->state().inCodeStep(); }, 5000));
    EXPECT_EQ(child<QLabel>(QStringLiteral("signInTitle"))->text(), QStringLiteral("Check your email"));
    // Read directly after the step has changed, while the countdown still stands at its first
    // value.
    EXPECT_EQ(child<QPushButton>(QStringLiteral("signInResend"))->text(), QStringLiteral("Resend in 30s"));
    auto* code = child<QLineEdit>(QStringLiteral("sign-in-code"));
    // Five digits are one too few, and the field itself shows the error.
    QTest::keyClicks(code, QStringLiteral("12345"));
    QTest::mouseClick(child<QPushButton>(QStringLiteral("sign-in-submit")), Qt::LeftButton);
    EXPECT_EQ(child<kit::LabeledField>(QStringLiteral("signInCodeField"))->error(),
              QStringLiteral("Enter the six-digit code."));
    // Typed keys are added to what the field holds, so the five digits have to go first.
    code->clear();
    // The fake service hands out the code it would have sent by email.
    QTest::keyClicks(code, service.lastEmailCode());
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return controller->session().isSignedIn(); }, 5000));
    // The same page replaces its sign-in form with the profile once the session is signed in.
    ASSERT_TRUE(spinUntil([&] { return child(QStringLiteral("account-profile"))->isVisible(); }, 5000));
}

// The fake service has an address of its own, so the line must appear in both states of the page,
// the sign-in form and the profile, with the same text.
TEST_F(WorkspaceShellTest, theAccountPageNamesAServiceThatIsNotTheBuiltInOne)
{
    start();
    shell->showAccountPage();
    ASSERT_TRUE(spinUntil([&] { return child(QStringLiteral("account-sign-in")) != nullptr; }, 2000));
    const QString expected =
        QStringLiteral("Using the service at %1 instead of the built-in one.").arg(service.baseUrl());
    auto* signInLine = child<QLabel>(QStringLiteral("signInServiceAddress"));
    ASSERT_NE(signInLine, nullptr);
    EXPECT_TRUE(signInLine->isVisible());
    EXPECT_EQ(signInLine->text(), expected);

    // The session is signed in while the page stays open, and the page has to follow without being
    // opened again.
    signIn();
    ASSERT_TRUE(spinUntil([&] { return child(QStringLiteral("account-profile"))->isVisible(); }, 5000));
    auto* profileLine = child<QLabel>(QStringLiteral("profileServiceAddress"));
    ASSERT_NE(profileLine, nullptr);
    EXPECT_TRUE(profileLine->isVisible());
    EXPECT_EQ(profileLine->text(), expected);
}

TEST_F(WorkspaceShellTest, syncMenuShowsTheSentenceAndItsOneAction)
{
    // Starting with a saved tournament gives the outbox something to send, which the first status
    // depends on.
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    signIn();
    settle();
    auto* chip = child<SyncStatusButton>(QStringLiteral("sync-status"));
    ASSERT_NE(chip, nullptr);
    // The saved tournament waits in the outbox.
    EXPECT_EQ(chip->status().label, QStringLiteral("%1 changes ready to sync").arg(controller->outboxCount()));
    EXPECT_EQ(chip->toolTip(), QString::fromUtf16(u"Synchronization · ") + chip->status().label);
    chip->toggleMenu();
    ASSERT_TRUE(chip->menu()->isVisible());
    // The chip and its menu must show the same sentence.
    EXPECT_EQ(chip->menu()->findChild<QLabel*>(QStringLiteral("sync-status-detail"))->text(), chip->status().label);
    QAction* action = chip->menu()->findChild<QAction*>(QStringLiteral("syncStatusAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Sync now"));
    action->trigger();
    EXPECT_FALSE(chip->menu()->isVisible());
    // The run reports its summary in the snackbar.
    ASSERT_TRUE(spinUntil([&] { return !shell->currentMessage().isEmpty(); }, 5000));
    // The snackbar can appear before the session reports the run as ended, so both are waited for
    // before the status is read.
    ASSERT_TRUE(spinUntil([&] { return !controller->session().syncRunning(); }, 5000));
    settle();
    EXPECT_EQ(chip->status().label, QStringLiteral("Synced"));

    // An expired session keeps the chip, in the attention state, offering the sign-in.
    controller->session().clearSession(true);
    settle();
    // The session is no longer signed in here, yet the chip stays, because the header also accepts
    // an expired session. After a normal sign-out, as in the first test, it disappears.
    EXPECT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->status().label, QStringLiteral("Session expired"));
    EXPECT_TRUE(chip->status().attention);
    EXPECT_EQ(chip->status().actionText, QStringLiteral("Sign in"));
}

// A record the server sends broken is named after the run, in the snackbar and in the sync menu,
// until the next run; its name, which comes from the server, is shown as plain text.
TEST_F(WorkspaceShellTest, aRecordTheServerSentBrokenIsNamedInTheSyncMenuUntilTheNextRun)
{
    start();
    signIn();
    settle();
    const QString id = core::newUuidV4();
    // The record has little more than an id and a name, so it cannot be read as a tournament. The
    // name contains markup, which shows later whether it is treated as text.
    service.putRecord(QStringLiteral("tournaments"),
                      id,
                      {1, core::Json{{"id", id.toStdString()}, {"name", "<b>Open</b>"}, {"schemaVersion", 9}}, false});
    auto* chip = child<SyncStatusButton>(QStringLiteral("sync-status"));
    ASSERT_NE(chip, nullptr);
    chip->toggleMenu();
    chip->menu()->findChild<QAction*>(QStringLiteral("syncStatusAction"))->trigger();
    ASSERT_TRUE(spinUntil([&] { return !shell->currentMessage().isEmpty(); }, 5000));
    const QString named = QStringLiteral(R"(The tournament "<b>Open</b>" from the server was skipped.)");
    // The sentence about the skipped record follows the usual summary after a space. The check
    // looks only at the beginning, so more text may come after it.
    EXPECT_TRUE(shell->currentMessage().startsWith(QStringLiteral("Your workspace is up to date. ") + named))
        << shell->currentMessage().toStdString();
    settle();
    // A skipped record does not make the run fail: the label says synced while the attention mark
    // is set.
    EXPECT_EQ(chip->status().label, QStringLiteral("Synced"));
    EXPECT_TRUE(chip->status().attention);
    auto* detail = chip->menu()->findChild<QLabel*>(QStringLiteral("sync-status-detail"));
    // In the menu the sentence has a line of its own, hence the line break in front of it.
    EXPECT_TRUE(detail->text().contains(u'\n' + named)) << detail->text().toStdString();
    // By default a QLabel guesses the format from its text and would draw this name in bold
    // instead of showing its tags.
    EXPECT_EQ(detail->textFormat(), Qt::PlainText);

    // The next run skips it again without naming it, and the menu is plain again.
    QFuture<QString> again = controller->synchronize();
    ASSERT_TRUE(spinUntil([&] { return again.isFinished(); }, 5000));
    settle();
    // Compared as a whole, unlike the first message, so any added sentence about the record would
    // be noticed.
    EXPECT_EQ(again.result(), QStringLiteral("Your workspace is up to date."));
    EXPECT_FALSE(chip->status().attention);
    EXPECT_FALSE(detail->text().contains(named));
}

// A detail of several lines (a skipped record's sentence, large text) is shown whole in the sync
// menu, not cut to the height of one line.
TEST_F(WorkspaceShellTest, theSyncMenuShowsEveryLineOfItsDetailAtEveryTextSize)
{
    start();
    signIn();
    ASSERT_TRUE(spinUntil([&] { return !controller->session().syncRunning(); }, 5000));
    // The long name makes the sentence about the skipped record wrap onto several lines in the
    // menu.
    core::Tournament winter(QStringLiteral("Winter Open of the Northern Chess Club"));
    core::Json broken = winter.toJson();
    // A complete tournament is damaged in one field only, a word where a number belongs, so its
    // name can still be read for the message.
    broken["plannedRounds"] = "nine";
    service.putRecord(QStringLiteral("tournaments"), winter.id, {1, broken, false});
    QFuture<QString> run = controller->synchronize();
    ASSERT_TRUE(spinUntil([&] { return run.isFinished(); }, 5000));
    auto* chip = child<SyncStatusButton>(QStringLiteral("sync-status"));
    ASSERT_NE(chip, nullptr);
    for (const qreal scale : {1.0, 1.5}) {
        // Adds the scale to any failure, since both passes run the same checks.
        SCOPED_TRACE(scale);
        // Set before the theme is built on the next line, so that the theme is made while this
        // text size is in force.
        theme::DisplaySettings::instance().setOverrides(scale, std::nullopt);
        theme::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                          theme::buildWorkspaceTheme(theme::Brightness::light));
        settle();
        chip->toggleMenu();
        ASSERT_TRUE(spinUntil([&] { return chip->menu()->isVisible(); }, 2000));
        auto* detail = chip->menu()->findChild<QLabel*>(QStringLiteral("sync-status-detail"));
        ASSERT_TRUE(detail->text().contains(QStringLiteral("was skipped.")));
        // heightForWidth() gives the height the wrapped text needs at the label's present width. A
        // text of three lines in a label one line high would fail here, while a taller label is
        // accepted.
        EXPECT_GE(detail->height(), detail->heightForWidth(detail->width()));
        // Closed again so that toggleMenu() opens it in the next pass instead of closing it.
        chip->menu()->close();
    }
    // The fixture gives back the theme and the text size.
}

TEST_F(WorkspaceShellTest, damagedFeedbackDraftShowsItsSentenceAndAnEmptyForm)
{
    core::Json damaged = account::FeedbackReport().toJson();
    // A valid draft with one key removed, so it is still readable JSON but no longer a complete
    // report.
    damaged.erase("steps");
    // Stored before start(), so the damaged draft is already there when the page asks for it.
    m_repository.writeSetting(QStringLiteral("feedback-draft"), damaged);
    start();
    shell->openFeedbackPage();
    auto* error = child<kit::ErrorNote>(QStringLiteral("feedbackError"));
    ASSERT_NE(error, nullptr);
    // The note exists as soon as the page does and becomes visible only when the draft has failed
    // to load.
    ASSERT_TRUE(spinUntil([&] { return error->isVisible(); }, 2000));
    EXPECT_EQ(error->text(), QStringLiteral("The saved draft could not be opened. Try again."));
    EXPECT_TRUE(child<QLineEdit>(QStringLiteral("feedbackSubject"))->text().isEmpty());
}

} // namespace
} // namespace bv::shell
