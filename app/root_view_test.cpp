#include "app/app_interface.h"
#include "app/root_view.h"
#include "app/storage_error_page.h"
#include "app/workspace_summary_view.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TestHost final : public bv::app::Host
{
public:
    bool prefersDarkAppearance() const override { return false; }
    bool openUrl(const QUrl&) override { return false; }
};

class RootViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        m_folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir(m_folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }
    void TearDown() override { QDir(m_folder).removeRecursively(); }

    QString databasePath() const { return QDir(m_folder).filePath(QStringLiteral("brevanto.db")); }

    QString m_folder;
    TestHost m_host;
};

TEST_F(RootViewTest, firstStartCreatesTheDatabaseAndShowsAnEmptyWorkspace)
{
    std::unique_ptr<QWidget> view(bv::app::createRootView(m_host));
    ASSERT_NE(qobject_cast<bv::app::WorkspaceSummaryView*>(view.get()), nullptr);
    EXPECT_TRUE(QFile::exists(databasePath()));
    auto* counts = view->findChild<QLabel*>(QStringLiteral("workspaceCountsLabel"));
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->text(), QStringLiteral("0 tournaments · 0 players · 0 series"));
}

TEST_F(RootViewTest, damagedDatabaseShowsTheStorageErrorPageAndIsLeftUnchanged)
{
    const QByteArray damaged = "{\"version\":1,\"brevanto-db\":1,\"codec\":\"x\"}\n";
    {
        QFile file(databasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    std::unique_ptr<QWidget> view(bv::app::createRootView(m_host));
    ASSERT_NE(qobject_cast<bv::app::StorageErrorPage*>(view.get()), nullptr);
    auto* label = view->findChild<QLabel*>(QStringLiteral("storageErrorLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), bv::app::StorageErrorPage::text(QStringLiteral("Invalid codec signature")));

    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

} // namespace
