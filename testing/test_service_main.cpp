// brevanto-test-service: the local stand-in of the web service that the tests run against, as a
// program of its own, so that the window can be tried against it (sign-in, synchronization,
// publishing, invoices, the administrator dashboard, the FIDE directory, feedback).
#include "players/fide/testing/fake_fide_service.h"
#include "store/testing/fake_service.h"
#include "store/testing/fake_service_bodies.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

using bv::core::Json;
using bv::store::testing::FakeService;

// Test fixtures of this program only: the program users run knows no account and no password.
const QString Organizer = QStringLiteral("organizer@example.com");
const QString OrganizerPassword = QStringLiteral("organizer-password");
const QString Administrator = QStringLiteral("admin@example.com");
const QString AdministratorPassword = QStringLiteral("administrator-password");
constexpr quint16 DefaultPort = 8765;
constexpr qint64 FidePlayers = 2000;

const char Description[] = R"(A local stand-in of the Brevanto web service, for trying the program and for its tests.
It listens on 127.0.0.1 and serves every endpoint the program calls. Its first line is its base
address; then it prints each e-mail sign-in code and one line per request. It ends on Ctrl+C
(SIGINT) or SIGTERM.

Accounts, made when it starts without kept records:
  organizer@example.com  password "organizer-password"      an organizer with a billing profile
  admin@example.com      password "administrator-password"  an administrator of the dashboard
Any other e-mail address signs in with an e-mail code.

Try the window against it (in a workspace of its own):
  BREVANTO_SERVICE_URL=http://127.0.0.1:8765 XDG_DATA_HOME=/tmp/brevanto-try build/ci/bin/brevanto)";

