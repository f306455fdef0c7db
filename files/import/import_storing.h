#pragma once

#include "files/import/import_review.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

namespace bv::core {
struct Tournament;
}

namespace bv::store {
class WorkspaceController;
}

namespace bv::files {

// The label of a file item that must not be imported again.
inline constexpr char RepeatedFileLabel[] = "Repeated file";
inline constexpr char AlreadyImportedLabel[] = "Already imported";

// One picked file of the import screen, in the screen's display order.
struct ImportFileItem
{
    QString fileName;
    // The choices the screen reviews the file with (bytes included).
    ImportReviewRequest request;
    // The latest review, none while the first one runs.
    std::optional<ImportReview> review;
    // Chosen for import.
    bool selected = true;
    // Its tournaments were stored.
    bool imported = false;
    // RepeatedFileLabel, AlreadyImportedLabel or none; written by markDuplicateImportFiles only.
    std::optional<QString> duplicateLabel;
    // Why the last import of the file failed, shown beside it.
    std::optional<QString> importError;

    // Selected, reviewed without error, with tournaments, not imported and not a duplicate.
    bool canImport() const;
};

// Whether the tournament's activity log holds the fingerprint entry ("Imported file fingerprint")
// of the file; false for an empty fingerprint.
bool hasImportedFingerprint(const core::Tournament& tournament, const QString& fingerprint);

// Labels the file items in list order: "Already imported" when a workspace tournament carries the
// file's fingerprint, "Repeated file" when an earlier item with a usable review has the same one.
// Items not yet reviewed, already imported or reviewed with an error are never labelled, and a failed
// review never makes a later file a repetition. Changes only the labels.
void markDuplicateImportFiles(QList<ImportFileItem>& items, const QList<core::Tournament>& workspaceTournaments);

// The tournaments to store for a reviewed file: deep copies with new random ids, the groups of one
// event kept together under one new event id, never demo, each carrying the fingerprint entry and the
// file-name entry ("Imported tournament file", the name cut to 255 characters), validated. Throws
// core::StateError "Review this file before importing." for a review with an error or without
// tournaments, and the validator's core::FormatError.
QList<core::Tournament> buildImportedTournaments(const ImportReview& review, const QString& fileName);

// Queues the storing of one file's built tournaments on the controller: one repository transaction
// that refuses a file already imported (a live tournament carries the fingerprint) and stores every
// tournament in import mode, or nothing at all. The future ends after the action and the reload, or
// fails with core::StateError "Review this file before importing." (no tournaments, no fingerprint, or
// a tournament without its fingerprint entry), "This file has already been imported.", "An import
// must create a new tournament." (an id already stored), or the repository's refusal.
QFuture<void> storeImportedTournaments(store::WorkspaceController& controller,
                                       QList<core::Tournament> tournaments,
                                       QString fingerprint);

} // namespace bv::files
