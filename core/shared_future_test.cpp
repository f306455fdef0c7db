#include "core/shared_future.h"

#include "core/errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QPromise>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace bv::core;

namespace {

// Runs the event loop until the condition holds or five seconds have passed.
template <typename Condition>
bool spinUntil(Condition condition)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > 5000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The sentence of the failure of a finished future, "<ok>" when it succeeded.
template <typename T>
QString outcomeOf(QFuture<T> future)
{
    try {
        future.waitForFinished();
    } catch (const Error& error) {
        return error.message();
    }
    return QStringLiteral("<ok>");
}

} // namespace

// Several waiters each attach a continuation of their own to one running operation: every one of
// them resumes with its value.
TEST(ShareFuture, everyWaiterResumesWithTheValue)
{
    QObject context;
    QPromise<int> source;
    source.start();
    std::optional<int> first;
    std::optional<int> second;
    shareFuture(&context, source.future()).then(&context, [&](int value) { first = value; });
    shareFuture(&context, source.future()).then(&context, [&](int value) { second = value; });
    source.addResult(7);
    source.finish();
    ASSERT_TRUE(spinUntil([&] { return first && second; }));
    EXPECT_EQ(*first, 7);
    EXPECT_EQ(*second, 7);
    // A finished operation is handed out as it is.
    EXPECT_TRUE(shareFuture(&context, source.future()).isFinished());
}

TEST(ShareFuture, aFailedOrAbandonedSourceFailsEveryCopy)
{
    QObject context;
    {
        QPromise<void> source;
        source.start();
        QFuture<void> copy = shareFuture(&context, source.future());
        source.setException(std::make_exception_ptr(StateError(QStringLiteral("Connection unavailable."))));
        source.finish();
        ASSERT_TRUE(spinUntil([&] { return copy.isFinished(); }));
        EXPECT_THROW(copy.waitForFinished(), StateError); // the type survives
        EXPECT_EQ(outcomeOf(copy), QStringLiteral("Connection unavailable."));
    }
    {
        QFuture<int> copy;
        {
            QPromise<int> source; // dropped unfinished: its future is cancelled
            source.start();
            copy = shareFuture(&context, source.future());
        }
        ASSERT_TRUE(spinUntil([&] { return copy.isFinished(); }));
        EXPECT_EQ(outcomeOf(copy), QStringLiteral("The operation was cancelled."));
    }
}

// The copy reports on the context: once the context is gone nothing runs on it, and the copy ends
// cancelled instead of waiting for good.
TEST(ShareFuture, aCopyWhoseContextIsDestroyedIsCancelled)
{
    QPromise<void> source;
    source.start();
    auto context = std::make_unique<QObject>();
    QFuture<void> copy = shareFuture(context.get(), source.future());
    context.reset();
    EXPECT_TRUE(copy.isFinished());
    EXPECT_TRUE(copy.isCanceled());
    source.finish();
    QCoreApplication::processEvents();
}
