#pragma once

#include "core/directory_player.h"
#include "core/json.h"
#include "core/round.h"
#include "core/series.h"
#include "core/team_settings.h"
#include "core/tournament.h"
#include "core/utc_time.h"
#include "store/library_id_pass.h"
#include "store/service_client.h"
#include "store/task.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace bv::platform {
class SecureStore;
}

namespace bv::store {

class AccountClient;
class AccountSession;
class RepositoryServiceStorage;
class WorkspaceRepository;

// The user's theme choice, stored by name under "theme".
enum class ThemeMode
{
    system,
    light,
    dark,
};

// "system", "light", "dark".
QString themeModeName(ThemeMode mode);
// Throws InvalidArgumentError, ending with the name, for any other text.
ThemeMode themeModeFromName(const QString& name);

// The workspace entries that are pages rather than sections; compared only for identity.
enum class WorkspaceEntry
{
    tournamentSettings,
    admin,
    help,
    feedback,
};

// "WorkspaceEntry." followed by the value's name.
QString workspaceEntryText(WorkspaceEntry entry);

// True for a FIDE id that has a ratings profile page: 1 to 11 digits, not starting with 0. The
// linked-FIDE check fetches only such ids.
bool isLinkableFideId(const QString& text);

// What the controller needs of the public pages: it hands over every loaded tournament list and
// refreshes the pages after a synchronization. The default does nothing.
class PublicationHooks
{
public:
    virtual ~PublicationHooks() = default;

    virtual QFuture<void> loadPublicationState(const QList<core::Tournament>& tournaments);
    virtual QFuture<void> refreshPublications();
};

// The single state holder of the workspace: the lists of tournaments, "My players" records and
// series, the selection, section, theme and sidebar settings, the outbox count and the conflicts.
// Screens read it and follow its notifications; they never edit a listed document. Changes to stored
// documents run as actions on one serialized queue, and the state is reloaded after each action that
// succeeded. Every notification is changed(); just before it, the finer signals say what it was
// about (a stored tournament, the selection, the section, the busy flag), so that a screen can leave
// alone what did not concern it.
class WorkspaceController final : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<QFuture<void>()>;
    using IndividualPairing = std::function<QFuture<core::Round>(core::Tournament&)>;
    using TeamPairing = std::function<QFuture<core::TeamRound>(core::Tournament&)>;
    using PublicationFactory = std::function<std::unique_ptr<PublicationHooks>()>;
    using LinkedFideCheckStarter = std::function<QFuture<void>(WorkspaceController&)>;

    // Creates the account session over the same repository; its constructor checks the service
    // address, so this throws its FormatError for an unacceptable address.
    WorkspaceController(WorkspaceRepository& repository,
                        platform::SecureStore& secureStore,
                        const QString& serviceAddress = builtInServiceUrl(),
                        QObject* parent = nullptr);
    ~WorkspaceController() override;

    WorkspaceRepository& repository() const { return m_repository; }
    AccountSession& session() const { return *m_session; }
    // Created on first use.
    AccountClient& accountClient();
    PublicationHooks& publications();
    // Test seam: what publications() creates on first use.
    void setPublicationFactory(PublicationFactory factory) { m_publicationFactory = std::move(factory); }

    const QList<core::Tournament>& tournaments() const { return m_tournaments; }
    const QList<core::DirectoryPlayer>& libraryPlayers() const { return m_libraryPlayers; }
    const QList<core::Series>& series() const { return m_series; }
    const std::optional<QString>& selectedTournamentId() const { return m_selected; }
    // The listed tournament with the selected id, or null; valid until the next load.
    const core::Tournament* selectedTournament() const;
    // The listed tournament with that id, or null; valid until the next load.
    const core::Tournament* listedTournament(const QString& id) const;
    int section() const { return m_section; }
    int outboxCount() const { return m_outboxCount; }
    const QStringList& conflicts() const { return m_conflicts; }
    ThemeMode themeMode() const { return m_themeMode; }
    // The stored appearance object; an empty object when none is stored.
    const core::Json& appearance() const { return m_appearance; }
    bool sidebarCollapsed() const { return m_sidebarCollapsed; }
    bool isBusy() const { return m_busy; }
    // Notifies; busyChanged() only when the flag changed.
    void setBusy(bool busy);
    // Tournaments that the last load could not give library ids because their save was refused;
    // they are listed as stored.
    const QList<UnsavedTournament>& unsavedTournaments() const { return m_unsaved; }
    // What the database has to say about its file (a full disk), or none; read afresh on each call.
    std::optional<QString> storageNotice() const;

