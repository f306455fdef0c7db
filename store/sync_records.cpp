#include "store/sync_records.h"

#include "core/errors.h"
#include "store/service_storage.h"

namespace bv::store {

namespace {

using core::Json;

const char Metadata[] = "metadata";
const char Conflicts[] = "conflicts";

void requireMatchingId(const Json& document, const QString& id)
{
    if (!document.contains("id") || !document["id"].is_string()
        || QString::fromStdString(document["id"].get<std::string>()) != id) {
        throw core::FormatError(QStringLiteral("Mismatched workspace record."));
    }
}

} // namespace

QString serviceRecordKey(const QString& kind, const QString& id)
{
    return kind == u"tournament" ? id : kind + u'/' + id;
}

QString storeOfRecordKind(const QString& kind)
{
    if (kind == u"tournament") {
        return QStringLiteral("tournaments");
    }
    if (kind == u"player") {
        return QStringLiteral("players");
    }
    if (kind == u"series") {
        return QStringLiteral("series");
    }
    throw core::FormatError(QStringLiteral("Unknown workspace record."));
}

QString collectionOfRecordKind(const QString& kind)
{
    // The service's collections carry the same names as the local stores.
    return storeOfRecordKind(kind);
}

bool isPendingOperationOf(const Json& operation, const QString& kind, const QString& id)
{
    if (!operation.is_object() || !operation.contains("tournamentId") || !operation["tournamentId"].is_string()
        || QString::fromStdString(operation["tournamentId"].get<std::string>()) != id) {
        return false;
    }
    const bool kindMissing = !operation.contains("kind") || operation["kind"].is_null();
    if (kind == u"tournament") {
        return kindMissing || (operation["kind"].is_string() && operation["kind"].get<std::string>() == "tournament");
    }
    return !kindMissing && operation["kind"].is_string()
           && QString::fromStdString(operation["kind"].get<std::string>()) == kind;
}

void confirmUpload(
    ServiceTransaction& transaction, qint64 operationKey, const QString& id, qint64 version, const QString& kind)
{
    if (!transaction.hasOutboxOperation(operationKey)) {
        return;
    }
    transaction.removeOutbox(operationKey);
    const QString key = serviceRecordKey(kind, id);
    Json record = transaction.read(QString::fromLatin1(Metadata), key).value_or(Json::object());
    if (!record.is_object()) {
        record = Json::object();
    }
    record["confirmedVersion"] = version;
    transaction.write(QString::fromLatin1(Metadata), key, record);
}

void recordConflict(ServiceTransaction& transaction,
                    qint64 operationKey,
                    const QString& recordKey,
                    const QString& kind,
                    const Json& serverRecord)
{
    if (!transaction.hasOutboxOperation(operationKey)) {
        return;
    }
    const Json& record = core::requireObject(serverRecord);
    const QString id = core::readString(record, "id");
    const qint64 version = core::readInt(record, "version");
    const Json& document = core::readObject(record, "document");
    if (serviceRecordKey(kind, id) != recordKey) {
        throw core::FormatError(QStringLiteral("Mismatched workspace record."));
    }
    requireMatchingId(document, id);
    // A conflict is shown and may be taken over as the local record, so it must be a document
    // this workspace can read.
    transaction.validateDocument(kind, document);

    const std::optional<Json> stored = transaction.read(QString::fromLatin1(Conflicts), recordKey);
    if (stored && stored->is_object() && stored->contains("version") && (*stored)["version"].is_number_integer()
        && (*stored)["version"].get<qint64>() >= version) {
        return;
    }
    Json conflict = record;
    conflict["kind"] = kind.toStdString();
    transaction.write(QString::fromLatin1(Conflicts), recordKey, conflict);
}

void applyServerRecord(ServiceTransaction& transaction, const QString& kind, const Json& serverRecord)
{
    const Json& record = core::requireObject(serverRecord);
    const QString id = core::readString(record, "id");
    const QString key = serviceRecordKey(kind, id);
    if (transaction.hasPendingOperation(kind, id)) {
        return;
    }
    if (transaction.read(QString::fromLatin1(Conflicts), key)) {
        return;
    }
    const std::optional<Json> versions = transaction.read(QString::fromLatin1(Metadata), key);
    const qint64 version = core::readInt(record, "version");
    if (versions && versions->is_object() && versions->contains("confirmedVersion")
        && (*versions)["confirmedVersion"].is_number_integer()
        && version < (*versions)["confirmedVersion"].get<qint64>()) {
        return;
    }
    const Json& document = core::readObject(record, "document");
    requireMatchingId(document, id);
    transaction.validateDocument(kind, document);

    const QString store = storeOfRecordKind(kind);
    Json stored = document;
    if (record.contains("deleted") && record["deleted"].is_boolean() && record["deleted"].get<bool>()) {
        stored["_deleted"] = true;
    }
    transaction.write(store, id, stored);
    transaction.write(
        QString::fromLatin1(Metadata), key, Json{{"nextVersion", version}, {"confirmedVersion", version}});
}

} // namespace bv::store
