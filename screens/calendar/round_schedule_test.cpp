/*
 * Checks the schedule's rules in two ways: as plain functions over a tournament value, and through
 * the page itself, driven by mouse and keyboard events. The page tests share one order:
 * storeOpen() stores and selects a tournament, open() builds the host window and pushes the page,
 * the fields are typed into, and save() clicks the button and waits for the outcome. Results are
 * then read through stored(), which asks the controller and not the page's edit copy. The lookup
 * helpers go through m_host, so they may be used only after it has been made.
 */
#include "screens/calendar/round_schedule.h"

#include "core/tournament.h"
#include "screens/calendar/calendar_screens.h"
#include "screens/calendar/round_schedule_page.h"
#include "screens/common/choice_chip.h"
#include "screens/finance/finance_section.h"
#include "shell/kit/date_field.h"
#include "shell/kit/date_time_field.h"
#include "shell/kit/fields.h"
#include "shell/kit/notes.h"
#include "shell/shell_screens.h"
#include "shell/testing/test_shell_host.h"
#include "store/testing/workspace_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace bv::screens {
namespace {

using store::testing::spinUntil;

// Shared by the stored record, the selection and the opening of the page, so that all of them mean
// the same tournament.
const QString OpenId = QStringLiteral("7d1a2b3c-0000-4000-8000-000000000001");

// A time zone is judged by the shape of its name after trimming; the bye limit is a whole number
// with an upper end given by the caller.
TEST(RoundScheduleTest, theTimeZoneIsANameOfAreaAndLocation)
{
    const QString message = QStringLiteral("Use a time zone such as Europe/Budapest.");
    struct Case
    {
        QString text;
        bool passes;
    };
    // The last two rows mark the length limit: "A/" with 98 letters is 100 characters and passes,
    // with 99 it is 101 and fails. That such a made-up name passes also shows that the zone is not
    // looked up anywhere.
    const Case cases[] = {
        {QStringLiteral("Europe/Budapest"), true},
        {QStringLiteral("UTC"), true},
        {QStringLiteral("America/Argentina/Buenos_Aires"), true},
        {QStringLiteral("Etc/GMT+2"), true},
        {QStringLiteral("Etc/GMT-14"), true},
        {QStringLiteral("  Asia/Tokyo  "), true},
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("Europe/ Budapest"), false},
        {QStringLiteral("+01:00"), false},
        {QStringLiteral("Europe/"), false},
        {QStringLiteral("Europe//Budapest"), false},
        {QStringLiteral("Europe/Budapest\n"), true}, // trimmed first
        {QStringLiteral("Europe/Buda\npest"), false},
        {QStringLiteral("A/") + QString(98, u'b'), true},
        {QStringLiteral("A/") + QString(99, u'b'), false},
    };
    // A passing text gives the empty Validation; a failing one gives the same message whatever is
    // wrong with it.
    for (const Case& c : cases) {
        EXPECT_EQ(validateTimeZone(c.text), c.passes ? kit::Validation() : kit::Validation(message))
            << c.text.toStdString();
    }
    // The limit passed in is itself allowed: with 7, both 0 and 7 pass and 8 is the first to fail.
    // An empty text is refused, not read as 0.
    EXPECT_EQ(validateByeLimit(QStringLiteral("7"), 7), std::nullopt);
    EXPECT_EQ(validateByeLimit(QStringLiteral("0"), 7), std::nullopt);
    for (const QString& bad : {QStringLiteral("8"), QString(), QStringLiteral("-1"), QStringLiteral("2.5")}) {
        EXPECT_EQ(validateByeLimit(bad, 7), QStringLiteral("Enter a whole number from 0 to 7.")) << bad.toStdString();
    }
}

