#include "shell/search/global_search_overlay.h"

#include "shell/search/search_test_fixtures.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/testing/appearance_restorer.h"
#include "shell/theme/theme_style.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace bv::shell::search {
namespace {

using testing::tournament;

class GlobalSearchOverlayTest : public ::testing::Test
{
    // Made before the test installs a theme, ended after it: the look of the application returns.
    theme::testing::AppearanceRestorer m_appearance;

protected:
    void SetUp() override
    {
        theme::DisplaySettings::instance().setOverrides(std::nullopt, true);
        // The application's sheet gives lists a box of their own, which the palette must not show.
        theme::applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                          theme::buildWorkspaceTheme(theme::Brightness::light));
        m_window.resize(1280, 800);
        core::Tournament open = tournament(QStringLiteral("t1"), QStringLiteral("Spring Open"), {u"Anna Quixby"});
        for (int n = 2; n <= 20; ++n) {
            open.players.append(core::TournamentPlayer(QStringLiteral("Club Member %1").arg(n), n));
        }
        const QList<core::Tournament> tournaments = {open};
        m_overlay = new GlobalSearchOverlay(
            std::make_shared<SearchIndex>(buildSearchIndex(tournaments, std::nullopt, false)), {}, &m_window);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_query = m_overlay->findChild<QLineEdit*>(QStringLiteral("global-search-input"));
        m_list = m_overlay->findChild<QListView*>(QStringLiteral("global-search-results"));
        ASSERT_NE(m_query, nullptr);
        ASSERT_NE(m_list, nullptr);
    }
    void TearDown() override
    {
        theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
        theme::setCurrentTheme(std::nullopt);
    }

    void search(const QString& text)
    {
        m_query->setText(text);
        QApplication::processEvents();
    }
    int rowHeight() const { return m_list->sizeHintForRow(0); }

    QWidget m_window;
    GlobalSearchOverlay* m_overlay = nullptr;
    QLineEdit* m_query = nullptr;
    QListView* m_list = nullptr;
};

// A short result list is exactly as tall as its rows, with no empty box below the last one.
TEST_F(GlobalSearchOverlayTest, aShortResultListIsAsTallAsItsRows)
{
    search(QStringLiteral("quixby"));
    ASSERT_EQ(m_overlay->state().results().size(), 1);
    ASSERT_TRUE(m_list->isVisible());
    EXPECT_EQ(m_list->viewport()->height(), rowHeight());
    EXPECT_EQ(m_list->height(), rowHeight() + 2 * m_list->frameWidth());

    // A few rows make it as many rows tall.
    search(QStringLiteral("member 2"));
    const qsizetype shown = m_overlay->state().results().size();
    ASSERT_GE(shown, 2);
    ASSERT_LE(shown, 4);
    EXPECT_EQ(m_list->viewport()->height(), shown * rowHeight());
}

// Many results fill the room under the query and scroll, above the footer.
TEST_F(GlobalSearchOverlayTest, aLongResultListTakesTheRoomItHasAndScrolls)
{
    search(QStringLiteral("club member"));
    const qsizetype shown = m_overlay->state().results().size();
    ASSERT_GT(shown, 7);
    EXPECT_LT(m_list->viewport()->height(), shown * rowHeight());
    EXPECT_GT(m_list->viewport()->height(), 4 * rowHeight());
    const QWidget* footer = m_overlay->findChild<QWidget*>(QStringLiteral("globalSearchFooter"));
    ASSERT_NE(footer, nullptr);
    const QWidget* panel = m_overlay->findChild<QWidget*>(QStringLiteral("global-search-panel"));
    EXPECT_LE(m_list->mapTo(panel, QPoint(0, m_list->height())).y(), footer->mapTo(panel, QPoint(0, 0)).y());
    EXPECT_GT(m_list->verticalScrollBar()->maximum(), 0);
}

// The chip of the chosen scope looks chosen, and the look follows a new choice.
TEST_F(GlobalSearchOverlayTest, theChosenScopeChipIsFilled)
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    const auto face = [this](const QString& label) {
        auto* chip = m_overlay->findChild<QPushButton*>(QStringLiteral("globalSearchScope") + label);
        EXPECT_NE(chip, nullptr) << label.toStdString();
        if (chip == nullptr) {
            return QColor();
        }
        const QImage image = chip->grab().toImage();
        return image.pixelColor(theme::RingMargin + 4, image.height() / 2);
    };
    EXPECT_EQ(face(QStringLiteral("All")), t.colors.secondary);
    EXPECT_NE(face(QStringLiteral("Players")), t.colors.secondary);
    QTest::mouseClick(m_overlay->findChild<QPushButton*>(QStringLiteral("globalSearchScopePlayers")), Qt::LeftButton);
    EXPECT_EQ(m_overlay->state().scope(), SearchScope::players);
    EXPECT_EQ(face(QStringLiteral("Players")), t.colors.secondary);
    EXPECT_NE(face(QStringLiteral("All")), t.colors.secondary);
}

} // namespace
} // namespace bv::shell::search
