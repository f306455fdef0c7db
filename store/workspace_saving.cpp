// The save pipeline of tournaments and library records, deletions, and the linking of entrants to
// the organizer's player library.

#include "store/workspace_repository.h"

#include "core/errors.h"
#include "core/event_operations.h"
#include "core/group_names.h"
#include "core/result_corrections.h"
#include "core/series.h"
#include "core/setup_rules.h"
#include "core/tournament.h"
#include "core/tournament_text.h"
#include "core/tournament_validation.h"
#include "core/uuid.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <exception>
#include <utility>

namespace bv::store {

using bv::core::FormatError;
using bv::core::newSiblingGroup;
using bv::core::StateError;
using bv::core::toQString;
using bv::core::toStdString;
using bv::core::Tournament;
using bv::core::TournamentPlayer;

namespace {

// Reads the id from the raw JSON and gives an empty string for a record of another shape. The
// library index runs this over the whole store, where an exception for one odd record would fail
// the save that builds the index.
std::string fideIdOf(const Json& record)
{
    if (!record.is_object()) {
        return {};
    }
    const auto player = record.find("player");
    if (player == record.end() || !player->is_object()) {
        return {};
    }
    const auto fide = player->find("fideId");
    return fide != player->end() && fide->is_string() ? fide->get<std::string>() : std::string();
}

// The player is taken by value, so the caller's entrant keeps its own number, byes and status.
// With these fields fixed, the same person entered as number 7 in one tournament and 12 in another
// gives equal library forms when the rest agrees.
TournamentPlayer normalisedLibraryPlayer(const QString& id, TournamentPlayer player)
{
    player.number = 1;
    player.active = true;
    player.byes = {};
    player.directoryId = id;
    return player;
}

// The player part of a library record: the entrant's form without what only a tournament has.
Json libraryPlayerJson(const TournamentPlayer& player)
{
    Json json = player.toJson();
    // The number has to be put back before this form is parsed again: readLibraryPlayer and
    // linkEntrants both set it to 1.
    json.erase("number");
    json.erase("active");
    json.erase("byes");
    return json;
}

// A missing key, a value that is not a string and a value that is not an object all read as an
// empty text, so callers can compare the result without checking the document first.
QString textOf(const Json& object, const char* key)
{
    if (!object.is_object()) {
        return {};
    }
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

} // namespace

QString nameBasedUuid(const QString& namespaceUuid, const QString& name)
{
    // The result serves as a record key, so one id must have one spelling.
    return bv::core::uuidV5(namespaceUuid, name).toLower();
}

Json libraryRecordJson(const QString& id, const TournamentPlayer& player)
{
    // Through the JSON form, as a copy of a document always is.
    const TournamentPlayer normalised =
        normalisedLibraryPlayer(id, TournamentPlayer::fromJson(player.toJson()));
    Json record = Json::object();
    record["schemaVersion"] = 1;
    record["id"] = toStdString(id);
    record["name"] = toStdString(normalised.name);
    record["player"] = libraryPlayerJson(normalised);
    return record;
}

TournamentPlayer readLibraryPlayer(const Json& record)
{
    bv::core::requireObject(record);
    // A record without a version is refused like one with an unknown version, before its other
    // fields are read.
    if (!record.contains("schemaVersion") || record["schemaVersion"] != Json(1)) {
        throw FormatError(QStringLiteral("Unsupported player directory version."));
    }
    const QString id = bv::core::readString(record, "id");
    Json player = bv::core::readObject(record, "player");
    player["number"] = 1;
    // The record's own id overrides whatever directoryId the player part carries, so a player read
    // from the library points at the record it came from.
    return normalisedLibraryPlayer(id, TournamentPlayer::fromJson(player));
}

namespace {

// A library record is valid exactly when a tournament with it as the only entrant is.
void validateLibraryPlayer(const TournamentPlayer& player)
{
    Tournament directory(QStringLiteral("Directory"));
    directory.players.append(player);
    bv::core::validateTournament(directory);
}

// What a stored tournament record reads as, kept with the record: each version is read once, and the
// next version written takes over the text of what it left unchanged.
class StoredTournament final : public StoredRecord::Decoded
{
public:
    explicit StoredTournament(bv::core::TournamentText form)
        : m_form(std::move(form))
    {
    }
    // The form is set once and handed out only as const, so it cannot drift from the stored text
    // it was made with.
    const bv::core::TournamentText& form() const { return m_form; }

private:
    bv::core::TournamentText m_form;
};

// A null pointer and a decoded form of another type both give null, so callers need a single test.
const StoredTournament* storedTournament(const StoredRecord::Decoded* decoded)
{
    return dynamic_cast<const StoredTournament*>(decoded);
}

// The decoded form of the live tournament record under id, when the record has one.
const StoredTournament* storedTournament(const Transaction& t, const QString& id)
{
    // The pointer is borrowed from the stored record and not owned by the caller. Null means only
    // that no form is kept, not that the tournament is missing: callers then read the raw value
    // and check for a tombstone themselves.
    const auto stored = t.storedForm(stores::Tournaments, RecordKey(id));
    return stored ? storedTournament(stored->decoded) : nullptr;
}

// Saves must never store a document that the listing cannot read back, or the workspace would no
// longer open: the text is written and read back before it is stored.
bv::core::TournamentText writeReadable(const Tournament& tournament,
                                       std::string& text,
                                       const StoredTournament* earlier,
                                       std::string_view earlierText)
{
    try {
        // The earlier form and its text belong together. When no form is kept, the caller passes
        // null with an empty text, and nothing can be taken over.
        return bv::core::TournamentText::write(tournament, text, earlier ? &earlier->form() : nullptr, earlierText);
    } catch (const bv::core::Error&) {
        // Both handlers give the same message, so a caller sees one kind of FormatError whether
        // the writing or the reading back failed.
        throw FormatError(QStringLiteral("The tournament could not be saved in a readable form."));
    } catch (const std::exception&) {
        throw FormatError(QStringLiteral("The tournament could not be saved in a readable form."));
    }
}

} // namespace

void validateWorkspaceDocument(const QString& kind, const Json& document)
{
    // Each branch first reads the document into its type, so a malformed one fails in the reader
    // and only a readable one reaches the rules. Nothing is returned or stored: passing means that
    // no exception came.
    if (kind == kinds::Tournament) {
        bv::core::validateTournament(Tournament::fromJson(document));
    } else if (kind == kinds::Player) {
        validateLibraryPlayer(readLibraryPlayer(document));
    } else if (kind == kinds::Series) {
        bv::core::Series::fromJson(document).validate();
    } else {
        throw FormatError(QStringLiteral("Unknown workspace record."));
    }
}

QList<Tournament> WorkspaceRepository::listTournaments() const
{
    QList<Tournament> tournaments;
    // The record references are used only inside this callback; what leaves it are the tournaments
    // copied into the result.
    m_db.read(stores::Tournaments, [&](const DocumentDb::RecordRefs& records) {
        // Reading is the bulk of a workspace load; the documents are independent, so several threads
        // share it, each parsing its documents from their stored text. The failure of the first
        // unreadable document in key order is the one reported.
        // A record that was read before, or written by this session, keeps what it read as.
        std::vector<std::optional<Tournament>> read(records.size());
        std::vector<bool> readAfresh(records.size(), false);
        std::vector<std::exception_ptr> failures(records.size());
        forEachIndex(records.size(), [&](std::size_t i) {
            try {
                // A kept form stands for a live tournament, since tombstones are never given one
                // here, so this path needs no check for deletion.
                if (const StoredTournament* stored = storedTournament(records[i].second->decoded())) {
                    read[i] = stored->form().readBack();
                    return;
                }
                // The returned reference may point into scratch, which therefore has to live as
                // long as document.
                Json scratch;
                const Json& document = records[i].second->valueUsing(scratch);
                if (!isDeletedRecord(document)) {
                    read[i] = Tournament::fromJson(document);
                    readAfresh[i] = true;
                }
            } catch (...) {
                // Errors are stored by index and not thrown from the worker. If documents 3 and 7
                // both fail, the loop below reports 3, whichever thread finished first.
                failures[i] = std::current_exception();
            }
        });
        tournaments.reserve(static_cast<qsizetype>(records.size()));
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (failures[i]) {
                std::rethrow_exception(failures[i]);
            }
            // A tombstone leaves its slot empty without a failure and is simply left out.
            if (read[i]) {
                tournaments.append(*read[i]);
            }
        }
        // Kept once the whole listing has succeeded, on this thread, which holds the database.
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (readAfresh[i]) {
                // The reading can be moved out of its slot because the result list took its copy
                // in the loop above.
                records[i].second->attachDecoded(
                    std::make_shared<StoredTournament>(bv::core::TournamentText::fromReading(std::move(*read[i]))));
            }
        }
    });
    return tournaments;
}

