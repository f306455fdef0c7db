/*
 * Builds the page with a sample error, finds its label by object name, and checks the exact
 * wording and that the mouse can select it.
 */
#include "app/storage_error_page.h"

#include <QLabel>

#include <gtest/gtest.h>

using bv::app::StorageErrorPage;

TEST(StorageErrorPage, showsTheFixedSentenceFollowedByTheError)
{
    StorageErrorPage page(QStringLiteral("Use HTTPS to protect your sign-in details."));
    auto* label = page.findChild<QLabel*>(QStringLiteral("storageErrorLabel"));
    // ASSERT ends the test here, because the checks below dereference the label.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(),
              QStringLiteral("Brevanto could not open local storage.\nKeep this app\u2019s data and try reopening it.\n\n"
                             "Use HTTPS to protect your sign-in details."));
    EXPECT_TRUE(label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
}
