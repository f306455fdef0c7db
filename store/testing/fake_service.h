#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QThread>

#include <functional>
#include <map>
#include <optional>

class QTcpSocket;

namespace bv::store::testing {

// Test seam: a small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) that speaks the endpoints of
// the maker's web service as the client expects them: tokens, the "me" check, e-mail code and
// password sign-in, profile, password change, sign-out, activity, capabilities, account deletion,
// the administrator reports (answered to a token with the capability only), and the record
// collections with the version rule (a PUT is accepted when its base version equals the service's
// version; otherwise 409 with "current"), idempotent on "operationId", deleted records kept and
// listed with "includeDeleted", pages of 100; the billing profile ("auth/profile/billing") and the
// invoices ("invoices", numbered by the service, idempotent on the draft's id, and
// "invoices/<id>/cancel", idempotent on the cancellation's id, refusing a second cancellation); and,
// outside "/api/v1/", the public page of a published tournament ("/t/?id=<id>") as a plain HTML page.
// Faults can be switched on per request, and every request is kept in a log.
class FakeService final : public QObject
{
    Q_OBJECT

public:
    enum class FaultKind
    {
        Stall,          // never answer
        Status500,      // answer 500 with a JSON body
        MalformedJson,  // answer 200 with a body that is not JSON
        Unauthorized,   // answer 401
        DropAfterApply, // handle the request (a PUT is stored), then close the connection unanswered
                        // (the HTTP client may send the request again by itself)
        CutAfterApply,  // handle the request, then close the connection halfway through the answer's body
        Delay,          // answer normally after delayMs
        Redirect,       // answer 302 pointing at the "me" endpoint of the same server
        EndlessPage,    // answer a download with a full page whatever the offset
        RawBody,        // answer 200 with body, byte for byte
        Chunked,        // answer 200 with body in chunks of 64 KiB and no Content-Length (one chunk per
                        // delayMs when it is set)
        ClaimedLength,  // answer 200 announcing claimedLength bytes, send body, then nothing more
        Status,         // answer status with body (a JSON "detail" when body is empty)
        HtmlPage,       // answer status (502 when 0) with an HTML error page (body, when given) as text/html
        WholeList,      // answer "admin/dashboard" with every matching account, whatever page it asks for
    };

    struct Fault
    {
        QByteArray method;  // empty: any method
        QString pathPrefix; // matched against the path after "/api/v1/"
        FaultKind kind = FaultKind::Status500;
        int skip = 0;       // matching requests let through before the fault applies
        int times = 1;      // matching requests the fault applies to (-1: all)
        int delayMs = 0;
        QByteArray body{};        // RawBody, Chunked, ClaimedLength
        qint64 claimedLength = 0; // ClaimedLength
        int status = 0;           // Status
    };

    struct Request
    {
        QByteArray method;
        QString path; // after "/api/v1/", percent-decoded
        QString query;
        QString encodedQuery; // as sent, for reading the parameters one by one
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QByteArray header(const char* name) const { return headers.value(QByteArray(name)); }
    };

    struct Record
    {
        qint64 version = 0;
        core::Json document;
        bool deleted = false;
    };

    explicit FakeService(QObject* parent = nullptr);
    ~FakeService() override;

    // The base address of the running server ("http://127.0.0.1:port").
    QString baseUrl() const;
    // Listens on that port of 127.0.0.1 instead (0: a new ephemeral one). False when it cannot, the
    // port being in use say; listenError() then tells why and the service listens nowhere.
    bool listenOn(quint16 port);
    QAbstractSocket::SocketError listenError() const { return m_server.serverError(); }
    QString listenErrorText() const { return m_server.errorString(); }

    // What the service keeps between requests and a restart must not lose: the accounts with their
    // passwords, tokens, capabilities, profiles and billing, the records with the answers of the
    // uploads it accepted, the publications, the invoices and the feedback. Sign-in codes in flight
    // are not kept. restoreState replaces all of it with a savedState(); it throws on a state it
    // cannot read and then changes nothing.
    core::Json savedState() const;
    void restoreState(const core::Json& state);