std::vector<Json> WorkspaceRepository::listDirectoryPlayers() const
{
    auto documents = listDocuments(kinds::Player);
    // The reading is discarded: it is done only so that an unreadable record fails the listing
    // here, while callers receive the JSON as stored.
    for (const auto& document : documents) {
        (void)readLibraryPlayer(document);
    }
    return documents;
}

QList<bv::core::Series> WorkspaceRepository::listSeries() const
{
    QList<bv::core::Series> series;
    for (const auto& document : listDocuments(kinds::Series)) {
        series.append(bv::core::Series::fromJson(document));
    }
    return series;
}

std::optional<Tournament> WorkspaceRepository::readTournament(const Transaction& t, const QString& id) const
{
    if (const StoredTournament* stored = storedTournament(t, id)) {
        return stored->form().readBack();
    }
    // Without a kept form the raw value is read through the transaction. Unlike in
    // listTournaments, the reading made here is not attached to the record.
    const auto stored = t.get(stores::Tournaments, RecordKey(id));
    if (!stored || isDeletedRecord(*stored)) {
        return std::nullopt;
    }
    return Tournament::fromJson(*stored);
}

// The FIDE ids of the library, deleted records included, built on first use within one save and kept
// up to date as the save writes records.
struct WorkspaceRepository::LibraryIndex
{
    // Stays false until a FIDE id has to be looked up, so a save whose entrants have none never
    // scans the library. writeLibraryRecord also uses it to tell whether there is an index to keep
    // current.
    bool built = false;
    // Several records can carry one id, for example a deleted and a live one. The ordered set
    // makes the choice of the first key the same on each run.
    std::map<std::string, std::set<RecordKey>> byFideId;