// Works on a tournament value alone, without controller or page, and applies two edits in a row so
// that the second meets the results of the first.
TEST(RoundScheduleTest, theChangeWritesTheScheduleAndTheDatesOfScheduledRoundsOnly)
{
    core::FixedClock clock(core::UtcTime::fromMilliseconds(1741600000000));
    core::Tournament t(QStringLiteral("Open"));
    // A tournament without an organizer record still gives one to edit: the default record, whose
    // time zone is UTC.
    EXPECT_EQ(scheduleEditCopy(t), core::EventOperations());
    EXPECT_EQ(scheduleEditCopy(t).timeZone, QStringLiteral("UTC"));

    // Round 3 alone on a tournament with one report date.
    t.roundDates = {QStringLiteral("2025-05-01")};
    core::EventOperations edit;
    edit.timeZone = QStringLiteral("Europe/Budapest");
    edit.venue = QStringLiteral("Town hall");
    // The index counts from 0, so 2 is round 3. The empty list grows to three entries, with empty
    // strings for the skipped rounds 1 and 2.
    setRoundStart(edit.roundStarts, 2, QStringLiteral("2025-05-03T15:00"));
    EXPECT_EQ(edit.roundStarts, (QList<QString>{QString(), QString(), QStringLiteral("2025-05-03T15:00")}));
    applyRoundSchedule(edit, t, clock);
    ASSERT_TRUE(t.operations);
    // The schedule sets no entry fees: its entrants stay in review until the fees are saved.
    EXPECT_FALSE(t.operations->fees.has_value());
    EXPECT_EQ(t.operations->timeZone, QStringLiteral("Europe/Budapest"));
    EXPECT_EQ(t.operations->venue, QStringLiteral("Town hall"));
    // Round 1 has a report date but no start and keeps the date; round 2 has neither and is filled
    // with an empty string; round 3 takes the date part of 2025-05-03T15:00.
    EXPECT_EQ(t.roundDates, (QStringList{QStringLiteral("2025-05-01"), QString(), QStringLiteral("2025-05-03")}));
    ASSERT_FALSE(t.audit.isEmpty());
    EXPECT_EQ(t.audit.back()["action"], "Updated round schedule");
    EXPECT_EQ(t.audit.back()["detail"], "");

    // A cleared start keeps its round's report date; the fees and registrations stay as they are.
    t.operations->fees.emplace().fixed = 2500;
    // Unlike the fees, the bye limit belongs to the schedule: the edit still holds 0, so the 1 set
    // here is overwritten by the next apply.
    t.operations->byeLimit = 1;
    // Round 1 gains a start, which moves its report date from 2025-05-01 to 2025-05-02. Round 3
    // loses its start, yet 2025-05-03 stays in the report dates.
    edit.roundStarts = {QStringLiteral("2025-05-02T10:00"), QString(), QString()};
    edit.halfByeRounds = {2, 3};
    applyRoundSchedule(edit, t, clock);
    EXPECT_EQ(t.roundDates, (QStringList{QStringLiteral("2025-05-02"), QString(), QStringLiteral("2025-05-03")}));
    EXPECT_EQ(t.operations->fees->fixed, 2500);
    EXPECT_EQ(t.operations->byeLimit, 0);
    EXPECT_EQ(t.operations->halfByeRounds.values(), (QList<qint64>{2, 3}));
    // The starts are stored just as edited, with the empty entries at the end included.
    EXPECT_EQ(t.operations->roundStarts, edit.roundStarts);

    // The edit copy is a copy: changing it leaves the tournament alone.
    core::EventOperations copy = scheduleEditCopy(t);
    copy.venue = QStringLiteral("Elsewhere");
    EXPECT_EQ(t.operations->venue, QStringLiteral("Town hall"));
}

// The Schedule page over the real controller and database.
class RoundSchedulePageTest : public store::testing::WorkspaceFixture
{
protected:
    // Stores a tournament of seven rounds from 2025-03-01 to 2025-03-09; the bye limit of 7 and
    // the last allowed round date in the tests below come from these values. adjust runs before
    // the store, so what it sets is already in the record when the page opens.
    void storeOpen(const std::function<void(core::Tournament&)>& adjust = {})
    {
        core::Tournament t(QStringLiteral("Spring Open"));
        t.id = OpenId;
        t.startDate = QStringLiteral("2025-03-01");
        t.endDate = QStringLiteral("2025-03-09");
        t.plannedRounds = 7;
        if (adjust) {
            adjust(t);
        }
        store(t);
        load();
        controller().selectTournament(OpenId);
    }

