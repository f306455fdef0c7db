/*
 * Drives the finance section and its pages with simulated clicks and key presses in a test shell,
 * then checks both what is on show and what the workspace has stored. A fixture stores and selects
 * one tournament before each test; the tests open the section in a host window, reach widgets by
 * object name and poll for results, since a save or refresh may finish after the event that
 * started it. Another device's change is imitated by storing an edited copy and loading again. The
 * last test compares pixels instead, between a page restyled while open and the same page opened
 * fresh.
 */
#include "screens/finance/finance_screens.h"

#include "core/tournament.h"
#include "finance/testing/finance_fixtures.h"
#include "platform/fake/fake_file_dialogs.h"
#include "screens/finance/entry_fees_screen.h"
#include "screens/finance/expenses_screen.h"
#include "screens/finance/finance_entrant_list.h"
#include "screens/finance/finance_layouts.h"
#include "screens/finance/finance_section.h"
#include "screens/finance/payment_dialog.h"
#include "screens/finance/registration_panel.h"
#include "shell/kit/choices.h"
#include "shell/kit/notes.h"
#include "shell/kit/surfaces.h"
#include "shell/testing/test_shell_host.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/testing/workspace_fixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace bv::screens {
namespace {

using finance::testing::entrant;
using finance::testing::uuidFor;
using store::testing::spinUntil;

// Kept apart from the players' ids, which are uuidFor(1) to uuidFor(3) for Ann, Bob and Cid.
const QString OpenId = uuidFor(500);

// The Spring Open: Ann (1500) and Cid (1400, Budai SE) pay 25.00; Bob is a GM and pays nothing.
class FinanceScreensTest : public store::testing::WorkspaceFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // Runs after the object is fully constructed, so the virtual withFees() reaches the override
    // of a derived fixture; called from a constructor it would not.
    void SetUp() override { storeSpringOpen(withFees()); }
    virtual bool withFees() const { return true; }

    void storeSpringOpen(bool fees)
    {
        core::Tournament t(QStringLiteral("Spring Open"));
        t.id = OpenId;
        t.players = {entrant(QStringLiteral("Ann"), 1, 1500),
                     entrant(QStringLiteral("Bob"), 2, 2600, {}, QStringLiteral("GM")),
                     entrant(QStringLiteral("Cid"), 3, 1400, QStringLiteral("Budai SE"))};
        // Fees are in hundredths: 2500 is 25.00. Without the flag the operations are left unset,
        // so there is no policy to quote a fee from.
        if (fees) {
            t.operations = core::EventOperations();
            t.operations->fees.emplace().fixed = 2500;
            t.operations->fees->exemptTitles.insert(QStringLiteral("GM"));
        }
        // The order matters: the tournament must be stored before the workspace loads it, and
        // loaded before it can be selected by its id.
        store(t);
        load();
        controller().selectTournament(OpenId);
    }

    // The section under test in a host of its own, shown.
    FinanceSection* open(FinanceScreensOptions options = {})
    {
        // Assigning a new host destroys the one from an earlier call, and pointers to its widgets
        // go stale with it. Tests that open twice must look their widgets up again.
        m_host = std::make_unique<shell::testing::TestShellHost>(controller());
        auto* section = new FinanceSection(*m_host, OpenId, std::move(options));
        m_host->setScreen(section);
        m_host->window()->resize(1280, 900);
        m_host->window()->show();
        // EXPECT instead of ASSERT, because the fatal macros return without a value and so cannot
        // be used in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_host->window()));
        return section;
    }

