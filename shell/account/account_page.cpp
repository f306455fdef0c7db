#include "shell/account/account_page.h"

#include "shell/theme/workspace_theme.h"
#include "store/account_client.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::shell::account {
namespace {

QLabel* smallText(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (name) {
        label->setObjectName(QString::fromLatin1(name));
    }
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

QLabel* fieldError(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setProperty("errorText", true);
    label->hide();
    return label;
}

void showError(QLabel* label, const std::optional<QString>& error)
{
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
}

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setWeight(QFont::Medium);
    label->setFont(font);
    return label;
}

QPushButton* textButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Enter in a field, as the form's keyboard actions use it.
class EnterFilter final : public QObject
{
public:
    EnterFilter(std::function<void()> onEnter, QObject* parent)
        : QObject(parent)
        , m_onEnter(std::move(onEnter))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_onEnter();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onEnter;
};

} // namespace

AccountPage::AccountPage(store::AccountClient& client, SignInForm::Options options, QWidget* parent)
    : QWidget(parent)
    , m_form(std::make_unique<SignInForm>(client, std::move(options)))
{
    setObjectName(QStringLiteral("accountPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_views = new QStackedWidget(this);
    layout->addWidget(m_views);

    m_signIn = new QWidget;
    m_signIn->setObjectName(QStringLiteral("account-sign-in"));
    buildSignIn(m_signIn);
    auto* scroll = new QScrollArea;
    scroll->setWidget(m_signIn);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_views->addWidget(scroll);

    m_profile = new QWidget;
    m_profile->setObjectName(QStringLiteral("account-profile"));
    buildProfile(m_profile);
    m_views->addWidget(m_profile);

    connect(m_form.get(), &SignInForm::changed, this, &AccountPage::refresh);
    connect(m_form.get(), &SignInForm::closeRequested, this, [this](bool result) {
        emit closeRequested(QVariant(result));
    });
    connect(m_form.get(), &SignInForm::message, this, &AccountPage::message);
    applyColours();
    refresh();
}

AccountPage::~AccountPage() = default;

void AccountPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        m_form->start();
    }
}

