#include "store/workspace_controller.h"

#include "core/entrant_registration.h"
#include "core/errors.h"
#include "core/player_identity.h"
#include "core/shared_future.h"
#include "core/uuid.h"
#include "store/account_client.h"
#include "store/account_session.h"
#include "store/repository_service_storage.h"
#include "store/workspace_repository.h"

#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QPromise>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::store {

namespace {

Q_LOGGING_CATEGORY(lcController, "bv.store")

using core::Json;
using core::Tournament;

const QString SelectedKey = QStringLiteral("selected");
const QString SidebarCollapsedKey = QStringLiteral("sidebarCollapsed");
const QString AppearanceKey = QStringLiteral("workspaceAppearance");
const QString ThemeKey = QStringLiteral("theme");
const QString UsernameKey = QStringLiteral("username");
const QString LastSyncKey = QStringLiteral("lastSync");
const QString EndpointKey = QStringLiteral("endpoint");

const QString DeletedTournamentMessage = QStringLiteral("This tournament has been deleted.");

QFuture<void> readyFuture()
{
    return QtFuture::makeReadyFuture();
}

QFuture<void> failedWith(const std::exception_ptr& error)
{
    QPromise<void> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

// How deep finished steps may call into each other before the next one is left to the event loop;
// a long run of actions that finish at once must not grow the stack without bound.
constexpr int MaxImmediateDepth = 16;
int immediateDepth = 0;

enum class Deferral
{
    immediateWhenFinished,
    always,
};

// Calls back on the context's thread once the future has finished in any way: with a value, with an
// error, or cancelled. QFuture::then skips a cancelled parent (which would leave a waiter hanging) and
// keeps only one continuation per future; a watcher reports every ending to any number of waiters.
template <typename T, typename Callback>
void whenSettled(QObject* context,
                 const QFuture<T>& future,
                 Callback callback,
                 Deferral deferral = Deferral::immediateWhenFinished)
{
    if (deferral == Deferral::immediateWhenFinished && future.isFinished() && immediateDepth < MaxImmediateDepth) {
        ++immediateDepth;
        struct Leave
        {
            ~Leave() { --immediateDepth; }
        } leave;
        callback();
        return;
    }
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, context, [watcher, callback = std::move(callback)]() mutable {
            watcher->deleteLater();
            callback();
        });
    watcher->setFuture(future);
}

// Hands the outcome of a finished future to a promise; a cancelled future becomes an error, so that
// whoever waits on the promise always learns the end.
void settle(QPromise<void>& promise, QFuture<void> future)
{
    try {
        future.waitForFinished();
        if (future.isCanceled()) {
            throw core::Error(QStringLiteral("The operation was cancelled."));
        }
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}

// Completes without error once future has finished in any way.
QFuture<void> absorbed(QObject* context, QFuture<void> future)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    whenSettled(context, future, [promise] { promise->finish(); });
    return result;
}

// Runs next after first has succeeded; a failure of first passes on without running next.
QFuture<void> andThen(QObject* context, QFuture<void> first, std::function<QFuture<void>()> next)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    whenSettled(context, first, [context, promise, first, next = std::move(next)]() mutable {
        try {
            first.waitForFinished();
            if (first.isCanceled()) {
                throw core::Error(QStringLiteral("The operation was cancelled."));
            }
        } catch (...) {
            promise->setException(std::current_exception());
            promise->finish();
            return;
        }
        QFuture<void> following;
        try {
            following = next();
        } catch (...) {
            promise->setException(std::current_exception());
            promise->finish();
            return;
        }
        whenSettled(context, following, [promise, following] { settle(*promise, following); });
    });
    return result;
}

core::TypeError settingTypeError(const QString& name)
{
    return core::TypeError(QStringLiteral("The setting \"%1\" holds a value of another type.").arg(name));
}

std::optional<QString> textSetting(const WorkspaceRepository& repository, const QString& name)
{
    const auto value = repository.setting(name);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw settingTypeError(name);
    }
    return core::toQString(value->get_ref<const std::string&>());
}

