#pragma once

#include "store/document_db.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bv::core {
struct Series;
struct Tournament;
struct TournamentPlayer;
} // namespace bv::core

namespace bv::store {

class OutboxIndex;

// Store names of the workspace database.
namespace stores {
inline constexpr char Tournaments[] = "tournaments";
inline constexpr char Players[] = "players";
inline constexpr char Series[] = "series";
inline constexpr char Outbox[] = "outbox";
inline constexpr char Metadata[] = "metadata";
inline constexpr char Conflicts[] = "conflicts";
inline constexpr char Settings[] = "settings";
inline constexpr char IssuedInvoices[] = "issuedInvoices";
} // namespace stores

// The kinds of synchronized documents.
namespace kinds {
inline const QString Tournament = QStringLiteral("tournament");
inline const QString Player = QStringLiteral("player");
inline const QString Series = QStringLiteral("series");
} // namespace kinds

// The store of a record kind. Throws FormatError("Unknown workspace record.") for any other kind.
const char* storeOfKind(const QString& kind);

// The key of a record in "metadata" and "conflicts": the id itself for tournaments, kind + "/" + id
// for the other kinds.
QString workspaceRecordKey(const QString& kind, const QString& id);

// True exactly when the record carries the boolean "_deleted": true (a tombstone).
bool isDeletedRecord(const Json& value);

// Selects the outbox operations of one record; an operation without "kind" is a tournament's.
Filter pendingOperationFilter(const QString& kind, const QString& id);

// The version-5 (SHA-1) UUID of the UTF-8 bytes of name in the namespace, as lower-case text.
QString nameBasedUuid(const QString& namespaceUuid, const QString& name);

// The library record ("My players") of an entrant under a library id: the entrant normalised to
// number 1, active, no requested byes and its directoryId set to the id, in the record's JSON form.
Json libraryRecordJson(const QString& id, const bv::core::TournamentPlayer& player);
// Reads a library record's player, normalised as above. Throws FormatError("Unsupported player
// directory version.") for another schema version and the entrant reader's errors otherwise.
bv::core::TournamentPlayer readLibraryPlayer(const Json& record);

// Checks a downloaded document of a kind before it is stored. Throws FormatError("Unknown workspace
// record.") for another kind, and the readers' and validators' errors.
void validateWorkspaceDocument(const QString& kind, const Json& document);

// The only access to the workspace database: synchronized documents with their tombstones, version
// records, the outbox, conflicts and settings. It holds no cache of its own; every read goes to the
// database, where a stored tournament keeps what reading it gave (parsed once per version).
class WorkspaceRepository
{
public:
    // The outbox is read only by the synchronization: a large operation waits for it on disk.
    explicit WorkspaceRepository(DocumentDb& db);

    DocumentDb& database() const { return m_db; }

    // Stores the document under id and, unless localOnly, queues an outbox operation with the
    // record's base version and raises its "nextVersion", all in the caller's transaction. A deleting
    // write stores the document with "_deleted": true; the operation carries it without the marker.
    // The record's pending operation of an earlier transaction that no synchronization has read is
    // replaced instead, under its key and with its base version, by the operation of this write (a
    // new operation id), and "nextVersion" stays (OutboxIndex). Throws FormatError("Unknown workspace
    // record.") for another kind.
    void writeRecord(Transaction& t,
                     const QString& kind,
                     const QString& id,
                     const Json& document,
                     bool localOnly = false,
                     bool deleted = false) const;

    // The live documents of a kind in ascending key order. Throws FormatError for another kind.
    std::vector<Json> listDocuments(const QString& kind) const;

    // The version record of a record key, {"nextVersion": 0, "confirmedVersion": 0} when missing.
    static Json versionRecord(const Transaction& t, const QString& recordKey);

    // Settings: one JSON value per name. A value equal to the stored one is not written again.
    std::optional<Json> setting(const QString& name) const;
    void writeSetting(const QString& name, const Json& value) const;
    void writeSetting(Transaction& t, const QString& name, const Json& value) const;
    void removeSetting(const QString& name) const;

