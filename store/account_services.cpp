/*
 * Deletes an account with its local data, reads account profiles, and tracks administrator rights
 * and activity reports for the current session. Deletion has a strict order: the service confirms,
 * the session is cleared, and then one storage transaction wipes the stores. The tracker follows
 * the session's changed signal and starts afresh with each new generation. Its requests remember
 * the generation they were sent for, and replies that arrive under another one are dropped.
 */
#include "store/account_services.h"

#include "core/errors.h"
#include "store/account_session.h"
#include "store/service_storage.h"
#include "store/task.h"

#include <QPointer>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::store {

namespace {

using core::Json;

// 300 seconds, or five minutes, in the unit that isDue compares.
constexpr std::int64_t ReportIntervalMicroseconds = 300'000'000;

Task<void> deleteAccountTask(AccountSession* session, QString confirmationEmail, std::function<QFuture<void>()> waitForIdle)
{
    // A running synchronization is refused at once and not waited for; waiting is left to the
    // optional waitForIdle.
    if (session->syncRunning()) {
        throw core::StateError(QStringLiteral("Wait for synchronization to finish, then try again."));
    }
    if (waitForIdle) {
        auto awaited1 = waitForIdle();
        co_await awaited1;
    }
    // Taken after the idle wait and together with the headers, so both describe the same session.
    const qint64 generation = session->sessionGeneration();
    // A deletion without a session would go out with an empty basic credential.
    const HeaderList headers = session->authorizedHeaders();
    Json body = Json::object();
    body["confirmationEmail"] = confirmationEmail.toStdString();
    auto awaited2 = session->send(QByteArrayLiteral("POST"),
                                                         QStringLiteral("privacy/delete"),
                                                         headers,
                                                         QByteArray::fromStdString(body.dump()),
                                                         session->timeLimits().deletion,
                                                         SmallAnswerLimit);
    const HttpResponse response = co_await awaited2;
    session->checkSessionResponse(response.status, generation);
    const Json answer = core::requireObject(response.json());
    // Status 200 alone is not enough: "deleted" must be the boolean true, because the steps below
    // remove the local data.
    if (response.status == 200 && answer.contains("deleted") && answer["deleted"].is_boolean()
        && answer["deleted"].get<bool>()) {
        session->clearSession(false);
        // Awaited so that the session's own pending work is done before the wipe starts.
        auto awaited3 = session->pendingSessionOperation();
        co_await awaited3;
        auto awaited4 = runAccountWipe(session->storage());
        co_await awaited4;
        session->setUserName(QString());
        co_return;
    }
    // Reached without a confirmation, so the local data is untouched; the service's own
    // explanation is preferred over the general sentence.
    if (answer.contains("detail") && answer["detail"].is_string() && !answer["detail"].get<std::string>().empty()) {
        throw core::StateError(QString::fromStdString(answer["detail"].get<std::string>()));
    }
    throw core::StateError(QStringLiteral("Account deletion was not confirmed. Try again."));
}

} // namespace

AccountProfile AccountProfile::fromJson(const Json& object)
{
    core::requireObject(object);
    AccountProfile profile;
    profile.email = core::readString(object, "email");
    profile.displayName = core::readString(object, "displayName");
    profile.city = core::readString(object, "city");
    profile.hasPassword = core::readBool(object, "hasPassword");
    for (const Json& provider : core::readArray(object, "providers")) {
        profile.providers.insert(core::asString(provider));
    }
    // Billing is optional: if it is absent or not an object, the field keeps its default and the
    // profile is still returned.
    if (object.contains("billing") && object["billing"].is_object()) {
        profile.billing = object["billing"];
    }
    return profile;
}

QFuture<void> deleteAccount(AccountSession& session,
                            const QString& confirmationEmail,
                            std::function<QFuture<void>()> waitForIdle)
{
    return deleteAccountTask(&session, confirmationEmail, std::move(waitForIdle)).future();
}

QFuture<void> runAccountWipe(ServiceStorage& storage)
{
    // The removals and the "signedOut" mark share a single transaction.
    return storage.transact([](ServiceTransaction& transaction) { wipeAfterAccountDeletion(transaction); });
}

void wipeAfterAccountDeletion(ServiceTransaction& transaction)
{
    // The publications and invoices name the deleted account's tournaments and customers; left
    // behind, the next account to sign in on this device would see them.
    static const char* const stores[] = {"tournaments", "players", "series", "metadata", "conflicts",
                                         "settings", "publications", "issuedInvoices", "invoiceDrafts"};
    for (const auto& [key, operation] : transaction.outbox()) {
        transaction.removeOutbox(key);
    }
    for (const char* name : stores) {
        const QString store = QString::fromLatin1(name);
        for (const QString& key : transaction.keys(store)) {
            transaction.remove(store, key);
        }
    }
    // Written after the loops, since a mark set earlier would be lost if it lay in one of the
    // stores they empty.
    writeSetting(transaction, QStringLiteral("signedOut"), Json(true));
}