    void build(const Transaction& t)
    {
        if (built) {
            return;
        }
        built = true;
        for (const auto& record : t.find(stores::Players)) {
            add(record.key, fideIdOf(record.value));
        }
    }
    void add(const RecordKey& key, const std::string& fideId)
    {
        // Players without a FIDE id stay out, or they would all look like one person under the
        // empty id.
        if (!fideId.empty()) {
            byFideId[fideId].insert(key);
        }
    }
    void remove(const RecordKey& key, const std::string& fideId)
    {
        if (const auto it = byFideId.find(fideId); it != byFideId.end()) {
            // The entry may remain with an empty set, so finding the id is not enough: a lookup
            // must also check that a key is left.
            it->second.erase(key);
        }
    }
};

// Normalises and validates the player, refuses a FIDE id held by another record and writes the
// result as a synchronized record. The index is optional: linkEntrants passes one to avoid a query
// per entrant, and a single save passes null.
void WorkspaceRepository::writeLibraryRecord(Transaction& t,
                                             const QString& id,
                                             const TournamentPlayer& player,
                                             LibraryIndex* index) const
{
    const TournamentPlayer normalised = normalisedLibraryPlayer(id, player);
    validateLibraryPlayer(normalised);
    const RecordKey key(id);
    if (!normalised.fideId.isEmpty()) {
        const std::string fide = toStdString(normalised.fideId);
        bool taken = false;
        if (index) {
            index->build(t);
            const auto it = index->byFideId.find(fide);
            // The record's own key does not count, so saving a player again under an unchanged
            // FIDE id passes. Deleted records do count and go on holding their id.
            taken = it != index->byFideId.end()
                    && std::any_of(it->second.begin(), it->second.end(), [&](const RecordKey& k) { return !(k == key); });
        } else {
            for (const auto& other : t.findKeys(stores::Players, Finder::where(Filter::equals("player.fideId", Json(fide))))) {
                taken = taken || !(other == key);
            }
        }
        if (taken) {
            throw FormatError(QStringLiteral("This FIDE ID already exists in the player library. Choose that player."));
        }
    }
    const Json record = libraryRecordJson(id, normalised);
    // An index that is not built yet needs no update, since building it later reads this write
    // from the transaction.
    if (index && index->built) {
        // The old id goes before the new one is added. If a record changes from id A to B, a later
        // entrant of the same save may take A, while B is already known as used.
        if (const auto old = t.get(stores::Players, key)) {
            index->remove(key, fideIdOf(*old));
        }
        index->add(key, fideIdOf(record));
    }
    writeRecord(t, kinds::Player, id, record);
}

