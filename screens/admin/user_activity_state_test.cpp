/*
 * Runs UserActivityState against the fake service, with Ada signed in as an admin before a test
 * body starts. The tests begin loads with start, loadAdminAnalytics or choosePeriod, wait for the
 * returned future or for isLoading to drop, then compare the chosen days, the report and the error
 * text. Faults are queued on the service ahead of the load they should hit.
 */
#include "screens/admin/user_activity_state.h"

#include "store/account_services.h"
#include "store/testing/session_fixture.h"

#include <gtest/gtest.h>

namespace bv::admin {
namespace {

using store::testing::FakeService;
using store::testing::resultOf;
using store::testing::spinUntil;

const QString Ada = QStringLiteral("ada@example.com");

class UserActivityStateTest : public store::testing::SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        tracker = std::make_unique<store::AccountActivityTracker>(*session);
        service.setAdmin(Ada, true);
        signIn(Ada);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tracker->isAdmin(); }, 5000));
        state = std::make_unique<UserActivityState>(*tracker);
    }

    void settle()
    {
        ASSERT_TRUE(spinUntil([&] { return !state->isLoading(); }));
    }

    // Declared before state, which is built from it, so state is destroyed first.
    std::unique_ptr<store::AccountActivityTracker> tracker;
    std::unique_ptr<UserActivityState> state;
};

TEST_F(UserActivityStateTest, startsLoadingThirtyDays)
{
    EXPECT_TRUE(state->isLoading());
    EXPECT_EQ(state->days(), 30);
    state->start();
    settle();
    ASSERT_TRUE(state->report().has_value());
    EXPECT_EQ(state->report()->days, 30);
    EXPECT_FALSE(state->errorText().has_value());
}

TEST_F(UserActivityStateTest, choosingAPeriodWhileAnotherLoadsEndsWithTheChosenOne)
{
    // The delay has to be queued before the 30-day load starts, so that the 365-day load begun
    // right after it overtakes it.
    service.addFault({"GET", QStringLiteral("admin/analytics"), FakeService::FaultKind::Delay, 0, 1, 300});
    QFuture<void> month = state->loadAdminAnalytics();
    QFuture<void> year = state->choosePeriod(365);
    resultOf(year);
    EXPECT_EQ(state->report()->days, 365);
    EXPECT_FALSE(state->isLoading());
    // The 30-day answer arrives last and is dropped.
    resultOf(month);
    EXPECT_EQ(state->report()->days, 365);
    EXPECT_EQ(state->days(), 365);
}

TEST_F(UserActivityStateTest, aFailedLoadKeepsTheLastReport)
{
    state->start();
    settle();
    service.addFault({"GET", QStringLiteral("admin/analytics"), FakeService::FaultKind::Status500});
    resultOf(state->choosePeriod(90));
    // The period changes even though its load fails: days() says 90 while the report still holds
    // 30 days.
    EXPECT_EQ(state->days(), 90);
    EXPECT_EQ(state->errorText(), QStringLiteral("The dashboard could not be updated. Try again."));
    ASSERT_TRUE(state->report().has_value());
    EXPECT_EQ(state->report()->days, 30);

    // A 204 answer is an empty object: the reader's failure, and the report stays.
    service.addFault({"GET", QStringLiteral("admin/analytics"), FakeService::FaultKind::Status, 0, 1, 0, "", 0, 204});
    resultOf(state->loadAdminAnalytics());
    EXPECT_EQ(state->errorText(),
              QStringLiteral("The service sent an answer the dashboard cannot read (\u201cgeneratedAt\u201d)."));
    EXPECT_EQ(state->report()->days, 30);

    // No fault is left, so this load succeeds for the 90 days chosen earlier and clears the error.
    resultOf(state->loadAdminAnalytics());
    EXPECT_FALSE(state->errorText().has_value());
    EXPECT_EQ(state->report()->days, 90);
}

TEST_F(UserActivityStateTest, afterARefusalNoErrorIsRecorded)
{
    state->start();
    settle();
    // The right is withdrawn at the service while the tracker still reports it; once the load has
    // been refused, isAdmin is down.
    service.setAdmin(Ada, false);
    resultOf(state->loadAdminAnalytics());
    EXPECT_FALSE(tracker->isAdmin());
    EXPECT_FALSE(state->errorText().has_value());
    EXPECT_FALSE(state->isLoading());
}

} // namespace
} // namespace bv::admin