void say(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

void complain(const QString& line)
{
    std::fprintf(stderr, "brevanto-test-service: %s\n", qPrintable(line));
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

void seedAccounts(FakeService& service)
{
    service.addAccount(Organizer, OrganizerPassword);
    service.setBilling(Organizer,
                       Json{{"name", "Example Chess Club"},
                            {"address", "1 Board Street"},
                            {"postalCode", "1011"},
                            {"city", "Budapest"},
                            {"country", "HU"},
                            {"taxId", "18123456-1-41"},
                            {"bankAccount", "HU42 1177 3016 1111 1018 0000 0000"},
                            {"email", "treasurer@example.com"}});
    service.addAccount(Administrator, AdministratorPassword);
    service.setAdmin(Administrator, true);
}

// The accounts the dashboard lists: the two of this service first, then invented ones.
QList<Json> dashboardAccounts(const QString& time)
{
    QList<Json> accounts = FakeService::sampleAccounts(40, time);
    accounts[0]["email"] = Organizer.toStdString();
    accounts[0]["displayName"] = "Organizer";
    accounts[1]["email"] = Administrator.toStdString();
    accounts[1]["displayName"] = "Administrator";
    return accounts;
}

// The kept records of a --data folder: read at the start, written after every request that may
// have changed them, whole and at once, so that an ended service never leaves half a file.
class RecordFile
{
public:
    explicit RecordFile(const QString& folder)
        : m_path(QDir(folder).filePath(QStringLiteral("test-service.json")))
    {
    }
    const QString& path() const { return m_path; }
    bool exists() const { return QFile::exists(m_path); }

    std::optional<Json> read(QString* error) const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return std::nullopt;
        }
        const QByteArray bytes = file.readAll();
        try {
            return bv::core::parseJson(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
            return std::nullopt;
        }
    }

    bool write(const Json& state, QString* error) const
    {
        QSaveFile file(m_path);
        const QByteArray bytes = QByteArray::fromStdString(state.dump(1));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            *error = file.errorString();
            return false;
        }
        return true;
    }

private:
    QString m_path;
};

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Nothing else is safe in a signal handler; the event loop reads the byte and ends the program.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brevanto-test-service"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    parser.addHelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Listens on port N of 127.0.0.1 (default %1; 0 takes a free one).").arg(DefaultPort),
        QStringLiteral("N"),
        QString::number(DefaultPort));
    const QCommandLineOption dataOption(
        QStringLiteral("data"),
        QStringLiteral("Keeps the records in DIR and finds them there again (default: in memory only)."),
        QStringLiteral("DIR"));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    parser.process(application);

    bool portRead = false;
    const uint port = parser.value(portOption).toUInt(&portRead);
    if (!portRead || port > 65535) {
        complain(QStringLiteral("--port takes a number from 0 to 65535, not \"%1\".").arg(parser.value(portOption)));
        return 2;
    }

    FakeService service;
    bv::players::fide::testing::FakeFideService fide(service);
    fide.setGeneratedPlayers(FidePlayers);
    const QString startedAt = now();
    service.setAdminTime(startedAt);
    service.setAdminAccounts(dashboardAccounts(startedAt));
    service.setPublicationTime(startedAt);
    service.setInvoiceTime(startedAt);

    std::optional<RecordFile> records;
    if (parser.isSet(dataOption)) {
        const QString folder = parser.value(dataOption);
        if (!QDir().mkpath(folder)) {
            complain(QStringLiteral("cannot make the folder %1.").arg(folder));
            return 1;
        }
        records.emplace(folder);
    }
    if (records && records->exists()) {
        QString error;
        const std::optional<Json> state = records->read(&error);
        try {
            if (!state) {
                throw std::runtime_error(error.toStdString());
            }
            service.restoreState(*state);
        } catch (const std::exception& e) {
            // Never overwritten: the records may be all someone has of a trial.
            complain(QStringLiteral("cannot read %1: %2").arg(records->path(), QString::fromUtf8(e.what())));
            return 1;
        }
    } else {
        seedAccounts(service);
    }

    if (!service.listenOn(static_cast<quint16>(port))) {
        if (service.listenError() == QAbstractSocket::AddressInUseError) {
            complain(QStringLiteral("port %1 of 127.0.0.1 is in use; choose another with --port.").arg(port));
        } else {
            complain(QStringLiteral("cannot listen on port %1 of 127.0.0.1: %2").arg(port).arg(service.listenErrorText()));
        }
        return 1;
    }
    if (records) {
        QString error;
        if (!records->write(service.savedState(), &error)) {
            complain(QStringLiteral("cannot write %1: %2").arg(records->path(), error));
            return 1;
        }
    }

    say(service.baseUrl());
    say(QStringLiteral("accounts: %1 (password \"%2\"), %3 (password \"%4\", administrator)")
            .arg(Organizer, OrganizerPassword, Administrator, AdministratorPassword));
    say(records ? QStringLiteral("records: %1").arg(records->path()) : QStringLiteral("records: in memory"));

    QObject::connect(&service,
                     &FakeService::answered,
                     &service,
                     [&service, &records](const FakeService::Request& request, int status) {
                         const QString path = request.path.startsWith(u'/') ? request.path
                                                                            : QStringLiteral("/api/v1/") + request.path;
                         const QString query = request.encodedQuery.isEmpty() ? QString()
                                                                              : u'?' + request.encodedQuery;
                         // Method, path and status only: headers and bodies carry tokens and passwords.
                         say(QStringLiteral("%1 %2%3 %4")
                                 .arg(QString::fromLatin1(request.method), path, query)
                                 .arg(status));
                         if (request.path == u"auth/email/start" && status == 200) {
                             const Json body = bv::store::testing::fake::parseBody(request.body).value_or(Json());
                             say(QStringLiteral("sign-in code for %1: %2")
                                     .arg(bv::store::testing::fake::textOf(body, "email"), service.lastEmailCode()));
                         }
                         // The service's own log of requests would grow for as long as it runs.
                         service.clearRequests();
                         if (records && request.method != "GET") {
                             QString error;
                             if (!records->write(service.savedState(), &error)) {
                                 complain(QStringLiteral("cannot write %1: %2").arg(records->path(), error));
                             }
                         }
                     });

    if (::pipe(g_signalPipe) != 0) {
        complain(QStringLiteral("cannot set up the stop signals."));
        return 1;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    QSocketNotifier stop(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &application, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[0], &byte, 1);
        say(QStringLiteral("stopped"));
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