    // Accounts and tokens.
    void addAccount(const QString& email, const QString& password = {});
    QString issueToken(const QString& email); // a token of the service's form, valid until sign-out
    bool isTokenValid(const QString& token) const { return m_tokens.contains(token); }
    void revokeAllTokens() { m_tokens.clear(); }
    QString lastEmailCode() const { return m_lastCode; }
    void setAdmin(const QString& email, bool admin) { m_admins[email] = admin; }
    // The administrator capability of one token, whatever its account holds (a token issued
    // before the account lost the capability, say). The service checks it on every "admin/" call.
    void setTokenAdmin(const QString& token, bool admin) { m_tokenAdmins[token] = admin; }
    // The service's answer text replaces the sign-in answer's "email" (to test mismatches).
    void setSignInEmailOverride(const std::optional<QString>& email) { m_emailOverride = email; }
    void setAuthorizationUrlOverride(const std::optional<QString>& url) { m_authorizationUrl = url; }
    // Replaces the answer of a confirmed account deletion (none: {"deleted": true}).
    void setDeletionAnswer(const std::optional<core::Json>& answer) { m_deletionAnswer = answer; }
    // Stops listening and drops every open connection: the service is unreachable.
    void shutdown();
    void setCapabilitiesAnswer(const std::optional<core::Json>& answer) { m_capabilitiesAnswer = answer; }
    // The answer of "auth/config" (default: every sign-in method available).
    void setSignInConfig(const core::Json& config) { m_signInConfig = config; }
    bool accountExists(const QString& email) const { return m_passwords.contains(email); }
    // The providers ("apple", "google") the profile of the account lists as connected.
    void setProviders(const QString& email, const QStringList& providers) { m_providers[email] = providers; }
    // The reports "feedback" received and confirmed, in their order.
    const QList<core::Json>& feedbackReports() const { return m_feedback; }

    // Records by collection ("players", "series", "tournaments") and id.
    void putRecord(const QString& collection, const QString& id, const Record& record);
    std::optional<Record> record(const QString& collection, const QString& id) const;
    int recordCount(const QString& collection) const;

    // The public pages ("publications", "tournaments/<id>/publication"): a page is shown for a
    // tournament record whose version equals the publishing request's "baseVersion" (else 409), and
    // hiding a page that is not shown succeeds as well.
    struct Publication
    {
        qint64 sourceVersion = 0;
        qint64 format = 1;
        QString updatedAt;
        core::Json view;
    };
    std::optional<Publication> publication(const QString& tournamentId) const;
    void setPublication(const QString& tournamentId, const Publication& publication);
    int publicationCount() const { return int(m_publications.size()); }
    // The "updatedAt" of the pages published from now on.
    void setPublicationTime(const QString& time) { m_publicationTime = time; }

    // The administrator endpoints answer a token with the capability only (else 403).
    // "admin/dashboard" filters, sorts and pages these accounts (objects with "email",
    // "displayName", "verified", "registeredAt", "lastActiveAt", ...); "admin/analytics" answers
    // the report of analyticsAnswer for the requested period, by default sampleAnalytics.
    void setAdminAccounts(const QList<core::Json>& accounts) { m_adminAccounts = accounts; }
    const QList<core::Json>& adminAccounts() const { return m_adminAccounts; }
    // The service's "now": the reports' "generatedAt" and the end of the activity filters' windows.
    void setAdminTime(const QString& time) { m_adminTime = time; }
    const QString& adminTime() const { return m_adminTime; }
    void setAnalyticsAnswer(std::function<core::Json(int days)> answer) { m_analyticsAnswer = std::move(answer); }
    // A report of `days` UTC days ending on the day of generatedAt, with every figure a function of
    // the day, activity retained for the last 400 days, audience segments and downloads.
    static core::Json sampleAnalytics(int days, const QString& generatedAt);
    // Accounts with names, countries, platforms and dates spread over two years before `now`.
    static QList<core::Json> sampleAccounts(int count, const QString& now);

    // Answers of another feature's endpoints: a route answers the requests whose path (after
    // "/api/v1/") starts with its prefix, once the faults have let them through; none answers 404.
    struct RouteAnswer
    {
        int status = 200;
        QByteArray body;
    };
    using Route = std::function<std::optional<RouteAnswer>(const Request&)>;
    void addRoute(const QString& pathPrefix, Route route) { m_routes.append({pathPrefix, std::move(route)}); }

    // The billing profile of an account as "auth/profile" gives it: an object of texts, or none.
    void setBilling(const QString& email, const std::optional<core::Json>& billing);
    std::optional<core::Json> billing(const QString& email) const;

    // The invoices the service has issued, in the order issued (each the draft's keys with
    // "number", "issuedAt", "issueDate", "originalId" and "originalNumber"). An issued invoice is
    // numbered "<series>-<n>" counting per series from 1, issued at the invoice time plus one minute
    // for each invoice issued before it.
    const QList<core::Json>& invoices() const { return m_invoices; }
    // Adds an invoice as if another device had issued it.
    void putInvoice(const core::Json& invoice) { m_invoices.append(invoice); }
    void setInvoiceTime(const QString& time) { m_invoiceTime = time; }

    void addFault(const Fault& fault) { m_faults.append(fault); }
    void clearFaults() { m_faults.clear(); }
    // Answers carry this content type (default "application/json", no charset).
    void setContentType(const QByteArray& contentType) { m_contentType = contentType; }

