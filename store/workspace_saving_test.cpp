/*
 * Checks how tournaments, library players and series are saved, relinked and deleted through a
 * WorkspaceRepository, against a database file in a temporary directory. Each fixture test starts
 * with an empty database, saves inside a transaction, and then reads the stored records and the
 * outbox back to see what was written. Saving writes the library links into the tournament passed
 * in, so later steps of a test go on with that same object. Outbox counts need care: a new
 * operation replaces the pending one for the same record, so an unchanged count can mean either a
 * replacement or no operation.
 */
#include "store/workspace_repository.h"

#include "core/errors.h"
#include "core/event_operations.h"
#include "core/series.h"
#include "core/tournament.h"
#include "core/uuid.h"
#include "store/library_id_pass.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace bv::store {
namespace {

using bv::core::FormatError;
using bv::core::StateError;
using bv::core::Tournament;
using bv::core::TournamentPlayer;

// Fixed because entrant ids are derived from this text. Another value would break the literal
// UUIDs expected for Anna and Csilla in the first-save test.
const QString TournamentId = QStringLiteral("6f1c2b3a-1d2e-4f5a-8b9c-0d1e2f3a4b5c");

// Rebuilds the ids expected from linking. The name is "brevanto:fide:" plus the FIDE ID for an
// entrant who has one, otherwise "brevanto:entry:" plus the tournament id, a colon and the entrant
// number.
QString urlUuid(const QString& name)
{
    return nameBasedUuid(QString::fromLatin1(bv::core::UrlNamespace), name);
}

// The id is assigned without a check, so tests can also build tournaments that a save must refuse.
Tournament makeTournament(const QString& id, const QString& name = QStringLiteral("Spring Open"))
{
    Tournament t(name);
    t.id = id;
    return t;
}

// Leaves directoryId unset, so linking has to supply it. The rating of 1800 is a common starting
// point that a test can change to make one field differ.
TournamentPlayer entrant(const QString& name, qint64 number, const QString& fideId = {})
{
    TournamentPlayer p(name, number);
    p.fideId = fideId;
    p.rating = 1800;
    return p;
}

// Only E is caught: an exception of another type escapes and fails the test, so a matching text
// also proves the error type. When nothing is thrown, the placeholder text makes the comparison
// fail readably.
template <typename E>
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

class WorkspaceSavingTest : public ::testing::Test
{
protected:
    WorkspaceSavingTest()
        : m_db(DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repo(*m_db)
    {
    }

    // The reference is needed because linking writes each directoryId back into t. With relink
    // set, links that the entrants already carry are replaced, as for an imported tournament. An
    // exception from saveTournament passes through the transaction to the caller.
    void save(Tournament& t, bool relink = false)
    {
        m_db->transaction([&](Transaction& tx) { m_repo.saveTournament(tx, t, relink); });
    }
    // value() throws when there is no such record, so a missing player fails the test instead of
    // giving an empty result.
    Json libraryPlayer(const QString& id) const { return m_db->get(stores::Players, RecordKey(id)).value()["player"]; }
    std::size_t operationsOf(const QString& kind) const
    {
        return m_db->count(stores::Outbox, Filter::equals("kind", Json(kind.toStdString())));
    }

    // The order of these members matters: the database needs the directory's path and the
    // repository needs the open database. Destruction runs in reverse, so the database closes
    // before its directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<DocumentDb> m_db;
    WorkspaceRepository m_repo;
};

// Computed independently with Python's uuid.uuid5(uuid.NAMESPACE_URL, name).
TEST(NameBasedUuidTest, matchesAnIndependentImplementation)
{
    // The first two rows are ids for entrants with a FIDE ID, the last two for entrants without
    // one. Stored links depend on these values: a change to the namespace or the text encoding
    // would give the same person a different id. The third group starts with 5 in each row, the
    // version digit of a name-based SHA-1 UUID.
    const struct
    {
        const char* name;
        const char* uuid;
    } cases[] = {
        {"brevanto:fide:720011", "eff8ff40-a23e-5f18-9f4a-2ad29d88fa2b"},
        {"brevanto:fide:1503014", "397d9c21-f7fd-5cca-a5de-bb5b2e7ff26d"},
        {"brevanto:entry:6f1c2b3a-1d2e-4f5a-8b9c-0d1e2f3a4b5c:1", "0fc9d71a-78c0-5392-88eb-845634a59bdf"},
        {"brevanto:entry:6f1c2b3a-1d2e-4f5a-8b9c-0d1e2f3a4b5c:3", "9ddea33c-5d32-5796-abd0-3ee49f3f48aa"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(urlUuid(QString::fromUtf8(c.name)), QString::fromLatin1(c.uuid)) << c.name;
    }
}

TEST_F(WorkspaceSavingTest, firstSaveLinksEntrantsByNameBasedIdsAndCreatesTheirRecords)
{
    Tournament t = makeTournament(TournamentId);
    // Anna and Csilla have no FIDE ID, so their ids come from the tournament id and the numbers 1
    // and 3. Bela's id comes from the FIDE ID alone, and the number 2 plays no part in it.
    t.players = {entrant(QStringLiteral("Anna"), 1), entrant(QStringLiteral("Bela"), 2, QStringLiteral("720011")),
                 entrant(QStringLiteral("Csilla"), 3)};
    save(t);
    EXPECT_EQ(t.players[0].directoryId, QStringLiteral("0fc9d71a-78c0-5392-88eb-845634a59bdf"));
    EXPECT_EQ(t.players[1].directoryId, QStringLiteral("eff8ff40-a23e-5f18-9f4a-2ad29d88fa2b"));
    EXPECT_EQ(t.players[2].directoryId, QStringLiteral("9ddea33c-5d32-5796-abd0-3ee49f3f48aa"));
    const auto record = m_db->get(stores::Players, RecordKey(t.players[2].directoryId)).value();
    EXPECT_EQ(record["schemaVersion"], Json(1));
    EXPECT_EQ(record["name"], Json("Csilla"));
    EXPECT_EQ(record["player"]["directoryId"], Json(t.players[2].directoryId.toStdString()));
    // The number belongs to one tournament, not to the person, so the library record leaves it
    // out.
    EXPECT_FALSE(record["player"].contains("number"));
    EXPECT_EQ(operationsOf(kinds::Player), 3u);
    EXPECT_EQ(m_db->get(stores::Tournaments, RecordKey(TournamentId)).value()["players"][2]["directoryId"],
              record["id"]);

    // The second save finds every entrant linked and unchanged, so it must keep the ids and queue
    // no further player operations.
    const QList<TournamentPlayer> linked = t.players;
    save(t);
    EXPECT_EQ(t.players, linked);
    EXPECT_EQ(operationsOf(kinds::Player), 3u);
    // The second save takes the place of the first one's operation, which waits for upload still.
    EXPECT_EQ(operationsOf(kinds::Tournament), 1u);
    // The counters are kept per tournament id. Two saves leave nextVersion at 1, in step with the
    // single operation still waiting, and confirmedVersion stays 0 because nothing has been
    // uploaded.
    EXPECT_EQ(m_db->get(stores::Metadata, RecordKey(TournamentId)), (Json{{"nextVersion", 1}, {"confirmedVersion", 0}}));
}

TEST_F(WorkspaceSavingTest, laterEntrantsGetRandomIdsOrTheirLibraryRecord)
{
    // A random id differs from the one derived from FIDE ID 1503014, so the later match proves
    // that the library was searched by FIDE ID before an id was derived.
    const QString known = bv::core::newUuidV4();
    m_repo.saveDirectoryPlayer(known, entrant(QStringLiteral("Dora"), 1, QStringLiteral("1503014")));
    // Taken after Dora's record was saved, so her own operation is not part of the difference
    // checked at the end.
    const std::size_t before = m_repo.outboxCount();

    Tournament t = makeTournament(TournamentId);
    t.players = {entrant(QStringLiteral("Anna"), 1)};
    save(t);
    // The tournament is already stored at this point. An entrant who is new compared with the
    // stored version gets a random id instead of one derived from the number, unless the FIDE ID
    // leads to a library record.
    t.players.append(entrant(QStringLiteral("Emil"), 2));
    t.players.append(entrant(QStringLiteral("Dora B."), 3, QStringLiteral("1503014")));
    save(t);
    EXPECT_NE(t.players[1].directoryId, urlUuid(QStringLiteral("brevanto:entry:") + TournamentId + QStringLiteral(":2")));
    EXPECT_TRUE(bv::core::isUuidText(t.players[1].directoryId));
    EXPECT_EQ(t.players[2].directoryId, known);
    // Linking to an existing record leaves it as it was.
    EXPECT_EQ(libraryPlayer(known)["name"], Json("Dora"));
    EXPECT_EQ(m_repo.outboxCount() - before, 1u /*tournament, both saves*/ + 2u /*Anna, Emil*/);
}

TEST_F(WorkspaceSavingTest, entrantEditsReachTheLibraryFieldByField)
{
    Tournament a = makeTournament(TournamentId);
    a.players = {entrant(QStringLiteral("Anna"), 1, QStringLiteral("720011"))};
    save(a);
    Tournament b = makeTournament(bv::core::newUuidV4(), QStringLiteral("Summer Open"));
    // The number differs from the one in the first tournament, but the shared FIDE ID links both
    // entrants to one library record.
    b.players = {entrant(QStringLiteral("Anna"), 4, QStringLiteral("720011"))};
    save(b);
    const QString id = a.players[0].directoryId;
    ASSERT_EQ(b.players[0].directoryId, id);

    // The library's own edit of the title, then a club change in tournament a.
    TournamentPlayer edited = readLibraryPlayer(m_db->get(stores::Players, RecordKey(id)).value());
    edited.title = QStringLiteral("WFM");
    m_repo.saveDirectoryPlayer(id, edited);
    // This copy of Anna still has no title. Only fields that differ from the tournament's own
    // stored version go to the library, so the club is taken over and the library's title stays.
    a.players[0].club = QStringLiteral("Kecskemét SE");
    save(a);
    EXPECT_EQ(libraryPlayer(id)["club"], Json("Kecskemét SE"));
    EXPECT_EQ(libraryPlayer(id)["title"], Json("WFM"));

    // Tournament b never changed the club: saving it keeps the library's club.
    b.players[0].rating = 1900;
    // Here the club is empty both in memory and in the stored version of b, so it does not count
    // as a change. The rating went from 1800 to 1900 and is the one field passed on.
    save(b);
    EXPECT_EQ(libraryPlayer(id)["club"], Json("Kecskemét SE"));
    EXPECT_EQ(libraryPlayer(id)["rating"], Json(1900));
}

TEST_F(WorkspaceSavingTest, demoTournamentStaysLocalAndUnlinked)
{
    Tournament t = makeTournament(TournamentId);
    t.demo = true;
    // The FIDE ID would give this entrant a link in an ordinary tournament, so the empty
    // directoryId below comes from the demo flag.
    t.players = {entrant(QStringLiteral("Anna"), 1, QStringLiteral("720011"))};
    save(t);
    EXPECT_TRUE(t.players[0].directoryId.isEmpty());
    EXPECT_EQ(m_db->count(stores::Players), 0u);
    EXPECT_EQ(m_repo.outboxCount(), 0u);
    EXPECT_EQ(m_db->count(stores::Metadata), 0u);
    EXPECT_TRUE(m_db->get(stores::Tournaments, RecordKey(TournamentId)));
}

TEST_F(WorkspaceSavingTest, refusesIdsThatAreNotUuids)
{
    // Covers text shaped like a path, a short plain id and the empty id. All three get the same
    // message, and the counts after the loop show that no attempt left a record or an operation
    // behind.
    for (const QString& id : {QStringLiteral("../players"), QStringLiteral("t1"), QString()}) {
        Tournament t = makeTournament(id);
        EXPECT_EQ(messageOf<FormatError>([&] { save(t); }), QStringLiteral("The tournament id is not a valid UUID."));
    }
    EXPECT_EQ(m_db->count(stores::Tournaments), 0u);
    EXPECT_EQ(m_repo.outboxCount(), 0u);
}

TEST_F(WorkspaceSavingTest, documentThatFailsValidationIsNeverWritten)
{
    Tournament t = makeTournament(TournamentId);
    t.players = {entrant(QStringLiteral("Anna"), 1)};
    save(t);
    const std::string before = m_db->get(stores::Tournaments, RecordKey(TournamentId))->dump();
    const std::size_t operations = m_repo.outboxCount();
    // Works on a copy so that t stays as stored. Bela is valid and would need a new library
    // record, so the player count of 1 further down shows that a refused save does not leave that
    // record behind either.
    Tournament broken = t;
    broken.players.append(entrant(QStringLiteral("Bela"), 2));
    broken.players.append(entrant(QStringLiteral("   "), 3)); // a blank name
    EXPECT_THROW(save(broken), FormatError);
    EXPECT_EQ(m_db->get(stores::Tournaments, RecordKey(TournamentId))->dump(), before);
    EXPECT_EQ(m_repo.outboxCount(), operations);
    EXPECT_EQ(m_db->count(stores::Players), 1u);
    // The file as written reads back alone, in a folder of its own (this one stays locked by m_db).
    QTemporaryDir copy;
    ASSERT_TRUE(QFile::copy(m_db->path(), copy.filePath(QStringLiteral("brevanto.db"))));
    auto reopened = DocumentDb::open(copy.filePath(QStringLiteral("brevanto.db")));
    EXPECT_EQ(WorkspaceRepository(*reopened).listTournaments().size(), 1);
}

// The opening drops a line nested beyond its limit, so a save must not store one: the outbox operation,
// an object around the document, nests one level deeper than the document itself.
TEST_F(WorkspaceSavingTest, aDocumentIsStoredOnlyWhenItsOutboxOperationNestsWithinTheLimit)
{
    // A tournament whose text nests depth levels deep through one activity-log entry.
    const auto nestedThroughTheLog = [](int depth) {
        // The document object, the audit array and the log entry make up the first three levels,
        // and the nested arrays supply the other depth - 3. For depth 10 the loop wraps the first
        // array six times, giving seven arrays and 3 + 7 = 10 levels. The depth must be at least
        // 4, since one array is present even when the loop does not run.
        Tournament t = makeTournament(TournamentId);
        Json nested = Json::array();
        for (int level = 1; level < depth - 3; ++level) {
            nested = Json::array({nested});
        }
        t.logActivity(QStringLiteral("Imported"));
        t.audit.back()["source"] = nested;
        return t;
    };
    Tournament tooDeep = nestedThroughTheLog(bv::core::MaxJsonNestingDepth);
    // Makes sure the helper's count of surrounding levels still fits the document layout. If it
    // did not, the two saves below would no longer test the exact boundary.
    ASSERT_EQ(bv::core::textNestingDepth(tooDeep.toJson().dump()), bv::core::MaxJsonNestingDepth);
    EXPECT_THROW(save(tooDeep), bv::core::InvalidArgumentError);
    EXPECT_EQ(m_db->count(stores::Tournaments), 0u);
    EXPECT_EQ(m_repo.outboxCount(), 0u);

    // One level less puts the outbox operation exactly on the limit, which is still accepted.
    Tournament fits = nestedThroughTheLog(bv::core::MaxJsonNestingDepth - 1);
    save(fits);
    EXPECT_EQ(m_repo.outboxCount(), 1u);
    QTemporaryDir copy;
    ASSERT_TRUE(QFile::copy(m_db->path(), copy.filePath(QStringLiteral("brevanto.db"))));
    // Reopening a copy reads both lines back from disk, which shows that neither the document nor
    // its operation is dropped on opening.
    auto reopened = DocumentDb::open(copy.filePath(QStringLiteral("brevanto.db")));
    EXPECT_EQ(WorkspaceRepository(*reopened).listTournaments().size(), 1);
    EXPECT_EQ(WorkspaceRepository(*reopened).outboxCount(), 1u);
}

TEST_F(WorkspaceSavingTest, eventHoldsAtMost64GroupsWithNamesUniqueIgnoringCase)
{
    const QString event = bv::core::newUuidV4();
    // Each group is a tournament of its own, tied to the others only by the shared eventId.
    auto group = [&](const QString& name) {
        Tournament t = makeTournament(bv::core::newUuidV4());
        t.eventId = event;
        t.groupName = name;
        return t;
    };
    Tournament open = group(QStringLiteral("Open"));
    save(open);
    Tournament lower = group(QStringLiteral("open"));
    const QString refusal = QStringLiteral("Choose a unique group name; at most 64 groups are supported.");
    EXPECT_EQ(messageOf<StateError>([&] { save(lower); }), refusal);
    // Saving a group again does not count it against itself.
    EXPECT_NO_THROW(save(open));

    // Together with "Open", G2 to G64 make 1 + 63 = 64 groups, so each of these saves must still
    // succeed.
    for (int i = 2; i <= 64; ++i) {
        Tournament g = group(QStringLiteral("G%1").arg(i));
        save(g);
    }
    // The name is unique, so this refusal comes from the count alone, although the message is the
    // same as for a duplicate name.
    Tournament extra = group(QStringLiteral("G65"));
    EXPECT_EQ(messageOf<StateError>([&] { save(extra); }), refusal);
    // A deleted group no longer counts: 63 groups remain, and G65 fits in as the 64th.
    m_repo.runTournamentDeletion(open.id);
    EXPECT_NO_THROW(save(extra));
}

TEST_F(WorkspaceSavingTest, storedGroupKeepsItsEventAndTombstonesStayDeleted)
{
    Tournament t = makeTournament(TournamentId);
    save(t);
    t.eventId = bv::core::newUuidV4();
    t.groupName = QStringLiteral("A");
    EXPECT_NO_THROW(save(t)); // a stand-alone tournament may join an event
    // The stored version now has an event, so moving to a different one is refused, while the step
    // from no event to an event was allowed above.
    t.eventId = bv::core::newUuidV4();
    EXPECT_EQ(messageOf<StateError>([&] { save(t); }), QStringLiteral("A group cannot be detached from its tournament."));

    Tournament u = makeTournament(bv::core::newUuidV4());
    save(u);
    // Deletion works on the store and leaves u as it was, so saving u again stands for an outdated
    // copy that must not bring the tournament back.
    m_repo.runTournamentDeletion(u.id);
    const std::size_t operations = m_repo.outboxCount();
    EXPECT_EQ(messageOf<StateError>([&] { save(u); }), QStringLiteral("This tournament has been deleted."));
    EXPECT_EQ(m_repo.outboxCount(), operations);
    EXPECT_TRUE(isDeletedRecord(m_db->get(stores::Tournaments, RecordKey(u.id)).value()));
}

TEST_F(WorkspaceSavingTest, deletionUpdatesSeriesAndRespectsInvoicesAndConflicts)
{
    Tournament t = makeTournament(TournamentId);
    save(t);
    auto series = bv::core::createSeries(QStringLiteral("Grand Prix"));
    const QString other = bv::core::newUuidV4();
    // The id is listed twice to show how deletion edits the list: one occurrence is taken out, so
    // {T, other, T} becomes {other, T}. The finished flag is set so that its reset can be seen.
    series.tournamentIds = {TournamentId, other, TournamentId};
    series.finished = true;
    m_db->transaction([&](Transaction& tx) {
        m_repo.writeRecord(tx, kinds::Series, series.id, series.toJson());
        t.id = TournamentId;
        // Both obstacles are put straight into their stores. The invoice refers to the tournament
        // through its tournamentId field, the conflict through its record key, so an empty object
        // is enough for the conflict.
        tx.put(stores::IssuedInvoices, 1, Json{{"tournamentId", TournamentId.toStdString()}});
        tx.put(stores::Conflicts, RecordKey(TournamentId), Json::object());
    });
    // The invoice check comes before the conflict check.
    EXPECT_EQ(messageOf<StateError>([&] { m_repo.runTournamentDeletion(TournamentId); }),
              QStringLiteral("Keep tournaments with issued invoices."));
    // With the invoice gone and the conflict still there, the same call now gets as far as the
    // second check.
    m_db->transaction([&](Transaction& tx) { tx.remove(stores::IssuedInvoices, 1); });
    EXPECT_EQ(messageOf<StateError>([&] { m_repo.runTournamentDeletion(TournamentId); }),
              QStringLiteral("Resolve the sync conflict before deleting this tournament."));
    m_db->transaction([&](Transaction& tx) { tx.remove(stores::Conflicts, RecordKey(TournamentId)); });

    m_repo.runTournamentDeletion(TournamentId);
    const auto stored = bv::core::Series::fromJson(m_db->get(stores::Series, RecordKey(series.id)).value());
    EXPECT_EQ(stored.tournamentIds, (QList<QString>{other, TournamentId}));
    EXPECT_FALSE(stored.finished);
    // The deletion takes the place of the tournament's pending operation.
    const auto pending = m_db->find(stores::Outbox, Finder::where(pendingOperationFilter(kinds::Tournament, TournamentId)));
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].value["deleted"], Json(true));
    EXPECT_TRUE(m_repo.listTournaments().isEmpty());

