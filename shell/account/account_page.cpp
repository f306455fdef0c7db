/*
 * Shows a sign-in form or a profile view in one stacked widget, depending on whether the state is
 * signed in. Control runs in a loop: widget signals call setters and actions of AccountPageState,
 * the state emits changed, and refresh() writes its values back into the view on show. Both views
 * are built once in the constructor, before the first refresh, so the refresh code uses their
 * widgets without null checks. The profile cards are rearranged separately, because their layout
 * depends on page width, text scale and whether a profile is loaded.
 */
#include "shell/account/account_page.h"

#include "shell/account/form_widgets.h"
#include "shell/kit/account_controls.h"
#include "shell/kit/fields.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/kit/sign_in_frame.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/account_client.h"
#include "store/account_session.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace bv::shell::account {
namespace {

// Used both as the page's maximum content width and in arrangeCards(). The two must stay equal, or
// the cards would change columns at widths that do not match what is displayed.
constexpr qreal ProfileMaxWidth = 1040;

// The parent may be left out when the line goes straight into a layout, because Qt gives it a
// parent once that layout belongs to a widget.
QFrame* divider(QWidget* parent = nullptr)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// The children may be created without a parent, as addWidget() on an installed layout makes them
// children of the holder. The holder itself may be handed to another layout in the same way.
QWidget* column(QList<QWidget*> children, int spacing, QWidget* parent = nullptr)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) {
        layout->addWidget(child);
    }
    return holder;
}

// Every keystroke goes to the state and comes back here through refresh(). Writing only on a
// difference matters, because QLineEdit::setText() moves the cursor to the end and clears the undo
// history. For example, after typing x between a and b both sides hold "axb", so nothing is
// written and the cursor stays in place. The blocker keeps a real write from being announced as a
// text change.
void setText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text) {
        const QSignalBlocker block(edit);
        edit->setText(text);
    }
}

// The field knows no optional, so a missing error becomes the empty string. Comparing first leaves
// the field alone during the many refreshes that do not change its error.
void showError(kit::LabeledField* field, const std::optional<QString>& error)
{
    if (field->error() != error.value_or(QString())) {
        field->setError(error.value_or(QString()));
    }
}

// The eye of the password field's toggle, crossed out while the password shows, in the theme's
// muted colour.
void paintPasswordToggle(const QLineEdit* edit, QAction* toggle)
{
    // The echo mode is read from the edit itself, so the theme callback can repaint the icon
    // without asking the page state.
    const bool shown = edit->echoMode() == QLineEdit::Normal;
    toggle->setIcon(kit::kitIcon(shown ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                 theme::themeOf().colors.mutedForeground,
                                 20));
}

// A password line edit whose trailing button shows or hides the text of every password field of
// the page ("Show password" while hidden, "Hide password" while shown).
QLineEdit* passwordEdit(const QString& key, AccountPageState& state, QWidget* parent = nullptr)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(key);
    edit->setEchoMode(QLineEdit::Password);
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    // The action starts with an empty icon, which paintPasswordToggle() replaces. It must stay the
    // first action of the edit, because refreshPasswordEdit() finds it with actions().first().
    auto* toggle = edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    toggle->setObjectName(key + QStringLiteral("-visibility"));
    theme::followTheme(toggle, [edit, toggle] { paintPasswordToggle(edit, toggle); });
    // The click changes only the state. The echo mode follows when the resulting refresh calls
    // refreshPasswordEdit(), which is how the three fields of the password form switch together.
    QObject::connect(toggle, &QAction::triggered, &state, &AccountPageState::toggleShowPassword);
    return edit;
}

void refreshPasswordEdit(QLineEdit* edit, bool shown)
{
    // The echo mode has to be set before paintPasswordToggle() is called below, since the icon is
    // chosen from it. In the other order the icon would show the previous mode.
    edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    const QList<QAction*> actions = edit->actions();
    if (actions.isEmpty()) {
        return;
    }
    QAction* toggle = actions.first();
    const QString tip = shown ? QStringLiteral("Hide password") : QStringLiteral("Show password");
    toggle->setToolTip(tip);
    toggle->setText(tip);
    paintPasswordToggle(edit, toggle);
}

// "Continue with Apple" in white on black, "Continue with Google" in dark grey on white.
class ProviderButton final : public QAbstractButton
{
public:
    // A provider other than "apple" gets the Google look and label. The text set here is what
    // paintEvent() draws, and it doubles as the accessible name.
    ProviderButton(const QString& provider, QWidget* parent = nullptr)
        : QAbstractButton(parent)
        , m_apple(provider == u"apple")
    {
        setObjectName(m_apple ? QStringLiteral("signInApple") : QStringLiteral("signInGoogle"));
        setText(m_apple ? QStringLiteral("Continue with Apple") : QStringLiteral("Continue with Google"));
        setAccessibleName(text());
        kit::makeClickable(*this);
    }

