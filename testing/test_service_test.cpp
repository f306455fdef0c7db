// The test service as a program: what it tells at the start, the accounts it makes, the endpoints
// of every client of the program, its kept records, its public pages, how it ends and how it
// refuses a start it cannot make.
#include "core/json.h"
#include "store/service_client.h"
#include "store/testing/event_loop_waits.h"
#include "testing/child_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace bv {
namespace {

using core::Json;
using test_programs::ChildProcess;

const QString Organizer = QStringLiteral("organizer@example.com");
const QString OrganizerPassword = QStringLiteral("organizer-password");
const QString Administrator = QStringLiteral("admin@example.com");
const QString AdministratorPassword = QStringLiteral("administrator-password");

struct Reply
{
    int status = 0;
    QByteArray contentType;
    QString text;
    Json json;
};

// A running test service and the calls a client makes to it.
class Service
{
public:
    explicit Service(QStringList arguments = {QStringLiteral("--port"), QStringLiteral("0")})
        : m_process(QStringLiteral(BV_TEST_SERVICE), arguments)
    {
        if (const std::optional<QString> line = m_process.firstLine()) {
            m_baseUrl = *line;
        }
    }

    ChildProcess& process() { return m_process; }
    const QString& baseUrl() const { return m_baseUrl; }

    Reply call(const QByteArray& method,
               const QString& path,
               const store::HeaderList& headers = {},
               const std::optional<Json>& body = std::nullopt)
    {
        store::HttpRequest request;
        request.method = method;
        request.url = path.startsWith(u'/') ? QUrl(m_baseUrl + path) : store::apiUri(m_baseUrl, path);
        request.headers = headers;
        request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
        if (body) {
            request.body = QByteArray::fromStdString(body->dump());
        }
        request.timeLimit = std::chrono::milliseconds(5000);
        QFuture<store::HttpResponse> sent = m_http.send(request);
        Reply reply;
        if (!store::testing::waitFor(sent, 6000)) {
            return reply;
        }
        try {
            const store::HttpResponse response = sent.result();
            reply.status = response.status;
            reply.contentType = response.contentType;
            reply.text = response.text();
            try {
                reply.json = response.json();
            } catch (const std::exception&) {
            }
        } catch (const std::exception&) {
        }
        return reply;
    }

    // The token of a password sign-in, empty when it was refused.
    QString signIn(const QString& email, const QString& password)
    {
        const QByteArray credentials = (email + u':' + password).toUtf8().toBase64();
        const Reply reply = call("POST",
                                 QStringLiteral("auth/session"),
                                 {{"Authorization", "Basic " + credentials}, {"X-Brevanto-Client", "linux"}});
        return reply.status == 200 ? QString::fromStdString(reply.json.value("token", std::string())) : QString();
    }

    static store::HeaderList bearer(const QString& token) { return {{"Authorization", "Bearer " + token.toLatin1()}}; }

private:
    ChildProcess m_process;
    QString m_baseUrl;
    store::HttpClient m_http;
};

TEST(TestService, tellsItsAddressSignsInItsAccountsAndEndsCleanlyOnAStopSignal)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        Service service;
        ASSERT_TRUE(QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:[1-9][0-9]*$"))
                        .match(service.baseUrl())
                        .hasMatch())
            << service.baseUrl().toStdString() << service.process().errors().toStdString();

        EXPECT_TRUE(service.signIn(Organizer, QStringLiteral("wrong password")).isEmpty());
        const QString organizer = service.signIn(Organizer, OrganizerPassword);
        const QString administrator = service.signIn(Administrator, AdministratorPassword);
        ASSERT_FALSE(organizer.isEmpty());
        ASSERT_FALSE(administrator.isEmpty());
        EXPECT_EQ(service.call("GET", QStringLiteral("auth/capabilities"), Service::bearer(organizer)).json,
                  (Json{{"admin", false}}));
        EXPECT_EQ(service.call("GET", QStringLiteral("auth/capabilities"), Service::bearer(administrator)).json,
                  (Json{{"admin", true}}));
        // The organizer has what an invoice needs from the account: a billing profile.
        const Reply profile = service.call("GET", QStringLiteral("auth/profile"), Service::bearer(organizer));
        EXPECT_TRUE(profile.json["billing"].is_object()) << profile.text.toStdString();

        // One line per request, without its headers or body.
        ASSERT_TRUE(service.process().waitForOutput(QStringLiteral("GET /api/v1/auth/profile 200\n")));
        EXPECT_TRUE(service.process().output().contains(QStringLiteral("POST /api/v1/auth/session 401\n")));
        EXPECT_FALSE(service.process().output().contains(OrganizerPassword.toLatin1().toBase64()));
        EXPECT_FALSE(service.process().output().contains(organizer));