    Tournament demo = makeTournament(bv::core::newUuidV4());
    demo.demo = true;
    save(demo);
    const std::size_t operations = m_repo.outboxCount();
    // A demo tournament queues nothing when saved, so its deletion queues nothing either, but the
    // record still becomes a tombstone.
    m_repo.runTournamentDeletion(demo.id);
    EXPECT_EQ(m_repo.outboxCount(), operations);
    EXPECT_TRUE(isDeletedRecord(m_db->get(stores::Tournaments, RecordKey(demo.id)).value()));
}

TEST_F(WorkspaceSavingTest, settingsSaveChecksThePreviousVersionAndRenamesTheEvent)
{
    const QString event = bv::core::newUuidV4();
    QList<Tournament> groups;
    for (const char* name : {"A", "B", "C"}) {
        Tournament g = makeTournament(bv::core::newUuidV4(), QStringLiteral("Festival"));
        g.eventId = event;
        g.groupName = QString::fromLatin1(name);
        // True only for the third group, C, because the list holds two entries when C is built.
        g.demo = groups.size() == 2;
        groups.append(g);
    }
    m_repo.saveTournaments(groups);
    // Copied after the save, so it matches the stored version that the settings check compares
    // against.
    const Tournament opened = groups[0];
    const std::size_t operations = m_repo.outboxCount();

    QList<Tournament> stale = {opened};
    stale[0].city = QStringLiteral("Pécs");
    // The second argument of saveTournaments is the version that the settings were opened with.
    // Changing the arbiter in it, instead of in the store, gives the same mismatch as an edit made
    // in the meantime.
    Tournament changedMeanwhile = opened;
    changedMeanwhile.arbiter = QStringLiteral("someone else");
    EXPECT_EQ(messageOf<StateError>([&] { m_repo.saveTournaments(stale, &changedMeanwhile); }),
              QStringLiteral("The tournament changed while settings were open. Reopen settings and apply your changes."));
    EXPECT_EQ(m_repo.outboxCount(), operations);

    // Only group A is passed in. B and C must take on the new name through their shared event,
    // which the loop over all listed tournaments checks.
    QList<Tournament> renamed = {opened};
    renamed[0].name = QStringLiteral("Festival 2026");
    m_repo.saveTournaments(renamed, &opened);
    for (const auto& listed : m_repo.listTournaments()) {
        EXPECT_EQ(listed.name, QStringLiteral("Festival 2026"));
    }
    // The two real tournaments (the renamed one and its real sibling) go up with the new name, each
    // in the place of its pending operation; the demo sibling queues none.
    EXPECT_EQ(m_repo.outboxCount(), operations);
    // This list still holds the old names in memory. Only the ids are used here, to find each
    // pending operation.
    for (const Tournament& group : {groups[0], groups[1]}) {
        const auto pending = m_db->find(stores::Outbox, Finder::where(pendingOperationFilter(kinds::Tournament, group.id)));
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].value["document"]["name"], Json("Festival 2026"));
    }
    EXPECT_TRUE(m_db->find(stores::Outbox, Finder::where(pendingOperationFilter(kinds::Tournament, groups[2].id))).empty());
}