    // A bare QAbstractButton has no size hint for its text, so without this override a layout
    // would have nothing to go by.
    QSize sizeHint() const override { return {280, 48}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const theme::WorkspaceTheme& look = theme::themeOf();
        const QColor fill = m_apple ? QColor(0, 0, 0) : QColor(255, 255, 255);
        const QColor ink = m_apple ? QColor(255, 255, 255) : QColor(0x1F, 0x1F, 0x1F);
        // The opacity applies to everything painted after it, so a disabled button fades as a
        // whole: face, outline and text.
        painter.setOpacity(isEnabled() ? 1.0 : 0.45);
        QPainterPath face;
        // The inset of one pixel leaves room for the focus ring. Its pen is two pixels wide and
        // centred on the path, so it reaches one pixel outwards, exactly to the widget's edge, and
        // is not clipped.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        face.addRoundedRect(box, look.r(), look.r());
        painter.fillPath(face, fill);
        // The white face could vanish on a light page, so only that variant gets a thin outline.
        // The tint, the focus ring and the text are painted later and therefore lie on top of it.
        if (!m_apple) {
            painter.setPen(QPen(QColor(0xDA, 0xDC, 0xE0), 1));
            painter.drawPath(face);
        }
        if (isEnabled() && (underMouse() || isDown())) {
            // Pressing wins over hovering: a button that is both gets the stronger tint only, not
            // the two added together.
            painter.fillPath(face, isDown() ? theme::withAlpha(ink, 0.16) : theme::withAlpha(ink, 0.08));
        }
        if (kit::hasKeyboardFocus(this)) {
            painter.setPen(QPen(look.colors.ring, 2));
            painter.drawPath(face);
        }
        painter.setPen(ink);
        painter.setFont(look.font(theme::TextRole::button));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_apple;
};

QProgressBar* busyBar(const QString& label, QWidget* parent = nullptr)
{
    auto* bar = new QProgressBar(parent);
    // An equal minimum and maximum of 0 puts QProgressBar into its busy mode, which shows activity
    // without a percentage. As no text is drawn, the accessible name is what tells a screen reader
    // the purpose.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    bar->setAccessibleName(label);
    return bar;
}

} // namespace

bool accountCardsSideBySide(qreal width, qreal textScale, bool profileLoaded)
{
    // The width is measured in units of the text scale, but text smaller than normal does not
    // lower the requirement. A width of 1040 passes at scale 1, and at 1.2 it counts as about 867
    // and fails. The second limit ends two columns above a scale of about 1.36 however wide the
    // page is: at 1.4, 14 * 1.4 is 19.6. Without a loaded profile the personal card is hidden, so
    // there is nothing to put side by side.
    const qreal scale = std::max<qreal>(1, textScale);
    return profileLoaded && width / scale >= 880 && 14 * textScale <= 19;
}

bool profileFieldsSideBySide(qreal cardWidth, qreal textScale)
{
    // Same scaling rule as for the cards, applied to the inner width of the personal card. A width
    // of 509 passes at scale 1, but at 1.1 it counts as about 463 and the fields are stacked.
    const qreal scale = std::max<qreal>(1, textScale);
    return cardWidth / scale >= 480 && 14 * textScale <= 19;
}

AccountPage::AccountPage(store::AccountClient& client,
                         AccountPageState::Options options,
                         Hooks hooks,
                         QWidget* parent)
    : QWidget(parent)
    , m_state(std::make_unique<AccountPageState>(client, std::move(options)))
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("accountPage"));
    m_views = new QStackedLayout(this);
    m_views->setContentsMargins(0, 0, 0, 0);

    // The build functions connect widgets to the page state, so they may run only after m_state
    // exists; the initializer list takes care of that.
    m_signInFrame = new kit::SignInPageFrame(QStringLiteral("Sign in"), buildSignInForm(), m_hooks.openWebsitePage);
    m_signInFrame->setObjectName(QStringLiteral("account-sign-in"));
    m_views->addWidget(m_signInFrame);

    kit::KitPage::Options page;
    page.title = QStringLiteral("Profile");
    // buildProfileView() already calls arrangeCards(), at a time when m_profilePage is not
    // assigned yet. That first arrangement therefore uses this widget's own width, and later calls
    // use the page's width.
    page.body = buildProfileView();
    page.maxContentWidth = ProfileMaxWidth;
    page.key = QStringLiteral("account-profile");
    m_profilePage = new kit::KitPage(page);
    m_views->addWidget(m_profilePage);

    // Both frames' back buttons close this page, without a result.
    for (kit::PageFrame* frame : {static_cast<kit::PageFrame*>(m_signInFrame), static_cast<kit::PageFrame*>(m_profilePage)}) {
        connect(frame, &kit::PageFrame::closeRequested, this, [this] {
            emit closeRequested(QVariant());
        });
    }
    connect(m_state.get(), &AccountPageState::changed, this, &AccountPage::refresh);
    // Unlike the back buttons, which give an empty QVariant, a close asked for by the state
    // carries its bool, so a receiver can tell the two apart.
    connect(m_state.get(), &AccountPageState::closeRequested, this, [this](bool result) {
        emit closeRequested(QVariant(result));
    });
    connect(m_state.get(), &AccountPageState::message, this, &AccountPage::message);
    // A changed display setting can alter the text scale, and with it the column decisions,
    // without any resize event.
    connect(&theme::DisplaySettings::instance(), &theme::DisplaySettings::changed, this, &AccountPage::arrangeCards);
    // Nothing has emitted changed yet, so this first call selects the view and fills in the labels
    // and buttons that were created with empty texts.
    refresh();
}

AccountPage::~AccountPage() = default;

void AccountPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The state is started on the first show rather than in the constructor, so a page that is
    // built but not shown does not start it. The flag is set before the call, so neither a later
    // show nor one arriving during start() can start it twice.
    if (!m_started) {
        m_started = true;
        m_state->start();
    }
}

void AccountPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeCards();
}

// ---- the sign-in form -----------------------------------------------------------------------------