    const IndividualPairing& individualPairing() const { return m_individualPairing; }
    const TeamPairing& teamPairing() const { return m_teamPairing; }
    void setIndividualPairing(IndividualPairing pairing) { m_individualPairing = std::move(pairing); }
    void setTeamPairing(TeamPairing pairing) { m_teamPairing = std::move(pairing); }
    const core::Clock& clock() const { return *m_clock; }
    // Also the session's clock.
    void setClock(const core::Clock& clock);

    // The linked-FIDE check bookkeeping.
    const std::optional<QFuture<void>>& runningFideCheck() const { return m_runningFideCheck; }
    void setRunningFideCheck(QFuture<void> check) { m_runningFideCheck = std::move(check); }
    void clearLinkedFideCheck() { m_runningFideCheck.reset(); }
    // The check of FIDE-linked players that a pairing waits for: what the installed starter gives
    // (the running check, or a new one); without a starter a future of the caller's own on the
    // running check, or a finished future.
    QFuture<void> checkLinkedFidePlayers();
    // Installed by the application: the players library starts the check.
    void setLinkedFideCheckStarter(LinkedFideCheckStarter start) { m_linkedFideCheckStarter = std::move(start); }
    const std::optional<QString>& lastFideCheckSignature() const { return m_lastFideCheckSignature; }
    void setLastFideCheckSignature(std::optional<QString> signature)
    {
        m_lastFideCheckSignature = std::move(signature);
    }
    const std::optional<core::UtcTime>& nextFideCheckTime() const { return m_nextFideCheckTime; }
    void setNextFideCheckTime(std::optional<core::UtcTime> time) { m_nextFideCheckTime = time; }

    // Queues the action behind every earlier one; it starts once the previous has finished, whatever
    // its outcome. The result completes after the action and the reload that follows it, or fails
    // with the action's own error, and then nothing is reloaded.
    QFuture<void> runAction(Action action);
    // Queues a step behind every earlier action like runAction, but without the reload after it:
    // for steps that reload by themselves, and only when they changed something.
    QFuture<void> queueStep(Action step) { return enqueue(std::move(step)); }
    // Completes (never fails) once every action queued so far has finished; each caller gets a
    // future of its own.
    QFuture<void> queueTail();
    // Reloads everything from the repository and notifies. Fails with a type error for a setting of
    // the wrong type, an invalid-argument error for an unknown theme, and the readers' errors for a
    // stored document that cannot be read; nothing is written before those checks have passed.
    QFuture<void> loadState();

    // Not queued; each notifies at once. The "selected" writes are not awaited and their failure is
    // only logged.
    void selectTournament(const QString& id);
    void selectExistingTournament(const QString& id);
    void setSection(int index);
    // Notify, then store the setting; the result fails when the write fails.
    QFuture<void> setThemeMode(ThemeMode mode);
    QFuture<void> setSidebarCollapsed(bool collapsed);
    QFuture<void> setAppearance(const core::Json& appearance);

    // Queued: applies change to a deep copy of the listed tournament and saves the copy (which
    // reloads). Fails with StateError("This tournament has been deleted.") when no tournament with
    // that id is listed once the step runs.
    QFuture<void>
    updateTournament(std::function<void(core::Tournament&)> change, const QString& id, bool select = true);
    // Not queued by itself: stores a changed tournament, selects it when asked, then reloads. A
    // renamed group of an event without a previous version is saved against the listed version so
    // that the other groups of the event take the new name. A state error from a save with a previous
    // version reloads before it reaches the caller.
    QFuture<void> saveTournament(core::Tournament tournament,
                                 bool select = true,
                                 std::optional<core::Tournament> previous = std::nullopt);
    // Queued: the result edits and round changes. Runs change on the stored tournament in one
    // transaction and saves it when change reports a change, then selects the tournament unless select
    // is false. Refused with a StateError carrying conflictMessage while a synchronization conflict is
    // recorded for it, or "This tournament has been deleted."; a state error reloads before it reaches
    // the caller.
    QFuture<void> updateTournamentAndSelect(const QString& id,
                                            std::function<bool(core::Tournament&)> change,
                                            const QString& conflictMessage = QStringLiteral(
                                                "Resolve the synchronization conflict before editing results."),
                                            bool select = true);
    // Queued: adds the entrant to "My players". Fails with FormatError("This FIDE ID already exists in
    // the player library. Choose that player.") when another listed record has its FIDE id.
    QFuture<void> addToMyPlayers(core::TournamentPlayer entrant);
    // Queued deletions; deleting the selected tournament clears the selection and shows the
    // tournaments list.
    QFuture<void> queueTournamentDeletion(const QString& id);
    QFuture<void> queueSeriesDeletion(const QString& id);
    // Queued: splits the tournament into the groups of a new event and selects the first group.
    QFuture<void> queueGroupConfiguration(core::Tournament tournament,
                                          QStringList groupNames,
                                          std::optional<core::Tournament> previous = std::nullopt);

