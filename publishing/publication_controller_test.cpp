/*
 * Exercises page publishing against a fake service, with faults injected per request and a timer
 * that moves only when a test fires it, so delays are read as values and not waited for. A typical
 * test signs in, stores and synchronizes a tournament, publishes it, then edits it or plants a
 * fault and fires a tick. Results are checked in several places that must agree: the controller's
 * records, the "publications" store, the requests the service received, and the status sentence.
 * Order matters throughout: faults and cleared request lists must be in place before the call they
 * are meant for, and a page can be updated or hidden only after it was published.
 */
#include "publishing/publication_controller.h"

#include "core/uuid.h"
#include "publishing/public_page_links.h"
#include "publishing/public_page_payload.h"
#include "publishing/testing/publication_fixture.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace bv::publishing {
namespace {

using namespace std::chrono_literals;
using core::Json;
using core::Tournament;
using store::testing::FakeService;
using testing::outcome;

QString statusOf(const PublicationController& controller, const QList<Tournament>& group)
{
    return controller.publicationStatusText(group).text;
}

QString localTime(const char* utc)
{
    // The status sentence shows the time in the zone of the machine, so the expected text is
    // converted the same way; a fixed "10:00" would pass only where local time equals UTC.
    return QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODateWithMs).toLocalTime().toString(QStringLiteral("HH:mm"));
}

// The fault answers only PUT requests whose path starts with the prefix. With the default of one
// use, the request after it gets the service's normal answer; -1 keeps the fault until
// clearFaults().
FakeService::Fault statusFault(const QString& pathPrefix, int status, const char* body = "", int times = 1)
{
    FakeService::Fault fault;
    fault.method = "PUT";
    fault.pathPrefix = pathPrefix;
    fault.kind = FakeService::FaultKind::Status;
    fault.status = status;
    fault.body = QByteArray(body);
    fault.times = times;
    return fault;
}

class PublicationControllerTest : public testing::PublicationFixture
{
protected:
    // A tournament stored, uploaded and known to the service.
    QString synchronizedTournament(const QString& name = QStringLiteral("Spring Open"))
    {
        Tournament t(name);
        // The id is copied before the tournament is moved into the store, since the moved-from
        // object may no longer hold it.
        const QString id = t.id;
        store(std::move(t));
        synchronize();
        return id;
    }

    // The page path lies below the tournament's own path. A fault on this longer prefix spares the
    // upload of the tournament, while a fault on "tournaments/" plus the id can catch either,
    // whichever PUT comes first.
    static QString pagePath(const QString& id) { return QStringLiteral("tournaments/%1/publication").arg(id); }

    // Counts by the common prefix, so any PUT below "tournaments/" is included, not just page
    // updates. A result of 0 therefore rules out uploads as well.
    int pageRequests() const { return int(service.requestsTo("PUT", QStringLiteral("tournaments/")).size()); }
};

TEST_F(PublicationControllerTest, withoutRecordsStateLoadsScheduleNothingAndTheTournamentIsPrivate)
{
    signIn();
    const QString id = synchronizedTournament();
    edit(id, [](Tournament& t) { t.city = QStringLiteral("Pécs"); });
    EXPECT_FALSE(timer->isActive());
    // Stronger than the check that the timer is inactive: a timer that was started and stopped
    // again would still show here.
    EXPECT_EQ(timer->starts(), 0);
    EXPECT_EQ(statusOf(*publications, groupOf(id)), QStringLiteral("Private · only you can see this tournament."));
    EXPECT_FALSE(publications->publicationStatusText(groupOf(id)).published);
}

