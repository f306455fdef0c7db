#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

namespace bv::core {
struct Tournament;
}

namespace bv::files {

// The limit of a backup, counted both in characters and in UTF-8 bytes: what an import still reads.
inline constexpr qsizetype MaxBackupSize = 4'000'000;
// The most groups one event (and so one group backup) holds.
inline constexpr qsizetype MaxBackupGroups = 64;

// The backup of one tournament: its document, indented by two spaces in the document's own key order,
// or compact when the indented text would exceed MaxBackupSize. Throws core::FormatError "This
// tournament exceeds the 4 MB backup limit." when even the compact text does, since no import could
// read that file back.
QString encodeTournamentBackup(const core::Tournament& tournament);

// The group backup of an event's groups (in the order given, as listEventGroups sorts them): the
// object {"format": "brevanto-event", "version": 1, "groups": [...]}, indented or compact as a single
// backup. Throws core::FormatError "This event exceeds the 4 MB backup limit. Export each group
// separately." when even the compact text exceeds the limit.
QString encodeGroupBackup(const QList<core::Tournament>& groups);

// The text of a backup object: two-space indentation within the limit, else compact; a compact text
// above the limit is refused with the sentence of its kind.
QString encodeBackupJson(const core::Json& object, bool groupBackup = false);

// The file names the backup exports propose, before saveExportFile makes them safe: the display name
// followed by ".brevanto.json" for a single backup, the tournament name followed by
// "-groups.brevanto.json" for the backup of all groups of its event.
QString proposedBackupFileName(const core::Tournament& tournament);
QString proposedGroupBackupFileName(const core::Tournament& tournament);

// Restores the groups of a group backup whose "format" the review recognised, as new tournaments of
// one new event (new random ids, not stored, not demo, each with the activity "Restored tournament
// group"), in file order. Throws core::FormatError "Invalid tournament group backup." for a wrong
// envelope, "The backup must contain distinct groups of one tournament." for groups of other events
// or repeated group names, and the document reader's and validator's errors for a bad group.
QList<core::Tournament> readGroupBackup(const core::Json& backup);

} // namespace bv::files