TEST_F(WorkspaceSavingTest, oneRefusedTournamentLeavesTheWholeSaveUndone)
{
    Tournament good = makeTournament(bv::core::newUuidV4());
    good.players = {entrant(QStringLiteral("Anna"), 1)};
    Tournament bad = makeTournament(QStringLiteral("not-a-uuid"));
    // The valid tournament comes first, so its records could already be written when the second
    // one is refused. The zero counts show that the list is saved as a whole, including Anna's
    // library record.
    QList<Tournament> both = {good, bad};
    EXPECT_THROW(m_repo.saveTournaments(both), FormatError);
    EXPECT_EQ(m_db->count(stores::Tournaments), 0u);
    EXPECT_EQ(m_db->count(stores::Players), 0u);
    EXPECT_EQ(m_repo.outboxCount(), 0u);
}

TEST_F(WorkspaceSavingTest, importRelinksEntrantsAndMovesTheirRegistrations)
{
    Tournament t = makeTournament(TournamentId);
    const QString foreignA = bv::core::newUuidV4();
    const QString foreignB = bv::core::newUuidV4();
    t.players = {entrant(QStringLiteral("Anna"), 1), entrant(QStringLiteral("Bela"), 2, QStringLiteral("720011"))};
    // These ids have no record in this library, as with a file from another workspace. An ordinary
    // save would meet entrants that already have links, so the import has to ask for relinking.
    t.players[0].directoryId = foreignA;
    t.players[1].directoryId = foreignB;
    bv::core::EventOperations operations;
    // A registration holds the player id twice, as its key in the map and as its own playerId, and
    // relinking has to change both.
    bv::core::EntryRegistration registration(foreignA);
    registration.note = QStringLiteral("pays at the door");
    operations.registrations.insert(foreignA, registration);
    // A registration that names no entrant never reaches the relinking: the tournament check refuses it.
    Tournament stray = t;
    bv::core::EventOperations strayOperations = operations;
    strayOperations.registrations.insert(QStringLiteral("unknown"), bv::core::EntryRegistration(QStringLiteral("unknown")));
    stray.operations = strayOperations;
    EXPECT_EQ(messageOf<FormatError>([&] { save(stray, true); }),
              QStringLiteral("Registration must reference a tournament player."));
    t.operations = operations;
    save(t, true);

    const QString anna = urlUuid(QStringLiteral("brevanto:entry:") + TournamentId + QStringLiteral(":1"));
    EXPECT_EQ(t.players[0].directoryId, anna);
    EXPECT_EQ(t.players[1].directoryId, urlUuid(QStringLiteral("brevanto:fide:720011")));
    // Exactly one key is expected, so the registration was moved and not copied: nothing remains
    // under the foreign id, and the note came along with it.
    ASSERT_EQ(t.operations->registrations.keys(), (QList<QString>{anna}));
    EXPECT_EQ(t.operations->registrations.find(anna)->playerId, anna);
    EXPECT_EQ(t.operations->registrations.find(anna)->note, QStringLiteral("pays at the door"));
}