// What a library record reads as (none for a deletion), kept with the record: every action reloads
// the library, which in a federation's workspace holds tens of thousands of records.
class StoredLibraryPlayer final : public StoredRecord::Decoded
{
public:
    explicit StoredLibraryPlayer(std::optional<core::DirectoryPlayer> player)
        : m_player(std::move(player))
    {
    }
    const std::optional<core::DirectoryPlayer>& player() const { return m_player; }

private:
    std::optional<core::DirectoryPlayer> m_player;
};

// The live "My players" records in id order, read straight from the stored values: the library can
// hold thousands of records and is read at every load.
QList<core::DirectoryPlayer> listLibraryPlayers(const WorkspaceRepository& repository)
{
    QList<core::DirectoryPlayer> players;
    repository.database().read(stores::Players, [&](const DocumentDb::RecordRefs& records) {
        // Parsed from their stored text on several threads, unless read before; the first unreadable
        // record in id order fails the listing.
        std::vector<const StoredLibraryPlayer*> known(records.size(), nullptr);
        std::vector<std::optional<core::DirectoryPlayer>> read(records.size());
        std::vector<std::exception_ptr> failures(records.size());
        std::vector<std::size_t> fresh;
        for (std::size_t i = 0; i < records.size(); ++i) {
            known[i] = dynamic_cast<const StoredLibraryPlayer*>(records[i].second->decoded());
            if (!known[i]) {
                fresh.push_back(i);
            }
        }
        forEachIndex(fresh.size(), [&](std::size_t f) {
            const std::size_t i = fresh[f];
            try {
                core::Json scratch;
                const core::Json& value = records[i].second->valueUsing(scratch);
                if (!isDeletedRecord(value)) {
                    read[i] = core::DirectoryPlayer::fromJson(value);
                }
            } catch (...) {
                failures[i] = std::current_exception();
            }
        });
        players.reserve(static_cast<qsizetype>(records.size()));
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (failures[i]) {
                std::rethrow_exception(failures[i]);
            }
            const std::optional<core::DirectoryPlayer>& player = known[i] ? known[i]->player() : read[i];
            if (player) {
                players.append(*player);
            }
        }
        // Kept once the whole listing has succeeded, on this thread, which holds the database.
        for (const std::size_t i : fresh) {
            records[i].second->attachDecoded(std::make_shared<StoredLibraryPlayer>(std::move(read[i])));
        }
    });
    return players;
}

} // namespace

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::system:
        return QStringLiteral("system");
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    }
    return QStringLiteral("system");
}

ThemeMode themeModeFromName(const QString& name)
{
    for (const ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
        if (themeModeName(mode) == name) {
            return mode;
        }
    }
    throw core::InvalidArgumentError(QStringLiteral("Unknown theme mode: ") + name);
}

QString workspaceEntryText(WorkspaceEntry entry)
{
    switch (entry) {
    case WorkspaceEntry::tournamentSettings:
        return QStringLiteral("WorkspaceEntry.tournamentSettings");
    case WorkspaceEntry::admin:
        return QStringLiteral("WorkspaceEntry.admin");
    case WorkspaceEntry::help:
        return QStringLiteral("WorkspaceEntry.help");
    case WorkspaceEntry::feedback:
        return QStringLiteral("WorkspaceEntry.feedback");
    }
    return {};
}

bool isLinkableFideId(const QString& text)
{
    return core::fideProfileUrl(text).has_value();
}

QFuture<void> PublicationHooks::loadPublicationState(const QList<core::Tournament>& tournaments)
{
    Q_UNUSED(tournaments);
    return readyFuture();
}

QFuture<void> PublicationHooks::refreshPublications()
{
    return readyFuture();
}