    // Makes a new host and shows the page in it. The window has to be exposed and active before
    // anything is typed, since hasFocus() holds only in an active window. If the top page is of
    // another type, a failure is recorded and null returned.
    RoundSchedulePage* open()
    {
        m_host = std::make_unique<shell::testing::TestShellHost>(controller());
        m_host->setScreen(new QWidget);
        m_host->window()->resize(1100, 900);
        m_host->window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_host->window()));
        m_host->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_host->window()));
        // The future completes only when the page closes, so it is not waited for; the page is
        // taken from the host instead.
        showRoundSchedulePage(*m_host, OpenId);
        auto* page = qobject_cast<RoundSchedulePage*>(m_host->topPage());
        EXPECT_NE(page, nullptr);
        return page;
    }

    // Null once the page has closed. Asking the host each time avoids keeping a pointer to a page
    // that is gone.
    RoundSchedulePage* shownPage() const { return qobject_cast<RoundSchedulePage*>(m_host->topPage()); }

    // Looks the tournament up on each call, so that a check after a save sees the new state. The
    // id has to be listed, as the result is dereferenced.
    const core::Tournament& stored() const { return *m_controller->listedTournament(OpenId); }

    // Searches the top page only and gives null when no page is open or no child has that name and
    // type, so a test can also check that a widget is absent.
    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return m_host->topPage() ? m_host->topPage()->findChild<T*>(name) : nullptr;
    }

    // Replaces the text by key events, so the field goes through the same edits as with a user.
    // The old text is selected and erased first, which makes an empty text a way to clear the
    // field. A failed ASSERT leaves this helper only; the calling test goes on.
    void type(QLineEdit* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // index counts from 0, as in the object names. An empty string clears its half of the field,
    // which is how a date without a time is made.
    void setRound(int index, const QString& date, const QString& time)
    {
        auto* field = find<kit::DateTimeField>(QStringLiteral("round-time-%1").arg(index));
        ASSERT_NE(field, nullptr);
        type(field->dateField()->input(), date);
        type(field->timeInput(), time);
    }

    // Saves and waits until the page has closed or shows its error.
    void save()
    {
        auto* button = find<QPushButton>(QStringLiteral("schedule-save"));
        ASSERT_NE(button, nullptr);
        // After a refused save, a second one gets past this line only if the page has enabled the
        // button again.
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // Either a closed page or one that is no longer saving ends the wait. The page is looked
        // up on each turn, as a successful save removes it.
        ASSERT_TRUE(spinUntil(
            [&] {
                auto* page = qobject_cast<RoundSchedulePage*>(m_host->topPage());
                return page == nullptr || !page->isSaving();
            },
            5000));
    }

    // Empty both when there is no note and when the note is hidden. isVisibleTo() asks about the
    // note within its page, so the answer does not depend on the window being on show.
    QString errorNote() const
    {
        auto* note = find<kit::ErrorNote>(QStringLiteral("schedule-error"));
        return note && note->isVisibleTo(m_host->topPage()) ? note->text() : QString();
    }

    // Empty until open() makes it, or the test itself where the host needs other screens.
    std::unique_ptr<shell::testing::TestShellHost> m_host;
};

// Saves without typing anything. As no round has a start, the report dates stay an empty list and
// are not filled with seven empty strings.
TEST_F(RoundSchedulePageTest, savingWithoutARecordCreatesOneWithTheDefaultsAndLogsTheChange)
{
    storeOpen();
    RoundSchedulePage* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("schedule-time-zone"))->text(), QStringLiteral("UTC"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("schedule-venue"))->text(), QString());
    // One field for each planned round, numbered from 0 in the object name and from 1 in what the
    // user reads: index 2 is "Clear round 3".
    EXPECT_EQ(page->roundFields().size(), 7);
    EXPECT_EQ(page->roundFields()[2]->objectName(), QStringLiteral("round-time-2"));
    EXPECT_EQ(page->roundFields()[2]->clearButton()->toolTip(), QStringLiteral("Clear round 3"));
    save();
    // No current route means that the page has closed, the sign of a successful save in these
    // tests.
    EXPECT_EQ(m_host->currentRouteName(), std::nullopt);
    ASSERT_TRUE(stored().operations);
    EXPECT_EQ(stored().operations->timeZone, QStringLiteral("UTC"));
    EXPECT_EQ(stored().operations->venue, QString());
    EXPECT_EQ(stored().operations->registrationDeadline, QString());
    EXPECT_EQ(stored().operations->byeLimit, 0);
    EXPECT_TRUE(stored().roundDates.isEmpty());
    EXPECT_EQ(stored().audit.back()["action"], "Updated round schedule");
}

TEST_F(RoundSchedulePageTest, aScheduledRoundWritesItsStartAndReportDateInOneChange)
{
    storeOpen();
    open();
    // The blanks around the venue here and around the time below are part of the test: "Town hall"
    // is stored without them, and " 15:30 " joins its date as 2025-03-03T15:30.
    type(find<QLineEdit>(QStringLiteral("schedule-venue")), QStringLiteral("  Town hall "));
    type(find<QLineEdit>(QStringLiteral("schedule-time-zone")), QStringLiteral("Europe/Budapest"));
    setRound(2, QStringLiteral("2025-03-03"), QStringLiteral(" 15:30 "));
    // This name carries the round number itself, so 4 is round 4, whereas round-time-2 above is
    // round 3.
    auto* chip = find<ChoiceChip>(QStringLiteral("schedule-bye-round-4"));
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(chip, Qt::LeftButton);
    const qsizetype auditBefore = stored().audit.size();
    save();
    EXPECT_EQ(m_host->currentRouteName(), std::nullopt) << errorNote().toStdString();
    const core::EventOperations& record = *stored().operations;
    EXPECT_EQ(record.venue, QStringLiteral("Town hall"));
    EXPECT_EQ(record.timeZone, QStringLiteral("Europe/Budapest"));
    ASSERT_GE(record.roundStarts.size(), 3);
    EXPECT_EQ(record.roundStarts[2], QStringLiteral("2025-03-03T15:30"));
    EXPECT_EQ(record.roundStarts[0], QString());
    EXPECT_EQ(stored().roundDates, (QStringList{QString(), QString(), QStringLiteral("2025-03-03")}));
    EXPECT_EQ(record.halfByeRounds.values(), QList<qint64>{4});
    // One change: one entry in the log.
    EXPECT_EQ(stored().audit.size(), auditBefore + 1);
}