void WorkspaceRepository::saveDirectoryPlayerRecord(Transaction& t, const QString& id, const TournamentPlayer& player) const
{
    writeLibraryRecord(t, id, player, nullptr);
}

void WorkspaceRepository::saveDirectoryPlayer(const QString& id, const TournamentPlayer& player) const
{
    m_db.transaction([&](Transaction& t) { saveDirectoryPlayerRecord(t, id, player); });
}

void WorkspaceRepository::saveTournament(Transaction& t, Tournament& tournament, bool relinkEntrants) const
{
    // The id becomes the record key and part of service addresses: only a UUID may get that far.
    if (!bv::core::isUuidText(tournament.id)) {
        throw FormatError(QStringLiteral("The tournament id is not a valid UUID."));
    }
    bv::core::validateTournament(tournament);

    // Groups of one event are checked against the store as this transaction sees it, so groups
    // saved one after another also see the ones before them.
    if (!tournament.eventId.isEmpty()) {
        const auto groups = t.find(stores::Tournaments,
                                   Finder::where(Filter::equals("eventId", Json(toStdString(tournament.eventId)))));
        const QString ownName = bv::core::groupNameKey(tournament.groupName);
        std::size_t others = 0;
        bool sameName = false;
        for (const auto& group : groups) {
            // The tournament's own stored version is no rival to itself, and deleted groups free
            // both their place and their name.
            if (group.key == RecordKey(tournament.id) || isDeletedRecord(group.value)) {
                continue;
            }
            ++others;
            sameName = sameName || bv::core::groupNameKey(textOf(group.value, "groupName")) == ownName;
        }
        // The tournament being saved is not among the others: with the limit of 64, 63 others
        // still leave room for it and 64 do not.
        if (others >= bv::core::MaxEventGroups || sameName) {
            throw StateError(QStringLiteral("Choose a unique group name; at most 64 groups are supported."));
        }
    }

    // The stored version: what it read as, kept with the record, or else read now.
    std::optional<Tournament> previous;
    QString storedEvent;
    bool storedDeleted = false;
    if (const StoredTournament* stored = storedTournament(t, tournament.id)) {
        previous = stored->form().readBack();
        // A kept form belongs to a live tournament, so storedDeleted stays false on this path.
        storedEvent = previous->eventId;
    } else if (const auto storedValue = t.get(stores::Tournaments, RecordKey(tournament.id))) {
        previous = Tournament::fromJson(*storedValue);
        storedEvent = textOf(*storedValue, "eventId");
        // A tombstone is still read as the previous version. The guards below therefore compare
        // with it first, and the deletion is reported last.
        storedDeleted = isDeletedRecord(*storedValue);
    }
    if (previous) {
        bv::core::guardResultCorrectionChanges(*previous, tournament);
        // A tournament without an event may gain one, which is how groups are configured. Once
        // set, the event id can be neither changed nor cleared.
        if (!storedEvent.isEmpty() && storedEvent != tournament.eventId) {
            throw StateError(QStringLiteral("A group cannot be detached from its tournament."));
        }
        bv::core::EventOperations::checkUpdateKeepsHistory(previous->operations ? &*previous->operations : nullptr,
                                                          tournament.operations ? &*tournament.operations : nullptr);
        if (storedDeleted) {
            throw StateError(QStringLiteral("This tournament has been deleted."));
        }
    }

    // Linking that changes nothing leaves the document that was just validated.
    if (!tournament.demo && linkEntrants(t, tournament, previous, relinkEntrants)) {
        // Linking has written new library ids and perhaps new registrations into the tournament,
        // so the earlier validation no longer covers what will be stored.
        bv::core::validateTournament(tournament);
    }
    // The form and the text come from one lookup because one describes the other; a form paired
    // with the text of another version would take over the wrong parts.
    const auto storedForm = t.storedForm(stores::Tournaments, RecordKey(tournament.id));
    const StoredTournament* earlier = storedForm ? storedTournament(storedForm->decoded) : nullptr;
    std::string text;
    auto form = std::make_shared<StoredTournament>(
        writeReadable(tournament, text, earlier, earlier ? storedForm->text : std::string_view()));
    // Read before the call below: the order in which arguments are evaluated is not fixed, and
    // form may already have been moved from.
    const std::optional<int> depth = form->form().depth();
    // The demo flag is passed as localOnly, so a demo tournament is stored but not queued for
    // upload.
    writeRecordText(t, kinds::Tournament, tournament.id, std::move(text), std::move(form), depth, tournament.demo);
}

