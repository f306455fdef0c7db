#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <optional>

namespace bv::test_programs {

// Test seam: a program that a test starts and that never outlives the test. Its output is read
// while the test waits, so a talkative program never blocks on a full pipe; the destructor asks it
// to stop (SIGTERM) and kills it when it has not ended within a few seconds.
class ChildProcess final
{
public:
    ChildProcess(const QString& program,
                 const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(program, arguments);
        m_process.waitForStarted(10000);
    }
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }

    // Everything written so far on standard output and standard error.
    QString output()
    {
        m_output += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_output);
    }
    QString errors()
    {
        m_errors += m_process.readAllStandardError();
        return QString::fromUtf8(m_errors);
    }

    // Waits, turning the event loop, until standard output holds the text; false at the time limit.
    bool waitForOutput(const QString& text, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return output().contains(text); }, timeoutMs);
    }
    // The first line of standard output once it is complete.
    std::optional<QString> firstLine(int timeoutMs = 10000)
    {
        if (!waitForOutput(QStringLiteral("\n"), timeoutMs)) {
            return std::nullopt;
        }
        return output().section(u'\n', 0, 0);
    }

    // Waits until it has ended; at the time limit it is killed and the answer is false.
    bool waitForExit(int timeoutMs = 10000)
    {
        if (QTest::qWaitFor([&] { return !isRunning(); }, timeoutMs)) {
            output();
            errors();
            return true;
        }
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    // Asks it to stop with SIGTERM and waits, as waitForExit.
    bool terminate(int timeoutMs = 5000)
    {
        if (!isRunning()) {
            return true;
        }
        m_process.terminate();
        return waitForExit(timeoutMs);
    }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    int exitCode() const { return m_process.exitCode(); }

private:
    void stop()
    {
        if (isRunning()) {
            terminate(3000);
        }
    }

    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

} // namespace bv::test_programs
