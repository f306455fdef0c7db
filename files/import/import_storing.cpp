/*
 * Takes reviewed files into the store, with the fingerprint as the thread through all steps.
 * Duplicates are marked in the list of picked files, an accepted review is copied under new ids
 * with the fingerprint written into each audit, and the copies are saved in one transaction.
 * Building must come before storing, since storing refuses a tournament whose audit lacks the
 * fingerprint. The same audit entry later identifies a file that was already imported.
 */
#include "files/import/import_storing.h"

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

#include "core/errors.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "core/uuid.h"
#include "store/task.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QHash>
#include <QSet>

namespace bv::files {
namespace {

using core::Json;
using core::Tournament;

// This text is saved in audits and compared when looking for duplicates. Changing it would leave
// tournaments stored under the old text unrecognized.
constexpr char FingerprintAction[] = "Imported file fingerprint";
constexpr qsizetype MaxLoggedFileName = 255;

core::StateError unreviewed()
{
    return core::StateError(QStringLiteral("Review this file before importing."));
}

// Both keys are checked before they are dereferenced. A value that is not a string simply compares
// unequal, so odd audit entries are passed over.
bool isFingerprintEntry(const Json& entry, const std::string& fingerprint)
{
    if (!entry.is_object()) {
        return false;
    }
    const auto action = entry.find("action");
    const auto detail = entry.find("detail");
    return action != entry.end() && detail != entry.end() && *action == FingerprintAction && *detail == fingerprint;
}

// The audit of a stored record as it is stored, which Tournament::fromJson keeps verbatim: so the
// stored tournaments need not be decoded whole for the check.
bool carriesFingerprint(const Json& audit, const std::string& fingerprint)
{
    return audit.is_array() && std::any_of(audit.begin(), audit.end(), [&fingerprint](const Json& entry) {
               return isFingerprintEntry(entry, fingerprint);
           });
}

// The list and fingerprint are taken by value, so the coroutine owns them. The controller is a
// reference and must outlive the task.
store::Task<void> storeSteps(store::WorkspaceController& controller, QList<Tournament> tournaments, QString fingerprint)
{
    const store::WorkspaceRepository& repository = controller.repository();
    repository.database().transaction([&](store::Transaction& t) {
        if (tournaments.isEmpty() || fingerprint.isEmpty()) {
            throw unreviewed();
        }
        // Every tournament has to carry the fingerprint, not just one, so that each stored record
        // can reveal the duplicate on its own.
        for (const Tournament& tournament : tournaments) {
            if (!hasImportedFingerprint(tournament, fingerprint)) {
                throw unreviewed();
            }
        }
        // Checked inside the transaction, so two imports of one file queued one after the other
        // store it once.
        const std::string wanted = core::toStdString(fingerprint);
        for (const store::Record& record : t.find(store::stores::Tournaments)) {
            // Deleted records do not count, so a file can be imported again once its tournaments
            // have been deleted.
            if (store::isDeletedRecord(record.value)) {
                continue;
            }
            const auto audit = record.value.find("audit");
            if (audit != record.value.end() && carriesFingerprint(*audit, wanted)) {
                throw core::StateError(QStringLiteral("This file has already been imported."));
            }
        }
        for (const Tournament& tournament : tournaments) {
            if (t.exists(store::stores::Tournaments, store::RecordKey(tournament.id))) {
                throw core::StateError(QStringLiteral("An import must create a new tournament."));
            }
            // The JSON round trip yields a separate object, so whatever saving does to it does not
            // reach the list.
            Tournament copy = Tournament::fromJson(tournament.toJson());
            repository.saveTournament(t, copy, true);
        }
    });
    co_return;
}

} // namespace

bool ImportFileItem::canImport() const
{
    return selected && review && !review->error && !review->tournaments.isEmpty() && !imported && !duplicateLabel;
}

// An empty fingerprint matches nothing; otherwise an entry with an empty detail would count as a
// match.
bool hasImportedFingerprint(const Tournament& tournament, const QString& fingerprint)
{
    if (fingerprint.isEmpty()) {
        return false;
    }
    const std::string wanted = core::toStdString(fingerprint);
    return std::any_of(tournament.audit.cbegin(), tournament.audit.cend(), [&wanted](const Json& entry) {
        return isFingerprintEntry(entry, wanted);
    });
}

// Labels are worked out afresh on each call. Of two readable copies of one new file, the first
// stays unlabelled and the second gets the repeated-file label.
void markDuplicateImportFiles(QList<ImportFileItem>& items, const QList<Tournament>& workspaceTournaments)
{
    QSet<QString> seen;
    for (ImportFileItem& item : items) {
        const QString fingerprint = item.review ? item.review->fingerprint : QString();
        // Reset before the skip below, so an item imported since the last call loses its old label
        // too.
        item.duplicateLabel.reset();
        if (fingerprint.isEmpty() || item.imported) {
            continue;
        }
        const bool stored = std::any_of(workspaceTournaments.cbegin(),
                                        workspaceTournaments.cend(),
                                        [&](const Tournament& t) { return hasImportedFingerprint(t, fingerprint); });
        if (stored) {
            item.duplicateLabel = QString::fromLatin1(AlreadyImportedLabel);
            continue;
        }
        // A failed review is not remembered, so it cannot turn a later, readable copy of the same
        // file into a repeat.
        if (item.review->error || item.review->tournaments.isEmpty()) {
            continue;
        }
        if (seen.contains(fingerprint)) {
            item.duplicateLabel = QString::fromLatin1(RepeatedFileLabel);
        }
        seen.insert(fingerprint);
    }
}

QList<Tournament> buildImportedTournaments(const ImportReview& review, const QString& fileName)
{
    if (review.error || review.tournaments.isEmpty()) {
        throw unreviewed();
    }
    QString loggedName = fileName.left(MaxLoggedFileName);
    // The cut counts UTF-16 units and may split a surrogate pair. If unit 255 is a high surrogate,
    // it is dropped and 254 remain.
    if (!loggedName.isEmpty() && loggedName.back().isHighSurrogate()) {
        loggedName.chop(1);
    }
    // Maps each old event id to one new id, so two groups that shared an id in the file still
    // share one after the import.
    QHash<QString, QString> eventIds;
    QList<Tournament> built;
    for (const Tournament& reviewed : review.tournaments) {
        // Works on a deep copy, leaving the review unchanged for another build.
        Tournament t = reviewed.deepCopy();
        t.id = core::newUuidV4();
        if (!t.eventId.isEmpty()) {
            if (!eventIds.contains(t.eventId)) {
                eventIds.insert(t.eventId, core::newUuidV4());
            }
            t.eventId = eventIds.value(t.eventId);
        }
        t.demo = false;
        t.logActivity(QString::fromLatin1(FingerprintAction), review.fingerprint);
        t.logActivity(QStringLiteral("Imported tournament file"), loggedName);
        // Runs after the ids and audit entries are set, so the check covers the tournament as it
        // is returned.
        core::validateTournament(t);
        built.append(t);
    }
    return built;
}

QFuture<void>
storeImportedTournaments(store::WorkspaceController& controller, QList<Tournament> tournaments, QString fingerprint)
{
    return controller.runAction(
        [&controller, tournaments = std::move(tournaments), fingerprint = std::move(fingerprint)] {
            // The captured values are passed as copies, so the lambda keeps its own and can be
            // called again.
            return QFuture<void>(storeSteps(controller, tournaments, fingerprint));
        });
}

} // namespace bv::files
