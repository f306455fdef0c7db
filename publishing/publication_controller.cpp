/*
 * Keeps the public pages of tournaments in step with the versions the service has confirmed.
 * Publication records live in PublicationsStore and are mirrored in m_records; comparing them with
 * the outbox, the conflicts and the confirmed versions shows which pages are behind. Loading state
 * makes that comparison and starts a timer, whose tick uploads queued edits first and then pushes
 * the stale pages. Ticks, list fetches, publishing and unpublishing all pass through one task
 * chain, so no two of them interleave on the shared maps while they await the network. The changed
 * signal tells the screens to read the status text and the links again.
 */
#include "publishing/publication_controller.h"

#include "core/utc_time.h"
#include "publishing/public_page_links.h"
#include "publishing/public_page_payload.h"
#include "store/account_session.h"
#include "store/service_client.h"
#include "store/workspace_repository.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPromise>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::publishing {

namespace {

Q_LOGGING_CATEGORY(lcPublishing, "bv.publishing")

using core::Json;
using store::Task;

const QString PrivateText = QStringLiteral("Private · only you can see this tournament.");
const QString SampleRefusal = QStringLiteral("The sample tournament stays on this device and cannot be published.");
const QString RetryText = QStringLiteral("Connection unavailable; it will retry automatically.");
// The service did not confirm that the page is hidden: saying the tournament is private again
// could leave the participants' names on a page the organizer believes gone.
const QString HideRefusedText =
    QStringLiteral("The public page could not be hidden, so it may still be public. Synchronize and try again.");
const QString UnconfirmedText = QStringLiteral("The server did not confirm the update of the public page.");
const QString UnreadableListText = QStringLiteral("The server sent a list of public pages that this app cannot read.");
const QString TooManyPagesText =
    QStringLiteral("The server listed more public pages than this workspace can have. Nothing was changed.");

// A tournament without an event id forms a group of its own under its own id.
QString eventKey(const core::Tournament& tournament)
{
    return tournament.eventId.isEmpty() ? tournament.id : tournament.eventId;
}

// A missing key, a value that is not an integer (5.0 included) and a parent that is not an object
// all give the fallback, so callers can pass an unchecked answer.
qint64 integerOr(const Json& object, const char* key, qint64 fallback)
{
    if (object.is_object()) {
        const auto it = object.find(key);
        if (it != object.end() && it->is_number_integer()) {
            return it->get<qint64>();
        }
    }
    return fallback;
}

// Gives an empty string for a missing key or a value that is not a string; putPublication relies
// on this to choose its own message.
QString textOr(const Json& object, const char* key)
{
    if (object.is_object()) {
        const auto it = object.find(key);
        if (it != object.end() && it->is_string()) {
            return core::toQString(it->get<std::string>());
        }
    }
    return {};
}

// The publication records the store holds, by tournament id.
std::map<QString, PublicationRecord> storedRecords(const store::DocumentDb& db)
{
    std::map<QString, PublicationRecord> records;
    for (const store::Record& record : db.find(PublicationsStore)) {
        records[record.key.toText()] = PublicationRecord::fromStored(record.value);
    }
    return records;
}

// The keys are copied out as text, so the set stays usable after the read callback has returned.
QSet<QString> storedKeys(const store::DocumentDb& db, const char* storeName)
{
    QSet<QString> keys;
    db.read(storeName, [&](const store::DocumentDb::RecordRefs& records) {
        for (const auto& [key, stored] : records) {
            keys.insert(key->toText());
        }
    });
    return keys;
}

// The tournament id and outbox key of every upload of a tournament, in upload order; an operation
// without a kind is a tournament's, one without a tournament id is skipped.
std::vector<std::pair<QString, qint64>> tournamentOperations(const store::DocumentDb& db)
{
    std::vector<std::pair<QString, qint64>> operations;
    db.read(store::stores::Outbox, [&](const store::DocumentDb::RecordRefs& records) {
        for (const auto& [key, stored] : records) {
            const Json& operation = stored->value();
            if (!operation.is_object() || !key->isInt()) {
                continue;
            }
            const auto kind = operation.find("kind");
            const auto id = operation.find("tournamentId");
            if ((kind == operation.end() || *kind == "tournament") && id != operation.end() && id->is_string()) {
                operations.emplace_back(core::toQString(id->get<std::string>()), key->toInt());
            }
        }
    });
    return operations;
}

} // namespace