QWidget* AccountPage::buildSignInForm()
{
    // The code step and the e-mail and password step share this one form. All their widgets exist
    // from the start in their order on screen, and refreshSignIn() decides which of them are
    // visible, so changing the step creates or destroys nothing.
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("signInForm"));
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    AccountPageState& state = *m_state;

    m_expired = bodyText(QStringLiteral("Your session expired. Sign in again."), form);
    m_expired->setObjectName(QStringLiteral("signInExpiredNote"));
    layout->addWidget(m_expired);
    m_signInNotice = new kit::AccountStatusNote(QString(), true, form);
    m_signInNotice->setObjectName(QStringLiteral("signInNotice"));
    layout->addWidget(m_signInNotice);

    // The code step.
    m_codeStep = new QWidget(form);
    auto* code = new QVBoxLayout(m_codeStep);
    code->setContentsMargins(0, 0, 0, 0);
    code->setSpacing(4);
    code->addWidget(mutedText(QStringLiteral("We sent a six-digit code to"), m_codeStep));
    m_codeEmail = bodyText(QString(), m_codeStep);
    m_codeEmail->setObjectName(QStringLiteral("signInCodeEmail"));
    m_codeEmail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    code->addWidget(m_codeEmail);
    m_changeEmail = textButton(QStringLiteral("Change email"), QStringLiteral("signInChangeEmail"), m_codeStep);
    code->addWidget(m_changeEmail, 0, Qt::AlignLeft);
    code->addSpacing(8);
    m_code = new QLineEdit(m_codeStep);
    m_code->setObjectName(QStringLiteral("sign-in-code"));
    m_code->setMaxLength(6);
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    // Digits only; spaces are let through so that a pasted code with spaces is trimmed, not cut.
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), m_code));
    m_codeField = new kit::LabeledField(QStringLiteral("Verification code"), m_code, m_codeStep);
    m_codeField->setObjectName(QStringLiteral("signInCodeField"));
    code->addWidget(m_codeField);
    layout->addWidget(m_codeStep);

    // The e-mail and password step.
    m_intro = mutedText(QStringLiteral("Use your email to sign in or create an account."), form);
    m_intro->setObjectName(QStringLiteral("signInIntro"));
    layout->addWidget(m_intro);
    m_email = new QLineEdit(form);
    m_email->setObjectName(QStringLiteral("sign-in-email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    m_emailField = new kit::LabeledField(QStringLiteral("Email"), m_email, form);
    m_emailField->setObjectName(QStringLiteral("signInEmailField"));
    layout->addWidget(m_emailField);
    m_password = passwordEdit(QStringLiteral("sign-in-password"), state, form);
    m_passwordField = new kit::LabeledField(QStringLiteral("Password"), m_password, form);
    m_passwordField->setObjectName(QStringLiteral("signInPasswordField"));
    layout->addWidget(m_passwordField);

    m_signInError = new kit::ErrorNote(QString(), form);
    m_signInError->setObjectName(QStringLiteral("signInError"));
    layout->addWidget(m_signInError);

    m_submit = primaryButton(QString(), QStringLiteral("sign-in-submit"), form);
    m_submit->setMinimumHeight(44);
    layout->addWidget(m_submit);
    m_resend = textButton(QString(), QStringLiteral("signInResend"), form);
    layout->addWidget(m_resend);
    m_modeSwitch = textButton(QString(), QStringLiteral("signInModeSwitch"), form);
    layout->addWidget(m_modeSwitch);

    // Created without a parent; adding it to the form's layout below gives it one. The label is
    // passed twice because the bar itself shows no text and needs it as its accessible name.
    m_methodsProgress = column({mutedText(QString::fromUtf16(u"Checking sign-in methods…"), nullptr, true),
                                busyBar(QString::fromUtf16(u"Checking sign-in methods…"))},
                               6);
    m_methodsProgress->setObjectName(QStringLiteral("signInConfigProgress"));
    layout->addWidget(m_methodsProgress);
    m_emailUnavailable = mutedText(QStringLiteral("Email codes are currently unavailable."), form);
    m_emailUnavailable->setObjectName(QStringLiteral("signInEmailUnavailable"));
    layout->addWidget(m_emailUnavailable);

    m_providers = new QWidget(form);
    auto* providers = new QVBoxLayout(m_providers);
    providers->setContentsMargins(0, 6, 0, 0);
    providers->setSpacing(10);
    auto* orRow = new QHBoxLayout;
    orRow->addWidget(divider(), 1);
    orRow->addSpacing(12);
    orRow->addWidget(mutedText(QStringLiteral("or"), m_providers, true));
    orRow->addSpacing(12);
    orRow->addWidget(divider(), 1);
    providers->addLayout(orRow);
    m_apple = new ProviderButton(QStringLiteral("apple"), m_providers);
    m_google = new ProviderButton(QStringLiteral("google"), m_providers);
    providers->addWidget(m_apple);
    providers->addWidget(m_google);
    layout->addWidget(m_providers);

    // The note and the Retry button share a row so that both can be hidden at once, while the
    // button can also be hidden alone for notices that a retry would not help.
    m_methodsRow = new QWidget(form);
    auto* methods = new QHBoxLayout(m_methodsRow);
    methods->setContentsMargins(0, 0, 0, 0);
    m_methodsNote = mutedText(QString(), m_methodsRow, true);
    m_methodsNote->setObjectName(QStringLiteral("signInMethodsNote"));
    m_methodsRetry = textButton(QStringLiteral("Retry"), QStringLiteral("signInMethodsRetry"), m_methodsRow);
    methods->addWidget(m_methodsNote, 1);
    methods->addWidget(m_methodsRetry);
    layout->addWidget(m_methodsRow);
    layout->addWidget(serviceAddressLine(QStringLiteral("signInServiceAddress"), form));

    // textEdited is emitted for the user's edits and not for setText(), so the values that
    // refreshSignIn() writes are not sent back to the state as if they had been typed.
    connect(m_email, &QLineEdit::textEdited, &state, &AccountPageState::setEmail);
    connect(m_password, &QLineEdit::textEdited, &state, &AccountPageState::setPassword);
    connect(m_code, &QLineEdit::textEdited, &state, &AccountPageState::setCode);
    connect(m_submit, &QPushButton::clicked, &state, &AccountPageState::submit);
    connect(m_resend, &QPushButton::clicked, &state, &AccountPageState::resend);
    // A lambda is used because clicked carries a bool. Connected directly, that checked flag could
    // be passed on as the argument of resetSignInStep(), which takes the mode.
    connect(m_changeEmail, &QPushButton::clicked, this, [this] {
        m_state->resetSignInStep();
    });
    connect(m_modeSwitch, &QPushButton::clicked, this, [this] {
        // The mode is read at the time of the click, so the one button switches in both
        // directions. Its label comes from the state on each refresh.
        m_state->resetSignInStep(!m_state->passwordMode());
    });
    connect(m_methodsRetry, &QPushButton::clicked, this, [this] {
        m_state->loadSignInMethods();
    });
    connect(m_apple, &QAbstractButton::clicked, this, [this] {
        m_state->startProviderSignIn(QStringLiteral("apple"));
    });
    connect(m_google, &QAbstractButton::clicked, this, [this] {
        m_state->startProviderSignIn(QStringLiteral("google"));
    });
    // Enter in the e-mail field moves on to the password in password mode, else submits.
    onEnter(m_email, [this] {
        // Enter does not go through the submit button, so the button's disabled state would not
        // stop it. The handlers here ask submitEnabled() themselves before they submit.
        if (m_state->passwordMode()) {
            m_password->setFocus(Qt::TabFocusReason);
        } else if (m_state->submitEnabled()) {
            m_state->submit();
        }
    });
    for (QLineEdit* field : {m_password, m_code}) {
        onEnter(field, [this] {
            if (m_state->submitEnabled()) {
                m_state->submit();
            }
        });
    }
    onFocusLost(m_email, [this] {
        // Hiding a focused field also takes the focus away from it. Without this check, moving on
        // to the code step or signing in could validate an e-mail field that the user has already
        // finished with.
        if (m_state->isSignedIn() || m_state->inCodeStep()) {
            return;
        }
        m_state->validateEmailField();
    });
    onFocusLost(m_password, [this] {
        // The password field is hidden outside password mode and after signing in, so leaving it
        // then must not produce an error about it.
        if (m_state->passwordMode() && !m_state->isSignedIn()) {
            m_state->validatePasswordField();
        }
    });
    return form;
}

void AccountPage::refreshSignIn()
{
    const AccountPageState& state = *m_state;
    // The two steps exclude each other: most visibility decisions below depend on this one value.
    // The whole form is written on each call, whatever changed, so a new widget only needs its
    // line here to stay in step with the state.
    const bool codeStep = state.inCodeStep();
    const bool busy = state.busy();
    m_signInFrame->setTitle(state.title());
    m_expired->setVisible(state.sessionExpired() && !codeStep);
    m_signInNotice->setVisible(state.noticeText().has_value());
    // The text is replaced only when there is a new notice. When the notice is gone the old text
    // stays in the label, which is hidden by then.
    if (state.noticeText() && m_signInNotice->text() != *state.noticeText()) {
        m_signInNotice->setText(*state.noticeText());
    }

    m_codeStep->setVisible(codeStep);
    // The state may hold spaces around the address as typed. They are cut for this label only,
    // while the input field below gets the text unchanged.
    m_codeEmail->setText(state.email().trimmed());
    m_changeEmail->setEnabled(!busy);
    setText(m_code, state.code());
    m_code->setEnabled(!busy);
    showError(m_codeField, state.codeError());

    // Outside the code step the form has two variants: the intro belongs to the one without a
    // password, and the password field takes its turn in password mode. The e-mail field is common
    // to both.
    m_intro->setVisible(!codeStep && !state.passwordMode());
    m_emailField->setVisible(!codeStep);
    setText(m_email, state.email());
    m_email->setEnabled(!busy);
    showError(m_emailField, state.emailError());
    m_passwordField->setVisible(!codeStep && state.passwordMode());
    setText(m_password, state.password());
    m_password->setEnabled(!busy);
    refreshPasswordEdit(m_password, state.showPassword());
    showError(m_passwordField, state.passwordError());

    m_signInError->setVisible(state.errorText().has_value());
    m_signInError->setText(state.errorText().value_or(QString()));

    m_submit->setText(state.submitLabel());
    m_submit->setEnabled(state.submitEnabled());
    m_resend->setVisible(codeStep);
    m_resend->setText(state.resendLabel());
    m_resend->setEnabled(state.resendEnabled());
    m_modeSwitch->setVisible(state.offersModeSwitch());
    m_modeSwitch->setText(state.modeSwitchLabel());
    m_modeSwitch->setEnabled(!busy);

    m_methodsProgress->setVisible(!codeStep && state.checkingMethods());
    m_emailUnavailable->setVisible(!codeStep && state.emailCodesUnavailable());
    // The provider buttons stay visible through the whole e-mail step and are only disabled when
    // the state does not offer them, so the form does not jump when the methods have been checked.
    m_providers->setVisible(!codeStep);
    m_apple->setEnabled(state.providerButtonEnabled(QStringLiteral("apple")));
    m_google->setEnabled(state.providerButtonEnabled(QStringLiteral("google")));
    const QString notice = state.signInMethodsNotice();
    m_methodsNote->setText(notice);
    // The row is held back while the methods are being checked, as the progress bar is shown then
    // and an earlier notice would contradict it.
    m_methodsRow->setVisible(!codeStep && !state.checkingMethods() && !notice.isEmpty());
    // Being a child of the row, the button appears only if the row is visible too; this line alone
    // cannot bring it up.
    m_methodsRetry->setVisible(state.signInMethodsNoticeOffersRetry());
}

// The service this run talks to, when it is not the built-in one; the address never changes while
// the program runs, so the line is filled once.
QLabel* AccountPage::serviceAddressLine(const QString& key, QWidget* parent)
{
    // The label is created even without a note and is then hidden, so callers can add the result
    // to a layout without a null check. Each view makes its own label, hence the key passed in.
    const std::optional<QString> note = m_state->serviceAddressNote();
    QLabel* line = mutedText(note.value_or(QString()), parent, true);
    line->setObjectName(key);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->setVisible(note.has_value());
    return line;
}

// ---- the profile view -----------------------------------------------------------------------------

QWidget* AccountPage::buildProfileView()
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("accountProfileBody"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // An empty layout that holds the header's place at the top. refreshProfile() creates the
    // header, and replaces it later, without having to know its position among the other widgets.
    m_headerSlot = new QVBoxLayout;
    m_headerSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_headerSlot);

    m_progress = busyBar(QString(), body);
    m_progress->setObjectName(QStringLiteral("accountProgress"));
    layout->addWidget(m_progress);
    m_profileActionError = new kit::ErrorNote(QString(), body);
    m_profileActionError->setObjectName(QStringLiteral("accountError"));
    layout->addWidget(m_profileActionError);
    m_profileNotice = new kit::AccountStatusNote(QString(), true, body);
    m_profileNotice->setObjectName(QStringLiteral("accountNotice"));
    layout->addWidget(m_profileNotice);

    m_loadFailure = new QWidget(body);
    m_loadFailure->setObjectName(QStringLiteral("accountLoadFailure"));
    auto* failure = new QHBoxLayout(m_loadFailure);
    failure->setContentsMargins(0, 0, 0, 0);
    m_loadFailureNote = new kit::ErrorNote(QString(), m_loadFailure);
    m_loadFailureNote->setContentsMargins(0, 0, 0, 0);
    auto* retry = outlineButton(QStringLiteral("Retry"), QStringLiteral("accountProfileRetry"), m_loadFailure);
    connect(retry, &QPushButton::clicked, this, [this] {
        m_state->loadProfile(true);
    });
    failure->addWidget(m_loadFailureNote, 1);
    failure->addWidget(retry, 0, Qt::AlignTop);
    layout->addWidget(m_loadFailure);

    m_cards = new QGridLayout;
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setHorizontalSpacing(20);
    m_cards->setVerticalSpacing(16);
    // The cards are only created here and belong to no layout yet. The arrangeCards() call at the
    // end of this method puts them into the grid, which by then is part of the body's layout, so
    // they also get their parent there.
    m_personalCard = buildPersonalCard();
    m_securityCard = buildSecurityCard();
    layout->addLayout(m_cards);
    // Both a missing hook and a hook that returns null mean that there is no extra card. The card
    // gets a reference to the state, which remains owned by this page.
    if (m_hooks.extraCard) {
        if (QWidget* card = m_hooks.extraCard(*m_state)) {
            layout->addWidget(card);
        }
    }

    layout->addWidget(divider(body));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addWidget(mutedText(QStringLiteral("Signing out keeps your work on this device."), body), 1);
    m_signOut = outlineButton(QStringLiteral("Sign out"), QStringLiteral("accountSignOut"), body);
    setButtonIcon(m_signOut, QStringLiteral("logout"));
    connect(m_signOut, &QPushButton::clicked, m_state.get(), &AccountPageState::signOut);
    m_delete = dangerButton(QStringLiteral("Delete account"), QStringLiteral("delete-account"), false, body);
    connect(m_delete, &QPushButton::clicked, this, &AccountPage::openDeletion);
    actions->addWidget(m_signOut);
    actions->addWidget(m_delete);
    layout->addLayout(actions);
    layout->addWidget(serviceAddressLine(QStringLiteral("profileServiceAddress"), body));
    auto* legal = new kit::LegalLinks(false, m_hooks.openWebsitePage, body);
    layout->addWidget(legal);
    // Must come after both cards have been built: it uses m_cards, the two cards, and the grid and
    // fields of the personal card.
    arrangeCards();
    return body;
}