    // Not queued: the full synchronization run, then the refresh of the public pages. Always
    // reloads, also after a failure, which then passes on. Gives the run's summary sentence.
    QFuture<QString> synchronize();

    // The section of the tournaments list, shown after the selected tournament has been deleted.
    static constexpr int TournamentsSection = 6;

signals:
    // The state changed, or the session notified: every notification.
    void changed();
    // The stored record of a tournament changed since the lists were last loaded (saved, deleted,
    // imported or downloaded), and the lists now hold it as stored; one per tournament, before the
    // changed() of the reload.
    void tournamentStored(const QString& id);
    // The selected tournament is another one (or none), before the changed() that follows.
    void selectionChanged();
    // The section index changed, before the changed() that follows.
    void sectionChanged(int index);
    // The busy flag changed, before the changed() that follows.
    void busyChanged(bool busy);

private:
    // Coroutines working on the controller stop once its lifetime has ended (see Task).
    friend const QObject* taskGuard(const WorkspaceController& controller) { return controller.m_lifetime.get(); }

    QFuture<void> enqueue(Action step);
    Task<void> actionThenReload(Action action);
    Task<void> loadStateSteps();
    Task<void> saveTournamentSteps(core::Tournament tournament, bool select, std::optional<core::Tournament> previous);
    Task<void> groupConfigurationSteps(core::Tournament tournament,
                                       QStringList groupNames,
                                       std::optional<core::Tournament> previous);
    Task<QString> synchronizationSteps();
    // Reloads the stored state, then fails with the refusal that a screen shows beside it.
    Task<void> reloadThenFail(std::exception_ptr refusal);
    Task<void>
    storedUpdateSteps(QString id, std::function<bool(core::Tournament&)> change, QString conflictMessage, bool select);
    void writeSelectionInBackground(const QString& id);
    QFuture<void> writeSettingNow(const QString& name, const core::Json& value);
    // The finer signals for what differs from the last notification, then changed().
    void notify();
    // A stamp of every stored tournament record (its line's length and hash), by id.
    QHash<QString, std::pair<std::size_t, std::size_t>> tournamentStamps() const;

    // Ends first in the destructor, while every member is still whole.
    std::unique_ptr<QObject> m_lifetime = std::make_unique<QObject>();
    WorkspaceRepository& m_repository;
    std::unique_ptr<RepositoryServiceStorage> m_serviceStorage;
    std::unique_ptr<AccountSession> m_session;
    std::unique_ptr<AccountClient> m_accountClient;
    std::unique_ptr<PublicationHooks> m_publications;
    PublicationFactory m_publicationFactory;

    QList<core::Tournament> m_tournaments;
    QList<core::DirectoryPlayer> m_libraryPlayers;
    QList<core::Series> m_series;
    std::optional<QString> m_selected;
    int m_section = 0;
    int m_outboxCount = 0;
    QStringList m_conflicts;
    ThemeMode m_themeMode = ThemeMode::system;
    core::Json m_appearance = core::Json::object();
    bool m_sidebarCollapsed = false;
    bool m_busy = false;
    // Whether the session's last notification found a synchronization running.
    bool m_syncWasRunning = false;
    // What the last notification told: the finer signals report what differs from it.
    std::optional<QString> m_notifiedSelection;
    int m_notifiedSection = 0;
    bool m_notifiedBusy = false;
    QHash<QString, std::pair<std::size_t, std::size_t>> m_loadedStamps;
    bool m_loaded = false;
    QStringList m_storedSinceNotified;
    QList<UnsavedTournament> m_unsaved;
    QFuture<void> m_tail;
    std::optional<QFuture<void>> m_runningFideCheck;
    LinkedFideCheckStarter m_linkedFideCheckStarter;
    std::optional<QString> m_lastFideCheckSignature;
    std::optional<core::UtcTime> m_nextFideCheckTime;
    IndividualPairing m_individualPairing;
    TeamPairing m_teamPairing;
    const core::Clock* m_clock = &core::Clock::system();
};

} // namespace bv::store
