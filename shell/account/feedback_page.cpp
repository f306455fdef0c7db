/*
 * Lets a user write a feedback or bug report, keeps it as a draft on the device and sends it.
 * Edits go from the widgets into FeedbackFormState, which stores the value, takes a snapshot,
 * saves it through the draft store and emits changed(). FeedbackPage::refresh() answers that
 * signal by writing the whole state back into the widgets, so data runs in a circle that is broken
 * by equality checks and blocked signals. The same signal selects one of four bodies: loading,
 * receipt, load failure or form. Loading and sending are coroutines that report their outcome
 * through the state's fields, not through a return value.
 */
#include "shell/account/feedback_page.h"

#include "shell/account/form_widgets.h"
#include "shell/kit/choices.h"
#include "shell/kit/fields.h"
#include "shell/kit/icons.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/kit/sign_in_frame.h"
#include "shell/kit/validators.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/service_client.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

// GCC 12 reports its own coroutine frame code under -Wzero-as-null-pointer-constant.
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"

namespace bv::shell::account {
namespace {

// Serves both as the state's load error and as the fallback text of the failure page.
const QString UnreadableDraft = QString::fromUtf16(DraftUnreadableMessage);
const QString UnsavedDraft =
    QStringLiteral("The draft could not be saved on this device. Keep this page open and try again.");

// Limits count UTF-16 units, as QString does, so an emoji outside the basic plane uses two. The
// state and the input widgets share these constants, which keeps what is shown and what is stored
// at the same length.
constexpr int SubjectLimit = 120;
constexpr int MessageLimit = 5000;
constexpr int StepsLimit = 3000;
constexpr int ReplyEmailLimit = 254;

// A multi-line field of a few lines that keeps at most `limit` characters.
QPlainTextEdit* textArea(const QString& key, int limit, int minLines, int maxLines, const QString& hint, QWidget* parent)
{
    // The height follows the font: with a line spacing of 18, four lines give 4 * 18 + 16 = 88
    // pixels as the minimum and ten lines give 196 as the maximum.
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(key);
    edit->setPlaceholderText(hint);
    // Tab moves on to the next field instead of typing a tab character, so the form can be walked
    // through by keyboard.
    edit->setTabChangesFocus(true);
    const int line = edit->fontMetrics().lineSpacing();
    edit->setMinimumHeight(minLines * line + 16);
    edit->setMaximumHeight(maxLines * line + 16);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, limit] {
        const QString text = edit->toPlainText();
        if (text.size() > limit) {
            // Replacing the text would emit textChanged again from inside its own handler, hence
            // the blocker. setPlainText() also puts the cursor at the start, so it is moved back
            // to the end. With a limit of 3000, a paste that makes 3010 characters keeps the first
            // 3000.
            const QSignalBlocker block(edit);
            edit->setPlainText(text.left(limit));
            edit->moveCursor(QTextCursor::End);
        }
    });
    return edit;
}

// Called on every refresh, so also after every keystroke. Skipping equal text keeps the cursor and
// undo history, and blocking the signal keeps a refresh from being taken for a user edit.
void setPlainText(QPlainTextEdit* edit, const QString& text)
{
    if (edit->toPlainText() != text) {
        const QSignalBlocker block(edit);
        edit->setPlainText(text);
    }
}

// The same guard for single-line fields: setText() moves the cursor to the end, which would
// disturb typing in the middle of a line.
void setLineText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text) {
        const QSignalBlocker block(edit);
        edit->setText(text);
    }
}

} // namespace

FeedbackFormState::FeedbackFormState(FeedbackDraftStore& drafts, QObject* parent)
    : QObject(parent)
    , m_drafts(drafts)
{
}

// Also the slot behind the "Try again" button. The loading flag is announced before the draft
// store is asked, so the page shows progress at once.
void FeedbackFormState::load()
{
    m_loading = true;
    m_errorText.reset();
    emit changed();
    loadSteps();
}

store::Task<void> FeedbackFormState::loadSteps()
{
    try {
        auto loaded = m_drafts.load();
        const FeedbackReport draft = co_await loaded;
        // Any stored kind other than "bug" is read as "feedback", so the state only ever holds one
        // of the two values that setKind() accepts.
        m_kind = draft.kind == u"bug" ? QStringLiteral("bug") : QStringLiteral("feedback");
        m_subject = draft.subject;
        m_message = draft.message;
        m_steps = draft.steps;
        m_replyEmail = draft.replyEmail;
        m_subjectError.reset();
        m_messageError.reset();
        m_replyEmailError.reset();
        // Set only once the draft was read. If the very first load fails, there is no report and
        // the page shows the failure body; if a later load fails, the form stays and shows the
        // error above its fields.
        m_report = draft;
    } catch (...) {
        // The previous report, if any, stays.
        m_errorText = UnreadableDraft;
    }
    m_loading = false;
    emit changed();
}

