/*
 * Tests two layers of the help page: manualLines, which turns the manual's source text into typed
 * lines, and UserManualPage, which loads that text through a future and shows it. The parser tests
 * compare whole line lists, so a dropped or extra line fails them as well as a wrong one. The page
 * tests run the event loop until the page reports its state, then look at the child widgets. The
 * shipped manual serves both layers.
 */
#include "shell/user_manual.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/user_manual_page.h"

#include "core/errors.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/task.h"
#include "store/testing/event_loop_waits.h"

#include <QApplication>
#include <QFile>
#include <QPromise>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace bv::shell {
namespace {

using Kind = ManualLine::Kind;

// Each input line stands for one rule or for a near miss that must stay plain text.
TEST(UserManual, linesFollowTheSmallDialect)
{
    // The closing fence may carry a word: "```text" ends the block that the bare fence opened. The
    // last fence is never closed, so code runs to the end of the text.
    const QString text = QStringLiteral("# User manual\n"
                                        "# user manual\n"
                                        "## Getting started\n"
                                        "##No space\n"
                                        "### Third level\n"
                                        "\n"
                                        "See [the FIDE rules](https://fide.com/rules) and **pair** the `round`.\n"
                                        "- a list item, *emphasis* and _this_\n"
                                        "```\n"
                                        "first code line\n"
                                        "\n"
                                        "## heading inside code\n"
                                        "```text\n"
                                        "after the fence\n"
                                        "```\n"
                                        "unclosed code\n"
                                        "last line");
    // Seventeen source lines give eleven results. The exact title, the two blank lines (one of
    // them inside code) and the three fences vanish. The title is matched by case, so "# user
    // manual" stays as body text, and "## " makes a heading even inside a code block.
    const QList<ManualLine> expected = {
        {Kind::body, QStringLiteral("# user manual")},
        {Kind::heading, QStringLiteral("Getting started")},
        {Kind::body, QStringLiteral("##No space")},
        {Kind::body, QStringLiteral("### Third level")},
        {Kind::body, QStringLiteral("See the FIDE rules and pair the round.")},
        {Kind::body, QStringLiteral("- a list item, *emphasis* and _this_")},
        {Kind::code, QStringLiteral("first code line")},
        {Kind::heading, QStringLiteral("heading inside code")},
        {Kind::body, QStringLiteral("after the fence")},
        {Kind::code, QStringLiteral("unclosed code")},
        {Kind::code, QStringLiteral("last line")},
    };
    EXPECT_EQ(manualLines(text), expected);
}

// Lines are split at the line feed alone. The carriage return stays at the end of each line, so
// the blank line is not empty and survives as a body line, while the empty piece after the last
// line feed is dropped.
TEST(UserManual, windowsLineEndsStayInTheirLines)
{
    const QList<ManualLine> lines = manualLines(QStringLiteral("## Rounds\r\n\r\nPair the round.\r\n"));
    const QList<ManualLine> expected = {
        {Kind::heading, QStringLiteral("Rounds\r")},
        {Kind::body, QStringLiteral("\r")},
        {Kind::body, QStringLiteral("Pair the round.\r")},
    };
    EXPECT_EQ(lines, expected);
}

TEST(UserManual, theShippedManualHasItsTitleAndHeadings)
{
    // The path starts at the source folder compiled into the test, so the working directory does
    // not matter.
    QFile file(QStringLiteral(BV_SOURCE_DIR "/assets/docs/user-manual.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The line feed is part of the check: a manual saved with Windows line ends would fail here.
    EXPECT_TRUE(text.startsWith(QStringLiteral("# User manual\n")));
    const QList<ManualLine> lines = manualLines(text);
    ASSERT_FALSE(lines.isEmpty());
    // The title gives no line of its own, so the first line is a heading only if no introduction
    // stands between the title and the first "## ".
    EXPECT_EQ(lines.first().kind, Kind::heading);
    EXPECT_GE(std::count_if(lines.begin(), lines.end(), [](const ManualLine& line) { return line.kind == Kind::heading; }),
              5);
}

TEST(UserManualPage, showsTheTextOnceLoadedAndTheSentenceWhenItCannotBe)
{
    // The started but unfinished promise holds the page in its loading state for as long as the
    // checks need it.
    QPromise<QByteArray> pending;
    pending.start();
    UserManualPage page(pending.future());
    page.resize(900, 700);
    page.show();
    EXPECT_TRUE(page.isLoading());
    // isHidden reads the widget's own hidden flag and does not depend on whether its parents are
    // on screen.
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("userManualProgress"))->isHidden());
    pending.addResult(QByteArray("# User manual\n## Rounds\nPair **round 1**.\n"));
    pending.finish();
    ASSERT_TRUE(store::testing::spinUntil([&] { return !page.isLoading(); }, 2000));
    EXPECT_FALSE(page.failed());
    // The title is gone, the heading and bold marks are stripped, and the two lines are joined
    // with no line break at the end.
    EXPECT_EQ(page.shownText(), QStringLiteral("Rounds\nPair round 1."));
    EXPECT_TRUE(page.textView()->isReadOnly());
    EXPECT_TRUE(page.textView()->textInteractionFlags() & Qt::TextSelectableByMouse);

    UserManualPage missing(store::failedFuture<QByteArray>(core::LoadError(QStringLiteral("gone"))));
    missing.show();
    ASSERT_TRUE(store::testing::spinUntil([&] { return missing.failed(); }, 2000));
    EXPECT_FALSE(missing.findChild<QWidget*>(QStringLiteral("userManualError"))->isHidden());
    EXPECT_TRUE(missing.textView()->isHidden());
}

// The page scrolls, not the text: the whole manual stands in the text view, its first heading at
// the top, when the page opens and after a switch of theme and text size while it is shown, at the
// height a page opened in the new theme has.
TEST(UserManualPage, theWholeTextStandsInTheViewBeforeAndAfterAThemeSwitch)
{
    const theme::testing::AppearanceRestorer appearance;
    QFile file(QStringLiteral(BV_SOURCE_DIR "/assets/docs/user-manual.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray manual = file.readAll();
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    const theme::WorkspaceTheme before = theme::themeOf();
    // The text scale goes in first, because widgets take up a new text size when the theme is
    // installed after it.
    const auto use = [&](theme::Brightness brightness, qreal scale) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        theme::applyTheme(*application, theme::buildWorkspaceTheme(brightness));
    };
    // A failed ASSERT here leaves only the lambda, not the test that called it.
    const auto open = [&](UserManualPage& page) {
        page.resize(900, 700);
        page.show();
        ASSERT_TRUE(store::testing::spinUntil([&] { return !page.isLoading(); }, 2000));
        QTest::qWait(20);
    };
    // A maximum of 0 means that the document is no taller than the view, so there is nothing to
    // scroll to.
    const auto wholeTextShown = [](const UserManualPage& page) {
        const QScrollBar* bar = page.textView()->verticalScrollBar();
        return bar->maximum() == 0 && bar->value() == 0;
    };

    use(theme::Brightness::light, 1.0);
    UserManualPage page(QtFuture::makeReadyFuture(manual));
    open(page);
    EXPECT_TRUE(wholeTextShown(page));

    // Larger text needs more height, so a page that kept its old height would now have a scroll
    // range.
    use(theme::Brightness::dark, 1.5);
    QTest::qWait(20);
    EXPECT_TRUE(wholeTextShown(page));
    UserManualPage fresh(QtFuture::makeReadyFuture(manual));
    open(fresh);
    EXPECT_TRUE(wholeTextShown(fresh));
    // The scroll bar check cannot notice a view that is too tall; comparing with the fresh page
    // does.
    EXPECT_EQ(page.textView()->height(), fresh.textView()->height());

    theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
    theme::applyTheme(*application, before);
}

} // namespace
} // namespace bv::shell
