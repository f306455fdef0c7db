#include "store/workspace_lock.h"

#include "core/errors.h"
#include "store/document_db.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace bv::store {
namespace {

using bv::core::Json;
using bv::core::LoadError;

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another running program on the workspace: a child process that opens the database, commits one
// record (commits times, which rewrites the file once enough lines are obsolete), tells the parent,
// and keeps the database open until it is told to end or killed.
class OtherProgram
{
public:
    explicit OtherProgram(const QString& path, int commits = 1)
    {
        int ready[2];
        int done[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            char answer = 'x';
            try {
                auto db = DocumentDb::open(path);
                for (int i = 0; i < commits; ++i) {
                    db->transaction([](Transaction& t) { t.put("settings", "owner", Json("other")); });
                }
                answer = 'y';
                (void)!::write(ready[1], &answer, 1);
                char ignored = 0;
                (void)!::read(done[0], &ignored, 1);
            } catch (...) {
                (void)!::write(ready[1], &answer, 1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        m_done = done[1];
        char answer = 0;
        m_running = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~OtherProgram() { end(); }
    bool isRunning() const { return m_running; }
    // Closes the program normally, releasing its lock.
    void end()
    {
        if (m_pid > 0) {
            ::close(m_done);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    // Kills the program the way a crash or a power cut does: nothing of it runs any more.
    void kill()
    {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        ::close(m_done);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_done = -1;
    bool m_running = false;
};

class WorkspaceLockTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("brevanto.db")); }
    QTemporaryDir m_dir;
};

// A second program on the workspace reads nothing and writes nothing: not even the torn line that any
// opening would repair, nor the rewrite that a later one would start.
TEST_F(WorkspaceLockTest, aSecondProgramOnTheWorkspaceIsRefusedAndChangesNothing)
{
    OtherProgram other(path());
    ASSERT_TRUE(other.isRunning());
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("{\"key\":\"torn\",\"sto");
    }
    const QByteArray before = bytesOf(path());
    const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::System);
    try {
        DocumentDb::open(path());
        FAIL() << "the second program opened the workspace";
    } catch (const LoadError& error) {
        EXPECT_EQ(error.message(), WorkspaceLock::inUseMessage());
    }
    EXPECT_EQ(bytesOf(path()), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::System), files);

    // Once the other program is closed, the workspace opens with its work.
    other.end();
    auto db = DocumentDb::open(path());
    EXPECT_EQ(db->get("settings", "owner"), Json("other"));
    // The same holds within one process: a database is opened once.
    EXPECT_THROW(DocumentDb::open(path()), LoadError);
}

TEST_F(WorkspaceLockTest, theLockOfAKilledProgramIsTakenOver)
{
    OtherProgram other(path());
    ASSERT_TRUE(other.isRunning());
    other.kill();
    ASSERT_TRUE(QFile::exists(WorkspaceLock::lockPathOf(path())));
    auto db = DocumentDb::open(path());
    EXPECT_EQ(db->get("settings", "owner"), Json("other"));
    db->transaction([](Transaction& t) { t.put("settings", "owner", Json("this")); });
}

// The lock file is only a name in the folder: deleted under a running program (by a clean-up tool,
// or by hand), it must not let a second program in, whose saves would be lost at the first program's
// next rewrite; nor may the first program's own rewrites, which put a new file in the path's place,
// leave that file unlocked.
TEST_F(WorkspaceLockTest, aSecondProgramIsRefusedEvenWhenTheLockFileWasDeleted)
{
    struct Case
    {
        const char* name;
        int commits;
    };
    for (const Case& c : {Case{"as opened", 1}, Case{"after a rewrite", 20}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("brevanto.db"));
        const QString lock = WorkspaceLock::lockPathOf(db);
        OtherProgram other(db, c.commits);
        ASSERT_TRUE(other.isRunning());
        ASSERT_TRUE(QFile::remove(lock));
        const QByteArray before = bytesOf(db);
        try {
            DocumentDb::open(db);
            ADD_FAILURE() << "the second program opened the workspace";
        } catch (const LoadError& error) {
            EXPECT_EQ(error.message(), WorkspaceLock::inUseMessage());
        }
        EXPECT_EQ(bytesOf(db), before);
        other.end();
        auto reopened = DocumentDb::open(db);
        EXPECT_EQ(reopened->get("settings", "owner"), Json("other"));
        EXPECT_TRUE(QFile::exists(lock));
    }
}

// A change written after the workspace file left its place would reach a file that no later start
// opens (or one that another program uses): it is refused, not reported as saved.
TEST_F(WorkspaceLockTest, aSaveAfterTheFileLeftItsPlaceIsRefused)
{
    struct Case
    {
        const char* name;
        void (*displace)(const QString& path);
    };
    const Case cases[] = {
        {"deleted", [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }},
        {"moved away", [](const QString& p) { ASSERT_TRUE(QFile::rename(p, p + QStringLiteral(".old"))); }},
        {"replaced",
         [](const QString& p) {
             const QString other = p + QStringLiteral(".new");
             ASSERT_TRUE(QFile::copy(p, other));
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(p).constData()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("brevanto.db"));
        auto db = DocumentDb::open(file);
        db->transaction([](Transaction& t) { t.put("settings", "theme", Json("dark")); });
        c.displace(file);
        try {
            db->transaction([](Transaction& t) { t.put("settings", "theme", Json("light")); });
            ADD_FAILURE() << "the save was reported as done";
        } catch (const LoadError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("was deleted, moved or replaced")))
                << error.message().toStdString();
        }
        EXPECT_EQ(db->get("settings", "theme"), Json("dark"));
        EXPECT_THROW(db->compact(), LoadError);
    }
}

// Some network folders (NFS without its lock service, some shares) answer every lock with an error;
// two programs there could not be told apart, so the workspace is not used.
TEST_F(WorkspaceLockTest, aFolderThatCannotLockFilesIsRefusedClearly)
{
    {
        auto db = DocumentDb::open(path());
        db->transaction([](Transaction& t) { t.put("settings", "theme", Json("dark")); });
    }
    const QByteArray before = bytesOf(path());
    struct Restore
    {
        ~Restore() { WorkspaceLock::setLockCallForTesting(nullptr); }
    } restore;
    WorkspaceLock::setLockCallForTesting([](int) {
        errno = ENOLCK;
        return -1;
    });
    try {
        DocumentDb::open(path());
        FAIL() << "opened without a lock";
    } catch (const LoadError& error) {
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("The folder %1 cannot lock files (").arg(QDir::toNativeSeparators(m_dir.path()))))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("Keep the workspace in a folder on this computer.")));
    }
    EXPECT_EQ(bytesOf(path()), before);
}

} // namespace
} // namespace bv::store
