#include "finance/invoices/invoice_service.h"

#include "core/errors.h"
#include "core/uuid.h"
#include "finance/invoice_records.h"
#include "store/account_client.h"
#include "store/account_services.h"
#include "store/account_session.h"
#include "store/service_client.h"
#include "store/service_storage.h"
#include "store/task.h"

#include <QLoggingCategory>

#include <algorithm>
#include <memory>
#include <optional>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::finance::invoices {
namespace {

Q_LOGGING_CATEGORY(lcInvoices, "bv.finance.invoices")

using core::Json;
using store::AccountSession;
using store::ServiceTransaction;
using store::Task;

const char UnreadableAnswerMessage[] = "The invoice service sent an answer that cannot be read.";
const char OtherInvoiceMessage[] = "The invoice service sent another invoice. Refresh the invoices list.";
const char TooManyInvoicesMessage[] =
    "The invoice service listed more invoices than one tournament can have. Nothing was stored.";

QString drafts()
{
    return QString::fromLatin1(DraftsStore);
}

QString issued()
{
    return QString::fromLatin1(IssuedStore);
}

// The tournament a stored or received record names; empty when it names none readable.
QString tournamentOf(const Json& record)
{
    if (record.is_object() && record.contains("tournamentId") && record["tournamentId"].is_string()) {
        return QString::fromStdString(record["tournamentId"].get<std::string>());
    }
    return {};
}

// An answer of the service read as an invoice; its own reading errors name no sentence a user
// could act on, so they become one.
IssuedInvoice readAnswerInvoice(const Json& value)
{
    if (!value.is_object()) {
        throw core::FormatError(QString::fromUtf8(UnreadableAnswerMessage));
    }
    try {
        return IssuedInvoice::fromJson(value);
    } catch (const std::exception&) {
        throw core::FormatError(QString::fromUtf8(UnreadableAnswerMessage));
    }
}

// The key of an issued invoice's record that keeps the request id of its cancellation from the
// first attempt until the service has answered with the cancellation invoice.
const char CancellationRequestKey[] = "cancellationRequestId";

QString keptCancellationRequest(const std::optional<Json>& record)
{
    if (record && record->is_object() && record->contains(CancellationRequestKey)
        && (*record)[CancellationRequestKey].is_string()) {
        return QString::fromStdString((*record)[CancellationRequestKey].get<std::string>());
    }
    return {};
}

// Stores an invoice unless its id is held by a record of another tournament: a wrong answer must
// never overwrite another tournament's invoice (nor, through it, block or allow that tournament's
// deletion). A cancellation request kept with the record stays with the service's copy; a stored
// cancellation invoice confirms the request of the invoice it cancels. Gives whether it was stored.
bool storeInvoice(ServiceTransaction& t, const IssuedInvoice& invoice)
{
    const QString& id = invoice.draft.id;
    const std::optional<Json> held = t.read(issued(), id);
    if (held && tournamentOf(*held) != invoice.draft.tournamentId) {
        qCWarning(lcInvoices) << "An invoice answer names the id of another tournament's invoice; it is not stored.";
        return false;
    }
    Json record = invoice.toJson();
    if (const QString request = keptCancellationRequest(held); !request.isEmpty()) {
        record[CancellationRequestKey] = request.toStdString();
    }
    t.write(issued(), id, record);
    if (invoice.isCancellation()) {
        if (std::optional<Json> original = t.read(issued(), invoice.originalId);
            original && tournamentOf(*original) == invoice.draft.tournamentId
            && original->contains(CancellationRequestKey)) {
            original->erase(CancellationRequestKey);
            t.write(issued(), invoice.originalId, *original);
        }
    }
    return true;
}

// Keeps the request id with the stored invoice, held being its record as the transaction read it,
// replacing an earlier id; the invoice's own record is written when the device has none.
void keepCancellationRequest(ServiceTransaction& t,
                             const std::optional<Json>& held,
                             const IssuedInvoice& invoice,
                             const QString& requestId)
{
    if (held && tournamentOf(*held) != invoice.draft.tournamentId) {
        throw core::FormatError(QString::fromUtf8(OtherInvoiceMessage));
    }
    Json record = held ? *held : invoice.toJson();
    record[CancellationRequestKey] = requestId.toStdString();
    t.write(issued(), invoice.draft.id, record);
}

// Removes the draft of an issued invoice, only when it is that tournament's draft.
void removeIssuedDraft(ServiceTransaction& t, const QString& id, const QString& tournamentId)
{
    if (const std::optional<Json> draft = t.read(drafts(), id); draft && tournamentOf(*draft) == tournamentId) {
        t.remove(drafts(), id);
    }
}

// The answer of a call whose status is 2xx, its body not read yet (a list is read off the UI thread).
Task<store::HttpResponse> answerTask(AccountSession* session, QString path, std::optional<Json> body)
{
    if (!session->isSignedIn()) {
        throw core::StateError(QString::fromUtf8(SignInToInvoiceMessage));
    }
    const qint64 generation = session->sessionGeneration();
    std::optional<QByteArray> payload;
    if (body) {
        payload = QByteArray::fromStdString(body->dump());
    }
    auto call = session->send(body ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET"),
                              path,
                              session->apiHeaders(),
                              payload,
                              session->timeLimits().invoices,
                              store::PageAnswerLimit);
    const store::HttpResponse response = co_await call;
    session->checkSessionResponse(response.status, generation);
    if (response.status >= 200 && response.status <= 299) {
        co_return response;
    }
    QString detail;
    try {
        const Json& answer = response.json();
        if (answer.is_object() && answer.contains("detail") && answer["detail"].is_string()) {
            detail = QString::fromStdString(answer["detail"].get<std::string>()).trimmed();
        }
    } catch (const core::FormatError&) {
        // An error page of a proxy or the server itself: no detail to show.
    }
    throw core::StateError(detail.isEmpty() ? QString::fromUtf8(InvoiceServiceUnavailableMessage) : detail);
}

// The decoded body of a 2xx answer.
const Json& answerJson(const store::HttpResponse& response)
{
    try {
        return response.json();
    } catch (const core::FormatError&) {
        throw core::FormatError(QString::fromUtf8(UnreadableAnswerMessage));
    }
}

Task<Json> requestTask(AccountSession* session, QString path, std::optional<Json> body)
{
    auto call = answerTask(session, std::move(path), std::move(body));
    const store::HttpResponse response = co_await call;
    co_return answerJson(response);
}

// The tournament's records of a store, read with the transaction.
template <typename Record>
StoredInvoices<Record> readStored(ServiceTransaction& t, const QString& store, const QString& tournamentId)
{
    StoredInvoices<Record> result;
    for (const QString& key : t.keys(store)) {
        const std::optional<Json> value = t.read(store, key);
        if (!value || tournamentOf(*value) != tournamentId) {
            continue;
        }
        try {
            result.items.append(Record::fromJson(*value));
        } catch (const std::exception&) {
            ++result.unreadable;
            qCWarning(lcInvoices) << "The stored record" << store << key << "cannot be read; it is left out.";
        }
    }
    return result;
}

// Every record of the store is read and checked: off the UI thread, however many a device holds.
template <typename Record>
Task<StoredInvoices<Record>> loadStoredTask(AccountSession* session, QString store, QString tournamentId)
{
    auto result = std::make_shared<StoredInvoices<Record>>();
    auto reading = store::transactOffUiThread(session->storage(), [result, store, tournamentId](ServiceTransaction& t) {
        *result = readStored<Record>(t, store, tournamentId);
    });
    co_await reading;
    co_return std::move(*result);
}

// The service's list of a tournament's invoices, stored in one transaction on a worker: every item
// read and checked, each invoice of the tournament stored and its draft removed, then the
// tournament's stored invoices read back. An item that cannot be read ends the list there: what was
// read before it is stored, and the failure reaches the caller. A list beyond the bound stores
// nothing.
StoredIssuedInvoices storeListedInvoices(ServiceTransaction& t,
                                         const store::HttpResponse& answer,
                                         const QString& tournamentId,
                                         std::exception_ptr& failure)
{
    const Json& list = answerJson(answer);
    if (!list.is_array()) {
        throw core::FormatError(QString::fromUtf8(UnreadableAnswerMessage));
    }
    if (list.size() > std::size_t(MaxListedInvoices)) {
        throw core::FormatError(QString::fromUtf8(TooManyInvoicesMessage));
    }
    for (const Json& item : list) {
        std::optional<IssuedInvoice> invoice;
        try {
            invoice = readAnswerInvoice(item);
        } catch (...) {
            failure = std::current_exception();
            break;
        }
        if (invoice->draft.tournamentId != tournamentId) {
            qCWarning(lcInvoices) << "The invoice list holds an invoice of another tournament; it is not stored.";
            continue;
        }
        // A draft issued on another device, or whose issue answer was lost, is done now.
        if (storeInvoice(t, *invoice)) {
            removeIssuedDraft(t, invoice->draft.id, tournamentId);
        }
    }
    return readStored<IssuedInvoice>(t, issued(), tournamentId);
}

Task<StoredIssuedInvoices> loadIssuedTask(AccountSession* session, QString tournamentId, bool refresh)
{
    auto result = std::make_shared<StoredIssuedInvoices>();
    if (refresh) {
        // The id goes into the query: only a UUID, and encoded, so it can never add a parameter.
        const QString path = QStringLiteral("invoices?tournamentId=") + store::recordPathSegment(tournamentId);
        auto call = answerTask(session, path, std::nullopt);
        const store::HttpResponse answer = co_await call;
        auto failure = std::make_shared<std::exception_ptr>();
        auto storing = store::transactOffUiThread(
            session->storage(), [answer, tournamentId, result, failure](ServiceTransaction& t) {
                *result = storeListedInvoices(t, answer, tournamentId, *failure);
            });
        co_await storing;
        if (*failure) {
            std::rethrow_exception(*failure);
        }
    } else {
        auto reading = loadStoredTask<IssuedInvoice>(session, issued(), tournamentId);
        *result = co_await reading;
    }
    std::stable_sort(result->items.begin(), result->items.end(), [](const IssuedInvoice& a, const IssuedInvoice& b) {
        return a.issuedAt > b.issuedAt;
    });
    co_return std::move(*result);
}

QFuture<void> saveDraftNow(AccountSession& session, const InvoiceDraft& draft)
{
    return session.storage().transact(
        [json = draft.toJson(), id = draft.id](ServiceTransaction& t) { t.write(drafts(), id, json); });
}

Task<IssuedInvoice> issueTask(AccountSession* session, InvoiceDraft draft)
{
    validateInvoiceDraft(draft);
    // Stored before it is sent: whatever becomes of the request, the retry has the same id.
    auto saving = saveDraftNow(*session, draft);
    co_await saving;
    auto call = requestTask(session, QStringLiteral("invoices"), draft.toJson());
    const Json answer = co_await call;
    const IssuedInvoice invoice = readAnswerInvoice(answer);
    if (invoice.draft.id != draft.id || invoice.draft.tournamentId != draft.tournamentId) {
        throw core::FormatError(QString::fromUtf8(OtherInvoiceMessage));
    }
    auto stored = std::make_shared<bool>(false);
    auto writing =
        session->storage().transact([invoice, stored](ServiceTransaction& t) { *stored = storeInvoice(t, invoice); });
    co_await writing;
    if (!*stored) {
        throw core::FormatError(QString::fromUtf8(OtherInvoiceMessage));
    }
    auto removing = session->storage().transact([id = draft.id, tournamentId = draft.tournamentId](
                                                    ServiceTransaction& t) { removeIssuedDraft(t, id, tournamentId); });
    co_await removing;
    co_return invoice;
}

Task<QString> cancellationRequestTask(AccountSession* session, IssuedInvoice invoice)
{
    auto id = std::make_shared<QString>();
    auto keeping = session->storage().transact([invoice, id](ServiceTransaction& t) {
        const std::optional<Json> held = t.read(issued(), invoice.draft.id);
        *id = keptCancellationRequest(held);
        if (id->isEmpty()) {
            *id = core::newUuidV4();
            keepCancellationRequest(t, held, invoice, *id);
        }
    });
    co_await keeping;
    co_return *id;
}

Task<IssuedInvoice> cancelTask(AccountSession* session, IssuedInvoice original, QString requestId, QString reason)
{
    // Both ids come from records the service sent: only UUIDs reach the path and the body.
    const QString path =
        QStringLiteral("invoices/") + store::recordPathSegment(original.draft.id) + QStringLiteral("/cancel");
    if (!core::isUuidText(requestId)) {
        throw core::FormatError(QStringLiteral("Invalid workspace record id."));
    }
    // Kept before it is sent: whatever becomes of the request, a retry from any page has the same id.
    auto keeping = session->storage().transact([original, requestId](ServiceTransaction& t) {
        keepCancellationRequest(t, t.read(issued(), original.draft.id), original, requestId);
    });
    co_await keeping;
    Json body = Json::object();
    body["id"] = requestId.toStdString();
    body["reason"] = reason.toStdString();
    auto call = requestTask(session, path, body);
    const Json answer = co_await call;
    const IssuedInvoice cancellation = readAnswerInvoice(answer);
    if (cancellation.draft.id != requestId || cancellation.originalId != original.draft.id
        || cancellation.draft.tournamentId != original.draft.tournamentId) {
        throw core::FormatError(QString::fromUtf8(OtherInvoiceMessage));
    }
    auto stored = std::make_shared<bool>(false);
    auto writing = session->storage().transact(
        [cancellation, stored](ServiceTransaction& t) { *stored = storeInvoice(t, cancellation); });
    co_await writing;
    if (!*stored) {
        throw core::FormatError(QString::fromUtf8(OtherInvoiceMessage));
    }
    co_return cancellation;
}

QFuture<void> saveBillingNow(AccountSession& session, const core::BillingDetails& details)
{
    return session.storage().transact([json = details.toJson()](ServiceTransaction& t) {
        store::writeSetting(t, QString::fromLatin1(BillingProfileSetting), json);
    });
}

Task<core::BillingDetails> loadBillingTask(AccountSession* session, bool refresh)
{
    if (refresh) {
        auto call = requestTask(session, QStringLiteral("auth/profile"), std::nullopt);
        const Json answer = co_await call;
        if (!answer.is_object()) {
            throw core::FormatError(QString::fromUtf8(UnreadableAnswerMessage));
        }
        core::BillingDetails details;
        if (answer.contains("billing") && !answer["billing"].is_null()) {
            if (!answer["billing"].is_object()) {
                throw core::FormatError(QString::fromUtf8(UnreadableAnswerMessage));
            }
            details = core::BillingDetails::fromJson(answer["billing"]);
        }
        auto saving = saveBillingNow(*session, details);
        co_await saving;
        co_return details;
    }
    auto cached = std::make_shared<std::optional<Json>>();
    auto reading = session->storage().transact([cached](ServiceTransaction& t) {
        *cached = store::readSetting(t, QString::fromLatin1(BillingProfileSetting));
    });
    co_await reading;
    co_return *cached ? core::BillingDetails::fromJson(**cached) : core::BillingDetails{};
}

Task<store::AccountProfile> sendBillingTask(QFuture<Json> call)
{
    const Json answer = co_await call;
    co_return store::AccountProfile::fromJson(answer);
}

} // namespace