PublicationRecord PublicationRecord::fromAnswer(const Json& answer)
{
    PublicationRecord record;
    record.sourceVersion = integerOr(answer, "sourceVersion", 0);
    // An answer without a format counts as format 1, so the page just confirmed is taken as
    // current. fromStored falls back to 0 instead.
    record.format = integerOr(answer, "format", 1);
    record.updatedAt = textOr(answer, "updatedAt");
    return record;
}

PublicationRecord PublicationRecord::fromStored(const Json& stored)
{
    PublicationRecord record;
    record.sourceVersion = integerOr(stored, "sourceVersion", 0);
    // Format 0 marks a stored record that never had a format: collectPendingPublicationChanges
    // asks for a format above 0, so such a page is pushed again even when its version is current.
    record.format = integerOr(stored, "format", 0);
    record.updatedAt = textOr(stored, "updatedAt");
    return record;
}

Json PublicationRecord::toJson() const
{
    Json json = Json::object();
    json["sourceVersion"] = sourceVersion;
    json["format"] = format;
    json["updatedAt"] = core::toStdString(updatedAt);
    return json;
}

// The status travels with the message because unpublishSteps treats 200 and 400 differently from
// the other refusals.
PublicationFailure::PublicationFailure(int status, QString message)
    : core::Error(std::move(message))
    , m_status(status)
{
}

// Derived from core::Error and not from PublicationFailure, so a handler for failures does not
// catch it: a conflict needs a synchronization, and the update tick does not back off for it.
PublicationConflict::PublicationConflict()
    : core::Error(QStringLiteral("The tournament changed on the service. Synchronize and try again."))
{
}

// The error must not be null, since rethrowing a null pointer is undefined. Lost connections and
// timeouts are matched first, so they get the retry text whatever message they carry; other known
// errors show their own message when they have one.
QString publicationErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const store::ConnectionError&) {
        return RetryText;
    } catch (const store::TimeoutError&) {
        return RetryText;
    } catch (const core::Error& known) {
        return known.message().isEmpty() ? store::userErrorMessage(known) : known.message();
    } catch (...) {
        return store::userErrorMessage(std::current_exception());
    }
}

// A null timer is replaced by the Qt one. The chain starts with a finished future, so the first
// task has nothing to wait for.
PublicationController::PublicationController(store::WorkspaceRepository& repository,
                                             store::AccountSession& session,
                                             store::WorkspaceController& workspace,
                                             std::unique_ptr<core::DelayTimer> timer,
                                             QObject* parent)
    : QObject(parent)
    , m_repository(repository)
    , m_session(session)
    , m_workspace(workspace)
    , m_timer(timer ? std::move(timer) : std::make_unique<core::QtDelayTimer>())
    , m_tail(QtFuture::makeReadyFuture())
{
}

// The timer's callback captures this, so it must not fire after the controller is gone.
PublicationController::~PublicationController()
{
    m_timer->cancel();
}

// ---- links

QString PublicationController::publicPageLink(const QString& tournamentId) const
{
    return publishing::publicPageLink(m_session.baseUrl(), tournamentId);
}

// Builds the whole map anew from m_records, which also drops the links of pages that are no longer
// published. It emits nothing; rebuildPublicPageLinks adds the signal.
void PublicationController::installPublicPageLinks() const
{
    QHash<QString, QString> links;
    for (const auto& [id, record] : m_records) {
        links.insert(id, publicPageLink(id));
    }
    setPublicPageLinks(std::move(links));
}

void PublicationController::rebuildPublicPageLinks()
{
    installPublicPageLinks();
    emit changed();
}

// Signals on both edges, so the status text switches to the updating message and back. Every path
// that sets the flag has to clear it again.
void PublicationController::setPublicationUpdating(bool updating)
{
    m_updating = updating;
    emit changed();
}

// ---- records