    // A synchronization read these outbox operations: no write replaces them until the claims are
    // released, once every synchronization that read them has ended with its uploads answered.
    void claimOutbox(const std::vector<qint64>& keys) const;
    void releaseOutboxClaims() const;

    std::size_t outboxCount() const;
    std::vector<Record> outboxOperations() const;
    std::vector<Record> conflicts() const;

    // Documents read by their types; a document that cannot be read fails the whole listing.
    QList<bv::core::Tournament> listTournaments() const;
    std::vector<Json> listDirectoryPlayers() const;
    QList<bv::core::Series> listSeries() const;
    // The stored tournament, or none when it is missing or deleted.
    std::optional<bv::core::Tournament> readTournament(const Transaction& t, const QString& id) const;

    // The one road of a tournament into the store: checks the document, the group limits, the
    // correction and organizer-record guards, links the entrants to library records and performs the
    // versioned write. Changes the tournament (library ids, re-keyed registrations). Throws the
    // validators' FormatError or StateError; nothing of a refused save is kept by the transaction.
    void saveTournament(Transaction& t, bv::core::Tournament& tournament, bool relinkEntrants = false) const;
    // Validates and writes one library record. Throws FormatError.
    void saveDirectoryPlayerRecord(Transaction& t, const QString& id, const bv::core::TournamentPlayer& player) const;
    void saveDirectoryPlayer(const QString& id, const bv::core::TournamentPlayer& player) const;
    // Saves several tournaments; with previous, only when the stored first tournament still equals it
    // (the settings page), renaming the other groups of its event with it. Throws StateError.
    void saveTournamentsTransaction(Transaction& t,
                                    QList<bv::core::Tournament>& tournaments,
                                    const bv::core::Tournament* previous) const;
    void saveTournaments(QList<bv::core::Tournament>& tournaments, const bv::core::Tournament* previous = nullptr) const;
    void deleteTournamentTransaction(Transaction& t, const QString& id) const;
    void runTournamentDeletion(const QString& id) const;
    void deleteSeriesRecord(Transaction& t, const QString& id) const;
    void runSeriesDeletion(const QString& id) const;
    // Applies change to the stored tournament and saves it when change reports a change. Throws
    // StateError with conflictMessage while a conflict is recorded for it.
    void updateStoredTournament(Transaction& t,
                                const QString& id,
                                const std::function<bool(bv::core::Tournament&)>& change,
                                const QString& conflictMessage) const;

private:
    struct LibraryIndex;
    // writeRecord for a live document given as its text, with its decoded form and, when known, how
    // deep the text nests.
    void writeRecordText(Transaction& t,
                         const QString& kind,
                         const QString& id,
                         std::string document,
                         StoredRecord::DecodedPtr decoded,
                         std::optional<int> depth,
                         bool localOnly) const;
    // Gives whether it changed the tournament.
    bool linkEntrants(Transaction& t,
                      bv::core::Tournament& tournament,
                      const std::optional<bv::core::Tournament>& previous,
                      bool relinkEntrants) const;
    void writeLibraryRecord(Transaction& t, const QString& id, const bv::core::TournamentPlayer& player, LibraryIndex* index) const;

    // The operation id, base version and key of the outbox operation that a write of a record queues.
    struct QueuedOperation
    {
        std::string operationId;
        qint64 baseVersion = 0;
        std::optional<qint64> replacedKey;
    };
    QueuedOperation queueOperation(const Transaction& t, const QString& recordKey, Json& version) const;

    DocumentDb& m_db;
    // Shared by the copies of the repository, which work on the one database.
    std::shared_ptr<OutboxIndex> m_outbox;
};

// Splits a fresh, stand-alone tournament into the groups of a new event, the first group keeping the
// tournament, saves them together (against previous, as the settings page does) and selects the first.
// listed is the tournament as the workspace lists it. Throws StateError when the tournament has started
// or already has groups, or for an unusable name list; the save's errors pass on.
QList<bv::core::Tournament> configureTournamentGroups(const WorkspaceRepository& repository,
                                                      const bv::core::Tournament& tournament,
                                                      const QStringList& groupNames,
                                                      const bv::core::Tournament* listed,
                                                      const bv::core::Tournament* previous);

} // namespace bv::store
