// The series changes over the real workspace database, and their synchronization with the local
// test service.
#include "series/series_actions.h"

#include "core/directory_player.h"
#include "core/errors.h"
#include "core/testing/tournament_fixtures.h"
#include "core/uuid.h"
#include "platform/fake/fake_file_dialogs.h"
#include "platform/memory_secure_store.h"
#include "store/account_client.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// Lets test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace bv::series {
namespace {

using store::testing::outcome;

// The constructor registers this pair with the fake service and signIn() presents the same pair,
// so the two must stay in step or every synchronizing test fails at sign-in.
const QString Email = QStringLiteral("ada@example.com");
const QString Password = QStringLiteral("correct horse battery");

// Gives each test its own temporary directory, database file, fake service and controller, so
// nothing stored by one test is visible to another. The changes under test go through the
// controller's queue, while the checks read three places: the controller's lists, the outbox and
// the raw database file.
class SeriesActionsTest : public ::testing::Test
{
protected:
    // The controller is created in the body, after the account exists, because it needs the
    // service's base URL. Loading goes through load() since a fatal gtest assertion can't be used
    // directly in a constructor.
    SeriesActionsTest()
        : m_db(store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
        m_service.addAccount(Email, Password);
        m_controller = std::make_unique<store::WorkspaceController>(m_repository, m_secureStore, m_service.baseUrl());
        load();
    }

    store::WorkspaceController& controller() { return *m_controller; }

    // Brings the controller's lists up to date with the database. The tests call it after writing
    // through the repository or the database directly, because such writes bypass the controller.
    // A failed assertion here leaves only this method; the calling test continues.
    void load() { ASSERT_EQ(outcome(m_controller->loadState()), QStringLiteral("<ok>")); }

    // Stored as the application stores them (their entrants get library records), then loaded.
    void storeTournaments(QList<core::Tournament> tournaments)
    {
        m_repository.saveTournaments(tournaments);
        load();
    }

    // A tournament that has not started: three entrants with FIDE IDs, so their library ids follow.
    static core::Tournament unstarted(const QString& name, int firstFideId)
    {
        // The tournament gets no round and is not marked finished, so it counts as a stage that
        // still takes shared entrants. With "Open" and 700100 the entrants are "Open player 1" to
        // "Open player 3", FIDE IDs 700100 to 700102, rated 1800, 1700 and 1600. Callers keep the
        // first ids at least 100 apart so that two tournaments never share an entrant.
        core::Tournament t(name);
        for (int i = 0; i < 3; ++i) {
            core::TournamentPlayer player(QStringLiteral("%1 player %2").arg(name).arg(i + 1), i + 1);
            player.fideId = QString::number(firstFideId + i);
            player.rating = 1800 - 100 * i;
            t.players.append(player);
        }
        return t;
    }

    // A finished tournament of six paired over three rounds.
    static core::Tournament finished(std::uint32_t seed)
    {
        // The seed also shows up in the generated name: seed 7 is looked up later as "Generated
        // Open 7". Tests that need two finished tournaments therefore pass different seeds.
        core::Tournament t = core::fixtures::makeTournament(6, 3, seed);
        t.finished = true;
        return t;
    }

    // Saves through the queued action rather than the repository, so the series rules apply to the
    // setup as well: a series given an invalid stage list here fails the test. The check is
    // non-fatal because the method has to return an id.
    QString storeSeries(core::Series series)
    {
        EXPECT_EQ(outcome(saveSeriesChanges(controller(), series)), QStringLiteral("<ok>"));
        return series.id;
    }

    // The reference points into the controller's list and must not be held across a stored change.
    // Tests that need the older state take copySeries() or a copy of the id instead.
    const core::Series& listed(const QString& id) { return listedSeries(controller(), id); }

    // Dereferences the lookup unchecked, so the id must be listed. Where a tournament may be
    // absent, the tests call listedTournament() and compare with nullptr.
    const core::Tournament& tournament(const QString& id) { return *controller().listedTournament(id); }

