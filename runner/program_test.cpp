#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct ProgramRun
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString errors;
};

// Starts the real program offscreen with a workspace in home, asking it to close its window once it
// has painted it, and waits for it to end.
ProgramRun runProgram(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("BREVANTO_STARTUP_TRACE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("BREVANTO_QUIT_AFTER_PAINT"), QStringLiteral("1"));
    // No desktop session: the program must not wait for a portal or a keyring that is not there.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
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

} // namespace