void PublicationController::recordPublication(const QString& id, const Json& answer)
{
    const PublicationRecord record = PublicationRecord::fromAnswer(answer);
    // The store is written before the map: if the transaction throws, m_records still matches what
    // is stored.
    m_repository.database().transaction(
        [&](store::Transaction& t) { t.put(PublicationsStore, store::RecordKey(id), record.toJson()); });
    m_records[id] = record;
    rebuildPublicPageLinks();
}

// Forgets the page on this device only and sends nothing to the service. As in recordPublication,
// the store comes first.
void PublicationController::removePublicationRecord(const QString& id)
{
    m_repository.database().transaction([&](store::Transaction& t) { t.remove(PublicationsStore, store::RecordKey(id)); });
    m_records.erase(id);
    rebuildPublicPageLinks();
}

// Returns 0 when no version is known, which pushPublication takes as not yet synchronized.
qint64 PublicationController::confirmedVersion(const QString& id) const
{
    const std::optional<Json> versions = m_repository.database().get(store::stores::Metadata, store::RecordKey(id));
    return versions ? integerOr(*versions, "confirmedVersion", 0) : 0;
}

// ---- evaluation

std::set<QString> PublicationController::collectPublishedGroupTournamentIds() const
{
    // One published tournament makes its whole event a candidate. With A and B in the same event
    // and a record for A alone, both ids are returned; B has no record, so it later counts as
    // stale and gets its page too. Sample tournaments are left out of the result.
    QSet<QString> publishedEvents;
    for (const core::Tournament& tournament : m_tournaments) {
        if (m_records.count(tournament.id)) {
            publishedEvents.insert(eventKey(tournament));
        }
    }
    std::set<QString> candidates;
    for (const core::Tournament& tournament : m_tournaments) {
        if (!tournament.demo && publishedEvents.contains(eventKey(tournament))) {
            candidates.insert(tournament.id);
        }
    }
    return candidates;
}

// Puts each candidate in one state, tested in this order: conflict, queued in the outbox, up to
// date, stale. The key spells out the result, for example "a:queued:7|b:stale:3", and since the
// candidates come from a sorted set, the same state gives the same key.
PendingPublicationChanges PublicationController::collectPendingPublicationChanges() const
{
    PendingPublicationChanges changes;
    const std::set<QString> candidates = collectPublishedGroupTournamentIds();
    if (candidates.empty()) {
        return changes;
    }
    const QSet<QString> conflicts = storedKeys(m_repository.database(), store::stores::Conflicts);
    std::map<QString, qint64> lastOperation;
    for (const auto& [id, key] : tournamentOperations(m_repository.database())) {
        // Operations arrive in upload order, so the last assignment keeps the newest outbox key. A
        // further edit that adds an operation therefore changes the key even though the tournament
        // was queued already.
        lastOperation[id] = key;
    }

    QStringList parts;
    for (const QString& id : candidates) {
        if (conflicts.contains(id)) {
            parts.append(id + QStringLiteral(":conflict"));
            changes.conflict = true;
            continue;
        }
        const qint64 confirmed = confirmedVersion(id);
        const auto operation = lastOperation.find(id);
        if (operation == lastOperation.end()) {
            const auto record = m_records.find(id);
            // A page built from version 5 is current while the confirmed version is 5 and stale
            // once it is 6. A record ahead of the confirmed version also counts as current.
            if (record != m_records.end() && record->second.sourceVersion >= confirmed && record->second.format > 0) {
                continue;
            }
            changes.stale.insert(id);
            parts.append(QStringLiteral("%1:stale:%2").arg(id).arg(confirmed));
        } else {
            changes.queued.insert(id);
            parts.append(QStringLiteral("%1:queued:%2").arg(id).arg(operation->second));
        }
    }
    changes.key = parts.join(u'|');
    return changes;
}

// Merges queued and stale ids, because the status text shows both as changes still to come.
// Conflicting tournaments are in neither set and show only through the flag. The caller updates
// m_lastKey itself.
void PublicationController::takeOver(const PendingPublicationChanges& changes)
{
    m_pending = changes.queued;
    m_pending.insert(changes.stale.cbegin(), changes.stale.cend());
    m_conflict = changes.conflict;
}