    // On the top page while one is open (closed pages may linger until deleted), else anywhere.
    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        // A name missing on the top page is still looked up in the whole window, so widgets of the
        // section stay reachable while a page covers it. The result is null when neither has the
        // name, and hidden widgets are found too.
        if (QWidget* page = m_host->topPage()) {
            if (T* found = page->findChild<T*>(name)) {
                return found;
            }
        }
        return m_host->window()->findChild<T*>(name);
    }

    // The value a summary tile shows.
    QString tile(const QString& label) const
    {
        auto* metric = find<kit::MetricTile>(QStringLiteral("finance-summary-") + label);
        if (!metric || !metric->isVisibleTo(m_host->window())) {
            return QStringLiteral("<none>");
        }
        // The tile has no accessor used here for its value, so the first label that is neither the
        // caption nor empty is taken as the value.
        for (QLabel* text : metric->findChildren<QLabel*>()) {
            if (text->text() != label && !text->text().isEmpty()) {
                return text->text();
            }
        }
        return {};
    }

    // A failed ASSERT leaves this helper but not the test that called it, so later steps still run
    // after the failure is reported.
    void click(const QString& name)
    {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        // Qt does not deliver a mouse press to a disabled button, so without this check the click
        // would do nothing and the test would fail later with a less clear message.
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void type(const QString& name, const QString& text)
    {
        auto* edit = find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        // Selecting the old text makes the first key replace it, as fields such as the payment
        // amount are already filled in. Key events also make the edit emit textEdited, which
        // setText would not do.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void choose(const QString& field, const QString& value)
    {
        auto* choice = find<kit::KitChoiceField>(field);
        ASSERT_NE(choice, nullptr);
        // The loop below can click segments only, so a field that shows its choices in another
        // form fails here.
        ASSERT_TRUE(choice->showsSegments());
        for (kit::ChoiceSegment* segment : choice->segmentList()->segments()) {
            // Matches the value behind the segment, for example "transfer" or "cancelled", not the
            // text it displays.
            if (segment->value() == value) {
                QTest::mouseClick(segment, Qt::LeftButton);
                return;
            }
        }
        // Reached when no segment has the value; without it a misspelt value would leave the old
        // choice in place unnoticed.
        ADD_FAILURE() << value.toStdString();
    }

    // Waits until the top page is the one of that route (none: back on the section).
    bool onPage(const std::optional<QString>& route)
    {
        // An empty optional stands for no page on top, so onPage(std::nullopt) waits until the
        // last page has closed. The result must be checked, since running out of time gives false.
        return spinUntil([&] { return m_host->currentRouteName() == route; }, 5000);
    }

    // Presses the part of a row, walked to by the keyboard.
    void pressRowPart(FinanceEntrantList* list, int row, int rightSteps)
    {
        list->setFocus(Qt::TabFocusReason);
        // The walk starts at the row itself: no step presses the row, one step its payment action
        // and two steps its invoice button. In a demo tournament the row is the only part.
        list->setCurrentIndex(list->model()->index(row, 0));
        for (int i = 0; i < rightSteps; ++i) {
            QTest::keyClick(list, Qt::Key_Right);
        }
        QTest::keyClick(list, Qt::Key_Return);
    }

    // Asks the controller again at each call, so a check made after a save reads the state of that
    // moment. The tournament must be in the list, as the pointer is dereferenced without a test.
    const core::Tournament& listed() { return *controller().listedTournament(OpenId); }

    // Another device's change to the tournament, as a synchronization stores it.
    void changeElsewhere(const std::function<void(core::Tournament&)>& change)
    {
        // Edits a copy, so the open pages do not see the change until load() brings it in, as with
        // a real synchronization.
        core::Tournament remote = listed();
        change(remote);
        store(remote);
        load();
    }

    // Members are destroyed in reverse order, so the host and its widgets go first and the
    // application's look is restored after them. The controller they use belongs to the base class
    // and lives longer still.
    std::unique_ptr<shell::testing::TestShellHost> m_host;
};

// Follows one payment from the row to the stored registration and back to the summary, passing
// through the refused amounts first so that they can be shown to leave nothing behind.
TEST_F(FinanceScreensTest, aPaymentRecordedOnThePaymentPageChangesTheSummary)
{
    FinanceSection* section = open();
    EXPECT_EQ(find<QLabel>(QStringLiteral("finance-subtitle"))->text(), QStringLiteral("3 players · EUR"));
    // Ann and Cid owe 25.00 each and Bob is exempt, which makes 50.00.
    EXPECT_EQ(tile(QStringLiteral("Outstanding")), QStringLiteral("50.00"));
    EXPECT_EQ(tile(QStringLiteral("Received")), QStringLiteral("0.00"));
    EXPECT_EQ(tile(QStringLiteral("Credit balances")), QStringLiteral("<none>"));
    FinanceEntrantList* list = section->entrants();
    // Watches the model until the test ends, so the row updates after the payment are checked as
    // well. In this mode a broken model rule is printed as a warning and does not fail the test.
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(list->model()->index(0, 0).data(FinanceEntrantModel::KeyRole).toString(),
              QStringLiteral("finance-player-") + uuidFor(1));

    // The row's action, reached by the keyboard.
    pressRowPart(list, 0, 1);
    ASSERT_TRUE(onPage(QStringLiteral("/payment/") + uuidFor(1)));
    EXPECT_EQ(find<QLabel>(QStringLiteral("payment-remaining"))->text(), QStringLiteral("25.00 EUR"));
    auto* amount = find<QLineEdit>(QStringLiteral("payment-amount"));
    // The field starts with the whole remaining amount, so a full payment needs no typing.
    EXPECT_EQ(amount->text(), QStringLiteral("25.00"));
    auto* submit = find<QPushButton>(QStringLiteral("payment-submit"));
    EXPECT_EQ(submit->text(), QStringLiteral("Record payment"));

    // Amounts the page refuses, each with its sentence under the field.
    const struct
    {
        const char* typed;
        const char* message;
    } refused[] = {
        {"0", "Enter an amount greater than zero."},
        {"25.01", "Enter no more than 25.00 EUR."},
        {"12.345", "Enter a non-negative amount with at most two decimals."},
    };
    // A refusal has to keep the page open and show its sentence. The labels of the whole window
    // are searched, and hidden ones do not count.
    for (const auto& r : refused) {
        type(QStringLiteral("payment-amount"), QString::fromUtf8(r.typed));
        click(QStringLiteral("payment-submit"));
        EXPECT_EQ(m_host->currentRouteName(), QStringLiteral("/payment/") + uuidFor(1));
        bool shown = false;
        for (QLabel* label : m_host->window()->findChildren<QLabel*>()) {
            shown = shown || (label->isVisible() && label->text() == QString::fromUtf8(r.message));
        }
        EXPECT_TRUE(shown) << r.typed;
    }
    // Neither opening the page nor the three refused amounts may create a registration; it comes
    // into being with the first accepted payment.
    EXPECT_EQ(listed().operations->registrations.size(), 0);

    // A decimal comma and a single decimal are accepted: "10,5" is read as 10.50 and stored as
    // 1050, which leaves 25.00 − 10.50 = 14.50.
    type(QStringLiteral("payment-amount"), QStringLiteral("10,5"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("payment-amount-hint"))->text(),
              QStringLiteral("Remaining after payment: 14.50 EUR"));
    type(QStringLiteral("payment-reference"), QStringLiteral(" R-17 "));
    click(QStringLiteral("payment-submit"));
    ASSERT_TRUE(onPage(std::nullopt));

    const core::EntryRegistration* saved = listed().operations->registrations.find(uuidFor(1));
    ASSERT_NE(saved, nullptr);
    // The payment also records the fee it was made against, 25.00, in the registration.
    EXPECT_EQ(saved->fee, 2500);
    ASSERT_EQ(saved->entries.size(), 1);
    EXPECT_EQ(saved->entries[0].amount, 1050);
    // The spaces typed around the reference are trimmed before it is stored.
    EXPECT_EQ(saved->entries[0].reference, QStringLiteral("R-17"));
    // The page can close before the section has refreshed, so the first tile is waited for. The
    // checks after it rely on the same refresh: 50.00 − 10.50 leaves 39.50 outstanding.
    ASSERT_TRUE(spinUntil([&] { return tile(QStringLiteral("Received")) == QStringLiteral("10.50"); }, 3000));
    EXPECT_EQ(tile(QStringLiteral("Outstanding")), QStringLiteral("39.50"));
    EXPECT_EQ(list->model()->index(0, 0).data(FinanceEntrantModel::StatusRole).toInt(),
              int(core::EntryPaymentStatus::partial));
    EXPECT_EQ(list->model()->index(0, 0).data(FinanceEntrantModel::RemainingTextRole).toString(),
              QStringLiteral("14.50"));
}

// The page follows the workspace while it is open (a synchronization raises the fee), keeping what
// was typed; the payment then records the fee now on show. A change that lands after the save was
// pressed is refused by the queued change itself (the finance records' tests).
TEST_F(FinanceScreensTest, thePaymentPageFollowsAChangeElsewhereAndKeepsWhatWasTyped)
{
    open();
    // Pushed directly, without going through Cid's row, because this test is about the open page
    // and not about how it is reached.
    m_host->pushPage(QStringLiteral("/payment/") + uuidFor(3), new PaymentDialog(*m_host, OpenId, uuidFor(3)));
    type(QStringLiteral("payment-amount"), QStringLiteral("10"));
    // Raises the fixed fee from 25.00 to 30.00 while 10 is typed but not yet submitted, so the
    // hint must move from 15.00 to 20.00.
    changeElsewhere([](core::Tournament& t) { t.operations->fees->fixed = 3000; });
    ASSERT_TRUE(
        spinUntil([&] { return find<QLabel>(QStringLiteral("payment-remaining"))->text() == u"30.00 EUR"; }, 3000));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("payment-amount"))->text(), QStringLiteral("10"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("payment-amount-hint"))->text(),
              QStringLiteral("Remaining after payment: 20.00 EUR"));
    click(QStringLiteral("payment-submit"));
    ASSERT_TRUE(onPage(std::nullopt));
    // The registration holds 3000, the fee on show at the time of the save, and not the 2500 the
    // page was opened with.
    EXPECT_EQ(listed().operations->registrations.find(uuidFor(3))->fee, 3000);
}

