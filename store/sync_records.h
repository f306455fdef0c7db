#pragma once

#include "core/errors.h"
#include "core/json.h"

#include <QByteArray>
#include <QString>

namespace bv::store {

class ServiceTransaction;

// The record key of a kind and id in "metadata" and "conflicts": the bare id for tournaments,
// kind + "/" + id otherwise.
QString serviceRecordKey(const QString& kind, const QString& id);
// The store of a record kind; throws FormatError("Unknown workspace record.") for another kind.
QString storeOfRecordKind(const QString& kind);
// The service collection of a record kind ("players", "series", "tournaments").
QString collectionOfRecordKind(const QString& kind);
// True when an outbox operation belongs to the record (an operation without "kind" is a
// tournament's).
bool isPendingOperationOf(const core::Json& operation, const QString& kind, const QString& id);

// The steps of the synchronization that change the workspace, each inside the caller's transaction.

// An accepted upload: removes the operation and records the service's version as confirmed.
void confirmUpload(ServiceTransaction& transaction, qint64 operationKey, const QString& id, qint64 version,
                   const QString& kind);
// A refused upload: keeps the service's current record as the record's conflict, unless the
// operation is gone or a conflict of the same or a newer version is stored. The service's record
// is checked (shape, id, document validation) first; a record that fails is not stored.
void recordConflict(ServiceTransaction& transaction, qint64 operationKey, const QString& recordKey,
                    const QString& kind, const core::Json& serverRecord);
// A downloaded record that cannot be stored: a key of another type, a document of another id, or
// one that does not read or validate. The message names the record and says what is wrong with it;
// nothing of the record has been written when it is thrown.
class UnusableRecordError final : public core::FormatError
{
public:
    UnusableRecordError(QString message, QByteArray identity);
    void raise() const override { throw *this; }
    UnusableRecordError* clone() const override { return new UnusableRecordError(*this); }
    // The same for every download of the same record text: a record is reported once, however often
    // the service sends it unchanged.
    const QByteArray& identity() const { return m_identity; }

private:
    QByteArray m_identity;
};

// A downloaded record: stored unless local operations or a conflict of the record are pending or
// it is older than the confirmed version. Throws UnusableRecordError for a record that cannot be
// stored (the local copy stays as it is); the errors of the transaction itself pass through.
void applyServerRecord(ServiceTransaction& transaction, const QString& kind, const core::Json& serverRecord);

} // namespace bv::store
