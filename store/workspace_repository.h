#pragma once

#include "store/document_db.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace bv::store {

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

// The only access to the workspace database: synchronized documents with their tombstones, version
// records, the outbox, conflicts and settings. It holds no cache; every read goes to the database.
class WorkspaceRepository
{
public:
    explicit WorkspaceRepository(DocumentDb& db)
        : m_db(db)
    {
    }

    DocumentDb& database() const { return m_db; }

    // Stores the document under id and, unless localOnly, queues an outbox operation with the
    // record's base version and raises its "nextVersion", all in the caller's transaction. A deleting
    // write stores the document with "_deleted": true; the operation carries it without the marker.
    // Throws FormatError("Unknown workspace record.") for another kind.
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

    // Settings: one JSON value per name.
    std::optional<Json> setting(const QString& name) const;
    void writeSetting(const QString& name, const Json& value) const;
    void removeSetting(const QString& name) const;

    std::size_t outboxCount() const;
    std::vector<Record> outboxOperations() const;
    std::vector<Record> conflicts() const;

    // Empties the seven workspace stores, tombstones and version records included.
    void wipeAfterAccountDeletion() const;

private:
    DocumentDb& m_db;
};

} // namespace bv::store
