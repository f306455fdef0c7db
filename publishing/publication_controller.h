#pragma once

#include "core/delay_timer.h"
#include "core/errors.h"
#include "core/json.h"
#include "core/tournament.h"
#include "store/task.h"
#include "store/workspace_controller.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace bv::store {
class AccountSession;
class WorkspaceRepository;
struct HttpResponse;
} // namespace bv::store

namespace bv::publishing {

// The workspace database's store of publication records, keyed by tournament id.
inline constexpr char PublicationsStore[] = "publications";

// The most public pages a list of the service may hold: one per published tournament of the
// account, and no organizer's workspace comes near it. A longer list comes from a broken service
// and is refused whole.
inline constexpr int MaxListedPublications = 10000;

// What the service last confirmed about a tournament's public page. A tournament counts as
// published exactly when it has one.
struct PublicationRecord
{
    // The service's version of the tournament that the page shows.
    qint64 sourceVersion = 0;
    // The service's page format; 0 (a stored record without one) makes the page stale.
    qint64 format = 0;
    // ISO-8601 time of the page's last update as the service gives it.
    QString updatedAt;

    // The record of a service answer: a missing or mistyped member takes 0, 1 and "".
    static PublicationRecord fromAnswer(const core::Json& answer);
    // A stored record: a missing or mistyped member reads as 0, 0 and "".
    static PublicationRecord fromStored(const core::Json& stored);
    // "sourceVersion", "format", "updatedAt", in this order.
    core::Json toJson() const;
};

// One evaluation of what the public pages lack.
struct PendingPublicationChanges
{
    bool conflict = false;
    // Names every candidate's state; an evaluation with the same key found nothing new.
    QString key;
    // Published tournaments whose local changes still wait in the outbox.
    std::set<QString> queued;
    // Published tournaments whose synchronized version is newer than their page, or without a
    // usable record.
    std::set<QString> stale;
};

// What the screens show about the public page of a group.
struct PublicationStatus
{
    bool published = false;
    bool warning = false;
    QString text;
};

// The service refused a page update with a status other than 200 and 409.
class PublicationFailure : public core::Error
{
public:
    PublicationFailure(int status, QString message);
    int status() const { return m_status; }
    void raise() const override { throw *this; }
    PublicationFailure* clone() const override { return new PublicationFailure(*this); }

private:
    int m_status = 0;
};

// The service answered a page update with 409: its copy of the tournament is not the one the page
// was built from.
class PublicationConflict : public core::Error
{
public:
    PublicationConflict();
    void raise() const override { throw *this; }
    PublicationConflict* clone() const override { return new PublicationConflict(*this); }
};

// How long the publication calls may take.
struct PublicationTimeLimits
{
    std::chrono::milliseconds list{15000};
    std::chrono::milliseconds update{20000};
};

// The status sentence of an error: the connection sentence for a time-out or a connection failure
// ("it will retry automatically"), else the error's own sentence.
QString publicationErrorText(const std::exception_ptr& error);

// Keeps the public live pages of the organizer's tournaments current. A tournament is published
// group by group. The controller remembers per tournament what the service last confirmed (the
// record, kept in the store "publications"), works out which published tournaments have changes
// that their page does not show yet, uploads those changes through a synchronization restricted to
// the tournament, sends the new page and, when the service cannot be reached, retries after a delay
// that doubles up to 300 s. Update ticks, list fetches, publishing and unpublishing run one after
// another on one serial chain, timed by one replaceable timer. Everything runs on the UI thread but
// the storing of a fetched list, which a worker does in one transaction.
class PublicationController final
    : public QObject
    , public store::PublicationHooks
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds FirstDelay{2000};
    static constexpr std::chrono::milliseconds RepeatDelay{15000};
    static constexpr std::chrono::milliseconds MaximumDelay{300000};

    // The workspace is used only to reload its state. Without a timer the event loop's is used.
    PublicationController(store::WorkspaceRepository& repository,
                          store::AccountSession& session,
                          store::WorkspaceController& workspace,
                          std::unique_ptr<core::DelayTimer> timer = nullptr,
                          QObject* parent = nullptr);
    ~PublicationController() override;

