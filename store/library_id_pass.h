#pragma once

#include <QList>
#include <QString>

namespace bv::core {
struct Tournament;
}

namespace bv::store {

class WorkspaceRepository;

// A stored tournament that the library-id pass left as it was because its save was refused.
struct UnsavedTournament
{
    QString id;
    QString name;
    // The refusal's own sentence (a validation or save-guard message).
    QString message;

    friend bool operator==(const UnsavedTournament&, const UnsavedTournament&) = default;
};

struct LibraryIdPassResult
{
    // True when at least one tournament was written.
    bool wrote = false;
    QList<UnsavedTournament> unsaved;
};

// Gives every entrant of the listed real tournaments a library id, one transaction per tournament
// and only for tournaments that lack one. A tournament whose save is refused (it no longer passes
// validation or a save guard) stays stored as it is and is reported instead of stopping the pass:
// one document that an older version let through must not make the whole workspace unopenable.
// Failures of the database itself still pass on.
LibraryIdPassResult assignMissingLibraryIds(const WorkspaceRepository& repository,
                                            const QList<core::Tournament>& tournaments);

} // namespace bv::store