TEST_F(RoundSchedulePageTest, refusedSchedulesStayOnThePageAndStoreNothing)
{
    storeOpen();
    open();
    // Round 2 before round 1: the stored record's check refuses it.
    setRound(0, QStringLiteral("2025-03-02"), QStringLiteral("10:00"));
    setRound(1, QStringLiteral("2025-03-01"), QStringLiteral("10:00"));
    // Taken before the save and compared after it, so that anything written to the file would
    // show, not only a changed record.
    const QByteArray before = fileBytes();
    save();
    EXPECT_EQ(m_host->currentRouteName(), QStringLiteral("/schedule"));
    EXPECT_EQ(errorNote(), QStringLiteral("Round times must be valid and chronological."));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(stored().operations);
    auto* page = qobject_cast<RoundSchedulePage*>(m_host->topPage());
    // The refused start is still in the edit copy: the form's texts had reached it before the
    // change was refused, and nothing was rolled back.
    EXPECT_EQ(page->editCopy().roundStarts.value(1), QStringLiteral("2025-03-01T10:00"));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("schedule-save"))->isEnabled());

    // The same minute twice is no order either.
    setRound(1, QStringLiteral("2025-03-02"), QStringLiteral("10:00"));
    save();
    EXPECT_EQ(errorNote(), QStringLiteral("Round times must be valid and chronological."));

    // Mended, the note goes with the save.
    setRound(1, QStringLiteral("2025-03-02"), QStringLiteral("16:00"));
    save();
    EXPECT_EQ(m_host->currentRouteName(), std::nullopt) << errorNote().toStdString();
    // Two rounds on one day are in order as long as their times differ, here 10:00 and 16:00, and
    // both get the same report date.
    EXPECT_EQ(stored().roundDates, (QStringList{QStringLiteral("2025-03-02"), QStringLiteral("2025-03-02")}));
}

// Tries one bad value at a time and puts the former text back, so that each case fails for its own
// field alone.
TEST_F(RoundSchedulePageTest, fieldChecksStopTheSaveBeforeAnythingIsAsked)
{
    storeOpen();
    open();
    struct Case
    {
        QString field;
        QString text;
        QString message;
    };
    // The limits are missed by one where there is a limit: 8 byes with seven planned rounds, 501
    // characters where 500 are allowed.
    const Case cases[] = {
        {QStringLiteral("schedule-time-zone"), QString(), QStringLiteral("Use a time zone such as Europe/Budapest.")},
        {QStringLiteral("schedule-time-zone"),
         QStringLiteral("+01:00"),
         QStringLiteral("Use a time zone such as Europe/Budapest.")},
        {QStringLiteral("schedule-bye-limit"),
         QStringLiteral("8"),
         QStringLiteral("Enter a whole number from 0 to 7.")},
        {QStringLiteral("schedule-bye-limit"), QString(), QStringLiteral("Enter a whole number from 0 to 7.")},
        {QStringLiteral("schedule-venue"), QString(501, u'v'), QStringLiteral("Use at most 500 characters.")},
    };
    const qsizetype auditBefore = stored().audit.size();
    for (const Case& c : cases) {
        auto* edit = find<QLineEdit>(c.field);
        const QString kept = edit->text();
        type(edit, c.text);
        save();
        EXPECT_EQ(m_host->currentRouteName(), QStringLiteral("/schedule")) << c.field.toStdString();
        // The message is held by the LabeledField, which has to be the direct parent of the edit
        // for this cast to find it.
        auto* labeled = qobject_cast<kit::LabeledField*>(edit->parentWidget());
        ASSERT_NE(labeled, nullptr);
        EXPECT_EQ(labeled->error(), c.message) << c.field.toStdString();
        EXPECT_TRUE(edit->hasFocus()) << c.field.toStdString();
        type(edit, kept);
    }
    // A date without a time, and a round after the tournament's last day.
    setRound(0, QStringLiteral("2025-03-02"), QString());
    save();
    // validate() runs the field's rule again and returns its message, so this reads the rule's
    // answer for the text now in the field.
    EXPECT_EQ(shownPage()->roundFields()[0]->validate(), QStringLiteral("Choose a time."));
    // One day past the end date set by storeOpen().
    setRound(0, QStringLiteral("2025-03-10"), QStringLiteral("10:00"));
    save();
    EXPECT_EQ(shownPage()->roundFields()[0]->validate(), QStringLiteral("Choose 2025-03-09 or earlier."));
    auto* notes = find<QPlainTextEdit>(QStringLiteral("schedule-notes"));
    // Emptied so that the notes are the only fault left: a round with neither date nor time counts
    // as not scheduled and is no error.
    setRound(0, QString(), QString());
    notes->setPlainText(QString(8001, u'n'));
    save();
    EXPECT_EQ(qobject_cast<kit::LabeledField*>(notes->parentWidget())->error(),
              QStringLiteral("Use at most 8000 characters."));
    // After all the refused saves the log has not grown and no organizer record was made.
    EXPECT_EQ(stored().audit.size(), auditBefore);
    EXPECT_FALSE(stored().operations);
}