TEST_F(WorkspaceSavingTest, libraryRefusesASecondRecordWithTheSameFideId)
{
    m_repo.saveDirectoryPlayer(bv::core::newUuidV4(), entrant(QStringLiteral("Anna"), 1, QStringLiteral("720011")));
    // The id and the name both differ from the first record, so the FIDE ID alone causes the
    // refusal.
    EXPECT_EQ(messageOf<FormatError>([&] {
                  m_repo.saveDirectoryPlayer(bv::core::newUuidV4(), entrant(QStringLiteral("Anna 2"), 1, QStringLiteral("720011")));
              }),
              QStringLiteral("This FIDE ID already exists in the player library. Choose that player."));
    EXPECT_EQ(m_db->count(stores::Players), 1u);
}

TEST_F(WorkspaceSavingTest, storedTournamentEditsRespectConflictsAndDeletions)
{
    Tournament t = makeTournament(TournamentId);
    save(t);
    const QString conflict = QStringLiteral("Resolve the synchronization conflict before editing results.");
    const std::size_t operations = m_repo.outboxCount();
    auto edit = [&](const QString& id, bool changes) {
        m_db->transaction([&](Transaction& tx) {
            m_repo.updateStoredTournament(
                tx,
                id,
                [&](Tournament& stored) {
                    stored.city = QStringLiteral("Szeged");
                    return changes;
                },
                conflict);
        });
    };
    edit(TournamentId, false);
    EXPECT_EQ(m_repo.outboxCount(), operations);
    edit(TournamentId, true);
    EXPECT_EQ(m_repo.listTournaments().at(0).city, QStringLiteral("Szeged"));
    // An id that was never stored gets the same answer as a deleted tournament.
    EXPECT_EQ(messageOf<StateError>([&] { edit(bv::core::newUuidV4(), true); }),
              QStringLiteral("This tournament has been deleted."));
    m_db->transaction([&](Transaction& tx) { tx.put(stores::Conflicts, RecordKey(TournamentId), Json::object()); });
    EXPECT_EQ(messageOf<StateError>([&] { edit(TournamentId, true); }), conflict);
}

