#pragma once

#include "core/json.h"

#include <QFuture>
#include <QString>

namespace bv::store {
class ServiceStorage;
}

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

// The draft of the feedback page under the "settings" key "feedback-draft". One store lives as long as
// the shell, so an unsent report survives closing the page. Saves run one after another; a load waits
// for the save in progress.
class FeedbackDraftStore
{
public:
    explicit FeedbackDraftStore(store::ServiceStorage& storage);

    // The stored draft; a new report when none is stored. Fails with TypeError for a stored value
    // that is not a complete report.
    QFuture<FeedbackReport> load();
    QFuture<void> save(const FeedbackReport& report);
    // Removes the stored draft only when it is the report with that id (the one just sent).
    QFuture<void> removeSent(const QString& id);
    // Completes when the last save or removal has finished, whatever its outcome.
    QFuture<void> pendingSave() const { return m_pending; }

private:
    QFuture<void> chain(std::function<QFuture<void>()> step);

    store::ServiceStorage& m_storage;
    QFuture<void> m_pending;
};

// The sentence the feedback page shows when its stored draft cannot be read.
inline constexpr char16_t DraftUnreadableMessage[] = u"The saved draft could not be opened. Try again.";

} // namespace bv::shell::account