TEST_F(PublicationControllerTest, publishingSendsTheOrderedBodyAndRecordsTheAnswer)
{
    signIn();
    const QString id = synchronizedTournament();
    // Drops the requests of the sign-in and synchronization, so that what is found below was sent
    // by publishing alone.
    service.clearRequests();
    publish(id);

    const auto puts = service.requestsTo("PUT", pagePath(id));
    ASSERT_EQ(puts.size(), 1);
    // The expected view is built from the stored document and not from the object the test
    // created, because the page has to show what was synchronized.
    const Tournament stored = Tournament::fromJson(*db->get(store::stores::Tournaments, store::RecordKey(id)));
    Json expected = Json::object();
    expected["visible"] = true;
    expected["baseVersion"] = 1;
    expected["view"] = buildPublicPagePayload(stored);
    // Comparing the serialized text, not the parsed values, makes the order of the members part of
    // the check: visible, baseVersion, view.
    EXPECT_EQ(puts[0].body.toStdString(), expected.dump());

    ASSERT_TRUE(publications->isPublished(id));
    // The first upload made version 1. It went out as baseVersion 1, came back in the answer as
    // sourceVersion 1, and is stored in the fixed member order of toJson().
    EXPECT_EQ(db->get(PublicationsStore, store::RecordKey(id))->dump(),
              R"({"sourceVersion":1,"format":1,"updatedAt":"2025-05-01T10:00:00.000Z"})");
    EXPECT_EQ(publicPageLinkFor(id), service.baseUrl() + QStringLiteral("/t/?id=") + id);
    const PublicationStatus status = publications->publicationStatusText(groupOf(id));
    EXPECT_TRUE(status.published);
    EXPECT_FALSE(status.warning);
    EXPECT_EQ(status.text, QStringLiteral("Live · last updated ") + localTime("2025-05-01T10:00:00.000Z"));
}

TEST_F(PublicationControllerTest, anEditOfAPublishedTournamentReachesItsPageThroughOneTick)
{
    signIn();
    const QString id = synchronizedTournament();
    publish(id);
    QStringList statuses;
    QObject::connect(publications, &PublicationController::changed, [&] {
        const QString text = statusOf(*publications, groupOf(id));
        // The signal may come several times with the same sentence, so only a text that differs
        // from the previous one is kept and the list reads as a sequence of states.
        if (statuses.isEmpty() || statuses.last() != text) {
            statuses.append(text);
        }
    });

    // Set before the tick, so that the answer to the new page carries 10:07; with the old 10:00
    // the last status could not be told from the one before the edit.
    service.setPublicationTime(QStringLiteral("2025-05-01T10:07:00.000Z"));
    edit(id, [](Tournament& t) { t.city = QStringLiteral("Pécs"); });
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->delay(), 2000ms);
    EXPECT_EQ(statusOf(*publications, groupOf(id)), QStringLiteral("New changes will appear on the public page shortly."));

    fireTick();
    ASSERT_TRUE(service.publication(id).has_value());
    // The one tick did both steps in order: it uploaded the edit, which raised the tournament from
    // version 1 to 2, then sent the page built from version 2. The record below must hold the same
    // number.
    EXPECT_EQ(service.publication(id)->sourceVersion, 2);
    EXPECT_EQ(service.publication(id)->view["city"], "Pécs");
    EXPECT_EQ(publications->records().at(id).sourceVersion, 2);
    EXPECT_TRUE(publications->pending().empty());
    // The reload inside the tick saw the page lag behind and asked for another tick; by then there is
    // nothing left to do, and it sends nothing.
    service.clearRequests();
    fireTick();
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_FALSE(timer->isActive());
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_TRUE(statuses.contains(QStringLiteral("Updating the public page…")));
    EXPECT_EQ(statuses.last(), QStringLiteral("Live · last updated ") + localTime("2025-05-01T10:07:00.000Z"));
}

TEST_F(PublicationControllerTest, aStateLoadWithTheSameChangesNeitherReschedulesNorResetsTheInterval)
{
    signIn();
    const QString id = synchronizedTournament();
    publish(id);
    edit(id, [](Tournament& t) { t.city = QStringLiteral("Pécs"); });
    // The single start belongs to the edit, which also shows that publishing left no tick behind.
    ASSERT_EQ(timer->starts(), 1);
    // Each load evaluates the same pending change and arrives at the same key. If it started the
    // timer anyway, every load would push the waiting tick back by another 2 s.
    load();
    load();
    EXPECT_EQ(timer->starts(), 1);
}

