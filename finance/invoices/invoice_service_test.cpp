/*
 * Exercises InvoiceService against a fake web service and a test storage, checking both the
 * outcome of an operation and what the service and the stores hold afterwards. A typical test
 * signs in, plants a fault or a ready-made answer on the service, runs an operation to its end
 * with resultOf or failureText, and then reads the stores directly. The fixture's session, service
 * and storage are shared by every InvoiceService built in a test, so a second instance stands for
 * another page. A fault must be added before the call it is meant for, and tests that leave out
 * signIn run without a token. The readiness cases at the end need no session.
 */
#include "finance/invoices/invoice_service.h"

#include "core/uuid.h"
#include "finance/invoices/testing/invoice_fixtures.h"
#include "store/account_services.h"
#include "store/testing/session_fixture.h"

#include <gtest/gtest.h>

namespace bv::finance::invoices {
namespace {

using core::Json;
using store::testing::failureText;
using store::testing::FakeService;
using store::testing::resultOf;
using namespace testing;

// Adds an InvoiceService and direct views of its two stores to the session fixture. Googletest
// builds a new fixture object for each test, so the invoices member is never carried over from one
// test to the next.
class InvoiceServiceTest : public store::testing::SessionFixture
{
protected:
    // The base set-up must come first, because the session dereferenced below comes from it. The
    // limits are read, changed in one field and written back, so the other time limits stay as
    // they were.
    void SetUp() override
    {
        SessionFixture::SetUp();
        store::ServiceTimeLimits limits = session->timeLimits();
        // With this limit a call that gets no reply ends after 3 seconds instead of holding up the
        // run.
        limits.invoices = std::chrono::milliseconds(3000);
        session->setTimeLimits(limits);
        invoices = std::make_unique<InvoiceService>(*session);
    }

    // Reads the storage itself rather than asking loadDrafts, so a fault in the loading code
    // cannot hide what was really written. An absent record gives an empty optional, which the
    // tests check as false.
    std::optional<Json> storedDraft(const QString& id) const
    {
        return storage.get(QString::fromLatin1(DraftsStore), id);
    }
    std::optional<Json> storedInvoice(const QString& id) const
    {
        return storage.get(QString::fromLatin1(IssuedStore), id);
    }
    // Takes the calls below "invoices" too, such as "invoices/<id>/cancel", since the path is
    // matched by its beginning. An empty result therefore also rules out a cancellation.
    QList<FakeService::Request> invoiceRequests() const { return service.requestsTo({}, QStringLiteral("invoices")); }

