#include "shell/account/feedback_report.h"

#include "core/errors.h"
#include "core/uuid.h"
#include "store/service_client.h"
#include "store/service_storage.h"

#include <QCoreApplication>
#include <QPromise>

#include <memory>
#include <optional>

namespace bv::shell::account {
namespace {

const QString DraftKey = QStringLiteral("feedback-draft");

constexpr const char* Keys[] = {"id", "kind", "subject", "message", "steps", "replyEmail", "appVersion", "platform"};

} // namespace

FeedbackReport::FeedbackReport()
    : id(core::newUuidV4())
    , appVersion(QStringLiteral("1.2.2"))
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

FeedbackDraftStore::FeedbackDraftStore(store::ServiceStorage& storage)
    : m_storage(storage)
    , m_pending(QtFuture::makeReadyFuture())
{
}

QFuture<void> FeedbackDraftStore::chain(std::function<QFuture<void>()> step)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    m_pending.then(QCoreApplication::instance(), [step = std::move(step), promise](QFuture<void>) {
        step()
            .then(QCoreApplication::instance(), [promise](QFuture<void> done) {
                try {
                    done.waitForFinished();
                } catch (...) {
                    promise->setException(std::current_exception());
                }
                promise->finish();
            })
            .onCanceled(QCoreApplication::instance(), [promise] { promise->finish(); });
    });
    // The next step waits for this one, never for its outcome.
    m_pending = result.then([](QFuture<void>) {}).onFailed([] {});
    return result;
}

QFuture<FeedbackReport> FeedbackDraftStore::load()
{
    auto promise = std::make_shared<QPromise<FeedbackReport>>();
    promise->start();
    QFuture<FeedbackReport> result = promise->future();
    store::ServiceStorage* storage = &m_storage;
    m_pending.then(QCoreApplication::instance(), [storage, promise](QFuture<void>) {
        auto stored = std::make_shared<std::optional<core::Json>>();
        storage->transact([stored](store::ServiceTransaction& transaction) {
                   *stored = store::readSetting(transaction, DraftKey);
               })
            .then(QCoreApplication::instance(), [stored, promise](QFuture<void> done) {
                try {
                    done.waitForFinished();
                    if (*stored && (*stored)->is_object()) {
                        promise->addResult(FeedbackReport::fromJson(**stored));
                    } else {
                        promise->addResult(FeedbackReport());
                    }
                } catch (...) {
                    promise->setException(std::current_exception());
                }
                promise->finish();
            });
    });
    return result;
}

QFuture<void> FeedbackDraftStore::save(const FeedbackReport& report)
{
    store::ServiceStorage* storage = &m_storage;
    const core::Json json = report.toJson();
    return chain([storage, json] {
        return storage->transact([json](store::ServiceTransaction& transaction) {
            store::writeSetting(transaction, DraftKey, json);
        });
    });
}

QFuture<void> FeedbackDraftStore::removeSent(const QString& id)
{
    store::ServiceStorage* storage = &m_storage;
    return chain([storage, id] {
        return storage->transact([id](store::ServiceTransaction& transaction) {
            const std::optional<core::Json> stored = store::readSetting(transaction, DraftKey);
            if (stored && stored->is_object() && stored->contains("id") && (*stored)["id"].is_string()
                && core::toQString((*stored)["id"].get<std::string>()) == id) {
                store::removeSetting(transaction, DraftKey);
            }
        });
    });
}

} // namespace bv::shell::account