// Gives an id to entrants that have none, or to all of them when relinking, and then creates or
// updates the library record behind each id. The previous version is the common base of a
// three-way comparison: it shows what this tournament changed, as opposed to what was edited in
// the library since.
bool WorkspaceRepository::linkEntrants(Transaction& t,
                                       Tournament& tournament,
                                       const std::optional<Tournament>& previous,
                                       bool relinkEntrants) const
{
    // The stored entrants by library id; of two with one id, the later.
    QHash<QString, const TournamentPlayer*> previousById;
    // Numbers of entrants that were stored without an id; for these the number is known to mean
    // the same entry as before.
    QSet<qint64> numbersWithoutId;
    if (previous) {
        previousById.reserve(previous->players.size());
        for (const auto& player : previous->players) {
            if (player.directoryId.isEmpty()) {
                numbersWithoutId.insert(player.number);
            } else {
                previousById.insert(player.directoryId, &player);
            }
        }
    }
    LibraryIndex index;
    const bool rekeying = relinkEntrants && tournament.operations.has_value();
    // Filled beside the old map, which is still searched by old ids during the loop. Changing that
    // map in place could overwrite an entry not yet reached, if a new id equals another entrant's
    // old one.
    bv::core::OrderedMap<QString, bv::core::EntryRegistration> rekeyed;
    // The tournament id is part of the name, so entrant 3 of two tournaments gets two different
    // ids.
    const QString entryPrefix = QStringLiteral("brevanto:entry:") + tournament.id + QLatin1Char(':');

    // Rekeying counts as a change from the start, because the registrations are replaced at the
    // end in any case.
    bool changedTournament = rekeying;
    // The list is shared with the stored version until an entrant is given an id: read it as it is.
    const QList<TournamentPlayer>& players = tournament.players;
    for (qsizetype i = 0; i < players.size(); ++i) {
        // Has to be looked up now, as the old id is the key and may be overwritten a few lines
        // below. The pointer stays valid because the map is not touched before the loop ends.
        const bv::core::EntryRegistration* oldRegistration =
            rekeying ? tournament.operations->registrations.find(players[i].directoryId) : nullptr;
        if (relinkEntrants || players[i].directoryId.isEmpty()) {
            // Access through the non-const list detaches it from the stored version. The reference
            // players names the list object and not its data, so it sees the new id afterwards.
            TournamentPlayer& entrant = tournament.players[i];
            changedTournament = true;
            if (!entrant.fideId.isEmpty()) {
                index.build(t);
                const auto it = index.byFideId.find(toStdString(entrant.fideId));
                // An existing record with this FIDE id is reused, the one with the lowest key if
                // there are several. Otherwise the id is derived from the FIDE id alone, so
                // separate tournaments arrive at the same library record without having seen each
                // other.
                entrant.directoryId = it != index.byFideId.end() && !it->second.empty()
                                          ? it->second.begin()->toText()
                                          : nameBasedUuid(QString::fromLatin1(bv::core::UrlNamespace),
                                                          QStringLiteral("brevanto:fide:") + entrant.fideId);
            } else if (!previous || numbersWithoutId.contains(entrant.number)) {
                // On a first save, or for an entry stored without an id, the number identifies the
                // entrant. The same tournament and number therefore give the same id whenever this
                // is repeated.
                entrant.directoryId = nameBasedUuid(QString::fromLatin1(bv::core::UrlNamespace),
                                                    entryPrefix + QString::number(entrant.number));
            } else {
                // An entrant new since the stored version gets a random id: one derived from the
                // number would match the id of an earlier entrant if that number were used again.
                // Relinking also ends here for an entrant without a FIDE id that already had a
                // library id.
                entrant.directoryId = bv::core::newUuidV4();
            }
        }
        const TournamentPlayer& entrant = players[i];
        if (oldRegistration) {
            auto moved = bv::core::EntryRegistration::fromJson(oldRegistration->toJson());
            // The player id inside the registration has to follow the key it is stored under.
            moved.playerId = entrant.directoryId;
            rekeyed.insert(entrant.directoryId, bv::core::EntryRegistration::fromJson(moved.toJson()));
        }

        const QString& id = entrant.directoryId;
        // Looked up by the id just assigned, so an entrant linked to a different record than
        // before has no earlier form here.
        const TournamentPlayer* before = previousById.value(id, nullptr);
        // An entrant written as in the stored version, whose record is there, changes nothing below.
        if (before && bv::core::surelySameForm(entrant, *before) && t.exists(stores::Players, RecordKey(id))) {
            continue;
        }
        Json candidate = libraryRecordJson(id, entrant);
        // This also finds tombstones: a deleted library record counts as existing, and an
        // unchanged entrant does not bring it back.
        const auto existingRecord = t.get(stores::Players, RecordKey(id));
        Json beforeForm;
        bool changed = false;
        if (before) {
            beforeForm = libraryRecordJson(id, *before);
            // The library forms are compared, which leave out number, byes and activity. An
            // entrant that only received a bye therefore causes no library write.
            changed = !bv::core::canonicallyEqual(beforeForm, candidate);
        }
        // Three cases go on or stop here. Without a record, one is created from the entrant. With
        // a record but no earlier form, changed is false and the library is left alone. With both,
        // only a real change goes on to the merge.
        if (existingRecord && !changed) {
            continue;
        }
        TournamentPlayer toWrite = entrant;
        if (existingRecord && before) {
            // Carry over only what this tournament changed since its stored version, so edits made
            // in the library or in other tournaments survive.
            Json merged = libraryPlayerJson(readLibraryPlayer(*existingRecord));
            const Json& candidatePlayer = candidate["player"];
            const Json& beforePlayer = beforeForm["player"];
            for (auto it = candidatePlayer.begin(); it != candidatePlayer.end(); ++it) {
                const auto old = beforePlayer.find(it.key());
                // Example for one field: if the stored version has A and the entrant now has B, B
                // is written. If both have A and the library has C, the field is skipped and C
                // stays.
                if (old == beforePlayer.end() || !bv::core::canonicallyEqual(*old, it.value())) {
                    merged[it.key()] = it.value();
                }
            }
            merged["number"] = 1;
            toWrite = TournamentPlayer::fromJson(merged);
        }
        // Passing the index lets later entrants of this save find the record just written. A FIDE
        // id held by another record throws here and ends the whole save.
        writeLibraryRecord(t, id, toWrite, &index);
    }
    if (rekeying) {
        // Only registrations found through a current entrant were moved, so those of ids without
        // an entrant end here.
        tournament.operations->registrations = rekeyed;
    }
    return changedTournament;
}

