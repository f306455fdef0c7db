#pragma once

#include "core/json.h"

#include <QFuture>
#include <QString>

#include <functional>

namespace bv::store {
class AccountSession;
class ServiceStorage;
} // namespace bv::store

namespace bv::shell::account {

// A bug report or feedback from the organizer. Its JSON form is both the stored draft and the body
// sent to the service.
struct FeedbackReport
{
    // A new report: a fresh random id, kind "feedback", empty texts, this version and platform.
    FeedbackReport();

    QString id;
    // "feedback" or "bug".
    QString kind = QStringLiteral("feedback");
    QString subject;
    QString message;
    QString steps;
    QString replyEmail;
    QString appVersion;
    QString platform;

    // Exactly "id", "kind", "subject", "message", "steps", "replyEmail", "appVersion", "platform".
    core::Json toJson() const;
    // Takes the eight texts as they stand; throws TypeError when one is missing or not a text.
    static FeedbackReport fromJson(const core::Json& object);

    friend bool operator==(const FeedbackReport&, const FeedbackReport&) = default;
};

// The draft of the feedback page under the "settings" key "feedback-draft", and the sending of a
// report. One store lives as long as the shell, so an unsent report survives closing the page.
// Its operations run one after another in the order asked for, each once the previous one has
// finished whatever its outcome, so a later snapshot never lands before an earlier one and a load
// sees every save asked for before it. Each caller gets a future of its own.
class FeedbackDraftStore
{
public:
    explicit FeedbackDraftStore(store::AccountSession& session);
    // Test seam: over a storage alone (sending needs the session).
    explicit FeedbackDraftStore(store::ServiceStorage& storage);

    // The stored draft; a new report when none is stored or the stored value is not an object.
    // Fails with TypeError for a stored object that is not a complete report.
    QFuture<FeedbackReport> load();
    QFuture<void> save(const FeedbackReport& report);
    // Removes the stored draft, in one transaction, only when it is the report with that id.
    QFuture<void> removeSent(const QString& id);
    // Completes when every operation asked for so far has finished, whatever its outcome.
    QFuture<void> pendingSave();

    // Posts the report to "feedback" (only the Content-Type header: no session token goes with
    // it) and gives the id the service confirmed. Fails with the sentences of the feedback page.
    QFuture<QString> send(const FeedbackReport& report);

private:
    template <typename T>
    QFuture<T> enqueue(std::function<QFuture<T>()> step);

    store::AccountSession* m_session = nullptr;
    store::ServiceStorage& m_storage;
    QFuture<void> m_tail;
};

// The sentence the feedback page shows when its stored draft cannot be read.
inline constexpr char16_t DraftUnreadableMessage[] = u"The saved draft could not be opened. Try again.";

} // namespace bv::shell::account
