/*
 * Converts a feedback report to JSON and back, keeps a single draft of it in the settings storage
 * and posts it to the service. Loads, saves, removals and the wait for pending work share one
 * queue, in which a step starts only after the one before it has settled. Sending stays outside
 * that queue, so a caller that wants the draft stored first has to wait for its save.
 */
#include "shell/account/feedback_report.h"

#include "core/errors.h"
#include "core/uuid.h"
#include "core/version.h"
#include "store/account_session.h"
#include "store/service_client.h"
#include "store/service_storage.h"
#include "store/task.h"

#include <QCoreApplication>
#include <QPromise>

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::shell::account {
namespace {

const QString DraftKey = QStringLiteral("feedback-draft");

// The loops in toJson and fromJson pair keys with fields by index alone: index 2 is the subject in
// all three lists. Add, remove or move an entry in all of them together.
constexpr const char* Keys[] = {"id", "kind", "subject", "message", "steps", "replyEmail", "appVersion", "platform"};

} // namespace

FeedbackReport::FeedbackReport()
    : id(core::newUuidV4())
    , appVersion(QLatin1String(core::ProductVersion))
    , platform(QString::fromLatin1(store::ClientPlatform))
{
}

core::Json FeedbackReport::toJson() const
{
    const QString values[] = {id, kind, subject, message, steps, replyEmail, appVersion, platform};
    core::Json object = core::Json::object();
    for (std::size_t i = 0; i < std::size(Keys); ++i) {
        object[Keys[i]] = core::toStdString(values[i]);
    }
    return object;
}

// The default report's fresh id, version and platform are all overwritten, so a draft keeps the
// version it was written with even when a later version loads it.
FeedbackReport FeedbackReport::fromJson(const core::Json& object)
{
    core::requireObject(object);
    FeedbackReport report;
    QString* fields[] = {&report.id,
                         &report.kind,
                         &report.subject,
                         &report.message,
                         &report.steps,
                         &report.replyEmail,
                         &report.appVersion,
                         &report.platform};
    for (std::size_t i = 0; i < std::size(Keys); ++i) {
        *fields[i] = core::readString(object, Keys[i]);
    }
    return report;
}

// The tail starts as a finished future, so the first step is chained like every later one.
FeedbackDraftStore::FeedbackDraftStore(store::AccountSession& session)
    : m_session(&session)
    , m_storage(session.storage())
    , m_tail(QtFuture::makeReadyFuture())
{
}

FeedbackDraftStore::FeedbackDraftStore(store::ServiceStorage& storage)
    : m_storage(storage)
    , m_tail(QtFuture::makeReadyFuture())
{
}

// Chains the step behind m_tail and returns at once. One step settles two promises: outcome brings
// the value or the error to the caller, done carries no error and only releases the next step.
// With a save and a load queued, the load therefore runs even if the save failed.
template <typename T>
QFuture<T> FeedbackDraftStore::enqueue(std::function<QFuture<T>()> step)
{
    // A QFuture keeps one continuation: the tail's is the next step's alone, and every caller gets
    // a future of its own, so that nothing a caller attaches can stop the queue.
    QObject* application = QCoreApplication::instance();
    auto outcome = std::make_shared<QPromise<T>>();
    outcome->start();
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> previous = m_tail;
    m_tail = done->future();
    // The continuation holds the step and both promises but not this store; what a step itself
    // points to, such as the storage, must still exist when it runs.
    previous.then(application, [application, step = std::move(step), outcome, done](QFuture<void>) {
        QFuture<T> running;
        try {
            running = step();
        } catch (...) {
            // A step that throws before giving a future is settled like a failed one; otherwise
            // done would not be finished normally and the steps behind it would not run.
            running = store::failedFuture<T>(core::Error(store::userErrorMessage(std::current_exception())));
        }
        auto settle = [outcome, done](QFuture<T> finished) {
            try {
                // The future has already ended here, so this does not block; it rethrows the
                // step's error, which reaches the caller with its type intact.
                finished.waitForFinished();
                if constexpr (!std::is_void_v<T>) {
                    // A cancelled step may have neither a value nor an error, and result() needs a
                    // value.
                    if (finished.resultCount() == 0) {
                        throw core::Error(QStringLiteral("The operation was cancelled."));
                    }
                    outcome->addResult(finished.result());
                } else if (finished.isCanceled()) {
                    throw core::Error(QStringLiteral("The operation was cancelled."));
                }
            } catch (...) {
                outcome->setException(std::current_exception());
            }
            // The caller's future finishes before the next step is released: once a load has
            // finished, the save queued ahead of it has too.
            outcome->finish();
            done->finish();
        };
        // A cancelled future skips then() and reaches onCanceled(), whose handler gets no
        // argument, hence the captured copy.
        running.then(application, settle).onCanceled(application, [settle, running] { settle(running); });
    });
    return outcome->future();
}

QFuture<FeedbackReport> FeedbackDraftStore::load()
{
    store::ServiceStorage* storage = &m_storage;
    return enqueue<FeedbackReport>([storage] {
        // Carries the value out of the transaction to the continuation. If the transaction fails,
        // the continuation is skipped and the error goes on to the caller.
        auto stored = std::make_shared<std::optional<core::Json>>();
        return storage
            ->transact([stored](store::ServiceTransaction& transaction) {
                *stored = store::readSetting(transaction, DraftKey);
            })
            .then([stored] {
                // A stored value that is not an object is ignored; a damaged object is reported.
                return *stored && (*stored)->is_object() ? FeedbackReport::fromJson(**stored) : FeedbackReport();
            });
    });
}

QFuture<void> FeedbackDraftStore::save(const FeedbackReport& report)
{
    store::ServiceStorage* storage = &m_storage;
    // Converted during the call, as the step may run later: the caller can change its report at
    // once without altering this snapshot.
    const core::Json json = report.toJson();
    return enqueue<void>([storage, json] {
        return storage->transact([json](store::ServiceTransaction& transaction) {
            store::writeSetting(transaction, DraftKey, json);
        });
    });
}

QFuture<void> FeedbackDraftStore::removeSent(const QString& id)
{
    store::ServiceStorage* storage = &m_storage;
    return enqueue<void>([storage, id] {
        return storage->transact([id](store::ServiceTransaction& transaction) {
            const std::optional<core::Json> stored = store::readSetting(transaction, DraftKey);
            // The type is checked before the text is taken, so a damaged value matches no id and
            // stays stored.
            if (stored && stored->is_object() && stored->contains("id") && (*stored)["id"].is_string()
                && core::toQString((*stored)["id"].get<std::string>()) == id) {
                store::removeSetting(transaction, DraftKey);
            }
        });
    });
}

QFuture<void> FeedbackDraftStore::pendingSave()
{
    // An empty step at the end of the queue; errors of earlier steps went to their own callers and
    // do not fail this one.
    return enqueue<void>([] {
        return QtFuture::makeReadyFuture();
    });
}

namespace {

// The report is taken by value because the coroutine still reads it after the wait, when the
// caller's object may be gone.
store::Task<QString> sendReport(store::AccountSession* session, FeedbackReport report)
{
    const store::HeaderList headers{{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    auto sent = session->send(QByteArrayLiteral("POST"),
                              QStringLiteral("feedback"),
                              headers,
                              QByteArray::fromStdString(report.toJson().dump()),
                              std::chrono::seconds(20),
                              store::SmallAnswerLimit);
    const store::HttpResponse response = co_await sent;
    if (response.status == 429) {
        throw core::StateError(QStringLiteral("Too many reports right now. Your draft is kept; try again later."));
    }
    if (response.status != 200) {
        throw core::StateError(QStringLiteral("Feedback could not be sent. Your draft is kept; try again."));
    }
    const QString noReceipt = QStringLiteral("No receipt was received. Your draft is kept; try again.");
    core::Json answer;
    try {
        answer = response.json();
    } catch (const core::Error&) {
        throw core::StateError(noReceipt);
    }
    // Status 200 alone is no receipt: the answer must repeat the report's id as a text. An id of 5
    // fails the type check, another report's id the comparison.
    if (!answer.is_object() || !answer.contains("id") || !answer["id"].is_string()
        || core::toQString(answer["id"].get<std::string>()) != report.id) {
        throw core::StateError(noReceipt);
    }
    co_return report.id;
}

} // namespace

QFuture<QString> FeedbackDraftStore::send(const FeedbackReport& report)
{
    // A store built over a storage alone has no session; the error comes through the future, not
    // as an exception from this call.
    if (!m_session) {
        return store::failedFuture<QString>(core::StateError(QStringLiteral("Feedback cannot be sent from here.")));
    }
    return sendReport(m_session, report).future();
}

} // namespace bv::shell::account