TEST_F(WorkspaceSavingTest, seriesDeletionWritesATombstoneUnlessInConflict)
{
    auto series = bv::core::createSeries(QStringLiteral("Grand Prix"));
    m_db->transaction([&](Transaction& tx) { m_repo.writeRecord(tx, kinds::Series, series.id, series.toJson()); });
    m_db->transaction([&](Transaction& tx) {
        // Conflicts of series are keyed with the "series/" prefix, while those of tournaments use
        // the bare id. The removal below must use the same key.
        tx.put(stores::Conflicts, RecordKey(QStringLiteral("series/") + series.id), Json::object());
    });
    EXPECT_EQ(messageOf<StateError>([&] { m_repo.runSeriesDeletion(series.id); }),
              QStringLiteral("Resolve the sync conflict before deleting this series."));
    m_db->transaction([&](Transaction& tx) { tx.remove(stores::Conflicts, RecordKey(QStringLiteral("series/") + series.id)); });
    m_repo.runSeriesDeletion(series.id);
    EXPECT_TRUE(m_repo.listSeries().isEmpty());
    const auto last = m_repo.outboxOperations().back().value;
    EXPECT_EQ(last["kind"], Json("series"));
    EXPECT_EQ(last["deleted"], Json(true));
    // Deleting again, or deleting an unknown id, passes without an error and without a new
    // operation, unlike an edit of an unknown tournament, which throws.
    const std::size_t operations = m_repo.outboxCount();
    m_repo.runSeriesDeletion(series.id); // already deleted: nothing
    m_repo.runSeriesDeletion(bv::core::newUuidV4());
    EXPECT_EQ(m_repo.outboxCount(), operations);
}

