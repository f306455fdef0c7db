/*
 * Checks the engine call from the raw reply up to the future that a caller waits on. Stub
 * libraries, chosen by the form of reply they give, drive the success and error paths, while a
 * probe on the same stub counts the calls and keeps the last input. Thrown errors are turned into
 * plain type and sentence values, so that one comparison covers success and failure alike. The
 * later tests set the environment variable, run the worker, try a real engine once and feed the
 * parsers text directly.
 */
#include "pairing/engine_binding.h"

#include "core/errors.h"
#include "pairing/testing/engine_environment.h"
#include "store/testing/event_loop_waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace bv::pairing {
namespace {

using testing::EngineVariable;
using testing::realEngine;
using testing::stubEngine;
using testing::StubProbe;

// The error a call raised: its type by name and its sentence; "" for success.
struct Failure
{
    QString type;
    QString message;
};

// Handlers are tried in order, so the base class stands last; placed earlier it would report every
// specific type as "other". Look at the type to tell success from failure, since an error may
// carry an empty sentence. An exception outside this family passes through and fails the test.
Failure failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const core::StateError& error) {
        return {QStringLiteral("state"), error.message()};
    } catch (const core::FormatError& error) {
        return {QStringLiteral("format"), error.message()};
    } catch (const core::RangeError& error) {
        return {QStringLiteral("range"), error.message()};
    } catch (const core::LoadError& error) {
        return {QStringLiteral("load"), error.message()};
    } catch (const core::Error& error) {
        return {QStringLiteral("other"), error.message()};
    }
    return {};
}

const QString FourPlayers = QStringLiteral("012 Test\r\n");