// Narrows the list by filter, then by search, then through the review tile, and checks that the
// count in the subtitle, the rows and the filter chips keep in step.
TEST_F(FinanceScreensTest, theFilterAndTheReviewTileChooseTheRowsAndTheInvoiceButtonTakesTheKeyboard)
{
    QStringList invoices;
    FinanceScreensOptions options;
    // Stands in for the invoice editor: it notes the ids it was given and returns a finished
    // future, as if the editor had closed at once.
    options.newInvoice = [&invoices](shell::ShellHost&, const QString& tournamentId, const QString& playerId) {
        invoices.append(tournamentId + QLatin1Char('/') + playerId);
        return QtFuture::makeReadyFuture(QVariant());
    };
    FinanceSection* section = open(options);
    FinanceEntrantList* list = section->entrants();

    click(QStringLiteral("finance-filter-due"));
    // Ann and Cid are due; Bob, who is exempt, drops out, and the subtitle becomes "2 / 3".
    ASSERT_TRUE(spinUntil([&] { return list->model()->rowCount() == 2; }, 2000));
    EXPECT_EQ(find<QLabel>(QStringLiteral("finance-subtitle"))->text(), QStringLiteral("2 / 3 players · EUR"));
    // The search works on top of the filter and ignores case. "budai" is not in a name but in
    // Cid's club, "Budai SE". The row count is checked without waiting, so the list must follow
    // the typing directly.
    type(QStringLiteral("finance-search"), QStringLiteral("budai"));
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("Cid"));

    // The invoice button of Cid's row, two steps to the right.
    pressRowPart(list, 0, 2);
    EXPECT_EQ(invoices, QStringList{OpenId + QLatin1Char('/') + uuidFor(3)});

    // Nobody in review: the tile leads to an empty list, and its chip appears with it.
    EXPECT_EQ(find(QStringLiteral("finance-filter-unpriced")), nullptr);
    QTest::mouseClick(find(QStringLiteral("finance-summary-Needs review")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return find(QStringLiteral("finance-filter-unpriced")) != nullptr; }, 2000));
    // The tile also clears the search; otherwise "budai" would go on narrowing the list behind the
    // new filter.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("finance-search"))->text(), QString());
    EXPECT_TRUE(find<QLabel>(QStringLiteral("finance-empty"))->isVisible());
    EXPECT_EQ(find<QLabel>(QStringLiteral("finance-empty"))->text(),
              QStringLiteral("No players match. Try another name or filter."));
    click(QStringLiteral("finance-filter-all"));
    // The review chip goes away again once its filter is left, since nobody needs review.
    ASSERT_TRUE(spinUntil([&] { return find(QStringLiteral("finance-filter-unpriced")) == nullptr; }, 2000));
    EXPECT_EQ(list->model()->rowCount(), 3);
}

