/*
 * Checks the JSON form of a report and what the draft store guarantees: the order of queued
 * operations, removal by id, work that goes on after a failure, and sending. Some store tests use
 * a memory storage, whose content can be read and damaged directly. Those that must outlast a run
 * or reach the service build a whole workspace over a database file, with a fake service behind
 * it.
 */
#include "shell/account/feedback_report.h"

#include "core/errors.h"
#include "core/uuid.h"
#include "platform/memory_secure_store.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/testing/memory_service_storage.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace bv::shell::account {
namespace {

using store::testing::MemoryServiceStorage;
using store::testing::waitFor;

// The names are written out again instead of shared with the store, so changing where drafts are
// stored makes these tests fail.
const QString Settings = QStringLiteral("settings");
const QString DraftKey = QStringLiteral("feedback-draft");

// For futures expected to succeed: result() rethrows an error and so ends the test. Expected
// failures are waited for and then checked with waitForFinished().
template <typename T>
T resultOf(QFuture<T> future)
{
    EXPECT_TRUE(waitFor(future));
    return future.result();
}

TEST(FeedbackReport, newReportHasDefaultsAndAFreshId)
{
    const FeedbackReport a;
    const FeedbackReport b;
    EXPECT_TRUE(core::isUuidText(a.id));
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.kind, QStringLiteral("feedback"));
    // Literal values: a new product version or a build for another platform has to change them
    // here.
    EXPECT_EQ(a.appVersion, QStringLiteral("1.2.2"));
    EXPECT_EQ(a.platform, QStringLiteral("linux"));
    EXPECT_TRUE(a.subject.isEmpty() && a.message.isEmpty() && a.steps.isEmpty() && a.replyEmail.isEmpty());
}

TEST(FeedbackReport, jsonHasTheEightKeysInOrderAndReadsBackEqual)
{
    FeedbackReport report;
    report.kind = QStringLiteral("bug");
    // The dash and the ő lie outside Latin-1, so a conversion limited to that range would break
    // the comparison at the end.
    report.subject = QString::fromUtf16(u"Pairing of round 3 — Győr");
    report.message = QStringLiteral("Line one\nline two");
    report.steps = QStringLiteral("1. Pair\n2. Publish");
    report.replyEmail = QStringLiteral("arbiter@example.com");
    const core::Json json = report.toJson();
    // Collected by iteration because the order counts too: with sorted keys "appVersion" would
    // come first instead of "id".
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "kind", "subject", "message", "steps", "replyEmail", "appVersion", "platform"}));
    EXPECT_EQ(FeedbackReport::fromJson(json), report);
}

TEST(FeedbackReport, readRefusesAMissingOrMistypedKey)
{
    const core::Json good = FeedbackReport().toJson();
    // Each key is tried twice on a fresh copy, once erased and once as a number, which makes 16
    // refusals; the key is printed when one does not happen.
    for (const char* key : {"id", "kind", "subject", "message", "steps", "replyEmail", "appVersion", "platform"}) {
        core::Json missing = good;
        missing.erase(key);
        EXPECT_THROW(FeedbackReport::fromJson(missing), core::TypeError) << key;
        core::Json number = good;
        number[key] = 3;
        EXPECT_THROW(FeedbackReport::fromJson(number), core::TypeError) << key;
    }
    EXPECT_THROW(FeedbackReport::fromJson(core::Json::array()), core::TypeError);
}

TEST(FeedbackDraftStore, storesLoadsAndRemovesOnlyTheSentDraft)
{
    MemoryServiceStorage storage;
    FeedbackDraftStore drafts(storage);

    // Nothing stored: a new report each time.
    const FeedbackReport first = resultOf(drafts.load());
    // Two different ids also show that a load does not store the new report it gives.
    EXPECT_NE(first.id, resultOf(drafts.load()).id);

    FeedbackReport report;
    report.subject = QStringLiteral("Export");
    // The load is asked for before the save has run, and waits for it.
    QFuture<void> saved = drafts.save(report);
    const FeedbackReport loaded = resultOf(drafts.load());
    // Only the load was waited for, so a finished save proves that it ran first.
    EXPECT_TRUE(saved.isFinished());
    EXPECT_EQ(loaded, report);
    // Read past the store, to check the place and the exact form of what was written.
    EXPECT_EQ(storage.get(Settings, DraftKey), report.toJson());

    // Another id leaves the draft alone; its own id removes it.
    EXPECT_TRUE(waitFor(drafts.removeSent(core::newUuidV4())));
    EXPECT_TRUE(storage.get(Settings, DraftKey).has_value());
    EXPECT_TRUE(waitFor(drafts.removeSent(report.id)));
    EXPECT_FALSE(storage.get(Settings, DraftKey).has_value());
}

