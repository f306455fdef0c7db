#include "store/service_client.h"

#include "core/errors.h"
#include "store/account_session.h"
#include "store/testing/session_fixture.h"

#include <QTcpServer>
#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

namespace bv::store {
namespace {

using testing::failureText;
using testing::FakeService;
using testing::FakeServiceThread;
using testing::resultOf;

TEST(ServiceAddress, normalizesOrRefusesAddresses)
{
    struct Case
    {
        const char* address;
        const char* normalized; // nullptr: refused
        const char* message;
    };
    const Case cases[] = {
        {"https://brevanto.app", "https://brevanto.app", nullptr},
        {"https://brevanto.app///", "https://brevanto.app", nullptr},
        {"https://brevanto.app/base/", "https://brevanto.app/base", nullptr},
        {"http://localhost:8080/", "http://localhost:8080", nullptr},
        {"http://127.0.0.1:1234", "http://127.0.0.1:1234", nullptr},
        {"http://[::1]:1234", "http://[::1]:1234", nullptr},
        {"http://brevanto.app", nullptr, "Use HTTPS to protect your sign-in details."},
        {"http://127.0.0.2", nullptr, "Use HTTPS to protect your sign-in details."},
        {"http://localhost.example.com", nullptr, "Use HTTPS to protect your sign-in details."},
        {"ftp://brevanto.app", nullptr, "Enter a valid HTTPS server address."},
        {"brevanto.app", nullptr, "Enter a valid HTTPS server address."},
        {"", nullptr, "Enter a valid HTTPS server address."},
        {"https://user:secret@brevanto.app", nullptr, "Use a server address without credentials or query parameters."},
        {"https://brevanto.app/?x=1", nullptr, "Use a server address without credentials or query parameters."},
        {"https://brevanto.app/#top", nullptr, "Use a server address without credentials or query parameters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        if (c.normalized) {
            EXPECT_EQ(normalizeServiceBaseUrl(QString::fromLatin1(c.address)), QString::fromLatin1(c.normalized));
        } else {
            try {
                normalizeServiceBaseUrl(QString::fromLatin1(c.address));
                ADD_FAILURE() << "accepted";
            } catch (const core::FormatError& error) {
                EXPECT_EQ(error.message(), QString::fromLatin1(c.message));
            }
        }
    }
}

// Sets BREVANTO_SERVICE_URL (or unsets it, for none) for one scope and restores what was there.
class ServiceUrlVariable final
{
public:
    explicit ServiceUrlVariable(const char* value)
    {
        if (qEnvironmentVariableIsSet(Name)) {
            m_previous = qgetenv(Name);
        }
        if (value) {
            qputenv(Name, value);
        } else {
            qunsetenv(Name);
        }
    }
    ~ServiceUrlVariable()
    {
        if (m_previous) {
            qputenv(Name, *m_previous);
        } else {
            qunsetenv(Name);
        }
    }
    ServiceUrlVariable(const ServiceUrlVariable&) = delete;
    ServiceUrlVariable& operator=(const ServiceUrlVariable&) = delete;

private:
    static constexpr const char* Name = "BREVANTO_SERVICE_URL";
    std::optional<QByteArray> m_previous;
};

TEST(ServiceAddress, theAddressOfARunComesFromTheEnvironmentOnlyInTheTestBuilds)
{
    struct Case
    {
        const char* variable; // nullptr: unset
        const char* address;  // nullptr: the built-in one
    };
#ifdef BV_TEST_HOOKS
    const Case cases[] = {
        {nullptr, nullptr},
        {"", nullptr},
        {"http://127.0.0.1:8765/", "http://127.0.0.1:8765/"},
        // Handed on unchecked: the start checks it and refuses it with its sentence.
        {"http://service.example", "http://service.example"},
    };
#else
    const Case cases[] = {{nullptr, nullptr}, {"http://127.0.0.1:8765", nullptr}};
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "(unset)");
        const ServiceUrlVariable variable(c.variable);
        const QString expected = c.address ? QString::fromLatin1(c.address) : builtInServiceUrl();
        EXPECT_EQ(serviceUrl(), expected);
        EXPECT_EQ(serviceUrlFromEnvironment(), c.address ? std::optional(expected) : std::nullopt);
    }
#ifdef BV_TEST_HOOKS
    const ServiceUrlVariable variable("http://127.0.0.1:8765///");
    EXPECT_EQ(normalizeServiceBaseUrl(), QStringLiteral("http://127.0.0.1:8765"));
#endif
}