    // Blocks the calling thread, without running its event loop, until the service has seen one
    // more connection closed by its client, or the time is up; false then. For a service that runs
    // on a thread of its own (FakeServiceThread).
    bool waitForClosedConnection(int timeoutMs) { return m_closedConnections.tryAcquire(1, timeoutMs); }
    // How many connections clients have opened since the service started.
    int acceptedConnections() const { return m_acceptedConnections; }

    const QList<Request>& requests() const { return m_requests; }
    QList<Request> requestsTo(const QByteArray& method, const QString& pathPrefix) const;
    void clearRequests() { m_requests.clear(); }

signals:
    // A request was answered as the service answers it (no fault applied), with that status.
    void answered(const bv::store::testing::FakeService::Request& request, int status);

private:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> extraHeaders;
        QByteArray contentType{}; // the server's content type when empty
    };
    struct Connection
    {
        QByteArray buffer;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void dispatch(QTcpSocket* socket, const Request& request);
    Answer handle(const Request& request);
    Answer handleRecords(const Request& request, const QString& email);
    Answer handlePublication(const Request& request);
    Answer handleAdmin(const Request& request);
    Answer handleInvoices(const Request& request, const QString& email);
    Answer publicPage(const Request& request) const;
    core::Json issueInvoice(const core::Json& draft);
    bool holdsAdminCapability(const Request& request, const QString& email) const;
    std::optional<QString> bearerEmail(const Request& request) const;
    Answer signInAnswer(const QString& email);
    void reply(QTcpSocket* socket, const Answer& answer);
    QByteArray answerHead(const Answer& answer) const;
    Fault* matchFault(const Request& request);

    QTcpServer m_server;
    QHash<QTcpSocket*, Connection> m_connections;
    int m_acceptedConnections = 0;
    QHash<QString, QString> m_passwords;            // email → password
    QHash<QString, QString> m_tokens;               // token → email
    QHash<QString, QString> m_challenges;           // challenge id → email
    QHash<QString, QString> m_codes;                // challenge id → code
    QHash<QString, QString> m_transactions;         // social transaction → verifier
    QHash<QString, bool> m_admins;
    QHash<QString, bool> m_tokenAdmins;
    QList<core::Json> m_adminAccounts;
    QString m_adminTime = QStringLiteral("2025-03-07T14:05:09.000Z");
    std::function<core::Json(int days)> m_analyticsAnswer;
    QHash<QString, QStringList> m_providers;
    QList<core::Json> m_feedback;
    QHash<QString, std::pair<QString, QString>> m_profiles; // email → (display name, city)
    QHash<QString, core::Json> m_billing;                   // email → billing profile
    QList<core::Json> m_invoices;
    QHash<QString, int> m_invoiceNumbers; // series → invoices numbered
    QString m_invoiceTime = QStringLiteral("2025-05-01T10:00:00.000Z");
    QHash<QString, QByteArray> m_operations;        // operation id → answer body of the accepted PUT
    std::map<QString, std::map<QString, Record>> m_records;
    std::map<QString, Publication> m_publications;
    QString m_publicationTime = QStringLiteral("2025-05-01T10:00:00.000Z");
    QList<Fault> m_faults;
    QList<std::pair<QString, Route>> m_routes;
    QList<Request> m_requests;
    QString m_lastCode;
    std::optional<QString> m_emailOverride;
    std::optional<QString> m_authorizationUrl;
    std::optional<core::Json> m_deletionAnswer;
    std::optional<core::Json> m_capabilitiesAnswer;
    core::Json m_signInConfig = core::Json{{"email", true}, {"apple", true}, {"google", true}};
    QByteArray m_contentType = "application/json";
    int m_counter = 0;
    bool m_wholeList = false;
    QSemaphore m_closedConnections;
};

// Test seam: a FakeService on a thread of its own, so that a test can hold the UI thread while the
// service answers (and the client, whatever thread it reads on, goes on or waits).
class FakeServiceThread final
{
public:
    FakeServiceThread();
    ~FakeServiceThread();
    FakeServiceThread(const FakeServiceThread&) = delete;
    FakeServiceThread& operator=(const FakeServiceThread&) = delete;

    QString baseUrl() const { return m_baseUrl; }
    // Runs the step with the service on the service's thread and waits for it.
    void configure(const std::function<void(FakeService&)>& step);
    // See FakeService::waitForClosedConnection; safe from any thread.
    bool waitForClosedConnection(int timeoutMs) { return m_service->waitForClosedConnection(timeoutMs); }

private:
    QThread m_thread;
    QObject* m_context; // lives on m_thread; the service's calls run through it
    FakeService* m_service = nullptr;
    QString m_baseUrl;
};

} // namespace bv::store::testing