void WorkspaceRepository::saveTournamentsTransaction(Transaction& t,
                                                     QList<Tournament>& tournaments,
                                                     const Tournament* previous) const
{
    if (previous && !tournaments.isEmpty()) {
        const Tournament& first = tournaments.first();
        const auto current = readTournament(t, first.id);
        // Compares the stored tournament with the one the caller started from, inside the
        // transaction that will write, so no other save can come between check and write. A
        // tournament deleted in the meantime is refused the same way.
        if (!current || !bv::core::tournamentsEqual(*current, *previous)) {
            throw StateError(QStringLiteral(
                "The tournament changed while settings were open. Reopen settings and apply your changes."));
        }
        if (!current->eventId.isEmpty() && current->name != first.name) {
            const std::string newName = toStdString(first.name);
            const auto siblings = t.find(stores::Tournaments,
                                         Finder::where(Filter::equals("eventId", Json(toStdString(current->eventId)))));
            for (const auto& sibling : siblings) {
                // Groups that already have the new name are skipped, so they are not written and
                // queued for nothing.
                if (sibling.key == RecordKey(first.id) || isDeletedRecord(sibling.value)
                    || sibling.value.value("name", Json()) == Json(newName)) {
                    continue;
                }
                // Works on the raw document: only the name changes, and neither the validation nor
                // the linking of saveTournament runs for these groups.
                Json renamed = sibling.value;
                renamed["name"] = newName;
                const bool demo = sibling.value.value("demo", Json(false)) == Json(true);
                writeRecord(t, kinds::Tournament, sibling.key.toText(), renamed, demo);
            }
        }
    }
    // Runs after the renaming, so a sibling that is also in the list ends with the version given
    // there.
    for (auto& tournament : tournaments) {
        saveTournament(t, tournament);
    }
}