QWidget* AccountPage::buildPersonalCard()
{
    AccountPageState& state = *m_state;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_name = new QLineEdit(content);
    m_name->setObjectName(QStringLiteral("accountName"));
    m_nameField = new kit::LabeledField(QStringLiteral("Name (optional)"), m_name, content);
    m_city = new QLineEdit(content);
    m_city->setObjectName(QStringLiteral("accountCity"));
    m_cityField = new kit::LabeledField(QStringLiteral("City (optional)"), m_city, content);
    // Left empty on purpose: whether the two fields stand beside or below each other depends on
    // the width, so arrangeCards() places them.
    m_personalFields = new QGridLayout;
    m_personalFields->setHorizontalSpacing(16);
    m_personalFields->setVerticalSpacing(12);
    layout->addLayout(m_personalFields);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_saveProfile = primaryButton(QStringLiteral("Save profile"), QStringLiteral("accountSaveProfile"), content);
    m_discardProfile = textButton(QStringLiteral("Discard changes"), QStringLiteral("accountDiscardProfile"), content);
    buttons->addWidget(m_saveProfile);
    buttons->addWidget(m_discardProfile);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_unsavedNote = new kit::AccountStatusNote(QStringLiteral("Unsaved changes"), false, content);
    m_unsavedNote->setObjectName(QStringLiteral("accountUnsaved"));
    m_savedNote = new kit::AccountStatusNote(QString::fromUtf16(ProfileSavedNotice), true, content);
    m_savedNote->setObjectName(QStringLiteral("accountProfileSaved"));
    layout->addWidget(m_unsavedNote);
    layout->addWidget(m_savedNote);

    connect(m_name, &QLineEdit::textEdited, &state, &AccountPageState::setDisplayName);
    connect(m_city, &QLineEdit::textEdited, &state, &AccountPageState::setCity);
    // Enter in the name field only moves on to the city; saving is left to the button.
    onEnter(m_name, [this] {
        m_city->setFocus(Qt::TabFocusReason);
    });
    onFocusLost(m_name, [this] {
        // Without a loaded profile, for instance when signing out takes the focus from the field,
        // there is nothing to validate the text against. The city field follows the same rule.
        if (m_state->profile()) {
            m_state->validateDisplayNameField();
        }
    });
    onFocusLost(m_city, [this] {
        if (m_state->profile()) {
            m_state->validateCityField();
        }
    });
    connect(m_saveProfile, &QPushButton::clicked, &state, &AccountPageState::saveProfile);
    connect(m_discardProfile, &QPushButton::clicked, &state, &AccountPageState::discardProfileChanges);

    auto* card = new kit::AccountSectionCard(
        QStringLiteral("Personal details"), QStringLiteral("Both fields are optional."), QStringLiteral("person"), content);
    card->setObjectName(QStringLiteral("accountPersonalDetails"));
    return card;
}