    // The listed tournament of that name (the lists follow the ids, not the order of storing).
    QString idOf(const QString& name)
    {
        // Takes the first match, so the names within one test have to be unique.
        for (const core::Tournament& t : controller().tournaments()) {
            if (t.name == name) {
                return t.id;
            }
        }
        // Marks the test as failed but lets it run on with an empty id, as a method with a return
        // value can't use a fatal assertion.
        ADD_FAILURE() << "no tournament " << name.toStdString();
        return {};
    }

    // Keeps the entrants' order, and an entrant without a library record contributes an empty
    // string. That lets a caller both compare the order with the series' entrants and detect a
    // missing id.
    QStringList libraryIdsOf(const core::Tournament& t)
    {
        QStringList ids;
        for (const core::TournamentPlayer& player : t.players) {
            ids.append(player.directoryId);
        }
        return ids;
    }

    // The operation ids of the pending outbox operations. A write of a record whose operation waits
    // for upload takes that operation's place under a new operation id.
    std::set<std::string> pendingOperationIds() const
    {
        // Taken before a change and handed to operationsSince() after it. The ids are compared,
        // not the number of operations, because a replaced operation leaves the count as it was.
        std::set<std::string> ids;
        for (const store::Record& operation : m_repository.outboxOperations()) {
            ids.insert(operation.value["operationId"].get<std::string>());
        }
        return ids;
    }

    // The outbox operations queued or replaced since the ids were taken, as "kind id" (with
    // " deleted"), in queue order.
    QStringList operationsSince(const std::set<std::string>& before) const
    {
        // An operation that was not touched keeps its id and is skipped; a new or replaced one
        // carries an unknown id and is reported. An empty result would mean that the change wrote
        // no record.
        QStringList operations;
        for (const store::Record& record : m_repository.outboxOperations()) {
            const core::Json& op = record.value;
            if (before.contains(op["operationId"].get<std::string>())) {
                continue;
            }
            // The outbox keeps the record's id in "tournamentId" whatever the kind, so for kind
            // "series" this field holds a series id.
            QString text = QString::fromStdString(op["kind"].get<std::string>()) + QLatin1Char(' ')
                           + QString::fromStdString(op["tournamentId"].get<std::string>());
            if (op["deleted"].get<bool>()) {
                text += QStringLiteral(" deleted");
            }
            operations.append(text);
        }
        return operations;
    }

    // The documents of the record's pending outbox operations, in queue order.
    std::vector<core::Json> pendingDocuments(const char* kind, const QString& id) const
    {
        // Callers expect exactly one document: it shows that a repeated change replaced the
        // waiting operation instead of adding a second, and its content shows which state would be
        // uploaded.
        std::vector<core::Json> documents;
        for (const store::Record& record : m_repository.outboxOperations()) {
            const core::Json& op = record.value;
            if (op["kind"].get<std::string>() == kind && op["tournamentId"].get<std::string>() == id.toStdString()) {
                documents.push_back(op["document"]);
            }
        }
        return documents;
    }