void WorkspaceRepository::saveTournaments(QList<Tournament>& tournaments, const Tournament* previous) const
{
    // One transaction covers the list: if the third tournament is refused, the first two are not
    // stored either. The objects in the caller's list may still hold library ids assigned before
    // the failure.
    m_db.transaction([&](Transaction& t) { saveTournamentsTransaction(t, tournaments, previous); });
}

void WorkspaceRepository::deleteTournamentTransaction(Transaction& t, const QString& id) const
{
    const auto stored = t.get(stores::Tournaments, RecordKey(id));
    // Deleting a missing or already deleted tournament does nothing, so repeating the call queues
    // no second deletion.
    if (!stored || isDeletedRecord(*stored)) {
        return;
    }
    if (t.count(stores::IssuedInvoices, Filter::equals("tournamentId", Json(toStdString(id)))) > 0) {
        throw StateError(QStringLiteral("Keep tournaments with issued invoices."));
    }
    const Tournament tournament = Tournament::fromJson(*stored);
    if (t.exists(stores::Conflicts, RecordKey(id))) {
        throw StateError(QStringLiteral("Resolve the sync conflict before deleting this tournament."));
    }
    for (const auto& record : t.find(stores::Series)) {
        if (isDeletedRecord(record.value)) {
            continue;
        }
        auto series = bv::core::Series::fromJson(record.value);
        // removeOne reports whether the id was there, so series that do not name the tournament
        // are neither rewritten nor queued. A series that loses one is marked unfinished again.
        if (series.tournamentIds.removeOne(id)) {
            series.finished = false;
            writeRecord(t, kinds::Series, record.key.toText(), series.toJson());
        }
    }
    // The tombstone shares the transaction with the series changes above, so no stored series can
    // name a tournament whose deletion went through without it.
    writeRecord(t, kinds::Tournament, id, tournament.toJson(), tournament.demo, true);
}