// Records an expense of 120.00, then tries a refund larger than it, to cover both a refusal in the
// form and one that comes from the save.
TEST_F(FinanceScreensTest, anExpenseRecordedOnTheExpensesPageShowsInTheCashFlow)
{
    open();
    click(QStringLiteral("finance-expenses-button"));
    ASSERT_TRUE(onPage(QStringLiteral("/expenses")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("expenses-summary"))->text(),
              QStringLiteral("0.00 EUR · Cash flow 0.00 EUR"));
    EXPECT_TRUE(find<QLabel>(QStringLiteral("expenses-empty"))->isVisible());

    click(QStringLiteral("record-expense"));
    ASSERT_TRUE(onPage(QStringLiteral("/expense")));
    // A description is required.
    type(QStringLiteral("transaction-amount"), QStringLiteral("120"));
    click(QStringLiteral("transaction-submit"));
    // Submitting with an amount but no description must leave the dialog open. The amount stays in
    // the field and is used by the second submit.
    EXPECT_EQ(m_host->currentRouteName(), QStringLiteral("/expense"));
    type(QStringLiteral("transaction-description"), QStringLiteral("Hall rent"));
    type(QStringLiteral("transaction-reference"), QStringLiteral("R-9"));
    choose(QStringLiteral("transaction-method"), QStringLiteral("transfer"));
    click(QStringLiteral("transaction-submit"));
    ASSERT_TRUE(onPage(QStringLiteral("/expenses")));
    ASSERT_TRUE(spinUntil(
        [&] {
            // An expense counts against the cash flow: with nothing received, 0.00 − 120.00 gives
            // −120.00.
            return find<QLabel>(QStringLiteral("expenses-summary"))->text() == u"120.00 EUR · Cash flow -120.00 EUR";
        },
        3000));
    auto* rows = find<LedgerList>(QStringLiteral("expenses-list"));
    ASSERT_EQ(rows->model()->rowCount(), 1);
    // section() from index 1 drops whatever stands before the first separator and keeps the type,
    // method and reference.
    EXPECT_EQ(rows->model()->index(0, 0).data(Qt::UserRole).toString().section(QStringLiteral(" · "), 1),
              QStringLiteral("expense · transfer · R-9"));
    QAbstractItemModelTester tester(rows->model(), QAbstractItemModelTester::FailureReportingMode::Warning);

    // A refund beyond the expenses is refused by the save; the dialog stays with what was typed.
    click(QStringLiteral("record-expense"));
    ASSERT_TRUE(onPage(QStringLiteral("/expense")));
    choose(QStringLiteral("transaction-type"), QStringLiteral("expenseRefund"));
    type(QStringLiteral("transaction-amount"), QStringLiteral("200"));
    type(QStringLiteral("transaction-description"), QStringLiteral("Deposit back"));
    click(QStringLiteral("transaction-submit"));
    // The note exists while hidden, so it can be fetched first and then polled until the refused
    // save makes it visible.
    auto* error = find<kit::ErrorNote>(QStringLiteral("transaction-error"));
    ASSERT_TRUE(spinUntil([&] { return error->isVisible(); }, 3000));
    // 200.00 is more than the 120.00 spent, so the refund is refused and the single stored expense
    // below stays alone.
    EXPECT_EQ(error->text(), QStringLiteral("Expense refunds cannot exceed expenses."));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("transaction-amount"))->text(), QStringLiteral("200"));
    EXPECT_EQ(listed().operations->expenses.size(), 1);
}

