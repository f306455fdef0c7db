#pragma once

#include "shell/account/feedback_report.h"
#include "store/task.h"

#include <QObject>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;

namespace bv::kit {
class ErrorNote;
class FieldLabel;
class KitPage;
class LabeledField;
class SegmentedChoiceList;
} // namespace bv::kit

namespace bv::shell::account {

// The state of the feedback page: the loaded draft, a snapshot of the form stored after every
// change, the checks and the sending. It lives as long as the page; an answer that arrives after
// the page has gone changes nothing.
class FeedbackFormState final : public QObject
{
    Q_OBJECT

public:
    explicit FeedbackFormState(FeedbackDraftStore& drafts, QObject* parent = nullptr);

    // Loads the draft (at the start, on "Try again" and after "Write another report").
    void load();

    bool loading() const { return m_loading; }
    bool sending() const { return m_sending; }
    // The current snapshot; none until a draft was loaded.
    const std::optional<FeedbackReport>& report() const { return m_report; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    const std::optional<QString>& receiptId() const { return m_receiptId; }

    // The texts as typed; the steps are kept while the kind is "feedback" and sent only for a bug.
    const QString& kind() const { return m_kind; }
    const QString& subject() const { return m_subject; }
    const QString& message() const { return m_message; }
    const QString& steps() const { return m_steps; }
    const QString& replyEmail() const { return m_replyEmail; }
    bool isBug() const { return m_kind == u"bug"; }
    // Each change takes a new snapshot and queues its save.
    void setKind(const QString& kind);
    void setSubject(const QString& text);
    void setMessage(const QString& text);
    void setSteps(const QString& text);
    void setReplyEmail(const QString& text);

    // The checks run when "Send feedback" is pressed.
    const std::optional<QString>& subjectError() const { return m_subjectError; }
    const std::optional<QString>& messageError() const { return m_messageError; }
    const std::optional<QString>& replyEmailError() const { return m_replyEmailError; }
    bool validate();
    // Checks, saves the snapshot that is sent, sends it and, with a receipt, removes the draft.
    void send();
    // After a receipt: back to a fresh form (the sent draft is gone).
    void writeAnother();

signals:
    void changed();

private:
    void takeSnapshot();
    store::Task<void> loadSteps();
    store::Task<void> sendSteps(FeedbackReport report);

    FeedbackDraftStore& m_drafts;
    bool m_loading = true;
    bool m_sending = false;
    std::optional<FeedbackReport> m_report;
    std::optional<QString> m_errorText;
    std::optional<QString> m_receiptId;
    QString m_kind = QStringLiteral("feedback");
    QString m_subject;
    QString m_message;
    QString m_steps;
    QString m_replyEmail;
    std::optional<QString> m_subjectError;
    std::optional<QString> m_messageError;
    std::optional<QString> m_replyEmailError;
};

// The page at "/feedback": an idea or a bug report, kept as a draft on this device while it is
// written and sent to the service without signing in.
class FeedbackPage final : public QWidget
{
    Q_OBJECT

public:
    FeedbackPage(FeedbackDraftStore& drafts,
                 std::function<void(const QString& path)> openWebsitePage,
                 QWidget* parent = nullptr);

    FeedbackFormState& state() { return m_state; }

signals:
    void closeRequested(const QVariant& result);

private:
    QWidget* buildForm(std::function<void(const QString& path)> openWebsitePage);
    QWidget* buildReceipt();
    void refresh();

    FeedbackFormState m_state;
    kit::KitPage* m_page = nullptr;
    QPushButton* m_send = nullptr;
    QStackedLayout* m_bodies = nullptr;
    QWidget* m_loadingBody = nullptr;
    QWidget* m_receiptBody = nullptr;
    QLabel* m_receiptId = nullptr;
    QWidget* m_failureBody = nullptr;
    kit::ErrorNote* m_failureNote = nullptr;
    QWidget* m_formBody = nullptr;
    kit::ErrorNote* m_error = nullptr;
    kit::SegmentedChoiceList* m_kind = nullptr;
    kit::LabeledField* m_subjectField = nullptr;
    QLineEdit* m_subject = nullptr;
    kit::FieldLabel* m_feedbackLabel = nullptr;
    kit::FieldLabel* m_bugLabel = nullptr;
    kit::LabeledField* m_messageField = nullptr;
    QPlainTextEdit* m_message = nullptr;
    QWidget* m_stepsBlock = nullptr;
    QPlainTextEdit* m_steps = nullptr;
    kit::LabeledField* m_replyField = nullptr;
    QLineEdit* m_replyEmail = nullptr;
    QLabel* m_included = nullptr;
};

} // namespace bv::shell::account
