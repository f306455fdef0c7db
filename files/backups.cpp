/*
 * Writes tournaments out as JSON backup text and turns a group backup back into new tournaments.
 * Both encoders end in encodeBackupJson, which chooses the layout and enforces the size limit.
 * Reading checks the envelope, parses the groups, validates and compares them, and changes ids
 * last, so a bad group throws before any result is returned.
 */
#include "files/backups.h"

#include "core/errors.h"
#include "core/group_names.h"
#include "core/tournament.h"
#include "core/tournament_validation.h"
#include "core/uuid.h"

#include <QSet>

#include <string>

namespace bv::files {
namespace {

using core::FormatError;
using core::Json;

bool withinLimit(const std::string& utf8)
{
    // Every character takes at least one byte, so the byte count bounds the character count too.
    return utf8.size() <= static_cast<std::size_t>(MaxBackupSize);
}

bool isGroupEnvelope(const Json& backup)
{
    if (!backup.is_object()) {
        return false;
    }
    const auto format = backup.find("format");
    const auto version = backup.find("version");
    const auto groups = backup.find("groups");
    // The type tests come before get, which throws on a mismatched type. A version of 1.0 is a
    // float and fails here. Refusing an empty list is what lets readGroupBackup call first().
    return format != backup.end() && format->is_string() && format->get<std::string>() == "brevanto-event"
           && version != backup.end() && version->is_number_integer() && version->get<std::int64_t>() == 1
           && groups != backup.end() && groups->is_array() && !groups->empty()
           && groups->size() <= static_cast<std::size_t>(MaxBackupGroups);
}

} // namespace

QString encodeBackupJson(const Json& object, bool groupBackup)
{
    const std::string indented = object.dump(2);
    if (withinLimit(indented)) {
        return core::toQString(indented);
    }
    // Built when the indented text is too long, so a backup within the limit is serialized once.
    const std::string compact = object.dump();
    if (withinLimit(compact)) {
        return core::toQString(compact);
    }
    throw FormatError(groupBackup
                          ? QStringLiteral("This event exceeds the 4 MB backup limit. Export each group separately.")
                          : QStringLiteral("This tournament exceeds the 4 MB backup limit."));
}

QString encodeTournamentBackup(const core::Tournament& tournament)
{
    return encodeBackupJson(tournament.toJson());
}

QString encodeGroupBackup(const QList<core::Tournament>& groups)
{
    Json backup = Json::object();
    // Keys appear in the text in the order they are set here.
    backup["format"] = "brevanto-event";
    backup["version"] = 1;
    Json list = Json::array();
    for (const core::Tournament& group : groups) {
        list.push_back(group.toJson());
    }
    backup["groups"] = std::move(list);
    return encodeBackupJson(backup, true);
}

QString proposedBackupFileName(const core::Tournament& tournament)
{
    return tournament.displayName() + QStringLiteral(".brevanto.json");
}

QString proposedGroupBackupFileName(const core::Tournament& tournament)
{
    // Takes the plain name, since displayName adds the group ("Spring Open · Juniors") and this
    // file holds them all.
    return tournament.name + QStringLiteral("-groups.brevanto.json");
}

QList<core::Tournament> readGroupBackup(const Json& backup)
{
    if (!isGroupEnvelope(backup)) {
        throw FormatError(QStringLiteral("Invalid tournament group backup."));
    }
    QList<core::Tournament> groups;
    for (const Json& entry : backup["groups"]) {
        groups.append(core::Tournament::fromJson(entry));
    }
    const QString eventId = groups.first().eventId;
    QSet<QString> names;
    for (const core::Tournament& group : groups) {
        core::validateTournament(group);
        // Names are compared by key, so "Open" and "open" count as the same group.
        const QString name = core::groupNameKey(group.groupName);
        // The empty test matters for the first group, whose id is compared with itself and would
        // otherwise pass.
        if (group.eventId.isEmpty() || group.eventId != eventId || names.contains(name)) {
            throw FormatError(QStringLiteral("The backup must contain distinct groups of one tournament."));
        }
        names.insert(name);
    }
    // A restored event never collides with the one it was taken from, even in the same workspace.
    const QString newEventId = core::newUuidV4();
    for (core::Tournament& group : groups) {
        group.id = core::newUuidV4();
        group.eventId = newEventId;
        group.demo = false;
        // Logged after validation, so the new entry is the last one in the restored group's audit.
        group.logActivity(QStringLiteral("Restored tournament group"));
    }
    return groups;
}

} // namespace bv::files