void AccountPage::buildSignIn(QWidget* host)
{
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->addStretch(1);
    auto* centre = new QHBoxLayout;
    outer->addLayout(centre);
    outer->addStretch(2);
    auto* frame = new QWidget(host);
    frame->setMaximumWidth(440);
    frame->setMinimumWidth(280);
    centre->addStretch(1);
    centre->addWidget(frame, 4);
    centre->addStretch(1);
    auto* frameColumn = new QVBoxLayout(frame);
    frameColumn->setContentsMargins(0, 0, 0, 0);
    frameColumn->setSpacing(0);

    auto* topRow = new QHBoxLayout;
    auto* back = textButton(QString::fromUtf16(u"← Back"), QStringLiteral("accountBackButton"), frame);
    connect(back, &QPushButton::clicked, this, [this] {
        emit closeRequested(QVariant());
    });
    auto* brand = new QLabel(QStringLiteral("Brevanto"), frame);
    QFont brandFont = brand->font();
    brandFont.setWeight(QFont::Bold);
    brandFont.setPixelSize(16);
    brand->setFont(brandFont);
    topRow->addWidget(back);
    topRow->addStretch(1);
    topRow->addWidget(brand);
    frameColumn->addLayout(topRow);
    frameColumn->addSpacing(20);

    auto* card = new QFrame(frame);
    card->setObjectName(QStringLiteral("signInCard"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setAutoFillBackground(true);
    card->setBackgroundRole(QPalette::Base);
    frameColumn->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);

    m_title = new QLabel(card);
    m_title->setObjectName(QStringLiteral("signInTitle"));
    m_title->setAccessibleName(QStringLiteral("Heading"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(26);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    column->addWidget(m_title);
    column->addSpacing(24);

    m_expired = new QLabel(QStringLiteral("Your session expired. Sign in again."), card);
    m_expired->setObjectName(QStringLiteral("signInExpiredNote"));
    m_expired->setWordWrap(true);
    column->addWidget(m_expired);
    m_info = new QLabel(card);
    m_info->setObjectName(QStringLiteral("signInInfo"));
    m_info->setWordWrap(true);
    column->addWidget(m_info);

    // Code step.
    m_codeStep = new QWidget(card);
    auto* code = new QVBoxLayout(m_codeStep);
    code->setContentsMargins(0, 0, 0, 0);
    code->setSpacing(4);
    code->addWidget(smallText(QStringLiteral("We sent a six-digit code to"), m_codeStep));
    m_codeEmail = new QLabel(m_codeStep);
    m_codeEmail->setObjectName(QStringLiteral("signInCodeEmail"));
    m_codeEmail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont emailFont = m_codeEmail->font();
    emailFont.setWeight(QFont::DemiBold);
    m_codeEmail->setFont(emailFont);
    code->addWidget(m_codeEmail);
    m_changeEmail = textButton(QStringLiteral("Change email"), QStringLiteral("signInChangeEmail"), m_codeStep);
    code->addWidget(m_changeEmail, 0, Qt::AlignLeft);
    code->addSpacing(12);
    code->addWidget(fieldLabel(QStringLiteral("Verification code"), m_codeStep));
    m_code = new QLineEdit(m_codeStep);
    m_code->setObjectName(QStringLiteral("sign-in-code"));
    m_code->setAccessibleName(QStringLiteral("Verification code"));
    m_code->setMaxLength(6);
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), m_code));
    QFont codeFont = m_code->font();
    codeFont.setPixelSize(24);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    m_code->setFont(codeFont);
    code->addWidget(m_code);
    m_codeError = fieldError(m_codeStep, QStringLiteral("signInCodeError"));
    code->addWidget(m_codeError);
    column->addWidget(m_codeStep);

    // Email step.
    m_emailStep = new QWidget(card);
    auto* email = new QVBoxLayout(m_emailStep);
    email->setContentsMargins(0, 0, 0, 0);
    email->setSpacing(4);
    m_intro = smallText(QStringLiteral("Use your email to sign in or create an account."), m_emailStep, "signInIntro");
    email->addWidget(m_intro);
    email->addSpacing(16);
    email->addWidget(fieldLabel(QStringLiteral("Email"), m_emailStep));
    m_email = new QLineEdit(m_emailStep);
    m_email->setObjectName(QStringLiteral("sign-in-email"));
    m_email->setAccessibleName(QStringLiteral("Email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    email->addWidget(m_email);
    m_emailError = fieldError(m_emailStep, QStringLiteral("signInEmailError"));
    email->addWidget(m_emailError);
    m_passwordRow = new QWidget(m_emailStep);
    auto* passwordColumn = new QVBoxLayout(m_passwordRow);
    passwordColumn->setContentsMargins(0, 16, 0, 0);
    passwordColumn->setSpacing(4);
    passwordColumn->addWidget(fieldLabel(QStringLiteral("Password"), m_passwordRow));
    auto* passwordLine = new QHBoxLayout;
    m_password = new QLineEdit(m_passwordRow);
    m_password->setObjectName(QStringLiteral("sign-in-password"));
    m_password->setAccessibleName(QStringLiteral("Password"));
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    m_passwordToggle = new QToolButton(m_passwordRow);
    m_passwordToggle->setObjectName(QStringLiteral("signInPasswordToggle"));
    m_passwordToggle->setAutoRaise(true);
    passwordLine->addWidget(m_password, 1);
    passwordLine->addWidget(m_passwordToggle);
    passwordColumn->addLayout(passwordLine);
    m_passwordError = fieldError(m_passwordRow, QStringLiteral("signInPasswordError"));
    passwordColumn->addWidget(m_passwordError);
    email->addWidget(m_passwordRow);
    column->addWidget(m_emailStep);

    column->addSpacing(16);
    m_error = new QLabel(card);
    m_error->setObjectName(QStringLiteral("signInError"));
    m_error->setWordWrap(true);
    m_error->setMargin(12);
    m_error->setAutoFillBackground(true);
    column->addWidget(m_error);
    column->addSpacing(20);

    m_submit = new QPushButton(card);
    m_submit->setObjectName(QStringLiteral("sign-in-submit"));
    m_submit->setDefault(true);
    m_submit->setMinimumHeight(48);
    m_submit->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_submit);
    m_resend = textButton(QString(), QStringLiteral("signInResend"), card);
    column->addWidget(m_resend);
    column->addSpacing(6);
    m_modeSwitch = textButton(QString(), QStringLiteral("signInModeSwitch"), card);
    column->addWidget(m_modeSwitch);

    m_configProgress = new QProgressBar(card);
    m_configProgress->setObjectName(QStringLiteral("signInConfigProgress"));
    m_configProgress->setRange(0, 0);
    m_configProgress->setTextVisible(false);
    m_configProgress->setFixedHeight(4);
    m_configProgress->setAccessibleName(QString::fromUtf16(u"Checking sign-in methods…"));
    column->addSpacing(12);
    column->addWidget(m_configProgress);
    m_emailUnavailable =
        smallText(QStringLiteral("Email codes are currently unavailable."), card, "signInEmailUnavailable");
    column->addWidget(m_emailUnavailable);

    m_socialBlock = new QWidget(card);
    auto* social = new QVBoxLayout(m_socialBlock);
    social->setContentsMargins(0, 18, 0, 0);
    social->setSpacing(10);
    auto* orRow = new QHBoxLayout;
    auto line = [this] {
        auto* rule = new QFrame(m_socialBlock);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Plain);
        rule->setForegroundRole(QPalette::Mid);
        return rule;
    };
    orRow->addWidget(line(), 1);
    orRow->addSpacing(14);
    orRow->addWidget(smallText(QStringLiteral("or"), m_socialBlock));
    orRow->addSpacing(14);
    orRow->addWidget(line(), 1);
    social->addLayout(orRow);
    m_apple = new QPushButton(QStringLiteral("Continue with Apple"), m_socialBlock);
    m_apple->setObjectName(QStringLiteral("signInApple"));
    m_google = new QPushButton(QStringLiteral("Continue with Google"), m_socialBlock);
    m_google->setObjectName(QStringLiteral("signInGoogle"));
    for (QPushButton* button : {m_apple, m_google}) {
        button->setMinimumHeight(48);
        social->addWidget(button);
    }
    column->addWidget(m_socialBlock);

    auto* noteRow = new QHBoxLayout;
    noteRow->setContentsMargins(0, 12, 0, 0);
    m_methodsNote = smallText(QString(), card, "signInMethodsNote");
    m_methodsRetry = textButton(QStringLiteral("Retry"), QStringLiteral("signInMethodsRetry"), card);
    noteRow->addWidget(m_methodsNote, 1);
    noteRow->addWidget(m_methodsRetry);
    column->addLayout(noteRow);

    frameColumn->addSpacing(16);
    auto* legal = smallText(QString::fromUtf16(u"Privacy Policy · Cookies & local storage · Terms of Use · Your data and rights"),
                            frame,
                            "signInLegalLinks");
    legal->setAlignment(Qt::AlignCenter);
    frameColumn->addWidget(legal);

    connect(m_email, &QLineEdit::textEdited, m_form.get(), &SignInForm::setEmail);
    connect(m_password, &QLineEdit::textEdited, m_form.get(), &SignInForm::setPassword);
    connect(m_code, &QLineEdit::textEdited, m_form.get(), &SignInForm::setCode);
    connect(m_passwordToggle, &QToolButton::clicked, m_form.get(), &SignInForm::togglePasswordVisible);
    connect(m_submit, &QPushButton::clicked, m_form.get(), &SignInForm::submit);
    connect(m_resend, &QPushButton::clicked, m_form.get(), &SignInForm::resend);
    connect(m_changeEmail, &QPushButton::clicked, this, [this] {
        m_form->resetForm();
    });
    connect(m_modeSwitch, &QPushButton::clicked, this, [this] {
        m_form->resetForm(!m_form->passwordMode());
    });
    connect(m_methodsRetry, &QPushButton::clicked, this, [this] {
        m_form->loadConfiguration();
    });
    connect(m_apple, &QPushButton::clicked, this, [this] {
        m_form->startSocialSignIn(QStringLiteral("apple"));
    });
    connect(m_google, &QPushButton::clicked, this, [this] {
        m_form->startSocialSignIn(QStringLiteral("google"));
    });
    // Enter submits from the email field only in code mode; in password mode it moves on.
    m_email->installEventFilter(new EnterFilter(
        [this] {
            if (m_form->passwordMode()) {
                m_password->setFocus();
            } else if (m_form->submitEnabled()) {
                m_form->submit();
            }
        },
        m_email));
    for (QLineEdit* field : {m_password, m_code}) {
        field->installEventFilter(new EnterFilter(
            [this] {
                if (m_form->submitEnabled()) {
                    m_form->submit();
                }
            },
            field));
    }
    connect(m_email, &QLineEdit::editingFinished, this, [this] {
        if (!m_form->email().trimmed().isEmpty()) {
            showError(m_emailError, signInEmailError(m_form->email()));
        }
    });
}

