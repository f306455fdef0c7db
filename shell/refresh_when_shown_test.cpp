#include "shell/refresh_when_shown.h"

#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace bv::shell {
namespace {

TEST(RefreshWhenShownTest, aHiddenScreenRefreshesOnceWhenItIsShownAgain)
{
    QStackedWidget stack;
    auto* other = new QWidget;
    auto* screen = new QWidget;
    stack.addWidget(other);
    stack.addWidget(screen);
    int refreshes = 0;
    auto* gate = new RefreshWhenShown(screen, [&] { ++refreshes; });
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));

    // Not the page on show: the requests wait, and however many came, one refresh follows.
    gate->request();
    gate->request();
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(gate->isPending());
    stack.setCurrentWidget(screen);
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(gate->isPending());

    // On show: at once, every time.
    gate->request();
    gate->request();
    EXPECT_EQ(refreshes, 3);

    // Shown again without a request in between: nothing to do.
    stack.setCurrentWidget(other);
    stack.setCurrentWidget(screen);
    EXPECT_EQ(refreshes, 3);
}

} // namespace
} // namespace bv::shell