WorkspaceController::WorkspaceController(WorkspaceRepository& repository,
                                         platform::SecureStore& secureStore,
                                         const QString& serviceAddress,
                                         QObject* parent)
    : QObject(parent)
    , m_repository(repository)
    , m_serviceStorage(std::make_unique<RepositoryServiceStorage>(repository))
    , m_session(std::make_unique<AccountSession>(*m_serviceStorage, secureStore, serviceAddress))
    , m_publicationFactory([] { return std::make_unique<PublicationHooks>(); })
    , m_tail(readyFuture())
    // The pairing subsystem installs the real engines; until then pairing fails with a sentence.
    , m_individualPairing([](Tournament&) {
        return failedFuture<core::Round>(core::StateError(QStringLiteral("Pairing is not available in this build.")));
    })
    , m_teamPairing([](Tournament&) {
        return failedFuture<core::TeamRound>(
            core::StateError(QStringLiteral("Team pairing is not available in this build.")));
    })
{
    connect(m_session.get(), &AccountSession::changed, this, [this] {
        // The outbox operations a synchronization read are left alone until it ends. A run that
        // failed may have sent one whose answer never came: the service may hold it, so it is sent
        // again as it is, and kept from being replaced until a run ends with every upload answered.
        const bool running = m_session->syncRunning();
        if (m_syncWasRunning && !running && !m_session->lastSyncError()) {
            m_repository.releaseOutboxClaims();
        }
        m_syncWasRunning = running;
    });
    connect(m_session.get(), &AccountSession::changed, this, &WorkspaceController::notify);
}

WorkspaceController::~WorkspaceController()
{
    // The members go before the controller's own QPointers are cleared, and the session cancels the
    // run it is waiting on as it goes: ending the lifetime first makes a synchronization (or any
    // other coroutine working on the controller) stop where it stands instead of resuming inside a
    // half-destroyed controller.
    m_lifetime.reset();
}

AccountClient& WorkspaceController::accountClient()
{
    if (!m_accountClient) {
        m_accountClient = std::make_unique<AccountClient>(*m_session);
    }
    return *m_accountClient;
}

PublicationHooks& WorkspaceController::publications()
{
    if (!m_publications) {
        m_publications = m_publicationFactory();
    }
    return *m_publications;
}

std::optional<QString> WorkspaceController::storageNotice() const
{
    return m_repository.database().storageNotice();
}

const core::Tournament* WorkspaceController::selectedTournament() const
{
    return m_selected ? listedTournament(*m_selected) : nullptr;
}

const core::Tournament* WorkspaceController::listedTournament(const QString& id) const
{
    for (const auto& tournament : m_tournaments) {
        if (tournament.id == id) {
            return &tournament;
        }
    }
    return nullptr;
}

void WorkspaceController::setBusy(bool busy)
{
    m_busy = busy;
    notify();
}

void WorkspaceController::notify()
{
    const QStringList stored = std::exchange(m_storedSinceNotified, {});
    for (const QString& id : stored) {
        emit tournamentStored(id);
    }
    if (m_selected != m_notifiedSelection) {
        m_notifiedSelection = m_selected;
        emit selectionChanged();
    }
    if (m_section != m_notifiedSection) {
        m_notifiedSection = m_section;
        emit sectionChanged(m_section);
    }
    if (m_busy != m_notifiedBusy) {
        m_notifiedBusy = m_busy;
        emit busyChanged(m_busy);
    }
    emit changed();
}

QHash<QString, std::pair<std::size_t, std::size_t>> WorkspaceController::tournamentStamps() const
{
    QHash<QString, std::pair<std::size_t, std::size_t>> stamps;
    m_repository.database().read(stores::Tournaments, [&](const DocumentDb::RecordRefs& records) {
        stamps.reserve(static_cast<qsizetype>(records.size()));
        for (const auto& [key, record] : records) {
            // The body holds the value (a line written around a value's text frames it with the
            // record's key alone).
            const StoredRecord::Line line = record->line();
            stamps.insert(key->toText(), {line.size(), std::hash<std::string_view>()(line.body)});
        }
    });
    return stamps;
}

QFuture<void> WorkspaceController::checkLinkedFidePlayers()
{
    if (m_linkedFideCheckStarter) {
        return m_linkedFideCheckStarter(*this);
    }
    return m_runningFideCheck ? core::shareFuture(this, *m_runningFideCheck) : readyFuture();
}

QFuture<void> WorkspaceController::queueTail()
{
    return core::shareFuture(this, m_tail);
}

void WorkspaceController::setClock(const core::Clock& clock)
{
    m_clock = &clock;
    m_session->setClock(clock);
}

// ---- queue