TEST(EngineBindingTest, everyReplyFormOfTheStubsBecomesPairsOrTheDocumentedError)
{
    struct Case
    {
        const char* form;
        EnginePairs pairs;
        const char* type;
        QString message;
        // How often bv_free must run: once for a reply that is not null, also when reading it
        // throws, and not at all for a null one.
        int frees;
    };
    // The sentence of "error_bare" is empty because nothing follows the prefix. "malformed" sends
    // a line with one number and so fails the count, while "not_integer" fails on its second piece
    // before anything is counted.
    const QList<Case> cases = {
        {"crlf", {{1, 4}, {3, 2}}, "", {}, 1},
        {"extra_numbers", {{5, 0}}, "", {}, 1},
        {"error_bare", {}, "state", QString(), 1},
        {"error_text", {}, "state", QStringLiteral("No legal pairing exists for round 3."), 1},
        {"malformed", {}, "range", QStringLiteral("The pairing engine replied with an incomplete pairing: \"5\"."), 1},
        {"not_integer",
         {},
         "format",
         QStringLiteral("The pairing engine replied with a line that is not a pairing: \"1 x\"."),
         1},
        {"null_reply", {}, "state", QStringLiteral("The pairing engine ran out of memory."), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const StubProbe probe(stubEngine(c.form));
        // Both counters are read before the call and compared as differences, so the checks do not
        // depend on what the stub has counted so far.
        const int calls = probe.pairCalls();
        const int frees = probe.freeCalls();
        EnginePairs pairs;
        // When the call throws, the assignment never happens and the list stays empty, which is
        // what the error rows expect.
        const Failure failure = failureOf([&] { pairs = callNativePairingEngine(stubEngine(c.form), FourPlayers); });
        EXPECT_EQ(failure.type, QString::fromLatin1(c.type));
        EXPECT_EQ(failure.message, c.message);
        EXPECT_EQ(pairs, c.pairs);
        EXPECT_EQ(probe.pairCalls(), calls + 1);
        EXPECT_EQ(probe.freeCalls(), frees + c.frees);
        // Holds for the error rows too: the input buffer is released while the exception leaves
        // the call.
        EXPECT_EQ(liveEngineInputBuffers(), 0);
    }
}

TEST(EngineBindingTest, theInputReachesTheEngineAsZeroTerminatedUtf8)
{
    // Letters outside ASCII take more than one byte in UTF-8, so a buffer sized by the character
    // count would cut this text short. The line end at the close shows that the input itself goes
    // in untrimmed.
    const QString input = QStringLiteral("012 Ödön Kovács – Open\r\n001    1      Łukasz\r\n");
    const StubProbe probe(stubEngine("echo"));
    const Failure failure = failureOf([&] { callNativePairingEngine(stubEngine("echo"), input); });
    EXPECT_EQ(probe.lastInput(), input.toUtf8());
    // The echo comes back as an engine error: the reply is decoded as UTF-8 as well (and, as every
    // engine sentence, without the white space around it).
    EXPECT_EQ(failure.message, input.trimmed());
}

TEST(EngineBindingTest, aLibraryWithoutBvFreeIsRefusedBeforeTheEngineIsCalled)
{
    const StubProbe probe(stubEngine("no_free"));
    // An unchanged count at the end proves that both functions are looked up before bv_pair runs;
    // otherwise a reply could exist with nothing to release it.
    const int calls = probe.pairCalls();
    const Failure failure = failureOf([&] { callNativePairingEngine(stubEngine("no_free"), FourPlayers); });
    EXPECT_EQ(failure.type, QStringLiteral("load"));
    EXPECT_TRUE(failure.message.endsWith(QStringLiteral("does not provide bv_free."))) << failure.message.toStdString();
    EXPECT_EQ(probe.pairCalls(), calls);
    EXPECT_EQ(liveEngineInputBuffers(), 0);
}

TEST(EngineBindingTest, onlyAnExistingLibraryAtAnAbsolutePathIsOpened)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("libpairing.so"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    // Closed before the loop so that the bytes are on disk when the loader looks at the file.
    file.close();
    // Names a library that does exist, so the refusal can only come from the path being relative.
    const QString relative = QDir::current().relativeFilePath(realEngine());

    // In order: an empty path, a relative path to a real library, a bare file name, an absolute
    // path to nothing, and an absolute path to a file that is no library.
    for (const QString& path :
         {QString(), relative, QStringLiteral("libpairing.so"), dir.filePath(QStringLiteral("missing.so")), text}) {
        SCOPED_TRACE(path.toStdString());
        const Failure failure = failureOf([&] { callNativePairingEngine(path, FourPlayers); });
        EXPECT_EQ(failure.type, QStringLiteral("load"));
        EXPECT_FALSE(failure.message.isEmpty());
    }
}

TEST(EngineBindingTest, theVariableNamesTheLibraryUnchangedAndOtherwiseItLiesBesideTheProgram)
{
    {
        const EngineVariable unset(std::nullopt);
        EXPECT_EQ(nativeEnginePath(),
                  QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libpairing.so")));
    }
    {
        // An empty value still counts as set, unlike the nullopt above, so there is no fallback to
        // the program's folder.
        const EngineVariable empty(QString{});
        EXPECT_EQ(nativeEnginePath(), QString());
    }
    {
        // The ".." must survive: the path is handed on as written, neither cleaned nor made
        // absolute.
        const EngineVariable relative(QStringLiteral("engines/../libpairing.so"));
        EXPECT_EQ(nativeEnginePath(), QStringLiteral("engines/../libpairing.so"));
    }
}

// The error raised in the worker, with its type and sentence, as the caller sees it.
Failure futureFailure(QFuture<EnginePairs> future, EnginePairs* pairs = nullptr)
{
    // The future is finished before its result is taken, so the call below does not block.
    EXPECT_TRUE(store::testing::waitFor(future));
    return failureOf([&] {
        // result() throws the worker's exception again on this thread, inside failureOf, which is
        // how its type can be checked here.
        const EnginePairs result = future.result();
        if (pairs) {
            *pairs = result;
        }
    });
}

TEST(EngineBindingTest, theWorkerHandsBackPairsOrTheErrorWithItsTypeAndSentence)
{
    {
        // Must be in place before the call below, because the path is read when the run is started
        // and not later in the worker.
        const EngineVariable variable(stubEngine("crlf"));
        EnginePairs pairs;
        EXPECT_EQ(futureFailure(runNativePairingEngine(FourPlayers), &pairs).type, QString());
        EXPECT_EQ(pairs, (EnginePairs{{1, 4}, {3, 2}}));
    }
    {
        const EngineVariable variable(stubEngine("error_text"));
        const Failure failure = futureFailure(runNativePairingEngine(FourPlayers));
        EXPECT_EQ(failure.type, QStringLiteral("state"));
        EXPECT_EQ(failure.message, QStringLiteral("No legal pairing exists for round 3."));
    }
    {
        // Set but empty, so the worker gets an empty path and the load error arrives through the
        // future.
        const EngineVariable variable(QString{});
        EXPECT_EQ(futureFailure(runNativePairingEngine(FourPlayers)).type, QStringLiteral("load"));
    }
    {
        // No engine lies beside the test program.
        const EngineVariable variable(std::nullopt);
        EXPECT_EQ(futureFailure(runNativePairingEngine(FourPlayers)).type, QStringLiteral("load"));
    }
}

TEST(EngineBindingTest, theRealEnginePairsAHandWrittenFirstRound)
{
    const QString input =
        QStringLiteral("012 Hand-written Open\r\n"
                       "062 4\r\n"
                       "092 Individual Swiss\r\n"
                       "142 3\r\n"
                       "152 W\r\n"
                       "192 FIDE_DUTCH\r\n"
                       "XXR 3\r\n"
                       "001    1      Alpha, Ann                        2200                             0.0    1\r\n"
                       "001    2      Beta, Bob                         2100                             0.0    2\r\n"
                       "001    3      Gamma, Cyd                        2000                             0.0    3\r\n"
                       "001    4      Delta, Dan                        1900                             0.0    4\r\n");
    const EngineVariable variable(realEngine());
    EnginePairs pairs;
    const Failure failure = futureFailure(runNativePairingEngine(input), &pairs);
    // Stops here on an error and prints the engine's sentence, which says more than a comparison
    // with an empty list would.
    ASSERT_EQ(failure.type, QString()) << failure.message.toStdString();
    // Top half against bottom half, the first player White as record 152 asks.
    EXPECT_EQ(pairs, (EnginePairs{{1, 3}, {4, 2}}));
}

TEST(EngineBindingTest, repliesAreReadLineByLineSkippingBlankLines)
{
    EXPECT_EQ(parseEngineReply(QString()), EnginePairs{});
    EXPECT_EQ(parseEngineReply(QStringLiteral("\n\n")), EnginePairs{});
    // Tabs, repeated blanks and blanks at the ends of a line all separate or vanish, and the empty
    // line between the boards adds no pair.
    EXPECT_EQ(parseEngineReply(QStringLiteral(" 1\t 2 \n\n3 0\n")), (EnginePairs{{1, 2}, {3, 0}}));
    EXPECT_EQ(parseEngineReply(QStringLiteral("1 4\r\n\r\n3 2\r\n")), (EnginePairs{{1, 4}, {3, 2}}));
    // The leading blank hides the prefix, so the text is read as a board line and "ERROR:" fails
    // as its first number.
    EXPECT_EQ(failureOf([] { parseEngineReply(QStringLiteral(" ERROR: late")); }).type, QStringLiteral("format"));
    EXPECT_EQ(failureOf([] { parseEnginePairLine(QStringLiteral("5")); }).type, QStringLiteral("range"));
    EXPECT_EQ(failureOf([] { parseEnginePairLine(QStringLiteral("1 2.0")); }).type, QStringLiteral("format"));
    // The third number must be an integer but is otherwise ignored.
    EXPECT_EQ(parseEnginePairLine(QStringLiteral("5 0 7")), (EnginePair{5, 0}));
}

} // namespace
} // namespace bv::pairing