void WorkspaceRepository::runTournamentDeletion(const QString& id) const
{
    m_db.transaction([&](Transaction& t) { deleteTournamentTransaction(t, id); });
}

void WorkspaceRepository::deleteSeriesRecord(Transaction& t, const QString& id) const
{
    const auto stored = t.get(stores::Series, RecordKey(id));
    if (!stored || isDeletedRecord(*stored)) {
        return;
    }
    // Conflicts of a series are kept under the prefixed key, "series/" + id; the bare id would
    // look for a tournament's conflict.
    if (t.exists(stores::Conflicts, RecordKey(workspaceRecordKey(kinds::Series, id)))) {
        throw StateError(QStringLiteral("Resolve the sync conflict before deleting this series."));
    }
    // The stored JSON is passed on as it is, without being read as a series, so even one that no
    // longer parses can be deleted.
    writeRecord(t, kinds::Series, id, *stored, false, true);
}

void WorkspaceRepository::runSeriesDeletion(const QString& id) const
{
    m_db.transaction([&](Transaction& t) { deleteSeriesRecord(t, id); });
}

void WorkspaceRepository::updateStoredTournament(Transaction& t,
                                                 const QString& id,
                                                 const std::function<bool(Tournament&)>& change,
                                                 const QString& conflictMessage) const
{
    // Checked before the tournament is read and change is called, so the callback never runs while
    // a conflict is open.
    if (t.exists(stores::Conflicts, RecordKey(id))) {
        throw StateError(conflictMessage);
    }
    auto tournament = readTournament(t, id);
    if (!tournament) {
        throw StateError(QStringLiteral("This tournament has been deleted."));
    }
    // The callback works on a copy. If it returns false, whatever it altered is dropped and
    // nothing is written; if true, saveTournament compares the copy with the version still in the
    // store.
    if (change(*tournament)) {
        saveTournament(t, *tournament);
    }
}

QList<Tournament> configureTournamentGroups(const WorkspaceRepository& repository,
                                           const Tournament& tournament,
                                           const QStringList& groupNames,
                                           const Tournament* listed,
                                           const Tournament* previous)
{
    bv::core::checkGroupConfigurationAllowed(tournament, listed);
    // names.first() below needs at least one name and relies on this call to throw for an unusable
    // list.
    const QStringList names = bv::core::normalizeGroupNames(groupNames);
    QList<Tournament> groups;
    // The caller's tournament stays as it was, even when the save below is refused.
    Tournament first = tournament.deepCopy();
    // Event id, group name and activity entry are set before the siblings are made from first, so
    // they start from the finished state and share its event.
    first.eventId = bv::core::newUuidV4();
    first.groupName = names.first();
    first.logActivity(QStringLiteral("Configured tournament groups"), names.join(QStringLiteral(", ")));
    groups.append(first);
    for (qsizetype i = 1; i < names.size(); ++i) {
        groups.append(newSiblingGroup(first, names[i]));
    }
    // The save writes library ids into these objects, so the returned list matches what was
    // stored, which the local first does not.
    repository.saveTournaments(groups, previous);
    // Written in a step of its own after the save has succeeded: a refused save throws above and
    // leaves the selection untouched. The id of first is still valid, as saving changes the
    // entrants' ids and not the tournament's.
    repository.writeSetting(QStringLiteral("selected"), Json(toStdString(first.id)));
    return groups;
}

} // namespace bv::store