AccountActivityTracker::AccountActivityTracker(AccountSession& session, const core::Clock& clock, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_clock(clock)
{
    m_listener = connect(&m_session, &AccountSession::changed, this, &AccountActivityTracker::onSessionChanged);
    // Called once by hand because the session may already be signed in, in which case no signal
    // would announce it.
    onSessionChanged();
}

AccountActivityTracker::~AccountActivityTracker()
{
    dispose();
}

// With no earlier time the answer is yes. Otherwise the full interval must have passed: after a
// report at 10:00:00, 10:04:59 is too early and 10:05:00 is due.
bool AccountActivityTracker::isDue(const std::optional<core::UtcTime>& last) const
{
    return !last || m_clock.now().microseconds() - last->microseconds() >= ReportIntervalMicroseconds;
}

void AccountActivityTracker::onSessionChanged()
{
    // The signal can arrive without a new generation; rights and times then stay as they are.
    if (m_session.sessionGeneration() == m_seenGeneration) {
        return;
    }
    m_seenGeneration = m_session.sessionGeneration();
    m_isAdmin = false;
    // A request still open for the old generation would otherwise block the refresh below, and its
    // late reply is dropped without clearing this flag.
    m_capabilitiesLoading = false;
    m_lastCapabilitiesCheck.reset();
    m_lastActivityReport.reset();
    emit changed();
    refreshCapabilities();
}

namespace {

// Asks for the current rights and passes the result to apply. Exceptions, including those from the
// session's check of the status, count as not being an administrator.
Task<void> refreshCapabilitiesTask(QPointer<AccountActivityTracker> tracker,
                                   AccountSession* session,
                                   qint64 generation,
                                   std::function<void(bool admin)> apply)
{
    try {
        auto awaited5 = session->send(QByteArrayLiteral("GET"),
                                                             QStringLiteral("auth/capabilities"),
                                                             session->authorizedHeaders(),
                                                             std::nullopt,
                                                             session->timeLimits().tokenCheck,
                                                             SmallAnswerLimit);
        const HttpResponse response = co_await awaited5;
        // The tracker is tested first, so the session pointer is not touched once the tracker is
        // gone.
        if (!tracker || session->sessionGeneration() != generation) {
            co_return;
        }
        session->checkSessionResponse(response.status, generation);
        bool admin = false;
        if (response.status == 200) {
            const Json answer = core::requireObject(response.json());
            // Only the boolean true grants the rights; a missing field or a text such as "true"
            // does not.
            admin = answer.contains("admin") && answer["admin"].is_boolean() && answer["admin"].get<bool>();
        }
        apply(admin);
    } catch (const std::exception&) {
        // Applying false also ends the loading state, so a failed request does not block later
        // refreshes.
        if (tracker && session->sessionGeneration() == generation) {
            apply(false);
        }
    }
}

Task<void> reportActivityTask(QPointer<AccountActivityTracker> tracker, AccountSession* session, qint64 generation)
{
    try {
        auto awaited6 = session->send(QByteArrayLiteral("POST"),
                                                             QStringLiteral("auth/activity"),
                                                             session->authorizedHeaders(),
                                                             QByteArray(),
                                                             session->timeLimits().tokenCheck,
                                                             SmallAnswerLimit);
        const HttpResponse response = co_await awaited6;
        // The answer's status matters only while the tracker is active and the session is still
        // the one that sent the report.
        if (tracker && !tracker->isDisposed() && session->sessionGeneration() == generation) {
            session->checkSessionResponse(response.status, generation);
        }
    } catch (const std::exception&) {
        // Activity reports are best effort.
    }
}

} // namespace

QFuture<void> AccountActivityTracker::refreshCapabilities()
{
    if (!m_session.isSignedIn() || m_disposed || m_capabilitiesLoading) {
        return QtFuture::makeReadyFuture();
    }
    // Flag and time are set before sending: a second call meanwhile returns at once, and a failed
    // check still counts for the interval that reportActivity tests.
    m_capabilitiesLoading = true;
    m_lastCapabilitiesCheck = m_clock.now();
    const qint64 generation = m_session.sessionGeneration();
    QPointer<AccountActivityTracker> self(this);
    return refreshCapabilitiesTask(self, &m_session, generation, [self, generation](bool admin) {
        // Checks m_disposed as well, which the task itself does not, so a reply after dispose
        // changes nothing and emits no signal.
        if (!self || self->m_disposed || self->m_session.sessionGeneration() != generation) {
            return;
        }
        self->m_isAdmin = admin;
        self->m_capabilitiesLoading = false;
        emit self->changed();
    });
}

QFuture<void> AccountActivityTracker::reportActivity()
{
    if (!m_session.isSignedIn() || m_disposed) {
        return QtFuture::makeReadyFuture();
    }
    // Stands ahead of the activity check because the two intervals are separate: rights can be
    // refreshed when no report is due. The returned future does not cover this refresh.
    if (isDue(m_lastCapabilitiesCheck)) {
        refreshCapabilities();
    }
    if (!isDue(m_lastActivityReport)) {
        return QtFuture::makeReadyFuture();
    }
    // Stamped before sending, so a failed report is not repeated until the interval has passed.
    m_lastActivityReport = m_clock.now();
    return reportActivityTask(QPointer<AccountActivityTracker>(this), &m_session, m_session.sessionGeneration());
}

// Drops the rights locally without asking the service; a later refresh can set them again.
// Listeners are told only when something changed.
void AccountActivityTracker::revokeAdministrator()
{
    if (!m_isAdmin) {
        return;
    }
    m_isAdmin = false;
    emit changed();
}

// Can be called early and again by the destructor; the second call does nothing. Requests under
// way are not cancelled, but their replies are ignored.
void AccountActivityTracker::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    disconnect(m_listener);
}

} // namespace bv::store
