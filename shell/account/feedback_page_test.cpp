/*
 * Drives the feedback page through its real widgets, over a database file in a temporary directory
 * and against a fake service. A first run types a draft and ends without sending; a second run
 * over the same file must show that text, send it and display the receipt. Only the database path
 * and the service address pass from one run to the next, since each run builds its own controller,
 * draft store and page.
 */
#include "shell/account/feedback_page.h"

#include "platform/memory_secure_store.h"
#include "shell/account/feedback_report.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace bv::shell::account {
namespace {

using store::testing::FakeService;
using store::testing::spinUntil;
using store::testing::waitFor;

// One run of the application: the workspace over a database file that outlives it, its draft
// store and the feedback page.
struct PageRun
{
    PageRun(const QString& path, const QString& service)
        : db(store::DocumentDb::open(path))
        , repository(*db)
        , controller(repository, secureStore, service)
        , drafts(controller.session())
    {
        // The workspace state is loaded before the page is built, and the page's own load is
        // awaited below, so a test body starts with a form already filled from the draft.
        EXPECT_TRUE(waitFor(controller.loadState()));
        page = std::make_unique<FeedbackPage>(drafts, [](const QString&) {});
        page->resize(900, 800);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        EXPECT_TRUE(spinUntil([&] { return !page->state().loading(); }));
    }

    template <typename T = QWidget>
    T* child(const QString& name) const
    {
        // The lookup goes by object name and type together and gives null when either does not
        // match.
        return page->findChild<T*>(name);
    }

    // Members are destroyed from the bottom up: the page goes before the draft store it refers to,
    // and the database closes last.
    std::unique_ptr<store::DocumentDb> db;
    store::WorkspaceRepository repository;
    platform::MemorySecureStore secureStore;
    store::WorkspaceController controller;
    FeedbackDraftStore drafts;
    std::unique_ptr<FeedbackPage> page;
};

TEST(FeedbackPage, whatIsTypedSurvivesARestartAndIsSentWithAReceipt)
{
    FakeService service;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brevanto.db"));
    {
        PageRun run(path, service.baseUrl());
        QTest::keyClicks(run.child<QLineEdit>(QStringLiteral("feedbackSubject")), QStringLiteral("Pairing of round 3"));
        QTest::keyClicks(run.child<QPlainTextEdit>(QStringLiteral("feedbackMessage")),
                         QStringLiteral("Board 4 had the wrong colours."));
        // Typing only queues the saves; without this wait the run could end before the last
        // snapshot is written.
        EXPECT_TRUE(waitFor(run.drafts.pendingSave()));
        // The window closes without sending.
    }

    PageRun next(path, service.baseUrl());
    ASSERT_TRUE(next.page->state().report().has_value());
    EXPECT_EQ(next.child<QLineEdit>(QStringLiteral("feedbackSubject"))->text(), QStringLiteral("Pairing of round 3"));
    EXPECT_EQ(next.child<QPlainTextEdit>(QStringLiteral("feedbackMessage"))->toPlainText(),
              QStringLiteral("Board 4 had the wrong colours."));

    // Copied before the click, so that the checks below compare with the report as it was sent.
    const QString id = next.page->state().report()->id;
    QTest::mouseClick(next.child<QPushButton>(QStringLiteral("feedbackSend")), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return next.page->state().receiptId().has_value(); }));
    EXPECT_EQ(*next.page->state().receiptId(), id);
    ASSERT_EQ(service.feedbackReports().size(), 1);
    EXPECT_EQ(service.feedbackReports().first()["subject"], "Pairing of round 3");
    EXPECT_TRUE(next.child(QStringLiteral("feedbackReceipt"))->isVisible());
    // The sent draft is gone: the next load gives a new report.
    EXPECT_TRUE(waitFor(next.drafts.pendingSave()));
    QFuture<FeedbackReport> fresh = next.drafts.load();
    ASSERT_TRUE(waitFor(fresh));
    // A stored draft would come back with its own id, so a different one shows that the draft was
    // removed.
    EXPECT_NE(fresh.result().id, id);
    EXPECT_TRUE(fresh.result().subject.isEmpty());
}

} // namespace
} // namespace bv::shell::account
