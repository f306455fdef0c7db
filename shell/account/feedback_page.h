#pragma once

#include "shell/account/feedback_report.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace bv::store {
class AccountSession;
}

namespace bv::shell::account {

// The page at "/feedback": a bug report or feedback, kept as a draft while it is written (so it
// survives closing the page) and sent to the service without signing in.
class FeedbackPage final : public QWidget
{
    Q_OBJECT

public:
    FeedbackPage(FeedbackDraftStore& drafts, store::AccountSession& session, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    const QString& loadError() const { return m_loadError; }
    const FeedbackReport& report() const { return m_report; }

signals:
    void closeRequested(const QVariant& result);
    void message(const QString& text);

private:
    void load();
    void refresh();
    FeedbackReport reportFromForm() const;
    void saveDraft();
    void send();

    FeedbackDraftStore& m_drafts;
    store::AccountSession& m_session;
    FeedbackReport m_report;
    bool m_loading = false;
    bool m_sending = false;
    QString m_loadError;
    QTimer* m_saveTimer = nullptr;

    QComboBox* m_kind = nullptr;
    QLineEdit* m_subject = nullptr;
    QPlainTextEdit* m_message = nullptr;
    QPlainTextEdit* m_steps = nullptr;
    QLineEdit* m_replyEmail = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_send = nullptr;
};

} // namespace bv::shell::account