QFuture<void> WorkspaceController::enqueue(Action step)
{
    auto result = std::make_shared<QPromise<void>>();
    result->start();
    auto tail = std::make_shared<QPromise<void>>();
    tail->start();
    QFuture<void> previous = std::exchange(m_tail, tail->future());
    // Even on an idle queue the step starts from the event loop, never inside the call that queues it.
    whenSettled(
        this,
        previous,
        [this, result, tail, step = std::move(step)] {
            QFuture<void> running;
            try {
                running = step();
            } catch (...) {
                result->setException(std::current_exception());
                result->finish();
                tail->finish();
                return;
            }
            whenSettled(this, running, [result, tail, running] {
                settle(*result, running);
                tail->finish();
            });
        },
        Deferral::always);
    return result->future();
}

QFuture<void> WorkspaceController::runAction(Action action)
{
    return enqueue(
        [this, action = std::move(action)] { return andThen(this, action(), [this] { return loadState(); }); });
}

// ---- loading

QFuture<void> WorkspaceController::loadState()
{
    try {
        // Everything that can refuse the stored state is read before anything is written, so a load
        // that fails leaves the database file as it found it.
        std::optional<QString> storedSelection = textSetting(m_repository, SelectedKey);
        const auto sidebarValue = m_repository.setting(SidebarCollapsedKey);
        const bool sidebarCollapsed = sidebarValue && sidebarValue->is_boolean() && sidebarValue->get<bool>();
        const auto appearanceValue = m_repository.setting(AppearanceKey);
        Json appearance = appearanceValue && appearanceValue->is_object() ? *appearanceValue : Json::object();
        const auto themeName = textSetting(m_repository, ThemeKey);
        const ThemeMode themeMode = themeName ? themeModeFromName(*themeName) : ThemeMode::system;
        const auto userName = textSetting(m_repository, UsernameKey);
        const auto lastSync = textSetting(m_repository, LastSyncKey);

        QList<core::Series> series = m_repository.listSeries();
        QList<Tournament> tournaments = m_repository.listTournaments();
        QList<core::DirectoryPlayer> players = listLibraryPlayers(m_repository);

        LibraryIdPassResult pass = assignMissingLibraryIds(m_repository, tournaments);
        if (pass.wrote) {
            tournaments = m_repository.listTournaments();
            players = listLibraryPlayers(m_repository);
        }
        // What was stored since the last load: every record whose line is not the one read then.
        QHash<QString, std::pair<std::size_t, std::size_t>> stamps = tournamentStamps();

        // The service address is a build setting now; a stored one from older versions must not linger.
        if (m_repository.setting(EndpointKey)) {
            m_repository.removeSetting(EndpointKey);
        }
        const int outboxCount = static_cast<int>(m_repository.outboxCount());
        QStringList conflicts;
        for (const auto& record : m_repository.conflicts()) {
            conflicts.append(record.key.toText());
        }

        m_tournaments = std::move(tournaments);
        m_libraryPlayers = std::move(players);
        m_series = std::move(series);
        m_unsaved = std::move(pass.unsaved);
        if (!m_selected) {
            m_selected = storedSelection;
        }
        if (!m_selected || !listedTournament(*m_selected)) {
            // The corrected selection is not written back: the stored one may come back with a sync.
            m_selected = m_tournaments.isEmpty() ? std::nullopt : std::optional<QString>(m_tournaments.first().id);
        }
        m_sidebarCollapsed = sidebarCollapsed;
        m_appearance = std::move(appearance);
        m_themeMode = themeMode;
        m_session->setUserName(userName.value_or(QString()));
        if (!m_session->lastSyncTime()) {
            m_session->setLastSyncTime(core::UtcTime::parse(lastSync.value_or(QString())));
        }
        m_outboxCount = outboxCount;
        m_conflicts = std::move(conflicts);
        if (m_loaded) {
            for (auto it = stamps.cbegin(); it != stamps.cend(); ++it) {
                const auto before = m_loadedStamps.constFind(it.key());
                if (before == m_loadedStamps.cend() || *before != it.value()) {
                    m_storedSinceNotified.append(it.key());
                }
            }
            for (auto it = m_loadedStamps.cbegin(); it != m_loadedStamps.cend(); ++it) {
                if (!stamps.contains(it.key())) {
                    m_storedSinceNotified.append(it.key());
                }
            }
        }
        m_loadedStamps = std::move(stamps);
        m_loaded = true;
    } catch (...) {
        return failedWith(std::current_exception());
    }

    QFuture<void> publication;
    try {
        publication = publications().loadPublicationState(m_tournaments);
    } catch (...) {
        return failedWith(std::current_exception());
    }
    if (publication.isFinished() && !publication.isCanceled()) {
        notify();
        return readyFuture();
    }
    return andThen(this, publication, [this] {
        notify();
        return readyFuture();
    });
}