TEST_F(PublicationControllerTest, failingTicksBackOffByDoublingUpTo300sAndNewChangesBringTheTickForward)
{
    signIn();
    const QString id = synchronizedTournament();
    publish(id);
    // The fault stays for all the ticks below, but it matches only the page path, so the edit
    // itself still uploads and just the page update fails.
    service.addFault(statusFault(pagePath(id), 503, R"({"detail":"The page service is resting."})", -1));
    edit(id, [](Tournament& t) { t.city = QStringLiteral("Pécs"); });

    QList<std::chrono::milliseconds> delays;
    for (int i = 0; i < 3; ++i) {
        fireTick();
        // Read after the tick has ended. The reload inside the tick may ask for 2 s, but the timer
        // is replaceable and the back-off that follows the failure sets the delay that counts.
        delays.append(timer->delay());
    }
    // Each failure starts the timer with the current interval and then doubles it: 15 s leaves 30
    // s for the next, 30 s leaves 60 s, and 60 s leaves 120 s.
    EXPECT_EQ(delays, (QList<std::chrono::milliseconds>{15s, 30s, 60s}));
    const PublicationStatus status = publications->publicationStatusText(groupOf(id));
    EXPECT_TRUE(status.warning);
    // The second sentence is the "detail" member of the service's answer, put behind the fixed
    // introduction.
    EXPECT_EQ(status.text, QStringLiteral("The public page could not be updated yet. The page service is resting."));

    // A new change brings the next tick forward to 2 s and the interval back to 15 s.
    edit(id, [](Tournament& t) { t.city = QStringLiteral("Eger"); });
    EXPECT_EQ(timer->delay(), 2000ms);
    EXPECT_EQ(publications->interval(), 15s);
    for (int i = 0; i < 7; ++i) {
        fireTick();
        delays.append(timer->delay());
    }
    // Skips the three delays from before the second edit. The row starts again at 15 s because
    // that edit reset the interval; after 240 s the doubled 480 s is cut to the maximum of 300 s
    // and stays there.
    EXPECT_EQ(delays.mid(3), (QList<std::chrono::milliseconds>{15s, 30s, 60s, 120s, 240s, 300s, 300s}));

    // Once the service takes the page again, the next tick brings it up to date and ends the retries.
    service.clearFaults();
    fireTick();
    EXPECT_EQ(service.publication(id)->view["city"], "Eger");
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(publications->interval(), 15s);
}

TEST_F(PublicationControllerTest, aConflictAnswerIsRecordedWithoutBackOff)
{
    signIn();
    const QString id = synchronizedTournament();
    publish(id);
    service.addFault(statusFault(pagePath(id), 409));
    edit(id, [](Tournament& t) { t.city = QStringLiteral("Pécs"); });
    fireTick();
    // Only the reload inside the tick, which found the page stale, asked for the next tick.
    EXPECT_EQ(timer->delay(), 2s);
    // A back-off would have left 30 s here. Waiting longer does not settle a difference between
    // the two copies, so a 409 does not lengthen the interval.
    EXPECT_EQ(publications->interval(), 15s);
    EXPECT_EQ(statusOf(*publications, groupOf(id)),
              QStringLiteral("The public page could not be updated yet. Synchronize to refresh the public page."));
}

TEST_F(PublicationControllerTest, aStalledUpdateTimesOutAndRetriesAutomatically)
{
    signIn();
    const QString id = synchronizedTournament();
    publish(id);
    // Shortened only after the page was published, so the tight limits apply just to the tick, and
    // the test need not wait out the default 20 s for an update.
    publications->setTimeLimits({200ms, 200ms});
    FakeService::Fault stall;
    stall.method = "PUT";
    stall.pathPrefix = pagePath(id);
    stall.kind = FakeService::FaultKind::Stall;
    service.addFault(stall);
    edit(id, [](Tournament& t) { t.city = QStringLiteral("Pécs"); });
    fireTick();
    // A time-out has no answer to quote, so publicationErrorText() supplies the connection
    // sentence that promises a retry; the two timer checks below hold it to that promise.
    EXPECT_EQ(statusOf(*publications, groupOf(id)),
              QStringLiteral("The public page could not be updated yet. Connection unavailable; it will retry automatically."));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->delay(), 15s);
    // The tick used the 15 s step and doubled it for the next failure.
    EXPECT_EQ(publications->interval(), 30s);
}

