/*
 * Settles a recorded clash between a local record and the service's version of it, inside one
 * storage transaction. The entry in "conflicts" supplies the kind, id, version and service
 * document; a resolution that runs through drops the operations queued for the record, sets its
 * metadata to the service's version and removes that entry last. Plain write only stores a record,
 * while writeRecord also queues an operation, so the choice between them decides what goes back to
 * the service.
 */
#include "store/conflict_resolution.h"

#include "core/errors.h"
#include "core/uuid.h"
#include "store/service_storage.h"
#include "store/sync_records.h"

namespace bv::store {

namespace {

using core::Json;

// With the 13 units of the suffix, a copy's name comes to 160 units at most.
constexpr qsizetype KeptNameLength = 147;

// A record can have several operations queued at once, so the scan goes on after a match.
void removePendingOperations(ServiceTransaction& transaction, const QString& kind, const QString& id)
{
    for (const auto& [key, operation] : transaction.outbox()) {
        if (isPendingOperationOf(operation, kind, id)) {
            transaction.removeOutbox(key);
        }
    }
}

// Only a boolean true counts; a missing mark, 1 or "true" reads as not deleted. The type is
// checked first because get<bool> throws on other types.
bool isDeletionMarker(const Json& document)
{
    return document.is_object() && document.contains("_deleted") && document["_deleted"].is_boolean()
           && document["_deleted"].get<bool>();
}

// A conflict entry holds the deletion beside the document as "deleted", while stored records carry
// it inside as "_deleted"; the mark is set on a copy.
Json serverDocument(const Json& conflict)
{
    Json document = core::readObject(conflict, "document");
    if (conflict.contains("deleted") && conflict["deleted"].is_boolean() && conflict["deleted"].get<bool>()) {
        document["_deleted"] = true;
    }
    return document;
}

Json versionRecord(qint64 version)
{
    return Json{{"nextVersion", version}, {"confirmedVersion", version}};
}

} // namespace

QString localCopyName(const QString& name)
{
    qsizetype kept = std::min(name.size(), KeptNameLength);
    // Cutting between the two halves of a surrogate pair would leave an unpaired half, which no
    // UTF-8 writer can store faithfully.
    if (kept > 0 && kept < name.size() && name.at(kept - 1).isHighSurrogate() && name.at(kept).isLowSurrogate()) {
        // With 146 plain units before a pair, the halves sit at 146 and 147, so kept drops from
        // 147 to 146.
        --kept;
    }
    return name.left(kept) + QStringLiteral(" · local copy");
}

void resolveRecordConflict(ServiceTransaction& transaction, const QString& recordKey, bool keepLocal)
{
    const std::optional<Json> conflict = transaction.read(QStringLiteral("conflicts"), recordKey);
    if (!conflict) {
        return;
    }
    const QString kind = core::readString(*conflict, "kind");
    if (kind == u"tournament") {
        throw core::StateError(QStringLiteral("Use the tournament conflict resolution."));
    }
    const QString id = core::readString(*conflict, "id");
    const QString store = storeOfRecordKind(kind);
    const qint64 version = core::readInt(*conflict, "version");
    const std::optional<Json> local = transaction.read(store, id);

    // Has to come before writeRecord, whose new operation has the same kind and id and would be
    // removed too.
    removePendingOperations(transaction, kind, id);
    // Also before writeRecord, which takes this version as its base: version 6 gives an operation
    // based on 6.
    transaction.write(QStringLiteral("metadata"), recordKey, versionRecord(version));
    // Asking to keep a local record that does not exist falls back to the service's version.
    if (!keepLocal || !local) {
        transaction.write(store, id, serverDocument(*conflict));
    } else {
        Json copy = *local;
        const bool deleted = isDeletionMarker(copy);
        // The deletion travels as writeRecord's flag, so the queued document must not carry the
        // mark as well.
        copy.erase("_deleted");
        transaction.writeRecord(kind, id, copy, deleted);
    }
    transaction.remove(QStringLiteral("conflicts"), recordKey);
}

void resolveTournamentConflict(ServiceTransaction& transaction, const QString& recordKey)
{
    const std::optional<Json> conflict = transaction.read(QStringLiteral("conflicts"), recordKey);
    if (!conflict) {
        return;
    }
    const QString kind = core::readString(*conflict, "kind", QStringLiteral("tournament"));
    if (kind != u"tournament") {
        throw core::StateError(QStringLiteral("Choose which organizer record to keep."));
    }
    const QString id = core::readString(*conflict, "id");
    const std::optional<Json> local = transaction.read(QStringLiteral("tournaments"), id);
    if (!local) {
        return;
    }
    const Json document = serverDocument(*conflict);
    const qint64 version = core::readInt(*conflict, "version");

    removePendingOperations(transaction, QStringLiteral("tournament"), id);
    if (!isDeletionMarker(*local)) {
        Json copy = core::parseJson(local->dump());
        copy.erase("_deleted");
        // The same new id serves as the storage key and the document's own id, leaving the old id
        // to the service's version.
        const QString copyId = core::newUuidV4();
        copy["id"] = copyId.toStdString();
        // A missing or empty eventId stays as it is; a filled one is renewed so that the two
        // tournaments do not share it.
        if (copy.contains("eventId") && copy["eventId"].is_string() && !copy["eventId"].get<std::string>().empty()) {
            copy["eventId"] = core::newUuidV4().toStdString();
        }
        copy["name"] = localCopyName(core::readString(copy, "name", QString())).toStdString();
        transaction.writeRecord(QStringLiteral("tournament"), copyId, copy, false);
    }
    transaction.write(QStringLiteral("tournaments"), id, document);
    transaction.write(QStringLiteral("metadata"), recordKey, versionRecord(version));
    transaction.remove(QStringLiteral("conflicts"), recordKey);
}

QFuture<void> runRecordConflictResolution(ServiceStorage& storage, const QString& recordKey, bool keepLocal)
{
    // The key is captured by value because the transaction may run after the caller's string is
    // gone.
    return storage.transact([recordKey, keepLocal](ServiceTransaction& transaction) {
        resolveRecordConflict(transaction, recordKey, keepLocal);
    });
}

QFuture<void> runTournamentConflictResolution(ServiceStorage& storage, const QString& recordKey)
{
    return storage.transact(
        [recordKey](ServiceTransaction& transaction) { resolveTournamentConflict(transaction, recordKey); });
}

} // namespace bv::store
