#pragma once

#include <QFuture>
#include <QString>

namespace bv::store {

class ServiceStorage;
class ServiceTransaction;

// The name of a tournament kept as a local copy: at most 147 UTF-16 code units of the name, never
// ending inside a surrogate pair, then " · local copy".
QString localCopyName(const QString& name);

// Resolves a player or series conflict inside the caller's transaction: keeping the local version
// queues it again on top of the service's version; otherwise the service's version is stored. A
// key without a conflict changes nothing. Throws StateError for a tournament conflict.
void resolveRecordConflict(ServiceTransaction& transaction, const QString& recordKey, bool keepLocal);
// Resolves a tournament conflict: the service's version replaces the record, and the local one
// (unless a deletion) is kept as a new tournament named as a local copy. Throws StateError for a
// player or series conflict.
void resolveTournamentConflict(ServiceTransaction& transaction, const QString& recordKey);

// Each in one transaction of its own.
QFuture<void> runRecordConflictResolution(ServiceStorage& storage, const QString& recordKey, bool keepLocal);
QFuture<void> runTournamentConflictResolution(ServiceStorage& storage, const QString& recordKey);

} // namespace bv::store