TEST_F(PublicationControllerTest, aTickWithNothingPendingSendsNoRequest)
{
    signIn();
    const QString id = synchronizedTournament();
    publish(id);
    // The fetch reports success even when it fails, so this shows only that it has run. That it
    // left a record is seen from the timer, which is started at once.
    ASSERT_EQ(outcome(publications->refreshPublications()), QStringLiteral("<ok>"));
    EXPECT_EQ(timer->delay(), 0ms); // the fetch that leaves records asks for a tick at once
    service.clearRequests();
    fireTick();
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(statusOf(*publications, groupOf(id)), QStringLiteral("Live · last updated ") + localTime("2025-05-01T10:00:00.000Z"));
}

TEST_F(PublicationControllerTest, publishingRefusesWithTheSentenceOfEachCase)
{
    // Signed out.
    Tournament first(QStringLiteral("Spring Open"));
    const QString firstId = first.id;
    store(first);
    EXPECT_EQ(outcome(publications->publishTournamentGroup(groupOf(firstId))),
              QStringLiteral("Sign in to publish this tournament."));

    // The sample tournament alone.
    Tournament sample(QStringLiteral("Sample"));
    sample.demo = true;
    // Nobody is signed in yet, and still the sentence is about the sample and not about signing
    // in: the refusal of a group that holds only the sample comes first.
    EXPECT_EQ(outcome(publications->publishTournamentGroup({sample})),
              QStringLiteral("The sample tournament stays on this device and cannot be published."));

    signIn();
    // Never synchronized: the filtered upload confirms it, so a service that refuses it leaves it
    // without a confirmed version.
    service.addFault(statusFault(QStringLiteral("tournaments/") + firstId, 500, "", 1));
    // Only the failure is checked, not its wording, since the 500 carries an empty body with no
    // sentence of its own.
    EXPECT_NE(outcome(publications->publishTournamentGroup(groupOf(firstId))), QStringLiteral("<ok>"));
    EXPECT_FALSE(publications->isPublished(firstId));

    // The service's copy is not the one the page is built from.
    synchronize();
    service.addFault(statusFault(pagePath(firstId), 409));
    EXPECT_EQ(outcome(publications->publishTournamentGroup(groupOf(firstId))),
              QStringLiteral("Synchronize, then publish this tournament again."));

    // A recorded conflict.
    db->transaction([&](store::Transaction& t) {
        t.put(store::stores::Conflicts, store::RecordKey(firstId), Json{{"kind", "tournament"}});
    });
    load();
    EXPECT_EQ(outcome(publications->publishTournamentGroup(groupOf(firstId))),
              QStringLiteral("Resolve the synchronization conflict before publishing this tournament."));
    EXPECT_FALSE(publications->isPublished(firstId));
    // The refusals above must each end the updating state too, or the status would go on saying
    // that the page is being updated.
    EXPECT_FALSE(publications->isUpdating());
}

TEST_F(PublicationControllerTest, aTournamentThatWasNeverSynchronizedCannotBePublished)
{
    signIn();
    Tournament t(QStringLiteral("Spring Open"));
    const QString id = t.id;
    store(t);
    // The outbox is emptied by hand, as if the upload had been lost: no version is confirmed.
    db->transaction([](store::Transaction& tr) {
        for (const store::RecordKey& key : tr.findKeys(store::stores::Outbox)) {
            tr.remove(store::stores::Outbox, key);
        }
    });
    // With the outbox empty the restricted upload has nothing to send, so it confirms no version,
    // and publishing stops before it asks for a page that would have no baseVersion.
    EXPECT_EQ(outcome(publications->publishTournamentGroup(groupOf(id))),
              QStringLiteral("Synchronize this tournament before publishing it."));
}

