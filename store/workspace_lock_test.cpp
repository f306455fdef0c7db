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
// record, tells the parent, and keeps the database open until it is told to end or killed.
class OtherProgram
{
public:
    explicit OtherProgram(const QString& path)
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
                db->transaction([](Transaction& t) { t.put("settings", "owner", Json("other")); });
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