QString unreadableInvoicesNote(int count)
{
    if (count <= 0) {
        return {};
    }
    if (count == 1) {
        return QStringLiteral("1 saved invoice record could not be read and is not shown.");
    }
    return QStringLiteral("%1 saved invoice records could not be read and are not shown.").arg(count);
}

InvoiceService::InvoiceService(store::AccountSession& session)
    : m_session(&session)
{
}

bool InvoiceService::isSignedIn() const
{
    return m_session->isSignedIn();
}

QFuture<Json> InvoiceService::request(const QString& path, std::optional<Json> body) const
{
    return requestTask(m_session, path, std::move(body)).future();
}

QFuture<void> InvoiceService::saveDraft(const InvoiceDraft& draft) const
{
    return saveDraftNow(*m_session, draft);
}

QFuture<StoredDrafts> InvoiceService::loadDrafts(const QString& tournamentId) const
{
    return loadStoredTask<InvoiceDraft>(m_session, drafts(), tournamentId).future();
}

QFuture<StoredIssuedInvoices> InvoiceService::loadIssuedInvoices(const QString& tournamentId, bool refresh) const
{
    return loadIssuedTask(m_session, tournamentId, refresh).future();
}

QFuture<IssuedInvoice> InvoiceService::issueInvoice(const InvoiceDraft& draft) const
{
    return issueTask(m_session, draft).future();
}