// ---- selection and settings

void WorkspaceController::writeSelectionInBackground(const QString& id)
{
    try {
        m_repository.writeSetting(SelectedKey, Json(core::toStdString(id)));
    } catch (const std::exception& error) {
        qCWarning(lcController) << "Could not store the selected tournament:" << error.what();
    }
}

QFuture<void> WorkspaceController::writeSettingNow(const QString& name, const Json& value)
{
    return runImmediately([&] { m_repository.writeSetting(name, value); });
}

void WorkspaceController::selectTournament(const QString& id)
{
    m_selected = id;
    m_section = 0;
    writeSelectionInBackground(id);
    notify();
}

void WorkspaceController::selectExistingTournament(const QString& id)
{
    if (!listedTournament(id)) {
        return;
    }
    m_selected = id;
    writeSelectionInBackground(id);
    notify();
}

void WorkspaceController::setSection(int index)
{
    m_section = index;
    notify();
}

QFuture<void> WorkspaceController::setThemeMode(ThemeMode mode)
{
    m_themeMode = mode;
    notify();
    return writeSettingNow(ThemeKey, Json(core::toStdString(themeModeName(mode))));
}

QFuture<void> WorkspaceController::setSidebarCollapsed(bool collapsed)
{
    m_sidebarCollapsed = collapsed;
    notify();
    return writeSettingNow(SidebarCollapsedKey, Json(collapsed));
}

QFuture<void> WorkspaceController::setAppearance(const Json& appearance)
{
    m_appearance = appearance.is_object() ? appearance : Json::object();
    notify();
    return writeSettingNow(AppearanceKey, m_appearance);
}

// ---- tournament changes

QFuture<void>
WorkspaceController::updateTournament(std::function<void(Tournament&)> change, const QString& id, bool select)
{
    return enqueue([this, change = std::move(change), id, select]() -> QFuture<void> {
        const Tournament* listed = listedTournament(id);
        if (!listed) {
            return failedFuture<void>(core::StateError(DeletedTournamentMessage));
        }
        Tournament copy = listed->deepCopy();
        change(copy);
        return saveTournament(std::move(copy), select);
    });
}

QFuture<void>
WorkspaceController::saveTournament(Tournament tournament, bool select, std::optional<Tournament> previous)
{
    return saveTournamentSteps(std::move(tournament), select, std::move(previous));
}

Task<void>
WorkspaceController::saveTournamentSteps(Tournament tournament, bool select, std::optional<Tournament> previous)
{
    if (!previous && !tournament.eventId.isEmpty()) {
        // Groups share the event's name: saving against the listed version renames the others too.
        const Tournament* listed = listedTournament(tournament.id);
        if (listed && listed->name != tournament.name) {
            previous = *listed;
        }
    }
    std::exception_ptr refusal;
    try {
        QList<Tournament> batch{tournament};
        m_repository.saveTournaments(batch, previous ? &*previous : nullptr);
        tournament = batch.first();
    } catch (const core::StateError&) {
        if (!previous) {
            throw;
        }
        refusal = std::current_exception();
    }
    if (refusal) {
        // The page's version is stale: show the stored state beside the refusal.
        co_await reloadThenFail(refusal);
    }
    if (select) {
        m_selected = tournament.id;
        m_repository.writeSetting(SelectedKey, Json(core::toStdString(tournament.id)));
    }
    QFuture<void> load = loadState();
    co_await load;
}