TEST(ServiceAddress, apiUriJoinsWithOneSlashAndKeepsTheQuery)
{
    EXPECT_EQ(apiUri(QStringLiteral("https://brevanto.app///"), QStringLiteral("me")).toString(),
              QStringLiteral("https://brevanto.app/api/v1/me"));
    const QUrl page =
        apiUri(QStringLiteral("https://brevanto.app"), QStringLiteral("players?offset=100&includeDeleted=true"));
    EXPECT_EQ(page.path(), QStringLiteral("/api/v1/players"));
    EXPECT_EQ(page.query(), QStringLiteral("offset=100&includeDeleted=true"));
}

TEST(ServiceAddress, recordIdsEnterPathsOnlyAsUuids)
{
    EXPECT_EQ(recordPathSegment(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")),
              QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    for (const char* id :
         {"../auth/logout", "a/b", "x?offset=0", "", "0f8fad5b-d9cb-469f-a165-70867728950e/x", "%2e%2e"}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(recordPathSegment(QString::fromLatin1(id)), core::FormatError);
    }
}

TEST(UserErrorMessage, givesTheSentenceOfEachKind)
{
    const QString groups = QStringLiteral("Choose a unique group name; at most 64 groups are supported.");
    EXPECT_EQ(userErrorMessage(core::StateError(groups)), groups);
    EXPECT_EQ(userErrorMessage(core::FormatError(QStringLiteral("Invalid JSON."))), QStringLiteral("Invalid JSON."));
    EXPECT_EQ(userErrorMessage(TimeoutError()), QStringLiteral("Connection unavailable. Please try again."));
    EXPECT_EQ(userErrorMessage(ConnectionError()), QStringLiteral("Connection unavailable. Please try again."));
    EXPECT_EQ(userErrorMessage(std::make_exception_ptr(core::StateError(groups))), groups);
}

// A failure that carries no sentence of ours is never shown as its own description, which may name
// files or database internals; the organizer reads one plain sentence.
TEST(UserErrorMessage, failuresWithoutAUserSentenceGiveTheGenericSentence)
{
    const QString generic = QStringLiteral("Something went wrong. Please try again.");
    const std::runtime_error internal("/home/ada/.local/share/Brevanto/brevanto.db: fdatasync: I/O error");
    EXPECT_EQ(userErrorMessage(internal), generic);
    EXPECT_EQ(userErrorMessage(std::make_exception_ptr(internal)), generic);
    EXPECT_EQ(userErrorMessage(core::TypeError()), generic);
    EXPECT_EQ(userErrorMessage(std::make_exception_ptr(QUnhandledException(std::make_exception_ptr(internal)))),
              generic);
    EXPECT_EQ(userErrorMessage(std::make_exception_ptr(42)), generic);

    // Thrown in a worker and carried across a future, it arrives the same way.
    QFuture<void> worker = QtConcurrent::run([] { throw std::runtime_error("sqlite3_step: database is locked"); });
    try {
        worker.waitForFinished();
        FAIL() << "the worker's failure reaches the caller";
    } catch (...) {
        EXPECT_EQ(userErrorMessage(std::current_exception()), generic);
    }
}

class HttpClientTest : public ::testing::Test
{
protected:
    HttpRequest request(const QString& path, int timeLimitMs = 3000) const
    {
        HttpRequest r;
        r.url = apiUri(service.baseUrl(), path);
        r.timeLimit = std::chrono::milliseconds(timeLimitMs);
        return r;
    }

    FakeService service;
    HttpClient client;
};

TEST_F(HttpClientTest, readsBodiesAsUtf8UnlessTheContentTypeNamesACharset)
{
    const QString token = service.issueToken(QStringLiteral("Erdős Pál <erdos@example.com>"));
    HttpRequest me = request(QStringLiteral("me"));
    me.headers.append({"Authorization", "Bearer " + token.toLatin1()});

    const HttpResponse utf8 = resultOf(client.send(me));
    EXPECT_EQ(utf8.status, 200);
    EXPECT_EQ(QString::fromStdString(utf8.json()["username"].get<std::string>()),
              QStringLiteral("Erdős Pál <erdos@example.com>"));

    // A body labelled Latin-1 is decoded as Latin-1: the two UTF-8 bytes of "ő" become two letters.
    service.setContentType("application/json; charset=ISO-8859-1");
    const HttpResponse latin1 = resultOf(client.send(me));
    EXPECT_EQ(latin1.text(), QString::fromLatin1(latin1.body));
}

TEST_F(HttpClientTest, callsInFlightTogetherAreAllAnsweredAndCallsInARowKeepToOneConnection)
{
    for (int i = 0; i < 4; ++i) {
        HttpRequest call = request(QStringLiteral("me"));
        call.travelsApart = i % 2 == 1;
        EXPECT_EQ(resultOf(client.send(call)).status, 401);
    }
    EXPECT_EQ(service.acceptedConnections(), 1);

    // Held answers keep every call of the batch in flight at once.
    service.addFault({"GET", QStringLiteral("me"), FakeService::FaultKind::Delay, 0, 12, 50});
    QList<QFuture<HttpResponse>> calls;
    for (int i = 0; i < 12; ++i) {
        HttpRequest call = request(QStringLiteral("me"));
        call.travelsApart = i % 2 == 1;
        calls.append(client.send(call));
    }
    for (const QFuture<HttpResponse>& call : calls) {
        EXPECT_EQ(resultOf(call).status, 401);
    }
    EXPECT_EQ(service.requestsTo("GET", QStringLiteral("me")).size(), 16);
    EXPECT_GT(service.acceptedConnections(), 1);
}

TEST_F(HttpClientTest, failsAtTheDeadlineWhenTheServiceStalls)
{
    service.addFault({"GET", QStringLiteral("me"), FakeService::FaultKind::Stall});
    auto future = client.send(request(QStringLiteral("me"), 200));
    ASSERT_TRUE(testing::waitFor(future, 5000));
    EXPECT_THROW(future.waitForFinished(), TimeoutError);
}

TEST_F(HttpClientTest, reportsARefusedConnectionDistinctlyFromAnErrorStatus)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    HttpRequest refused;
    refused.url = QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/me").arg(closedPort));
    auto future = client.send(refused);
    ASSERT_TRUE(testing::waitFor(future));
    EXPECT_THROW(future.waitForFinished(), ConnectionError);

    service.addFault({"GET", QStringLiteral("me"), FakeService::FaultKind::Status500});
    EXPECT_EQ(resultOf(client.send(request(QStringLiteral("me")))).status, 500);
}

TEST_F(HttpClientTest, neverFollowsARedirectWithTheCredential)
{
    service.addFault({"GET", QStringLiteral("players"), FakeService::FaultKind::Redirect});
    HttpRequest page = request(QStringLiteral("players?offset=0"));
    page.headers.append({QByteArray("Authorization"), QByteArray("Bearer secret-token")});
    EXPECT_EQ(resultOf(client.send(page)).status, 302);
    EXPECT_EQ(service.requests().size(), 1);
}

TEST_F(HttpClientTest, answersBeyondTheLimitAreCutOffUnread)
{
    constexpr qint64 Limit = 64 * 1024;
    const QByteArray atLimit = '"' + QByteArray(Limit - 2, 'a') + '"';
    const QByteArray beyond = '"' + QByteArray(1 << 20, 'a') + '"';
    struct Case
    {
        const char* name;
        FakeService::Fault fault;
        bool tooLarge;
    };
    const Case cases[] = {
        {"exactly at the limit",
         {"GET", QStringLiteral("big"), FakeService::FaultKind::RawBody, 0, 1, 0, atLimit},
         false},
        {"announced beyond it", {"GET", QStringLiteral("big"), FakeService::FaultKind::RawBody, 0, 1, 0, beyond}, true},
        {"streamed beyond it", {"GET", QStringLiteral("big"), FakeService::FaultKind::Chunked, 0, 1, 0, beyond}, true},
        // Refused at the header: the client does not wait for a gigabyte that may never come.
        {"a gigabyte announced",
         {"GET", QStringLiteral("big"), FakeService::FaultKind::ClaimedLength, 0, 1, 0, "[1,", qint64(1) << 30},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearFaults();
        service.addFault(c.fault);
        HttpRequest big = request(QStringLiteral("big"), 5000);
        big.answerLimit = Limit;
        const HttpResponse answer = resultOf(client.send(big));
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.tooLarge, c.tooLarge);
        if (c.tooLarge) {
            EXPECT_TRUE(answer.body.isEmpty());
            EXPECT_THROW(answer.json(), core::FormatError);
        } else {
            EXPECT_EQ(answer.json().get<std::string>().size(), static_cast<std::size_t>(Limit - 2));
        }
    }
}

// An answer streamed without a length is read and cut off at the limit by the client alone: the UI
// thread, held here without its event loop (as a long step of the window would hold it), takes no
// part until the finished answer is handed to it. The service streams 16 MiB slowly; the client
// stops it after the first 64 KiB beyond the limit.
TEST(HttpClientOffTheUiThread, aStreamedAnswerBeyondTheLimitIsReadAndCutOffWhileTheUiThreadIsHeld)
{
    FakeServiceThread service;
    service.configure([](FakeService& s) {
        s.addFault({"GET", QStringLiteral("big"), FakeService::FaultKind::Chunked, 0, 1, 2, QByteArray(16 << 20, ' ')});
    });
    HttpClient client;
    HttpRequest big;
    big.url = apiUri(service.baseUrl(), QStringLiteral("big"));
    big.timeLimit = std::chrono::milliseconds(10000);
    big.answerLimit = 64 * 1024;
    QFuture<HttpResponse> answer = client.send(big);

    // The client closes the connection once the limit is passed, long before the service is done.
    EXPECT_TRUE(service.waitForClosedConnection(8000));
    const HttpResponse response = resultOf(answer);
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.tooLarge);
    EXPECT_TRUE(response.body.isEmpty());
}

