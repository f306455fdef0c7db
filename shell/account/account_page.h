#pragma once

#include "shell/account/account_page_state.h"

#include <QFuture>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace bv::kit {
class AccountStatusNote;
class ErrorNote;
class KitPage;
class LabeledField;
class SignInPageFrame;
} // namespace bv::kit

namespace bv::shell::account {

// The layout rules of the profile view, on the width available to the page's content.
// The two cards side by side: from 880 (width over the text scale), while 14 px text stays at
// most 19 px, with a loaded profile.
bool accountCardsSideBySide(qreal width, qreal textScale, bool profileLoaded);
// Name and city side by side inside their card: from 480, while 14 px text stays at most 19 px.
bool profileFieldsSideBySide(qreal cardWidth, qreal textScale);

// The page at "/account": the sign-in flow inside the sign-in frame while nobody is signed in, the
// profile view (personal details, sign-in and security, sign-out and deletion) once signed in. It
// shows the state of its AccountPageState and forwards every input to it.
class AccountPage final : public QWidget
{
    Q_OBJECT

public:
    struct Hooks
    {
        // Opens a page of the maker's web site under "en/" (the legal links).
        std::function<void(const QString& path)> openWebsitePage;
        // Pushes the deletion page for the profile; completes with true once the account is gone.
        std::function<QFuture<bool>(const store::AccountProfile& profile)> openDeletion;
        // A further card of the profile view under the two cards (the billing details), built once
        // over the page's state; none shows none.
        std::function<QWidget*(AccountPageState& state)> extraCard;
    };

    AccountPage(store::AccountClient& client,
                AccountPageState::Options options,
                Hooks hooks,
                QWidget* parent = nullptr);
    ~AccountPage() override;

    AccountPageState& state() { return *m_state; }

signals:
    // The page asks to be closed with this result (the back button gives none).
    void closeRequested(const QVariant& result);
    // A sentence for the workspace snackbar.
    void message(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildSignInForm();
    QWidget* buildProfileView();
    QWidget* buildPersonalCard();
    QWidget* buildSecurityCard();
    QLabel* serviceAddressLine(const QString& key, QWidget* parent);
    void refresh();
    void refreshSignIn();
    void refreshProfile();
    void arrangeCards();
    void openDeletion();

    std::unique_ptr<AccountPageState> m_state;
    Hooks m_hooks;
    bool m_started = false;
    QStackedLayout* m_views = nullptr;
    kit::SignInPageFrame* m_signInFrame = nullptr;
    kit::KitPage* m_profilePage = nullptr;

    // Sign-in flow.
    QLabel* m_expired = nullptr;
    kit::AccountStatusNote* m_signInNotice = nullptr;
    QWidget* m_codeStep = nullptr;
    QLabel* m_codeEmail = nullptr;
    QPushButton* m_changeEmail = nullptr;
    kit::LabeledField* m_codeField = nullptr;
    QLineEdit* m_code = nullptr;
    QLabel* m_intro = nullptr;
    kit::LabeledField* m_emailField = nullptr;
    QLineEdit* m_email = nullptr;
    kit::LabeledField* m_passwordField = nullptr;
    QLineEdit* m_password = nullptr;
    kit::ErrorNote* m_signInError = nullptr;
    QPushButton* m_submit = nullptr;
    QPushButton* m_resend = nullptr;
    QPushButton* m_modeSwitch = nullptr;
    QWidget* m_methodsProgress = nullptr;
    QLabel* m_emailUnavailable = nullptr;
    QWidget* m_providers = nullptr;
    QAbstractButton* m_apple = nullptr;
    QAbstractButton* m_google = nullptr;
    QWidget* m_methodsRow = nullptr;
    QLabel* m_methodsNote = nullptr;
    QPushButton* m_methodsRetry = nullptr;

    // Profile view.
    QVBoxLayout* m_headerSlot = nullptr;
    QWidget* m_header = nullptr;
    QString m_headerName;
    QString m_headerEmail;
    QProgressBar* m_progress = nullptr;
    kit::ErrorNote* m_profileActionError = nullptr;
    kit::AccountStatusNote* m_profileNotice = nullptr;
    QWidget* m_loadFailure = nullptr;
    kit::ErrorNote* m_loadFailureNote = nullptr;
    QGridLayout* m_cards = nullptr;
    QWidget* m_personalCard = nullptr;
    QWidget* m_securityCard = nullptr;
    bool m_cardsSideBySide = false;

    QGridLayout* m_personalFields = nullptr;
    kit::LabeledField* m_nameField = nullptr;
    QLineEdit* m_name = nullptr;
    kit::LabeledField* m_cityField = nullptr;
    QLineEdit* m_city = nullptr;
    bool m_fieldsSideBySide = true;
    QPushButton* m_saveProfile = nullptr;
    QPushButton* m_discardProfile = nullptr;
    kit::AccountStatusNote* m_unsavedNote = nullptr;
    kit::AccountStatusNote* m_savedNote = nullptr;

    QLabel* m_googleStatus = nullptr;
    QPushButton* m_googleConnect = nullptr;
    QWidget* m_googleConnected = nullptr;
    QLabel* m_appleStatus = nullptr;
    QPushButton* m_appleConnect = nullptr;
    QWidget* m_appleConnected = nullptr;
    QLabel* m_securityMethodsNote = nullptr;
    QWidget* m_passwordBlock = nullptr;
    kit::AccountStatusNote* m_passwordSavedNote = nullptr;
    QLabel* m_passwordState = nullptr;
    QLabel* m_passwordHint = nullptr;
    QPushButton* m_passwordButton = nullptr;
    QWidget* m_passwordForm = nullptr;
    kit::LabeledField* m_currentPasswordField = nullptr;
    QLineEdit* m_currentPassword = nullptr;
    kit::LabeledField* m_newPasswordField = nullptr;
    QLineEdit* m_newPassword = nullptr;
    kit::LabeledField* m_confirmPasswordField = nullptr;
    QLineEdit* m_confirmPassword = nullptr;
    QPushButton* m_savePassword = nullptr;
    QPushButton* m_cancelPassword = nullptr;

    QPushButton* m_signOut = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace bv::shell::account