    // Called at the end of every state load with all stored tournaments: the first time it reads the
    // stored records; whenever published tournaments have changes that differ from the last
    // evaluation, an update follows after 2 s. Never fails for a readable store.
    QFuture<void> loadPublicationState(const QList<core::Tournament>& tournaments) override;
    // Queues a fetch of the service's list of pages, which replaces the records in one transaction
    // off the UI thread; completes when it has run and never fails (a failure is kept as the last
    // error). A list that cannot be read, or of more than MaxListedPublications, changes nothing.
    QFuture<void> refreshPublications() override;
    // Queued: uploads the group's changes, then publishes each of its tournaments but the sample.
    // Fails with a StateError sentence when it refuses; tournaments published before a failure
    // stay published. A page counts as published only when the service's 200 answer reads as an
    // object that does not contradict it; otherwise PublicationFailure with status 200.
    QFuture<void> publishTournamentGroup(const QList<core::Tournament>& group);
    // Queued: hides the page of every tournament of the group that has one. Fails with a StateError
    // sentence; a refusal keeps the tournament's record, since its page may still be public.
    QFuture<void> unpublishTournamentGroup(const QList<core::Tournament>& group);

    PublicationStatus publicationStatusText(const QList<core::Tournament>& group) const;
    bool isUpdating() const { return m_updating; }
    bool isLoaded() const { return m_loaded; }
    bool isPublished(const QString& tournamentId) const { return m_records.count(tournamentId) > 0; }
    const std::map<QString, PublicationRecord>& records() const { return m_records; }
    const std::set<QString>& pending() const { return m_pending; }
    bool hasConflict() const { return m_conflict; }
    // The delay of the next back-off step.
    std::chrono::milliseconds interval() const { return m_interval; }
    std::exception_ptr lastError() const { return m_lastError; }
    // The public page link of the tournament under the session's current address.
    QString publicPageLink(const QString& tournamentId) const;

    void setTimeLimits(const PublicationTimeLimits& limits) { m_limits = limits; }
    // Completes (never fails) once every task queued on the chain so far has ended.
    QFuture<void> whenIdle();

    // The evaluation the ticks and state loads make; reads the stores, changes nothing.
    PendingPublicationChanges collectPendingPublicationChanges() const;

signals:
    void changed();

private:
    QFuture<void> chainPublicationTask(std::function<QFuture<void>()> task);
    store::Task<void> runChained(QFuture<void> previous,
                                 std::function<QFuture<void>()> task,
                                 std::shared_ptr<QPromise<void>> tail);
    void schedulePublicationUpdate(std::chrono::milliseconds delay);
    void backOff();
    store::Task<void> runPublicationUpdate();
    store::Task<void> fetchPublications();
    QFuture<std::map<QString, PublicationRecord>> storeListedPublications(const store::HttpResponse& response);
    store::Task<void> publishSteps(QList<core::Tournament> group);
    store::Task<void> unpublishSteps(QList<core::Tournament> group);
    store::Task<void> pushPublication(QString id);
    store::Task<core::Json> putPublication(QString id, core::Json body);
    std::set<QString> collectPublishedGroupTournamentIds() const;
    qint64 confirmedVersion(const QString& id) const;
    void recordPublication(const QString& id, const core::Json& answer);
    void removePublicationRecord(const QString& id);
    void installPublicPageLinks() const;
    void rebuildPublicPageLinks();
    void setPublicationUpdating(bool updating);
    void takeOver(const PendingPublicationChanges& changes);

    store::WorkspaceRepository& m_repository;
    store::AccountSession& m_session;
    store::WorkspaceController& m_workspace;
    std::unique_ptr<core::DelayTimer> m_timer;
    PublicationTimeLimits m_limits;

    std::map<QString, PublicationRecord> m_records;
    QList<core::Tournament> m_tournaments;
    std::set<QString> m_pending;
    std::map<QString, std::exception_ptr> m_failures;
    bool m_loaded = false;
    bool m_updating = false;
    bool m_conflict = false;
    QFuture<void> m_tail;
    std::chrono::milliseconds m_interval = RepeatDelay;
    QString m_lastKey;
    std::exception_ptr m_lastError;
    // Stores a fetched list; declared last, so that the controller ends only once its work is done.
    QThreadPool m_listWorker;
};

// Makes the workspace controller create a PublicationController on first use, over its own
// repository and session, and pass the publication controller's notifications on as its own. The
// timer factory is a test seam.
void installPublicationController(store::WorkspaceController& workspace,
                                  std::function<std::unique_ptr<core::DelayTimer>()> makeTimer = {});
// The workspace's publication controller (created now when it was not yet), or null when none was
// installed.
PublicationController* publicationController(store::WorkspaceController& workspace);

} // namespace bv::publishing