TEST_F(PublicationControllerTest, aGroupIsPublishedInOrderUntilAMemberHasAConflict)
{
    signIn();
    Tournament open(QStringLiteral("Championship"));
    open.eventId = core::newUuidV4();
    open.groupName = QStringLiteral("A");
    // The copies share the event id that holds the group together, but each gets an id of its own;
    // with the same id they would overwrite one another in the store.
    Tournament juniors = open.deepCopy();
    juniors.id = core::newUuidV4();
    juniors.groupName = QStringLiteral("B");
    Tournament seniors = open.deepCopy();
    seniors.id = core::newUuidV4();
    seniors.groupName = QStringLiteral("C");
    QList<Tournament> batch{open, juniors, seniors};
    repository.saveTournaments(batch);
    load();
    synchronize();
    db->transaction([&](store::Transaction& t) {
        // The conflict sits on the middle member on purpose: the one before it shows that finished
        // work stays, and the one after it shows that the run stops and does not skip ahead.
        t.put(store::stores::Conflicts, store::RecordKey(juniors.id), Json{{"kind", "tournament"}});
    });
    load();
    const QList<Tournament> group{listed(open.id), listed(juniors.id), listed(seniors.id)};
    EXPECT_EQ(outcome(publications->publishTournamentGroup(group)),
              QStringLiteral("Resolve the synchronization conflict before publishing this tournament."));
    EXPECT_TRUE(publications->isPublished(open.id));
    EXPECT_FALSE(publications->isPublished(juniors.id));
    EXPECT_FALSE(publications->isPublished(seniors.id));
    EXPECT_TRUE(service.publication(open.id).has_value());
    EXPECT_FALSE(service.publication(seniors.id).has_value());
    load();
    // The first tournament is live, yet the sentence for the whole group is the conflict, which
    // takes precedence because the group's pages cannot all be kept current until it is resolved.
    EXPECT_EQ(statusOf(*publications, group),
              QStringLiteral("Resolve the synchronization conflict to update the public page."));
}

TEST_F(PublicationControllerTest, unpublishingHidesThePageAndARefusalKeepsTheRecord)
{
    signIn();
    const QString id = synchronizedTournament();
    publish(id);

    // A 400 does not say that the page is gone: the tournament stays published here.
    service.addFault(statusFault(pagePath(id), 400));
    EXPECT_EQ(outcome(publications->unpublishTournamentGroup(groupOf(id))),
              QStringLiteral("The public page could not be hidden, so it may still be public. Synchronize and try again."));
    EXPECT_TRUE(publications->isPublished(id));
    EXPECT_TRUE(db->get(PublicationsStore, store::RecordKey(id)).has_value());

    service.addFault(statusFault(pagePath(id), 500, R"({"detail":"Try later."})"));
    // Here the service gave a reason, so its own sentence is passed on in place of the fixed one
    // used for the 400; the record stays in both cases.
    EXPECT_EQ(outcome(publications->unpublishTournamentGroup(groupOf(id))), QStringLiteral("Try later."));
    EXPECT_TRUE(publications->isPublished(id));

    service.clearRequests();
    EXPECT_EQ(outcome(publications->unpublishTournamentGroup(groupOf(id))), QStringLiteral("<ok>"));
    const auto puts = service.requestsTo("PUT", pagePath(id));
    ASSERT_EQ(puts.size(), 1);
    // Hiding sends no baseVersion and no view, so it does not depend on which version of the
    // tournament the page shows.
    EXPECT_EQ(puts[0].body, QByteArray(R"({"visible":false})"));
    EXPECT_FALSE(publications->isPublished(id));
    EXPECT_FALSE(db->get(PublicationsStore, store::RecordKey(id)).has_value());
    EXPECT_FALSE(service.publication(id).has_value());
    EXPECT_FALSE(publicPageLinkFor(id).has_value());
    EXPECT_EQ(statusOf(*publications, groupOf(id)), QStringLiteral("Private · only you can see this tournament."));

    // Signed out, nothing is sent.
    publish(id);
    ASSERT_EQ(outcome(workspace.accountClient().signOut()), QStringLiteral("<ok>"));
    EXPECT_EQ(outcome(publications->unpublishTournamentGroup(groupOf(id))), QStringLiteral("Sign in to change the public page."));
    EXPECT_EQ(statusOf(*publications, groupOf(id)), QStringLiteral("Sign in to keep the public page up to date."));
}