// Covers three things in turn: a plain save, a save refused because of a newer change, and a
// transaction started from the panel. The audit check at the end relies on this order.
TEST_F(FinanceScreensTest, aRegistrationChangeIsSavedAndAChangeMadeElsewhereIsNotOverwritten)
{
    open();
    m_host->pushPage(QStringLiteral("/registration/") + uuidFor(3), new RegistrationPanel(*m_host, OpenId, uuidFor(3)));
    EXPECT_EQ(find<QLabel>(QStringLiteral("registration-fee-amount"))->text(), QStringLiteral("25.00 EUR"));
    type(QStringLiteral("registration-email"), QStringLiteral("cid@example.com"));
    type(QStringLiteral("registration-country"), QStringLiteral("hu"));
    choose(QStringLiteral("registration-status"), QStringLiteral("cancelled"));
    EXPECT_TRUE(find(QStringLiteral("registration-cancel-note"))->isVisible());
    click(QStringLiteral("registration-save"));
    ASSERT_TRUE(onPage(std::nullopt));
    const core::EntryRegistration* saved = listed().operations->registrations.find(uuidFor(3));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->email, QStringLiteral("cid@example.com"));
    // The country code is typed in lower case and stored in upper case.
    EXPECT_EQ(saved->buyer.country, QStringLiteral("HU"));
    EXPECT_EQ(saved->status, core::EntryStatus::cancelled);
    // Cancelling the registration also makes the player inactive; index 2 is Cid, the third player
    // stored.
    EXPECT_FALSE(listed().players[2].active);

    // Reopened; meanwhile another device changes the e-mail. The panel's save refuses and keeps
    // what was typed.
    m_host->pushPage(QStringLiteral("/registration/") + uuidFor(3), new RegistrationPanel(*m_host, OpenId, uuidFor(3)));
    // The change must come after the panel was opened, because the conflict is between what the
    // panel started from and what is stored at the save.
    changeElsewhere([](core::Tournament& t) {
        t.operations->registrations.find(uuidFor(3))->email = QStringLiteral("cid@club.example");
    });
    type(QStringLiteral("registration-phone"), QStringLiteral("+36 1 555 0101"));
    click(QStringLiteral("registration-save"));
    auto* error = find<kit::ErrorNote>(QStringLiteral("registration-error"));
    ASSERT_TRUE(spinUntil([&] { return error->isVisible(); }, 3000));
    EXPECT_EQ(error->text(),
              QStringLiteral("This registration was changed elsewhere, for example by a synchronization. Reopen it to "
                             "review the current details."));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("registration-phone"))->text(), QStringLiteral("+36 1 555 0101"));
    // The other device's address survives, and the button is enabled again, so the refusal does
    // not leave the panel stuck.
    EXPECT_EQ(listed().operations->registrations.find(uuidFor(3))->email, QStringLiteral("cid@club.example"));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("registration-save"))->isEnabled());

    // Recording a transaction from the panel: its own save, then the dialog.
    m_host->closePage(m_host->topPage());
    ASSERT_TRUE(onPage(std::nullopt));
    m_host->pushPage(QStringLiteral("/registration/") + uuidFor(1), new RegistrationPanel(*m_host, OpenId, uuidFor(1)));
    click(QStringLiteral("registration-record-fee"));
    ASSERT_TRUE(spinUntil([&] { return find(QStringLiteral("registration-fee-recorded"))->isVisible(); }, 3000));
    // The panel saves itself before the dialog opens, even though nothing was typed since the fee
    // was recorded. This is the second "Updated registration" in the audit below.
    click(QStringLiteral("registration-record-transaction"));
    ASSERT_TRUE(onPage(QStringLiteral("/transaction")));
    type(QStringLiteral("transaction-amount"), QStringLiteral("10"));
    type(QStringLiteral("transaction-description"), QStringLiteral("At the desk"));
    click(QStringLiteral("transaction-submit"));
    ASSERT_TRUE(onPage(QStringLiteral("/registration/") + uuidFor(1)));
    ASSERT_TRUE(spinUntil(
        [&] { return find<QLabel>(QStringLiteral("registration-paid"))->text() == u"Paid: 10.00 EUR"; }, 3000));
    // The recorded fee of 25.00 less the 10.00 paid leaves 15.00.
    EXPECT_EQ(find<QLabel>(QStringLiteral("registration-balance"))->text(), QStringLiteral("Balance: 15.00 EUR"));
    QStringList actions;
    for (const core::Json& entry : listed().audit) {
        actions.append(QString::fromStdString(entry["action"].get<std::string>()));
    }
    // The first of the four is Cid's save from the start of the test. The refused save left no
    // entry, nor did the change made elsewhere; the other three belong to Ann.
    EXPECT_EQ(actions.mid(actions.size() - 4),
              (QStringList{QStringLiteral("Updated registration"),
                           QStringLiteral("Recorded entry fee"),
                           QStringLiteral("Updated registration"),
                           QStringLiteral("Recorded payment")}));
}