    // Comparing the whole file before and after catches a write to any store, including the
    // outbox, which a look at the lists alone would miss.
    QByteArray fileBytes() const
    {
        QFile file(m_db->path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Tests that synchronize sign in late, after their local changes, so those changes wait in the
    // outbox until then.
    void signIn()
    {
        ASSERT_EQ(outcome(controller().accountClient().signInWithPassword(Email, Password)), QStringLiteral("<ok>"));
    }

    // Yields "<ok>" or the message of the error, like the other outcomes compared here.
    QString synchronize() { return outcome(controller().synchronize()); }

    // The declaration order matters: the database path comes from the directory, the repository
    // refers to the database, and the controller uses the repository and the secure store.
    // Destruction runs in reverse, so the controller goes first and the directory is removed last,
    // once the database is closed.
    QTemporaryDir m_dir;
    std::unique_ptr<store::DocumentDb> m_db;
    store::WorkspaceRepository m_repository;
    platform::MemorySecureStore m_secureStore;
    store::testing::FakeService m_service;
    std::unique_ptr<store::WorkspaceController> m_controller;
};

// Links two unstarted tournaments in turn and follows them from the lists through the outbox to
// the service. The first link moves entrants from stage to series, the second in both directions.
TEST_F(SeriesActionsTest, linkingStoresTheSeriesAndItsStageTogetherAndSynchronizesBoth)
{
    // The two id ranges do not overlap, so the six entrants get six different library records and
    // the later counts are 3 + 3 = 6.
    storeTournaments({unstarted(QStringLiteral("Spring Open"), 700100), unstarted(QStringLiteral("Rapid"), 700200)});
    const QString springId = idOf(QStringLiteral("Spring Open"));
    const QString rapidId = idOf(QStringLiteral("Rapid"));
    const QStringList springEntrants = libraryIdsOf(tournament(springId));
    // These two assertions guard the rest of the test: without three real library ids, the
    // comparisons with the series' entrants would prove nothing.
    ASSERT_EQ(springEntrants.size(), 3);
    ASSERT_FALSE(springEntrants.contains(QString()));

    core::Series cup = core::createSeries(QStringLiteral("Club Cup"));
    const QString cupId = storeSeries(cup);

    // The first stage brings its entrants to the series; the second, unstarted, receives them. The
    // series and the stages wait for upload already: a change takes the place of its record's operation.
    std::set<std::string> before = pendingOperationIds();
    // The series has no entrants yet, so there is nobody to register in this stage. Its three
    // entrants go to the series in their tournament order.
    ASSERT_EQ(outcome(queueAddTournamentToSeries(controller(), cupId, tournament(springId))), QStringLiteral("<ok>"));
    EXPECT_EQ(listed(cupId).tournamentIds, QStringList{springId});
    EXPECT_EQ(listed(cupId).playerIds, springEntrants);
    EXPECT_EQ(operationsSince(before), QStringList{QStringLiteral("series ") + cupId})
        << "the linked stage gained nobody, so it is not written again";
    std::vector<core::Json> queuedCup = pendingDocuments("series", cupId);
    ASSERT_EQ(queuedCup.size(), 1u);
    EXPECT_EQ(core::Series::fromJson(queuedCup[0]), listed(cupId));

    before = pendingOperationIds();
    ASSERT_EQ(outcome(queueAddTournamentToSeries(controller(), cupId, tournament(rapidId))), QStringLiteral("<ok>"));
    EXPECT_EQ(listed(cupId).tournamentIds, (QStringList{springId, rapidId}));
    // The stage comes before the series because the transaction saves the stages first, which may
    // still give them library ids, and writes the series last.
    EXPECT_EQ(operationsSince(before),
              (QStringList{QStringLiteral("tournament ") + rapidId, QStringLiteral("series ") + cupId}))
        << "one operation for the stage and one for the series, queued by the same commit";
    queuedCup = pendingDocuments("series", cupId);
    ASSERT_EQ(queuedCup.size(), 1u);
    EXPECT_EQ(core::Series::fromJson(queuedCup[0]), listed(cupId));
    const std::vector<core::Json> queuedRapid = pendingDocuments("tournament", rapidId);
    ASSERT_EQ(queuedRapid.size(), 1u);
    // The queued document has to match the listed tournament, including the entrants registered by
    // the link; otherwise the service would receive an older stage than the one shown here.
    EXPECT_TRUE(core::tournamentsEqual(core::Tournament::fromJson(queuedRapid[0]), tournament(rapidId)));
    const QStringList rapidEntrants = libraryIdsOf(tournament(rapidId));
    // Three entrants of its own plus the three the series brought from the first stage.
    EXPECT_EQ(rapidEntrants.size(), 6);
    for (const QString& id : springEntrants) {
        EXPECT_TRUE(rapidEntrants.contains(id)) << "every series entrant is registered in the unstarted stage";
    }
    EXPECT_EQ(listed(cupId).playerIds.size(), 6) << "the second stage's own entrants join the series";

    // Linking it again changes nothing and stores nothing.
    const QByteArray stored = fileBytes();
    ASSERT_EQ(outcome(queueAddTournamentToSeries(controller(), cupId, tournament(rapidId))), QStringLiteral("<ok>"));
    // An unchanged file also rules out a rewritten operation, which would have received a new
    // operation id.
    EXPECT_EQ(fileBytes(), stored);

    signIn();
    EXPECT_EQ(synchronize(), QStringLiteral("<ok>"));
    // An empty outbox means that the uploads were accepted; the records read from the service
    // below confirm their content.
    EXPECT_EQ(m_repository.outboxCount(), 0u);
    const auto uploaded = m_service.record(QStringLiteral("series"), cupId);
    ASSERT_TRUE(uploaded.has_value());
    EXPECT_EQ(core::Series::fromJson(uploaded->document), listed(cupId));
    // The service's collection is named "tournaments", while the outbox kind of the same record is
    // "tournament".
    const auto stage = m_service.record(QStringLiteral("tournaments"), rapidId);
    ASSERT_TRUE(stage.has_value());
    EXPECT_EQ(core::Tournament::fromJson(stage->document).players.size(), 6);
}

// Uses tournaments the workspace does not list yet, which are stored as passed in instead of being
// read again.
TEST_F(SeriesActionsTest, aRefusedStageStoresNeitherTheStageNorTheSeries)
{
    const QString cupId = storeSeries(core::createSeries(QStringLiteral("Club Cup")));
    // The series has no stage id, so the number in the name is 0 + 1. Once the valid stage is
    // linked, the next template counts 1 + 1 and is named "Stage 2".
    core::Tournament broken = newStageTemplate(listed(cupId));
    EXPECT_EQ(broken.name, QStringLiteral("Club Cup · Stage 1"));
    // Zero is just below the accepted range of 1 to 99, so the tournament itself is refused
    // although the series is valid.
    broken.plannedRounds = 0;
    const QByteArray before = fileBytes();
    EXPECT_EQ(outcome(queueAddTournamentToSeries(controller(), cupId, broken)),
              QStringLiteral("Choose between 1 and 99 rounds."));
    EXPECT_EQ(fileBytes(), before) << "the series' write was part of the refused transaction";
    EXPECT_TRUE(listed(cupId).tournamentIds.isEmpty());

    // The wizard's new stage is stored with the series.
    core::Tournament stage = newStageTemplate(listed(cupId));
    ASSERT_EQ(outcome(queueAddTournamentToSeries(controller(), cupId, stage)), QStringLiteral("<ok>"));
    // The stage is listed under the id its template already had, and that same id went into the
    // series. Saving must not give the stage another id, or the link would point nowhere.
    ASSERT_NE(controller().listedTournament(stage.id), nullptr);
    EXPECT_EQ(listed(cupId).tournamentIds, QStringList{stage.id});
    EXPECT_EQ(newStageTemplate(listed(cupId)).name, QStringLiteral("Club Cup · Stage 2"));
}

// Runs a table of refused changes against one stored state, then completes the series and runs a
// second table that applies only to a completed one.
TEST_F(SeriesActionsTest, aChangeRefusedByTheRulesStoresNothing)
{
    // The flag is set before storing, so the listed tournament is a sample too. This matters
    // because a link reads a listed tournament again and judges that version.
    core::Tournament sample = unstarted(QStringLiteral("Sample"), 700300);
    sample.demo = true;
    storeTournaments({unstarted(QStringLiteral("Open"), 700100), finished(7), finished(8), sample});
    const QString openId = idOf(QStringLiteral("Open"));
    const QString doneId = idOf(QStringLiteral("Generated Open 7"));
    const QString alsoDoneId = idOf(QStringLiteral("Generated Open 8"));
    // A copy: every stored change reloads the lists.
    const core::Tournament listedSample = tournament(idOf(QStringLiteral("Sample")));

    core::Series other = core::createSeries(QStringLiteral("Other"));
    // Claims the second finished tournament for another series, which is what the two sharing
    // cases below collide with.
    other.tournamentIds = {alsoDoneId};
    const QString otherId = storeSeries(other);
    core::Series cup = core::createSeries(QStringLiteral("Cup"));
    cup.tournamentIds = {doneId};
    const QString cupId = storeSeries(cup);
    // Never stored: only its id is used, to reach the refusal for a series the controller does not
    // list.
    core::Series completed = core::createSeries(QStringLiteral("Completed"));
    const QString completedId = completed.id;

    // The change is held as a function so that nothing is queued while the table is built. The
    // loop can then read the file first and run the change after it.
    struct Case
    {
        const char* what;
        std::function<QFuture<void>()> change;
        QString refusal;
    };
    // Starts from the listed series at the moment of the call and changes a copy only. As a
    // refused change stores nothing, each case begins with the same state: one finished stage and
    // an open series.
    const auto withStages = [&](QStringList stages, bool finishedFlag) {
        core::Series series = copySeries(listed(cupId));
        series.tournamentIds = std::move(stages);
        series.finished = finishedFlag;
        return series;
    };
    const QString finishEvery = QStringLiteral("Finish every stage before completing the series.");
    const Case cases[] = {
        {"a sample tournament",
         [&] { return queueAddTournamentToSeries(controller(), cupId, listedSample); },
         QStringLiteral("Choose an open series and a real tournament.")},
        {"a stage of another series",
         [&] { return queueAddTournamentToSeries(controller(), cupId, tournament(alsoDoneId)); },
         QStringLiteral("A tournament can belong to only one series.")},
        {"a saved stage list shared with another series",
         [&] {
             return saveSeriesChanges(controller(), withStages({doneId, alsoDoneId}, false));
         },
         QStringLiteral("A tournament can belong to only one series.")},
        {"completing with an unfinished stage",
         [&] {
             return saveSeriesChanges(controller(), withStages({doneId, openId}, true));
         },
         finishEvery},
        {"completing with a stage missing here",
         [&] {
             // The new id belongs to no listed tournament, so the stage can't be shown to be
             // finished and completion is refused, even though the other stage is.
             return saveSeriesChanges(controller(), withStages({doneId, core::newUuidV4()}, true));
         },
         finishEvery},
        {"completing with a sample stage",
         [&] {
             return saveSeriesChanges(controller(), withStages({doneId, listedSample.id}, true));
         },
         finishEvery},
        {"completing without stages",
         [&] { return saveSeriesChanges(controller(), withStages({}, true)); },
         finishEvery},
        {"an invalid series",
         [&] {
             // The repeated id fails the validation of the series itself, which runs before the
             // rules on shared and unfinished stages, hence the general message.
             return saveSeriesChanges(controller(), withStages({doneId, doneId}, false));
         },
         QStringLiteral("Check the series name, points, best results and participants.")},
        {"a series that is not listed",
         [&] { return queueRemoveSeriesStage(controller(), completedId, doneId); },
         QStringLiteral("This series has been deleted.")},
    };
    // Each round takes a fresh snapshot, so a case that stores something by mistake is reported
    // under its own description.
    for (const Case& c : cases) {
        const QByteArray before = fileBytes();
        EXPECT_EQ(outcome(c.change()), c.refusal) << c.what;
        EXPECT_EQ(fileBytes(), before) << c.what;
    }

    // Completing with every stage finished passes; a completed series refuses every change of its
    // stages and entrants, and reopening it passes whatever its stages.
    ASSERT_EQ(outcome(saveSeriesChanges(controller(), withCompletionToggled(listed(cupId)))), QStringLiteral("<ok>"));
    // Fatal, because the second table expects a completed series; on an open one its changes could
    // go through.
    ASSERT_TRUE(listed(cupId).finished);
    // In all three cases the completed state is noticed before the rest of the request. The
    // unknown entrant id, for instance, gets the request to reopen and not the message about an
    // unavailable player.
    const Case closed[] = {
        {"linking to a completed series",
         [&] { return queueAddTournamentToSeries(controller(), cupId, tournament(openId)); },
         QStringLiteral("Choose an open series and a real tournament.")},
        {"adding entrants",
         [&] { return queueAddSeriesEntrants(controller(), cupId, {core::newUuidV4()}); },
         QStringLiteral("Reopen the series before changing its participants.")},
        {"unlinking",
         [&] { return queueRemoveSeriesStage(controller(), cupId, doneId); },
         QStringLiteral("Reopen the series before changing its stages.")},
    };
    for (const Case& c : closed) {
        const QByteArray before = fileBytes();
        EXPECT_EQ(outcome(c.change()), c.refusal) << c.what;
        EXPECT_EQ(fileBytes(), before) << c.what;
    }
    ASSERT_EQ(outcome(saveSeriesChanges(controller(), withCompletionToggled(listed(cupId)))), QStringLiteral("<ok>"));
    EXPECT_FALSE(listed(cupId).finished);
    // The other series kept its stage although two of the refused changes tried to take it.
    EXPECT_EQ(listed(otherId).tournamentIds, QStringList{alsoDoneId});
}

TEST_F(SeriesActionsTest, sharedEntrantsJoinOnlyTheStagesThatHaveNotStarted)
{
    // The second tournament has rounds and is marked finished, so either condition keeps it from
    // taking new entrants.
    storeTournaments({unstarted(QStringLiteral("Open"), 700100), finished(3)});
    const QString openId = idOf(QStringLiteral("Open"));
    const QString startedId = idOf(QStringLiteral("Generated Open 3"));
    const QString guest = core::newUuidV4();
    // The guest exists in the library only and plays in no tournament. Registration needs that
    // record; an id without one is refused further down.
    m_repository.saveDirectoryPlayer(guest, core::TournamentPlayer(QStringLiteral("Guest Player"), 1));
    load();
    core::Series cup = core::createSeries(QStringLiteral("Cup"));
    // Stages set this way go through a plain save, which does not collect their entrants as
    // linking does. The series therefore starts with no entrants, and after the change its list is
    // exactly the guest.
    cup.tournamentIds = {openId, startedId};
    const QString cupId = storeSeries(cup);
    // The serialized form serves as a snapshot, so a change to any stored field of the started
    // stage would show.
    const QByteArray finishedBefore = QByteArray::fromStdString(tournament(startedId).toJson().dump());

    const std::set<std::string> before = pendingOperationIds();
    // The same id is passed twice to show that duplicates within one request are dropped, not just
    // those the series already has.
    ASSERT_EQ(outcome(queueAddSeriesEntrants(controller(), cupId, {guest, guest})), QStringLiteral("<ok>"));
    EXPECT_EQ(listed(cupId).playerIds, QStringList{guest}) << "a chosen id is added once";
    EXPECT_TRUE(libraryIdsOf(tournament(openId)).contains(guest));
    EXPECT_EQ(QByteArray::fromStdString(tournament(startedId).toJson().dump()), finishedBefore);
    // The started stage is absent from the list: it gained nobody and is not written again.
    EXPECT_EQ(operationsSince(before),
              (QStringList{QStringLiteral("tournament ") + openId, QStringLiteral("series ") + cupId}));
    const std::vector<core::Json> queuedCup = pendingDocuments("series", cupId);
    ASSERT_EQ(queuedCup.size(), 1u);
    EXPECT_EQ(core::Series::fromJson(queuedCup[0]), listed(cupId));
    const std::vector<core::Json> queuedOpen = pendingDocuments("tournament", openId);
    ASSERT_EQ(queuedOpen.size(), 1u);
    EXPECT_TRUE(libraryIdsOf(core::Tournament::fromJson(queuedOpen[0])).contains(guest));

    // An id without a library record refuses the whole change.
    const QByteArray stored = fileBytes();
    // The open stage would have to register the unknown id, and that refusal takes the series' own
    // new entry with it.
    EXPECT_EQ(outcome(queueAddSeriesEntrants(controller(), cupId, {core::newUuidV4()})),
              QStringLiteral("A selected player is no longer available."));
    EXPECT_EQ(fileBytes(), stored);

    // Unlinking leaves the tournament, its entrants and the series' entrants as they were.
    ASSERT_EQ(outcome(queueRemoveSeriesStage(controller(), cupId, openId)), QStringLiteral("<ok>"));
    // Only the link is gone. The guest stays registered in the tournament although it reached it
    // through the series.
    EXPECT_EQ(listed(cupId).tournamentIds, QStringList{startedId});
    EXPECT_EQ(listed(cupId).playerIds, QStringList{guest});
    EXPECT_TRUE(libraryIdsOf(tournament(openId)).contains(guest));
}

// The organizer picks a tournament, and before the link reaches the queue an action queued earlier
// changes it. The link keeps the stored version: the copy on screen would have undone that change.
TEST_F(SeriesActionsTest, aLinkQueuedBehindAnotherChangeKeepsThatChange)
{
    storeTournaments({unstarted(QStringLiteral("Open"), 700100)});
    const QString openId = idOf(QStringLiteral("Open"));
    // A copy made before the rename is queued. Its city is still the old one, which makes it the
    // stale version a careless link would write back.
    const core::Tournament shown = tournament(openId);
    const QString cupId = storeSeries(core::createSeries(QStringLiteral("Cup")));
    // Neither future is waited for until both actions are queued; waiting here would let the
    // rename finish first and the test would no longer cover the queue order.
    QFuture<void> rename =
        controller().updateTournament([](core::Tournament& t) { t.city = QStringLiteral("Győr"); }, openId);
    QFuture<void> link = queueAddTournamentToSeries(controller(), cupId, shown);
    ASSERT_EQ(outcome(rename), QStringLiteral("<ok>"));
    ASSERT_EQ(outcome(link), QStringLiteral("<ok>"));
    EXPECT_EQ(tournament(openId).city, QStringLiteral("Győr"));
    EXPECT_EQ(listed(cupId).tournamentIds, QStringList{openId});
}

// Builds a real conflict through two edits of one version, then checks deletion while it is
// recorded, after it is gone, and once more on the deleted series.
TEST_F(SeriesActionsTest, deletionLeavesATombstoneThatSynchronizesAndWaitsForAConflictToBeResolved)
{
    storeTournaments({finished(4)});
    const QString stageId = controller().tournaments()[0].id;
    core::Series cup = core::createSeries(QStringLiteral("Cup"));
    cup.tournamentIds = {stageId};
    const QString cupId = storeSeries(cup);
    signIn();
    ASSERT_EQ(synchronize(), QStringLiteral("<ok>"));
    // Both sides now agree on version 1, the common base that the two edits below start from.
    ASSERT_EQ(m_service.record(QStringLiteral("series"), cupId)->version, 1);

    // Edited here and on the service at once: the upload is refused and kept as a conflict.
    core::Series remote = copySeries(listed(cupId));
    remote.name = QStringLiteral("Cup (service)");
    // Puts version 2 on the service without the controller knowing. The local edit still builds on
    // version 1, so its upload can't be accepted.
    m_service.putRecord(QStringLiteral("series"), cupId, {2, remote.toJson(), false});
    core::Series local = copySeries(listed(cupId));
    local.name = QStringLiteral("Cup (here)");
    storeSeries(local);
    // A conflict does not make the synchronization fail: the outcome is still "<ok>", so it has to
    // be looked up in the controller's conflicts.
    ASSERT_EQ(synchronize(), QStringLiteral("<ok>"));
    ASSERT_TRUE(controller().conflicts().contains(QStringLiteral("series/") + cupId));

    const QByteArray before = fileBytes();
    EXPECT_EQ(outcome(requestSeriesDeletion(controller(), cupId)),
              QStringLiteral("Resolve the sync conflict before deleting this series."));
    EXPECT_EQ(fileBytes(), before);

    // Once the conflict is gone the deletion goes through, leaves the stage alone and reaches the service.
    m_db->transaction([&](store::Transaction& t) {
        // Removes the recorded conflict straight from the store under its key "series/<id>",
        // without choosing either version. The load after it is needed because the controller's
        // lists do not see this write.
        t.remove(store::stores::Conflicts, store::RecordKey(QStringLiteral("series/") + cupId));
    });
    load();
    const QByteArray stage = QByteArray::fromStdString(tournament(stageId).toJson().dump());
    const std::set<std::string> queued = pendingOperationIds();
    ASSERT_EQ(outcome(requestSeriesDeletion(controller(), cupId)), QStringLiteral("<ok>"));
    EXPECT_TRUE(controller().series().isEmpty());
    // Read from the database because the controller no longer lists the series. The record must
    // remain as a tombstone, or there would be nothing to tell later writes that the series was
    // deleted.
    const std::optional<core::Json> tombstone = m_db->get(store::stores::Series, store::RecordKey(cupId));
    ASSERT_TRUE(tombstone.has_value());
    EXPECT_TRUE(store::isDeletedRecord(*tombstone));
    EXPECT_EQ(operationsSince(queued), QStringList{QStringLiteral("series ") + cupId + QStringLiteral(" deleted")});
    // The deletion is the one operation waiting for this series; an upload of the edited name
    // beside it would bring the series back.
    EXPECT_EQ(pendingDocuments("series", cupId).size(), 1u);
    EXPECT_EQ(QByteArray::fromStdString(tournament(stageId).toJson().dump()), stage);

    // Deleting it again does nothing; saving the listed copy the page still holds is refused.
    const QByteArray deleted = fileBytes();
    // Succeeds where other changes of an unlisted series are refused with "This series has been
    // deleted.", so a repeated request is harmless.
    EXPECT_EQ(outcome(requestSeriesDeletion(controller(), cupId)), QStringLiteral("<ok>"));
    EXPECT_EQ(fileBytes(), deleted);
    // Calls the storing function directly, past the controller's lists, so the tombstone check
    // inside the transaction has to refuse it. The error is thrown here and not delivered through
    // a future.
    EXPECT_THROW(saveSeriesAndStages(m_repository, local), core::StateError);
    EXPECT_EQ(fileBytes(), deleted);
}

TEST_F(SeriesActionsTest, exportSavesTheStandingsUnderTheSeriesName)
{
    storeTournaments({finished(5)});
    core::Series league = core::createSeries(QStringLiteral("Club League"));
    league.tournamentIds = {controller().tournaments()[0].id};
    const QString leagueId = storeSeries(league);
    platform::FakeFileDialogs dialogs;
    const QString path = m_dir.filePath(QStringLiteral("standings.csv"));
    // One answer is queued for two exports: the first receives this path, the second finds none
    // and counts as cancelled.
    dialogs.queueSaveAnswer(path);
    ASSERT_EQ(outcome(exportSeriesStandings(dialogs, controller(), listed(leagueId))), QStringLiteral("<ok>"));
    ASSERT_EQ(dialogs.saveRequests().size(), 1);
    EXPECT_EQ(dialogs.saveRequests()[0].title, QStringLiteral("Save export"));
    EXPECT_EQ(dialogs.saveRequests()[0].proposedName, QStringLiteral("Club League-standings.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Rank,Player,FIDE ID,Total,Completed events,Eligible,")));
    // Seven lines, a header and six entrants, have six line breaks between them, so the count also
    // shows that the text does not end with one.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 6) << "a header and six entrants";

    // Cancelling the dialog is no failure and writes nothing.
    QFile::remove(path);
    EXPECT_EQ(outcome(exportSeriesStandings(dialogs, controller(), listed(leagueId))), QStringLiteral("<ok>"));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace bv::series
