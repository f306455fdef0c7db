#pragma once

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace bv::store {

class DocumentDb;
class Transaction;

// Which outbox operation of a record a new write of the record may take the place of. Only the record's
// latest pending state needs uploading: its earlier documents are overwritten by the service in turn,
// so keeping each one would grow the workspace file by a whole document per edit. The service checks
// each upload against the version it was based on, so the replacing operation keeps the base version
// of the one it replaces, and the record's next version stays one above it: to the service the
// pending edits are one change of the version it last confirmed.
//
// An operation that a synchronization has read is never replaced: the synchronization uploads what it
// read, and would confirm the replacement as uploaded (losing it), or the replacement would reach the
// service later on an outdated base version. Nor is one of the transaction at work, so that each
// transaction queues what it wrote, one operation per write.
class OutboxIndex
{
public:
    struct Pending
    {
        qint64 key = 0;
        qint64 baseVersion = 0;
    };

    // The operation that a write of the record under recordKey replaces, when there is one: the
    // record's latest operation, committed before t and not changed by it, that no synchronization
    // has read, based one below the record's next version.
    std::optional<Pending>
    replaceable(const DocumentDb& db, const Transaction& t, const QString& recordKey, qint64 nextVersion);
    // A write queued the record's operation under key.
    void queued(const QString& recordKey, qint64 key, qint64 baseVersion);

    // A synchronization read these operations: they are left as they are until the claims are released.
    void claim(const std::vector<qint64>& keys);
    // The synchronizations that read them have ended, with every upload they started answered.
    void releaseClaims();

private:
    // Reads the record of each committed operation that this index has not seen.
    void catchUp(const DocumentDb& db);

    std::map<QString, Pending> m_latest;
    std::set<qint64> m_claimed;
    qint64 m_seenThrough = 0;
};

} // namespace bv::store
