/*
 * Checks that a text given to SystemClipboard reads back unchanged through Qt's own clipboard,
 * which needs a QGuiApplication and loses its earlier content.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace bv::platform {
namespace {

TEST(SystemClipboard, putsPlainTextOnTheDesktopClipboard)
{
    SystemClipboard clipboard;
    const QString link = QStringLiteral("https://brevanto.app/t/?id=5b0c2f1e-8d3a-4c1b-9e2f-0a1b2c3d4e5f");
    ASSERT_TRUE(clipboard.setText(link));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
}

} // namespace
} // namespace bv::platform