QFuture<void> WorkspaceController::updateTournamentAndSelect(const QString& id,
                                                             std::function<bool(Tournament&)> change,
                                                             const QString& conflictMessage,
                                                             bool select)
{
    return runAction([this, id, change = std::move(change), conflictMessage, select] {
        return QFuture<void>(storedUpdateSteps(id, change, conflictMessage, select));
    });
}

Task<void> WorkspaceController::reloadThenFail(std::exception_ptr refusal)
{
    // The reload's own failure is not the caller's concern: the refusal is.
    QFuture<void> reload = absorbed(this, loadState());
    co_await reload;
    std::rethrow_exception(refusal);
}

Task<void> WorkspaceController::storedUpdateSteps(QString id,
                                                  std::function<bool(Tournament&)> change,
                                                  QString conflictMessage,
                                                  bool select)
{
    std::exception_ptr refusal;
    try {
        // The edit and the selection are one commit: one write and one wait for the disk per result.
        m_repository.database().transaction([&](Transaction& t) {
            m_repository.updateStoredTournament(t, id, change, conflictMessage);
            if (select) {
                m_repository.writeSetting(t, SelectedKey, Json(core::toStdString(id)));
            }
        });
    } catch (const core::StateError&) {
        refusal = std::current_exception();
    }
    if (refusal) {
        // A conflict or a deletion the screen does not know of yet: show the stored state with it.
        co_await reloadThenFail(refusal);
    }
    if (select) {
        m_selected = id;
    }
}

QFuture<void> WorkspaceController::addToMyPlayers(core::TournamentPlayer entrant)
{
    return runAction([this, entrant = std::move(entrant)] {
        return runImmediately([&] {
            core::requireUniqueLibraryFideId(entrant, m_libraryPlayers);
            QString id = entrant.directoryId;
            if (id.isEmpty()) {
                id = entrant.fideId.isEmpty() ? core::newUuidV4()
                                              : nameBasedUuid(QString::fromLatin1(core::UrlNamespace),
                                                              QStringLiteral("brevanto:fide:") + entrant.fideId);
            }
            m_repository.saveDirectoryPlayer(id, entrant);
        });
    });
}

QFuture<void> WorkspaceController::queueTournamentDeletion(const QString& id)
{
    return runAction([this, id] {
        return runImmediately([&] {
            m_repository.runTournamentDeletion(id);
            if (m_selected == id) {
                m_selected.reset();
                m_section = TournamentsSection;
            }
        });
    });
}

QFuture<void> WorkspaceController::queueSeriesDeletion(const QString& id)
{
    return runAction([this, id] { return runImmediately([&] { m_repository.runSeriesDeletion(id); }); });
}

QFuture<void> WorkspaceController::queueGroupConfiguration(Tournament tournament,
                                                           QStringList groupNames,
                                                           std::optional<Tournament> previous)
{
    return runAction([this, tournament = std::move(tournament), groupNames = std::move(groupNames), previous] {
        return QFuture<void>(groupConfigurationSteps(tournament, groupNames, previous));
    });
}

Task<void> WorkspaceController::groupConfigurationSteps(Tournament tournament,
                                                        QStringList groupNames,
                                                        std::optional<Tournament> previous)
{
    std::exception_ptr refusal;
    try {
        const QList<Tournament> groups = configureTournamentGroups(
            m_repository, tournament, groupNames, listedTournament(tournament.id), previous ? &*previous : nullptr);
        m_selected = groups.first().id;
    } catch (const core::StateError&) {
        if (!previous) {
            throw;
        }
        refusal = std::current_exception();
    }
    if (refusal) {
        co_await reloadThenFail(refusal);
    }
}

// ---- synchronization

QFuture<QString> WorkspaceController::synchronize()
{
    return synchronizationSteps();
}

Task<QString> WorkspaceController::synchronizationSteps()
{
    std::exception_ptr failure;
    QString summary;
    try {
        QFuture<QString> run = m_session->synchronize();
        summary = co_await run;
        QFuture<void> refresh = core::shareFuture(this, publications().refreshPublications());
        co_await refresh;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        QFuture<void> reload = absorbed(this, loadState());
        co_await reload;
        std::rethrow_exception(failure);
    }
    QFuture<void> load = loadState();
    co_await load;
    co_return summary;
}

} // namespace bv::store