// Builds a price band step by step and checks the stored policy and the new quotes, then repeats
// the save against a policy that has changed underneath it.
TEST_F(FinanceScreensTest, theFeePolicyEditorChangesTheQuotesAndRefusesToOverwriteAChangeMadeElsewhere)
{
    open();
    click(QStringLiteral("finance-fees-button"));
    ASSERT_TRUE(onPage(QStringLiteral("/fees")));
    type(QStringLiteral("fees-currency"), QStringLiteral("huf"));
    bool suffixShown = false;
    // The currency is typed in lower case, and the amount fields must show it in upper case at
    // once, before any save.
    for (QLabel* label : find(QStringLiteral("entry-fees-screen"))->findChildren<QLabel*>()) {
        suffixShown = suffixShown || (label->isVisible() && label->text() == u"HUF");
    }
    EXPECT_TRUE(suffixShown);
    type(QStringLiteral("fees-fixed"), QStringLiteral("30"));
    // A band that leaves ratings uncovered says so and proposes the gap next.
    QTest::mouseClick(find<CollapsibleSection>(QStringLiteral("fees-bands"))->headerButton(), Qt::LeftButton);
    // The button sits inside the collapsible section, so the header had to be clicked first;
    // click() refuses a button that is not visible.
    click(QStringLiteral("fees-add-band"));
    type(QStringLiteral("fees-band-0-minimum"), QStringLiteral("1000"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("fees-uncovered"))->text(),
              QStringLiteral("No price for 0–999 Elo. These players will need a fee review."));
    EXPECT_EQ(find<QLabel>(QStringLiteral("fees-band-0-heading"))->text(), QStringLiteral("Elo 1000–4000"));
    click(QStringLiteral("fees-add-band"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("fees-band-1-heading"))->text(), QStringLiteral("Elo 0–999"));
    // The bands 1000–4000 and 0–999 together leave no rating uncovered, so there is no gap left to
    // propose and no band can be added.
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("fees-add-band"))->isEnabled());
    type(QStringLiteral("fees-band-1-amount"), QStringLiteral("20"));
    click(QStringLiteral("fees-band-0-remove"));
    // Removing band 0 does not rename band 1: its fields keep the number and the typed amount.
    // After a reopening the numbers start at 0 again, as used further down.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("fees-band-1-amount"))->text(), QStringLiteral("20"));
    // Widens the remaining band to 0–4000, so that it covers the ratings of the three players.
    type(QStringLiteral("fees-band-1-maximum"), QStringLiteral("4000"));
    // GM was exempt at the start, so this click takes the exemption away.
    click(QStringLiteral("fees-title-GM"));
    click(QStringLiteral("fees-save"));
    ASSERT_TRUE(onPage(std::nullopt));
    ASSERT_TRUE(listed().operations->fees);
    const core::EntryFeePolicy& fees = *listed().operations->fees;
    EXPECT_EQ(fees.currency, QStringLiteral("HUF"));
    ASSERT_EQ(fees.bands.size(), 1);
    EXPECT_EQ(fees.bands[0].amount, 2000);
    EXPECT_FALSE(fees.exemptTitles.contains(QStringLiteral("GM")));
    // Bob the GM pays now: the summary shows the new quotes.
    ASSERT_TRUE(spinUntil([&] { return tile(QStringLiteral("Outstanding")) == u"60.00"; }, 3000));
    EXPECT_EQ(find<QLabel>(QStringLiteral("finance-subtitle"))->text(), QStringLiteral("3 players · HUF"));

    // Opened again; another device changes the fees before the save.
    click(QStringLiteral("finance-fees-button"));
    ASSERT_TRUE(onPage(QStringLiteral("/fees")));
    // The stored band becomes 22.00 while the editor still starts from 20.00; the typed 18.00 must
    // not replace it.
    changeElsewhere([](core::Tournament& t) { t.operations->fees->bands[0].amount = 2200; });
    type(QStringLiteral("fees-band-0-amount"), QStringLiteral("18"));
    click(QStringLiteral("fees-save"));
    auto* error = find<kit::ErrorNote>(QStringLiteral("fees-error"));
    ASSERT_TRUE(spinUntil([&] { return error->isVisible(); }, 3000));
    EXPECT_EQ(error->text(),
              QStringLiteral("The entry fees were changed elsewhere, for example by a synchronization. Reopen Entry "
                             "fees to review them."));
    // Both sides are kept: the stored policy has the other device's 2200 and the field still shows
    // what was typed.
    EXPECT_EQ(listed().operations->fees->bands[0].amount, 2200);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("fees-band-0-amount"))->text(), QStringLiteral("18"));
}