void FeedbackFormState::setKind(const QString& kind)
{
    // Refusing an unchanged kind ends the circle when refresh() writes the value back into the
    // choice field. Unknown values are ignored without an error.
    if (kind != m_kind && (kind == u"bug" || kind == u"feedback")) {
        m_kind = kind;
        takeSnapshot();
    }
}

void FeedbackFormState::setSubject(const QString& text)
{
    if (text != m_subject) {
        // The comparison uses the full text and the stored value is cut: 130 characters are kept
        // as the first 120. The old error goes away as soon as the text changes, and validate()
        // judges it anew on the next send.
        m_subject = text.left(SubjectLimit);
        m_subjectError.reset();
        takeSnapshot();
    }
}

void FeedbackFormState::setMessage(const QString& text)
{
    if (text != m_message) {
        m_message = text.left(MessageLimit);
        m_messageError.reset();
        takeSnapshot();
    }
}

void FeedbackFormState::setSteps(const QString& text)
{
    if (text != m_steps) {
        m_steps = text.left(StepsLimit);
        takeSnapshot();
    }
}

void FeedbackFormState::setReplyEmail(const QString& text)
{
    if (text != m_replyEmail) {
        m_replyEmail = text.left(ReplyEmailLimit);
        m_replyEmailError.reset();
        takeSnapshot();
    }
}

// Runs after each accepted edit, so every keystroke that changes a field saves a draft. Callers
// must update their field first, because the snapshot is built from the members.
void FeedbackFormState::takeSnapshot()
{
    // Every snapshot is a new report with an id of its own; the draft store saves them in order.
    FeedbackReport snapshot;
    snapshot.kind = m_kind;
    snapshot.subject = m_subject;
    snapshot.message = m_message;
    // Steps are left out of a feedback report, but m_steps keeps them. Switching from bug to
    // feedback and back brings the typed text into the next snapshot again.
    snapshot.steps = isBug() ? m_steps : QString();
    // Only the snapshot is trimmed. Trimming the member would make refresh() rewrite the field and
    // swallow a space while the user is typing.
    snapshot.replyEmail = m_replyEmail.trimmed();
    m_report = snapshot;
    m_errorText.reset();
    emit changed();
    // The save finishes later, when the form may be gone, so the callback checks a guarded
    // pointer. The error cleared above returns only if this save fails.
    QPointer<FeedbackFormState> self(this);
    m_drafts.save(snapshot).onFailed(this, [self] {
        if (self) {
            self->m_errorText = UnsavedDraft;
            emit self->changed();
        }
    });
}

// All three checks run before the result is formed, so the user sees every problem at once.
// changed() is emitted on success too, which removes errors from an earlier attempt.
bool FeedbackFormState::validate()
{
    m_subjectError = m_subject.trimmed().isEmpty() ? std::optional<QString>(QStringLiteral("Enter a subject."))
                                                   : std::nullopt;
    m_messageError = m_message.trimmed().isEmpty()
        ? std::optional<QString>(QStringLiteral("Describe your feedback or the problem."))
        : std::nullopt;
    m_replyEmailError = kit::validateEmailAddress(m_replyEmail);
    emit changed();
    return !m_subjectError && !m_messageError && !m_replyEmailError;
}

void FeedbackFormState::send()
{
    // A second click while sending, a form without a loaded report and a report that already has
    // its receipt are all ignored. Without these checks the same report could go out twice.
    if (m_sending || !m_report || m_receiptId) {
        return;
    }
    if (!validate()) {
        return;
    }
    m_sending = true;
    m_errorText.reset();
    emit changed();
    sendSteps(*m_report);
}