QFuture<void> PublicationController::loadPublicationState(const QList<core::Tournament>& tournaments)
{
    m_tournaments = tournaments;
    // The store is read only once; afterwards recordPublication, removePublicationRecord and
    // fetchPublications keep m_records up to date.
    if (!m_loaded) {
        m_loaded = true;
        m_records = storedRecords(m_repository.database());
        installPublicPageLinks();
    }
    if (!m_records.empty()) {
        const PendingPublicationChanges changes = collectPendingPublicationChanges();
        takeOver(changes);
        // State loads can come often. Without this comparison each one would reset the retry
        // interval and schedule another update although nothing had changed since the last
        // evaluation.
        if (changes.key != m_lastKey) {
            m_lastKey = changes.key;
            // A state with conflicts alone schedules nothing, since a tick neither uploads nor
            // pushes a conflicting tournament.
            if (!changes.queued.empty() || !changes.stale.empty()) {
                m_interval = RepeatDelay;
                schedulePublicationUpdate(FirstDelay);
            }
        }
    }
    return QtFuture::makeReadyFuture();
}

// ---- chain and timer

QFuture<void> PublicationController::chainPublicationTask(std::function<QFuture<void>()> task)
{
    auto tail = std::make_shared<QPromise<void>>();
    tail->start();
    // The new tail is installed before the task runs, so a call made meanwhile queues behind this
    // one. The caller's future carries the task's error, while the tail only reports that it
    // ended. A task must not await another chained task from inside: that one waits for the first
    // to end, and neither would finish.
    QFuture<void> previous = std::exchange(m_tail, tail->future());
    return runChained(std::move(previous), std::move(task), std::move(tail));
}

// The parameters are taken by value because the coroutine frame has to own them beyond its first
// suspension; the task's captures live in that copy while its future is awaited.
Task<void> PublicationController::runChained(QFuture<void> previous,
                                             std::function<QFuture<void>()> task,
                                             std::shared_ptr<QPromise<void>> tail)
{
    // The next task starts once this one has ended in any way, also when the chain's owner is gone.
    struct Release
    {
        std::shared_ptr<QPromise<void>> tail;
        ~Release() { tail->finish(); }
    } release{std::move(tail)};
    co_await previous; // the tail never fails
    QFuture<void> running = store::callCatching(task);
    co_await running;
}

// Appends an empty task, so the future finishes once everything chained before it has ended. An
// update still waiting on the timer is not part of the chain and is not waited for.
QFuture<void> PublicationController::whenIdle()
{
    return chainPublicationTask([] { return QtFuture::makeReadyFuture(); });
}

// The timer only appends to the chain, so a tick that comes due during a publish waits for it. The
// returned future can be dropped because runPublicationUpdate keeps its errors in m_lastError.
void PublicationController::schedulePublicationUpdate(std::chrono::milliseconds delay)
{
    m_timer->start(delay, [this] { chainPublicationTask([this] { return runPublicationUpdate().future(); }); });
}

// The current interval is used first and doubled afterwards, so repeated failures wait 1, 2, 4 and
// so on times RepeatDelay, up to MaximumDelay. A tick without failures or a newly seen state sets
// it back to RepeatDelay.
void PublicationController::backOff()
{
    schedulePublicationUpdate(m_interval);
    m_interval = std::min(m_interval * 2, MaximumDelay);
}

// ---- service calls