QWidget* AccountPage::buildSecurityCard()
{
    AccountPageState& state = *m_state;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* connected = headingText(QStringLiteral("Connected accounts"), content);
    layout->addWidget(connected);

    // Builds one provider's row and hands its three changeable widgets back through references to
    // the page's members, which refreshProfile() uses later. The parameter named connect hides
    // QObject's function of that name, so the call inside has to be qualified. The click handler
    // copies the provider because it outlives this call.
    auto providerRow = [this, content, &state](const QString& provider, QLabel*& status, QPushButton*& connect,
                                               QWidget*& check) {
        auto* row = new QWidget(content);
        row->setObjectName(QStringLiteral("account-provider-") + provider);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(12);
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        names->addWidget(bodyText(provider == u"google" ? QStringLiteral("Google") : QStringLiteral("Apple"), row));
        status = mutedText(QString(), row, true);
        status->setObjectName(QStringLiteral("account-provider-status-") + provider);
        names->addWidget(status);
        line->addLayout(names, 1);
        connect = textButton(QStringLiteral("Connect"), QStringLiteral("account-connect-") + provider, row);
        QObject::connect(connect, &QPushButton::clicked, &state, [this, provider] {
            m_state->connectProvider(provider);
        });
        line->addWidget(connect);
        // Shares the row's right side with the Connect button. refreshProfile() shows one or the
        // other once the profile is loaded, and neither before.
        check = new kit::AccountStatusNote(QStringLiteral("Connected"), true, row);
        line->addWidget(check);
        return row;
    };
    layout->addWidget(providerRow(QStringLiteral("google"), m_googleStatus, m_googleConnect, m_googleConnected));
    layout->addWidget(divider(content));
    layout->addWidget(providerRow(QStringLiteral("apple"), m_appleStatus, m_appleConnect, m_appleConnected));
    m_securityMethodsNote = mutedText(QString(), content, true);
    m_securityMethodsNote->setObjectName(QStringLiteral("accountMethodsNote"));
    layout->addWidget(m_securityMethodsNote);

    m_passwordBlock = new QWidget(content);
    m_passwordBlock->setObjectName(QStringLiteral("accountPasswordBlock"));
    auto* block = new QVBoxLayout(m_passwordBlock);
    block->setContentsMargins(0, 8, 0, 0);
    block->setSpacing(8);
    block->addWidget(divider(m_passwordBlock));
    m_passwordSavedNote = new kit::AccountStatusNote(QString::fromUtf16(PasswordSavedNotice), true, m_passwordBlock);
    m_passwordSavedNote->setObjectName(QStringLiteral("accountPasswordSaved"));
    block->addWidget(m_passwordSavedNote);
    m_passwordState = headingText(QString(), m_passwordBlock);
    m_passwordState->setObjectName(QStringLiteral("accountPasswordState"));
    block->addWidget(m_passwordState);
    m_passwordHint = mutedText(QString(), m_passwordBlock, true);
    block->addWidget(m_passwordHint);
    m_passwordButton = outlineButton(QString(), QStringLiteral("accountPasswordButton"), m_passwordBlock);
    setButtonIcon(m_passwordButton, QStringLiteral("lock"));
    connect(m_passwordButton, &QPushButton::clicked, &state, &AccountPageState::openPasswordForm);
    block->addWidget(m_passwordButton, 0, Qt::AlignLeft);

    // The form and the button that opens it take turns: passwordFormOpen() decides in
    // refreshProfile() which of the two is visible.
    m_passwordForm = new QWidget(m_passwordBlock);
    m_passwordForm->setObjectName(QStringLiteral("accountPasswordForm"));
    auto* form = new QVBoxLayout(m_passwordForm);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(10);
    m_currentPassword = passwordEdit(QStringLiteral("accountCurrentPassword"), state, m_passwordForm);
    m_currentPasswordField = new kit::LabeledField(QStringLiteral("Current password"), m_currentPassword, m_passwordForm);
    m_newPassword = passwordEdit(QStringLiteral("accountNewPassword"), state, m_passwordForm);
    m_newPasswordField = new kit::LabeledField(QStringLiteral("New password"), m_newPassword, m_passwordForm);
    m_confirmPassword = passwordEdit(QStringLiteral("accountConfirmPassword"), state, m_passwordForm);
    m_confirmPasswordField =
        new kit::LabeledField(QStringLiteral("Confirm new password"), m_confirmPassword, m_passwordForm);
    form->addWidget(m_currentPasswordField);
    form->addWidget(m_newPasswordField);
    form->addWidget(mutedText(QStringLiteral("Use at least 12 characters."), m_passwordForm, true));
    form->addWidget(m_confirmPasswordField);
    form->addWidget(mutedText(QStringLiteral("Saving signs out other sessions."), m_passwordForm, true));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_savePassword = primaryButton(QStringLiteral("Save password"), QStringLiteral("accountSavePassword"), m_passwordForm);
    m_cancelPassword = textButton(QStringLiteral("Cancel"), QStringLiteral("accountCancelPassword"), m_passwordForm);
    buttons->addWidget(m_savePassword);
    buttons->addWidget(m_cancelPassword);
    buttons->addStretch(1);
    form->addLayout(buttons);
    block->addWidget(m_passwordForm);
    layout->addWidget(m_passwordBlock);

    connect(m_currentPassword, &QLineEdit::textEdited, &state, &AccountPageState::setCurrentPassword);
    connect(m_newPassword, &QLineEdit::textEdited, &state, &AccountPageState::setNewPassword);
    connect(m_confirmPassword, &QLineEdit::textEdited, &state, &AccountPageState::setConfirmPassword);
    using Field = AccountPageState::PasswordField;
    // Pairs each edit with the value that names it to the state, so that a single loop can install
    // the same focus handler on all three.
    const std::pair<QLineEdit*, Field> fields[] = {
        {m_currentPassword, Field::current}, {m_newPassword, Field::replacement}, {m_confirmPassword, Field::confirmation}};
    for (const auto& [edit, field] : fields) {
        // The capture is written as field = field because a structured binding cannot be captured
        // directly before C++20.
        onFocusLost(edit, [this, field = field] {
            // Cancelling or saving closes the form, and hiding it takes the focus from the current
            // field. The check keeps that from validating a form that is no longer open.
            if (m_state->passwordFormOpen()) {
                m_state->validatePasswordFormField(field);
            }
        });
    }
    connect(m_savePassword, &QPushButton::clicked, &state, &AccountPageState::savePassword);
    connect(m_cancelPassword, &QPushButton::clicked, &state, &AccountPageState::cancelPasswordForm);

    auto* card = new kit::AccountSectionCard(QStringLiteral("Sign-in & security"),
                                             QStringLiteral("Manage how you access your account."),
                                             QStringLiteral("shield"),
                                             content);
    card->setObjectName(QStringLiteral("accountSecurity"));
    return card;
}

