#pragma once

#include "shell/account/sign_in_form.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace bv::shell::account {

// The page at "/account": the sign-in form (email code or password, the providers shown disabled
// with their sentence) while nobody is signed in, the profile once someone is. It shows the state of
// its SignInForm and forwards every input to it.
class AccountPage final : public QWidget
{
    Q_OBJECT

public:
    AccountPage(store::AccountClient& client, SignInForm::Options options, QWidget* parent = nullptr);
    ~AccountPage() override;

    SignInForm& form() { return *m_form; }

signals:
    // The page asks to be closed with this result (the back button gives none).
    void closeRequested(const QVariant& result);
    // A sentence for the workspace snackbar.
    void message(const QString& text);
    // The profile's "Sign out".
    void signOutRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
    void buildSignIn(QWidget* host);
    void buildProfile(QWidget* host);
    void refresh();

    std::unique_ptr<SignInForm> m_form;
    bool m_started = false;
    QStackedWidget* m_views = nullptr;
    QWidget* m_signIn = nullptr;
    QWidget* m_profile = nullptr;

    QLabel* m_title = nullptr;
    QLabel* m_expired = nullptr;
    QLabel* m_info = nullptr;
    QWidget* m_codeStep = nullptr;
    QLabel* m_codeEmail = nullptr;
    QPushButton* m_changeEmail = nullptr;
    QLineEdit* m_code = nullptr;
    QLabel* m_codeError = nullptr;
    QWidget* m_emailStep = nullptr;
    QLabel* m_intro = nullptr;
    QLineEdit* m_email = nullptr;
    QLabel* m_emailError = nullptr;
    QWidget* m_passwordRow = nullptr;
    QLineEdit* m_password = nullptr;
    QToolButton* m_passwordToggle = nullptr;
    QLabel* m_passwordError = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_submit = nullptr;
    QPushButton* m_resend = nullptr;
    QPushButton* m_modeSwitch = nullptr;
    QProgressBar* m_configProgress = nullptr;
    QLabel* m_emailUnavailable = nullptr;
    QWidget* m_socialBlock = nullptr;
    QPushButton* m_apple = nullptr;
    QPushButton* m_google = nullptr;
    QLabel* m_methodsNote = nullptr;
    QPushButton* m_methodsRetry = nullptr;

    QLabel* m_profileEmail = nullptr;
    QLabel* m_profileName = nullptr;
    QLabel* m_profileCity = nullptr;
    QLabel* m_profileStatus = nullptr;
};

} // namespace bv::shell::account