Task<Json> PublicationController::putPublication(QString id, Json body)
{
    // Taken before the request is sent, so the response is checked against the session that asked
    // and not one that began during the wait.
    const qint64 generation = m_session.sessionGeneration();
    const store::HeaderList headers = m_session.authorizedHeaders();
    // Only a UUID reaches the path: an id from an imported file cannot redirect the request.
    const QString path = QStringLiteral("tournaments/%1/publication").arg(store::recordPathSegment(id));
    QFuture<store::HttpResponse> call = m_session.send(QByteArrayLiteral("PUT"),
                                                       path,
                                                       headers,
                                                       QByteArray::fromStdString(body.dump()),
                                                       m_limits.update,
                                                       store::SmallAnswerLimit);
    const store::HttpResponse response = co_await call;
    m_session.checkSessionResponse(response.status, generation);
    Json answer = Json::object();
    // Tells a body that is an empty object from one that could not be read, since both leave the
    // answer empty.
    bool readable = false;
    try {
        if (response.json().is_object()) {
            answer = response.json();
            readable = true;
        }
    } catch (const core::Error&) {
        // An unreadable body of a refusal counts as an empty object.
    }
    if (response.status == 200) {
        // A 200 whose body does not read may come from anything between here and the service (a
        // proxy's page, a cut answer): only an answer that reads, and does not contradict the
        // request, confirms the page.
        const auto visible = answer.find("visible");
        const auto asked = body.find("visible");
        // Hiding a page sends visible false; an answer with visible true contradicts that and is
        // thrown as a failure with status 200. An object that leaves visible out is accepted.
        if (!readable || (visible != answer.end() && asked != body.end() && *visible != *asked)) {
            throw PublicationFailure(200, UnconfirmedText);
        }
        co_return answer;
    }
    if (response.status == 409) {
        // A separate type, so that callers can ask for a synchronization and not just repeat the
        // request.
        throw PublicationConflict();
    }
    QString message = textOr(answer, "detail");
    if (message.isEmpty()) {
        message = QStringLiteral("The public page could not be updated (%1).").arg(response.status);
    }
    throw PublicationFailure(response.status, message);
}

// Builds the page from the stored document, not from a tournament held in memory, and records it
// only after the service has confirmed it.
Task<void> PublicationController::pushPublication(QString id)
{
    const std::optional<Json> document = m_repository.database().get(store::stores::Tournaments, store::RecordKey(id));
    // A tournament missing here or marked as deleted has nothing to show, so only its local record
    // is dropped and no request is sent.
    if (!document || store::isDeletedRecord(*document)) {
        removePublicationRecord(id);
        co_return;
    }
    const qint64 confirmed = confirmedVersion(id);
    // Without a confirmed version there is no base to send. Inside a tick this error is not caught
    // per tournament: it ends the round, which is then tried again after the back-off.
    if (confirmed == 0) {
        throw core::StateError(QStringLiteral("Synchronize this tournament before publishing it."));
    }
    Json body = Json::object();
    body["visible"] = true;
    body["baseVersion"] = confirmed;
    body["view"] = buildPublicPagePayload(core::Tournament::fromJson(*document));
    QFuture<Json> put = putPublication(id, std::move(body));
    const Json answer = co_await put;
    recordPublication(id, answer);
}

// ---- update tick