TEST(FeedbackDraftStore, damagedDraftFailsTheLoadAndANewSaveReplacesIt)
{
    MemoryServiceStorage storage;
    core::Json damaged = FeedbackReport().toJson();
    // Still an object, so it gets past the load's object check and fails while the fields are
    // read; the plain text stored further down does not get that far.
    damaged.erase("steps");
    storage.set(Settings, DraftKey, damaged);
    FeedbackDraftStore drafts(storage);
    QFuture<FeedbackReport> load = drafts.load();
    ASSERT_TRUE(waitFor(load));
    // The queue hands on the original exception, so its exact type can be expected here.
    EXPECT_THROW(load.waitForFinished(), core::TypeError);

    // A stored value that is not a map gives a new report.
    storage.set(Settings, DraftKey, core::Json("text"));
    EXPECT_EQ(resultOf(drafts.load()).kind, QStringLiteral("feedback"));

    FeedbackReport report;
    // A save does not look at the old value, so an unusable one cannot block it.
    EXPECT_TRUE(waitFor(drafts.save(report)));
    EXPECT_EQ(resultOf(drafts.load()), report);

    // A failing save is reported, and the next operations still run.
    storage.setFailTransactions(true);
    QFuture<void> failed = drafts.save(FeedbackReport());
    // The failure has to arrive before the fault is switched off below, or the queued save could
    // still succeed.
    ASSERT_TRUE(waitFor(failed));
    EXPECT_ANY_THROW(failed.waitForFinished());
    storage.setFailTransactions(false);
    // The failed save left the earlier draft in place, and its error did not stop this load.
    EXPECT_EQ(resultOf(drafts.load()), report);
}

// The workspace of one run of the application over a database file that outlives it.
struct AppRun
{
    AppRun(const QString& path, const QString& service)
        : db(store::DocumentDb::open(path))
        , repository(*db)
        , controller(repository, secureStore, service)
        , drafts(controller.session())
    {
        EXPECT_TRUE(waitFor(controller.loadState()));
    }

    // Each member uses ones declared above it, so the order matters both for building and,
    // reversed, for destruction.
    std::unique_ptr<store::DocumentDb> db;
    store::WorkspaceRepository repository;
    platform::MemorySecureStore secureStore;
    store::WorkspaceController controller;
    FeedbackDraftStore drafts;
};

TEST(FeedbackDraftStore, theLastSnapshotAskedForSurvivesARestart)
{
    store::testing::FakeService service;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brevanto.db"));
    FeedbackReport report;
    {
        // Destroyed at the end of the block, so the first run is over before the next one opens
        // the same file.
        auto run = std::make_unique<AppRun>(path, service.baseUrl());
        // Keystroke after keystroke, without waiting: each snapshot is queued behind the one before.
        QList<QFuture<void>> saves;
        for (const QString& subject : {QStringLiteral("P"), QStringLiteral("Pa"), QStringLiteral("Pai"),
                                       QStringLiteral("Pairing of round 3")}) {
            // The same report is changed between saves that may not have run yet; this works
            // because save() converts it during the call.
            report.subject = subject;
            saves.append(run->drafts.save(report));
        }
        report.message = QStringLiteral("Board 4 had the wrong colours.");
        saves.append(run->drafts.save(report));
        // Queued behind all five saves, four subjects and one message, so each of them must be
        // finished once this is.
        EXPECT_TRUE(waitFor(run->drafts.pendingSave()));
        for (const QFuture<void>& save : saves) {
            EXPECT_TRUE(save.isFinished());
        }
    }
    // The next run reads the last snapshot from the database file.
    AppRun next(path, service.baseUrl());
    // Equality covers all eight fields, so the id has to survive the restart as well.
    EXPECT_EQ(resultOf(next.drafts.load()), report);
}

TEST(FeedbackDraftStore, sendsWithoutTheSessionTokenAndRemovesOnlyTheSentDraft)
{
    store::testing::FakeService service;
    QTemporaryDir dir;
    AppRun run(dir.filePath(QStringLiteral("brevanto.db")), service.baseUrl());
    service.addAccount(QStringLiteral("ada@example.com"), QStringLiteral("pw"));
    // Signed in first, because without a session the missing authorization header would prove
    // nothing.
    ASSERT_TRUE(waitFor(run.controller.accountClient().signInWithPassword(QStringLiteral("ada@example.com"),
                                                                          QStringLiteral("pw"))));
    FeedbackReport report;
    report.kind = QStringLiteral("bug");
    report.subject = QString::fromUtf16(u"Export of Győr Open");
    report.message = QStringLiteral("The file is empty.");
    ASSERT_TRUE(waitFor(run.drafts.save(report)));

    EXPECT_EQ(resultOf(run.drafts.send(report)), report.id);
    ASSERT_EQ(service.feedbackReports().size(), 1);
    EXPECT_EQ(service.feedbackReports().first(), report.toJson());
    const QList<store::testing::FakeService::Request> sent = service.requestsTo("POST", QStringLiteral("feedback"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().header("authorization").isEmpty());

    // A newer draft written meanwhile stays; the sent one is removed.
    FeedbackReport newer;
    // A new report has its own id, and its save overwrites the sent draft under the single key.
    // Removing by the old id then finds the new one and leaves it.
    newer.subject = QStringLiteral("Another idea");
    ASSERT_TRUE(waitFor(run.drafts.save(newer)));
    EXPECT_TRUE(waitFor(run.drafts.removeSent(report.id)));
    EXPECT_EQ(resultOf(run.drafts.load()), newer);
    EXPECT_TRUE(waitFor(run.drafts.removeSent(newer.id)));
    EXPECT_NE(resultOf(run.drafts.load()).id, newer.id);

    // A refusal keeps the draft and gives the page's sentence.
    service.addFault({"POST", QStringLiteral("feedback"), store::testing::FakeService::FaultKind::Status500});
    // Status 500 takes the general branch for anything but 200 and 429, which fails before the
    // body is read.
    QFuture<QString> refused = run.drafts.send(newer);
    ASSERT_TRUE(waitFor(refused));
    EXPECT_ANY_THROW(refused.waitForFinished());
}

} // namespace
} // namespace bv::shell::account