TEST_F(WorkspaceSavingTest, groupConfigurationSplitsAFreshTournament)
{
    Tournament t = makeTournament(TournamentId, QStringLiteral("Festival"));
    t.players = {entrant(QStringLiteral("Anna"), 1)};
    save(t);
    const QString names = QStringLiteral("Enter between 2 and 64 unique group names.");
    const struct
    {
        QStringList groups;
        QString refusal;
    } cases[] = {
        {{QStringLiteral("A")}, names},
        {{QStringLiteral("A"), QStringLiteral("  ")}, names},
        {{QStringLiteral("Open"), QStringLiteral(" open ")}, names},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageOf<StateError>([&] { configureTournamentGroups(m_repo, t, c.groups, &t, &t); }), c.refusal);
    }
    // The original tournament becomes the first group and keeps its id and players. The other
    // groups start empty with the same new eventId, and the "selected" setting points to the first
    // group.
    const auto groups =
        configureTournamentGroups(m_repo, t, {QStringLiteral(" A "), QStringLiteral("B"), QStringLiteral("C")}, &t, &t);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].id, TournamentId);
    EXPECT_EQ(groups[0].groupName, QStringLiteral("A"));
    EXPECT_EQ(groups[0].players.size(), 1);
    EXPECT_TRUE(groups[1].players.isEmpty());
    EXPECT_EQ(groups[2].eventId, groups[0].eventId);
    EXPECT_TRUE(bv::core::isUuidText(groups[0].eventId));
    EXPECT_EQ(m_repo.listTournaments().size(), 3);
    EXPECT_EQ(m_repo.setting(QStringLiteral("selected")), Json(TournamentId.toStdString()));
    // The first group already belongs to an event, so it cannot be split a second time.
    EXPECT_EQ(messageOf<StateError>([&] { configureTournamentGroups(m_repo, groups[0], {QStringLiteral("X"), QStringLiteral("Y")}, &groups[0], &groups[0]); }),
              QStringLiteral("Configure groups before starting the tournament."));
}

