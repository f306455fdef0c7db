/*
 * Turns a change of a workspace record into writes of the caller's transaction: the record in its
 * kind's store, then, unless the change is local only, an operation in the outbox and, for a newly
 * added operation, the raised version record. writeRecord builds them from Json values and
 * writeRecordText from text already serialized. Both get the operation's id and base version from
 * queueOperation, which asks the outbox index whether a queued operation of the same record can be
 * replaced. Settings go straight to their store and queue nothing.
 */
#include "store/workspace_repository.h"

#include "core/errors.h"
#include "core/uuid.h"
#include "store/outbox_index.h"

namespace bv::store {

using bv::core::toStdString;

// Both write methods call this before their first put, so an unknown kind throws while the
// transaction is still untouched by them.
const char* storeOfKind(const QString& kind)
{
    if (kind == kinds::Tournament) {
        return stores::Tournaments;
    }
    if (kind == kinds::Player) {
        return stores::Players;
    }
    if (kind == kinds::Series) {
        return stores::Series;
    }
    throw bv::core::FormatError(QStringLiteral("Unknown workspace record."));
}

// A tournament with id 7 has the key "7"; another kind puts its own text and a slash before the 7,
// so equal ids of different kinds keep separate version records. The record's own store is keyed
// by the plain id.
QString workspaceRecordKey(const QString& kind, const QString& id)
{
    return kind == kinds::Tournament ? id : kind + QLatin1Char('/') + id;
}

// A deleted record stays in its store with a mark. Only the boolean true counts: a "_deleted" of 1
// or "true" leaves the record listed.
bool isDeletedRecord(const Json& value)
{
    if (!value.is_object()) {
        return false;
    }
    const auto it = value.find("_deleted");
    return it != value.end() && it->is_boolean() && it->get<bool>();
}

// The id of each kind is stored under "tournamentId", so the kind has to match too. An operation
// whose kind is null counts as a tournament's.
Filter pendingOperationFilter(const QString& kind, const QString& id)
{
    const std::string kindText = toStdString(kind);
    Filter ofKind = kind == kinds::Tournament
                        ? Filter::anyOf({Filter::equals("kind", Json(kindText)), Filter::isNull("kind")})
                        : Filter::equals("kind", Json(kindText));
    return Filter::allOf({Filter::equals("tournamentId", Json(toStdString(id))), std::move(ofKind)});
}

// Returns a copy; a missing or non-object record reads as both counters at 0, and nothing is
// stored until the caller puts it.
Json WorkspaceRepository::versionRecord(const Transaction& t, const QString& recordKey)
{
    auto stored = t.get(stores::Metadata, RecordKey(recordKey));
    if (stored && stored->is_object()) {
        return *stored;
    }
    return Json{{"nextVersion", 0}, {"confirmedVersion", 0}};
}

WorkspaceRepository::WorkspaceRepository(DocumentDb& db)
    : m_db(db)
    , m_outbox(std::make_shared<OutboxIndex>())
{
    m_db.keepOnDisk(stores::Outbox);
}

void WorkspaceRepository::claimOutbox(const std::vector<qint64>& keys) const
{
    m_outbox->claim(keys);
}

void WorkspaceRepository::releaseOutboxClaims() const
{
    m_outbox->releaseClaims();
}

// With nextVersion 3 and nothing to replace, the operation gets base version 3 and version is
// raised to 4. With a replaceable operation, its base version and key are taken over and version
// stays as it was. The operation id is new in both cases. The caller stores version itself, and it
// must be an object, as versionRecord returns.
WorkspaceRepository::QueuedOperation
WorkspaceRepository::queueOperation(const Transaction& t, const QString& recordKey, Json& version) const
{
    // A counter that is missing or not an integer starts again at 0.
    const qint64 nextVersion =
        version.value("nextVersion", Json(0)).is_number_integer() ? version["nextVersion"].get<qint64>() : 0;
    QueuedOperation queued;
    queued.operationId = toStdString(bv::core::newUuidV4());
    if (const auto pending = m_outbox->replaceable(m_db, t, recordKey, nextVersion)) {
        queued.baseVersion = pending->baseVersion;
        queued.replacedKey = pending->key;
    } else {
        queued.baseVersion = nextVersion;
        version["nextVersion"] = nextVersion + 1;
    }
    return queued;
}

void WorkspaceRepository::writeRecord(Transaction& t,
                                      const QString& kind,
                                      const QString& id,
                                      const Json& document,
                                      bool localOnly,
                                      bool deleted) const
{
    const char* store = storeOfKind(kind);
    const QString key = workspaceRecordKey(kind, id);
    Json stored = document;
    if (deleted) {
        stored["_deleted"] = true;
    }
    t.put(store, RecordKey(id), std::move(stored));
    if (localOnly) {
        return;
    }
    Json version = versionRecord(t, key);
    const QueuedOperation queued = queueOperation(t, key, version);
    Json operation = Json::object();
    operation["kind"] = toStdString(kind);
    operation["tournamentId"] = toStdString(id);
    operation["operationId"] = queued.operationId;
    operation["baseVersion"] = queued.baseVersion;
    // The operation tells of a deletion in its own "deleted" field, so the store's mark is taken
    // out of the copy.
    Json uploaded = document;
    if (uploaded.is_object()) {
        uploaded.erase("_deleted");
    }
    operation["document"] = std::move(uploaded);
    operation["deleted"] = deleted;
    if (queued.replacedKey) {
        // The version record is left as it is: the replaced operation raised it already.
        t.put(stores::Outbox, RecordKey(*queued.replacedKey), std::move(operation));
        return;
    }
    // The key exists only after the add, and the index needs it together with the base version. A
    // replacement keeps both, so it returns before this.
    const qint64 added = t.add(stores::Outbox, std::move(operation));
    m_outbox->queued(key, added, queued.baseVersion);
    t.put(stores::Metadata, RecordKey(key), std::move(version));
}

// The text is not parsed here, so it must be one complete JSON value. Deletions go through
// writeRecord, as the operation written here has "deleted" fixed to false.
void WorkspaceRepository::writeRecordText(Transaction& t,
                                          const QString& kind,
                                          const QString& id,
                                          std::string document,
                                          StoredRecord::DecodedPtr decoded,
                                          std::optional<int> depth,
                                          bool localOnly) const
{
    // The same lines as writeRecord writes for the document's value, put together from its text.
    const char* store = storeOfKind(kind);
    const QString key = workspaceRecordKey(kind, id);
    if (localOnly) {
        t.putText(store, RecordKey(id), std::move(document), std::move(decoded), depth);
        return;
    }
    Json version = versionRecord(t, key);
    const QueuedOperation queued = queueOperation(t, key, version);
    // The operation is an object around the document, made in the document's own buffer (the
    // writers leave room for it) so that the record and its operation share one copy of the text.
    std::string head = "{\"kind\":";
    // dump() adds the quotes and escapes the content, so an id such as a"b cannot break the object
    // put together by hand.
    head += Json(toStdString(kind)).dump();
    head += ",\"tournamentId\":";
    head += Json(toStdString(id)).dump();
    head += ",\"operationId\":";
    head += Json(queued.operationId).dump();
    head += ",\"baseVersion\":";
    head += Json(queued.baseVersion).dump();
    head += ",\"document\":";
    constexpr std::string_view tail = ",\"deleted\":false}";
    // Taken before the insert, because the buffer grows. With a head of 120 characters and a
    // document of 50, the 17 of the tail make 187, and the record is the 50 characters from
    // position 120.
    const std::size_t documentSize = document.size();
    document.insert(0, head);
    document += tail;
    const SharedText operation = SharedText::of(std::move(document));
    t.putText(store,
              RecordKey(id),
              SharedText{operation.owner, operation.text.substr(head.size(), documentSize)},
              std::move(decoded),
              depth);
    // The object around the document adds one level: depth 3 becomes 4, and an unknown depth stays
    // unknown.
    const std::optional<int> operationDepth = depth ? std::optional<int>(*depth + 1) : std::nullopt;
    if (queued.replacedKey) {
        t.putText(stores::Outbox, RecordKey(*queued.replacedKey), operation, {}, operationDepth);
        return;
    }
    const qint64 added = t.addText(stores::Outbox, operation, operationDepth);
    m_outbox->queued(key, added, queued.baseVersion);
    t.put(stores::Metadata, RecordKey(key), std::move(version));
}

std::vector<Json> WorkspaceRepository::listDocuments(const QString& kind) const
{
    const char* store = storeOfKind(kind);
    std::vector<Json> documents;
    m_db.read(store, [&](const DocumentDb::RecordRefs& records) {
        // Parsed from the stored text on several threads, and not kept by the database.
        std::vector<std::optional<Json>> values(records.size());
        // Each index writes only its own slot, so the threads need no lock and the records keep
        // their order. A deleted record leaves its slot empty, to be skipped below.
        forEachIndex(records.size(), [&](std::size_t i) {
            Json scratch;
            const Json& value = records[i].second->valueUsing(scratch);
            if (!isDeletedRecord(value)) {
                // Only a value parsed into scratch may be moved out; otherwise the reference
                // points to a value owned elsewhere, which is copied.
                values[i] = &value == &scratch ? std::move(scratch) : value;
            }
        });
        documents.reserve(records.size());
        for (auto& value : values) {
            if (value) {
                documents.push_back(std::move(*value));
            }
        }
    });
    return documents;
}

std::optional<Json> WorkspaceRepository::setting(const QString& name) const
{
    return m_db.get(stores::Settings, RecordKey(name));
}

void WorkspaceRepository::writeSetting(const QString& name, const Json& value) const
{
    // An unchanged value is no commit: the file neither grows nor waits for the disk.
    if (setting(name) == value) {
        return;
    }
    m_db.transaction([&](Transaction& t) { t.put(stores::Settings, RecordKey(name), value); });
}

// Compares and writes inside the caller's transaction, so the setting is committed together with
// the caller's other changes. A missing setting differs from any value, even null, and is written.
void WorkspaceRepository::writeSetting(Transaction& t, const QString& name, const Json& value) const
{
    if (t.get(stores::Settings, RecordKey(name)) != value) {
        t.put(stores::Settings, RecordKey(name), value);
    }
}

// Unlike writeSetting, this starts a transaction without first looking whether there is anything
// to change.
void WorkspaceRepository::removeSetting(const QString& name) const
{
    m_db.transaction([&](Transaction& t) { t.remove(stores::Settings, RecordKey(name)); });
}

std::size_t WorkspaceRepository::outboxCount() const
{
    return m_db.count(stores::Outbox);
}

std::vector<Record> WorkspaceRepository::outboxOperations() const
{
    return m_db.find(stores::Outbox);
}

std::vector<Record> WorkspaceRepository::conflicts() const
{
    return m_db.find(stores::Conflicts);
}

} // namespace bv::store