TEST_F(RoundSchedulePageTest, theSaveKeepsWhatOthersRecordedMeanwhileAndClearedRoundsKeepTheirDates)
{
    storeOpen([](core::Tournament& t) {
        t.roundDates = {QStringLiteral("2025-03-01"), QStringLiteral("2025-03-02")};
        t.operations = core::EventOperations();
        t.operations->roundStarts = {QStringLiteral("2025-03-01T10:00"), QStringLiteral("2025-03-02T10:00")};
    });
    open();
    // The fees change elsewhere while the page is open.
    ASSERT_EQ(store::testing::outcome(
                  controller().updateTournament([](core::Tournament& t) { t.operations->fees.emplace().fixed = 1500; }, OpenId)),
              QStringLiteral("<ok>"));
    // Clears round 2, whose start and report date were both stored before the page opened.
    QTest::mouseClick(shownPage()->roundFields()[1]->clearButton(), Qt::LeftButton);
    save();
    EXPECT_EQ(m_host->currentRouteName(), std::nullopt) << errorNote().toStdString();
    // The page's copy was made before the fees existed, so finding 1500 shows that the save puts
    // the schedule into the current record and does not write the whole copy back.
    EXPECT_EQ(stored().operations->fees->fixed, 1500);
    EXPECT_EQ(stored().operations->roundStarts.value(1), QString());
    EXPECT_EQ(stored().roundDates, (QStringList{QStringLiteral("2025-03-01"), QStringLiteral("2025-03-02")}));
}

TEST_F(RoundSchedulePageTest, aSampleTournamentShowsItsScheduleWithoutSaving)
{
    storeOpen([](core::Tournament& t) { t.demo = true; });
    RoundSchedulePage* page = open();
    ASSERT_NE(page, nullptr);
    // A sample has no save button at all, not a disabled one, so the lookup has to give null.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("schedule-save")), nullptr);
    EXPECT_EQ(page->header()->title(), QStringLiteral("Schedule"));
}

// The Finance section's "Schedule" entry opens this page, for the selected tournament.
TEST_F(RoundSchedulePageTest, theFinanceMenuOpensTheSchedulePage)
{
    storeOpen();
    shell::ShellScreens screens;
    installCalendarScreens(screens);
    // open() does not fit here: this host has to know the installed calendar screens and show the
    // Finance section, whose action then opens the page.
    m_host = std::make_unique<shell::testing::TestShellHost>(controller(), shell::ShellPlatform{}, screens);
    auto* section = new FinanceSection(*m_host, OpenId);
    m_host->setScreen(section);
    m_host->window()->resize(1100, 900);
    m_host->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host->window()));
    auto* action = section->findChild<QAction*>(QStringLiteral("finance-menu-schedule"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    // The page need not be on top when trigger() returns, so it is waited for.
    ASSERT_TRUE(spinUntil([&] { return qobject_cast<RoundSchedulePage*>(m_host->topPage()) != nullptr; }, 3000));
    EXPECT_EQ(m_host->currentRouteName(), QStringLiteral("/schedule"));
    EXPECT_EQ(shownPage()->header()->subtitleLabel()->text(), QStringLiteral("Spring Open"));
}

} // namespace
} // namespace bv::screens
