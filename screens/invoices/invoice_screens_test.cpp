// The invoice pages in the workspace shell over the real controller and database, against the local
// test service: the road from an entrant to an issued and cancelled invoice, the editor's rules on
// screen, the billing profile, the list and the issued invoice page.
#include "screens/invoices/invoice_screens.h"

#include "core/testing/tournament_fixtures.h"
#include "finance/invoices/testing/invoice_fixtures.h"
#include "platform/fake/fake_file_dialogs.h"
#include "platform/fake/fake_printing.h"
#include "reports/layout/testing/pdf_tools.h"
#include "screens/invoices/billing_profile_page.h"
#include "screens/invoices/choose_player_dialog.h"
#include "screens/invoices/invoice_editor.h"
#include "screens/invoices/invoice_review_dialog.h"
#include "screens/invoices/invoice_rows.h"
#include "screens/invoices/invoices_screen.h"
#include "screens/invoices/issued_invoice_screen.h"
#include "shell/kit/choices.h"
#include "shell/kit/fields.h"
#include "shell/kit/icons.h"
#include "shell/kit/notes.h"
#include "shell/testing/shell_window_fixture.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/testing/fake_service.h"
#include "store/testing/session_fixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace bv::finance::invoices {
namespace {

using store::testing::FakeService;
using namespace testing;

const QString Ada = QStringLiteral("ada@example.com");

// Joins the shell window fixture to the test service: the overrides supply the screens, the
// service's address, shorter time limits and the selected tournament, and open() starts it all.
// The helpers below find widgets by object name and act on them with mouse and key events, as a
// user would.
class InvoiceScreensTest : public shell::testing::ShellWindowFixture
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    // The fakes have default member initializers, so they exist before this body runs and can be
    // put into the options here. The account and its billing details must be on the service before
    // open() signs in.
    InvoiceScreensTest()
    {
        options.reports.assetsFolder = QStringLiteral(BV_ASSETS_DIR);
        options.reports.dialogs = dialogs;
        options.reports.printing = printing;
        // A fixed day keeps what the pages derive from "today" the same on whichever day the tests
        // run.
        options.today = [] {
            return QDate(2025, 5, 3);
        };
        service.addAccount(Ada, QStringLiteral("correct horse battery"));
        service.setBilling(Ada, seller().toJson());
    }
    // The window is closed here, while the service, the fakes and the options still exist. The
    // base class destructor would be too late, because the members of this class are destroyed
    // before it runs.
    ~InvoiceScreensTest() override { closeWindow(); }

    // The installed screens keep a copy of the options, so a test has to change them before
    // open(). The fake dialogs are shared by pointer, which is why an answer queued later still
    // reaches a page.
    void installWindowScreens(shell::ShellScreens& screens) override { installInvoiceScreens(screens, options); }
    QString serviceUrl() const override { return service.baseUrl(); }
    void beforeLoad(store::WorkspaceController& c) override
    {
        // The limits are read, changed in three places and set again, so that the others keep
        // their values.
        store::ServiceTimeLimits limits = c.session().timeLimits();
        limits.invoices = std::chrono::milliseconds(3000);
        limits.auth = std::chrono::milliseconds(3000);
        limits.tokenCheck = std::chrono::milliseconds(3000);
        c.session().setTimeLimits(limits);
    }
    void afterLoad(store::WorkspaceController& c, const QList<core::Tournament>& stored) override
    {
        // Without a selected tournament "/invoices" shows the "Choose a tournament" page, and
        // waitForPage<InvoicesScreen>() would find nothing.
        if (!stored.isEmpty()) {
            c.selectTournament(stored.first().id);
        }
    }

    // A tournament of four entrants with a fixed entry fee of 25.00 EUR; the first plays for Vasas.
    static core::Tournament springOpen()
    {
        core::Tournament t = core::fixtures::makeTournament(4, 0);
        t.name = QStringLiteral("Spring Open");
        t.players[0].name = QString::fromUtf8("Erdős Pál");
        t.players[0].club = QStringLiteral("Vasas");
        t.players[1].club = QStringLiteral("MTK");
        core::EventOperations operations;
        // The fee is in hundredths: 2500 is the 25.00 EUR that the editor's first line and the
        // totals below start from.
        operations.fees.emplace().fixed = 2500;
        t.operations = operations;
        return t;
    }

    // Returns void because it uses ASSERT macros. A failed one leaves this helper but not the test
    // that called it, so the test goes on and fails at its next step.
    void open(bool signedIn = true, QSize size = QSize(1280, 900))
    {
        openWindow({springOpen()}, size);
        if (signedIn) {
            ASSERT_TRUE(store::testing::waitFor(
                controller->accountClient().signInWithPassword(Ada, QStringLiteral("correct horse battery"))));
            ASSERT_TRUE(controller->session().isSignedIn());
        }
    }

    QString tournamentId() const { return listed().id; }
    const core::TournamentPlayer& entrant(int index = 0) const { return listed().players[index]; }

    // Finds the first visible widget of the four invoice page types. It is the top page as long as
    // the shell hides the pages beneath it. The result is null when no route is open or when
    // another kind of page, such as the account page, is on top.
    QWidget* topPage() const
    {
        const std::optional<QString> route = shell->currentRouteName();
        if (!route) {
            return nullptr;
        }
        for (QWidget* page : shell->findChildren<QWidget*>()) {
            if (page->isVisible()
                && (qobject_cast<InvoicesScreen*>(page) || qobject_cast<InvoiceEditor*>(page)
                    || qobject_cast<IssuedInvoiceScreen*>(page) || qobject_cast<BillingProfilePage*>(page))) {
                return page;
            }
        }
        return nullptr;
    }
    template <typename Page>
    Page* waitForPage() const
    {
        // The last attempt stays in page, so a timeout returns null. When a second page of the
        // same type opens above the first, this can return the old one at once; a caller that
        // needs the new page has to compare the pointers.
        Page* page = nullptr;
        settle([&] { return (page = qobject_cast<Page*>(topPage())) != nullptr; });
        return page;
    }
    bool waitForRoute(const QString& route) const
    {
        // The route name is an optional, so having no route open counts as a mismatch and the wait
        // goes on.
        return settle([&] { return shell->currentRouteName() == route; });
    }