    std::unique_ptr<InvoiceService> invoices;
};

TEST_F(InvoiceServiceTest, issueAfterADroppedReplyRetriesWithTheSameIdAndMakesOneInvoice)
{
    signIn();
    const InvoiceDraft d = draft(1);
    // CutAfterApply lets the service carry out the request and then drops the reply. The fault is
    // used up by one request, so the second issue below gets through without clearing it.
    service.addFault({"POST", QStringLiteral("invoices"), FakeService::FaultKind::CutAfterApply});

    EXPECT_EQ(failureText(invoices->issueInvoice(d)), QStringLiteral("Connection unavailable. Please try again."));
    // The service made the invoice, the reply was lost: the draft waits for the retry.
    ASSERT_EQ(service.invoices().size(), 1);
    // ASSERT stops the test here if the draft is gone, since the retry would then prove nothing
    // about a kept draft.
    ASSERT_TRUE(storedDraft(d.id));
    EXPECT_FALSE(storedInvoice(d.id));

    const IssuedInvoice issuedInvoice = resultOf(invoices->issueInvoice(d));
    // Still one invoice after two posts: the service matched the second post to the first by its
    // id.
    EXPECT_EQ(service.invoices().size(), 1);
    EXPECT_EQ(issuedInvoice.number, QStringLiteral("INV-0001"));
    EXPECT_EQ(issuedInvoice.draft, d);
    const QList<FakeService::Request> posts = service.requestsTo("POST", QStringLiteral("invoices"));
    // Both attempts must have reached the service; otherwise the loop could pass over a single
    // post and say nothing about the retry.
    ASSERT_EQ(posts.size(), 2);
    for (const FakeService::Request& post : posts) {
        EXPECT_EQ(core::parseJson(post.body.toStdString())["id"], Json(d.id.toStdString()));
        // The first 7 characters are the scheme and its space; the token itself is not compared.
        EXPECT_EQ(post.header("authorization").left(7), QByteArray("Bearer "));
    }
    EXPECT_FALSE(storedDraft(d.id));
    ASSERT_TRUE(storedInvoice(d.id));
    // Compares the stored record after a round trip through JSON, so a field lost in writing or
    // reading shows up as a difference.
    EXPECT_EQ(IssuedInvoice::fromJson(*storedInvoice(d.id)), issuedInvoice);
}

TEST_F(InvoiceServiceTest, aRefreshThatListsTheIdOfALostReplyStoresTheInvoiceAndRemovesTheDraft)
{
    signIn();
    const InvoiceDraft lost = draft(1);
    const InvoiceDraft waiting = draft(2);
    // This draft is saved but never posted, so the service cannot list it and the refresh has to
    // leave it in place.
    resultOf(invoices->saveDraft(waiting));
    service.addFault({"POST", QStringLiteral("invoices"), FakeService::FaultKind::CutAfterApply});
    // After this call the service holds the invoice while the device still holds its draft, which
    // is the state the refresh has to settle.
    EXPECT_FALSE(failureText(invoices->issueInvoice(lost)).isEmpty());

    const StoredIssuedInvoices listed = resultOf(invoices->loadIssuedInvoices(TournamentA, true));
    ASSERT_EQ(listed.items.size(), 1);
    EXPECT_EQ(listed.items[0].draft.id, lost.id);
    EXPECT_FALSE(storedDraft(lost.id));
    const StoredDrafts drafts = resultOf(invoices->loadDrafts(TournamentA));
    ASSERT_EQ(drafts.items.size(), 1);
    EXPECT_EQ(drafts.items[0], waiting);
    // The tournament id reached the service as one encoded query value.
    const auto gets = service.requestsTo("GET", QStringLiteral("invoices"));
    ASSERT_EQ(gets.size(), 1);
    EXPECT_EQ(gets[0].encodedQuery, QStringLiteral("tournamentId=") + TournamentA);
}

TEST_F(InvoiceServiceTest, signedOutTheDraftIsSavedAndNothingIsSent)
{
    // There is no signIn in this test, so the session has no token throughout.
    const InvoiceDraft d = draft(1);
    EXPECT_EQ(failureText(invoices->issueInvoice(d)), QString::fromUtf8(SignInToInvoiceMessage));
    // The issue failed for want of a token, yet the draft is there: storing comes before the
    // sign-in check of the request.
    EXPECT_EQ(resultOf(invoices->loadDrafts(TournamentA)).items, QList<InvoiceDraft>{d});
    EXPECT_EQ(failureText(invoices->loadIssuedInvoices(TournamentA, true)), QString::fromUtf8(SignInToInvoiceMessage));

    // The stored invoices and the cached seller are read without the service.
    storage.set(QString::fromLatin1(IssuedStore), d.id, issued(d, QStringLiteral("INV-0007")).toJson());
    EXPECT_EQ(resultOf(invoices->loadIssuedInvoices(TournamentA, false)).items.size(), 1);
    EXPECT_EQ(resultOf(invoices->loadBillingProfile()), core::BillingDetails{});
    // Looks at requests to any path, not just the invoice ones, so a billing or sign-in call would
    // fail the test as well.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(InvoiceServiceTest, aDraftThatFailsItsCheckIsNeitherStoredNorSent)
{
    signIn();
    InvoiceDraft d = draft(1);
    // A line at price 0 leaves nothing to pay, which the draft's check refuses before the store is
    // touched.
    d.lines[0].unitGross = 0;
    EXPECT_EQ(failureText(invoices->issueInvoice(d)), QStringLiteral("Invoice total must be positive."));
    // Starts again from a whole draft, so the missing country is the one defect and the zero price
    // cannot answer in its place.
    d = draft(1);
    d.buyer.country.clear();
    EXPECT_EQ(failureText(invoices->issueInvoice(d)), QStringLiteral("Invalid billing details."));
    // draft(1) gives the same id both times, so this one look covers both refused attempts.
    EXPECT_FALSE(storedDraft(d.id));
    EXPECT_TRUE(invoiceRequests().isEmpty());
}

TEST_F(InvoiceServiceTest, refusedAndFailedRequestsKeepTheDraftAndSayWhy)
{
    // One fault of the service and the sentence the user must see for it.
    struct Case
    {
        const char* name;
        FakeService::Fault fault;
        QString message;
    };
    // Expected where the answer has no usable text: an HTML page, a "detail" that is a number, or
    // one that is blank. A blank text must count as missing, or the user would see an empty
    // message.
    const QString fallback = QString::fromUtf8(InvoiceServiceUnavailableMessage);
    const QList<Case> cases{
        {"detail of a refusal",
         {"POST",
          QStringLiteral("invoices"),
          FakeService::FaultKind::Status,
          0,
          1,
          0,
          QByteArray(R"({"detail":"The numbering series INV is closed."})"),
          0,
          422},
         QStringLiteral("The numbering series INV is closed.")},
        {"HTML error page", {"POST", QStringLiteral("invoices"), FakeService::FaultKind::HtmlPage}, fallback},
        {"detail that is no text",
         {"POST",
          QStringLiteral("invoices"),
          FakeService::FaultKind::Status,
          0,
          1,
          0,
          QByteArray(R"({"detail":42})"),
          0,
          409},
         fallback},
        {"blank detail",
         {"POST",
          QStringLiteral("invoices"),
          FakeService::FaultKind::Status,
          0,
          1,
          0,
          QByteArray(R"({"detail":" "})"),
          0,
          400},
         fallback},
        {"unreadable success",
         {"POST", QStringLiteral("invoices"), FakeService::FaultKind::MalformedJson},
         QStringLiteral("The invoice service sent an answer that cannot be read.")},
        {"stall past the time limit",
         {"POST", QStringLiteral("invoices"), FakeService::FaultKind::Stall},
         QStringLiteral("Connection unavailable. Please try again.")},
    };
    signIn();
    store::ServiceTimeLimits limits = session->timeLimits();
    // The stalled case has to wait out the whole limit, so it is cut from the 3000 ms of SetUp to
    // 300 ms.
    limits.invoices = std::chrono::milliseconds(300);
    session->setTimeLimits(limits);
    int n = 0;
    for (const Case& c : cases) {
        // A new number gives a new draft id for each case, so a draft stored by an earlier case
        // cannot satisfy the check of a later one.
        const InvoiceDraft d = draft(++n);
        // A fault still waiting from the case before would otherwise be able to hit this request.
        service.clearFaults();
        service.addFault(c.fault);
        EXPECT_EQ(failureText(invoices->issueInvoice(d)), c.message) << c.name;
        EXPECT_TRUE(storedDraft(d.id)) << c.name;
        EXPECT_FALSE(storedInvoice(d.id)) << c.name;
    }
    // Unlike CutAfterApply, none of these faults leaves an invoice on the service, not even the
    // one that answers with unreadable JSON.
    EXPECT_TRUE(service.invoices().isEmpty());
}

TEST_F(InvoiceServiceTest, anExpiredSessionSignsOutOnEveryInvoiceCall)
{
    // The operations give different result types, so each is turned into a QFuture<void> by a
    // continuation that drops the value. A failure skips that continuation and passes on to the
    // returned future, which is how failureText still sees it.
    const QList<std::pair<const char*, std::function<QFuture<void>(InvoiceService&)>>> calls{
        {"issue",
         [](InvoiceService& s) {
             return QFuture<void>(s.issueInvoice(draft(1)).then([](IssuedInvoice) {}));
         }},
        {"refresh",
         [](InvoiceService& s) {
             return QFuture<void>(s.loadIssuedInvoices(TournamentA, true).then([](StoredIssuedInvoices) {}));
         }},
        {"cancel",
         [](InvoiceService& s) {
             // Both ids are well-formed UUIDs, so the call passes the id check and gets as far as
             // the service, whose refusal is what is tested.
             return QFuture<void>(
                 s.cancelInvoice(issued(draft(1), QStringLiteral("INV-0001")), uuid(77), QStringLiteral("Typo"))
                     .then([](IssuedInvoice) {}));
         }},
        {"billing",
         [](InvoiceService& s) {
             return QFuture<void>(s.loadBillingProfile(true).then([](core::BillingDetails) {}));
         }},
    };
    for (const auto& [name, call] : calls) {
        // Signing in belongs inside the loop because the call of the round before ended the
        // session.
        signIn();
        // The device still holds its token and believes it is signed in; the service alone knows
        // the token no longer counts.
        service.revokeAllTokens();
        EXPECT_EQ(failureText(call(*invoices)), QStringLiteral("Your session has expired. Sign in again.")) << name;
        EXPECT_FALSE(session->isSignedIn()) << name;
        // Waits for the session work started by the sign-out, so that it cannot overlap the signIn
        // of the next round.
        resultOf(session->pendingSessionOperation());
    }
}

TEST_F(InvoiceServiceTest, cancellingTwiceIsRefusedAndARetryOfOneRequestGivesTheSameCancellation)
{
    signIn();
    const IssuedInvoice original = resultOf(invoices->issueInvoice(draft(1)));
    // A snapshot of the stored record before any cancellation, compared as raw JSON later.
    const Json originalJson = *storedInvoice(original.draft.id);
    const QString requestId = uuid(501);
    // The slash aims the fault at the cancel path; an issue posts to plain "invoices".
    service.addFault({"POST", QStringLiteral("invoices/"), FakeService::FaultKind::CutAfterApply});
    EXPECT_EQ(failureText(invoices->cancelInvoice(original, requestId, QStringLiteral("Wrong buyer"))),
              QStringLiteral("Connection unavailable. Please try again."));

    const IssuedInvoice cancellation =
        resultOf(invoices->cancelInvoice(original, requestId, QStringLiteral("Wrong buyer")));
    // The cancellation is an invoice of its own, and the request id becomes its id, just as a
    // draft's id becomes that of its invoice.
    EXPECT_EQ(cancellation.draft.id, requestId);
    EXPECT_EQ(cancellation.originalId, original.draft.id);
    EXPECT_EQ(cancellation.originalNumber, original.number);
    EXPECT_EQ(service.invoices().size(), 2);
    EXPECT_EQ(IssuedInvoice::fromJson(*storedInvoice(requestId)), cancellation);
    // Raw JSON is compared because a request id kept with the record might not show in a parsed
    // IssuedInvoice. Equality means the kept id is gone and nothing else moved.
    EXPECT_EQ(*storedInvoice(original.draft.id), originalJson);
    const auto posts = service.requestsTo("POST", QStringLiteral("invoices/"));
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[1].path, QStringLiteral("invoices/") + original.draft.id + QStringLiteral("/cancel"));
    // The body holds the request id and the reason; the cancelled invoice is named by the path
    // alone.
    EXPECT_EQ(core::parseJson(posts[1].body.toStdString()),
              (Json{{"id", requestId.toStdString()}, {"reason", "Wrong buyer"}}));

    // Id 501 again would be a retry and give the same cancellation. Id 502 is a new request for an
    // invoice already cancelled, so the service refuses it and its sentence is passed on.
    EXPECT_EQ(failureText(invoices->cancelInvoice(original, uuid(502), QStringLiteral("Again"))),
              QStringLiteral("This invoice is already cancelled."));
    EXPECT_EQ(service.invoices().size(), 2);

    // Newest first: the cancellation was issued after the invoice.
    const StoredIssuedInvoices listed = resultOf(invoices->loadIssuedInvoices(TournamentA, false));
    ASSERT_EQ(listed.items.size(), 2);
    EXPECT_EQ(listed.items[0].draft.id, requestId);
}

// The request id of a cancellation is kept with the stored invoice, so that any page, in this run
// or the next, retries with it after a lost answer; a refresh that lists the invoice without its
// cancellation keeps it, and the cancellation invoice, once it is stored, lets it go.
TEST_F(InvoiceServiceTest, theCancellationRequestIdStaysWithTheInvoiceUntilTheServiceConfirmsIt)
{
    signIn();
    const IssuedInvoice original = resultOf(invoices->issueInvoice(draft(1)));
    const Json originalJson = *storedInvoice(original.draft.id);
    const QString requestId = resultOf(invoices->cancellationRequestId(original));
    EXPECT_TRUE(core::isUuidText(requestId));
    // A second instance gives the same id, so the id comes from the store and not from a member of
    // the first one.
    EXPECT_EQ(resultOf(InvoiceService(*session).cancellationRequestId(original)), requestId);

    // Refused before the service made anything; a refresh lists the invoice alone.
    service.addFault({"POST", QStringLiteral("invoices/"), FakeService::FaultKind::Status500});
    EXPECT_FALSE(failureText(invoices->cancelInvoice(original, requestId, QStringLiteral("Wrong buyer"))).isEmpty());
    // One item means the failed request made no cancellation. The refresh has also written the
    // original anew, which is where the kept id could be lost.
    ASSERT_EQ(resultOf(invoices->loadIssuedInvoices(TournamentA, true)).items.size(), 1);
    EXPECT_EQ(resultOf(InvoiceService(*session).cancellationRequestId(original)), requestId);

    // Made by the service, the answer lost: a service of another page asks again with the same id.
    service.addFault({"POST", QStringLiteral("invoices/"), FakeService::FaultKind::CutAfterApply});
    EXPECT_EQ(failureText(invoices->cancelInvoice(original, requestId, QStringLiteral("Wrong buyer"))),
              QStringLiteral("Connection unavailable. Please try again."));
    InvoiceService reopened(*session);
    const QString retried = resultOf(reopened.cancellationRequestId(original));
    EXPECT_EQ(retried, requestId);
    // The service already has this cancellation, so the repeated id brings back the existing one
    // and the count below stays at 2.
    const IssuedInvoice cancellation = resultOf(reopened.cancelInvoice(original, retried, QStringLiteral("Wrong buyer")));
    EXPECT_EQ(cancellation.draft.id, requestId);
    EXPECT_EQ(service.invoices().size(), 2);
    EXPECT_EQ(*storedInvoice(original.draft.id), originalJson);

    // A cancellation confirmed by a refresh alone lets its id go too.
    const IssuedInvoice second = resultOf(invoices->issueInvoice(draft(2)));
    const QString secondRequest = resultOf(invoices->cancellationRequestId(second));
    service.addFault({"POST", QStringLiteral("invoices/"), FakeService::FaultKind::CutAfterApply});
    EXPECT_FALSE(failureText(invoices->cancelInvoice(second, secondRequest, QStringLiteral("Duplicate"))).isEmpty());
    // Four records: two invoices and the cancellation of each.
    ASSERT_EQ(resultOf(invoices->loadIssuedInvoices(TournamentA, true)).items.size(), 4);
    // No cancel call succeeded for this invoice, so the refresh itself must have taken the kept id
    // out of the record.
    EXPECT_EQ(*storedInvoice(second.draft.id), second.toJson());
    EXPECT_EQ(IssuedInvoice::fromJson(*storedInvoice(secondRequest)).originalId, second.draft.id);
}

// The service's list of a tournament's invoices is stored, with the drafts it settles, in one
// transaction of a worker; a list longer than any tournament's stores nothing and says why.
TEST_F(InvoiceServiceTest, aRefreshStoresItsListInOneTransactionOffTheUiThreadAndRefusesAnEndlessOne)
{
    signIn();
    for (int i = 1; i <= 40; ++i) {
        // Puts the invoices straight on the service, so the device's store starts without them.
        service.putInvoice(issued(draft(i), QStringLiteral("A-%1").arg(i)).toJson());
    }
    // Draft 3 is among the 40 listed invoices and must go; draft 100 is not and must stay.
    resultOf(invoices->saveDraft(draft(3)));
    resultOf(invoices->saveDraft(draft(100)));
    // Counted after the two saves, so their writes do not enter the difference measured below.
    const int before = storage.transactionCount();
    const StoredIssuedInvoices listed = resultOf(invoices->loadIssuedInvoices(TournamentA, true));
    EXPECT_EQ(listed.items.size(), 40);
    EXPECT_EQ(storage.transactionCount() - before, 1);
    // The fixture's last transaction is the refresh, and it must have run on a worker, not on the
    // application's thread.
    EXPECT_NE(storage.lastTransactionThread(), qApp->thread());
    EXPECT_FALSE(storedDraft(uuid(3)));
    EXPECT_TRUE(storedDraft(uuid(100)));

    // Fills the list up from 40 to 10,001 invoices, one more than MaxListedInvoices allows.
    for (int i = 41; i <= MaxListedInvoices + 1; ++i) {
        service.putInvoice(issued(draft(i), QStringLiteral("A-%1").arg(i)).toJson());
    }
    // Number 10,000 is in the refused list, so this draft would vanish if the refresh settled
    // drafts before checking the length.
    resultOf(invoices->saveDraft(draft(MaxListedInvoices)));
    EXPECT_EQ(failureText(invoices->loadIssuedInvoices(TournamentA, true)),
              QStringLiteral("The invoice service listed more invoices than one tournament can have. Nothing was stored."));
    // The 40 invoices of the accepted refresh are still there and none has joined them.
    EXPECT_EQ(storage.size(QString::fromLatin1(IssuedStore)), 40);
    EXPECT_TRUE(storedDraft(uuid(MaxListedInvoices)));
    EXPECT_FALSE(storedInvoice(uuid(41)));
}

TEST_F(InvoiceServiceTest, idsThatAreNotUuidsNeverReachARequest)
{
    signIn();
    IssuedInvoice hostile = issued(draft(1), QStringLiteral("INV-0001"));
    // A text that climbs out of the path, one that opens a query, and an empty one. Each is tried
    // as the invoice id in the cancel path and as the tournament id of a refresh.
    for (const QString& id : {QStringLiteral("../../admin/dashboard"), QStringLiteral("x?all=1"), QString()}) {
        hostile.draft.id = id;
        EXPECT_EQ(failureText(invoices->cancelInvoice(hostile, uuid(9), QStringLiteral("Typo"))),
                  QStringLiteral("Invalid workspace record id."))
            << id.toStdString();
        EXPECT_EQ(failureText(invoices->loadIssuedInvoices(id, true)), QStringLiteral("Invalid workspace record id."));
    }
    // The other way round: the invoice id is valid here, so the failure can come only from the
    // request id.
    EXPECT_EQ(failureText(invoices->cancelInvoice(
                  issued(draft(1), QStringLiteral("INV-0001")), QStringLiteral("1 OR 1"), QStringLiteral("Typo"))),
              QStringLiteral("Invalid workspace record id."));
    EXPECT_TRUE(invoiceRequests().isEmpty());
}

TEST_F(InvoiceServiceTest, aRefreshRefusesItemsOfAnotherTournament)
{
    signIn();
    // Tournament B's invoice and draft on this device.
    const IssuedInvoice theirs = issued(draft(10, TournamentB), QStringLiteral("B-0001"));
    // Written directly to the storage, since tournament B's records must exist before the wrong
    // answer arrives.
    storage.set(QString::fromLatin1(IssuedStore), theirs.draft.id, theirs.toJson());
    const InvoiceDraft theirDraft = draft(11, TournamentB);
    storage.set(QString::fromLatin1(DraftsStore), theirDraft.id, theirDraft.toJson());
    // A wrong answer for tournament A: B's invoice changed, B's draft claimed, A's own invoice, and an
    // invoice that names A but carries the id of B's invoice.
    IssuedInvoice changed = theirs;
    changed.number = QStringLiteral("HIJACKED");
    // Carries the id of B's stored draft; accepting it would store the invoice and remove that
    // draft.
    IssuedInvoice claimed = issued(draft(11, TournamentB), QStringLiteral("B-0002"));
    IssuedInvoice collision = issued(draft(10, TournamentA), QStringLiteral("A-9999"));
    const IssuedInvoice ours = issued(draft(12, TournamentA), QStringLiteral("A-0001"));
    // A's own invoice comes last, so the test also shows that refused items are passed over and do
    // not end the refresh.
    const Json answer = Json::array({changed.toJson(), claimed.toJson(), collision.toJson(), ours.toJson()});
    service.addFault({"GET",
                      QStringLiteral("invoices"),
                      FakeService::FaultKind::RawBody,
                      0,
                      1,
                      0,
                      QByteArray::fromStdString(answer.dump())});

    const StoredIssuedInvoices listed = resultOf(invoices->loadIssuedInvoices(TournamentA, true));
    EXPECT_EQ(listed.items, QList<IssuedInvoice>{ours});
    EXPECT_EQ(IssuedInvoice::fromJson(*storedInvoice(theirs.draft.id)), theirs);
    EXPECT_FALSE(storedInvoice(claimed.draft.id));
    EXPECT_EQ(InvoiceDraft::fromJson(*storedDraft(theirDraft.id)), theirDraft);
    EXPECT_EQ(resultOf(invoices->loadIssuedInvoices(TournamentB, false)).items, QList<IssuedInvoice>{theirs});
}

TEST_F(InvoiceServiceTest, answersOfTheWrongShapeFailAndKeepWhatWasStoredBefore)
{
    signIn();
    const IssuedInvoice first = issued(draft(1), QStringLiteral("A-0001"));
    struct Case
    {
        const char* name;
        Json body;
    };
    // In the two list cases a good invoice stands before the bad item, to show what happens to
    // items already handled when the failure comes.
    const QList<Case> cases{
        {"object instead of a list", Json{{"items", Json::array()}}},
        {"item that is no object", Json::array({first.toJson(), 7})},
        {"item without a number",
         Json::array({first.toJson(),
                      [] {
                          Json j = issued(draft(2), QStringLiteral("A-0002")).toJson();
                          j.erase("number");
                          return j;
                      }()})},
    };
    for (const Case& c : cases) {
        service.addFault({"GET",
                          QStringLiteral("invoices"),
                          FakeService::FaultKind::RawBody,
                          0,
                          1,
                          0,
                          QByteArray::fromStdString(c.body.dump())});
        EXPECT_EQ(failureText(invoices->loadIssuedInvoices(TournamentA, true)),
                  QStringLiteral("The invoice service sent an answer that cannot be read."))
            << c.name;
    }
    // The invoice ahead of the bad item stays stored although the operation failed; the one
    // without a number was not stored.
    EXPECT_TRUE(storedInvoice(first.draft.id));
    EXPECT_FALSE(storedInvoice(uuid(2)));

    // An issue answer that is another invoice is refused, and the draft waits.
    IssuedInvoice other = issued(draft(3), QStringLiteral("A-0003"));
    // The answer is a well-formed invoice, so it can be refused only by comparing it with the
    // draft that was sent: id 3 came back for id 4.
    service.addFault({"POST",
                      QStringLiteral("invoices"),
                      FakeService::FaultKind::RawBody,
                      0,
                      1,
                      0,
                      QByteArray::fromStdString(other.toJson().dump())});
    EXPECT_EQ(failureText(invoices->issueInvoice(draft(4))),
              QStringLiteral("The invoice service sent another invoice. Refresh the invoices list."));
    EXPECT_TRUE(storedDraft(uuid(4)));
    EXPECT_FALSE(storedInvoice(uuid(3)));
}

TEST_F(InvoiceServiceTest, unreadableStoredRecordsAreLeftOutAndCountedAndOrderIsKept)
{
    const InvoiceDraft later = draft(3);
    const InvoiceDraft earlier = draft(2);
    // The higher id is saved first, so the expected order 2, 3 can come only from the keys and not
    // from the order of saving.
    resultOf(invoices->saveDraft(later));
    resultOf(invoices->saveDraft(earlier));
    // A readable draft of another tournament must be neither listed nor counted as unreadable.
    resultOf(invoices->saveDraft(draft(4, TournamentB)));
    Json broken = draft(1).toJson();
    // Without its lines the draft cannot be read, but it still names tournament A and so counts
    // towards that tournament.
    broken.erase("lines");
    storage.set(QString::fromLatin1(DraftsStore), uuid(1), broken);
    const StoredDrafts drafts = resultOf(invoices->loadDrafts(TournamentA));
    EXPECT_EQ(drafts.items, (QList<InvoiceDraft>{earlier, later}));
    EXPECT_EQ(drafts.unreadable, 1);

    // Both times have the same layout, so comparing them as text gives the order in time:
    // "2025-03" sorts after "2025-01".
    const IssuedInvoice old = issued(draft(5), QStringLiteral("A-1"), QStringLiteral("2025-01-01T08:00:00.000Z"));
    const IssuedInvoice recent = issued(draft(6), QStringLiteral("A-2"), QStringLiteral("2025-03-01T08:00:00.000Z"));
    storage.set(QString::fromLatin1(IssuedStore), old.draft.id, old.toJson());
    storage.set(QString::fromLatin1(IssuedStore), recent.draft.id, recent.toJson());
    Json wrongMethod = issued(draft(7), QStringLiteral("A-3")).toJson();
    wrongMethod["paymentMethod"] = "cheque";
    storage.set(QString::fromLatin1(IssuedStore), uuid(7), wrongMethod);
    Json notAnObject = Json::array();
    storage.set(QString::fromLatin1(IssuedStore), uuid(8), notAnObject);
    const StoredIssuedInvoices listed = resultOf(invoices->loadIssuedInvoices(TournamentA, false));
    EXPECT_EQ(listed.items, (QList<IssuedInvoice>{recent, old}));
    // Two records cannot be read, but the count is 1: the unknown payment method sits in a record
    // of tournament A, while the empty array names no tournament.
    EXPECT_EQ(listed.unreadable, 1);
    EXPECT_EQ(unreadableInvoicesNote(1), QStringLiteral("1 saved invoice record could not be read and is not shown."));
    EXPECT_EQ(unreadableInvoicesNote(3),
              QStringLiteral("3 saved invoice records could not be read and are not shown."));
    EXPECT_TRUE(unreadableInvoicesNote(0).isEmpty());
}

TEST_F(InvoiceServiceTest, theBillingProfileIsSentReadAndCached)
{
    signIn();
    core::BillingDetails details = seller();
    // Goes through the account client and not through InvoiceService, so it leaves the cached copy
    // alone; the first cached read below still gives empty details.
    const store::AccountProfile profile = resultOf(sendBillingProfile(*client, details));
    EXPECT_EQ(billingDetailsOf(profile), details);
    EXPECT_TRUE(isBillingProfileReady(profile));
    const auto posts = service.requestsTo("POST", QStringLiteral("auth/profile/billing"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(core::parseJson(posts[0].body.toStdString()), details.toJson());

    EXPECT_EQ(resultOf(invoices->loadBillingProfile()), core::BillingDetails{});
    EXPECT_EQ(resultOf(invoices->loadBillingProfile(true)), details);
    // Reads the copy that the refresh just before it put in the cache.
    EXPECT_EQ(resultOf(invoices->loadBillingProfile()), details);

    // An account without billing details caches empty ones.
    service.setBilling(QStringLiteral("ada@example.com"), std::nullopt);
    EXPECT_EQ(resultOf(invoices->loadBillingProfile(true)), core::BillingDetails{});
    // The cache held full details until now, so an empty result shows that the refresh overwrote
    // them rather than leaving the old seller in place.
    EXPECT_EQ(resultOf(invoices->loadBillingProfile()), core::BillingDetails{});
}

TEST(BillingProfileReadiness, needsNameAddressAndATwoLetterCountry)
{
    struct Case
    {
        const char* name;
        std::function<void(core::BillingDetails&)> change;
        bool ready;
    };
    // Each failing case spoils one field of a complete seller, so its result points at that field.
    // Lower case "hu" fails although it has two letters, and a name of spaces counts as no name.
    const QList<Case> cases{
        {"complete", [](core::BillingDetails&) {}, true},
        {"no country", [](core::BillingDetails& d) { d.country.clear(); }, false},
        {"lower-case country", [](core::BillingDetails& d) { d.country = QStringLiteral("hu"); }, false},
        {"blank name", [](core::BillingDetails& d) { d.name = QStringLiteral("  "); }, false},
        {"no address", [](core::BillingDetails& d) { d.address.clear(); }, false},
        {"name of 201 characters", [](core::BillingDetails& d) { d.name = QString(201, u'n'); }, false},
        {"only name, address and country",
         [](core::BillingDetails& d) {
             // Starts from empty details and fills three fields, which shows that the others may
             // stay empty.
             d = core::BillingDetails{};
             d.name = QStringLiteral("Club");
             d.address = QStringLiteral("Street 1");
             d.country = QStringLiteral("AT");
         },
         true},
    };
    for (const Case& c : cases) {
        core::BillingDetails details = seller();
        c.change(details);
        store::AccountProfile profile;
        // The profile carries its billing as JSON while the seller check takes the details
        // themselves; both ways must give the same verdict.
        profile.billing = details.toJson();
        EXPECT_EQ(isBillingProfileReady(profile), c.ready) << c.name;
        EXPECT_EQ(isSellerComplete(details), c.ready) << c.name;
    }
    // A profile without billing is simply not ready; the check must cope with the absent value.
    EXPECT_FALSE(isBillingProfileReady(store::AccountProfile{}));
}

} // namespace
} // namespace bv::finance::invoices