// The CSV files of the menu are written where the save dialog chooses, after a byte-order mark; a
// demo tournament keeps them and the expenses but offers nothing that changes money.
TEST_F(FinanceScreensTest, theMenuSavesTheCsvFilesAndADemoOffersNoChanges)
{
    QTemporaryDir folder;
    auto dialogs = std::make_shared<platform::FakeFileDialogs>();
    FinanceScreensOptions options;
    // Hands out the same fake for any parent, so the answers queued by the test reach the dialog
    // that the menu action opens.
    options.dialogs = [dialogs](QWidget*) -> std::shared_ptr<platform::FileDialogs> {
        return dialogs;
    };
    FinanceSection* section = open(options);
    const QString path = folder.filePath(QStringLiteral("registrations.csv"));
    dialogs->queueSaveAnswer(path);
    find<QAction>(QStringLiteral("finance-menu-registrations"))->trigger();
    // The action returns before the file is there, so the test waits for it to exist and only then
    // reads it.
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(path); }, 3000));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "Player ID,Player,Status"));
    // The last row ends without a line break.
    EXPECT_FALSE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(find(QStringLiteral("finance-error"))->isVisible());
    // A cancelled dialog is no failure.
    find<QAction>(QStringLiteral("finance-menu-transactions"))->trigger();
    // Something that must not happen cannot be polled for, so the events get a short while in
    // which a false error could appear. No answer was queued for this second dialog, which makes
    // it a cancelled one.
    QTest::qWait(20);
    EXPECT_FALSE(find(QStringLiteral("finance-error"))->isVisible());

    // The section is already open and has to react to the tournament becoming a demo, without
    // being built again.
    changeElsewhere([](core::Tournament& t) { t.demo = true; });
    ASSERT_TRUE(spinUntil([&] { return find(QStringLiteral("finance-demo-badge"))->isVisible(); }, 3000));
    EXPECT_FALSE(find(QStringLiteral("finance-fees-button"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("finance-invoices-button"))->isVisible());
    EXPECT_TRUE(find(QStringLiteral("finance-expenses-button"))->isVisible());
    EXPECT_EQ(find<QAction>(QStringLiteral("finance-menu-schedule")) != nullptr, true);
    // With the payment and invoice parts gone, the row alone can be reached by the keyboard, and
    // pressing it below opens no page.
    EXPECT_EQ(section->entrants()->keyboardParts(), QList<FinanceEntrantList::Part>{FinanceEntrantList::Part::row});
    pressRowPart(section->entrants(), 0, 0);
    QTest::qWait(20);
    EXPECT_EQ(m_host->currentRouteName(), std::nullopt);
}

// Runs the fixture's setup with the same three players but without a fee policy.
class FinanceWithoutFeesTest : public FinanceScreensTest
{
protected:
    bool withFees() const override { return false; }
};

