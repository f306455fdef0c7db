/*
 * Drives a WorkspaceController over a file-backed repository and checks its loading, action queue,
 * selection, settings, notifications and synchronization. A typical test fills the repository
 * directly, brings the content into the controller with load(), calls an action and turns the
 * returned future into text with outcome(), which gives "<ok>" or the failure message. What is
 * written behind the controller's back stays unlisted until a reload, and several tests rest on
 * that gap. m_notifications counts on through a test, so tests that have already loaded compare it
 * with a baseline taken beforehand. The last tests need no controller and check the free functions
 * for entry texts, theme names and linkable FIDE ids.
 */
#include "store/workspace_controller.h"

#include "core/errors.h"
#include "core/uuid.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/document_db.h"
#include "store/workspace_repository.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/testing/workspace_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPromise>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace bv::store {
namespace {

using core::Json;
using core::Tournament;
using core::TournamentPlayer;

// The ids ascend in their first digit, so id order is also First, Second, Third. Tests that expect
// a fallback selection or index into the tournament list depend on this order.
const QString FirstId = QStringLiteral("10000000-0000-4000-8000-000000000001");
const QString SecondId = QStringLiteral("20000000-0000-4000-8000-000000000002");
const QString ThirdId = QStringLiteral("30000000-0000-4000-8000-000000000003");
const QString EventId = QStringLiteral("e0000000-0000-4000-8000-00000000000e");

using testing::outcome;
using testing::spinUntil;
using testing::waitFor;

// The type of the failure of a future: exactly one of these catches it.
template <typename E, typename T>
bool failsWith(QFuture<T> future)
{
    // Waits with the event loop running first, because waitForFinished() alone blocks the thread
    // and a future completed by a timer or queued call on it would never finish. EXPECT is used
    // since ASSERT cannot return from a function with a result.
    EXPECT_TRUE(waitFor(future));
    try {
        // Rethrows the exception stored in the future. A future that finished normally falls
        // through to the last return, so success counts as "does not fail with E".
        future.waitForFinished();
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}

// Builds an entrant with a fixed rating. An omitted fideId stays empty, which addToMyPlayers
// accepts without the duplicate check that a repeated FIDE id meets.
TournamentPlayer entrant(const QString& name, qint64 number, const QString& fideId = {})
{
    TournamentPlayer player(name, number);
    player.rating = 1800;
    player.fideId = fideId;
    return player;
}

// Gives two entrants with the distinct pairing numbers 1 and 2, so the result validates as it
// stands. A test that needs an invalid tournament damages the JSON afterwards.
Tournament tournament(const QString& id, const QString& name = QStringLiteral("Spring Open"))
{
    Tournament t(name);
    t.id = id;
    t.players.append(entrant(QStringLiteral("Ada Lovelace"), 1));
    t.players.append(entrant(QStringLiteral("Alan Turing"), 2));
    return t;
}

// Adds two direct paths to the stored data: one that writes a tournament document without going
// through the repository, and one that reads a setting without asking the controller. The second
// lets a test tell a persisted value from one held in memory alone.
class WorkspaceControllerTest : public testing::WorkspaceFixture
{
protected:
    // Bypasses every check: what an older version or a damaged sync could have left behind.
    void storeRaw(const QString& id, const Json& document)
    {
        m_db->transaction([&](Transaction& t) { t.put(stores::Tournaments, RecordKey(id), document); });
    }
    std::optional<Json> setting(const char* name) const { return m_repository.setting(QString::fromLatin1(name)); }
};

// Nothing is loaded here, so these are the values of a freshly constructed controller. The queue's
// tail must already be finished, otherwise a caller waiting for it before the first action would
// hang.
TEST_F(WorkspaceControllerTest, startsEmptyWithTheDocumentedDefaults)
{
    auto& c = controller();
    EXPECT_TRUE(c.tournaments().isEmpty());
    EXPECT_TRUE(c.libraryPlayers().isEmpty());
    EXPECT_TRUE(c.series().isEmpty());
    EXPECT_FALSE(c.selectedTournamentId().has_value());
    EXPECT_EQ(c.selectedTournament(), nullptr);
    EXPECT_EQ(c.section(), 0);
    EXPECT_EQ(c.outboxCount(), 0);
    EXPECT_TRUE(c.conflicts().isEmpty());
    EXPECT_EQ(c.themeMode(), ThemeMode::system);
    EXPECT_EQ(c.appearance(), Json::object());
    EXPECT_FALSE(c.sidebarCollapsed());
    EXPECT_FALSE(c.isBusy());
    EXPECT_TRUE(c.queueTail().isFinished());
    EXPECT_FALSE(c.runningFideCheck().has_value());
    EXPECT_FALSE(c.lastFideCheckSignature().has_value());
    EXPECT_FALSE(c.nextFideCheckTime().has_value());
    EXPECT_EQ(&c.clock(), &core::Clock::system());
    EXPECT_EQ(c.session().baseUrl(), QStringLiteral("https://service.example"));

    // The default pairing functions can be called like installed ones: they return a future that
    // fails with a readable message, so a caller needs no check for a missing function.
    Tournament t = tournament(FirstId);
    EXPECT_EQ(outcome(c.individualPairing()(t)), QStringLiteral("Pairing is not available in this build."));
    EXPECT_EQ(outcome(c.teamPairing()(t)), QStringLiteral("Team pairing is not available in this build."));
}

// The address is checked in the constructor, which throws directly because there is no future yet
// to carry the failure. A plain http address on a remote host is refused with a FormatError.
TEST_F(WorkspaceControllerTest, anUnacceptableServiceAddressFailsTheConstruction)
{
    try {
        WorkspaceController c(m_repository, m_secureStore, QStringLiteral("http://service.example"));
        FAIL() << "the address was accepted";
    } catch (const core::FormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Use HTTPS to protect your sign-in details."));
    }
}

TEST_F(WorkspaceControllerTest, forwardsTheSessionsNotifications)
{
    auto& c = controller();
    // One change of the session must reach the controller's listeners as exactly one notification.
    // No load comes before it, so the count starts from zero.
    c.session().setSyncStatus(QStringLiteral("Uploading…"));
    EXPECT_EQ(m_notifications, 1);
}

// A few hundred actions queued at once, from the caller and from several timers, each finishing at
// once, later through a timer, or failing in either way. They must never overlap, must start in
// queue order, hand each failure to its own caller, and reload (notify) after successes only.
TEST_F(WorkspaceControllerTest, aBurstOfActionsRunsOneAtATimeInQueueOrder)
{
    auto& c = controller();
    load();
    // The initial load has notified already. Counting from here leaves just the notifications
    // caused by the burst.
    const int baseline = m_notifications;

    constexpr int Count = 320;
    int running = 0;
    int mostRunning = 0;
    std::vector<int> queued;
    std::vector<int> started;
    std::vector<QFuture<void>> futures(Count);
    // -1 marks a caller that has not yet heard of its action's end. Real notification counts are
    // never negative, so the wait further down can test for >= 0.
    std::vector<int> notificationsWhenDone(Count, -1);
    int successes = 0;

    // Picks 3, 10, 17 and so on, 46 of the 320 actions. The refusal for i % 11 == 5 comes first,
    // so 38, 115, 192 and 269, which match both rules, report "refused".
    auto expectedFailure = [](int i) {
        return i % 7 == 3;
    };
    auto makeAction = [&](int i) {
        // The return type is spelled out because the body can leave by an exception as well as
        // with a future. i is copied, since the action may run long after queueOne() has returned.
        return [&, i]() -> QFuture<void> {
            ++running;
            mostRunning = std::max(mostRunning, running);
            started.push_back(i);
            // Fails before any future exists: the exception leaves the action itself, and the
            // queue must turn it into the caller's failed future. running is lowered first, or
            // later actions would seem to overlap with this one.
            if (i % 11 == 5) {
                --running;
                throw core::StateError(QStringLiteral("refused %1").arg(i));
            }
            // QPromise cannot be copied, so a shared pointer lets the finish closure own it until
            // the timer fires. A promise destroyed before finishing would cancel its future, and
            // the action would count as cancelled.
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            auto finish = [&, promise, i] {
                // Some write to the repository, as real actions do (not all: each commit syncs the disk).
                if (i % 16 == 0) {
                    m_repository.writeSetting(QStringLiteral("burst"), Json(i));
                }
                // Must come before finish(), because finishing a future can run its continuations
                // at once and these may start the next action. Lowered afterwards, the counter
                // could reach 2 without any real overlap.
                --running;
                if (expectedFailure(i)) {
                    promise->setException(
                        std::make_exception_ptr(core::StateError(QStringLiteral("failed %1").arg(i))));
                }
                promise->finish();
            };
            // Multiples of 3 finish before the action returns, so the queue receives a future that
            // is already done. The others finish 1 or 2 ms later from the event loop, which
            // exercises the waiting path.
            if (i % 3 == 0) {
                finish();
            } else {
                QTimer::singleShot(i % 3, finish);
            }
            return promise->future();
        };
    };
    int next = 0;
    auto queueOne = [&] {
        const int i = next++;
        queued.push_back(i);
        futures[i] = c.runAction(makeAction(i));
        // The continuation takes the future itself, not its value, so it also runs for failed
        // actions. A continuation without that parameter would be skipped on an exception and
        // leave -1 in the list.
        futures[i].then(&c, [&, i](QFuture<void>) { notificationsWhenDone[i] = m_notifications; });
    };
    // Half at once, the rest from three timers firing while the first ones run.
    for (int i = 0; i < Count / 2; ++i) {
        queueOne();
    }
    std::vector<std::unique_ptr<QTimer>> timers;
    for (int t = 0; t < 3; ++t) {
        auto timer = std::make_unique<QTimer>();
        // The intervals are 0, 1 and 2 ms. The zero timer fires on each pass of the event loop, so
        // new actions arrive between the steps of running ones.
        timer->setInterval(t);
        QObject::connect(timer.get(), &QTimer::timeout, [&, raw = timer.get()] {
            if (next < Count) {
                queueOne();
            } else {
                raw->stop();
            }
        });
        timer->start();
        timers.push_back(std::move(timer));
    }
    // The tail is taken only after the last action has been queued, since an earlier tail would
    // not cover actions added later. The last caller's continuation is delivered separately and
    // needs a wait of its own.
    ASSERT_TRUE(spinUntil([&] { return next == Count; }));
    ASSERT_TRUE(waitFor(c.queueTail()));
    ASSERT_TRUE(waitFor(futures[Count - 1]));
    ASSERT_TRUE(spinUntil([&] { return notificationsWhenDone[Count - 1] >= 0; }));

    EXPECT_EQ(mostRunning, 1);
    // Both lists hold action numbers, so equality proves that none was lost, repeated or
    // overtaken, including those queued from timers.
    EXPECT_EQ(started, queued);
    for (int i = 0; i < Count; ++i) {
        const QString result = outcome(futures[i]);
        if (i % 11 == 5) {
            EXPECT_EQ(result, QStringLiteral("refused %1").arg(i));
        } else if (expectedFailure(i)) {
            EXPECT_EQ(result, QStringLiteral("failed %1").arg(i));
        } else {
            EXPECT_EQ(result, QStringLiteral("<ok>")) << i;
            ++successes;
        }
    }
    // 29 actions are refused and 46 fail, with 4 in both groups, so 71 do not succeed and 249 do.
    // Exactly 249 notifications means one reload for each success and none for a failure.
    EXPECT_EQ(m_notifications - baseline, successes);
    // Each success had reloaded before its caller heard of it; a failure had not.
    int reloads = baseline;
    for (int i = 0; i < Count; ++i) {
        const bool failed = i % 11 == 5 || expectedFailure(i);
        if (!failed) {
            ++reloads;
        }
        // A lower bound, because later actions may have reloaded before this continuation ran. For
        // example, actions 0, 1, 2 and 4 succeed while 3 and 5 do not, so the caller of 4 must see
        // at least baseline + 4.
        EXPECT_GE(notificationsWhenDone[i], reloads) << i;
    }
}

TEST_F(WorkspaceControllerTest, aSucceededActionIsReloadedAndAFailedOneIsNot)
{
    auto& c = controller();
    load();
    auto first = c.runAction([&] {
        store(tournament(FirstId));
        return QtFuture::makeReadyFuture();
    });
    // The return type must be written out: the body ends in a throw, so the compiler would deduce
    // void and the action would not yield a future. The write before the throw stays in the
    // repository, as nothing rolls it back.
    auto second = c.runAction([&]() -> QFuture<void> {
        store(tournament(SecondId));
        throw core::StateError(QStringLiteral("Stopped."));
    });
    QList<int> sizesSeen;
    auto third = c.runAction([&] {
        sizesSeen.append(static_cast<int>(c.tournaments().size()));
        return QtFuture::makeReadyFuture();
    });
    EXPECT_EQ(outcome(first), QStringLiteral("<ok>"));
    EXPECT_EQ(outcome(second), QStringLiteral("Stopped."));
    EXPECT_EQ(outcome(third), QStringLiteral("<ok>"));
    // The third saw the state after the first, not the unreloaded write of the failed second.
    EXPECT_EQ(sizesSeen, QList<int>{1});
    // The third action's own reload picks up the tournament left by the failed second one. The
    // list therefore goes from 1 while the third runs to 2 after it.
    EXPECT_EQ(c.tournaments().size(), 2);
}

TEST_F(WorkspaceControllerTest, aCancelledActionFailsItsCallerAndTheQueueGoesOn)
{
    auto& c = controller();
    auto cancelled = c.runAction([] {
        QPromise<void> abandoned;
        abandoned.start();
        return abandoned.future(); // the promise dies unfinished: the future is cancelled
    });
    // Queued before the cancelled action has been waited for. A queue that continued only after a
    // normal result would not run this one, because a cancelled future carries neither a result
    // nor an exception.
    auto after = c.runAction([] { return QtFuture::makeReadyFuture(); });
    EXPECT_EQ(outcome(cancelled), QStringLiteral("The operation was cancelled."));
    EXPECT_EQ(outcome(after), QStringLiteral("<ok>"));
}

TEST_F(WorkspaceControllerTest, loadCorrectsTheSelectionWithoutWritingItBack)
{
    store(tournament(SecondId));
    store(tournament(ThirdId));
    // Points the stored selection at a tournament that does not exist. The load falls back to the
    // first listed one, SecondId, but in memory only: the setting still names FirstId afterwards.
    m_repository.writeSetting(QStringLiteral("selected"), Json(FirstId.toStdString()));
    load();
    EXPECT_EQ(controller().selectedTournamentId(), SecondId);
    ASSERT_NE(controller().selectedTournament(), nullptr);
    EXPECT_EQ(controller().selectedTournament()->id, SecondId);
    EXPECT_EQ(setting("selected"), Json(FirstId.toStdString()));
}

// With no tournament to fall back to, the stale stored id must give no selection at all, not an id
// that no list entry matches.
TEST_F(WorkspaceControllerTest, loadOfAnEmptyWorkspaceSelectsNothing)
{
    m_repository.writeSetting(QStringLiteral("selected"), Json(FirstId.toStdString()));
    load();
    EXPECT_FALSE(controller().selectedTournamentId().has_value());
}

TEST_F(WorkspaceControllerTest, loadReadsTheSettingsLeniently)
{
    struct Case
    {
        const char* name;
        Json sidebar;
        bool collapsed;
    };
    // Only the JSON boolean true collapses the sidebar. Text and numbers count as false and do not
    // fail the load, unlike a theme or selection of the wrong type.
    for (const Case& item : {Case{"boolean true", Json(true), true},
                             Case{"text true", Json("true"), false},
                             Case{"number 1", Json(1), false},
                             Case{"boolean false", Json(false), false}}) {
        m_repository.writeSetting(QStringLiteral("sidebarCollapsed"), item.sidebar);
        load();
        EXPECT_EQ(controller().sidebarCollapsed(), item.collapsed) << item.name;
    }
    // An appearance that is not an object is replaced by an empty one, so readers can look up keys
    // in it without checking its type first.
    m_repository.writeSetting(QStringLiteral("workspaceAppearance"), Json::array());
    load();
    EXPECT_EQ(controller().appearance(), Json::object());
    Json appearance = {{"accent", "teal"}};
    m_repository.writeSetting(QStringLiteral("workspaceAppearance"), appearance);
    m_repository.writeSetting(QStringLiteral("theme"), Json("dark"));
    m_repository.writeSetting(QStringLiteral("username"), Json("ada@example.com"));
    m_repository.writeSetting(QStringLiteral("lastSync"), Json("2025-03-08T09:41:07.123Z"));
    load();
    EXPECT_EQ(controller().appearance(), appearance);
    EXPECT_EQ(controller().themeMode(), ThemeMode::dark);
    EXPECT_EQ(controller().session().userName(), QStringLiteral("ada@example.com"));
    ASSERT_TRUE(controller().session().lastSyncTime().has_value());
    // The time must come back with its milliseconds unchanged, hence the comparison of the full
    // text.
    EXPECT_EQ(controller().session().lastSyncTime()->toText(), QStringLiteral("2025-03-08T09:41:07.123Z"));
}

// Text that is no time is tolerated and leaves the session without one. A lastSync that is not
// text at all is treated more strictly and fails the load.
TEST_F(WorkspaceControllerTest, anUnparsableLastSyncLeavesTheSessionWithoutATime)
{
    m_repository.writeSetting(QStringLiteral("lastSync"), Json("yesterday"));
    load();
    EXPECT_FALSE(controller().session().lastSyncTime().has_value());
}

TEST_F(WorkspaceControllerTest, everyLoadDeletesTheLegacyEndpoint)
{
    // The second round writes the setting again after it was deleted, which shows that the removal
    // belongs to each load and is not a step done once.
    for (int i = 0; i < 2; ++i) {
        m_repository.writeSetting(QStringLiteral("endpoint"), Json("https://old.example"));
        load();
        EXPECT_FALSE(setting("endpoint").has_value());
    }
    // The stored address is dropped without being used: the session keeps the one given at
    // construction.
    EXPECT_EQ(controller().session().baseUrl(), QStringLiteral("https://service.example"));
    // An ordinary load writes nothing.
    const QByteArray before = fileBytes();
    load();
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(WorkspaceControllerTest, aRefusedStoredStateFailsTheLoadAndLeavesTheFileAsItWas)
{
    struct Case
    {
        const char* key;
        Json value;
        const char* message;
        bool typeError;
    };
    // Two kinds of refusal are covered. Text that names no theme raises InvalidArgumentError,
    // while a value of the wrong JSON type raises TypeError and names the setting in its message.
    for (const Case& item :
         {Case{"theme", Json("sepia"), "Unknown theme mode: sepia", false},
          Case{"theme", Json(2), "The setting \"theme\" holds a value of another type.", true},
          Case{"selected", Json(7), "The setting \"selected\" holds a value of another type.", true},
          Case{"username", Json::array(), "The setting \"username\" holds a value of another type.", true},
          Case{"lastSync", Json(false), "The setting \"lastSync\" holds a value of another type.", true}}) {
        // Clears what earlier cases stored. Without this, a bad theme from the first case could
        // fail the load in a later one and hide the setting under test.
        m_db->transaction([](Transaction& t) { t.remove(stores::Settings, RecordKey("theme")); });
        m_db->transaction([](Transaction& t) { t.remove(stores::Settings, RecordKey("selected")); });
        m_db->transaction([](Transaction& t) { t.remove(stores::Settings, RecordKey("username")); });
        m_db->transaction([](Transaction& t) { t.remove(stores::Settings, RecordKey("lastSync")); });
        Tournament lacking = tournament(FirstId);
        Json document = lacking.toJson();
        storeRaw(FirstId, document); // entrants without library ids: the load would write them
        // Together with the missing library ids, this gives the load two things it would normally
        // write. An unchanged file then proves that the settings are checked before either write
        // happens.
        m_repository.writeSetting(QStringLiteral("endpoint"), Json("https://old.example"));
        m_repository.writeSetting(QString::fromLatin1(item.key), item.value);
        const QByteArray before = fileBytes();

        auto future = controller().loadState();
        EXPECT_EQ(outcome(future), QString::fromUtf8(item.message)) << item.key;
        if (item.typeError) {
            // The future already read by outcome() is read again. A QFuture keeps its exception,
            // so waiting a second time rethrows it and the type can be checked apart from the
            // message.
            EXPECT_TRUE(failsWith<core::TypeError>(future)) << item.key;
        } else {
            EXPECT_TRUE(failsWith<core::InvalidArgumentError>(future)) << item.key;
        }
        EXPECT_EQ(fileBytes(), before) << item.key;
    }
}

// A stored tournament that no longer validates must not lock the organizer out of the workspace:
// the library-id pass leaves it as stored, lists it, and says why.
TEST_F(WorkspaceControllerTest, aStoredTournamentThatNoLongerValidatesIsListedAndReported)
{
    Json broken = tournament(FirstId, QStringLiteral("Broken")).toJson();
    broken["players"][1]["number"] = 1; // two entrants with one pairing number
    storeRaw(FirstId, broken);
    Json lacking = tournament(SecondId, QStringLiteral("Lacking ids")).toJson();
    storeRaw(SecondId, lacking);
    // Reads the document back as stored, so the later comparison shows whether the load itself
    // changed anything in it.
    const Json storedBroken = *m_db->get(stores::Tournaments, RecordKey(FirstId));

    load();
    ASSERT_EQ(controller().tournaments().size(), 2);
    ASSERT_EQ(controller().unsavedTournaments().size(), 1);
    const UnsavedTournament& unsaved = controller().unsavedTournaments().first();
    EXPECT_EQ(unsaved.id, FirstId);
    EXPECT_EQ(unsaved.name, QStringLiteral("Broken"));
    EXPECT_FALSE(unsaved.message.isEmpty());
    EXPECT_EQ(*m_db->get(stores::Tournaments, RecordKey(FirstId)), storedBroken);
    // The valid one got its library ids, and the library records were listed by the same load.
    for (const auto& player : controller().tournaments()[1].players) {
        EXPECT_FALSE(player.directoryId.isEmpty());
    }
    // Two records for the two entrants of the valid tournament. The broken one adds none, because
    // its library-id pass was not saved.
    EXPECT_EQ(controller().libraryPlayers().size(), 2);

    // Mended, the next load saves it and the report goes away.
    storeRaw(FirstId, tournament(FirstId, QStringLiteral("Broken")).toJson());
    load();
    EXPECT_TRUE(controller().unsavedTournaments().isEmpty());
}

// Large libraries are read on several threads; the order and the reported failure must not depend on it.
TEST_F(WorkspaceControllerTest, aLargeLibraryIsListedInIdOrderAndOneUnreadableRecordFailsTheLoad)
{
    constexpr int Count = 700;
    m_db->transaction([&](Transaction& t) {
        for (int i = 0; i < Count; ++i) {
            // The number is padded to 12 digits and counts down: i = 0 gives 700 and i = 699 gives
            // 1. Insertion order is thus the reverse of id order, and a list in insertion order
            // would fail the check.
            const QString id = QStringLiteral("00000000-0000-4000-8000-%1").arg(Count - i, 12, 10, QChar(u'0'));
            core::DirectoryPlayer record(id, entrant(QStringLiteral("Player %1").arg(i), 1));
            t.put(stores::Players, RecordKey(id), record.toJson());
        }
        Json later = core::DirectoryPlayer(QStringLiteral("00000000-0000-4000-8000-000000000600"),
                                           entrant(QStringLiteral("Newer"), 1))
                         .toJson();
        // Replaces record 600 with one of a higher schema version, written after the loop so that
        // it overwrites the good record.
        later["schemaVersion"] = 2;
        t.put(stores::Players, RecordKey("00000000-0000-4000-8000-000000000600"), later);
        Json earlier = later;
        earlier["schemaVersion"] = 1;
        // Record 50 has a readable version but no player, which is the TypeError expected below.
        // Reporting the failure by exception type shows which of the two records was chosen,
        // whichever thread met its record first.
        earlier.erase("player");
        t.put(stores::Players, RecordKey("00000000-0000-4000-8000-000000000050"), earlier);
    });
    // Both records are unreadable; the one with the smaller id is the one reported.
    EXPECT_TRUE(failsWith<core::TypeError>(controller().loadState()));

    m_db->transaction([](Transaction& t) {
        t.remove(stores::Players, RecordKey("00000000-0000-4000-8000-000000000050"));
        t.remove(stores::Players, RecordKey("00000000-0000-4000-8000-000000000600"));
    });
    load();
    // 700 records less the two removed ones leaves 698. The strict comparison that follows also
    // rules out the same id listed twice.
    ASSERT_EQ(controller().libraryPlayers().size(), Count - 2);
    for (qsizetype i = 1; i < controller().libraryPlayers().size(); ++i) {
        EXPECT_LT(controller().libraryPlayers()[i - 1].id(), controller().libraryPlayers()[i].id());
    }

    // A reload reads only what changed since, and sees every change: a renamed record, a deleted one.
    const QString renamed = QStringLiteral("00000000-0000-4000-8000-000000000001");
    const QString deleted = QStringLiteral("00000000-0000-4000-8000-000000000002");
    m_db->transaction([&](Transaction& t) {
        t.put(stores::Players,
              RecordKey(renamed),
              core::DirectoryPlayer(renamed, entrant(QStringLiteral("Renamed"), 1)).toJson());
        Json tombstone = *t.get(stores::Players, RecordKey(deleted));
        // Marks the record as deleted but keeps it stored, so the list must drop it although its
        // key still exists. The count falls from 698 to 697 and the renamed record stays first.
        tombstone["_deleted"] = true;
        t.put(stores::Players, RecordKey(deleted), tombstone);
    });
    load();
    ASSERT_EQ(controller().libraryPlayers().size(), Count - 3);
    EXPECT_EQ(controller().libraryPlayers().first().id(), renamed);
    EXPECT_EQ(controller().libraryPlayers().first().player().name, QStringLiteral("Renamed"));
    EXPECT_NE(controller().libraryPlayers()[1].id(), deleted);
}

TEST_F(WorkspaceControllerTest, loadCountsTheOutboxAndListsTheConflicts)
{
    store(tournament(FirstId));
    m_db->transaction([](Transaction& t) {
        // Conflicts are listed by their record keys, whatever the records hold. A tournament
        // appears under its bare id, the other key with its prefix, and the digits sort before the
        // letters.
        t.put(stores::Conflicts, RecordKey(FirstId), Json::object());
        t.put(stores::Conflicts, RecordKey("player/abc"), Json::object());
    });
    load();
    EXPECT_EQ(controller().outboxCount(), static_cast<int>(m_repository.outboxCount()));
    EXPECT_GE(controller().outboxCount(), 1);
    EXPECT_EQ(controller().conflicts(), (QStringList{FirstId, QStringLiteral("player/abc")}));
}

TEST_F(WorkspaceControllerTest, updateTournamentSelectsUnlessAskedNotTo)
{
    store(tournament(FirstId));
    store(tournament(SecondId));
    load();
    auto& c = controller();
    ASSERT_EQ(c.selectedTournamentId(), FirstId);

    // Returns a change function that holds its own copy of the name, because updateTournament
    // applies it later on the queue.
    auto rename = [](const QString& name) {
        return [name](Tournament& t) {
            t.name = name;
        };
    };
    EXPECT_EQ(outcome(c.updateTournament(rename(QStringLiteral("Quiet")), SecondId, false)), QStringLiteral("<ok>"));
    EXPECT_EQ(c.selectedTournamentId(), FirstId);
    EXPECT_EQ(c.listedTournament(SecondId)->name, QStringLiteral("Quiet"));
    // FirstId is selected by the load's fallback and the update was told not to select, so up to
    // this point nothing has written the setting.
    EXPECT_FALSE(setting("selected").has_value());

    EXPECT_EQ(outcome(c.updateTournament(rename(QStringLiteral("Loud")), SecondId)), QStringLiteral("<ok>"));
    EXPECT_EQ(c.selectedTournamentId(), SecondId);
    EXPECT_EQ(setting("selected"), Json(SecondId.toStdString()));
    EXPECT_EQ(c.listedTournament(SecondId)->name, QStringLiteral("Loud"));

    const QByteArray before = fileBytes();
    // The missing id is refused before anything is written: neither the tournament nor the
    // selection setting reaches the file.
    EXPECT_EQ(outcome(c.updateTournament(rename(QStringLiteral("Ghost")), ThirdId)),
              QStringLiteral("This tournament has been deleted."));
    EXPECT_EQ(fileBytes(), before);
}

// Two groups share an event id and the third tournament has none assigned. Saving one group under
// a new name must carry the name to its sibling, while the tournament outside the event is renamed
// alone.
TEST_F(WorkspaceControllerTest, renamingAGroupRenamesTheOtherGroupsOfItsEvent)
{
    Tournament a = tournament(FirstId, QStringLiteral("City Open"));
    a.eventId = EventId;
    a.groupName = QStringLiteral("A");
    Tournament b = tournament(SecondId, QStringLiteral("City Open"));
    b.eventId = EventId;
    b.groupName = QStringLiteral("B");
    QList<Tournament> batch{a, b};
    m_repository.saveTournaments(batch);
    Tournament alone = tournament(ThirdId, QStringLiteral("Alone"));
    store(alone);
    load();
    auto& c = controller();

    // The edit is made on a deep copy, so the listed tournament keeps its old name until the save
    // has stored the new one and reloaded.
    Tournament renamed = c.listedTournament(FirstId)->deepCopy();
    renamed.name = QStringLiteral("Town Open");
    EXPECT_EQ(outcome(c.saveTournament(renamed)), QStringLiteral("<ok>"));
    EXPECT_EQ(c.listedTournament(SecondId)->name, QStringLiteral("Town Open"));
    EXPECT_EQ(c.selectedTournamentId(), FirstId);

    Tournament single = c.listedTournament(ThirdId)->deepCopy();
    single.name = QStringLiteral("Still alone");
    EXPECT_EQ(outcome(c.saveTournament(single, false)), QStringLiteral("<ok>"));
    EXPECT_EQ(c.listedTournament(ThirdId)->name, QStringLiteral("Still alone"));
    EXPECT_EQ(c.selectedTournamentId(), FirstId);
}

TEST_F(WorkspaceControllerTest, aStaleSettingsPageSaveReloadsAndIsRefused)
{
    store(tournament(FirstId));
    load();
    auto& c = controller();
    // The state as the settings page read it. Passed along with the save, it lets the controller
    // notice that the stored tournament has moved on since then.
    const Tournament opened = *c.listedTournament(FirstId);
    Tournament elsewhere = opened.deepCopy();
    elsewhere.city = QStringLiteral("Pécs");
    store(elsewhere); // changed behind the page's back, not yet listed
    EXPECT_EQ(c.listedTournament(FirstId)->city, opened.city);

    Tournament edited = opened.deepCopy();
    edited.arbiter = QStringLiteral("IA Example");
    const int before = m_notifications;
    EXPECT_EQ(
        outcome(c.saveTournament(edited, true, opened)),
        QStringLiteral("The tournament changed while settings were open. Reopen settings and apply your changes."));
    // Unlike an ordinary failed action, this refusal reloads, so the organizer sees the change
    // made elsewhere before applying the edit again.
    EXPECT_EQ(m_notifications, before + 1);
    EXPECT_EQ(c.listedTournament(FirstId)->city, QStringLiteral("Pécs"));
}

TEST_F(WorkspaceControllerTest, storedUpdatesSelectAndAreRefusedDuringAConflict)
{
    store(tournament(FirstId));
    store(tournament(SecondId));
    load();
    auto& c = controller();
    // The change function reports through its result whether it altered the tournament. True asks
    // for the tournament to be stored, false leaves it as it is.
    auto setCity = [](const QString& city) {
        return [city](Tournament& t) {
            t.city = city;
            return true;
        };
    };
    EXPECT_EQ(outcome(c.updateTournamentAndSelect(SecondId, setCity(QStringLiteral("Győr")))), QStringLiteral("<ok>"));
    EXPECT_EQ(c.selectedTournamentId(), SecondId);
    EXPECT_EQ(setting("selected"), Json(SecondId.toStdString()));
    EXPECT_EQ(c.listedTournament(SecondId)->city, QStringLiteral("Győr"));

    // A change that changes nothing still selects.
    c.selectTournament(FirstId);
    EXPECT_EQ(outcome(c.updateTournamentAndSelect(SecondId, [](Tournament&) { return false; })),
              QStringLiteral("<ok>"));
    EXPECT_EQ(c.selectedTournamentId(), SecondId);

    // Writes the conflict straight to the database, so the controller does not list it yet. The
    // refusal must come from the stored state, not from the list in memory.
    m_db->transaction([](Transaction& t) { t.put(stores::Conflicts, RecordKey(FirstId), Json::object()); });
    const int notifications = m_notifications;
    EXPECT_EQ(outcome(c.updateTournamentAndSelect(FirstId, setCity(QStringLiteral("Pécs")))),
              QStringLiteral("Resolve the synchronization conflict before editing results."));
    EXPECT_EQ(m_notifications, notifications + 1); // reloaded: the conflict is now listed
    EXPECT_EQ(c.conflicts(), QStringList{FirstId});
    // A refused update does not select: FirstId was the target, but SecondId stays selected.
    EXPECT_EQ(c.selectedTournamentId(), SecondId);
    EXPECT_EQ(outcome(c.updateTournamentAndSelect(ThirdId, setCity(QStringLiteral("Pécs")))),
              QStringLiteral("This tournament has been deleted."));
}

TEST_F(WorkspaceControllerTest, addToMyPlayersRefusesASecondRecordWithTheSameFideId)
{
    load();
    auto& c = controller();
    EXPECT_EQ(outcome(c.addToMyPlayers(entrant(QStringLiteral("Judit Polgar"), 4, QStringLiteral("700070")))),
              QStringLiteral("<ok>"));
    ASSERT_EQ(c.libraryPlayers().size(), 1);
    // The record's id is derived from the FIDE id by a name-based UUID, so the same player gets
    // the same record id wherever it is computed.
    EXPECT_EQ(c.libraryPlayers().first().id(),
              nameBasedUuid(QString::fromLatin1(core::UrlNamespace), QStringLiteral("brevanto:fide:700070")));

    TournamentPlayer again = entrant(QStringLiteral("J. Polgar"), 9, QStringLiteral("700070"));
    // A different library id with the same FIDE id is the duplicate case. With the existing
    // record's id, as further down, the same call is an update.
    again.directoryId = core::newUuidV4();
    EXPECT_EQ(outcome(c.addToMyPlayers(again)),
              QStringLiteral("This FIDE ID already exists in the player library. Choose that player."));
    // The record's own entrant may be added again (it only updates the record).
    TournamentPlayer own = entrant(QStringLiteral("Judit Polgar"), 2, QStringLiteral("700070"));
    own.directoryId = c.libraryPlayers().first().id();
    own.club = QStringLiteral("Budapest");
    EXPECT_EQ(outcome(c.addToMyPlayers(own)), QStringLiteral("<ok>"));
    EXPECT_EQ(c.libraryPlayers().first().player().club, QStringLiteral("Budapest"));

    // An entrant without a FIDE id has nothing to collide on and simply becomes the second record.
    EXPECT_EQ(outcome(c.addToMyPlayers(entrant(QStringLiteral("No Fide"), 1))), QStringLiteral("<ok>"));
    EXPECT_EQ(c.libraryPlayers().size(), 2);
}

TEST_F(WorkspaceControllerTest, deletingTheSelectedTournamentShowsTheListAndSelectsTheFirst)
{
    store(tournament(FirstId));
    store(tournament(SecondId));
    load();
    auto& c = controller();
    // Selects the second tournament so that its deletion has to move the selection. Deleting one
    // that was not selected would leave FirstId selected anyway and prove nothing.
    c.selectTournament(SecondId);
    EXPECT_EQ(outcome(c.queueTournamentDeletion(SecondId)), QStringLiteral("<ok>"));
    EXPECT_EQ(c.section(), WorkspaceController::TournamentsSection);
    EXPECT_EQ(c.selectedTournamentId(), FirstId);
    EXPECT_EQ(c.tournaments().size(), 1);

    // Deleting an id that is not stored succeeds quietly. It does not touch the section either,
    // since that changes only when the selected tournament goes.
    c.setSection(2);
    EXPECT_EQ(outcome(c.queueTournamentDeletion(ThirdId)), QStringLiteral("<ok>"));
    EXPECT_EQ(c.section(), 2);
}

TEST_F(WorkspaceControllerTest, seriesDeletionAndGroupConfigurationRunOnTheQueue)
{
    core::Series series;
    series.id = QStringLiteral("50000000-0000-4000-8000-000000000005");
    series.name = QStringLiteral("Winter Cup");
    m_db->transaction([&](Transaction& t) { m_repository.writeRecord(t, kinds::Series, series.id, series.toJson()); });
    store(tournament(FirstId, QStringLiteral("Championship")));
    load();
    auto& c = controller();
    ASSERT_EQ(c.series().size(), 1);
    EXPECT_EQ(outcome(c.queueSeriesDeletion(series.id)), QStringLiteral("<ok>"));
    EXPECT_TRUE(c.series().isEmpty());

    // One name is below the minimum of two, so the request fails and the tournament stays whole
    // for the next attempt.
    EXPECT_EQ(outcome(c.queueGroupConfiguration(*c.listedTournament(FirstId), {QStringLiteral("A")})),
              QStringLiteral("Enter between 2 and 64 unique group names."));
    EXPECT_EQ(outcome(c.queueGroupConfiguration(*c.listedTournament(FirstId),
                                                {QStringLiteral("Open"), QStringLiteral("Juniors")})),
              QStringLiteral("<ok>"));
    // The single tournament has become one per group name, and the group named first is the
    // selected one.
    ASSERT_EQ(c.tournaments().size(), 2);
    ASSERT_NE(c.selectedTournament(), nullptr);
    EXPECT_EQ(c.selectedTournament()->groupName, QStringLiteral("Open"));
}

TEST_F(WorkspaceControllerTest, selectionSectionAndSettingsNotifyAndPersist)
{
    store(tournament(FirstId));
    store(tournament(SecondId));
    load();
    auto& c = controller();
    // Leaves section 0 so that selectTournament has to switch back. Selection and section change
    // together in one notification, not two.
    c.setSection(2);
    int before = m_notifications;
    c.selectTournament(SecondId);
    EXPECT_EQ(c.section(), 0);
    EXPECT_EQ(setting("selected"), Json(SecondId.toStdString()));
    EXPECT_EQ(m_notifications, before + 1);

    c.setSection(2);
    before = m_notifications;
    // An unknown id is ignored without a notification, and the known one below is selected without
    // leaving section 2. selectTournament, by contrast, moves to section 0.
    c.selectExistingTournament(ThirdId);
    EXPECT_EQ(m_notifications, before);
    EXPECT_EQ(c.selectedTournamentId(), SecondId);
    c.selectExistingTournament(FirstId);
    EXPECT_EQ(c.selectedTournamentId(), FirstId);
    EXPECT_EQ(c.section(), 2);
    EXPECT_EQ(setting("selected"), Json(FirstId.toStdString()));

    EXPECT_EQ(outcome(c.setThemeMode(ThemeMode::light)), QStringLiteral("<ok>"));
    EXPECT_EQ(setting("theme"), Json("light"));
    EXPECT_EQ(outcome(c.setSidebarCollapsed(true)), QStringLiteral("<ok>"));
    EXPECT_EQ(setting("sidebarCollapsed"), Json(true));
    // Loads again so that the theme and the sidebar state come from the stored settings and not
    // from what the setters left in memory.
    load();
    EXPECT_EQ(c.themeMode(), ThemeMode::light);
    EXPECT_TRUE(c.sidebarCollapsed());
}

TEST_F(WorkspaceControllerTest, everyNotificationSaysWhatItWasAbout)
{
    store(tournament(FirstId));
    store(tournament(SecondId));
    load();
    auto& c = controller();
    QStringList events;
    // Connected after the load, so its notifications are not recorded. All handlers append to one
    // list, which makes the order between different signals checkable.
    QObject::connect(&c, &WorkspaceController::tournamentStored, [&](const QString& id) {
        events.append(QStringLiteral("stored ") + (id == FirstId ? QStringLiteral("first") : QStringLiteral("second")));
    });
    QObject::connect(&c, &WorkspaceController::selectionChanged, [&] { events.append(QStringLiteral("selection")); });
    QObject::connect(&c, &WorkspaceController::sectionChanged, [&](int index) {
        events.append(QStringLiteral("section %1").arg(index));
    });
    QObject::connect(&c, &WorkspaceController::busyChanged, [&](bool busy) {
        events.append(QStringLiteral("busy %1").arg(busy));
    });
    QObject::connect(&c, &WorkspaceController::changed, [&] { events.append(QStringLiteral("changed")); });
    // Hands over the recorded events and leaves an empty list, so each expectation covers just the
    // calls since the last one.
    const auto takeEvents = [&] { return std::exchange(events, {}); };
    const auto setCity = [](Tournament& t) {
        t.city = QStringLiteral("Győr");
        return true;
    };

    c.setBusy(true);
    c.setBusy(true);
    // The second call changes nothing, so busyChanged is not repeated, while changed is sent for
    // both calls. The boolean is formatted as a number, hence "busy 1".
    EXPECT_EQ(takeEvents(), (QStringList{"busy 1", "changed", "changed"}));
    c.selectTournament(SecondId);
    c.setSection(2);
    c.setSection(2);
    // No section event accompanies the selection, since the section is 0 already. The repeated
    // setSection(2) gives just the general notification.
    EXPECT_EQ(takeEvents(), (QStringList{"selection", "changed", "section 2", "changed", "changed"}));
    c.setBusy(false);
    takeEvents();

    // A stored edit names its tournament before the reload's notification; one that stores nothing
    // does not, nor does a reload that finds nothing new.
    ASSERT_EQ(outcome(c.updateTournamentAndSelect(SecondId, setCity)), QStringLiteral("<ok>"));
    // SecondId is selected already, so no selection event appears. The section stays 2, as a
    // stored edit does not switch it.
    EXPECT_EQ(takeEvents(), (QStringList{"stored second", "changed"}));
    ASSERT_EQ(outcome(c.updateTournamentAndSelect(SecondId, [](Tournament&) { return false; })),
              QStringLiteral("<ok>"));
    load();
    EXPECT_EQ(takeEvents(), (QStringList{"changed", "changed"}));

    // A tournament stored behind the controller's back (a synchronization, an import) is found on the
    // next load, and so is its deletion.
    Tournament renamed = tournament(FirstId, QStringLiteral("Autumn Open"));
    store(renamed);
    load();
    EXPECT_EQ(takeEvents(), (QStringList{"stored first", "changed"}));
    ASSERT_EQ(outcome(c.queueTournamentDeletion(SecondId)), QStringLiteral("<ok>"));
    // A deletion is announced as a stored change too. As the selected tournament is the one
    // deleted, selection and section follow, and the general notification comes last, when
    // listeners can read the finished state.
    EXPECT_EQ(takeEvents(), (QStringList{"stored second", "selection", "section 6", "changed"}));
}

TEST_F(WorkspaceControllerTest, aStoredEditIsOneCommitAndUnchangedSettingsAreNotWrittenAgain)
{
    store(tournament(FirstId));
    load();
    auto& c = controller();
    c.selectTournament(FirstId);
    // Counts how often the quoted key occurs in the file, taken here as a measure of how often the
    // setting was written.
    const auto selectedLines = [&] { return fileBytes().count("\"selected\""); };
    const qsizetype selected = selectedLines();
    // Guards the comparison below: if the key never showed up in the file, equal counts of zero
    // would say nothing.
    ASSERT_GE(selected, 1);
    const auto setCity = [](Tournament& t) {
        t.city = QStringLiteral("Győr");
        return true;
    };
    ASSERT_EQ(outcome(c.updateTournamentAndSelect(FirstId, setCity)), QStringLiteral("<ok>"));
    EXPECT_EQ(selectedLines(), selected) << "the tournament was selected already";
    EXPECT_EQ(c.listedTournament(FirstId)->city, QStringLiteral("Győr"));

    ASSERT_EQ(outcome(c.setThemeMode(ThemeMode::dark)), QStringLiteral("<ok>"));
    const QByteArray afterTheme = fileBytes();
    // Setting the same theme and selecting the same tournament again must leave the file byte for
    // byte as it was. Both setters compare with the current value before they write.
    ASSERT_EQ(outcome(c.setThemeMode(ThemeMode::dark)), QStringLiteral("<ok>"));
    c.selectTournament(FirstId);
    EXPECT_EQ(fileBytes(), afterTheme);
}

// Nobody is signed in, so the run fails early. The reload still has to happen, which the
// tournament stored beforehand proves by turning up in the list.
TEST_F(WorkspaceControllerTest, aFailedSynchronizationStillReloadsAndPassesTheFailureOn)
{
    load();
    auto& c = controller();
    store(tournament(FirstId)); // stored behind the controller's back
    const int before = m_notifications;
    EXPECT_EQ(outcome(c.synchronize()), QStringLiteral("Sign in to synchronize. Your work is saved on this device."));
    EXPECT_GT(m_notifications, before);
    EXPECT_EQ(c.tournaments().size(), 1);
}

// The running check of linked players and the end of the queue are awaited by several callers at
// once (the shell on every change, a pairing), each with a continuation of its own: all resume.
TEST_F(WorkspaceControllerTest, everyWaiterOfTheRunningCheckAndOfTheQueueResumes)
{
    auto& c = controller();
    QPromise<void> check;
    check.start();
    // Installs a check that stays unfinished, so checkLinkedFidePlayers() has a running one to
    // hand out to its callers.
    c.setRunningFideCheck(check.future());
    QPromise<void> action;
    action.start();
    // Keeps the queue occupied by an action that does not end by itself. With an idle queue the
    // tail would be finished already and no waiter would have to wait.
    c.queueStep([&] { return action.future(); });
    int resumed = 0;
    for (int waiter = 0; waiter < 2; ++waiter) {
        // A QFuture holds a single continuation, and attaching another replaces the first. Each
        // call must therefore hand out a future of its own: two waiters on two sources make the 4
        // resumptions expected below.
        c.checkLinkedFidePlayers().then(&c, [&] { ++resumed; });
        c.queueTail().then(&c, [&] { ++resumed; });
    }
    check.finish();
    action.finish();
    ASSERT_TRUE(spinUntil([&] { return resumed == 4; }, 5000));
}

// The program can close during a synchronization: the controller is destroyed while the run waits
// for the service. The run ends there, nothing of it resumes inside the controller being destroyed
// (which took the program down), and the run's caller sees it cancelled.
TEST_F(WorkspaceControllerTest, aControllerDestroyedDuringASynchronizationResumesNothing)
{
    const QString email = QStringLiteral("ada@example.com");
    const QString password = QStringLiteral("correct horse battery");
    testing::FakeService service;
    service.addAccount(email, password);
    // Built here and not taken from the fixture, because the test needs the fake service's address
    // and must destroy the controller midway. The service is declared earlier and so outlives it.
    auto c = std::make_unique<WorkspaceController>(m_repository, m_secureStore, service.baseUrl());
    ASSERT_EQ(outcome(c->loadState()), QStringLiteral("<ok>"));
    ASSERT_EQ(outcome(c->accountClient().signInWithPassword(email, password)), QStringLiteral("<ok>"));
    // Delays the answer for players, so the run is still waiting for the service when the
    // controller is destroyed.
    service.addFault({"GET", QStringLiteral("players"), testing::FakeService::FaultKind::Delay, 0, 1, 100});

    // Adds up the requests for the three collections. One first page for each gives 3, and any
    // further page asked for after the destruction would raise the sum.
    const auto pageRequests = [&service] {
        return service.requestsTo("GET", QStringLiteral("players")).size()
               + service.requestsTo("GET", QStringLiteral("series")).size()
               + service.requestsTo("GET", QStringLiteral("tournaments")).size();
    };
    QFuture<QString> run = c->synchronize();
    // The first page of every collection is asked for at once.
    ASSERT_TRUE(spinUntil([&] { return pageRequests() == 3; }, 5000));
    c.reset();
    // The future must finish although its controller is gone. It ends as cancelled and not with an
    // exception, so a caller can tell a closed program from a failed run.
    ASSERT_TRUE(waitFor(run));
    EXPECT_TRUE(run.isCanceled());
    // Waits with the event loop running, which gives a continuation that wrongly survived the
    // chance to send a request or store a sync time.
    QTest::qWait(200); // the delayed answer's time passes without a further request
    EXPECT_EQ(pageRequests(), 3);
    EXPECT_FALSE(m_repository.setting(QStringLiteral("lastSync")).has_value());
}

TEST_F(WorkspaceControllerTest, publicationHooksSeeEveryLoadedList)
{
    struct RecordingHooks final : PublicationHooks
    {
        // Receives a pointer to a list owned by the test, because the hooks object itself passes
        // to the controller through the factory and cannot be inspected afterwards.
        explicit RecordingHooks(QList<int>* sizes)
            : sizes(sizes)
        {
        }
        QFuture<void> loadPublicationState(const QList<Tournament>& tournaments) override
        {
            sizes->append(static_cast<int>(tournaments.size()));
            return QtFuture::makeReadyFuture();
        }
        QList<int>* sizes;
    };
    QList<int> sizes;
    // Installed before the first load, so that load is recorded as well. It reports the empty list
    // as 0, and the one after storing a tournament reports 1.
    controller().setPublicationFactory([&] { return std::make_unique<RecordingHooks>(&sizes); });
    load();
    store(tournament(FirstId));
    load();
    EXPECT_EQ(sizes, (QList<int>{0, 1}));
}

TEST(WorkspaceEntryTest, textFormNamesTheEnumeration)
{
    // The text carries the enumeration's name before a dot. Changing either part would break
    // whatever compares or stores these texts.
    EXPECT_EQ(workspaceEntryText(WorkspaceEntry::help), QStringLiteral("WorkspaceEntry.help"));
    EXPECT_EQ(workspaceEntryText(WorkspaceEntry::tournamentSettings),
              QStringLiteral("WorkspaceEntry.tournamentSettings"));
}

TEST(ThemeModeTest, namesRoundTripAndOthersAreRefused)
{
    for (const ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
        EXPECT_EQ(themeModeFromName(themeModeName(mode)), mode);
    }
    // Names are matched exactly, including case, and a null string is refused like any other
    // unknown name. There is no silent fallback to the system theme.
    EXPECT_THROW(themeModeFromName(QStringLiteral("Dark")), core::InvalidArgumentError);
    EXPECT_THROW(themeModeFromName(QString()), core::InvalidArgumentError);
}

TEST(LinkableFideIdTest, acceptsOneToElevenDigitsWithoutALeadingZero)
{
    // The cases sit on the limits: 1 and 11 digits pass, while 12 digits, a leading zero and empty
    // text do not. The text is not trimmed, so a leading space makes an otherwise good id
    // unlinkable.
    const std::pair<const char*, bool> cases[] = {
        {"1503014", true},
        {"1", true},
        {"12345678901", true},
        {"123456789012", false},
        {"0123", false},
        {"", false},
        {"12a4", false},
        {" 1503014", false},
    };
    for (const auto& [text, linkable] : cases) {
        EXPECT_EQ(isLinkableFideId(QString::fromLatin1(text)), linkable) << text;
    }
}

} // namespace
} // namespace bv::store
