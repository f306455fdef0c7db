#include "shell/snackbar.h"

#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_appearance.h"
#include "shell/theme/workspace_theme.h"

#include <QApplication>
#include <QTextDocument>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace bv::shell {
namespace {

double luminance(const QColor& colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between the bar's fill and any pixel of the text's box.
double textContrast(const QImage& bar, const QRect& text, const QColor& fill)
{
    double best = 1;
    for (int y = text.top(); y <= text.bottom(); ++y) {
        for (int x = text.left(); x <= text.right(); ++x) {
            best = std::max(best, contrast(bar.pixelColor(x, y), fill));
        }
    }
    return best;
}

// Every theme, the ones a user switches to while the window runs included: the text of a message
// stands out from its bar, and so does the label of its action.
TEST(SnackbarTest, theTextOfAMessageContrastsWithItsBarInEveryTheme)
{
    const theme::testing::AppearanceRestorer appearance;
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    QWidget host;
    host.resize(700, 300);
    auto* snackbar = new Snackbar(&host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    snackbar->showMessage(QStringLiteral("Nobody is available for pairing"), QStringLiteral("Retry"), [] {});
    QList<theme::WorkspaceTheme> themes;
    for (const theme::Brightness brightness : {theme::Brightness::light, theme::Brightness::dark}) {
        themes.append(theme::buildWorkspaceTheme(brightness));
        for (const theme::AppearancePreset& preset : theme::appearancePresets()) {
            themes.append(theme::buildWorkspaceTheme(brightness, preset.appearance));
        }
    }
    for (int round = 0; round < 2; ++round) {
        for (qsizetype i = 0; i < themes.size(); ++i) {
            const theme::WorkspaceTheme& installed = themes.at(i);
            theme::applyTheme(*application, installed);
            QApplication::processEvents();
            snackbar->place();
            const QImage bar = snackbar->grab().toImage();
            const QColor fill = bar.pixelColor(6, bar.height() / 2);
            const auto* label = snackbar->findChild<QWidget*>(QStringLiteral("workspaceSnackbarText"));
            const auto* action = snackbar->findChild<QWidget*>(QStringLiteral("workspaceSnackbarAction"));
            ASSERT_NE(label, nullptr);
            ASSERT_NE(action, nullptr);
            const std::string name = (installed.isDark() ? "dark " : "light ") + std::to_string(i);
            EXPECT_GE(contrast(fill, installed.colors.background), 4.5) << name;
            EXPECT_GE(textContrast(bar, label->geometry(), fill), 4.5) << name;
            EXPECT_GE(textContrast(bar, action->geometry(), fill), 3.0) << name;
        }
    }
    theme::setCurrentTheme(std::nullopt);
}

// Whether the label draws its text as the characters it holds: Qt draws a label of the automatic
// format as rich text once the text looks like markup.
bool drawsTextAsTyped(const QLabel& label)
{
    return label.textFormat() == Qt::PlainText
           || (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text()));
}

// A service's message ("detail") and a name in a message are not ours: they are shown as the
// characters sent, never drawn as bold text, an image or a link.
TEST(SnackbarTest, aMessageThatLooksLikeMarkupShowsLiterally)
{
    QWidget host;
    host.resize(700, 300);
    auto* snackbar = new Snackbar(&host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const auto* label = snackbar->findChild<QLabel*>(QStringLiteral("workspaceSnackbarText"));
    ASSERT_NE(label, nullptr);
    for (const QString& detail : {QStringLiteral("<b>Maintenance</b> until 10:00"),
                                  QStringLiteral("Sync failed: <img src=\"https://evil.test/x.png\">"),
                                  QStringLiteral("<a href=\"https://evil.test\">Sign in again</a>")}) {
        snackbar->showMessage(detail);
        QApplication::processEvents();
        EXPECT_EQ(label->text(), detail);
        EXPECT_TRUE(drawsTextAsTyped(*label)) << detail.toStdString();
    }
}

} // namespace
} // namespace bv::shell