// A 200 whose body does not read as the service's answer (a proxy's page, a cut or empty body), or
// that contradicts the request, confirms nothing: publishing fails and records nothing, hiding
// fails and keeps the record, and an update tick counts it as a failure and retries.
TEST_F(PublicationControllerTest, aPageIsConfirmedOnlyByA200AnswerThatReadsAndAgrees)
{
    signIn();
    const QString id = synchronizedTournament();
    const auto answered = [&](const QByteArray& body) {
        FakeService::Fault fault;
        fault.method = "PUT";
        fault.pathPrefix = pagePath(id);
        fault.kind = FakeService::FaultKind::RawBody;
        fault.body = body;
        return fault;
    };
    // The first three are not valid JSON: empty, HTML, and an object cut off after a comma. The
    // last two parse, but as an array and a string, so a check for parsing alone would accept
    // them.
    const QList<QByteArray> unreadable = {
        QByteArray(),
        QByteArray("<html><body>Gateway</body></html>"),
        QByteArray(R"({"sourceVersion":1,)"),
        QByteArray("[1,2]"),
        QByteArray(R"("published")"),
    };
    const QString unconfirmed = QStringLiteral("The server did not confirm the update of the public page.");
    // The added body is a proper object, but it says visible is false in answer to a request to
    // publish; agreement is checked apart from readability.
    for (const QByteArray& body : unreadable + QList<QByteArray>{R"({"visible":false,"sourceVersion":1})"}) {
        SCOPED_TRACE(body.toStdString());
        service.addFault(answered(body));
        EXPECT_EQ(outcome(publications->publishTournamentGroup(groupOf(id))), unconfirmed);
        EXPECT_FALSE(publications->isPublished(id));
        EXPECT_FALSE(db->get(PublicationsStore, store::RecordKey(id)).has_value());
    }

    publish(id);
    const QString hideRefused =
        QStringLiteral("The public page could not be hidden, so it may still be public. Synchronize and try again.");
    // The contradiction is the other way round here: the service claims that the page is still
    // visible after it was told to hide it.
    for (const QByteArray& body : unreadable + QList<QByteArray>{R"({"visible":true})"}) {
        SCOPED_TRACE(body.toStdString());
        service.addFault(answered(body));
        EXPECT_EQ(outcome(publications->unpublishTournamentGroup(groupOf(id))), hideRefused);
        EXPECT_TRUE(publications->isPublished(id));
        EXPECT_TRUE(db->get(PublicationsStore, store::RecordKey(id)).has_value());
    }

    service.addFault(answered(QByteArray("<html><body>Gateway</body></html>")));
    edit(id, [](Tournament& t) { t.city = QStringLiteral("Pécs"); });
    fireTick();
    EXPECT_EQ(statusOf(*publications, groupOf(id)), QStringLiteral("The public page could not be updated yet. ") + unconfirmed);
    // The edit has been uploaded as version 2, but the record keeps 1 because no page with it was
    // confirmed. The tournament thus remains stale and the next tick tries again.
    EXPECT_EQ(publications->records().at(id).sourceVersion, 1);
    EXPECT_EQ(timer->delay(), 15s);
    EXPECT_EQ(publications->interval(), 30s);
}