    template <typename T = QWidget>
    static T* child(QWidget* parent, const QString& name)
    {
        // isVisibleTo(parent) asks whether the widget would show if the parent did. A widget in a
        // folded section is therefore not found, which lets a null result stand for "not offered".
        // Tests that need a hidden widget call findChild instead.
        for (T* widget : parent->findChildren<T*>(name)) {
            if (widget->isVisibleTo(parent)) {
                return widget;
            }
        }
        return nullptr;
    }
    static void press(QWidget* parent, const QString& name)
    {
        // A disabled button ignores clicks, so it is checked first: the failure then names the
        // button instead of showing up later as a timeout.
        auto* button = child<QAbstractButton>(parent, name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Goes through key events and not setText, because QLineEdit emits textEdited only for a
    // user's edits. With replace set the old text is selected and deleted first, so an empty text
    // clears the field; otherwise the text goes in at the cursor.
    static void type(QWidget* parent, const QString& name, const QString& text, bool replace = true)
    {
        QWidget* input = child(parent, name);
        ASSERT_NE(input, nullptr) << name.toStdString();
        input->setFocus();
        if (replace) {
            if (auto* line = qobject_cast<QLineEdit*>(input)) {
                line->selectAll();
            } else if (auto* area = qobject_cast<QPlainTextEdit*>(input)) {
                area->selectAll();
            }
            QTest::keyClick(input, Qt::Key_Delete);
        }
        QTest::keyClicks(input, text);
    }
    static void chooseSegment(QWidget* parent, const QString& field, const QString& value)
    {
        // The segment's button is looked up inside the named field, since several fields may use
        // the same values: "false" in "documentType" is the button "choice-false" there.
        QWidget* choice = child(parent, field);
        ASSERT_NE(choice, nullptr) << field.toStdString();
        press(choice, QStringLiteral("choice-") + value);
    }
    static QString labelText(QWidget* parent, const QString& name)
    {
        // A missing label gives a text no page shows, so the comparison fails with a readable
        // message and nothing is dereferenced.
        auto* label = child<QLabel>(parent, name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    static QString fieldError(QWidget* input)
    {
        // The error belongs to the labelled field around the input, so the search climbs the
        // parents, starting with the input itself. A null input ends at "<no field>".
        for (QWidget* w = input; w; w = w->parentWidget()) {
            if (auto* field = qobject_cast<kit::LabeledField*>(w)) {
                return field->error();
            }
        }
        return QStringLiteral("<no field>");
    }

    // The open dialog of that type, or null.
    template <typename Dialog>
    static Dialog* shownDialog()
    {
        // A dialog is a window of its own, so it is looked for among the application's top-level
        // widgets and not below a page.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }
    // The dialog of that type once it is open.
    template <typename Dialog>
    static Dialog* openDialog()
    {
        Dialog* found = nullptr;
        // The wait runs the event loop until the dialog shows; on a timeout the result is null,
        // which callers assert on.
        settle([&] { return (found = shownDialog<Dialog>()) != nullptr; });
        return found;
    }
    static void openRow(FittedListView* view, int row)
    {
        ASSERT_NE(view, nullptr);
        ASSERT_LT(row, view->model()->rowCount());
        // visualRect is in the viewport's coordinates, and the viewport is also the widget that
        // receives an item view's mouse events, so the click goes there and not to the view.
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    InvoiceService invoiceService() const { return InvoiceService(controller->session()); }
    QList<InvoiceDraft> storedDrafts() const
    {
        // Reads the drafts anew on each call, apart from what a page has loaded, so a test can
        // tell a stored draft from one that is merely shown.
        return store::testing::resultOf(invoiceService().loadDrafts(tournamentId())).items;
    }

    FakeService service;
    std::shared_ptr<platform::FakeFileDialogs> dialogs = std::make_shared<platform::FakeFileDialogs>();
    std::shared_ptr<platform::FakePrinting> printing = std::make_shared<platform::FakePrinting>();
    InvoiceScreenOptions options;
    QTemporaryDir files;
};

// The organizer's road: a draft saved, continued, reviewed, issued after a lost answer (the retry
// makes no second invoice), its PDF saved, then cancelled.
TEST_F(InvoiceScreensTest, draftReviewIssuePdfAndCancellationWithALostAnswerOnIssue)
{
    open();
    shell->pushRoute(QStringLiteral("/invoices"));
    auto* list = waitForPage<InvoicesScreen>();
    ASSERT_NE(list, nullptr);
    // Both the counts and the hint depend on the loaded lists, so the first load has to end before
    // they are read.
    ASSERT_TRUE(settle([&] { return !list->isLoading(); }));
    EXPECT_EQ(labelText(list, QStringLiteral("invoiceCounts")), QString::fromUtf8("0 drafts · 0 issued"));
    EXPECT_TRUE(child(list, QStringLiteral("invoicesHint")));

    // Choose the entrant by club.
    press(list, QStringLiteral("createInvoice"));
    auto* chooser = openDialog<ChoosePlayerDialog>();
    ASSERT_NE(chooser, nullptr);
    type(chooser, QStringLiteral("findPlayer"), QStringLiteral("vas"));
    auto* players = child<FittedListView>(chooser, QStringLiteral("playerChoices"));
    // "vas" matches the club "Vasas" of the first entrant whatever the case; the name "Erdős Pál"
    // does not contain it, so the one row left shows that clubs are searched too.
    ASSERT_EQ(players->model()->rowCount(), 1);
    openRow(players, 0);
    ASSERT_TRUE(waitForRoute(QStringLiteral("/invoice/new")));
    auto* editor = waitForPage<InvoiceEditor>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(settle([&] { return editor->isLoaded(); })) << editor->error().value_or(QString()).toStdString();
    auto* primary = child<QPushButton>(editor, QStringLiteral("invoicePrimaryAction"));
    // A new invoice starts as a test document. Its total is the entry fee of the tournament, 2500
    // hundredths.
    EXPECT_EQ(primary->text(), QStringLiteral("Review test invoice"));
    EXPECT_EQ(labelText(editor, QStringLiteral("invoiceTotal")), QStringLiteral("25.00 EUR"));
    EXPECT_FALSE(child(editor, QStringLiteral("invoiceNotice")));
    // The address is required for a review, so it is filled in now; finding it again in the
    // reopened editor also proves that the draft was stored and read back.
    type(editor, QStringLiteral("buyerAddress"), QStringLiteral("Kossuth Square 3"));
    press(editor, QStringLiteral("saveDraftButton"));
    ASSERT_TRUE(waitForRoute(QStringLiteral("/invoices")));
    // The list page stayed open beneath the editor, so the same pointer serves again. The size is
    // part of the condition because isLoading() can still be false just before the reload starts.
    ASSERT_TRUE(settle([&] { return !list->isLoading() && list->drafts().size() == 1; }));
    EXPECT_EQ(labelText(list, QStringLiteral("invoiceCounts")), QString::fromUtf8("1 drafts · 0 issued"));
    // The draft's id becomes the id of the issued invoice: it appears below in the invoice's route
    // and in the body of both requests.
    const QString draftId = list->drafts()[0].id;

    // Continue the draft as a real invoice.
    openRow(child<FittedListView>(list, QStringLiteral("draftsList")), 0);
    ASSERT_TRUE(waitForRoute(QStringLiteral("/invoice/draft/") + draftId));
    editor = waitForPage<InvoiceEditor>();
    ASSERT_TRUE(settle([&] { return editor->isLoaded(); }));
    EXPECT_EQ(editor->fields().buyer.address, QStringLiteral("Kossuth Square 3"));
    // Choosing "false" turns the test document into a real invoice, which the button's text shows
    // at once.
    chooseSegment(editor, QStringLiteral("documentType"), QStringLiteral("false"));
    primary = child<QPushButton>(editor, QStringLiteral("invoicePrimaryAction"));
    EXPECT_EQ(primary->text(), QStringLiteral("Review invoice"));

    // The service stores the invoice but the answer is cut off.
    service.addFault({"POST", QStringLiteral("invoices"), FakeService::FaultKind::CutAfterApply});
    press(editor, QStringLiteral("invoicePrimaryAction"));
    auto* review = openDialog<InvoiceReviewDialog>();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->windowTitle(), QStringLiteral("Review invoice"));
    EXPECT_EQ(labelText(review, QStringLiteral("reviewTotal")), QStringLiteral("25.00 EUR"));
    press(review, QStringLiteral("reviewIssue"));
    // The editor is still the open page here: the failed request ends the saving state and leaves
    // an error, but no navigation.
    ASSERT_TRUE(settle([&] { return !editor->isSaving(); }));
    EXPECT_EQ(editor->error(), QStringLiteral("Connection unavailable. Please try again."));
    // The two sides now disagree: the service holds the invoice while the editor reports a
    // failure. The draft must still be stored, because the retry is made from it.
    EXPECT_EQ(service.invoices().size(), 1);
    EXPECT_EQ(storedDrafts().size(), 1);

    // The fault is used up by the first request, so this one is answered. It repeats the draft's
    // id, by which the service recognizes the invoice it already has.
    press(editor, QStringLiteral("invoicePrimaryAction"));
    review = openDialog<InvoiceReviewDialog>();
    ASSERT_NE(review, nullptr);
    press(review, QStringLiteral("reviewIssue"));
    ASSERT_TRUE(waitForRoute(QStringLiteral("/invoice/") + draftId));
    auto* issuedPage = waitForPage<IssuedInvoiceScreen>();
    ASSERT_NE(issuedPage, nullptr);
    EXPECT_EQ(service.invoices().size(), 1);
    const auto posts = service.requestsTo("POST", QStringLiteral("invoices"));
    // Two requests against one invoice show that the retry did reach the service and was matched
    // there, not held back by the editor.
    ASSERT_EQ(posts.size(), 2);
    for (const FakeService::Request& post : posts) {
        EXPECT_EQ(core::parseJson(post.body.toStdString())["id"], core::Json(draftId.toStdString()));
    }
    // The draft goes once an answer confirms the invoice, not when the request is sent; after the
    // lost answer above it was still there.
    EXPECT_TRUE(storedDrafts().isEmpty());
    EXPECT_EQ(labelText(issuedPage, QStringLiteral("issuedInvoiceAmount")), QStringLiteral("25.00 EUR"));
    EXPECT_EQ(labelText(issuedPage, QStringLiteral("issuedInvoiceStatus")), QString::fromUtf8("2025-05-01 · Issued"));

    // Its PDF, saved through the dialog.
    const QString path = files.filePath(QStringLiteral("invoice.pdf"));
    dialogs->queueSaveAnswer(path);
    press(issuedPage, QStringLiteral("downloadInvoicePdf"));
    // The file's existence alone is not enough, as it may appear before writing has finished; the
    // page must also have stopped working.
    ASSERT_TRUE(settle([&] { return !issuedPage->isWorking() && QFile::exists(path); }));
    ASSERT_EQ(dialogs->saveRequests().size(), 1);
    // The proposed file name comes from the invoice number, not from the draft's id.
    EXPECT_EQ(dialogs->saveRequests()[0].proposedName, QStringLiteral("INV-0001.pdf"));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QString text = reports::testing::pdfText(pdf.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("INVOICE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("INV-0001")));
    // The text of the file is checked as well, because a real invoice must not carry the mark of a
    // draft.
    EXPECT_FALSE(text.contains(QStringLiteral("DRAFT")));

    // Cancelled with a reason: the cancellation invoice opens above.
    type(issuedPage, QStringLiteral("cancellationReason"), QStringLiteral("Wrong buyer"));
    press(issuedPage, QStringLiteral("issueCancellation"));
    // The original stays and the cancellation is added as an invoice of its own, hence two.
    ASSERT_TRUE(settle([&] { return service.invoices().size() == 2; }));
    auto* cancellation = waitForPage<IssuedInvoiceScreen>();
    // The page below has the same type, so waitForPage may hand back issuedPage until the
    // cancellation has opened. The loop repeats until another page is on top.
    ASSERT_TRUE(settle([&] { return (cancellation = waitForPage<IssuedInvoiceScreen>()) != issuedPage; }));
    EXPECT_EQ(labelText(cancellation, QStringLiteral("issuedInvoiceAmount")), QStringLiteral("-25.00 EUR"));
    EXPECT_EQ(labelText(cancellation, QStringLiteral("issuedInvoiceStatus")),
              QString::fromUtf8("2025-05-01 · Cancellation of INV-0001"));
    // A cancellation invoice cannot be cancelled in turn, so its page has no such button.
    EXPECT_FALSE(child(cancellation, QStringLiteral("issueCancellation")));

    // Back on the invoice: cancelled, without the cancellation controls; back past the editor.
    shell->closePage(cancellation);
    // The same page object comes up again and has to take over the cancelled state by itself; it
    // is not built anew.
    ASSERT_TRUE(settle([&] { return topPage() == issuedPage && !issuedPage->isWorking(); }));
    EXPECT_EQ(labelText(issuedPage, QStringLiteral("issuedInvoiceStatus")),
              QString::fromUtf8("2025-05-01 · Cancelled"));
    EXPECT_FALSE(child(issuedPage, QStringLiteral("issueCancellation")));
    shell->closePage(issuedPage);
    ASSERT_TRUE(waitForRoute(QStringLiteral("/invoices")));
    ASSERT_TRUE(settle([&] { return !list->isLoading() && list->issued().size() == 2; }));
    EXPECT_EQ(labelText(list, QStringLiteral("invoiceCounts")), QString::fromUtf8("0 drafts · 2 issued"));
    const QAbstractItemModel* rows = list->issuedModel();
    // The list is newest first: row 0 is the cancellation with the negated amount, row 1 the
    // original. "Cancellation" and "Cancelled" are different status texts, so the checks cannot
    // pass with the rows swapped.
    EXPECT_TRUE(rows->index(0, 0).data(SubtitleRole).toString().contains(QStringLiteral("Cancellation")));
    EXPECT_EQ(rows->index(0, 0).data(TrailingRole).toString(), QStringLiteral("-25.00 EUR"));
    EXPECT_TRUE(rows->index(1, 0).data(SubtitleRole).toString().contains(QStringLiteral("Cancelled")));
}

// Each row keeps its own editor: typing, adding and removing rows never rebuilds another row's
// fields, and what is being typed (a trailing blank) is never written back under the cursor.
TEST_F(InvoiceScreensTest, lineRowsKeepTheirEditorsAndTypedTexts)
{
    open();
    openInvoiceEditor(*shell, options, tournamentId(), entrant().directoryId);
    auto* editor = waitForPage<InvoiceEditor>();
    ASSERT_TRUE(settle([&] { return editor->isLoaded(); }));
    // The items section starts folded, and child() finds no line in it until its header has been
    // pressed.
    press(editor, QStringLiteral("itemsSection-header"));
    auto* first = child(editor, QStringLiteral("line-1"));
    ASSERT_NE(first, nullptr);
    // An invoice keeps at least one line, so a single line has no remove button.
    EXPECT_FALSE(child(first, QStringLiteral("lineRemove")));

    press(editor, QStringLiteral("addInvoiceLine"));
    QWidget* second = nullptr;
    ASSERT_TRUE(settle([&] { return (second = child(editor, QStringLiteral("line-2"))) != nullptr; }));
    type(second, QStringLiteral("lineDescription"), QStringLiteral("Rating fee "));
    auto* description = child<QLineEdit>(second, QStringLiteral("lineDescription"));
    EXPECT_EQ(description->text(), QStringLiteral("Rating fee "));
    // "Rating fee " has 11 characters with its trailing blank, so the cursor is still at the end.
    // Had the trimmed text been written back, the field would hold 10.
    EXPECT_EQ(description->cursorPosition(), 11);
    // A comma is accepted as the decimal sign, so "10,5" counts as 10.50.
    type(second, QStringLiteral("lineAmount"), QStringLiteral("10,5"));
    type(second, QStringLiteral("lineQuantity"), QStringLiteral("2"));
    type(second, QStringLiteral("lineVat"), QStringLiteral("27"));
    // The invoice's data holds the trimmed description while the field keeps what was typed.
    EXPECT_EQ(editor->fields().rows[1].description, QStringLiteral("Rating fee"));
    // Two times 10.50 is 21.00, and with the 25.00 of the first line that makes 46.00. The 27
    // percent adds nothing on top because the amounts include the tax.
    EXPECT_EQ(labelText(editor, QStringLiteral("invoiceTotal")), QStringLiteral("46.00 EUR"));
    type(second, QStringLiteral("lineAmount"), QStringLiteral("10.5x"));
    // While one amount cannot be read there is no total to show, and a hint takes its place.
    EXPECT_EQ(labelText(editor, QStringLiteral("invoiceTotal")), QStringLiteral("Check amounts"));
    type(second, QStringLiteral("lineAmount"), QStringLiteral("10.50"));

    press(first, QStringLiteral("lineRemove"));
    ASSERT_TRUE(settle([&] { return !child(editor, QStringLiteral("line-1")); }));
    // The remaining line keeps its name "line-2" and its widget after the first is removed; lines
    // are not renumbered. Comparing pointers, not texts, is what proves that nothing was rebuilt.
    EXPECT_EQ(child(editor, QStringLiteral("line-2")), second);
    EXPECT_EQ(child<QLineEdit>(second, QStringLiteral("lineDescription")), description);
    EXPECT_EQ(description->text(), QStringLiteral("Rating fee "));
    EXPECT_EQ(child<QLineEdit>(second, QStringLiteral("lineAmount"))->text(), QStringLiteral("10.50"));
    // The remaining line is now the single one and loses its remove button, just as the first line
    // had none at the start.
    EXPECT_FALSE(child(second, QStringLiteral("lineRemove")));
    ASSERT_EQ(editor->fields().rows.size(), 1);
    EXPECT_EQ(labelText(editor, QStringLiteral("invoiceTotal")), QStringLiteral("21.00 EUR"));

    // With 100 rows no further one can be added.
    while (editor->fields().rows.size() < MaxInvoiceLines) {
        // Adds the lines through the editor's method to avoid some hundred clicks. The loop relies
        // on a call adding a row as long as the limit is not reached.
        editor->addInvoiceLine();
    }
    EXPECT_FALSE(child<QPushButton>(editor, QStringLiteral("addInvoiceLine"))->isEnabled());
}

// A keystroke shows at once in its line's summary entry and in the total; the summary (and with it
// the page of up to a hundred lines) is laid out again only when an entry takes another number of
// text lines, which moves what stands below it.
TEST_F(InvoiceScreensTest, aKeystrokeRedrawsItsSummaryEntryAndLaysOutTheSummaryOnlyWhenTheEntryGrows)
{
    // Counts the layout requests that reach the watched widget. Returning false lets the event
    // continue, so the widget behaves as it would without the filter.
    struct LayoutRequests : QObject
    {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::LayoutRequest ? 1 : 0;
            return false;
        }
    };
    open();
    openInvoiceEditor(*shell, options, tournamentId(), entrant().directoryId);
    auto* editor = waitForPage<InvoiceEditor>();
    ASSERT_TRUE(settle([&] { return editor->isLoaded(); }));
    press(editor, QStringLiteral("itemsSection-header"));
    press(editor, QStringLiteral("addInvoiceLine"));
    QWidget* second = nullptr;
    ASSERT_TRUE(settle([&] { return (second = child(editor, QStringLiteral("line-2"))) != nullptr; }));
    type(second, QStringLiteral("lineDescription"), QStringLiteral("Rating fee"));
    type(second, QStringLiteral("lineAmount"), QStringLiteral("10"));
    QWidget* summary = child(editor, QStringLiteral("invoiceSummary"));
    QWidget* entry = child(editor, QStringLiteral("summary-2"));
    auto* total = child<QLabel>(editor, QStringLiteral("invoiceTotal"));
    ASSERT_TRUE(summary && entry && total);
    // Opening the section and adding the line leave layout work in the queue. It is carried out
    // before the filter is installed, so that it is neither counted nor moves the total after its
    // position has been noted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const auto totalTop = [&] {
        // Measured within the summary, so scrolling the page does not change the value.
        return total->mapTo(summary, QPoint(0, 0)).y();
    };
    const int top = totalTop();

    struct Case
    {
        const char* name;
        Qt::Key key;
        QString title;
        QString total;
    };
    // The cases build on each other: the first appends an "s" and the second removes it. The total
    // stays at 25.00 + 10 = 35.00 because the description has no part in it.
    const std::vector<Case> withinTheirLines = {
        {"a letter typed", Qt::Key_S, QStringLiteral("Rating fees"), QStringLiteral("35.00 EUR")},
        {"a letter taken away", Qt::Key_Backspace, QStringLiteral("Rating fee"), QStringLiteral("35.00 EUR")},
    };
    auto* description = child<QLineEdit>(second, QStringLiteral("lineDescription"));
    auto* amount = child<QLineEdit>(second, QStringLiteral("lineAmount"));
    LayoutRequests requests;
    summary->installEventFilter(&requests);
    for (const Case& c : withinTheirLines) {
        SCOPED_TRACE(c.name);
        description->setFocus();
        // Puts the cursor at the end without selecting, so the letter is appended and Backspace
        // takes away just the last character.
        description->end(false);
        QTest::keyClick(description, c.key);
        // Posted layout requests are delivered here; without this the count of 0 would merely mean
        // that they were still waiting.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(labelText(entry, QStringLiteral("summaryTitle")), c.title);
        EXPECT_EQ(total->text(), c.total);
        // The count is not reset between the cases, so 0 after the second covers both keystrokes.
        EXPECT_EQ(requests.count, 0);
        EXPECT_EQ(totalTop(), top);
    }
    // A digit more on the amount changes the total in its line.
    amount->setFocus();
    amount->end(false);
    QTest::keyClick(amount, Qt::Key_0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Appending 0 turns "10" into "100", and the total becomes 25.00 + 100.00. A line starts with
    // quantity 1 and no tax, which the entry shows although neither was typed.
    EXPECT_EQ(labelText(entry, QStringLiteral("summaryDetail")), QString::fromUtf8("1 × 100 EUR · 0% tax"));
    EXPECT_EQ(total->text(), QStringLiteral("125.00 EUR"));
    EXPECT_EQ(requests.count, 0);

    // A description too long for one line takes two and pushes the total down.
    type(second, QStringLiteral("lineDescription"), QStringLiteral("Rating fee for the national list ").repeated(6));
    // The repeated text is 6 × 33 = 198 characters long. The new layout comes through the event
    // loop, so the total's move is waited for; the count then confirms that the filter does see
    // layout requests, which gives the zeros above their meaning.
    EXPECT_TRUE(settle([&] { return totalTop() > top; }));
    EXPECT_GT(requests.count, 0);
    summary->removeEventFilter(&requests);
}

// "Save draft" keeps what issuing refuses; reviewing checks the issuing rules and opens the section of
// the first wrong field.
TEST_F(InvoiceScreensTest, laxChecksForSavingAndStrictOnesForReview)
{
    open();
    openInvoiceEditor(*shell, options, tournamentId(), entrant().directoryId);
    auto* editor = waitForPage<InvoiceEditor>();
    ASSERT_TRUE(settle([&] { return editor->isLoaded(); }));
    // findChild is used because the line exists while its section is still folded, and child()
    // passes over hidden widgets.
    auto* line = editor->findChild<QWidget*>(QStringLiteral("line-1"));
    ASSERT_NE(line, nullptr);
    press(editor, QStringLiteral("itemsSection-header"));
    press(line, QStringLiteral("lineTaxExempt"));
    EXPECT_TRUE(editor->fields().rows[0].isExempt());
    // Folded again on purpose: the review below has to open the section by itself to show the
    // missing reason.
    press(editor, QStringLiteral("itemsSection-header"));
    EXPECT_FALSE(line->isVisible());

    // Review: the empty address and reason are required; the first is shown.
    press(editor, QStringLiteral("invoicePrimaryAction"));
    auto* address = child(editor, QStringLiteral("buyerAddress"));
    // Address and reason are both missing, but the focus goes to the address, the first wrong
    // field.
    EXPECT_EQ(fieldError(address), QStringLiteral("Required"));
    EXPECT_TRUE(address->hasFocus());
    type(editor, QStringLiteral("buyerAddress"), QStringLiteral("Main Street 1"));
    // Codes typed in lower case are stored in capitals, as typed otherwise.
    type(editor, QStringLiteral("buyerCountry"), QStringLiteral("at"));
    // The invoice's data has the capitals while the field keeps the typed "at", so the text does
    // not change under the cursor.
    EXPECT_EQ(editor->fields().buyer.country, QStringLiteral("AT"));
    EXPECT_EQ(child<QLineEdit>(editor, QStringLiteral("buyerCountry"))->text(), QStringLiteral("at"));
    // Then the reason, whose folded section opens to show it.
    press(editor, QStringLiteral("invoicePrimaryAction"));
    // Looked up by findChild because the section may still be folded at this moment; the wait
    // below is for it to become visible.
    auto* reason = line->findChild<QLineEdit*>(QStringLiteral("lineExemption"));
    ASSERT_TRUE(settle([&] { return reason->isVisible(); }));
    EXPECT_EQ(fieldError(reason), QStringLiteral("Required"));
    EXPECT_TRUE(reason->hasFocus());
    // A refused review opens no dialog and stores nothing, not even a draft.
    EXPECT_EQ(shownDialog<InvoiceReviewDialog>(), nullptr);
    EXPECT_TRUE(storedDrafts().isEmpty());

    // Save draft: the same field passes.
    press(editor, QStringLiteral("saveDraftButton"));
    ASSERT_TRUE(settle([&] { return storedDrafts().size() == 1; }));
    // An exempt line is stored with the tax rate -1. The missing reason, which stopped the review,
    // does not stop the saving.
    EXPECT_EQ(storedDrafts()[0].lines[0].vatRate, -1);

    // Reopened, the exempt line has its chip selected.
    openInvoiceEditor(*shell, options, tournamentId(), entrant().directoryId, storedDrafts()[0]);
    editor = waitForPage<InvoiceEditor>();
    ASSERT_TRUE(settle([&] { return editor && editor->isLoaded(); }));
    // The reopened editor may have its items section folded, so the chip is found whether or not
    // it is visible.
    auto* chip = editor->findChild<QAbstractButton*>(QStringLiteral("lineTaxExempt"));
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->isChecked());
}

// Signed out, the main button saves the draft itself, so there is no separate save button, and the
// profile is not asked for from the service. The notice's button leads to the account page.
TEST_F(InvoiceScreensTest, signedOutTheEditorSavesDraftsAndOffersSignIn)
{
    open(false);
    openInvoiceEditor(*shell, options, tournamentId(), entrant().directoryId);
    auto* editor = waitForPage<InvoiceEditor>();
    ASSERT_TRUE(settle([&] { return editor->isLoaded(); }));
    EXPECT_EQ(child<QPushButton>(editor, QStringLiteral("invoicePrimaryAction"))->text(), QStringLiteral("Save draft"));
    auto* notice = child(editor, QStringLiteral("invoiceNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(child<kit::InfoNote>(notice, QStringLiteral("invoiceNoticeText"))->text(),
              QStringLiteral("Sign in to issue invoices. You can save a draft now."));
    EXPECT_EQ(child<QPushButton>(notice, QStringLiteral("invoiceNoticeButton"))->text(), QStringLiteral("Sign in"));
    EXPECT_FALSE(child(editor, QStringLiteral("saveDraftButton")));
    EXPECT_TRUE(service.requestsTo({}, QStringLiteral("auth/profile")).isEmpty());

    press(notice, QStringLiteral("invoiceNoticeButton"));
    EXPECT_TRUE(waitForRoute(QStringLiteral("/account")));
}

// A seller without a country: the notice offers the billing profile, and once it is completed the
// editor offers the review at once.
TEST_F(InvoiceScreensTest, completingTheBillingProfileFromTheEditorOffersTheReview)
{
    // Replaces the complete details from the fixture's constructor. This happens before open(), so
    // the first profile the editor loads already lacks the country.
    core::BillingDetails incomplete = seller();
    incomplete.country.clear();
    service.setBilling(Ada, incomplete.toJson());
    open();
    openInvoiceEditor(*shell, options, tournamentId(), entrant().directoryId);
    auto* editor = waitForPage<InvoiceEditor>();
    ASSERT_TRUE(settle([&] { return editor->isLoaded(); }));
    auto* notice = child(editor, QStringLiteral("invoiceNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(child<kit::InfoNote>(notice, QStringLiteral("invoiceNoticeText"))->text(),
              QStringLiteral("Complete your billing profile before issuing invoices."));
    press(notice, QStringLiteral("invoiceNoticeButton"));
    ASSERT_TRUE(waitForRoute(QStringLiteral("/profile/billing")));
    auto* billing = waitForPage<BillingProfilePage>();
    ASSERT_TRUE(settle([&] { return billing->isLoaded(); }));
    EXPECT_EQ(child<QLineEdit>(billing, QStringLiteral("billing-name"))->text(), seller().name);
    type(billing, QStringLiteral("billing-country"), QStringLiteral("hu"));
    press(billing, QStringLiteral("billingProfileSave"));
    // The test waits for the same editor object to be back on top and to have finished its work,
    // so the checks below concern the editor that was left, not one opened anew.
    ASSERT_TRUE(settle([&] { return topPage() == editor && !editor->isSaving(); }));
    // The code typed as "hu" reaches the service in capitals.
    EXPECT_EQ(service.billing(Ada).value()["country"], core::Json("HU"));
    EXPECT_FALSE(child(editor, QStringLiteral("invoiceNotice")));
    EXPECT_EQ(child<QPushButton>(editor, QStringLiteral("invoicePrimaryAction"))->text(),
              QStringLiteral("Review test invoice"));
    // The seller in the open invoice is updated too, not just the notice and the button.
    EXPECT_EQ(editor->fields().seller.country, QStringLiteral("HU"));
}

TEST_F(InvoiceScreensTest, theBillingProfileChecksItsFieldsAndRetriesAFailedLoad)
{
    open();
    // The fault is added after open() has signed in, so it is left for the page's own load. An
    // HTML page in place of the expected answer stands for a reply that cannot be read.
    service.addFault({"GET", QStringLiteral("auth/profile"), FakeService::FaultKind::HtmlPage});
    openBillingProfile(*shell);
    auto* billing = waitForPage<BillingProfilePage>();
    ASSERT_NE(billing, nullptr);
    ASSERT_TRUE(settle([&] { return billing->error().has_value(); }));
    EXPECT_FALSE(billing->isLoaded());
    // Until the profile is loaded nothing can be saved; otherwise the unfilled fields could
    // replace the stored details.
    EXPECT_FALSE(child<QPushButton>(billing, QStringLiteral("billingProfileSave"))->isEnabled());
    press(billing, QStringLiteral("billingProfileRetry"));
    ASSERT_TRUE(settle([&] { return billing->isLoaded(); }));
    EXPECT_FALSE(billing->error());

    struct Case
    {
        const char* field;
        QString text;
        QString error;
    };
    // Each text breaks one rule: "H1" has a digit, 201 characters are one more than the limit of
    // 200, and "pay@example" has no dot in its domain.
    const QList<Case> cases{
        {"billing-country", QStringLiteral("H1"), QStringLiteral("Use a 2-letter code.")},
        {"billing-name", QString(201, u'n'), QStringLiteral("Use at most 200 characters.")},
        {"billing-email", QStringLiteral("pay@example"), QStringLiteral("Enter a valid email address.")},
    };
    for (const Case& c : cases) {
        // The stored profile is taken as text before and after the press, so a change in whichever
        // field would be noticed.
        const QString before = service.billing(Ada).value().dump().c_str();
        // Kept to put the field right after the case; with an earlier wrong text left in place,
        // the next case would have two faulty fields.
        const QString original = child<QLineEdit>(billing, QString::fromLatin1(c.field))->text();
        type(billing, QString::fromLatin1(c.field), c.text);
        press(billing, QStringLiteral("billingProfileSave"));
        QWidget* input = child(billing, QString::fromLatin1(c.field));
        EXPECT_EQ(fieldError(input), c.error) << c.field;
        EXPECT_TRUE(input->hasFocus()) << c.field;
        EXPECT_EQ(QString::fromStdString(service.billing(Ada).value().dump()), before) << c.field;
        // Typing takes ASCII only; the accented original goes back as a paste would.
        child<QLineEdit>(billing, QString::fromLatin1(c.field))->setText(original);
    }
    // An empty country is accepted: the profile is stored, just not ready.
    type(billing, QStringLiteral("billing-country"), QString());
    type(billing, QStringLiteral("billing-email"), QString());
    press(billing, QStringLiteral("billingProfileSave"));
    // The page was opened over the workspace without another page beneath it, so once it has saved
    // and closed there is no route at all.
    ASSERT_TRUE(settle([&] { return !shell->currentRouteName(); }));
    // The country is stored as an empty text and not left out, and loading the profile again gives
    // the same empty value.
    EXPECT_EQ(service.billing(Ada).value()["country"], core::Json(""));
    EXPECT_EQ(store::testing::resultOf(invoiceService().loadBillingProfile()).country, QString());
}

// The account page's card: ready with a complete profile; after a profile saved without a country it
// reads "Setup needed" again.
TEST_F(InvoiceScreensTest, theAccountPageCardTellsWhetherInvoicesCanBeIssued)
{
    open();
    shell->openAccountPage();
    QWidget* card = nullptr;
    // The card is made by the accountCard function that installInvoiceScreens sets, so finding it
    // also shows that the function was installed.
    ASSERT_TRUE(settle([&] { return (card = find(QStringLiteral("billingDetailsCard"))) != nullptr; }));
    EXPECT_TRUE(child(card, QStringLiteral("billingReady")));
    EXPECT_FALSE(child(card, QStringLiteral("billingSetupNeeded")));
    EXPECT_EQ(labelText(card, QStringLiteral("billingName")), seller().name);
    // The address and the country code share one label, joined by a dot.
    EXPECT_EQ(labelText(card, QStringLiteral("billingAddress")), seller().address + QString::fromUtf8(" · HU"));

    press(card, QStringLiteral("editBillingDetails"));
    auto* billing = waitForPage<BillingProfilePage>();
    ASSERT_NE(billing, nullptr);
    ASSERT_TRUE(settle([&] { return billing->isLoaded(); }));
    type(billing, QStringLiteral("billing-country"), QString());
    press(billing, QStringLiteral("billingProfileSave"));
    ASSERT_TRUE(waitForRoute(QStringLiteral("/account")));
    // The card pointer is from before the edit: the card has to take up the saved profile while it
    // stays in place.
    ASSERT_TRUE(settle([&] { return child(card, QStringLiteral("billingSetupNeeded")) != nullptr; }));
    EXPECT_FALSE(child(card, QStringLiteral("billingReady")));
    EXPECT_EQ(labelText(card, QStringLiteral("billingHint")),
              QStringLiteral("Complete your billing profile before issuing invoices."));
    // Saving without a country leaves the other details as they were; the name is checked as one
    // of them.
    EXPECT_EQ(service.billing(Ada).value()["name"], core::Json(seller().name.toStdString()));
}

// Signed out, the list shows what the local database holds, so the records are written there
// directly. Between them they cover a cancelled invoice, its cancellation, a test invoice and a
// draft that cannot be read.
TEST_F(InvoiceScreensTest, theListWorksSignedOutAndSaysWhatItCannotRead)
{
    open(false);
    const InvoiceService invoices = invoiceService();
    const IssuedInvoice original = issued(draft(1, tournamentId()), QStringLiteral("INV-0009"));
    // The later time of issue puts the test invoice first in the list, which shows newest first.
    IssuedInvoice test =
        issued(draft(2, tournamentId()), QStringLiteral("INV-0010"), QStringLiteral("2025-05-03T08:00:00.000Z"));
    test.draft.test = true;
    const IssuedInvoice cancellation = cancellationOf(original, 3, QStringLiteral("INV-0011"));
    for (const IssuedInvoice& invoice : {original, test, cancellation}) {
        m_db->transaction([&](store::Transaction& t) {
            // Stored under the id of the invoice's draft, the id that an issued invoice goes by.
            t.put("issuedInvoices", store::RecordKey(invoice.draft.id), invoice.toJson());
        });
    }
    core::Json broken = draft(4, tournamentId()).toJson();
    // A draft without its lines cannot be turned back into an InvoiceDraft. It must be reported as
    // unreadable and must not keep the other records from being shown.
    broken.erase("lines");
    m_db->transaction([&](store::Transaction& t) { t.put("invoiceDrafts", store::RecordKey(uuid(4)), broken); });

    shell->pushRoute(QStringLiteral("/invoices"));
    auto* list = waitForPage<InvoicesScreen>();
    ASSERT_TRUE(settle([&] { return !list->isLoading(); }));
    // The testers check the models' rules now and again on later changes; with Fatal, a broken
    // rule ends the run at the place where it happens.
    QAbstractItemModelTester issuedTester(list->issuedModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester draftTester(list->draftModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The unreadable draft is not counted as a draft; it shows up in the note below instead.
    EXPECT_EQ(labelText(list, QStringLiteral("invoiceCounts")), QString::fromUtf8("0 drafts · 3 issued"));
    EXPECT_EQ(child<kit::InfoNote>(list, QStringLiteral("invoicesUnreadable"))->text(),
              QStringLiteral("1 saved invoice record could not be read and is not shown."));
    // Refreshing needs the service, so the button is disabled while signed out.
    EXPECT_FALSE(child<QPushButton>(list, QStringLiteral("refreshInvoices"))->isEnabled());
    EXPECT_FALSE(child(list, QStringLiteral("invoicesHint")));
    const QAbstractItemModel* rows = list->issuedModel();
    EXPECT_EQ(rows->index(0, 0).data(TitleRole).toString(), QStringLiteral("INV-0010"));
    // A test invoice shows "Test only" where the others show their currency.
    EXPECT_TRUE(rows->index(0, 0).data(SubtitleRole).toString().endsWith(QString::fromUtf8("Issued · Test only")));
    EXPECT_TRUE(rows->index(1, 0).data(SubtitleRole).toString().endsWith(QString::fromUtf8("Cancellation · EUR")));
    // Row 2 is the original. Its own record says nothing of the cancellation; the status follows
    // from the cancellation invoice being in the same list.
    EXPECT_TRUE(rows->index(2, 0).data(SubtitleRole).toString().endsWith(QString::fromUtf8("Cancelled · EUR")));

    // An invoice whose cancellation is listed opens as cancelled, without the controls.
    openRow(child<FittedListView>(list, QStringLiteral("issuedList")), 2);
    auto* page = waitForPage<IssuedInvoiceScreen>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isCancelled());
    EXPECT_FALSE(child(page, QStringLiteral("cancellationReason")));
    static_cast<void>(invoices);
}

// The issued invoice page: a reason is needed, a failed request keeps it, and a second press sends
// the page's same request id.
TEST_F(InvoiceScreensTest, aCancellationNeedsAReasonAndARetrySendsTheSameRequestId)
{
    open();
    // Issued through the service layer without the editor, so the service knows the invoice that
    // the page is then asked to cancel.
    const IssuedInvoice invoice = store::testing::resultOf(invoiceService().issueInvoice(draft(1, tournamentId())));
    openIssuedInvoice(*shell, options, invoiceService(), invoice, false);
    auto* page = waitForPage<IssuedInvoiceScreen>();
    ASSERT_NE(page, nullptr);
    // Blanks alone do not count as a reason.
    type(page, QStringLiteral("cancellationReason"), QStringLiteral("   "));
    press(page, QStringLiteral("issueCancellation"));
    ASSERT_TRUE(settle([&] { return !page->isWorking(); }));
    EXPECT_EQ(page->error(), QStringLiteral("Enter a cancellation reason."));
    // The slash sets cancellation requests apart from the request that issued the invoice, which
    // did go out above. An empty result means the page refused before sending anything.
    EXPECT_TRUE(service.requestsTo("POST", QStringLiteral("invoices/")).isEmpty());

    type(page, QStringLiteral("cancellationReason"), QStringLiteral("Duplicate"));
    service.addFault({"POST",
                      QStringLiteral("invoices/"),
                      FakeService::FaultKind::Status,
                      0,
                      1,
                      0,
                      QByteArray(R"({"detail":"Cancellations are paused."})"),
                      0,
                      503});
    press(page, QStringLiteral("issueCancellation"));
    ASSERT_TRUE(settle([&] { return !page->isWorking(); }));
    // The text comes from the "detail" of the service's answer and is shown as it is, not replaced
    // by a general message.
    EXPECT_EQ(page->error(), QStringLiteral("Cancellations are paused."));
    EXPECT_FALSE(page->isCancelled());
    // The reason stays in its field, so the second press needs no typing.
    EXPECT_EQ(child<QLineEdit>(page, QStringLiteral("cancellationReason"))->text(), QStringLiteral("Duplicate"));

    press(page, QStringLiteral("issueCancellation"));
    ASSERT_TRUE(settle([&] { return page->isCancelled(); }));
    const auto posts = service.requestsTo("POST", QStringLiteral("invoices/"));
    // The refused request is recorded as well, so there are two: the one answered with 503 and the
    // one that succeeded.
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(core::parseJson(posts[0].body.toStdString())["id"], core::parseJson(posts[1].body.toStdString())["id"]);
    // The id belongs to the page and not to a single press. Were a new one made for each press,
    // the service could not tell a retry from a second cancellation.
    EXPECT_EQ(core::parseJson(posts[1].body.toStdString())["id"], core::Json(page->requestId().toStdString()));
}

// A cancellation whose answer was lost (the service made it) and that is tried again from the page
// opened anew sends the first request's id: the service gives the cancellation it made, not a
// refusal, and there is one cancellation invoice.
TEST_F(InvoiceScreensTest, aCancellationRetriedFromTheReopenedPageAfterALostAnswerSendsTheSameRequestId)
{
    open();
    const IssuedInvoice invoice = store::testing::resultOf(invoiceService().issueInvoice(draft(1, tournamentId())));
    openIssuedInvoice(*shell, options, invoiceService(), invoice, false);
    auto* page = waitForPage<IssuedInvoiceScreen>();
    ASSERT_NE(page, nullptr);
    type(page, QStringLiteral("cancellationReason"), QStringLiteral("Wrong buyer"));
    // The service carries out the cancellation and then drops the connection, so the page sees a
    // failure although the cancellation exists.
    service.addFault({"POST", QStringLiteral("invoices/"), FakeService::FaultKind::CutAfterApply});
    press(page, QStringLiteral("issueCancellation"));
    ASSERT_TRUE(settle([&] { return !page->isWorking(); }));
    EXPECT_EQ(page->error(), QStringLiteral("Connection unavailable. Please try again."));
    // The original and its cancellation: the service has finished what the page believes failed.
    ASSERT_EQ(service.invoices().size(), 2);
    shell->closePage(page);
    // The old pointer is merely compared here, not followed, since the page may be gone by now.
    ASSERT_TRUE(settle([&] { return topPage() != page; }));

    // The invoice value is from before the cancellation, so the new page knows nothing of it and
    // offers the controls again.
    openIssuedInvoice(*shell, options, invoiceService(), invoice, false);
    auto* reopened = waitForPage<IssuedInvoiceScreen>();
    ASSERT_NE(reopened, nullptr);
    type(reopened, QStringLiteral("cancellationReason"), QStringLiteral("Wrong buyer"));
    press(reopened, QStringLiteral("issueCancellation"));
    // Stops on success and on an error alike, so a refusal shows up in the next check with its
    // message and not as a timeout.
    ASSERT_TRUE(settle([&] { return reopened->isCancelled() || (!reopened->isWorking() && reopened->error()); }));
    EXPECT_EQ(reopened->error(), std::nullopt);
    EXPECT_TRUE(reopened->isCancelled());
    const auto posts = service.requestsTo("POST", QStringLiteral("invoices/"));
    ASSERT_EQ(posts.size(), 2);
    // The first page is closed, so the id must have been kept outside it for the reopened page to
    // send the same one.
    EXPECT_EQ(core::parseJson(posts[0].body.toStdString())["id"], core::parseJson(posts[1].body.toStdString())["id"]);
    EXPECT_EQ(service.invoices().size(), 2);
}

// Watches the model under the tester while the query goes from none to one match and then to no
// match, which covers rows being taken away down to an empty list.
TEST_F(InvoiceScreensTest, choosingAPlayerFiltersByNameAndClubAndBackOpensNothing)
{
    open();
    shell->pushRoute(QStringLiteral("/invoices"));
    auto* list = waitForPage<InvoicesScreen>();
    ASSERT_TRUE(settle([&] { return !list->isLoading(); }));
    press(list, QStringLiteral("createInvoice"));
    auto* chooser = openDialog<ChoosePlayerDialog>();
    ASSERT_NE(chooser, nullptr);
    auto* players = child<FittedListView>(chooser, QStringLiteral("playerChoices"));
    QAbstractItemModelTester tester(players->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Without a query the list holds the four entrants of springOpen().
    EXPECT_EQ(players->model()->rowCount(), 4);
    type(chooser, QStringLiteral("findPlayer"), QStringLiteral("mtk"));
    // "mtk" in lower case finds the club of the second entrant; the subtitle shows the club as it
    // is written.
    EXPECT_EQ(players->model()->rowCount(), 1);
    EXPECT_EQ(players->model()->index(0, 0).data(SubtitleRole).toString(), QStringLiteral("MTK"));
    type(chooser, QStringLiteral("findPlayer"), QStringLiteral("nobody at all"));
    EXPECT_EQ(players->model()->rowCount(), 0);
    EXPECT_TRUE(child(chooser, QStringLiteral("noPlayersMatch")));
    press(chooser, QStringLiteral("choosePlayerBack"));
    ASSERT_TRUE(settle([&] { return !chooser->isVisible(); }));
    // That nothing opens cannot be waited for, so the event loop gets a short time in which an
    // editor opened by mistake would change the route.
    QTest::qWait(20);
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/invoices"));
}

// The editor's main button shows the icon of what it does now (review, once the invoice can be
// issued, not the draft's save it showed while loading) after every later change of theme.
TEST_F(InvoiceScreensTest, thePrimaryButtonKeepsTheIconOfItsPresentActionThroughThemeSwitches)
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Puts the look back in its destructor, so that it also happens when an ASSERT leaves the test
    // early, and before the fixture closes the window.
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
    open();
    openInvoiceEditor(*shell, options, tournamentId(), entrant().directoryId);
    auto* editor = waitForPage<InvoiceEditor>();
    ASSERT_TRUE(settle([&] { return editor->isLoaded(); }));
    auto* primary = child<QPushButton>(editor, QStringLiteral("invoicePrimaryAction"));
    ASSERT_EQ(primary->text(), QStringLiteral("Review test invoice"));
    // Goes to dark at 1.5 and back to light at 1.0, so the icon is redrawn for a change of colour
    // and of scale in both directions.
    for (const auto& [brightness, scale] :
         {std::pair{theme::Brightness::dark, 1.5}, std::pair{theme::Brightness::light, 1.0}}) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        theme::applyTheme(*application, theme::buildWorkspaceTheme(brightness));
        // The expected colour is taken from the button's look after the switch, because the ink
        // differs between the themes.
        const QColor ink = theme::buttonLookOf(theme::themeOf(), primary, {}).foreground;
        // An icon does not tell its name, so it is drawn and compared as an image with a fresh one
        // in the same ink and size. The second comparison rules out that the "save" icon came back
        // with the theme.
        const QImage shown = primary->icon().pixmap(18, 18).toImage();
        EXPECT_EQ(shown, kit::kitIcon(QStringLiteral("arrow_forward"), ink, 18).pixmap(18, 18).toImage()) << scale;
        EXPECT_NE(shown, kit::kitIcon(QStringLiteral("save"), ink, 18).pixmap(18, 18).toImage()) << scale;
    }
}

} // namespace
} // namespace bv::finance::invoices