TEST_F(HttpClientTest, refusesJsonWhoseBytesAreNotValidInTheAnswersCharset)
{
    // Small and large bodies must be judged alike.
    const QByteArray padding(300 * 1024, ' ');
    struct Case
    {
        const char* name;
        QByteArray contentType;
        QByteArray body;
        const char* expected; // nullptr: refused
    };
    const Case cases[] = {
        {"UTF-8", "application/json", "{\"name\":\"Erd\xC5\x91s\"}", "Erd\xC5\x91s"},
        {"a Latin-1 byte without a charset", "application/json", "{\"name\":\"Erd\xF5s\"}", nullptr},
        {"a Latin-1 byte labelled UTF-8", "application/json; charset=utf-8", "{\"name\":\"Erd\xF5s\"}", nullptr},
        {"a Latin-1 byte labelled Latin-1",
         "application/json; charset=ISO-8859-1",
         "{\"name\":\"Erd\xF5s\"}",
         "Erd\xC3\xB5s"},
        {"an overlong encoding", "application/json", "{\"name\":\"\xC0\xAF\"}", nullptr},
        {"a lone surrogate", "application/json", "{\"name\":\"\xED\xA0\x80\"}", nullptr},
        {"a large answer", "application/json", "{\"name\":\"Erd\xC5\x91s\"}" + padding, "Erd\xC5\x91s"},
        {"a large answer with a Latin-1 byte", "application/json", "{\"name\":\"Erd\xF5s\"}" + padding, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearFaults();
        service.setContentType(c.contentType);
        service.addFault({"GET", QStringLiteral("text"), FakeService::FaultKind::RawBody, 0, 1, 0, c.body});
        const HttpResponse answer = resultOf(client.send(request(QStringLiteral("text"))));
        if (c.expected) {
            EXPECT_EQ(answer.json()["name"].get<std::string>(), c.expected);
        } else {
            EXPECT_THROW(answer.json(), core::FormatError);
        }
    }
}

} // namespace
} // namespace bv::store