QFuture<QString> InvoiceService::cancellationRequestId(const IssuedInvoice& invoice) const
{
    return cancellationRequestTask(m_session, invoice).future();
}

QFuture<IssuedInvoice>
InvoiceService::cancelInvoice(const IssuedInvoice& invoice, const QString& requestId, const QString& reason) const
{
    return cancelTask(m_session, invoice, requestId, reason).future();
}

QFuture<core::BillingDetails> InvoiceService::loadBillingProfile(bool refresh) const
{
    return loadBillingTask(m_session, refresh).future();
}

QFuture<void> InvoiceService::saveBillingProfile(const core::BillingDetails& details) const
{
    return saveBillingNow(*m_session, details);
}

QFuture<store::AccountProfile> sendBillingProfile(store::AccountClient& client, const core::BillingDetails& details)
{
    return sendBillingTask(client.callAuth(QStringLiteral("profile/billing"), details.toJson(), true)).future();
}

core::BillingDetails billingDetailsOf(const store::AccountProfile& profile)
{
    return profile.billing ? core::BillingDetails::fromJson(*profile.billing) : core::BillingDetails{};
}

bool isSellerComplete(const core::BillingDetails& seller)
{
    try {
        validateInvoiceParty(seller);
    } catch (const core::FormatError&) {
        return false;
    }
    return true;
}

bool isBillingProfileReady(const store::AccountProfile& profile)
{
    if (!profile.billing) {
        return false;
    }
    try {
        return isSellerComplete(core::BillingDetails::fromJson(*profile.billing));
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace bv::finance::invoices