// Takes the report by value so the coroutine has its own copy across its waits, even if m_report
// is replaced meanwhile. Saving, sending and removing all use that one copy with one id.
store::Task<void> FeedbackFormState::sendSteps(FeedbackReport report)
{
    try {
        // The draft on the device is exactly what is sent.
        auto saved = m_drafts.save(report);
        co_await saved;
        auto sent = m_drafts.send(report);
        const QString receipt = co_await sent;
        // This inner try keeps a failed clean-up away from the outer handler, which would tell the
        // user that sending failed although the service has already accepted the report.
        try {
            auto removed = m_drafts.removeSent(report.id);
            co_await removed;
        } catch (...) {
            // The receipt stands; the old draft comes back on the next visit.
        }
        // Assigned after the removal has been tried, so "Write another report" cannot load drafts
        // while the sent one is still being removed.
        m_receiptId = receipt;
    } catch (...) {
        m_errorText = store::userErrorMessage(std::current_exception());
    }
    m_sending = false;
    emit changed();
}

void FeedbackFormState::writeAnother()
{
    // The receipt must go first: send() refuses to run while one is set, and refresh() would
    // return to the receipt page once loading ends.
    m_receiptId.reset();
    load();
}

// Builds every body before connecting changed(), because refresh() touches widgets from all of
// them. Loading starts last, so that its first signal already reaches the page.
FeedbackPage::FeedbackPage(FeedbackDraftStore& drafts,
                           std::function<void(const QString& path)> openWebsitePage,
                           QWidget* parent)
    : QWidget(parent)
    , m_state(drafts)
{
    setObjectName(QStringLiteral("feedbackPage"));
    auto* body = new QWidget;
    m_bodies = new QStackedLayout(body);
    m_bodies->setContentsMargins(0, 0, 0, 0);

    auto* progress = new QProgressBar;
    // A range of 0 to 0 makes Qt show a busy bar without a percentage; the load reports no
    // progress.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedHeight(4);
    m_loadingBody = new QWidget;
    auto* loading = new QVBoxLayout(m_loadingBody);
    loading->addWidget(progress);
    loading->addStretch(1);
    m_bodies->addWidget(m_loadingBody);

    m_receiptBody = buildReceipt();
    m_bodies->addWidget(m_receiptBody);

    m_failureBody = new QWidget;
    auto* failure = new QVBoxLayout(m_failureBody);
    failure->setContentsMargins(0, 0, 0, 0);
    m_failureNote = new kit::ErrorNote(UnreadableDraft, m_failureBody);
    m_failureNote->setObjectName(QStringLiteral("feedbackError"));
    failure->addWidget(m_failureNote);
    auto* retry = outlineButton(QStringLiteral("Try again"), QStringLiteral("feedbackTryAgain"), m_failureBody);
    connect(retry, &QPushButton::clicked, &m_state, &FeedbackFormState::load);
    failure->addWidget(retry, 0, Qt::AlignLeft);
    failure->addStretch(1);
    m_bodies->addWidget(m_failureBody);

    m_formBody = buildForm(std::move(openWebsitePage));
    m_bodies->addWidget(m_formBody);

    m_send = primaryButton(QStringLiteral("Send feedback"), QStringLiteral("feedbackSend"));
    setButtonIcon(m_send, QStringLiteral("send"));
    // Focus is taken away only from a widget inside this page; a focused widget elsewhere in the
    // window is left alone. This happens before send(), whose changed() signal disables the
    // inputs.
    connect(m_send, &QPushButton::clicked, this, [this] {
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
            focused->clearFocus();
        }
        m_state.send();
    });

    kit::KitPage::Options options;
    options.title = QStringLiteral("Feedback & bugs");
    options.body = body;
    options.primaryAction = m_send;
    options.key = QStringLiteral("feedback");
    m_page = new kit::KitPage(options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    // The page closes with an empty QVariant, so the receiver gets no result, whether or not a
    // report was sent.
    connect(m_page, &kit::PageFrame::closeRequested, this, [this] {
        emit closeRequested(QVariant());
    });
    connect(&m_state, &FeedbackFormState::changed, this, &FeedbackPage::refresh);
    refresh();
    m_state.load();
}

QWidget* FeedbackPage::buildReceipt()
{
    auto* receipt = new QWidget;
    receipt->setObjectName(QStringLiteral("feedbackReceipt"));
    auto* column = new QVBoxLayout(receipt);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(10);
    auto* icon = new QLabel(receipt);
    // The icon is a finished pixmap in a fixed colour, so it has to be drawn again from the
    // current theme inside the callback instead of once here.
    theme::followTheme(icon, [icon] {
        icon->setPixmap(kit::iconPixmap(QStringLiteral("check_circle"), theme::themeOf().colors.primary, 40));
    });
    column->addWidget(icon);
    column->addWidget(headingText(QStringLiteral("Feedback sent"), receipt, true));
    column->addWidget(bodyText(QStringLiteral("Thank you for helping improve Brevanto."), receipt));
    column->addSpacing(6);
    column->addWidget(mutedText(QStringLiteral("Report ID"), receipt, true));
    m_receiptId = bodyText(QString(), receipt);
    m_receiptId->setObjectName(QStringLiteral("feedbackReceiptId"));
    // Lets the user select and copy the report ID; a plain label would not allow that.
    m_receiptId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_receiptId);
    column->addSpacing(10);
    auto* another =
        outlineButton(QStringLiteral("Write another report"), QStringLiteral("feedbackWriteAnother"), receipt);
    connect(another, &QPushButton::clicked, &m_state, &FeedbackFormState::writeAnother);
    column->addWidget(another, 0, Qt::AlignLeft);
    column->addStretch(1);
    return receipt;
}