// A list of pages far longer than any workspace's is refused whole: the records, the store and
// the links stay as they were, and the status says why.
TEST_F(PublicationControllerTest, aListOfFarMorePagesThanAWorkspaceHasChangesNothing)
{
    signIn();
    const QString id = synchronizedTournament();
    publish(id);
    const std::string stored = db->get(PublicationsStore, store::RecordKey(id))->dump();
    // Adds 10001 pages beside the one already published, so the list is over the limit of 10000
    // whichever way the published page is counted.
    for (int i = 0; i < MaxListedPublications + 1; ++i) {
        service.setPublication(core::newUuidV4(), FakeService::Publication{1, 1, QStringLiteral("2025-05-01T10:00:00.000Z"), {}});
    }
    // The refusal does not reach the caller; it is kept as the last error, from which the status
    // sentence below is made.
    ASSERT_EQ(outcome(publications->refreshPublications()), QStringLiteral("<ok>"));
    EXPECT_EQ(publications->records().size(), 1);
    EXPECT_EQ(db->count(PublicationsStore), 1);
    EXPECT_EQ(db->get(PublicationsStore, store::RecordKey(id))->dump(), stored);
    EXPECT_EQ(statusOf(*publications, groupOf(id)),
              QStringLiteral("The public page could not be updated yet. The server listed more public pages than this "
                             "workspace can have. Nothing was changed."));
}

TEST_F(PublicationControllerTest, theListFetchReplacesTheRecordsWithTheServiceDefaults)
{
    signIn();
    const QString id = synchronizedTournament();
    const QString other = synchronizedTournament(QStringLiteral("Autumn Open"));
    // The route's answer leaves out members on purpose. The first page has no format and an
    // unknown member; the second has no source version. Neither has an update time.
    service.addRoute(QStringLiteral("publications"), [&](const FakeService::Request&) {
        const std::string body = R"([{"id":")" + id.toStdString() + R"(","sourceVersion":1,"extra":true},{"id":")"
                                 + other.toStdString() + R"(","format":2}])";
        return std::optional<FakeService::RouteAnswer>(FakeService::RouteAnswer{200, QByteArray::fromStdString(body)});
    });
    ASSERT_EQ(outcome(publications->refreshPublications()), QStringLiteral("<ok>"));
    // The missing format became 1, the missing time an empty text, and the unknown member was
    // dropped. In the second record the missing source version became 0.
    EXPECT_EQ(db->get(PublicationsStore, store::RecordKey(id))->dump(), R"({"sourceVersion":1,"format":1,"updatedAt":""})");
    EXPECT_EQ(db->get(PublicationsStore, store::RecordKey(other))->dump(), R"({"sourceVersion":0,"format":2,"updatedAt":""})");
    // With an empty update time there is nothing to print after "last updated", so the sentence
    // without a time is used.
    EXPECT_EQ(statusOf(*publications, groupOf(id)), QStringLiteral("Live on the public page."));
    // A page without a source version lags behind the synchronized version 1.
    const PendingPublicationChanges changes = publications->collectPendingPublicationChanges();
    EXPECT_EQ(changes.stale, (std::set<QString>{other}));
    EXPECT_EQ(timer->delay(), 0ms);
    fireTick();
    EXPECT_EQ(service.publication(other)->sourceVersion, 1);
}

TEST_F(PublicationControllerTest, aFailingListFetchKeepsTheRecords)
{
    signIn();
    const QString id = synchronizedTournament();
    publish(id);
    FakeService::Fault failure;
    failure.method = "GET";
    failure.pathPrefix = QStringLiteral("publications");
    failure.kind = FakeService::FaultKind::RawBody;
    // Valid JSON in an array, but the entry has no id, so it cannot be assigned to a tournament.
    // The whole list is rejected, and version 3 must not show up anywhere.
    failure.body = QByteArray(R"([{"sourceVersion":3}])");
    service.addFault(failure);
    ASSERT_EQ(outcome(publications->refreshPublications()), QStringLiteral("<ok>"));
    EXPECT_TRUE(publications->isPublished(id));
    EXPECT_TRUE(publications->lastError());

    failure.kind = FakeService::FaultKind::Status500;
    service.addFault(failure);
    ASSERT_EQ(outcome(publications->refreshPublications()), QStringLiteral("<ok>"));
    EXPECT_TRUE(publications->isPublished(id));
}