        ASSERT_EQ(::kill(pid_t(service.process().processId()), signal), 0);
        ASSERT_TRUE(service.process().waitForExit(5000));
        EXPECT_EQ(service.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(service.process().exitCode(), 0) << service.process().errors().toStdString();
    }
}

TEST(TestService, itsHelpNamesTheSeededAccountsWithTheirPasswords)
{
    ChildProcess help(QStringLiteral(BV_TEST_SERVICE), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForExit());
    EXPECT_EQ(help.exitCode(), 0);
    for (const QString& text : {Organizer, OrganizerPassword, Administrator, AdministratorPassword,
                                QStringLiteral("--port"), QStringLiteral("--data")}) {
        EXPECT_TRUE(help.output().contains(text)) << text.toStdString();
    }
}

TEST(TestService, printsEachEmailSignInCodeWhichThenSignsIn)
{
    Service service;
    const Reply started =
        service.call("POST", QStringLiteral("auth/email/start"), {}, Json{{"email", "arbiter@example.com"}});
    ASSERT_EQ(started.status, 200);
    ASSERT_TRUE(service.process().waitForOutput(QStringLiteral("sign-in code for arbiter@example.com: ")));
    const QRegularExpressionMatch code =
        QRegularExpression(QStringLiteral("sign-in code for arbiter@example.com: ([0-9]{6})\n"))
            .match(service.process().output());
    ASSERT_TRUE(code.hasMatch()) << service.process().output().toStdString();
    const Reply verified = service.call("POST",
                                        QStringLiteral("auth/email/verify"),
                                        {},
                                        Json{{"challengeId", started.json["challengeId"]},
                                             {"code", code.captured(1).toStdString()}});
    EXPECT_EQ(verified.status, 200);
    EXPECT_EQ(verified.json.value("email", std::string()), "arbiter@example.com");
}