void AccountPage::buildProfile(QWidget* host)
{
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Profile"), host);
    title->setObjectName(QStringLiteral("profileTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addSpacing(12);
    m_profileEmail = new QLabel(host);
    m_profileEmail->setObjectName(QStringLiteral("profileEmail"));
    m_profileName = new QLabel(host);
    m_profileName->setObjectName(QStringLiteral("profileDisplayName"));
    m_profileCity = new QLabel(host);
    m_profileCity->setObjectName(QStringLiteral("profileCity"));
    m_profileStatus = new QLabel(host);
    m_profileStatus->setObjectName(QStringLiteral("profileStatus"));
    m_profileStatus->setWordWrap(true);
    for (QLabel* label : {m_profileEmail, m_profileName, m_profileCity, m_profileStatus}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }
    column->addSpacing(16);
    auto* signOut = new QPushButton(QStringLiteral("Sign out"), host);
    signOut->setObjectName(QStringLiteral("accountSignOut"));
    connect(signOut, &QPushButton::clicked, this, &AccountPage::signOutRequested);
    column->addWidget(signOut, 0, Qt::AlignLeft);
    column->addStretch(1);
}

void AccountPage::applyColours()
{
    // From the theme in force, so a switch of theme while the page is open is followed.
    const theme::WorkspaceTheme& look = theme::themeOf();
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->property("errorText").toBool()) {
            QPalette colours = label->palette();
            colours.setColor(QPalette::WindowText, look.scheme.error);
            label->setPalette(colours);
        }
    }
    QPalette positive = m_info->palette();
    positive.setColor(QPalette::WindowText, look.colors.success);
    m_info->setPalette(positive);
    // The error box: the error colour on the error container at 40 %.
    QPalette box = m_error->palette();
    box.setColor(QPalette::WindowText, look.scheme.error);
    box.setColor(QPalette::Window, theme::withAlpha(look.scheme.errorContainer, 0.4));
    m_error->setPalette(box);
}

void AccountPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColours();
    }
}

void AccountPage::refresh()
{
    const SignInForm& form = *m_form;
    if (form.isSignedIn()) {
        m_views->setCurrentWidget(m_profile);
        m_profileEmail->setText(form.profile() ? form.profile()->email : form.email());
        m_profileName->setText(form.displayName().isEmpty() ? QString() : QStringLiteral("Name: ") + form.displayName());
        m_profileCity->setText(form.city().isEmpty() ? QString() : QStringLiteral("City: ") + form.city());
        m_profileName->setVisible(!form.displayName().isEmpty());
        m_profileCity->setVisible(!form.city().isEmpty());
        if (form.profileLoading()) {
            m_profileStatus->setText(QString::fromUtf16(u"Loading profile…"));
        } else {
            m_profileStatus->setText(form.profileError().value_or(form.infoText().value_or(QString())));
        }
        return;
    }
    m_views->setCurrentIndex(0);
    const bool codeStep = form.inCodeStep();
    const bool busy = form.busy();
    m_title->setText(form.title());
    m_expired->setVisible(form.sessionExpired() && !codeStep);
    m_info->setText(form.infoText().value_or(QString()));
    m_info->setVisible(form.infoText().has_value());

    m_codeStep->setVisible(codeStep);
    m_emailStep->setVisible(!codeStep);
    m_codeEmail->setText(form.email().trimmed());
    m_changeEmail->setEnabled(!busy);
    {
        const QSignalBlocker blockEmail(m_email);
        const QSignalBlocker blockPassword(m_password);
        const QSignalBlocker blockCode(m_code);
        if (m_email->text() != form.email()) {
            m_email->setText(form.email());
        }
        if (m_password->text() != form.password()) {
            m_password->setText(form.password());
        }
        if (m_code->text() != form.code()) {
            m_code->setText(form.code());
        }
    }
    m_email->setEnabled(!busy);
    m_password->setEnabled(!busy);
    m_code->setEnabled(!busy);
    m_intro->setVisible(!form.passwordMode());
    m_passwordRow->setVisible(form.passwordMode());
    m_password->setEchoMode(form.passwordVisible() ? QLineEdit::Normal : QLineEdit::Password);
    m_passwordToggle->setToolTip(form.passwordVisible() ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
    m_passwordToggle->setText(form.passwordVisible() ? QStringLiteral("Hide") : QStringLiteral("Show"));
    showError(m_emailError, form.emailError());
    showError(m_passwordError, form.passwordError());
    showError(m_codeError, form.codeError());
    showError(m_error, form.actionError());

    m_submit->setText(form.submitLabel());
    m_submit->setEnabled(form.submitEnabled());
    m_resend->setVisible(codeStep);
    m_resend->setText(form.resendLabel());
    m_resend->setEnabled(form.resendEnabled());
    m_modeSwitch->setVisible(form.offersModeSwitch());
    m_modeSwitch->setText(form.modeSwitchLabel());
    m_modeSwitch->setEnabled(!busy);

    m_configProgress->setVisible(!codeStep && form.configurationLoading());
    m_emailUnavailable->setVisible(!codeStep && form.emailCodesUnavailable());
    m_socialBlock->setVisible(!codeStep);
    m_apple->setEnabled(form.socialEnabled(QStringLiteral("apple")));
    m_google->setEnabled(form.socialEnabled(QStringLiteral("google")));
    const QString note = form.signInMethodsNote();
    m_methodsNote->setText(note);
    m_methodsNote->setVisible(!codeStep && !note.isEmpty() && !form.configurationLoading());
    m_methodsRetry->setVisible(!codeStep && form.signInMethodsNoteOffersRetry());
}

} // namespace bv::shell::account