// Without entry fees every entrant is in review; the panel answers as the payment page does and
// offers no fee to record, where it used to record a permanent fee of 0.
TEST_F(FinanceWithoutFeesTest, everyEntrantIsInReviewAndNoFeeCanBeRecorded)
{
    open();
    EXPECT_EQ(tile(QStringLiteral("Outstanding")), QStringLiteral("—"));
    // Bob counts too: his exemption is part of the fee policy, and without one his fee is as
    // unknown as the others'.
    EXPECT_EQ(tile(QStringLiteral("Needs review")), QStringLiteral("3"));
    m_host->pushPage(QStringLiteral("/payment/") + uuidFor(1), new PaymentDialog(*m_host, OpenId, uuidFor(1)));
    EXPECT_EQ(find<QLabel>(QStringLiteral("payment-remaining"))->text(), QStringLiteral("Needs review"));
    EXPECT_FALSE(find(QStringLiteral("payment-submit"))->isVisible());
    // Follows the link from the payment page to the registration panel, to check that both give
    // the same answer for the same player.
    click(QStringLiteral("payment-history"));
    ASSERT_TRUE(onPage(QStringLiteral("/registration/") + uuidFor(1)));
    EXPECT_FALSE(find(QStringLiteral("registration-record-fee"))->isVisible());
    EXPECT_EQ(find<kit::ErrorNote>(QStringLiteral("registration-quote-error"))->text(),
              QStringLiteral("Set the tournament entry fees before recording a payment."));
}

// The window as it stands once nothing moves any more: two grabs a moment apart agree. A fixed wait
// is not enough on a loaded machine, where the relayout or an entrance can still be under way.
QImage settledGrab(QWidget* window)
{
    // Compares up to 41 grabs, at least 50 ms apart, and returns as soon as two neighbours are
    // equal, so a window at rest costs one wait.
    QImage last = window->grab().toImage();
    for (int attempt = 0; attempt < 40; ++attempt) {
        QTest::qWait(50);
        QImage next = window->grab().toImage();
        if (next == last) {
            return next;
        }
        last = std::move(next);
    }
    // Still moving after about two seconds: the newest grab is returned anyway, and the caller's
    // comparison decides.
    return last;
}

// Each finance page on show while the theme turns dark and the text 150 % looks as it does when it
// opens so: fonts, icons, the entrant rows and the text areas measured at the new size.
TEST_F(FinanceScreensTest, pagesOnShowDuringASwitchToDarkAt150PercentLookAsIfOpenedSo)
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // A destructor does the clean-up, so it also happens when a failed ASSERT leaves the test
    // early. The later tests then start with the light theme and without the overrides.
    struct Restore
    {
        QApplication& application;
        ~Restore()
        {
            theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
            theme::applyTheme(application, theme::buildWorkspaceTheme(theme::Brightness::light));
            theme::setCurrentTheme(std::nullopt);
        }
    } restore{*application};
    const auto use = [application](theme::Brightness brightness, qreal scale) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        theme::applyTheme(*application, theme::buildWorkspaceTheme(brightness));
    };
    // The section has no function to make a page, because open() already shows it; the others are
    // pushed on top of it.
    const std::vector<std::pair<QString, std::function<QWidget*(shell::ShellHost&)>>> pages{
        {QStringLiteral("section"), {}},
        {QStringLiteral("/registration/") + uuidFor(1),
         [](shell::ShellHost& host) { return new RegistrationPanel(host, OpenId, uuidFor(1)); }},
        {QStringLiteral("/payment/") + uuidFor(1),
         [](shell::ShellHost& host) { return new PaymentDialog(host, OpenId, uuidFor(1)); }},
        {QStringLiteral("/fees"), [](shell::ShellHost& host) { return new EntryFeesScreen(host, OpenId); }},
    };
    for (const auto& [route, make] : pages) {
        // The names of a structured binding cannot be captured directly before C++20, so the
        // lambda takes references to them under the same names.
        const auto shown = [&, &make = make, &route = route] {
            open();
            if (make) {
                m_host->pushPage(route, make(*m_host));
                EXPECT_TRUE(onPage(route));
            }
            QTest::qWait(50);
        };
        use(theme::Brightness::light, 1.0);
        shown();
        // Switches while the window is open; this is the run that would keep an old font, icon or
        // row height.
        use(theme::Brightness::dark, 1.5);
        const QImage switched = settledGrab(m_host->window());
        // The first host goes before the second opens, so the fresh window is built entirely under
        // the dark theme at 150 %.
        m_host.reset();
        shown();
        const QImage fresh = settledGrab(m_host->window());
        m_host.reset();
        // The loop reads both images at the same coordinates, so they must agree in size first; a
        // difference in size ends the test.
        ASSERT_EQ(fresh.size(), switched.size()) << route.toStdString();
        int differing = 0;
        for (int y = 0; y < fresh.height(); ++y) {
            for (int x = 0; x < fresh.width(); ++x) {
                // Counts the pixels instead of stopping at the first, so a failure tells a small
                // spot from a page that is wrong throughout. A single one is enough to fail.
                differing += fresh.pixel(x, y) != switched.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << "pixels that differ on " << route.toStdString();
    }
}

} // namespace
} // namespace bv::screens