QWidget* FeedbackPage::buildForm(std::function<void(const QString& path)> openWebsitePage)
{
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("feedbackForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(
        bodyText(QStringLiteral("Share an idea or tell us what went wrong at your tournament desk."), form));
    column->addWidget(
        mutedText(QStringLiteral("No sign-in needed. Your draft stays on this device until you send it."), form));
    column->addWidget(new kit::LegalLinks(false, std::move(openWebsitePage), form));

    m_error = new kit::ErrorNote(QString(), form);
    m_error->setObjectName(QStringLiteral("feedbackFormError"));
    column->addWidget(m_error);

    kit::KitChoiceField::Options kind;
    kind.label = QStringLiteral("Report type");
    kind.value = QStringLiteral("feedback");
    kind.options = {{QStringLiteral("feedback"), QStringLiteral("Feedback")}, {QStringLiteral("bug"), QStringLiteral("Bug report")}};
    kind.onChanged = [this](const QString& value) {
        m_state.setKind(value);
    };
    kind.key = QStringLiteral("feedbackKind");
    auto* kindField = new kit::KitChoiceField(kind, form);
    // The page keeps the inner segment list, not the surrounding field, since that is what
    // refresh() updates and disables.
    m_kind = kindField->segmentList();
    column->addWidget(kindField);

    m_subject = new QLineEdit(form);
    m_subject->setObjectName(QStringLiteral("feedbackSubject"));
    m_subject->setMaxLength(SubjectLimit);
    m_subjectField = new kit::LabeledField(QStringLiteral("Subject"), m_subject, form);
    column->addWidget(m_subjectField);

    auto* messageBlock = new QWidget(form);
    auto* message = new QVBoxLayout(messageBlock);
    message->setContentsMargins(0, 0, 0, 0);
    message->setSpacing(5);
    // Both labels exist from the start and refresh() shows the one that fits the kind. The field
    // below therefore has an empty label of its own and serves to show the error.
    m_feedbackLabel = new kit::FieldLabel(QStringLiteral("Your feedback"), messageBlock);
    m_bugLabel = new kit::FieldLabel(QStringLiteral("What went wrong?"), messageBlock);
    message->addWidget(m_feedbackLabel);
    message->addWidget(m_bugLabel);
    m_message = textArea(QStringLiteral("feedbackMessage"), MessageLimit, 4, 10, QString(), messageBlock);
    m_messageField = new kit::LabeledField(QString(), m_message, messageBlock);
    message->addWidget(m_messageField);
    column->addWidget(messageBlock);

    m_stepsBlock = new QWidget(form);
    auto* steps = new QVBoxLayout(m_stepsBlock);
    steps->setContentsMargins(0, 0, 0, 0);
    m_steps = textArea(QStringLiteral("feedbackSteps"),
                       StepsLimit,
                       3,
                       8,
                       QStringLiteral("Which screen were you on? What did you do before the problem appeared?"),
                       m_stepsBlock);
    steps->addWidget(new kit::LabeledField(QStringLiteral("Steps to reproduce (optional)"), m_steps, m_stepsBlock));
    column->addWidget(m_stepsBlock);

    m_replyEmail = new QLineEdit(form);
    m_replyEmail->setObjectName(QStringLiteral("feedbackReplyEmail"));
    m_replyEmail->setMaxLength(ReplyEmailLimit);
    m_replyEmail->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_replyField = new kit::LabeledField(QStringLiteral("Reply email (optional)"), m_replyEmail, form);
    column->addWidget(m_replyField);
    column->addWidget(
        mutedText(QStringLiteral("Add an email address if you would like us to contact you."), form, true));

    m_included = mutedText(QString(), form, true);
    m_included->setObjectName(QStringLiteral("feedbackIncluded"));
    column->addWidget(m_included);
    column->addWidget(mutedText(QStringLiteral("Only this form, app version and platform are sent. Do not include "
                                               "passwords, payment details or private player information."),
                                form,
                                true));

    // textEdited reports only the user's typing, not setText(). QPlainTextEdit has no such signal,
    // so the two text areas use textChanged and rely on setPlainText() above to block it.
    connect(m_subject, &QLineEdit::textEdited, &m_state, &FeedbackFormState::setSubject);
    // Connected after the length handler in textArea(). Qt calls slots in connection order, so the
    // text read here has already been cut to the limit.
    connect(m_message, &QPlainTextEdit::textChanged, this, [this] {
        m_state.setMessage(m_message->toPlainText());
    });
    connect(m_steps, &QPlainTextEdit::textChanged, this, [this] {
        m_state.setSteps(m_steps->toPlainText());
    });
    connect(m_replyEmail, &QLineEdit::textEdited, &m_state, &FeedbackFormState::setReplyEmail);
    return form;
}

