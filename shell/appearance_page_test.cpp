/*
 * Drives the appearance page with mouse clicks and checks that a look stays pending until Apply
 * hands it to the workspace controller. The fixture builds the chain under the page, from a
 * document database in a temporary folder through the repository to the controller, and puts a
 * callback in place of the clipboard. One test follows a preset from its card to the preview and
 * into the controller; the other follows a theme code out of the dialog and back in. The close
 * request, the dialog and the loaded look are awaited with spinUntil.
 */
#include "shell/appearance_page.h"

#include "platform/memory_secure_store.h"
#include "shell/appearance_code.h"
#include "shell/appearance_preview.h"
#include "shell/theme/workspace_theme.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace bv::shell {
namespace {

using store::testing::spinUntil;
using store::testing::waitFor;

// The order of the members matters: the later ones refer to earlier ones, and destruction runs in
// reverse, so the page goes before its controller and the database before the folder that holds
// its file.
class AppearancePageTest : public ::testing::Test
{
protected:
    AppearancePageTest()
        : m_db(store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
        , controller(m_repository, m_secureStore, QStringLiteral("http://127.0.0.1:9"))
    {
        // The stored state is loaded before the page is built, so the page starts from a settled
        // appearance.
        EXPECT_TRUE(waitFor(controller.loadState()));
        page = std::make_unique<AppearancePage>(controller, [this](const QString& text) {
            copied = text;
            return true;
        });
        page->resize(1280, 800);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    template <typename T = QWidget>
    T* child(const QString& name) const
    {
        // The search covers the page's own subtree and gives null when name or type does not
        // match, so callers assert on the result before using it.
        return page->findChild<T*>(name);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<store::DocumentDb> m_db;
    store::WorkspaceRepository m_repository;
    platform::MemorySecureStore m_secureStore;
    store::WorkspaceController controller;
    std::unique_ptr<AppearancePage> page;
    QString copied;
};

TEST_F(AppearancePageTest, aPresetIsPreviewedInItsRealThemeAndStoredOnlyByApply)
{
    // The preset has to differ from the default look, otherwise the click would leave nothing to
    // apply and the button would stay disabled.
    const theme::AppearancePreset& club = theme::appearancePresets()[1];
    auto* apply = child<QPushButton>(QStringLiteral("appearance-apply"));
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->isEnabled());

    QWidget* card = child(QStringLiteral("preset-") + club.name);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(page->state().pending(), club.appearance);
    EXPECT_TRUE(apply->isEnabled());
    // The preview is built in the theme the look would give, in the preview's brightness.
    const theme::WorkspaceTheme expected = theme::buildWorkspaceTheme(page->state().previewBrightness(), club.appearance);
    // previewTheme() is the target of the change and is set at once; look() could still hold
    // colours from the middle of the 200 ms transition.
    EXPECT_EQ(page->preview()->previewTheme().colors.primary, expected.colors.primary);
    EXPECT_EQ(page->preview()->previewTheme().colors.background, expected.colors.background);
    // Nothing is stored yet.
    EXPECT_TRUE(theme::WorkspaceAppearance::fromJson(controller.appearance()).isDefault());

    // The spy is connected before the click so that a close request sent during the click is
    // counted too.
    QSignalSpy closed(page.get(), &kit::PageFrame::closeRequested);
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !closed.isEmpty(); }));
    EXPECT_EQ(theme::WorkspaceAppearance::fromJson(controller.appearance()), club.appearance);
}

TEST_F(AppearancePageTest, theThemeCodeDialogCopiesThisLookAndLoadsAnother)
{
    const theme::AppearancePreset& editorial = theme::appearancePresets()[2];
    page->openThemeCode();
    QWidget* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == u"appearanceCodeDialog" && top->isVisible()) {
                dialog = top;
            }
        }
        return dialog != nullptr;
    }));
    auto* code = dialog->findChild<QPlainTextEdit*>(QStringLiteral("appearanceCode"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->toPlainText(), encodeAppearanceCode(theme::WorkspaceAppearance()));
    auto* copy = dialog->findChild<QPushButton*>(QStringLiteral("appearanceCodeCopy"));
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    // The literal pins the exact code of the default look; comparing with the encoder alone would
    // not notice a changed format.
    EXPECT_EQ(copied, QStringLiteral("BV1.e30"));
    EXPECT_EQ(copy->text(), QStringLiteral("Copied"));

    // A code that is not valid keeps the dialog open and the pending look.
    code->setPlainText(QStringLiteral("BV1.not a code"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("appearanceCodeLoad")), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(page->state().pending().isDefault());

    code->setPlainText(encodeAppearanceCode(editorial.appearance));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("appearanceCodeLoad")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return page->state().pending() == editorial.appearance; }));
    // Loaded, not stored: Apply stores it.
    EXPECT_TRUE(theme::WorkspaceAppearance::fromJson(controller.appearance()).isDefault());
}

} // namespace
} // namespace bv::shell