// Every endpoint that a client of the program calls is answered (account, synchronization,
// publication, invoices, administrator, FIDE directory, feedback): none falls through to 404.
TEST(TestService, answersTheEndpointsOfEveryClientOfTheProgram)
{
    Service service;
    const QString organizer = service.signIn(Organizer, OrganizerPassword);
    const QString administrator = service.signIn(Administrator, AdministratorPassword);
    ASSERT_FALSE(organizer.isEmpty());
    const QString tournament = QUuid::createUuid().toString(QUuid::WithoutBraces);
    struct Case
    {
        const char* method;
        QString path;
        bool admin;
        std::optional<Json> body;
    };
    const QList<Case> cases = {
        {"GET", QStringLiteral("me"), false, std::nullopt},
        {"GET", QStringLiteral("auth/config"), false, std::nullopt},
        {"GET", QStringLiteral("auth/profile"), false, std::nullopt},
        {"POST", QStringLiteral("auth/profile"), false, Json{{"displayName", "Ada"}, {"city", "Pécs"}}},
        {"POST", QStringLiteral("auth/activity"), false, std::nullopt},
        {"GET", QStringLiteral("players?offset=0&includeDeleted=true"), false, std::nullopt},
        {"GET", QStringLiteral("series?offset=0&includeDeleted=true"), false, std::nullopt},
        {"GET", QStringLiteral("tournaments?offset=0&includeDeleted=true"), false, std::nullopt},
        {"PUT",
         QStringLiteral("tournaments/") + tournament,
         false,
         Json{{"baseVersion", 0},
              {"operationId", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
              {"document", Json{{"id", tournament.toStdString()}}}}},
        {"GET", QStringLiteral("publications"), false, std::nullopt},
        {"GET", QStringLiteral("invoices?tournamentId=") + tournament, false, std::nullopt},
        {"GET", QStringLiteral("fide/offline"), false, std::nullopt},
        {"GET", QStringLiteral("fide/players?q=nagy&offset=0"), false, std::nullopt},
        {"GET", QStringLiteral("fide/players/100000"), false, std::nullopt},
        {"GET", QStringLiteral("fide/offline/2025-03?after="), false, std::nullopt},
        {"POST",
         QStringLiteral("auth/profile/billing"),
         false,
         Json{{"name", "Example Chess Club"}, {"address", "1 Board Street"}, {"country", "HU"}}},
        {"GET", QStringLiteral("admin/analytics?days=30"), true, std::nullopt},
        {"GET",
         QStringLiteral("admin/dashboard?query=&activity=all&sort=active&focus=all&tier=all&offset=0&limit=25"),
         true,
         std::nullopt},
        {"POST",
         QStringLiteral("feedback"),
         false,
         Json{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()}, {"message", "Works"}}},
        // Last: the organizer's token ends here.
        {"POST", QStringLiteral("auth/logout"), false, Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const Reply reply =
            service.call(c.method, c.path, Service::bearer(c.admin ? administrator : organizer), c.body);
        EXPECT_EQ(reply.status, 200) << reply.text.toStdString();
    }
}

// With --data the accounts, tokens, records and public pages come back after a restart; without
// it a restart starts afresh. The public page is plain HTML naming the tournament, escaped.
TEST(TestService, keepsItsRecordsInItsDataFolderAndShowsPublishedPages)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList kept = {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), folder.path()};
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString page = QStringLiteral("/t/?id=") + id;
    QString token;
    {
        Service service(kept);
        token = service.signIn(Organizer, OrganizerPassword);
        ASSERT_FALSE(token.isEmpty());
        ASSERT_EQ(service
                      .call("PUT",
                            QStringLiteral("tournaments/") + id,
                            Service::bearer(token),
                            Json{{"baseVersion", 0},
                                 {"operationId", "f2b1c7de-0a4e-4f0e-9b1a-5d3c2e1f0a9b"},
                                 {"document", Json{{"id", id.toStdString()}, {"name", "Spring Open"}}}})
                      .status,
                  200);
        EXPECT_EQ(service.call("GET", page).status, 404);
        const Json view = {{"v", 1},
                           {"id", id.toStdString()},
                           {"name", "<b>Spring & Open</b>"},
                           {"city", "Pécs"},
                           {"players", Json::array({Json{{"n", 1}, {"name", "Erdős Pál"}}})},
                           {"standings", Json::array({Json{{"rank", 1}, {"n", 1}, {"pts", 2.5}}})}};
        ASSERT_EQ(service
                      .call("PUT",
                            QStringLiteral("tournaments/") + id + QStringLiteral("/publication"),
                            Service::bearer(token),
                            Json{{"visible", true}, {"baseVersion", 1}, {"view", view}})
                      .status,
                  200);
        ASSERT_TRUE(service.process().terminate());
        EXPECT_EQ(service.process().exitCode(), 0);
    }
    {
        Service service(kept);
        EXPECT_EQ(service.call("GET", QStringLiteral("me"), Service::bearer(token)).status, 200);
        const Reply records = service.call("GET", QStringLiteral("tournaments?offset=0"), Service::bearer(token));
        ASSERT_EQ(records.json.size(), 1u) << records.text.toStdString();
        EXPECT_EQ(records.json[0]["version"], Json(1));
        EXPECT_EQ(records.json[0]["document"]["name"], Json("Spring Open"));

        const Reply shown = service.call("GET", page);
        EXPECT_EQ(shown.status, 200);
        EXPECT_TRUE(shown.contentType.startsWith("text/html"));
        EXPECT_TRUE(shown.text.contains(QStringLiteral("<h1>&lt;b&gt;Spring &amp; Open&lt;/b&gt;</h1>")))
            << shown.text.toStdString();
        EXPECT_FALSE(shown.text.contains(QStringLiteral("<b>")));
        EXPECT_TRUE(shown.text.contains(QStringLiteral("Erdős Pál")));
        EXPECT_EQ(service.call("GET", QStringLiteral("/t/?id=") + QUuid::createUuid().toString(QUuid::WithoutBraces))
                      .status,
                  404);
    }
    {
        Service service;
        EXPECT_EQ(service.call("GET", QStringLiteral("me"), Service::bearer(token)).status, 401);
    }
}

// A start that cannot be made says why on standard error, prints no address and ends non-zero;
// kept records it cannot read are left as they are.
TEST(TestService, refusesAStartItCannotMakeWithItsReason)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(taken.serverPort());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString records = QDir(folder.path()).filePath(QStringLiteral("test-service.json"));
    {
        QFile damaged(records);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("{\"passwords\": ");
    }
    struct Case
    {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString reason;
    };
    const QList<Case> cases = {
        {"port in use",
         {QStringLiteral("--port"), port},
         1,
         QStringLiteral("port %1 of 127.0.0.1 is in use").arg(port)},
        {"not a port", {QStringLiteral("--port"), QStringLiteral("http")}, 2, QStringLiteral("--port takes a number")},
        {"damaged records",
         {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), folder.path()},
         1,
         QStringLiteral("cannot read ") + records},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess service(QStringLiteral(BV_TEST_SERVICE), c.arguments);
        ASSERT_TRUE(service.waitForExit());
        EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(service.exitCode(), c.exitCode);
        EXPECT_TRUE(service.errors().contains(c.reason)) << service.errors().toStdString();
        EXPECT_EQ(service.output(), QString());
    }
    QFile kept(records);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"passwords\": "));
}

} // namespace
} // namespace bv
