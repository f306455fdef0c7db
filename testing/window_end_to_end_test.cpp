// The real program against the test service, both started as the user starts them: the window
// signs in with a password, publishes a tournament, issues an invoice and is refused the
// administrator dashboard; pointed at a service that is not running, it stays offline and keeps
// the workspace as it was. The window is driven by a script of its test hooks (app/window_script.h).
#include "core/testing/tournament_fixtures.h"
#include "core/tournament.h"
#include "store/document_db.h"
#include "store/service_client.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_repository.h"
#include "testing/child_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace bv {
namespace {

using test_programs::ChildProcess;

// A home of the test's own (HOME and XDG folders), so the program never touches the user's
// workspace, with a workspace that holds one tournament of four entrants and an entry fee.
class ProgramHome
{
public:
    ProgramHome()
    {
        EXPECT_TRUE(m_home.isValid());
        EXPECT_TRUE(QDir().mkpath(workspaceFolder()));
        core::Tournament tournament = core::fixtures::makeTournament(4, 0);
        tournament.name = QStringLiteral("Spring Open");
        core::EventOperations operations;
        core::EntryFeePolicy fees;
        fees.fixed = 2500;
        operations.fees = fees;
        tournament.operations = operations;
        m_tournamentId = tournament.id;
        const auto database = store::DocumentDb::open(databasePath());
        const store::WorkspaceRepository repository(*database);
        QList<core::Tournament> saved{tournament};
        repository.saveTournaments(saved);
        m_outboxAtStart = repository.outboxCount();
    }
    ~ProgramHome()
    {
        // A failed run keeps its home: the script's picture of the window and both workspaces.
        if (::testing::Test::HasFailure()) {
            m_home.setAutoRemove(false);
            std::fprintf(stderr, "kept %s\n", qPrintable(m_home.path()));
        }
    }
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

    QString path(const QString& name) const { return m_home.filePath(name); }
    QString workspaceFolder() const { return path(QStringLiteral("data/Brevanto")); }
    QString databasePath() const { return QDir(workspaceFolder()).filePath(QStringLiteral("brevanto.db")); }
    const QString& tournamentId() const { return m_tournamentId; }
    std::size_t outboxAtStart() const { return m_outboxAtStart; }

