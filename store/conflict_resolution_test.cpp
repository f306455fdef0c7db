/*
 * Checks the copy names directly and runs both resolutions against an in-memory storage. Each
 * storage test seeds a local record and a conflict entry, waits for the returned future, then
 * inspects the stored record, the metadata, the conflict entry or the outbox. The outbox matters
 * as much as the record: it shows whether old operations are gone and what was queued in their
 * place.
 */
#include "store/conflict_resolution.h"

#include "core/errors.h"
#include "core/uuid.h"
#include "store/service_storage.h"
#include "store/testing/memory_service_storage.h"
#include "store/testing/session_fixture.h"

#include <gtest/gtest.h>

namespace bv::store {
namespace {

using core::Json;
using testing::failureText;
using testing::MemoryServiceStorage;
using testing::resultOf;

TEST(LocalCopyName, keepsAtMost147UnitsAndNeverHalfACharacter)
{
    const QString suffix = QStringLiteral(" · local copy");
    // Sizes count UTF-16 units, so the middle dot is one, though it takes two bytes in UTF-8: 3
    // units for the dot and its spaces, 10 for the words.
    EXPECT_EQ(suffix.size(), 13);
    EXPECT_EQ(localCopyName(QStringLiteral("Spring Cup")), QStringLiteral("Spring Cup") + suffix);
    // Three units over the limit: 147 are kept, and 147 + 13 gives the 160 expected below.
    const QString long150 = QString(150, u'x');
    EXPECT_EQ(localCopyName(long150), QString(147, u'x') + suffix);
    EXPECT_EQ(localCopyName(long150).size(), 160);
    // An empty name keeps 0 units, and the kept > 0 test stops the code from looking at index -1.
    EXPECT_EQ(localCopyName(QString()), suffix);

    // A character outside the basic plane takes two units; one straddling the cut is dropped whole.
    const QString pair = QString::fromUcs4(U"\U0001F6E1");
    // 146 + 2 + 4 units: the cut at 147 falls between the halves, so the whole pair goes and 146
    // units remain.
    const QString straddling = QString(146, u'x') + pair + QStringLiteral("tail");
    EXPECT_EQ(localCopyName(straddling), QString(146, u'x') + suffix);
    // One unit fewer in front puts the pair at 145 and 146, just inside the limit, so nothing is
    // taken back.
    const QString fitting = QString(145, u'x') + pair + QStringLiteral("tail");
    EXPECT_EQ(localCopyName(fitting), QString(145, u'x') + pair + suffix);
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty storage.
class ConflictResolutionTest : public ::testing::Test
{
protected:
    // Only two fields, so that a test can compare a whole stored document and notice a stray
    // "_deleted".
    Json doc(const QString& id, const QString& name) const
    {
        return Json{{"id", id.toStdString()}, {"name", name.toStdString()}};
    }
    // Tournament conflicts are keyed by the bare id, the others by kind and id, as in "player/" +
    // id. The resolution has to be given the same key, which also names the metadata entry it
    // writes. The local record and the outbox are left alone.
    void conflict(const QString& kind, const QString& id, qint64 version, bool deleted, const QString& name)
    {
        const QString key = kind == u"tournament" ? id : kind + u'/' + id;
        storage.set(QStringLiteral("conflicts"),
                    key,
                    Json{{"id", id.toStdString()},
                         {"version", version},
                         {"document", doc(id, name)},
                         {"deleted", deleted},
                         {"kind", kind.toStdString()}});
    }
    // Operations carry the record's id in "tournamentId" for players and series too, so one filter
    // serves all the kinds used here.
    std::vector<Json> operationsOf(const QString& id) const
    {
        std::vector<Json> result;
        for (const auto& [key, operation] : storage.outbox()) {
            if (operation["tournamentId"] == id.toStdString()) {
                result.push_back(operation);
            }
        }
        return result;
    }

    MemoryServiceStorage storage;
};

TEST_F(ConflictResolutionTest, playerAndSeriesConflictsResolveEitherWay)
{
    // After the label come the inputs, from kind to serverDeleted; the last three fields are the
    // expected outcome.
    struct Case
    {
        const char* name;
        const char* kind;
        bool keepLocal;
        bool localExists;
        bool localDeleted;
        bool serverDeleted;
        const char* storedName;
        bool storedDeleted;
        bool requeued;
    };
    // The third row covers the fallback: keepLocal is true, but with no local record "Theirs" is
    // stored and nothing is queued. In the first row the mark is taken off the queued document,
    // yet the stored record must still end up deleted.
    const Case cases[] = {
        {"keep a local deletion", "player", true, true, true, false, "Mine", true, true},
        {"keep a local edit", "series", true, true, false, false, "Mine", false, true},
        {"keep local without a local record", "player", true, false, false, false, "Theirs", false, false},
        {"use the server's deletion", "series", false, true, false, true, "Theirs", true, false},
        {"use the server's version", "player", false, true, false, false, "Theirs", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One test body runs all the rows, so the storage is emptied by hand; otherwise entries of
        // earlier rows would stay in it.
        storage = MemoryServiceStorage();
        const QString kind = QString::fromLatin1(c.kind);
        const QString id = core::newUuidV4();
        const QString store = kind == u"player" ? QStringLiteral("players") : QStringLiteral("series");
        if (c.localExists) {
            // Leaves an operation queued from before the conflict, which the resolution has to
            // remove.
            storage.queueWrite(kind, id, doc(id, QStringLiteral("Mine")), c.localDeleted);
        }
        // Version 6 is the number that the metadata and the base version are checked against
        // below.
        conflict(kind, id, 6, c.serverDeleted, QStringLiteral("Theirs"));

        resultOf(runRecordConflictResolution(storage, kind + u'/' + id, c.keepLocal));

        const Json stored = storage.get(store, id).value();
        EXPECT_EQ(stored["name"], c.storedName);
        // A missing mark counts as false, so records without "_deleted" pass as not deleted.
        EXPECT_EQ(stored.value("_deleted", false), c.storedDeleted);
        EXPECT_FALSE(storage.get(QStringLiteral("conflicts"), kind + u'/' + id).has_value());
        const auto operations = operationsOf(id);
        // An old operation left behind would give 2 instead of 1, or 1 instead of 0. The check is
        // an ASSERT because operations[0] is read next.
        ASSERT_EQ(operations.size(), c.requeued ? 1u : 0u);
        if (c.requeued) {
            // Base 6 shows that the metadata was written before the record was queued again.
            EXPECT_EQ(operations[0]["baseVersion"], 6);
            EXPECT_EQ(operations[0]["deleted"], c.localDeleted);
            EXPECT_FALSE(operations[0]["document"].contains("_deleted"));
            // The requeued operation takes the next number, 6 + 1; without one, both versions stay
            // at 6.
            EXPECT_EQ(storage.get(QStringLiteral("metadata"), kind + u'/' + id).value()["nextVersion"], 7);
        } else {
            EXPECT_EQ(storage.get(QStringLiteral("metadata"), kind + u'/' + id),
                      Json::parse(R"({"nextVersion":6,"confirmedVersion":6})"));
        }
    }
}

TEST_F(ConflictResolutionTest, tournamentConflictKeepsTheLocalVersionAsACopy)
{
    const QString id = core::newUuidV4();
    Json local = doc(id, QStringLiteral("Spring Cup"));
    local["eventId"] = core::newUuidV4().toStdString();
    storage.queueWrite(QStringLiteral("tournament"), id, local);
    // Queued twice on purpose: removing only the first operation found would leave one for the old
    // id.
    storage.queueWrite(QStringLiteral("tournament"), id, local);
    conflict(QStringLiteral("tournament"), id, 9, false, QStringLiteral("Server Cup"));

    resultOf(runTournamentConflictResolution(storage, id));

    EXPECT_EQ(storage.get(QStringLiteral("tournaments"), id).value()["name"], "Server Cup");
    EXPECT_TRUE(operationsOf(id).empty());
    // Since none belongs to the original id, the one operation left must be the copy's.
    ASSERT_EQ(storage.outbox().size(), 1u);
    const Json copy = storage.outbox().front().second["document"];
    const QString copyId = QString::fromStdString(copy["id"].get<std::string>());
    EXPECT_TRUE(core::isUuidText(copyId));
    EXPECT_NE(copyId, id);
    EXPECT_EQ(copy["name"], "Spring Cup · local copy");
    EXPECT_NE(copy["eventId"], local["eventId"]);
    // The copy's id is new to the service, so its operation starts from version 0 and not from the
    // conflict's 9.
    EXPECT_EQ(storage.outbox().front().second["baseVersion"], 0);
    EXPECT_EQ(storage.get(QStringLiteral("metadata"), id), Json::parse(R"({"nextVersion":9,"confirmedVersion":9})"));

    // The second resolution of the same key finds nothing to do.
    resultOf(runTournamentConflictResolution(storage, id));
    // The first run removed the conflict entry, so the second returns early; otherwise it would
    // have queued another copy, made from the stored "Server Cup".
    EXPECT_EQ(storage.outbox().size(), 1u);
}

// A local deletion has no content worth keeping, so the outbox ends empty: the queued deletion is
// dropped and no copy replaces it.
TEST_F(ConflictResolutionTest, aLocallyDeletedTournamentTakesTheServersVersionWithoutACopy)
{
    const QString id = core::newUuidV4();
    storage.queueWrite(QStringLiteral("tournament"), id, doc(id, QStringLiteral("Gone")), true);
    conflict(QStringLiteral("tournament"), id, 3, false, QStringLiteral("Server Cup"));
    resultOf(runTournamentConflictResolution(storage, id));
    EXPECT_TRUE(storage.outbox().empty());
    // Comparing the whole document also proves that the local deletion mark did not survive.
    EXPECT_EQ(storage.get(QStringLiteral("tournaments"), id).value(), doc(id, QStringLiteral("Server Cup")));
}

// The two conflicts share an id but have different keys, so each call meets exactly the kind it
// must refuse.
TEST_F(ConflictResolutionTest, eachResolutionRefusesTheOtherFamily)
{
    const QString id = core::newUuidV4();
    storage.set(QStringLiteral("tournaments"), id, doc(id, QStringLiteral("Cup")));
    conflict(QStringLiteral("tournament"), id, 2, false, QStringLiteral("Cup"));
    conflict(QStringLiteral("player"), id, 2, false, QStringLiteral("Ada"));
    EXPECT_EQ(failureText(runRecordConflictResolution(storage, id, true)),
              QStringLiteral("Use the tournament conflict resolution."));
    EXPECT_EQ(failureText(runTournamentConflictResolution(storage, QStringLiteral("player/") + id)),
              QStringLiteral("Choose which organizer record to keep."));
    // The kind is checked before the first write, so a refused call leaves its conflict entry for
    // the right resolution.
    EXPECT_TRUE(storage.get(QStringLiteral("conflicts"), id).has_value());
    EXPECT_TRUE(storage.get(QStringLiteral("conflicts"), QStringLiteral("player/") + id).has_value());
}

} // namespace
} // namespace bv::store