TEST_F(PublicationControllerTest, aDeletedTournamentLosesItsRecordWithoutARequest)
{
    signIn();
    const QString id = synchronizedTournament();
    publish(id);
    // The tournament is deleted behind the listed state, and its synchronized version moved on.
    db->transaction([&](store::Transaction& t) {
        t.put(store::stores::Tournaments, store::RecordKey(id), Json{{"id", id.toStdString()}, {"_deleted", true}});
        // Confirmed version 3 is newer than the recorded 1, so the tournament counts as stale and
        // the tick has to deal with it; with equal versions the deletion could go unnoticed by
        // this test.
        t.put(store::stores::Metadata, store::RecordKey(id), Json{{"nextVersion", 3}, {"confirmedVersion", 3}});
    });
    ASSERT_EQ(outcome(publications->refreshPublications()), QStringLiteral("<ok>"));
    service.clearRequests();
    fireTick();
    EXPECT_EQ(pageRequests(), 0);
    // The deleted document has no page to build, so the tick drops the record from memory and from
    // the store and sends nothing.
    EXPECT_FALSE(publications->isPublished(id));
    EXPECT_FALSE(db->get(PublicationsStore, store::RecordKey(id)).has_value());
}

TEST_F(PublicationControllerTest, anIdThatIsNoUuidNeverReachesARequestPath)
{
    signIn();
    const QString id = synchronizedTournament();
    publish(id);
    // A document whose id came from somewhere else, stored beside its page record.
    const QString hostile = QStringLiteral("../../auth/logout?x=");
    Tournament t(QStringLiteral("Imported"));
    t.id = hostile;
    db->transaction([&](store::Transaction& tr) {
        tr.put(store::stores::Tournaments, store::RecordKey(hostile), t.toJson());
        tr.put(store::stores::Metadata, store::RecordKey(hostile), Json{{"nextVersion", 1}, {"confirmedVersion", 1}});
        tr.put(PublicationsStore, store::RecordKey(hostile), Json{{"sourceVersion", 0}, {"format", 1}});
    });
    // A second controller is needed because stored records are read only on the first state load,
    // which the fixture's controller has behind it. It gets a manual timer of its own, so no tick
    // runs unasked.
    auto fresh = std::make_unique<PublicationController>(repository, workspace.session(), workspace,
                                                         std::make_unique<core::ManualDelayTimer>());
    QList<Tournament> listedWithHostile = workspace.tournaments();
    listedWithHostile.append(t);
    fresh->loadPublicationState(listedWithHostile);
    service.clearRequests();
    const QString link = fresh->publicPageLink(hostile);
    // The slashes, the question mark and the equals sign are percent-encoded, so the whole id
    // remains the value of one query parameter and cannot change the path of the link.
    EXPECT_EQ(link, service.baseUrl() + QStringLiteral("/t/?id=..%2F..%2Fauth%2Flogout%3Fx%3D"));
    // The id has a record, so the call gets as far as building a request path, and the id is
    // refused there; the empty request list shows that nothing was sent before.
    EXPECT_EQ(outcome(fresh->unpublishTournamentGroup({t})), QStringLiteral("Invalid workspace record id."));
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST(PublicPageLinks, trailingSlashesOfTheBaseAddressDoNotMatter)
{
    const QString id = QStringLiteral("5b0c2f1e-8d3a-4c1b-9e2f-0a1b2c3d4e5f");
    const QString expected = QStringLiteral("https://brevanto.app/t/?id=") + id;
    // No slash, one and several: all of them must be removed before "/t/" is appended, or the link
    // would contain a double slash.
    for (const char* base : {"https://brevanto.app", "https://brevanto.app/", "https://brevanto.app///"}) {
        EXPECT_EQ(publicPageLink(QString::fromLatin1(base), id), expected) << base;
    }
}

} // namespace
} // namespace bv::publishing
