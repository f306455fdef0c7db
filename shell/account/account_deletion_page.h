#pragma once

#include "store/account_services.h"
#include "store/task.h"

#include <QObject>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace bv::store {
class AccountClient;
class WorkspaceController;
} // namespace bv::store

namespace bv::kit {
class ErrorNote;
class KitPage;
class LabeledField;
} // namespace bv::kit

namespace bv::shell::account {

// Deletes the account on the service and, once it confirmed, everything of it on this device; the
// controller reloads its (now empty) state. Refuses while a synchronization runs, and sends the
// request only after the actions already queued have finished, so no upload races the wipe.
QFuture<void> deleteWorkspaceAccount(store::WorkspaceController& controller, const QString& confirmationEmail);

// The state of the deletion page: the identity step, then the typed confirmation. The identity is
// confirmed again by signing in once more: with a connected Apple or Google account when this
// client can run that sign-in (it needs a sign-in browser), and otherwise, so that every account can
// be deleted, with a fresh code sent to the account's e-mail address. The workspace data is not
// touched before the service has confirmed the deletion.
class AccountDeletionState final : public QObject
{
    Q_OBJECT

public:
    AccountDeletionState(store::WorkspaceController& controller,
                         store::AccountProfile profile,
                         QObject* parent = nullptr);

    const store::AccountProfile& profile() const { return m_profile; }
    // The provider the identity step signs in with ("apple", then "google"), or none for the e-mail
    // code.
    std::optional<QString> identityProvider() const;

    bool busy() const { return m_busy; }
    bool identityConfirmed() const { return m_identityConfirmed; }
    const std::optional<QString>& challengeId() const { return m_challengeId; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    const QString& code() const { return m_code; }
    const QString& confirmation() const { return m_confirmation; }
    void setCode(const QString& text);
    void setConfirmation(const QString& text);

    // "Verifying…" while busy, "Confirm identity" before a code was sent, "Verify code" after.
    QString identityButtonLabel() const;
    void confirmIdentity();
    // Enabled when idle and the trimmed typed text is exactly the profile's e-mail.
    bool deleteEnabled() const;
    QString deleteLabel() const;
    void deleteAccount();

signals:
    void changed();
    // The account is gone: the page closes with true.
    void deleted();

private:
    void runDeletionAction(std::function<QFuture<void>()> action);
    store::Task<void> confirmIdentitySteps(std::optional<QString> provider, std::optional<QString> challenge, QString code);
    store::Task<void> deleteSteps(QString email);

    store::WorkspaceController& m_controller;
    store::AccountClient& m_client;
    store::AccountProfile m_profile;
    QString m_confirmation;
    QString m_code;
    std::optional<QString> m_challengeId;
    std::optional<QString> m_errorText;
    bool m_busy = false;
    bool m_identityConfirmed = false;
};

// The page at "/account/delete".
class AccountDeletionPage final : public QWidget
{
    Q_OBJECT

public:
    AccountDeletionPage(store::WorkspaceController& controller,
                        const store::AccountProfile& profile,
                        QWidget* parent = nullptr);

    AccountDeletionState& state() { return m_state; }

signals:
    // True once the account is deleted; the back button (refused while busy) gives none.
    void closeRequested(const QVariant& result);

private:
    void refresh();

    AccountDeletionState m_state;
    kit::KitPage* m_page = nullptr;
    QWidget* m_identityStep = nullptr;
    kit::LabeledField* m_codeField = nullptr;
    QLineEdit* m_code = nullptr;
    QPushButton* m_identityButton = nullptr;
    QWidget* m_confirmStep = nullptr;
    kit::LabeledField* m_confirmationField = nullptr;
    QLineEdit* m_confirmation = nullptr;
    QPushButton* m_delete = nullptr;
    kit::ErrorNote* m_error = nullptr;
};

} // namespace bv::shell::account