void AccountPage::arrangeCards()
{
    // Resize events and setting changes also lead here, so the call has to be harmless before the
    // profile view has been built.
    if (!m_cards) {
        return;
    }
    const qreal pageWidth = std::max<qreal>(0, m_profilePage ? m_profilePage->width() : width());
    // The width the cards really get: the page less the padding on both sides, and at most
    // ProfileMaxWidth.
    const qreal content =
        std::min(ProfileMaxWidth, pageWidth - 2 * kit::contentSidePadding(pageWidth, ProfileMaxWidth));
    const qreal scale = theme::textScale();
    const bool sideBySide = accountCardsSideBySide(content, scale, m_state->profile().has_value());
    // An empty grid means that the cards were never placed. This has to be asked separately,
    // because the remembered arrangement can already equal the wanted one and the cards would then
    // stay out of the layout.
    const bool first = m_cards->count() == 0;
    // This method runs on every resize and every profile refresh, so the grid is rebuilt only when
    // the arrangement really changes.
    if (first || sideBySide != m_cardsSideBySide) {
        m_cardsSideBySide = sideBySide;
        m_cards->removeWidget(m_personalCard);
        m_cards->removeWidget(m_securityCard);
        if (sideBySide) {
            // Aligned to the top, a shorter card keeps its own height instead of being stretched
            // to that of its neighbour.
            m_cards->addWidget(m_personalCard, 0, 0, Qt::AlignTop);
            m_cards->addWidget(m_securityCard, 0, 1, Qt::AlignTop);
            m_cards->setColumnStretch(0, 6);
            m_cards->setColumnStretch(1, 5);
        } else {
            m_cards->addWidget(m_personalCard, 0, 0);
            m_cards->addWidget(m_securityCard, 1, 0);
            m_cards->setColumnStretch(0, 1);
            // A grid keeps its column stretch after the widgets have left. Without the reset, the
            // empty second column would go on claiming part of the width.
            m_cards->setColumnStretch(1, 0);
        }
    }
    // The fields inside the personal card: the card's share of the content, less its padding.
    const qreal card = (sideBySide ? content * 6 / 11 - 10 : content) - 2 * 24;
    const bool fields = profileFieldsSideBySide(card, scale);
    // As with the cards, the empty grid forces the first placement, and later calls act only on a
    // change.
    if (m_personalFields->count() == 0 || fields != m_fieldsSideBySide) {
        m_fieldsSideBySide = fields;
        m_personalFields->removeWidget(m_nameField);
        m_personalFields->removeWidget(m_cityField);
        m_personalFields->addWidget(m_nameField, 0, 0);
        // The city goes to row 0, column 1 when the fields stand side by side, and to row 1,
        // column 0 when they are stacked.
        m_personalFields->addWidget(m_cityField, fields ? 0 : 1, fields ? 1 : 0);
    }
}

