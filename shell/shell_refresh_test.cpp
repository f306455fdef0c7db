/*
 * Drives ShellRefresh with a ticker fired by hand and hooks that only count their calls, so an
 * hour passes without waiting. Each test compares the counters after every step.
 */
#include "shell/shell_refresh.h"

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

struct Counts
{
    int firstFrames = 0;
    int resumes = 0;
    int leaves = 0;
    int restores = 0;
    int reports = 0;
    bool foreground = true;
};

// The hooks hold references to counts, so it must outlive the returned object; the tests declare
// it first for that reason.
std::unique_ptr<ShellRefresh> makeRefresh(Counts& counts, account::ManualTicker*& ticker)
{
    auto manual = std::make_unique<account::ManualTicker>();
    // Taken before ownership moves into ShellRefresh; the pointer is valid only as long as that
    // object lives.
    ticker = manual.get();
    ShellRefresh::Hooks hooks;
    hooks.firstFrame = [&counts] { ++counts.firstFrames; };
    // The conditional picks which counter to increment.
    hooks.foregroundChanged = [&counts](bool foreground) { ++(foreground ? counts.resumes : counts.leaves); };
    hooks.restoreSessionAndSync = [&counts] { ++counts.restores; };
    hooks.reportActivity = [&counts] { ++counts.reports; };
    hooks.isForeground = [&counts] { return counts.foreground; };
    return std::make_unique<ShellRefresh>(hooks, std::move(manual));
}

TEST(ShellRefresh, firstFrameThenHourlyWhileInTheForeground)
{
    Counts counts;
    account::ManualTicker* ticker = nullptr;
    auto refresh = makeRefresh(counts, ticker);
    EXPECT_EQ(counts.firstFrames, 0);
    refresh->start();
    EXPECT_EQ(counts.firstFrames, 1);
    EXPECT_EQ(counts.restores, 1);
    EXPECT_EQ(ticker->interval(), std::chrono::hours(1));
    EXPECT_TRUE(refresh->isTimerActive());

    ticker->fire();
    // One restore from start() and one from the tick.
    EXPECT_EQ(counts.restores, 2);
    EXPECT_EQ(counts.reports, 0);
    EXPECT_EQ(counts.firstFrames, 1);

    // In the background the hour passes without a refresh.
    counts.foreground = false;
    ticker->fire();
    EXPECT_EQ(counts.restores, 2);
}

TEST(ShellRefresh, returnToTheForegroundRefreshesAndReportsActivity)
{
    Counts counts;
    account::ManualTicker* ticker = nullptr;
    auto refresh = makeRefresh(counts, ticker);
    refresh->start();
    for (const auto state : {Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationSuspended}) {
        refresh->onApplicationStateChanged(state);
    }
    // The hook is told of each state reported, not only of a real change, so three background
    // states in a row count as three leaves.
    EXPECT_EQ(counts.leaves, 3);
    EXPECT_EQ(counts.restores, 1);
    EXPECT_EQ(counts.reports, 0);
    refresh->onApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(counts.resumes, 1);
    EXPECT_EQ(counts.restores, 2);
    EXPECT_EQ(counts.reports, 1);

    refresh->dispose();
    EXPECT_FALSE(refresh->isTimerActive());
    refresh->onApplicationStateChanged(Qt::ApplicationActive);
    // After dispose() neither a state change nor a tick may move the counters, so they keep their
    // earlier values.
    ticker->fire();
    EXPECT_EQ(counts.resumes, 1);
    EXPECT_EQ(counts.restores, 2);
}

} // namespace
} // namespace bv::shell
