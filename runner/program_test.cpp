#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

struct ProgramRun
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString errors;
};

// The program offscreen with a workspace in home, tracing its start on the error stream.
QProcessEnvironment programEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("BREVANTO_STARTUP_TRACE"), QStringLiteral("1"));
    // No desktop session: the program must not wait for a portal or a keyring that is not there.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}

// Starts the real program offscreen with a workspace in home, asking it to close its window once it
// has painted it, and waits for it to end.
ProgramRun runProgram(const QString& home)
{
    QProcessEnvironment environment = programEnvironment(home);
    environment.insert(QStringLiteral("BREVANTO_QUIT_AFTER_PAINT"), QStringLiteral("1"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(BV_PROGRAM), {});
    ProgramRun run;
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        run.errors = QStringLiteral("the program did not end by itself");
        return run;
    }
    run.exitCode = program.exitCode();
    run.exitStatus = program.exitStatus();
    run.errors = QString::fromUtf8(program.readAllStandardError());
    return run;
}

TEST(Program, opensItsWindowOnAWorkspaceAndEndsCleanlyWhenItCloses)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& folder)> prepare;
        bool createsDatabase;
    };
    const std::vector<Case> cases = {
        {"first start", [](const QString&) {}, true},
        // The storage-error page is a window like the workspace and closes the same way.
        {"storage that cannot be opened",
         [](const QString& folder) { QDir(folder).mkpath(QStringLiteral("brevanto.db")); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString folder = home.path() + QStringLiteral("/data/Brevanto");
        ASSERT_TRUE(QDir().mkpath(folder));
        c.prepare(folder);

        const ProgramRun run = runProgram(home.path());
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << qPrintable(run.errors);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
        EXPECT_TRUE(run.errors.contains(QStringLiteral("brevanto: window title \"Brevanto\"")))
            << qPrintable(run.errors);
        EXPECT_EQ(QFileInfo(folder + QStringLiteral("/brevanto.db")).isFile(), c.createsDatabase);
    }
}

// The programs it starts (the browser for a link, the print dialog's helpers) inherit the
// environment the program runs in, so that must be the user's, the C library's settings included:
// the program neither starts itself again with other settings nor adds any to it.
TEST(Program, runsInTheEnvironmentTheUserStartedItWith)
{
    struct Case
    {
        const char* name;
        std::optional<QString> tunables;
    };
    const std::vector<Case> cases = {
        {"no C library settings", std::nullopt},
        {"the user's own C library settings", QStringLiteral("glibc.malloc.arena_max=2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/data/Brevanto")));
        QProcessEnvironment environment = programEnvironment(home.path());
        environment.remove(QStringLiteral("GLIBC_TUNABLES"));
        if (c.tunables) {
            environment.insert(QStringLiteral("GLIBC_TUNABLES"), *c.tunables);
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setReadChannel(QProcess::StandardError);
        program.start(QStringLiteral(BV_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(20000));
        // Read once the window has painted: by then any start of the program in its own place is over.
        QByteArray errors;
        while (!errors.contains("first paint") && program.waitForReadyRead(60000)) {
            errors += program.readAllStandardError();
        }
        QFile environ(QStringLiteral("/proc/%1/environ").arg(program.processId()));
        const bool opened = environ.open(QIODevice::ReadOnly);
        const QByteArray running = opened ? environ.readAll() : QByteArray();
        program.terminate();
        if (!program.waitForFinished(20000)) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(errors.contains("first paint")) << errors.constData();
        ASSERT_TRUE(opened);

        QStringList given = environment.toStringList();
        QStringList seen;
        for (const QByteArray& entry : running.split('\0')) {
            if (!entry.isEmpty()) {
                seen.append(QString::fromLocal8Bit(entry));
            }
        }
        given.sort();
        seen.sort();
        // Compared as text, so that a failure names the entries that differ.
        EXPECT_EQ(seen.join(QLatin1Char('\n')).toStdString(), given.join(QLatin1Char('\n')).toStdString());
    }
}

} // namespace