    // The program's surroundings: offscreen, this home, no desktop session (no portal, no keyring:
    // the session then lives in memory), the service address and the script of this run.
    QProcessEnvironment environment(const QString& serviceUrl, const QStringList& script) const
    {
        QFile file(path(QStringLiteral("script.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script.join(u'\n').toUtf8());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.insert(QStringLiteral("BREVANTO_SERVICE_URL"), serviceUrl);
        environment.insert(QStringLiteral("BREVANTO_UI_SCRIPT"), file.fileName());
        return environment;
    }

private:
    QTemporaryDir m_home;
    QString m_tournamentId;
    std::size_t m_outboxAtStart = 0;
};

// Runs the program to its end; a run that does not end in time is killed and fails the test.
void runProgram(ChildProcess& program)
{
    ASSERT_TRUE(program.waitForExit(120000)) << "the program did not end: " << program.errors().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.errors().toStdString() << program.output().toStdString();
}

TEST(ProgramWithTheTestService, signsInPublishesIssuesAnInvoiceAndIsRefusedTheDashboard)
{
    ProgramHome home;
    ChildProcess service(QStringLiteral(BV_TEST_SERVICE),
                         {QStringLiteral("--port"),
                          QStringLiteral("0"),
                          QStringLiteral("--data"),
                          home.path(QStringLiteral("service"))});
    const std::optional<QString> baseUrl = service.firstLine();
    ASSERT_TRUE(baseUrl) << service.errors().toStdString();

    const QStringList script = {
        QStringLiteral("resize:1280x800"),
        // Sign in with the organizer's password on the account page, which names the service.
        QStringLiteral("click:account-menu"),
        QStringLiteral("click:profile-account"),
        QStringLiteral("text:signInServiceAddress=") + *baseUrl,
        QStringLiteral("click:signInModeSwitch"),
        QStringLiteral("type:sign-in-email=organizer@example.com"),
        QStringLiteral("type:sign-in-password=organizer-password"),
        QStringLiteral("click:sign-in-submit"),
        QStringLiteral("wait:account-profile"),
        QStringLiteral("text:sync-status=Synced"),
        // Publish the tournament from its header button.
        QStringLiteral("click:nav-6"),
        QStringLiteral("row:tournament-list=0"),
        QStringLiteral("click:tournament-publication"),
        QStringLiteral("click:publish-to-website"),
        QStringLiteral("click:confirm-publish"),
        QStringLiteral("text:public-page-link=/t/?id="),
        QStringLiteral("print:public-page-link"),
        // Issue an invoice to an entrant from the Finance section.
        QStringLiteral("click:nav-10"),
        QStringLiteral("click:finance-invoices-button"),
        QStringLiteral("click:createInvoice"),
        QStringLiteral("row:playerChoices=0"),
        QStringLiteral("type:buyerAddress=Kossuth Square 3"),
        QStringLiteral("click:documentType/choice-false"),
        QStringLiteral("text:invoicePrimaryAction=Review invoice"),
        QStringLiteral("click:invoicePrimaryAction"),
        QStringLiteral("click:reviewIssue"),
        QStringLiteral("text:issuedInvoiceStatus=Issued"),
        QStringLiteral("print:issuedInvoiceAmount"),
        // No dashboard button for the organizer, and the page itself refuses.
        QStringLiteral("gone:admin-action"),
        QStringLiteral("route:/admin"),
        QStringLiteral("wait:admin-access-required"),
    };
    ChildProcess program(QStringLiteral(BV_PROGRAM), {}, home.environment(*baseUrl, script));
    runProgram(program);

    const QString link = *baseUrl + QStringLiteral("/t/?id=") + home.tournamentId();
    EXPECT_TRUE(program.output().contains(QStringLiteral("public-page-link: ") + link)) << program.output().toStdString();
    EXPECT_TRUE(program.output().contains(QStringLiteral("issuedInvoiceAmount: 25.00 EUR")))
        << program.output().toStdString();

    // What the service saw of it: the sign-in, the upload, the page, the invoice, the capability
    // check, and no report of the dashboard.
    const QString log = service.output();
    for (const QString& line : {QStringLiteral("POST /api/v1/auth/session 200"),
                                QStringLiteral("PUT /api/v1/tournaments/") + home.tournamentId() + QStringLiteral(" 200"),
                                QStringLiteral("PUT /api/v1/tournaments/") + home.tournamentId()
                                    + QStringLiteral("/publication 200"),
                                QStringLiteral("POST /api/v1/invoices 200"),
                                QStringLiteral("GET /api/v1/auth/capabilities 200")}) {
        EXPECT_TRUE(log.contains(line + u'\n')) << line.toStdString() << "\n" << log.toStdString();
    }
    EXPECT_FALSE(QRegularExpression(QStringLiteral("/api/v1/admin/[^ ]* 200")).match(log).hasMatch());

    // The link of the window and its QR code lead to a page that names the tournament.
    store::HttpClient http;
    store::HttpRequest request;
    request.url = QUrl(link);
    request.timeLimit = std::chrono::milliseconds(5000);
    QFuture<store::HttpResponse> page = http.send(request);
    ASSERT_TRUE(store::testing::waitFor(page, 6000));
    EXPECT_EQ(page.result().status, 200);
    EXPECT_TRUE(page.result().text().contains(QStringLiteral("<h1>Spring Open</h1>")));
}

TEST(ProgramWithTheTestService, pointedAtAServiceThatIsNotRunningStaysOfflineAndKeepsTheWorkspace)
{
    ProgramHome home;
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();

    const QStringList script = {
        QStringLiteral("resize:1280x800"),
        QStringLiteral("click:account-menu"),
        QStringLiteral("click:profile-account"),
        QStringLiteral("text:signInServiceAddress=") + baseUrl,
        // The sign-in methods cannot be checked: the page says so and offers a retry.
        QStringLiteral("wait:signInMethodsRetry"),
        QStringLiteral("click:signInModeSwitch"),
        QStringLiteral("type:sign-in-email=organizer@example.com"),
        QStringLiteral("type:sign-in-password=organizer-password"),
        QStringLiteral("click:sign-in-submit"),
        QStringLiteral("text:signInError=Connection unavailable. Please try again."),
        QStringLiteral("click:nav-6"),
        QStringLiteral("row:tournament-list=0"),
        QStringLiteral("wait:tournament-publication"),
    };
    ChildProcess program(QStringLiteral(BV_PROGRAM), {}, home.environment(baseUrl, script));
    runProgram(program);

    const auto database = store::DocumentDb::open(home.databasePath());
    const store::WorkspaceRepository repository(*database);
    const QList<core::Tournament> tournaments = repository.listTournaments();
    ASSERT_EQ(tournaments.size(), 1);
    EXPECT_EQ(tournaments[0].name, QStringLiteral("Spring Open"));
    EXPECT_EQ(tournaments[0].players.size(), 4);
    // Every change waits for the next synchronization, and the workspace is bound to no account.
    EXPECT_EQ(repository.outboxCount(), home.outboxAtStart());
    EXPECT_FALSE(repository.setting(QStringLiteral("scope")).has_value());
}

TEST(ProgramWithTheTestService, aServiceAddressItRefusesEndsTheStartWithItsReason)
{
    struct Case
    {
        const char* address;
        const char* reason;
    };
    const Case cases[] = {
        {"http://service.example", "Use HTTPS to protect your sign-in details."},
        {"ftp://127.0.0.1", "Enter a valid HTTPS server address."},
        {"https://user:secret@service.example", "Use a server address without credentials or query parameters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        ProgramHome home;
        ChildProcess program(
            QStringLiteral(BV_PROGRAM), {}, home.environment(QString::fromLatin1(c.address), {QStringLiteral("wait:x")}));
        ASSERT_TRUE(program.waitForExit(60000));
        EXPECT_NE(program.exitCode(), 0);
        EXPECT_TRUE(program.errors().contains(QStringLiteral("brevanto: BREVANTO_SERVICE_URL: ")
                                              + QString::fromLatin1(c.reason)))
            << program.errors().toStdString();
        // Nothing was opened: the workspace is as the test left it.
        const auto database = store::DocumentDb::open(home.databasePath());
        EXPECT_EQ(store::WorkspaceRepository(*database).outboxCount(), home.outboxAtStart());
    }
}

} // namespace
} // namespace bv