TEST_F(WorkspaceSavingTest, assignMissingIdsSavesOnlyTournamentsThatNeedIt)
{
    Tournament linked = makeTournament(bv::core::newUuidV4());
    linked.players = {entrant(QStringLiteral("Anna"), 1)};
    save(linked);
    Tournament raw = makeTournament(TournamentId);
    raw.players = {entrant(QStringLiteral("Bela"), 7)};
    // Written straight to the store, past saveTournament, so the entrant keeps an empty
    // directoryId and no operation is queued for this tournament.
    m_db->transaction([&](Transaction& tx) { tx.put(stores::Tournaments, RecordKey(TournamentId), raw.toJson()); });
    const std::size_t operations = m_repo.outboxCount();
    assignMissingLibraryIds(m_repo, m_repo.listTournaments());
    // The stored entrant without an id gets the name-based one: it already stood in the stored version.
    const auto listed = m_repo.listTournaments();
    for (const auto& t : listed) {
        EXPECT_FALSE(t.players[0].directoryId.isEmpty());
    }
    const auto stored = Tournament::fromJson(m_db->get(stores::Tournaments, RecordKey(TournamentId)).value());
    EXPECT_EQ(stored.players[0].directoryId, urlUuid(QStringLiteral("brevanto:entry:") + TournamentId + QStringLiteral(":7")));
    EXPECT_EQ(m_repo.outboxCount() - operations, 2u); // the tournament and its new library record
    // After the first pass every entrant has an id, so a second pass must add nothing and the
    // difference stays at 2.
    assignMissingLibraryIds(m_repo, m_repo.listTournaments());
    EXPECT_EQ(m_repo.outboxCount() - operations, 2u);
}

} // namespace
} // namespace bv::store