Task<void> PublicationController::runPublicationUpdate()
{
    // Ends without scheduling another tick.
    if (m_records.empty() || !m_session.isSignedIn()) {
        co_return;
    }
    setPublicationUpdating(true);
    std::exception_ptr error;
    try {
        PendingPublicationChanges changes = collectPendingPublicationChanges();
        m_failures.clear();
        bool failed = false;
        // Uploads go first because a page is built on a confirmed version. When an upload leaves
        // the outbox and its page is behind, the second evaluation moves the tournament from
        // queued to stale, so the loop below pushes it in the same tick.
        if (!changes.queued.empty()) {
            for (const QString& id : changes.queued) {
                try {
                    QFuture<QString> upload = m_session.synchronize(QSet<QString>{id});
                    co_await upload;
                } catch (const core::StateError&) {
                    // One refused upload is noted and the remaining tournaments still get their
                    // turn. Errors of other types, such as a lost connection, leave the loop and
                    // end the round.
                    m_failures[id] = std::current_exception();
                    failed = true;
                }
            }
            QFuture<void> reload = m_workspace.loadState();
            co_await reload;
            changes = collectPendingPublicationChanges();
        }
        for (const QString& id : changes.stale) {
            try {
                QFuture<void> push = pushPublication(id);
                co_await push;
            } catch (const PublicationConflict&) {
                // Does not count as failed: repeating the push would not help before a
                // synchronization, so the text says that and no back-off follows.
                m_failures[id] =
                    std::make_exception_ptr(core::StateError(QStringLiteral("Synchronize to refresh the public page.")));
            } catch (const PublicationFailure&) {
                m_failures[id] = std::current_exception();
                failed = true;
            }
        }
        // The pushes have changed the records, so the state is evaluated again; storing its key
        // keeps the next state load from scheduling the same work.
        changes = collectPendingPublicationChanges();
        takeOver(changes);
        m_lastKey = changes.key;
        m_lastError = nullptr;
        if (failed && m_session.isSignedIn()) {
            backOff();
        } else {
            m_interval = RepeatDelay;
            // Uploads still queued without a recorded failure, for instance edits made during this
            // tick, get another tick after the normal delay.
            const bool waiting = std::any_of(changes.queued.cbegin(), changes.queued.cend(), [this](const QString& id) {
                return m_failures.count(id) == 0;
            });
            if (waiting) {
                schedulePublicationUpdate(RepeatDelay);
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        qCInfo(lcPublishing) << "The public pages were not updated:" << publicationErrorText(error);
        // Kept for the status text and not thrown, since nobody awaits a tick started by the
        // timer.
        m_lastError = error;
        if (m_session.isSignedIn()) {
            backOff();
        }
    }
    setPublicationUpdating(false);
}

// ---- list fetch

QFuture<void> PublicationController::refreshPublications()
{
    return chainPublicationTask([this] { return fetchPublications().future(); });
}

// Errors stay in m_lastError and do not reach the caller. An answer other than 200 that passes the
// session check leaves the records as they were.
Task<void> PublicationController::fetchPublications()
{
    if (!m_session.isSignedIn()) {
        co_return;
    }
    try {
        const qint64 generation = m_session.sessionGeneration();
        const store::HeaderList headers = m_session.authorizedHeaders();
        QFuture<store::HttpResponse> call = m_session.send(
            QByteArrayLiteral("GET"), QStringLiteral("publications"), headers, std::nullopt, m_limits.list,
            store::RecordAnswerLimit);
        const store::HttpResponse response = co_await call;
        m_session.checkSessionResponse(response.status, generation);
        if (response.status != 200) {
            co_return;
        }
        QFuture<std::map<QString, PublicationRecord>> storing = storeListedPublications(response);
        m_records = co_await storing;
        // The records now come from the service's list, so a first state load after this does not
        // read the store again.
        m_loaded = true;
        rebuildPublicPageLinks();
        if (!m_records.empty()) {
            // Compares the fresh list with the local versions without delay. It goes through the
            // timer because this coroutine is itself a chained task.
            schedulePublicationUpdate(std::chrono::milliseconds(0));
        }
    } catch (...) {
        qCInfo(lcPublishing) << "The list of public pages was not fetched:"
                             << publicationErrorText(std::current_exception());
        m_lastError = std::current_exception();
        emit changed();
    }
}

QFuture<std::map<QString, PublicationRecord>>
PublicationController::storeListedPublications(const store::HttpResponse& response)
{
    // Read, checked and stored in one transaction on a worker, then read back, so that however long
    // the list is the window goes on painting; the controller waits for its worker when it ends.
    store::DocumentDb& db = m_repository.database();
    // The response is copied into the worker, while the database is only referenced and has to
    // outlive it.
    return store::finishedOnUiThread(QtConcurrent::run(&m_listWorker, [&db, response] {
        const Json& list = response.json();
        if (!list.is_array()) {
            throw core::FormatError(UnreadableListText);
        }
        // Checked before anything is parsed or stored, so an oversized list leaves the records
        // untouched.
        if (list.size() > std::size_t(MaxListedPublications)) {
            throw core::FormatError(TooManyPagesText);
        }
        std::map<QString, PublicationRecord> listed;
        for (const Json& item : list) {
            if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) {
                throw core::FormatError(UnreadableListText);
            }
            // If an id is listed twice, the later entry wins.
            listed[core::toQString(item["id"].get<std::string>())] = PublicationRecord::fromAnswer(item);
        }
        // The list replaces the whole store: a page it does not name loses its record. All entries
        // were read before this point, so one bad entry throws before the first removal.
        db.transaction([&](store::Transaction& t) {
            for (const store::RecordKey& key : t.findKeys(PublicationsStore)) {
                t.remove(PublicationsStore, key);
            }
            for (const auto& [id, record] : listed) {
                t.put(PublicationsStore, store::RecordKey(id), record.toJson());
            }
        });
        return storedRecords(db);
    }));
}

// ---- publish and unpublish

QFuture<void> PublicationController::publishTournamentGroup(const QList<core::Tournament>& group)
{
    return chainPublicationTask([this, group] { return publishSteps(group).future(); });
}

// Samples are dropped from a mixed group and the rest is published; only a group without any other
// tournament is refused.
Task<void> PublicationController::publishSteps(QList<core::Tournament> group)
{
    QList<core::Tournament> candidates;
    for (const core::Tournament& tournament : group) {
        if (!tournament.demo) {
            candidates.append(tournament);
        }
    }
    if (candidates.isEmpty()) {
        throw core::StateError(SampleRefusal);
    }
    if (!m_session.isSignedIn()) {
        throw core::StateError(QStringLiteral("Sign in to publish this tournament."));
    }
    setPublicationUpdating(true);
    std::exception_ptr error;
    try {
        QSet<QString> ids;
        for (const core::Tournament& tournament : candidates) {
            ids.insert(tournament.id);
        }
        // pushPublication reads the stored document and its confirmed version, so local edits must
        // be uploaded and the state reloaded before the checks below mean anything.
        QFuture<QString> upload = m_session.synchronize(ids);
        co_await upload;
        QFuture<void> reload = m_workspace.loadState();
        co_await reload;

        const QSet<QString> conflicts = storedKeys(m_repository.database(), store::stores::Conflicts);
        QSet<QString> waiting;
        for (const auto& [id, key] : tournamentOperations(m_repository.database())) {
            waiting.insert(id);
        }
        // Tournaments are published one by one. If the third fails, the first two stay public and
        // keep their records, and the error goes to the caller.
        for (const core::Tournament& tournament : candidates) {
            if (conflicts.contains(tournament.id)) {
                throw core::StateError(
                    QStringLiteral("Resolve the synchronization conflict before publishing this tournament."));
            }
            if (waiting.contains(tournament.id)) {
                throw core::StateError(QStringLiteral("Synchronization is still running. Try again in a moment."));
            }
            try {
                QFuture<void> push = pushPublication(tournament.id);
                co_await push;
            } catch (const PublicationConflict&) {
                throw core::StateError(QStringLiteral("Synchronize, then publish this tournament again."));
            }
        }
        m_lastError = nullptr;
        for (const core::Tournament& tournament : candidates) {
            m_failures.erase(tournament.id);
        }
        const PendingPublicationChanges changes = collectPendingPublicationChanges();
        takeOver(changes);
        m_lastKey = changes.key;
    } catch (...) {
        error = std::current_exception();
    }
    // Cleared before the error is passed on, otherwise the status would stay at the updating
    // message after a failed publish.
    setPublicationUpdating(false);
    if (error) {
        std::rethrow_exception(error);
    }
}

QFuture<void> PublicationController::unpublishTournamentGroup(const QList<core::Tournament>& group)
{
    return chainPublicationTask([this, group] { return unpublishSteps(group).future(); });
}

Task<void> PublicationController::unpublishSteps(QList<core::Tournament> group)
{
    if (!m_session.isSignedIn()) {
        throw core::StateError(QStringLiteral("Sign in to change the public page."));
    }
    setPublicationUpdating(true);
    std::exception_ptr error;
    try {
        for (const core::Tournament& tournament : group) {
            // Only tournaments with a record have a page to hide, so repeating the call after a
            // partial failure skips those already hidden.
            if (!m_records.count(tournament.id)) {
                continue;
            }
            try {
                QFuture<Json> hide = putPublication(tournament.id, Json{{"visible", false}});
                co_await hide;
            } catch (const PublicationFailure& failure) {
                // 200 stands here for an answer that did not confirm the change. Like a 400 it
                // leaves the page possibly public, so both get the warning text; other statuses
                // keep their own message.
                if (failure.status() == 400 || failure.status() == 200) {
                    throw core::StateError(HideRefusedText);
                }
                throw;
            }
            // Reached only after the service confirmed the hiding. When a later tournament fails,
            // that one and those after it keep their records and are still shown as published.
            removePublicationRecord(tournament.id);
        }
        m_lastError = nullptr;
        for (const core::Tournament& tournament : group) {
            m_failures.erase(tournament.id);
        }
        // The next state load evaluates everything afresh.
        m_pending.clear();
        m_conflict = false;
        // The key of any pending change is not empty, so it will differ from this one and the next
        // load schedules an update again.
        m_lastKey.clear();
    } catch (...) {
        error = std::current_exception();
    }
    setPublicationUpdating(false);
    if (error) {
        std::rethrow_exception(error);
    }
}

// ---- status

PublicationStatus PublicationController::publicationStatusText(const QList<core::Tournament>& group) const
{
    // The first matching case decides: not published, updating, signed out, conflict, error,
    // pending, live. The second value of the result is true where a missing sign-in, a conflict or
    // an error holds the update back.
    const bool published = std::any_of(group.cbegin(), group.cend(), [this](const core::Tournament& tournament) {
        return m_records.count(tournament.id) > 0;
    });
    if (!published) {
        return {false, false, PrivateText};
    }
    if (m_updating) {
        return {true, false, QStringLiteral("Updating the public page…")};
    }
    if (!m_session.isSignedIn()) {
        return {true, true, QStringLiteral("Sign in to keep the public page up to date.")};
    }
    if (m_conflict) {
        return {true, true, QStringLiteral("Resolve the synchronization conflict to update the public page.")};
    }
    // A failure recorded for a tournament of this group is more specific than the general error
    // and replaces it; the first one in group order is shown.
    std::exception_ptr error = m_lastError;
    for (const core::Tournament& tournament : group) {
        if (const auto it = m_failures.find(tournament.id); it != m_failures.end()) {
            error = it->second;
            break;
        }
    }
    if (error) {
        return {true, true, QStringLiteral("The public page could not be updated yet. ") + publicationErrorText(error)};
    }
    std::optional<core::UtcTime> latest;
    for (const core::Tournament& tournament : group) {
        const auto record = m_records.find(tournament.id);
        // In a partly published group a tournament without a record counts as a change still to
        // come, since the next evaluation makes it a candidate.
        if (m_pending.count(tournament.id) || record == m_records.end()) {
            return {true, false, QStringLiteral("New changes will appear on the public page shortly.")};
        }
        const std::optional<core::UtcTime> updated = core::UtcTime::parse(record->second.updatedAt);
        // The newest time in the group is shown: pages updated at 09:30 and 10:05 give 10:05. A
        // time that does not parse is passed over, and if none parses the text has no time.
        if (updated && (!latest || *updated > *latest)) {
            latest = updated;
        }
    }
    if (!latest) {
        return {true, false, QStringLiteral("Live on the public page.")};
    }
    // The stored time is UTC and shown in the device's zone, so 14:05 UTC reads 16:05 where the
    // offset is two hours.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(latest->milliseconds(), Qt::UTC).toLocalTime();
    return {true, false, QStringLiteral("Live · last updated ") + local.toString(QStringLiteral("HH:mm"))};
}

// ---- installation

void installPublicationController(store::WorkspaceController& workspace,
                                  std::function<std::unique_ptr<core::DelayTimer>()> makeTimer)
{
    // The factory keeps a reference to the workspace, which must outlive it. Without makeTimer a
    // null timer is passed and the constructor supplies its default.
    workspace.setPublicationFactory([&workspace, makeTimer = std::move(makeTimer)] {
        auto controller = std::make_unique<PublicationController>(
            workspace.repository(), workspace.session(), workspace, makeTimer ? makeTimer() : nullptr);
        // The screens read the public pages through the workspace and rebuild on its notifications.
        QObject::connect(controller.get(), &PublicationController::changed, &workspace, &store::WorkspaceController::changed);
        return controller;
    });
}

// Null when the workspace holds another implementation of its publications, so callers have to
// check the result.
PublicationController* publicationController(store::WorkspaceController& workspace)
{
    return dynamic_cast<PublicationController*>(&workspace.publications());
}

} // namespace bv::publishing