void AccountPage::refreshProfile()
{
    const AccountPageState& state = *m_state;
    const bool busy = state.busy();
    const std::optional<store::AccountProfile>& profile = state.profile();

    // The name is empty until the profile has been loaded, while the e-mail comes from the
    // session. The header can therefore be shown at once and is replaced when the name arrives.
    const QString name = profile ? profile->displayName : QString();
    const QString email = state.session().userName();
    // The header gets its texts only through its constructor here, so a change of either means a
    // new widget. Comparing with the remembered values avoids a rebuild on every state change.
    if (!m_header || name != m_headerName || email != m_headerEmail) {
        if (m_header) {
            // deleteLater() takes effect only when control is back in the event loop. Hiding the
            // old header at once keeps both from being visible in the slot until then.
            m_header->hide();
            m_header->deleteLater();
        }
        m_headerName = name;
        m_headerEmail = email;
        m_header = new kit::AccountProfileHeader(name, email);
        m_header->setObjectName(QStringLiteral("accountHeader"));
        m_headerSlot->addWidget(m_header);
    }

    m_progress->setVisible(busy || state.profileLoading());
    // One bar serves both purposes, and saving takes precedence in its spoken name when both are
    // going on.
    m_progress->setAccessibleName(busy ? QStringLiteral("Saving account changes") : QStringLiteral("Loading profile"));
    m_profileActionError->setVisible(state.errorText().has_value());
    m_profileActionError->setText(state.errorText().value_or(QString()));
    const std::optional<QString>& notice = state.noticeText();
    // These two notices have their own place inside the cards, so the general note at the top must
    // not repeat them. An absent notice compares unequal to both strings.
    const bool ownCard =
        notice == QString::fromUtf16(ProfileSavedNotice) || notice == QString::fromUtf16(PasswordSavedNotice);
    m_profileNotice->setVisible(notice.has_value() && !ownCard);
    if (notice && !ownCard && m_profileNotice->text() != *notice) {
        m_profileNotice->setText(*notice);
    }
    m_loadFailure->setVisible(state.profileError().has_value());
    m_loadFailureNote->setText(QStringLiteral("Could not load your profile. ") + state.profileError().value_or(QString()));

    // Personal details, with a loaded profile only.
    m_personalCard->setVisible(profile.has_value());
    setText(m_name, state.displayName());
    setText(m_city, state.city());
    m_name->setEnabled(!busy);
    m_city->setEnabled(!busy);
    showError(m_nameField, state.displayNameError());
    showError(m_cityField, state.cityError());
    const bool dirty = state.isProfileDirty();
    // There is something to save only when the fields differ from the loaded profile, so an
    // untouched form cannot be sent.
    m_saveProfile->setEnabled(!busy && dirty);
    m_discardProfile->setVisible(dirty);
    m_discardProfile->setEnabled(!busy);
    m_unsavedNote->setVisible(dirty);
    // The state may still hold the saved notice when the user starts typing again. The dirty check
    // then hides it, so that "Saved" and "Unsaved changes" do not appear together.
    m_savedNote->setVisible(!dirty && notice == QString::fromUtf16(ProfileSavedNotice));

    // Sign-in and security.
    const std::pair<QString, std::tuple<QLabel*, QPushButton*, QWidget*>> providers[] = {
        {QStringLiteral("google"), {m_googleStatus, m_googleConnect, m_googleConnected}},
        {QStringLiteral("apple"), {m_appleStatus, m_appleConnect, m_appleConnected}},
    };
    for (const auto& [provider, widgets] : providers) {
        const auto& [status, connect, check] = widgets;
        status->setText(state.providerStatus(provider));
        const bool isConnected = state.isProviderConnected(provider);
        // Without a loaded profile neither the button nor the check mark is shown, since it is not
        // known yet whether the provider is connected.
        connect->setVisible(profile && !isConnected);
        connect->setEnabled(state.connectEnabled(provider));
        check->setVisible(profile && isConnected);
    }
    const QString methods = state.signInMethodsNotice();
    m_securityMethodsNote->setText(methods);
    m_securityMethodsNote->setVisible(!methods.isEmpty());

    m_passwordBlock->setVisible(profile.has_value());
    // The block is hidden without a profile, and this check also guards the access to the
    // optional's value.
    if (profile) {
        const bool hasPassword = profile->hasPassword;
        m_passwordSavedNote->setVisible(notice == QString::fromUtf16(PasswordSavedNotice));
        m_passwordState->setText(hasPassword ? QStringLiteral("Password is set") : QStringLiteral("No password set"));
        m_passwordHint->setText(hasPassword ? QStringLiteral("You can also sign in using your email and password.")
                                            : QStringLiteral("You can keep using an email code or a connected account."));
        m_passwordButton->setText(hasPassword ? QStringLiteral("Change password") : QStringLiteral("Set password"));
        m_passwordButton->setVisible(!state.passwordFormOpen());
        m_passwordButton->setEnabled(!busy);
        m_passwordForm->setVisible(state.passwordFormOpen());
        // An account without a password has no current one to ask for, so setting the first
        // password shows two fields instead of three.
        m_currentPasswordField->setVisible(hasPassword);
    }
    // Runs even while the form is closed, so the fields already have the right echo mode and
    // enabled state when it opens.
    for (QLineEdit* edit : {m_currentPassword, m_newPassword, m_confirmPassword}) {
        edit->setEnabled(!busy);
        refreshPasswordEdit(edit, state.showPassword());
    }
    setText(m_currentPassword, state.currentPassword());
    setText(m_newPassword, state.newPassword());
    setText(m_confirmPassword, state.confirmPassword());
    showError(m_currentPasswordField, state.currentPasswordError());
    showError(m_newPasswordField, state.newPasswordError());
    showError(m_confirmPasswordField, state.confirmPasswordError());
    m_savePassword->setEnabled(!busy);
    m_cancelPassword->setEnabled(!busy);

    m_signOut->setEnabled(!busy);
    m_delete->setEnabled(state.deleteEnabled());
    // Loading or losing the profile changes whether two columns are allowed, and no resize event
    // comes with that, so the cards are checked again here.
    arrangeCards();
}

void AccountPage::refresh()
{
    // Only the view on show is brought up to date; the other keeps its old contents until the
    // sign-in status changes. Each switch must therefore come with a refresh, which holds because
    // the switch itself happens here.
    if (m_state->isSignedIn()) {
        m_views->setCurrentWidget(m_profilePage);
        refreshProfile();
    } else {
        m_views->setCurrentWidget(m_signInFrame);
        refreshSignIn();
    }
}

void AccountPage::openDeletion()
{
    // Without a hook there is no deletion page to open. The dereference of profile() below also
    // relies on deleteEnabled() being true only with a loaded profile, so that rule must be kept
    // if its conditions change.
    if (!m_state->deleteEnabled() || !m_hooks.openDeletion) {
        return;
    }
    QPointer<AccountPage> self(this);
    // Passing this as the context runs the continuation in the page's thread. The result may come
    // long after the click, so the QPointer is checked before the state is touched. Only true is
    // acted on; with false the account still exists and the page stays as it is, and a cancelled
    // future does not run the continuation at all.
    m_hooks.openDeletion(*m_state->profile()).then(this, [self](bool deleted) {
        if (self && deleted) {
            self->m_state->onAccountDeleted();
        }
    });
}

} // namespace bv::shell::account
