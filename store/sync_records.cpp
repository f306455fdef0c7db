/*
 * Turns the outcome of uploads and downloads into changes of the workspace, inside a transaction
 * the caller owns. An accepted upload leaves the outbox and sets the confirmed version, and a
 * refused one leaves a conflict. A download is written only after it has passed the pending
 * operations, the conflicts and the confirmed version, so the upload steps decide what a later
 * download may replace. They meet in "metadata" and "conflicts" through the key from
 * serviceRecordKey().
 */
#include "store/sync_records.h"

#include "core/errors.h"
#include "core/reader_errors.h"
#include "store/service_storage.h"

#include <QCryptographicHash>

namespace bv::store {

namespace {

using core::Json;

const char Metadata[] = "metadata";
const char Conflicts[] = "conflicts";

// A missing id, one that is not a string and a different one all fail; otherwise a document could
// be stored under another record's id.
void requireMatchingId(const Json& document, const QString& id)
{
    if (!document.contains("id") || !document["id"].is_string()
        || QString::fromStdString(document["id"].get<std::string>()) != id) {
        throw core::FormatError(QStringLiteral("Mismatched workspace record."));
    }
}

// "tournament", "player" or "series" as a sentence names the kind.
QString kindWord(const QString& kind)
{
    // An unknown kind falls back to "tournament" instead of throwing, since this runs while
    // another failure is being put into words.
    return kind == u"player" ? QStringLiteral("player") : kind == u"series" ? QStringLiteral("series")
                                                                             : QStringLiteral("tournament");
}

// The name under which the organizer knows a downloaded record: the document's name, else the id.
std::optional<QString> recordName(const Json& record)
{
    // Anything but a non-empty string counts as no name, because the record being named has just
    // failed its checks and may have wrong types anywhere.
    const auto text = [](const Json& object, const char* key) -> std::optional<QString> {
        if (!object.is_object()) {
            return std::nullopt;
        }
        const auto it = object.find(key);
        if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
            return std::nullopt;
        }
        return core::toQString(it->get_ref<const std::string&>());
    };
    const auto document = record.find("document");
    if (document != record.end()) {
        if (auto name = text(*document, "name")) {
            return name;
        }
    }
    return text(record, "id");
}

// Runs the reading and checking of a downloaded record; a failure becomes the sentence of the
// record, so that the run can skip it and the organizer learns which record and why.
template <typename Check>
auto checkingRecord(const QString& kind, const Json& record, Check check) -> decltype(check())
{
    // Only core::Error brings a message for the organizer; other exceptions leave the reason empty
    // and get the general sentence below.
    QString reason;
    try {
        return check();
    } catch (const core::Error& error) {
        reason = error.message();
    } catch (const std::exception&) {
    }
    if (reason.isEmpty()) {
        reason = QStringLiteral("It could not be read.");
    }
    const std::optional<QString> name = recordName(record);
    const QString subject = name ? QStringLiteral("The %1 %2").arg(kindWord(kind), core::quotedName(*name))
                                 : QStringLiteral("A %1").arg(kindWord(kind));
    const std::string text = core::canonicalText(record);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The kind goes into the hash too, so equal text under two kinds gives two identities, and a
    // changed record is reported anew.
    hash.addData(kind.toUtf8());
    hash.addData(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    throw UnusableRecordError(QStringLiteral("%1 from the server was skipped. %2").arg(subject, reason), hash.result());
}

} // namespace

UnusableRecordError::UnusableRecordError(QString message, QByteArray identity)
    : core::FormatError(std::move(message))
    , m_identity(std::move(identity))
{
}

QString serviceRecordKey(const QString& kind, const QString& id)
{
    // The prefix keeps records of different kinds with the same id apart: player 7 is "player/7",
    // tournament 7 is "7".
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
    // "tournamentId" holds the record's id for every kind, so an equal id alone is no match and
    // the kind is compared below.
    if (!operation.is_object() || !operation.contains("tournamentId") || !operation["tournamentId"].is_string()
        || QString::fromStdString(operation["tournamentId"].get<std::string>()) != id) {
        return false;
    }
    // A null kind counts as missing, which matches a tournament and never a player or series.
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
    // An operation that is already gone makes this a no-op, so a repeated confirmation changes
    // nothing.
    if (!transaction.hasOutboxOperation(operationKey)) {
        return;
    }
    transaction.removeOutbox(operationKey);
    const QString key = serviceRecordKey(kind, id);
    // The stored entry is read first so that its other fields, such as "nextVersion", survive; a
    // missing or malformed one starts as an empty object.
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
    // The key covers kind and id together: "player/7" accepts only id 7 with kind "player".
    if (serviceRecordKey(kind, id) != recordKey) {
        throw core::FormatError(QStringLiteral("Mismatched workspace record."));
    }
    requireMatchingId(document, id);
    // A conflict is shown and may be taken over as the local record, so it must be a document
    // this workspace can read.
    transaction.validateDocument(kind, document);

    const std::optional<Json> stored = transaction.read(QString::fromLatin1(Conflicts), recordKey);
    // With version 5 stored, an incoming 4 or 5 is dropped and 6 replaces it. A stored conflict
    // without an integer version is replaced whatever arrives.
    if (stored && stored->is_object() && stored->contains("version") && (*stored)["version"].is_number_integer()
        && (*stored)["version"].get<qint64>() >= version) {
        return;
    }
    Json conflict = record;
    conflict["kind"] = kind.toStdString();
    // The operation stays in the outbox; the synchronization run skips operations of a record that
    // has a conflict.
    transaction.write(QString::fromLatin1(Conflicts), recordKey, conflict);
}

void applyServerRecord(ServiceTransaction& transaction, const QString& kind, const Json& serverRecord)
{
    // A value that is not an object fails here with a plain error, as checkingRecord() looks up
    // fields in the record to name it.
    const Json& record = core::requireObject(serverRecord);
    const QString id = checkingRecord(kind, record, [&] { return core::readString(record, "id"); });
    const QString key = serviceRecordKey(kind, id);
    // This check and the two after it come before the document is read, so a record that would be
    // passed over anyway is not reported for a bad document.
    if (transaction.hasPendingOperation(kind, id)) {
        return;
    }
    if (transaction.read(QString::fromLatin1(Conflicts), key)) {
        return;
    }
    const std::optional<Json> versions = transaction.read(QString::fromLatin1(Metadata), key);
    const qint64 version = checkingRecord(kind, record, [&] { return core::readInt(record, "version"); });
    // Only a strictly older version is dropped: with 7 confirmed, 6 is ignored while 7 and 8 are
    // written.
    if (versions && versions->is_object() && versions->contains("confirmedVersion")
        && (*versions)["confirmedVersion"].is_number_integer()
        && version < (*versions)["confirmedVersion"].get<qint64>()) {
        return;
    }
    // The explicit reference type passes through the decltype of checkingRecord(), so the document
    // is checked in place without a copy.
    const Json& document = checkingRecord(kind, record, [&]() -> const Json& {
        const Json& value = core::readObject(record, "document");
        requireMatchingId(value, id);
        transaction.validateDocument(kind, value);
        return value;
    });

    // An unknown kind throws here at the latest, before the first write.
    const QString store = storeOfRecordKind(kind);
    Json stored = document;
    // A deleted record is kept with a mark instead of being removed; a "deleted" that is not a
    // boolean counts as false.
    if (record.contains("deleted") && record["deleted"].is_boolean() && record["deleted"].get<bool>()) {
        stored["_deleted"] = true;
    }
    transaction.write(store, id, stored);
    // Unlike confirmUpload(), this replaces the whole entry: version 8 sets both fields to 8. It
    // shares the transaction with the document, so the two cannot drift apart.
    transaction.write(
        QString::fromLatin1(Metadata), key, Json{{"nextVersion", version}, {"confirmedVersion", version}});
}

} // namespace bv::store