// Brings all widgets in line with the state and may run at any time, since repeating it changes
// nothing. It is called once by the constructor and then on every changed().
void FeedbackPage::refresh()
{
    const FeedbackFormState& state = m_state;
    // The order decides: loading hides everything else, a receipt wins over the report that is
    // still held, and the failure body appears only when no report was ever loaded.
    if (state.loading()) {
        m_bodies->setCurrentWidget(m_loadingBody);
    } else if (state.receiptId()) {
        m_bodies->setCurrentWidget(m_receiptBody);
        m_receiptId->setText(*state.receiptId());
    } else if (!state.report()) {
        m_bodies->setCurrentWidget(m_failureBody);
        m_failureNote->setText(state.errorText().value_or(UnreadableDraft));
    } else {
        m_bodies->setCurrentWidget(m_formBody);
    }
    const bool sending = state.sending();
    // The button belongs to the page frame, not to a body, so it needs the form's condition
    // spelled out again: a report, no receipt and no loading.
    m_send->setVisible(state.report().has_value() && !state.receiptId() && !state.loading());
    m_send->setEnabled(!sending);
    m_send->setText(sending ? QString::fromUtf16(u"Sending…") : QStringLiteral("Send feedback"));

    // The first comparison is true when visibility and error disagree: the note is hidden though
    // there is an error, or shown though there is none. isHidden() is used because isVisible() is
    // also false when only a parent is hidden, as in a body that is not current.
    if (m_error->isHidden() == state.errorText().has_value() || m_error->text() != state.errorText().value_or(QString())) {
        // A new error is announced: its note takes the sentence as its accessible name.
        m_error->setText(state.errorText().value_or(QString()));
        m_error->setAccessibleName(state.errorText().value_or(QString()));
        m_error->setVisible(state.errorText().has_value());
    }
    m_kind->setValue(state.kind());
    m_kind->setEnabled(!sending);
    setLineText(m_subject, state.subject());
    setPlainText(m_message, state.message());
    setPlainText(m_steps, state.steps());
    setLineText(m_replyEmail, state.replyEmail());
    const bool bug = state.isBug();
    m_feedbackLabel->setVisible(!bug);
    m_bugLabel->setVisible(bug);
    m_message->setPlaceholderText(bug ? QStringLiteral("What happened, and what did you expect?")
                                      : QStringLiteral("What would make organizing your tournament easier?"));
    m_message->setAccessibleName(bug ? QStringLiteral("What went wrong?") : QStringLiteral("Your feedback"));
    m_stepsBlock->setVisible(bug);
    for (QWidget* input : {static_cast<QWidget*>(m_subject), static_cast<QWidget*>(m_message),
                           static_cast<QWidget*>(m_steps), static_cast<QWidget*>(m_replyEmail)}) {
        // Inputs are locked while sending, so the text on screen stays the text being sent, and no
        // new snapshot is saved in between.
        input->setEnabled(!sending);
    }
    m_subjectField->setError(state.subjectError().value_or(QString()));
    m_messageField->setError(state.messageError().value_or(QString()));
    m_replyField->setError(state.replyEmailError().value_or(QString()));
    // Version and platform are read from the report itself. takeSnapshot() does not set them, so
    // they are whatever a newly made FeedbackReport carries.
    if (state.report()) {
        m_included->setText(QStringLiteral("Included: Brevanto ") + state.report()->appVersion + QString::fromUtf16(u" · ")
                            + state.report()->platform);
    }
}

} // namespace bv::shell::account
